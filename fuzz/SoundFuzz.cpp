// Fuzz target: opening a sound. The bytes are written to a file that is then opened as the
// program opens its sounds (decoded whole), and a sound that decodes is converted to a usual
// output format. An open error is the expected answer to bad data; anything else (a crash, a
// sanitizer report, an exception of another type) is a finding.
#include <unistd.h>

#include <QAudioFormat>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Errors.h"
#include "platform/MediaPlayer.h"

namespace {

// A private folder for the one file each input is written to. It is the working folder only
// while an input runs, so that the fuzzer's own corpus paths keep their meaning.
std::filesystem::path workFolder;
std::filesystem::path startFolder;

struct TInWorkFolder {
  TInWorkFolder() { std::filesystem::current_path(workFolder); }
  ~TInWorkFolder() { std::filesystem::current_path(startFolder); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startFolder = std::filesystem::current_path();
  workFolder =
      std::filesystem::temp_directory_path() / ("acu-sound-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(workFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TInWorkFolder inWorkFolder;
  {
    std::ofstream file("Fuzz.wav", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  TDecodedSound sound;
  try {
    sound = DecodeSoundFile("FUZZ.WAV");
  } catch (const EPlatformError&) {
    return 0;
  }
  if (sound.frames <= 0 || sound.channels <= 0 || sound.sampleRate <= 0 ||
      sound.samples.size() != std::size_t(sound.frames) * std::size_t(sound.channels)) {
    std::abort();
  }
  // Converting long sounds, or stretching very low rates, would only slow the search down.
  if (sound.frames <= 4096 && sound.sampleRate >= 4000) {
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(48000);
    format.setChannelCount(2);
    (void)ConvertForOutput(sound, format);
  }
  return 0;
}

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAudioFormat;

// Time source of a media player; tests inject a clock they move by hand.
class TClock {
 public:
  virtual ~TClock() = default;
  virtual std::chrono::steady_clock::time_point Now() const = 0;
};

enum class TAudioOutput {
  Automatic,  // the default output device when one exists, silence otherwise
  Silent      // never touch an audio device (the player's state still runs on its clock)
};

// A whole decoded sound file: interleaved samples scaled to -1..1, whatever the file's own
// sample format.
struct TDecodedSound {
  std::vector<float> samples;
  std::int64_t frames = 0;
  int sampleRate = 0;
  int channels = 0;
};

// The most samples (frames times channels) a sound may decode to: 128 MB of samples, more
// than six minutes of stereo at 44.1 kHz.
inline constexpr std::size_t MaximumSoundSamples = std::size_t{1} << 25;

// Decodes the sound file `name` (resolved as ResolveDataFile does) with libsndfile. Only a
// regular file of at most MaximumDataFileSize bytes is read. On failure raises EPlatformError
// "Cannot open sound file <name> in <absolute folder>: <cause>", the cause being the library's
// own text ("System error : No such file or directory.", "Format not recognised.", ...).
TDecodedSound DecodeSoundFile(std::string_view name);

// The sound in `format`: channels mapped (a mono file feeds every output channel, a mono
// output gets the mix of all), resampled to the format's rate, samples in its sample format.
// At most MaximumSoundSamples samples: the end of a sound that would give more is cut.
// Part of the sound module (modules/SoundConversion.cpp), not of the program itself.
std::vector<char> ConvertForOutput(const TDecodedSound& sound, const QAudioFormat& format);

// An invisible player for one WAV file.
// - Open() decodes the whole file at once (DecodeSoundFile); a missing or unplayable file
//   raises EPlatformError naming the file, its folder and the library's own error text. It
//   touches no audio device: the output is opened at the first Play(), through the sound
//   module loaded then, so that a program that never sounds never pays for it. Without the
//   module every player is silent, as without an audio device.
// - Play() never blocks: a sound that is playing continues from where it is; one that has run
//   to its end (or was never started) starts from its current position, which is the
//   beginning once it has ended or been rewound.
// - Stop() halts at the current position; Rewind() moves to the start, synchronously.
class TMediaPlayer {
 public:
  enum class TMode { NotOpen, Stopped, Playing };

  explicit TMediaPlayer(std::string fileName, TAudioOutput output = TAudioOutput::Automatic,
                        const TClock* clock = nullptr);
  ~TMediaPlayer();
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  const std::string& FileName() const { return fileName_; }

  void Open();
  void Play();
  void Stop();
  void Rewind();

  TMode Mode() const;
  // Position and length in sample frames.
  std::int64_t Position() const;
  std::int64_t Length() const;
  int SampleRate() const;
  int Channels() const;
  // True when samples actually go to an audio device.
  bool HasOutput() const;

 private:
  class Impl;
  std::string fileName_;
  std::unique_ptr<Impl> impl_;
};

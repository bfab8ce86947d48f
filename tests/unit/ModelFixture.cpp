/*
 * Builds the surroundings a model needs in a test: a temporary folder of generated pictures and
 * tones, and a model constructed while that folder is the working directory. The folder is filled
 * first, then the directory is switched, then the model is built; teardown runs the other way, and
 * the folder is deleted last by its own destructor. The working directory belongs to the whole
 * process, so fixtures whose lifetimes overlap must be nested.
 */
#include "ModelFixture.h"

#include <sndfile.h>
#include <unistd.h>

#include <QImage>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

void SavePicture(const fs::path& path, int width, int height, TColor colour) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
  const char* format = path.extension() == ".jpg" ? "JPEG" : "BMP";
  // JPEG loses a little even at quality 100, so tests need some tolerance when they compare these
  // pixels; the BMP pictures read back exactly.
  if (!image.save(QString::fromStdString(path.string()), format, 100)) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

void SaveTone(const fs::path& path, double seconds) {
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
  std::vector<short> samples(static_cast<std::size_t>(seconds * info.samplerate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<short>(3000 * std::sin(i * 0.3));
  }
  sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

}  // namespace

TColor TDataFolder::UpperNotchColour(int notch) {
  // Notches -4 to 4 give reds of 40 to 200 in steps of 20, so notch 0 is 120 and the byte cannot
  // overflow.
  return RGBColour(static_cast<std::uint8_t>(40 + 20 * (notch + 4)), 0, 200);
}

TColor TDataFolder::LowerNotchColour(int notch) {
  return RGBColour(0, static_cast<std::uint8_t>(40 + 40 * notch), 100);
}

TDataFolder::TDataFolder() {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test processes apart, and the counter keeps folders within one
  // process apart.
  path_ = fs::temp_directory_path() /
          ("acu-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_ / "Images");
  const fs::path images = path_ / "Images";
  SavePicture(images / "background.bmp", 943, 642, DiagramColour);
  SavePicture(images / "Battery.bmp", 60, 40, RGBColour(60, 60, 60));
  SavePicture(images / "Fuses.jpg", 40, 30, RGBColour(200, 120, 40));
  SavePicture(images / "Compressor.bmp", 70, 60, RGBColour(90, 90, 140));
  SavePicture(images / "Motor.bmp", 100, 100, DiagramColour);
  for (int notch = -4; notch <= 4; ++notch) {
    SavePicture(images / ("Upper" + std::to_string(notch) + ".jpg"), 170, 130,
                UpperNotchColour(notch));
  }
  for (int notch = 0; notch <= 4; ++notch) {
    SavePicture(images / ("Lower" + std::to_string(notch) + ".jpg"), 150, 130,
                LowerNotchColour(notch));
  }
  SaveTone(path_ / "Switch.wav", 0.1);
  SaveTone(path_ / "Motor.wav", 2.0);
  SaveTone(path_ / "CLICKERX.WAV", 0.1);
}

TDataFolder::~TDataFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TDataFolder::Remove(const std::string& relative) const { fs::remove(path_ / relative); }

TModelFixture::TModelFixture() : previous_(fs::current_path()) {
  fs::current_path(folder.Path());
  model = std::make_unique<TACUmodell>(host);
}

TModelFixture::~TModelFixture() {
  // The model goes first, while its folder is still the current directory and its host still
  // exists.
  model.reset();
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

// Renders the program's pictures and sounds into the folder it runs in:
//   make_assets <run folder>
// writes <run folder>/Images/*.bmp, *.jpg and <run folder>/*.wav. Runs headless (start it
// with QT_QPA_PLATFORM=offscreen). Output is the same on every run.

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "Artwork.h"
#include "Pictures.h"
#include "SelectorArt.h"
#include "Sounds.h"

namespace {

constexpr int JpegQuality = 92;

void WriteSelectorPictures(const std::filesystem::path& images) {
  using selectors::TSelector;
  for (const TSelector which : {TSelector::Upper, TSelector::Lower}) {
    const std::string stem = which == TSelector::Upper ? "Upper" : "Lower";
    for (int notch = selectors::LowestNotch(which); notch <= selectors::HighestNotch(which);
         ++notch) {
      const auto path = images / (stem + std::to_string(notch) + ".jpg");
      artwork::WriteJpeg(selectors::SelectorPicture(which, notch), path, JpegQuality);
    }
  }
}

// An opaque picture must meet the paper without a seam: its corner decodes to the paper colour.
void CheckPaperCorner(const std::filesystem::path& path) {
  const QImage decoded(QString::fromStdString(path.string()));
  if (decoded.isNull()) throw std::runtime_error("cannot read back " + path.string());
  if ((decoded.pixel(0, 0) & 0xFFFFFF) != (artwork::Paper & 0xFFFFFF)) {
    throw std::runtime_error(path.string() + ": the paper does not decode to the paper colour");
  }
}

void WriteAll(const std::filesystem::path& runFolder) {
  const auto images = runFolder / "Images";
  std::filesystem::create_directories(images);

  artwork::WriteBmp(pictures::Background(), images / "background.bmp");
  artwork::WriteBmp(pictures::Motor(), images / "Motor.bmp");
  artwork::WriteBmp(pictures::Battery(), images / "Battery.bmp");
  artwork::WriteBmp(pictures::Compressor(), images / "Compressor.bmp");
  artwork::WriteJpeg(pictures::Fuses(), images / "Fuses.jpg", JpegQuality);
  WriteSelectorPictures(images);
  CheckPaperCorner(images / "Fuses.jpg");
  CheckPaperCorner(images / "Upper0.jpg");

  sounds::WriteWav(sounds::SwitchClick(), runFolder / "Switch.wav");
  sounds::WriteWav(sounds::LeverClick(), runFolder / "CLICKERX.WAV");
  sounds::WriteWav(sounds::MotorWhirr(), runFolder / "Motor.wav");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <run folder>\n", argv[0]);
    return 2;
  }
  try {
    WriteAll(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_assets: %s\n", error.what());
    return 1;
  }
  return 0;
}

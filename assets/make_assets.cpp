// Renders the program's pictures and sounds into the folder it runs in:
//   make_assets <run folder>
// writes <run folder>/Images/*.bmp, *.jpg, each picture also as its "@2x" variant drawn at
// twice the resolution, and <run folder>/*.wav. Runs headless (start it with
// QT_QPA_PLATFORM=offscreen). Output is the same on every run.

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

// The scales every picture is written at: the plain file and its high-resolution variant.
constexpr int Scales[] = {1, 2};

// "Motor" + ".bmp" at scale 2 -> "Motor@2x.bmp".
std::string FileName(const std::string& stem, const char* extension, int scale) {
  return stem + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + extension;
}

void WriteSelectorPictures(const std::filesystem::path& images, int scale) {
  using selectors::TSelector;
  for (const TSelector which : {TSelector::Upper, TSelector::Lower}) {
    const std::string stem = which == TSelector::Upper ? "Upper" : "Lower";
    for (int notch = selectors::LowestNotch(which); notch <= selectors::HighestNotch(which);
         ++notch) {
      const auto path = images / FileName(stem + std::to_string(notch), ".jpg", scale);
      artwork::WriteJpeg(selectors::SelectorPicture(which, notch, scale), path, JpegQuality);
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

  for (const int scale : Scales) {
    artwork::WriteBmp(pictures::Background(scale), images / FileName("background", ".bmp", scale));
    artwork::WriteBmp(pictures::Motor(scale), images / FileName("Motor", ".bmp", scale));
    artwork::WriteBmp(pictures::Battery(scale), images / FileName("Battery", ".bmp", scale));
    artwork::WriteBmp(pictures::Compressor(scale), images / FileName("Compressor", ".bmp", scale));
    artwork::WriteJpeg(pictures::Fuses(scale), images / FileName("Fuses", ".jpg", scale),
                       JpegQuality);
    WriteSelectorPictures(images, scale);
    CheckPaperCorner(images / FileName("Fuses", ".jpg", scale));
    CheckPaperCorner(images / FileName("Upper0", ".jpg", scale));
  }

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

/*
 * Turns vector drawing into the finished picture files. Art is painted through a canvas painter
 * onto a transparent premultiplied image, FlattenOnPaper then resolves its coverage into opaque
 * pixels, and WriteBmp or WriteJpeg stores the result. The painter has to be gone before the
 * canvas image is flattened, so callers keep it in an inner scope. The pen and brush helpers at
 * the end work in the painter's layout coordinates, so they need no knowledge of the scale.
 */
#include "Artwork.h"

#include <QImageWriter>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(ACU_ASSETS_HAVE_LIBJPEG)
#include <jpeglib.h>
#endif

namespace artwork {

namespace {

// Coverage below this (out of 255, about 8 %) counts as untouched background: so faint a
// touch of the art is indistinguishable from the paper, and keeping it would blur crisp edges.
constexpr int BackgroundCoverage = 20;

// Rounds to nearest, then clamps before narrowing; without the clamp a result of 256 would wrap to
// 0.
std::uint8_t ClampByte(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

TArtCanvas::TArtCanvas(int width, int height, int scale)
    : image_(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied), scale_(scale) {
  // QImage leaves new pixels uninitialised, and FlattenOnPaper reads alpha 0 as untouched
  // background.
  image_.fill(Qt::transparent);
}

// The painter keeps a pointer to image_, so the canvas must outlive it.
std::unique_ptr<QPainter> TArtCanvas::Painter() {
  auto painter = std::make_unique<QPainter>(&image_);
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Scaling comes first so that the half-pixel shift counts in layout units: at scale 2, x lands
  // on 2x + 1, the middle of its two-pixel block. The reverse order would give 2x + 0.5.
  if (scale_ != 1) painter->scale(scale_, scale_);
  painter->translate(0.5, 0.5);
  return painter;
}

QImage FlattenOnPaper(const QImage& art, TBackground background) {
  const QImage source = art.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage result(source.size(), QImage::Format_RGB32);
  const double paperRed = qRed(Paper);
  const double paperGreen = qGreen(Paper);
  const double paperBlue = qBlue(Paper);
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const QRgb pixel = in[x];
      const int alpha = qAlpha(pixel);
      if (alpha < BackgroundCoverage) {
        out[x] = background == TBackground::TransparentKey ? TransparentKey : Paper;
        continue;
      }
      // For example, black at alpha 51 leaves 0.8 of the paper showing and gives (204, 204, 136).
      const double uncovered = 1.0 - alpha / 255.0;
      // Premultiplied: the art's own contribution is already scaled by its coverage.
      QRgb blended = qRgb(ClampByte(qRed(pixel) + uncovered * paperRed),
                          ClampByte(qGreen(pixel) + uncovered * paperGreen),
                          ClampByte(qBlue(pixel) + uncovered * paperBlue));
      // Only fully covered magenta can match: at alpha 254 the paper already adds 1 to green. One
      // step less red keeps such a pixel distinct from the background.
      if (background == TBackground::TransparentKey && blended == TransparentKey) {
        blended = qRgb(254, 0, 255);
      }
      out[x] = blended;
    }
  }
  return result;
}

void WriteBmp(const QImage& picture, const std::filesystem::path& path) {
  // Qt writes 32-bit images without alpha as 24-bit BMPs.
  const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
  QImageWriter writer(QString::fromStdString(path.string()), "bmp");
  if (!writer.write(opaque)) {
    throw std::runtime_error("cannot write " + path.string() + ": " +
                             writer.errorString().toStdString());
  }
}

#if defined(ACU_ASSETS_HAVE_LIBJPEG)

namespace {

// The YCbCr triple written for paper pixels. Converting the paper colour by the book gives
// Y 245, which decodes to blue 169; Y 246 with Cb 85 and Cr 135 survives quantisation at
// the qualities used here and decodes to exactly (255, 255, 170), red and green clamped.
constexpr std::uint8_t PaperLuma = 246;
// Decoding gives blue 246 + 1.772 * (85 - 128) = 169.8, which rounds to 170, while red and green
// both reach about 255.8.
constexpr std::uint8_t PaperBlueDifference = 85;
constexpr std::uint8_t PaperRedDifference = 135;

// Closes the file on every exit from the scope, exceptions included. It must not be copied, or the
// handle would be closed twice.
struct TJpegFile {
  std::FILE* handle = nullptr;
  ~TJpegFile() {
    if (handle != nullptr) std::fclose(handle);
  }
};

}  // namespace

// Does the colour conversion itself and hands libjpeg ready YCbCr samples, so that paper pixels
// can be given their exact triple.
void WriteJpeg(const QImage& picture, const std::filesystem::path& path, int quality) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  TJpegFile file;
  file.handle = std::fopen(path.string().c_str(), "wb");
  if (file.handle == nullptr) throw std::runtime_error("cannot write " + path.string());

  jpeg_compress_struct compressor{};
  jpeg_error_mgr errors{};
  // The error manager must be in place before jpeg_create_compress, which may already report
  // through it.
  compressor.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compressor);
  jpeg_stdio_dest(&compressor, file.handle);
  compressor.image_width = static_cast<JDIMENSION>(image.width());
  compressor.image_height = static_cast<JDIMENSION>(image.height());
  compressor.input_components = 3;
  // Must be set before jpeg_set_defaults, which derives the file's colour space from it.
  compressor.in_color_space = JCS_YCbCr;
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, quality, TRUE);
  compressor.optimize_coding = TRUE;
  // Overrides the subsampled chroma that jpeg_set_defaults chose, so this has to follow that call.
  for (int component = 0; component < 3; ++component) {
    compressor.comp_info[component].h_samp_factor = 1;
    compressor.comp_info[component].v_samp_factor = 1;
  }
  jpeg_start_compress(&compressor, TRUE);

  std::vector<JSAMPLE> row(static_cast<std::size_t>(image.width()) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (compressor.next_scanline < compressor.image_height) {
    const auto* pixels = reinterpret_cast<const QRgb*>(
        image.constScanLine(static_cast<int>(compressor.next_scanline)));
    for (int x = 0; x < image.width(); ++x) {
      JSAMPLE* sample = row.data() + static_cast<std::size_t>(x) * 3;
      if ((pixels[x] & 0xFFFFFF) == (Paper & 0xFFFFFF)) {
        sample[0] = PaperLuma;
        sample[1] = PaperBlueDifference;
        sample[2] = PaperRedDifference;
        continue;
      }
      const double red = qRed(pixels[x]);
      const double green = qGreen(pixels[x]);
      const double blue = qBlue(pixels[x]);
      // Pure red gives 76, 85 and 255.5; the last rounds to 256 and relies on the clamp.
      sample[0] = ClampByte(0.299 * red + 0.587 * green + 0.114 * blue);
      sample[1] = ClampByte(-0.168736 * red - 0.331264 * green + 0.5 * blue + 128.0);
      sample[2] = ClampByte(0.5 * red - 0.418688 * green - 0.081312 * blue + 128.0);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&compressor, rows, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  // Flushing here exposes a failed write of buffered data, since the destructor ignores the result
  // of fclose.
  if (std::fflush(file.handle) != 0) throw std::runtime_error("cannot write " + path.string());
}

#else

void WriteJpeg(const QImage& picture, const std::filesystem::path& path, int quality) {
  QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
  writer.setQuality(quality);
  if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) {
    throw std::runtime_error("cannot write " + path.string() + ": " +
                             writer.errorString().toStdString());
  }
}

#endif

// QColor's QRgb constructor ignores the alpha byte, hence the separate parameter.
QColor Colour(QRgb rgb, int alpha) {
  QColor colour(rgb);
  colour.setAlpha(alpha);
  return colour;
}

QPen OutlinePen(double width) {
  QPen pen(Colour(Ink), width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

// The gradient is fixed to `area`, not to the shape filled; beyond it the end colours continue.
QBrush VerticalShade(const QRectF& area, QRgb top, QRgb bottom) {
  QLinearGradient gradient(area.topLeft(), area.bottomLeft());
  gradient.setColorAt(0.0, Colour(top));
  gradient.setColorAt(1.0, Colour(bottom));
  return QBrush(gradient);
}

QBrush HorizontalShade(const QRectF& area, QRgb left, QRgb right) {
  QLinearGradient gradient(area.topLeft(), area.topRight());
  gradient.setColorAt(0.0, Colour(left));
  gradient.setColorAt(1.0, Colour(right));
  return QBrush(gradient);
}

QBrush LitDisc(const QPointF& centre, double radius, QRgb light, QRgb dark) {
  QRadialGradient gradient(centre, radius, centre + QPointF(-radius * 0.35, -radius * 0.4));
  gradient.setColorAt(0.0, Colour(light));
  gradient.setColorAt(1.0, Colour(dark));
  return QBrush(gradient);
}

}  // namespace artwork

/*
 * Turns a QImage into PNG bytes in memory through libpng. EncodePngQuickly settles the pixel
 * layout and owns the row buffer and the result, Encode drives libpng row by row, and the
 * compressed data comes back through Append. A libpng failure ends in an empty array, whatever had
 * been written by then.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<QByteArray*>(png_get_io_ptr(png));
  bytes->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

// Given a null flush function, libpng would use its own, which takes the io pointer for a FILE*.
void Flush(png_structp) {}

// Row y of the picture as 8-bit RGB into `row`.
void RgbRow(const QImage& image, int y, std::vector<png_byte>& row) {
  if (image.format() == QImage::Format_RGB888) {
    const uchar* line = image.constScanLine(y);
    // Scan lines are padded to four bytes, so only the pixels are copied: 15 of 16 bytes at width
    // 5.
    row.assign(line, line + 3 * static_cast<std::size_t>(image.width()));
    return;
  }
  // Needs 32-bit pixels and a row already sized to three bytes a pixel, both arranged by
  // EncodePngQuickly.
  const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  for (int x = 0; x < image.width(); ++x) {
    row[3 * x] = static_cast<png_byte>(qRed(line[x]));
    row[3 * x + 1] = static_cast<png_byte>(qGreen(line[x]));
    row[3 * x + 2] = static_cast<png_byte>(qBlue(line[x]));
  }
}

// The encoding proper; libpng reports a failure by a long jump back here, so nothing in this
// function has a destructor to run.
bool Encode(const QImage& image, QByteArray& bytes, std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Without an info struct setjmp is not reached; a later libpng error returns here with a nonzero
  // value.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
               static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < image.height(); ++y) {
    RgbRow(image, y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

QByteArray EncodePngQuickly(const QImage& picture) {
  if (picture.isNull()) return {};
  const QImage image =
      picture.format() == QImage::Format_RGB888 || picture.format() == QImage::Format_RGB32
          ? picture
          : picture.convertToFormat(QImage::Format_RGB32);
  QByteArray bytes;
  std::vector<png_byte> row(3 * static_cast<std::size_t>(image.width()));
  if (!Encode(image, bytes, row)) return {};
  return bytes;
}

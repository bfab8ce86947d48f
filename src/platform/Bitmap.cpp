/*
 * Holds a picture's pixels in one padded block of memory and offers ways to size, copy, move,
 * enlarge and wrap it. Changes raise a version counter, and the cached list of opaque runs is
 * rebuilt only when its recorded version no longer matches. Resizing replaces the pixel block, so
 * row pointers and wrapped images taken earlier must not be used after it.
 */
#include "platform/Bitmap.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Canvas.h"

namespace {

// Bytes per row: three per pixel, rounded up to a multiple of four.
std::ptrdiff_t StrideFor(int width) { return (std::ptrdiff_t{width} * 3 + 3) & ~std::ptrdiff_t{3}; }

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

// Defined here, where TCanvas is a complete type, because canvas_ must be able to delete it.
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A bitmap with one side of zero loses the other too, so 0 x 50 becomes 0 x 0 with a stride of
  // 0.
  if (width == 0 || height == 0) width = height = 0;
  width_ = width;
  height_ = height;
  stride_ = StrideFor(width);
  ++version_;
  pixels_.assign(static_cast<std::size_t>(stride_ * height), 0);
}

// An unchanged scale returns early and keeps the pixels; any other clears them through SetSize.
void TBitmap::SetScale(int scale) {
  scale = std::clamp(scale, 1, MaxScale);
  if (scale == scale_) return;
  // Dividing first gives the size in diagram pixels: 300 wide at scale 2 is 150, which becomes 450
  // at scale 3. A remainder is dropped, so 301 also gives 450.
  const int width = width_ / scale_ * scale;
  const int height = height_ / scale_ * scale;
  scale_ = scale;
  SetSize(width, height);
}

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
  const std::uint8_t* pixel = ScanLine(y) + x * 3;
  return RGBColour(pixel[0], pixel[1], pixel[2]);
}

void TBitmap::SetPixel(int x, int y, TColor colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* pixel = ScanLine(y) + x * 3;
  pixel[0] = RedOf(colour);
  pixel[1] = GreenOf(colour);
  pixel[2] = BlueOf(colour);
}

// The scale is not carried over, so both bitmaps must already share it. Each keeps its own
// canvas_.
void TBitmap::TakePixels(TBitmap& source) {
  if (&source == this) return;
  width_ = std::exchange(source.width_, 0);
  height_ = std::exchange(source.height_, 0);
  stride_ = std::exchange(source.stride_, 0);
  pixels_ = std::move(source.pixels_);
  // A moved-from vector has no promised content, so it is emptied to match the zero size.
  source.pixels_.clear();
  ++version_;
  ++source.version_;
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  width_ = source.width_;
  height_ = source.height_;
  scale_ = source.scale_;
  stride_ = source.stride_;
  pixels_ = source.pixels_;
  // The counter moves on from this bitmap's own value instead of copying the source's, which could
  // equal runsVersion_ and pass off old runs as current.
  ++version_;
}

void TBitmap::AssignImage(const QImage& image, int enlargement) {
  if (image.isNull()) {
    SetSize(0, 0);
    return;
  }
  const QImage converted = image.format() == QImage::Format_RGB888
                               ? image
                               : image.convertToFormat(QImage::Format_RGB888);
  if (enlargement <= 1) {
    SetSize(converted.width(), converted.height());
    // Only the pixel bytes are copied, since the two strides may differ: 5 pixels take 15 bytes in
    // a 16-byte row.
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    for (int y = 0; y < height_; ++y)
      std::memcpy(ScanLine(y), converted.constScanLine(y), rowBytes);
    return;
  }
  enlargement = std::min(enlargement, MaxScale);
  SetSize(converted.width() * enlargement, converted.height() * enlargement);
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
  // Each source row is widened once into the top row of its block, then copied to the rows below.
  // At enlargement 3, a 2 x 1 image fills one row of 6 pixels and repeats it twice.
  for (int y = 0; y < height_; y += enlargement) {
    const std::uint8_t* from = converted.constScanLine(y / enlargement);
    std::uint8_t* row = ScanLine(y);
    for (int x = 0; x < converted.width(); ++x) {
      for (int copy = 0; copy < enlargement; ++copy)
        std::memcpy(row + (std::ptrdiff_t{x} * enlargement + copy) * 3, from + x * 3, 3);
    }
    for (int copy = 1; copy < enlargement; ++copy) std::memcpy(ScanLine(y + copy), row, rowBytes);
  }
}

QImage TBitmap::WrapAsImage() {
  if (Empty()) return QImage();
  // Counted at the call, as writes through the image cannot be seen here. Wrap again before
  // drawing more once OpaqueRuns has been read.
  ++version_;
  return QImage(pixels_.data(), width_, height_, static_cast<qsizetype>(stride_),
                QImage::Format_RGB888);
}

QImage TBitmap::WrapAsImage() const {
  if (Empty()) return QImage();
  return QImage(pixels_.data(), width_, height_, static_cast<qsizetype>(stride_),
                QImage::Format_RGB888);
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
  return *canvas_;
}

// The returned list is the cache itself, so its entries last only until a call after a change
// rebuilds it.
const std::vector<TBitmap::TOpaqueRun>& TBitmap::OpaqueRuns() const {
  if (runsVersion_ == version_) return opaqueRuns_;
  opaqueRuns_.clear();
  if (!Empty()) {
    // Room for a few runs a row, so that redrawing a picture seldom allocates.
    opaqueRuns_.reserve(static_cast<std::size_t>(height_) * 8);
    // Being const, this method gets the const ScanLine; the mutable one would raise version_ while
    // the runs are being worked out.
    const std::uint8_t* key = ScanLine(height_ - 1);
    const auto isKey = [key](const std::uint8_t* pixel) {
      return pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2];
    };
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* row = ScanLine(y);
      int x = 0;
      // Skips key pixels, then takes the stretch up to the next one. With K as the key, a row K K
      // A A K B gives the runs 2..4 and 5..6, ends excluded.
      while (x < width_) {
        while (x < width_ && isKey(row + x * 3)) ++x;
        const int from = x;
        while (x < width_ && !isKey(row + x * 3)) ++x;
        // A row that ends in key pixels leaves from equal to x, and no empty run is stored.
        if (x > from) opaqueRuns_.push_back({y, from, x});
      }
    }
  }
  runsVersion_ = version_;
  return opaqueRuns_;
}

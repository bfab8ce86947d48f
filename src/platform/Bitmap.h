#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Colour.h"

class TCanvas;
class QImage;

// A 24-bit picture in memory. Rows run top-down; each row holds Width() pixels as three bytes
// in the order red, green, blue, and is padded to a multiple of four bytes, so a QImage of
// format RGB888 can wrap the memory without copying.
//
// A bitmap has a scale: how many of its pixels, along each side, one pixel of the diagram
// spans. Its canvas takes diagram coordinates and draws at that scale, and picture files are
// read into it at that scale (see TCanvas and LoadPictureFile). Width, Height, ScanLine and
// Pixel always count the bitmap's own pixels.
class TBitmap {
 public:
  static constexpr int MaxScale = 4;

  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  std::ptrdiff_t Stride() const { return stride_; }

  // Reallocates to the given size in pixels; the content is undefined afterwards (all pixels
  // black). The scale stays.
  void SetSize(int width, int height);

  int Scale() const { return scale_; }
  // Sets the scale (clamped to 1..MaxScale) and reallocates so that the bitmap covers the same
  // part of the diagram as before: (Width() / Scale()) x (Height() / Scale()) diagram pixels
  // at the new scale. The content is undefined afterwards, as after SetSize.
  void SetScale(int scale);

  // Mutable access counts as a change (see OpaqueRuns).
  std::uint8_t* ScanLine(int y) {
    ++version_;
    return pixels_.data() + y * stride_;
  }
  const std::uint8_t* ScanLine(int y) const { return pixels_.data() + y * stride_; }

  // Pixel access with bounds checks; outside the bitmap Pixel() gives clBlack and
  // SetPixel() does nothing.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor colour);

  // Copies the whole of another bitmap into this one, taking over its size and scale.
  void Assign(const TBitmap& source);
  // Takes over the pixels and the size of another bitmap of the same scale without copying
  // them; the other is left empty. Both count as changed.
  void TakePixels(TBitmap& source);
  // Takes over the pixels of a decoded image (any format), converting to 24 bits; each pixel
  // of the image becomes a block of enlargement x enlargement pixels (nearest neighbour). The
  // scale stays.
  void AssignImage(const QImage& image, int enlargement = 1);
  // A QImage that shares this bitmap's memory (valid while the bitmap keeps its size).
  QImage WrapAsImage();
  // The same for reading only: writing into the image detaches it and leaves the bitmap alone.
  QImage WrapAsImage() const;

  // Goes up with every change of the pixels, the size or the scale, and with every mutable
  // access to the pixels (ScanLine, WrapAsImage, Canvas drawing), whether it wrote or not.
  std::uint64_t Version() const { return version_; }

  TCanvas& Canvas();

  // The runs of pixels whose colour differs from the bottom-left pixel's, row by row: what a
  // drawing with that colour left out copies. Worked out again only after a change.
  struct TOpaqueRun {
    int y;
    int from;  // first pixel of the run
    int to;    // one past the last
  };
  const std::vector<TOpaqueRun>& OpaqueRuns() const;

 private:
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  std::ptrdiff_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::unique_ptr<TCanvas> canvas_;
  std::uint64_t version_ = 0;
  mutable std::uint64_t runsVersion_ = ~std::uint64_t{0};
  mutable std::vector<TOpaqueRun> opaqueRuns_;
};

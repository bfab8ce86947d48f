#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <span>

#include "model/FrameLayers.h"

class TBitmap;

// The model's picture in the screen's own pixel format (32 bits a pixel), so that showing a
// part of it is a plain block copy. After a frame only the areas the frame changed are
// converted; a picture changed in any other way is converted whole when it is next asked for.
class TScreenCopy {
 public:
  // The picture changed in `changed` (diagram pixels, at the picture's scale) since the last
  // call, or wholly.
  void Update(const TBitmap& picture, std::span<const TDiagramArea> changed, bool whole);
  // A frame was not passed to Update: the next Update converts the whole picture.
  void Invalidate() { source_ = nullptr; }
  // The copy, converted whole first when the picture changed since the last Update.
  const QImage& Of(const TBitmap& picture);

 private:
  void Convert(const TBitmap& picture, const QRect& rect);

  QImage image_;
  const TBitmap* source_ = nullptr;
  std::uint64_t version_ = 0;
};

// What to show again after a frame that changed `changed` (the view's pixels),
// clipped to `within`: in every band of `bandRows` rows, one rectangle round each group of
// changes that lie close together. Showing a rectangle costs much more than its pixels (a
// copy already in the screen's format), so a few loose rectangles beat many tight ones; and a
// rectangle of no more rows than a band is copied on the painting thread alone, without
// waking helper threads: BandRows rows of the screen's pixels.
constexpr int BandRows = 64;
QRegion BandedBounds(std::span<const TDiagramArea> changed, const QRect& within,
                     int bandRows = BandRows);

/*
 * Keeps a 32-bit copy of a picture current and works out which rectangles to show. Update converts
 * either everything or the changed areas, then records the picture's address and version; Of
 * compares both, and the size, to decide whether the copy still holds. BandedBounds does not use
 * the copy: it cuts the changes into horizontal bands and joins near neighbours.
 */
#include "view/ScreenCopy.h"

#include <algorithm>
#include <vector>

#include "platform/Bitmap.h"

void TScreenCopy::Update(const TBitmap& picture, std::span<const TDiagramArea> changed,
                         bool whole) {
  const QRect all(0, 0, picture.Width(), picture.Height());
  // Patching needs an existing copy of the same picture at the same size. After Invalidate the
  // source is null, which leads here too.
  if (whole || source_ != &picture || image_.size() != all.size()) {
    image_ = picture.WrapAsImage().convertToFormat(QImage::Format_RGB32);
  } else {
    const int s = picture.Scale();
    for (const TDiagramArea& area : changed) {
      // Clipping matters because Convert writes through raw pointers and checks no bounds itself.
      Convert(picture,
              QRect(area.x * s, area.y * s, area.width * s, area.height * s).intersected(all));
    }
  }
  source_ = &picture;
  version_ = picture.Version();
}

const QImage& TScreenCopy::Of(const TBitmap& picture) {
  if (source_ != &picture || version_ != picture.Version() ||
      image_.size() != QSize(picture.Width(), picture.Height())) {
    Update(picture, {}, true);
  }
  return image_;
}

void TScreenCopy::Convert(const TBitmap& picture, const QRect& rect) {
  if (rect.isEmpty()) return;
  // bits() detaches a shared QImage, so someone still holding an earlier copy keeps the old
  // pixels.
  uchar* const bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    // The source has three bytes a pixel, red first. The bytes 10 20 30 (hexadecimal) become
    // 0xFF102030, with full alpha.
    const std::uint8_t* from = picture.ScanLine(y) + rect.left() * 3;
    auto* to = reinterpret_cast<QRgb*>(bits + y * stride) + rect.left();
    for (int x = 0, width = rect.width(); x < width; ++x)
      to[x] =
          0xFF000000u | (QRgb{from[3 * x]} << 16) | (QRgb{from[3 * x + 1]} << 8) | from[3 * x + 2];
  }
}

QRegion BandedBounds(std::span<const TDiagramArea> changed, const QRect& within, int bandRows) {
  // Pieces of the changes, band by band, in left-to-right order within a band; the pieces of a
  // band whose gap is narrower than JoinGap share a rectangle.
  constexpr int JoinGap = 64;
  std::vector<QRect> pieces;
  pieces.reserve(changed.size() * 2);
  for (const TDiagramArea& area : changed) {
    const QRect rect = QRect(area.x, area.y, area.width, area.height).intersected(within);
    // With bands of 64 rows, a change in rows 50 to 130 gives three pieces: 50 to 63, 64 to 127
    // and 128 to 130.
    for (int band = rect.top() / bandRows; !rect.isEmpty() && band <= rect.bottom() / bandRows;
         ++band) {
      const QRect piece =
          rect.intersected(QRect(rect.left(), band * bandRows, rect.width(), bandRows));
      pieces.push_back(piece);
    }
  }
  std::sort(pieces.begin(), pieces.end(), [bandRows](const QRect& a, const QRect& b) {
    const int bandA = a.top() / bandRows;
    const int bandB = b.top() / bandRows;
    return bandA != bandB ? bandA < bandB : a.left() < b.left();
  });
  QRegion region;
  const std::size_t count = pieces.size();
  for (std::size_t i = 0; i < count;) {
    const int band = pieces[i].top() / bandRows;
    QRect joined = pieces[i++];
    // right() is the last column inside the rectangle, hence the + 1. If the joined part ends at
    // column 99, a piece starting at 163 joins (gap 63) and one at 164 does not; overlapping
    // pieces have a negative gap and join.
    while (i < count && pieces[i].top() / bandRows == band &&
           pieces[i].left() - (joined.right() + 1) < JoinGap) {
      joined |= pieces[i++];
    }
    region += joined;
  }
  return region;
}

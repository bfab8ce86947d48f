#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/Bitmap.h"
#include "platform/DefaultFont.h"

namespace {

// Writes `count` pixels of one colour from `pixel` on.
void FillPixels(std::uint8_t* pixel, int count, TColor colour) {
  if (count <= 0) return;
  const std::uint8_t red = RedOf(colour);
  const std::uint8_t green = GreenOf(colour);
  const std::uint8_t blue = BlueOf(colour);
  if (count < 16) {
    for (int i = 0; i < count; ++i, pixel += 3) {
      pixel[0] = red;
      pixel[1] = green;
      pixel[2] = blue;
    }
    return;
  }
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
  const std::size_t total = static_cast<std::size_t>(count) * 3;
  std::size_t done = 3;
  while (done < total) {
    const std::size_t chunk = std::min(done, total - done);
    std::memcpy(pixel + done, pixel, chunk);
    done += chunk;
  }
}

// Ellipse boxes and pens beyond this many pixels are not drawn (ellipses) or drawn at this
// width (pens): far beyond any surface, and it keeps the tracing arithmetic within 64 bits.
constexpr int kLargestExtent = 1 << 15;

int DrawnPenWidth(std::int64_t width) {
  return static_cast<int>(std::clamp<std::int64_t>(width, 1, kLargestExtent));
}

// Scaled coordinates are kept within this distance of the origin, far beyond any surface, so
// that the arithmetic on them stays within an int.
constexpr std::int64_t kLargestCoordinate = std::int64_t{1} << 29;

bool Oversized(int low, int high) { return std::int64_t{high} - low > kLargestExtent; }

void Order(int& low, int& high) {
  if (low > high) std::swap(low, high);
}

// The smallest integer not below numerator / denominator, for a positive denominator.
std::int64_t CeilDiv(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t quotient = numerator / denominator;
  return quotient + ((numerator % denominator) > 0 ? 1 : 0);
}

int RoundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// The pixels of a line from `from` towards `to`, one per step along its major axis (the one the
// line runs further along, `major` pixels in all): step 0 is `from`, step `major` would be `to`,
// and step k lies floor((2 k minor + major - bias) / (2 major)) pixels along the minor axis.
// Where the exact path falls halfway between two pixels, the upper one (a mostly horizontal
// line) or the left one (a mostly vertical line) is taken, whichever way the line runs. The
// steps walked run from 0 to major - shortBy (none for a line of no length), fewer once cut by
// KeepMajorWithin.
class TLineSteps {
 public:
  TLineSteps(TPoint from, TPoint to, std::int64_t shortBy) {
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    xMajor_ = std::abs(dx) > std::abs(dy);
    major_ = xMajor_ ? std::abs(dx) : std::abs(dy);
    minor_ = xMajor_ ? std::abs(dy) : std::abs(dx);
    majorStep_ = (xMajor_ ? dx : dy) > 0 ? 1 : -1;
    minorStep_ = (xMajor_ ? dy : dx) > 0 ? 1 : -1;
    bias_ = minorStep_ > 0 ? 1 : 0;
    majorStart_ = xMajor_ ? from.x : from.y;
    minorStart_ = xMajor_ ? from.y : from.x;
    lastStep_ = major_ == 0 ? -1 : major_ - shortBy;
  }

  bool XMajor() const { return xMajor_; }
  bool Empty() const { return firstStep_ > lastStep_; }
  std::int64_t LastStep() const { return lastStep_; }

  // Leaves out the steps whose major coordinate lies outside low..high.
  void KeepMajorWithin(std::int64_t low, std::int64_t high) {
    if (majorStep_ > 0) {
      firstStep_ = std::max(firstStep_, low - majorStart_);
      lastStep_ = std::min(lastStep_, high - majorStart_);
    } else {
      firstStep_ = std::max(firstStep_, majorStart_ - high);
      lastStep_ = std::min(lastStep_, majorStart_ - low);
    }
  }

  // Calls visit(x, y) for each step kept, in order.
  template <typename Visit>
  void Walk(Visit&& visit) const {
    if (Empty()) return;
    if (xMajor_)
      WalkAlong<true>(visit);
    else
      WalkAlong<false>(visit);
  }

 private:
  // The loop keeps everything in locals: the visitor writes pixels through byte pointers, which
  // could alias the members as far as the compiler can tell.
  template <bool xMajor, typename Visit>
  void WalkAlong(Visit& visit) const {
    const std::int64_t minor = minor_;
    const std::int64_t majorStep = majorStep_;
    const std::int64_t minorStep = minorStep_;
    const std::int64_t period = 2 * major_;
    const std::int64_t numerator = 2 * firstStep_ * minor + major_ - bias_;
    std::int64_t minorPos = minorStart_ + minorStep * (numerator / period);
    std::int64_t error = numerator % period;
    std::int64_t majorPos = majorStart_ + majorStep * firstStep_;
    for (std::int64_t k = firstStep_, last = lastStep_; k <= last; ++k) {
      // Both coordinates stay between the line's ends, so within an int.
      const int x = static_cast<int>(xMajor ? majorPos : minorPos);
      const int y = static_cast<int>(xMajor ? minorPos : majorPos);
      visit(x, y);
      majorPos += majorStep;
      error += 2 * minor;
      if (error >= period) {
        error -= period;
        minorPos += minorStep;
      }
    }
  }

  bool xMajor_ = false;
  std::int64_t major_ = 0;
  std::int64_t minor_ = 0;
  int majorStep_ = 1;
  int minorStep_ = 1;
  std::int64_t bias_ = 0;
  std::int64_t majorStart_ = 0;
  std::int64_t minorStart_ = 0;
  std::int64_t firstStep_ = 0;
  std::int64_t lastStep_ = -1;
};

QFont CaptionFont(int scale) {
  QFont font = DefaultFont();
  if (scale == 1) return font;
  if (font.pixelSize() > 0)
    font.setPixelSize(font.pixelSize() * scale);
  else
    font.setPointSizeF(font.pointSizeF() * scale);
  return font;
}

}  // namespace

struct TCanvas::TextCell {
  struct TRendering {
    TColor brush = clWhite;
    std::unique_ptr<TBitmap> pixels;
  };
  TSize size;
  std::vector<TRendering> renderings;
};

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

TCanvas::~TCanvas() = default;

// ---------------------------------------------------------------------------------------------
// Scale

int TCanvas::Scale() const { return bitmap_.Scale(); }

int TCanvas::Scaled(int value) const {
  const int scale = Scale();
  if (scale == 1) return value;
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} * scale, -kLargestCoordinate,
                                                   kLargestCoordinate));
}

TPoint TCanvas::PenPoint(TPoint point) const {
  const int offset = penWidth_ % 2 == 1 ? Scale() / 2 : 0;
  return {Scaled(point.x) + offset, Scaled(point.y) + offset};
}

int TCanvas::DevicePenWidth() const { return DrawnPenWidth(std::int64_t{penWidth_} * Scale()); }

// ---------------------------------------------------------------------------------------------
// Spans and boxes

void TCanvas::FillSpan(int y, int x1, int x2, TColor colour) {
  if (y < 0 || y >= bitmap_.Height()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, bitmap_.Width());
  if (x1 >= x2) return;
  FillPixels(bitmap_.ScanLine(y) + std::ptrdiff_t{x1} * 3, x2 - x1, colour);
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
  FillBox(Scaled(x1), Scaled(y1), Scaled(x2), Scaled(y2), brush_);
}

void TCanvas::FillBox(int x1, int y1, int x2, int y2, TColor colour) {
  Order(x1, x2);
  Order(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, bitmap_.Width());
  y2 = std::min(y2, bitmap_.Height());
  if (x1 >= x2 || y1 >= y2) return;
  std::uint8_t* first = bitmap_.ScanLine(y1) + std::ptrdiff_t{x1} * 3;
  FillPixels(first, x2 - x1, colour);
  const std::size_t bytes = static_cast<std::size_t>(x2 - x1) * 3;
  for (int y = y1 + 1; y < y2; ++y)
    std::memcpy(bitmap_.ScanLine(y) + std::ptrdiff_t{x1} * 3, first, bytes);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Order(x1, x2);
  Order(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  const int right = x2 - 1;
  const int bottom = y2 - 1;
  if (penWidth_ == 1) {
    // The outline is one block thick: s pixels.
    const int thickness = Scale();
    const int left = Scaled(x1);
    const int top = Scaled(y1);
    const int farX = Scaled(x2);
    const int farY = Scaled(y2);
    // The rows between the top and bottom edges, within the bitmap.
    const int innerFirst = std::max(top + thickness, 0);
    const int innerLast = std::min(farY - thickness, bitmap_.Height());
    for (int y = innerFirst; y < innerLast; ++y)
      FillSpan(y, left + thickness, farX - thickness, brush_);
    for (int y = top; y < top + thickness; ++y) FillSpan(y, left, farX, pen_);
    for (int y = farY - thickness; y < farY; ++y) FillSpan(y, left, farX, pen_);
    for (int y = innerFirst; y < innerLast; ++y) {
      FillSpan(y, left, left + thickness, pen_);
      FillSpan(y, farX - thickness, farX, pen_);
    }
    return;
  }
  for (int y = Scaled(y1 + 1); y < Scaled(bottom); ++y)
    FillSpan(y, Scaled(x1 + 1), Scaled(right), brush_);
  const TPoint corners[] = {{x1, y1}, {right, y1}, {right, bottom}, {x1, bottom}};
  for (int i = 0; i < 4; ++i) Segment(corners[i], corners[(i + 1) % 4]);
}

// ---------------------------------------------------------------------------------------------
// Ellipses

// Traces the outline of an ellipse filling a box of width x height pixels with the midpoint
// method of Zingl's rasterizing algorithm. Leaves the top-right quarter in quadrant_ (as
// offsets: x from the right edge inwards, y from the top edge down; ordered from the middle
// row to the top) and, per row, the left outline run in rowOuter_..rowInner_ (offsets from the
// left edge; the right run mirrors it).
void TCanvas::TraceEllipse(int width, int height) {
  quadrant_.clear();
  rowOuter_.assign(static_cast<std::size_t>(height), -1);
  rowInner_.assign(static_cast<std::size_t>(height), -1);
  const std::int64_t a = width - 1;
  const std::int64_t b = height - 1;
  const std::int64_t bOdd = b & 1;
  std::int64_t stepX = 4 * (1 - a) * b * b;
  std::int64_t stepY = 4 * (bOdd + 1) * a * a;
  std::int64_t error = stepX + stepY + bOdd * a * a;
  const std::int64_t growX = 8 * b * b;
  const std::int64_t growY = 8 * a * a;
  int lower = static_cast<int>((b + 1) / 2);
  int upper = lower - static_cast<int>(bOdd);
  int inset = 0;

  const auto plot = [&](int offset, int row) {
    if (row < 0 || row > b || offset < 0) return;
    quadrant_.push_back({offset, row});
    for (const int r : {row, static_cast<int>(b) - row}) {
      auto& outer = rowOuter_[static_cast<std::size_t>(r)];
      auto& inner = rowInner_[static_cast<std::size_t>(r)];
      outer = outer < 0 ? offset : std::min(outer, offset);
      inner = std::max(inner, offset);
    }
  };

  do {
    plot(inset, upper);
    const std::int64_t doubled = 2 * error;
    if (doubled <= stepY) {
      ++lower;
      --upper;
      stepY += growY;
      error += stepY;
    }
    if (doubled >= stepX || 2 * error > stepY) {
      ++inset;
      stepX += growX;
      error += stepX;
    }
  } while (2 * inset <= a);
  // A box one or two pixels wide stops early: finish the tips as straight runs.
  while (lower - upper < b) {
    plot(inset - 1, upper);
    ++lower;
    --upper;
  }
  const int middle = static_cast<int>(b / 2);
  for (int r = middle - 1; r >= 0; --r) {
    if (rowOuter_[r] >= 0) continue;
    rowOuter_[r] = rowOuter_[r + 1];
    rowInner_[r] = rowInner_[r + 1];
  }
  for (int r = middle + 1; r <= b; ++r) {
    if (rowOuter_[r] >= 0) continue;
    rowOuter_[r] = rowOuter_[r - 1];
    rowInner_[r] = rowInner_[r - 1];
  }
}

// The outline of the ellipse in the box left..right, top..bottom (all inclusive), as pixels
// in counter-clockwise order on the screen, starting on the right-hand side: four mirrored
// copies of the traced quarter, so point k of each quarter sits at a known index.
void TCanvas::BuildPerimeter(int left, int top, int right, int bottom) {
  TraceEllipse(right - left + 1, bottom - top + 1);
  perimeter_.clear();
  const auto count = quadrant_.size();
  for (std::size_t i = 0; i < count; ++i)
    perimeter_.push_back({right - quadrant_[i].x, top + quadrant_[i].y});
  for (std::size_t i = count; i-- > 0;)
    perimeter_.push_back({left + quadrant_[i].x, top + quadrant_[i].y});
  for (std::size_t i = 0; i < count; ++i)
    perimeter_.push_back({left + quadrant_[i].x, bottom - quadrant_[i].y});
  for (std::size_t i = count; i-- > 0;)
    perimeter_.push_back({right - quadrant_[i].x, bottom - quadrant_[i].y});
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Order(x1, x2);
  Order(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  x1 = Scaled(x1);
  y1 = Scaled(y1);
  x2 = Scaled(x2);
  y2 = Scaled(y2);
  if (Oversized(x1, x2) || Oversized(y1, y2)) return;
  if (penWidth_ == 1 && Scale() > 1) {
    EllipseRing(x1, y1, x2, y2);
    return;
  }
  const int right = x2 - 1;
  const int height = y2 - y1;
  TraceEllipse(x2 - x1, height);
  for (int r = 0; r < height; ++r) {
    const int y = y1 + r;
    const int outer = rowOuter_[r];
    const int inner = rowInner_[r];
    FillSpan(y, x1 + inner + 1, right - inner, brush_);
    if (penWidth_ > 1) continue;
    if (x1 + inner >= right - inner) {
      FillSpan(y, x1 + outer, right - outer + 1, pen_);
    } else {
      FillSpan(y, x1 + outer, x1 + inner + 1, pen_);
      FillSpan(y, right - inner, right - outer + 1, pen_);
    }
  }
  if (penWidth_ == 1) return;
  BuildPerimeter(x1, y1, right, y2 - 1);
  DiscInsets();
  for (const TPoint& point : perimeter_) PenDisc(point.x, point.y);
}

// The ellipse in the box x1..x2, y1..y2 (right and bottom out) with an outline s pixels
// thick: the pen fills the whole ellipse, then the brush the inside of the ellipse traced in
// the box inset by s - 1 pixels on every side, outline excluded.
void TCanvas::EllipseRing(int x1, int y1, int x2, int y2) {
  TraceEllipse(x2 - x1, y2 - y1);
  const int right = x2 - 1;
  for (int r = 0; r < y2 - y1; ++r)
    FillSpan(y1 + r, x1 + rowOuter_[r], right - rowOuter_[r] + 1, pen_);
  const int inset = Scale() - 1;
  const int left = x1 + inset;
  const int top = y1 + inset;
  const int innerRight = x2 - inset - 1;
  const int height = y2 - inset - top;
  if (innerRight - left < 1 || height < 1) return;
  TraceEllipse(innerRight - left + 1, height);
  for (int r = 0; r < height; ++r)
    FillSpan(top + r, left + rowInner_[r] + 1, innerRight - rowInner_[r], brush_);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int startX, int startY, int endX, int endY) {
  Order(x1, x2);
  Order(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  if (Oversized(x1, x2) || Oversized(y1, y2)) return;
  // The rays are mapped so that their directions from the scaled centre stay the same.
  const int rayOffsetX = Scaled(x1) + Scaled(x2 - x1) / 2 - Scaled(x1 + (x2 - x1) / 2);
  const int rayOffsetY = Scaled(y1) + Scaled(y2 - y1) / 2 - Scaled(y1 + (y2 - y1) / 2);
  startX = Scaled(startX) + rayOffsetX;
  startY = Scaled(startY) + rayOffsetY;
  endX = Scaled(endX) + rayOffsetX;
  endY = Scaled(endY) + rayOffsetY;
  x1 = Scaled(x1);
  y1 = Scaled(y1);
  x2 = Scaled(x2);
  y2 = Scaled(y2);
  if (Oversized(x1, x2) || Oversized(y1, y2)) return;
  const int width = x2 - x1;
  const int height = y2 - y1;
  BuildPerimeter(x1, y1, x2 - 1, y2 - 1);
  const std::size_t count = quadrant_.size();
  if (count == 0) return;

  // Where a ray from the centre meets the outline, as an index into perimeter_. The ray is
  // mirrored into the upper right quarter and compared with the traced quarter, whose points
  // are measured from the quarter's own inner corner pixel (y up). The index is that of the
  // first point past the ray, counter-clockwise; a point exactly on a ray of the upper half
  // counts as past it, on a ray of the lower half as before it.
  const TPoint centre{x1 + width / 2, y1 + height / 2};
  const std::int64_t innerX = (width - 1) / 2;
  const std::int64_t innerY = (height - 1) / 2;
  const auto position = [&](int x, int y) -> std::size_t {
    const std::int64_t rayX = std::int64_t{x} - centre.x;
    const std::int64_t rayY = std::int64_t{centre.y} - y;
    const std::int64_t acrossX = std::abs(rayX);
    const std::int64_t acrossY = std::abs(rayY);
    const bool upper = rayY >= 0;
    const bool rightSide = rayX >= 0;
    const bool strict = !rightSide;
    std::size_t k = 0;
    for (; k < count; ++k) {
      const std::int64_t u = innerX - quadrant_[k].x;
      const std::int64_t v = innerY - quadrant_[k].y;
      if (strict ? u * acrossY < v * acrossX : u * acrossY <= v * acrossX) break;
    }
    if (upper) return rightSide ? k : 2 * count - k;
    return rightSide ? 4 * count - k : 2 * count + k;
  };
  const std::size_t first = position(startX, startY);
  std::size_t last = position(endX, endY);
  if (last <= first) last += 4 * count;

  shape_.clear();
  for (std::size_t j = first; j < last; ++j) {
    const TPoint point = perimeter_[j % (4 * count)];
    if (!shape_.empty() && shape_.back().x == point.x && shape_.back().y == point.y) continue;
    shape_.push_back(point);
  }
  shape_.push_back(centre);

  FillPolygonRegion(shape_, TFillRule::Winding, brush_);
  const std::size_t corners = shape_.size();
  if (penWidth_ == 1 && Scale() > 1) {
    for (std::size_t i = 0; i < corners; ++i)
      SquareLine(shape_[i], shape_[(i + 1) % corners], 1, &centre);
    return;
  }
  if (penWidth_ > 1) DiscInsets();
  for (std::size_t i = 0; i < corners; ++i) PenSegment(shape_[i], shape_[(i + 1) % corners]);
}

// ---------------------------------------------------------------------------------------------
// Polygons

// Paints the pixels whose centres lie inside the polygon, with the usual edge rule: a pixel on
// a left or top edge is inside, one on a right or bottom edge is outside.
void TCanvas::FillPolygonRegion(std::span<const TPoint> corners, TFillRule rule, TColor colour) {
  const std::size_t count = corners.size();
  if (count < 3) return;
  int top = corners[0].y;
  int bottom = corners[0].y;
  for (const TPoint& corner : corners) {
    top = std::min(top, corner.y);
    bottom = std::max(bottom, corner.y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, bitmap_.Height());
  if (crossings_.size() < count) crossings_.resize(count);

  for (int y = top; y < bottom; ++y) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < count; ++i) {
      TPoint from = corners[i];
      TPoint to = corners[i + 1 == count ? 0 : i + 1];
      if (from.y == to.y) continue;
      int direction = 1;
      if (from.y > to.y) {
        std::swap(from, to);
        direction = -1;
      }
      if (y < from.y || y >= to.y) continue;
      const std::int64_t x =
          from.x + CeilDiv((std::int64_t{y} - from.y) * (std::int64_t{to.x} - from.x),
                           std::int64_t{to.y} - from.y);
      const int clamped = static_cast<int>(std::clamp<std::int64_t>(
          x, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
      // Insertion sort: rows cross only a few edges.
      std::size_t slot = found++;
      while (slot > 0 && crossings_[slot - 1].x > clamped) {
        crossings_[slot] = crossings_[slot - 1];
        --slot;
      }
      crossings_[slot] = {clamped, direction};
    }
    if (rule == TFillRule::Alternate) {
      for (std::size_t i = 0; i + 1 < found; i += 2)
        FillSpan(y, crossings_[i].x, crossings_[i + 1].x, colour);
      continue;
    }
    int winding = 0;
    int spanStart = 0;
    for (std::size_t i = 0; i < found; ++i) {
      const int before = winding;
      winding += crossings_[i].direction;
      if (before == 0 && winding != 0) spanStart = crossings_[i].x;
      if (before != 0 && winding == 0) FillSpan(y, spanStart, crossings_[i].x, colour);
    }
  }
}

void TCanvas::Polygon(std::span<const TPoint> corners) {
  const std::size_t count = corners.size();
  if (count < 2) return;
  const int scale = Scale();
  if (scale == 1) {
    FillPolygonRegion(corners, TFillRule::Alternate, brush_);
  } else {
    corners_.clear();
    for (const TPoint& corner : corners)
      corners_.push_back({Scaled(corner.x) + scale / 2, Scaled(corner.y) + scale / 2});
    FillPolygonRegion(corners_, TFillRule::Alternate, brush_);
  }
  for (std::size_t i = 0; i < count; ++i) Segment(corners[i], corners[(i + 1) % count]);
}

// ---------------------------------------------------------------------------------------------
// Lines

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  Segment(penPos_, {x, y});
  penPos_ = {x, y};
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  if (points.empty()) return;
  MoveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i].x, points[i].y);
}

void TCanvas::Segment(TPoint from, TPoint to) {
  const int scale = Scale();
  if (scale == 1) {
    PenSegment(from, to);
  } else if (penWidth_ == 1) {
    SquareLine({Scaled(from.x), Scaled(from.y)}, {Scaled(to.x), Scaled(to.y)}, scale, nullptr);
  } else {
    PenSegment(PenPoint(from), PenPoint(to));
  }
}

void TCanvas::PenSegment(TPoint from, TPoint to) {
  if (penWidth_ == 1)
    ThinLine(from.x, from.y, to.x, to.y);
  else
    WideLine(from.x, from.y, to.x, to.y);
}

// A 1-pixel line from (x1, y1) up to but not including (x2, y2).
void TCanvas::ThinLine(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  const int width = bitmap_.Width();
  const int height = bitmap_.Height();
  if (y1 == y2) {
    if (x1 < x2)
      FillSpan(y1, x1, x2, pen_);
    else
      FillSpan(y1, x2 + 1, x1 + 1, pen_);
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 >= width) return;
    int from = y1 < y2 ? y1 : y2 + 1;
    int to = y1 < y2 ? y2 : y1 + 1;
    from = std::max(from, 0);
    to = std::min(to, height);
    for (int y = from; y < to; ++y)
      FillPixels(bitmap_.ScanLine(y) + std::ptrdiff_t{x1} * 3, 1, pen_);
    return;
  }

  TLineSteps line({x1, y1}, {x2, y2}, 1);
  line.KeepMajorWithin(0, (line.XMajor() ? width : height) - 1);
  line.Walk([&, width, height](int x, int y) {
    if (x >= 0 && x < width && y >= 0 && y < height)
      FillPixels(bitmap_.ScanLine(y) + std::ptrdiff_t{x} * 3, 1, pen_);
  });
}

// The 1-pixel pen at a scale s above 1: an s x s square stamped at each step of the line from
// `from` towards `to`, rounded as ThinLine rounds, leaving out the last `shortBy` steps. The
// step is the square's top-left pixel; with a centre, the square lies on the step's side
// towards the centre instead.
void TCanvas::SquareLine(TPoint from, TPoint to, int shortBy, const TPoint* centre) {
  const int size = Scale();
  TLineSteps line(from, to, shortBy);
  if (line.Empty()) return;
  if (centre == nullptr && (from.x == to.x || from.y == to.y)) {
    // Horizontal or vertical: one box.
    const int reach = static_cast<int>(line.LastStep());
    if (from.y == to.y) {
      const int left = to.x > from.x ? from.x : from.x - reach;
      FillBox(left, from.y, left + reach + size, from.y + size, pen_);
    } else {
      const int top = to.y > from.y ? from.y : from.y - reach;
      FillBox(from.x, top, from.x + size, top + reach + size, pen_);
    }
    return;
  }

  // Steps whose square can reach into the bitmap along the major axis.
  const std::int64_t majorLimit = line.XMajor() ? bitmap_.Width() : bitmap_.Height();
  line.KeepMajorWithin(-size, majorLimit + size);
  line.Walk([&](int x, int y) {
    if (centre != nullptr) {
      if (x > centre->x) x -= size - 1;
      if (y > centre->y) y -= size - 1;
    }
    FillBox(x, y, x + size, y + size, pen_);
  });
}

const std::vector<int>& TCanvas::DiscInsets() {
  const int width = DevicePenWidth();
  if (discWidth_ != width) {
    TraceEllipse(width, width);
    discInsets_.assign(rowOuter_.begin(), rowOuter_.end());
    discWidth_ = width;
  }
  return discInsets_;
}

// The pen's disc centred on (x, y); an even width sits half a pixel up and left.
void TCanvas::PenDisc(int x, int y) {
  const std::vector<int>& insets = DiscInsets();
  const int width = DevicePenWidth();
  const int left = x - width / 2;
  const int top = y - width / 2;
  for (int r = 0; r < width; ++r)
    FillSpan(top + r, left + insets[r], left + width - insets[r], pen_);
}

// A line of a wide pen: the band along the segment united with the pen's disc at each end.
void TCanvas::WideLine(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  const std::vector<int>& insets = DiscInsets();
  const int width = DevicePenWidth();
  const int half = width / 2;
  if (y1 == y2) {
    // The hot path of the diagram's wires: one span per row, and a row equal to the one
    // above is copied from it.
    Order(x1, x2);
    const int top = y1 - half;
    const int firstRow = std::max(0, -top);
    const int lastRow = std::min(width, bitmap_.Height() - top);
    const std::uint8_t* previous = nullptr;
    int previousFrom = 0;
    int previousTo = 0;
    for (int r = firstRow; r < lastRow; ++r) {
      const int from = std::max(x1 - half + insets[r], 0);
      const int to = std::min(x2 - half + width - insets[r], bitmap_.Width());
      if (from >= to) continue;
      std::uint8_t* row = bitmap_.ScanLine(top + r);
      if (previous != nullptr && from == previousFrom && to == previousTo)
        std::memcpy(row + std::ptrdiff_t{from} * 3, previous + std::ptrdiff_t{from} * 3,
                    static_cast<std::size_t>(to - from) * 3);
      else
        FillPixels(row + std::ptrdiff_t{from} * 3, to - from, pen_);
      previous = row;
      previousFrom = from;
      previousTo = to;
    }
    return;
  }
  if (x1 == x2) {
    // Rows along the segment are the pen's full width, copied from the first of them; only
    // the rows of the two end discs are worked out one by one.
    Order(y1, y2);
    const int left = x1 - half;
    const int from = std::max(y1 - half, 0);
    const int to = std::min(y2 - half + width, bitmap_.Height());
    const int bandFrom = std::max(left, 0);
    const int bandTo = std::min(left + width, bitmap_.Width());
    if (bandFrom >= bandTo) return;
    const std::ptrdiff_t offset = std::ptrdiff_t{bandFrom} * 3;
    const auto bytes = static_cast<std::size_t>(bandTo - bandFrom) * 3;
    // The rows between the end discs: one band pattern, stored row after row. The two pen
    // widths of the wires, at scales 1 and 2, get copies of a constant size, which the
    // compiler inlines.
    const int bandFirst = std::max(from, y1);
    const int bandLast = std::min(to, y2);
    if (bandFirst < bandLast) {
      std::uint8_t pattern[3 * 16];
      const bool small = bytes <= sizeof pattern;
      if (small) FillPixels(pattern, bandTo - bandFrom, pen_);
      std::uint8_t* row = bitmap_.ScanLine(bandFirst) + offset;
      const std::ptrdiff_t stride = bitmap_.Stride();
      const auto copyRows = [&](auto size) {
        for (int y = bandFirst; y < bandLast; ++y, row += stride) std::memcpy(row, pattern, size);
      };
      if (small && bytes == 18) {
        copyRows(std::integral_constant<std::size_t, 18>{});
      } else if (small && bytes == 6) {
        copyRows(std::integral_constant<std::size_t, 6>{});
      } else if (small && bytes == 36) {
        copyRows(std::integral_constant<std::size_t, 36>{});
      } else if (small && bytes == 12) {
        copyRows(std::integral_constant<std::size_t, 12>{});
      } else if (small) {
        copyRows(bytes);
      } else {
        for (int y = bandFirst; y < bandLast; ++y, row += stride) {
          FillPixels(row, bandTo - bandFrom, pen_);
        }
      }
    }
    for (int y = from; y < to; ++y) {
      if (y >= y1 && y < y2) continue;
      int inset = width;
      if (const int r = y - (y1 - half); r >= 0 && r < width) inset = std::min(inset, insets[r]);
      if (const int r = y - (y2 - half); r >= 0 && r < width) inset = std::min(inset, insets[r]);
      FillSpan(y, left + inset, left + width - inset, pen_);
    }
    return;
  }

  // A slanted band: a parallelogram whose sides lie half the pen's width from the segment,
  // rounded to whole pixels.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  const double acrossX = width * std::fabs(dy) / length;
  const double acrossY = width * std::fabs(dx) / length;
  TPoint narrow{RoundHalfUp(acrossX / 2), RoundHalfUp(acrossY / 2)};
  TPoint wide{RoundHalfUp((acrossX + 1) / 2), RoundHalfUp((acrossY + 1) / 2)};
  if (dx < 0) {
    narrow.y = -narrow.y;
    wide.y = -wide.y;
  }
  if (dy < 0) {
    std::swap(narrow, wide);
    narrow.x = -narrow.x;
    wide.x = -wide.x;
  }
  const TPoint band[] = {{x1 - narrow.x, y1 + narrow.y},
                         {x1 + wide.x, y1 - wide.y},
                         {x2 + wide.x, y2 - wide.y},
                         {x2 - narrow.x, y2 + narrow.y}};
  FillPolygonRegion(band, TFillRule::Alternate, pen_);
  PenDisc(x1, y1);
  PenDisc(x2, y2);
}

// ---------------------------------------------------------------------------------------------
// Text

TCanvas::TextCell& TCanvas::CellFor(std::string_view text) {
  if (cellScale_ != Scale()) {
    textCells_.clear();
    cellScale_ = Scale();
  }
  if (const auto found = textCells_.find(text); found != textCells_.end()) return *found->second;
  auto cell = std::make_unique<TextCell>();
  const QFontMetrics metrics(CaptionFont(cellScale_));
  const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  cell->size = {metrics.horizontalAdvance(string), metrics.height()};
  TextCell& result = *cell;
  textCells_.emplace(std::string(text), std::move(cell));
  return result;
}

const TBitmap& TCanvas::RenderingFor(TextCell& cell, std::string_view text) {
  for (const auto& rendering : cell.renderings)
    if (rendering.brush == brush_) return *rendering.pixels;
  auto pixels = std::make_unique<TBitmap>(cell.size.cx, cell.size.cy);
  if (!pixels->Empty()) {
    QImage image = pixels->WrapAsImage();
    image.fill(QColor(RedOf(brush_), GreenOf(brush_), BlueOf(brush_)));
    const QFont font = CaptionFont(cellScale_);
    const QFontMetrics metrics(font);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(0, metrics.ascent(),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  cell.renderings.push_back({brush_, std::move(pixels)});
  return *cell.renderings.back().pixels;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  TextCell& cell = CellFor(text);
  const TBitmap& pixels = RenderingFor(cell, text);
  CopyPixels(Scaled(x), Scaled(y), pixels.Width(), pixels.Height(), pixels, 0, 0);
}

TSize TCanvas::TextExtent(std::string_view text) { return CellFor(text).size; }

// ---------------------------------------------------------------------------------------------
// Pictures

void TCanvas::CopyRect(int x, int y, int width, int height, const TBitmap& source, int sourceX,
                       int sourceY) {
  CopyPixels(Scaled(x), Scaled(y), Scaled(width), Scaled(height), source, Scaled(sourceX),
             Scaled(sourceY));
}

void TCanvas::CopyPixels(int x, int y, int width, int height, const TBitmap& source, int sourceX,
                         int sourceY) {
  if (width <= 0 || height <= 0) return;
  // Clip against the source, then against this bitmap, moving both corners together. The
  // arithmetic is wide enough for corners anywhere in the range of int.
  std::int64_t left = x;
  std::int64_t top = y;
  std::int64_t fromX = sourceX;
  std::int64_t fromY = sourceY;
  std::int64_t columns = width;
  std::int64_t rows = height;
  const auto clip = [](std::int64_t& position, std::int64_t& otherPosition, std::int64_t& extent,
                       int limit) {
    if (position < 0) {
      extent += position;
      otherPosition -= position;
      position = 0;
    }
    extent = std::min<std::int64_t>(extent, limit - position);
  };
  clip(fromX, left, columns, source.Width());
  clip(fromY, top, rows, source.Height());
  clip(left, fromX, columns, bitmap_.Width());
  clip(top, fromY, rows, bitmap_.Height());
  if (columns <= 0 || rows <= 0) return;
  const std::size_t bytes = static_cast<std::size_t>(columns) * 3;
  const bool upwards = &source == &bitmap_ && top > fromY;
  for (std::int64_t i = 0; i < rows; ++i) {
    const std::int64_t row = upwards ? rows - 1 - i : i;
    std::memmove(bitmap_.ScanLine(static_cast<int>(top + row)) + left * 3,
                 source.ScanLine(static_cast<int>(fromY + row)) + fromX * 3, bytes);
  }
}

void TCanvas::Draw(int x, int y, const TBitmap& picture, TTransparency transparency) {
  if (picture.Empty()) return;
  x = Scaled(x);
  y = Scaled(y);
  // A bitmap drawn onto itself has nothing to leave out: it is copied as it is.
  if (transparency == TTransparency::Opaque || &picture == &bitmap_) {
    CopyPixels(x, y, picture.Width(), picture.Height(), picture, 0, 0);
    return;
  }
  // The picture's runs of kept pixels are worked out once per change of the picture.
  const int width = bitmap_.Width();
  const int height = bitmap_.Height();
  for (const TBitmap::TOpaqueRun& run : picture.OpaqueRuns()) {
    const int row = y + run.y;
    if (row < 0 || row >= height) continue;
    const int from = std::max(x + run.from, 0);
    const int to = std::min(x + run.to, width);
    if (from >= to) continue;
    std::memcpy(bitmap_.ScanLine(row) + std::ptrdiff_t{from} * 3,
                picture.ScanLine(run.y) + std::ptrdiff_t{from - x} * 3,
                static_cast<std::size_t>(to - from) * 3);
  }
}

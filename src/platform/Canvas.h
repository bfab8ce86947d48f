#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Colour.h"

class TBitmap;

struct TPoint {
  int x = 0;
  int y = 0;
};

struct TSize {
  int cx = 0;
  int cy = 0;
};

enum class TTransparency { Opaque, BottomLeftKey };

// The drawing surface of one TBitmap, with the raster rules of the classic 2D GDI:
// - Boxes (x1, y1)-(x2, y2) exclude their right and bottom edges.
// - Closed shapes are filled with the brush, then outlined with the pen.
// - A 1-pixel line paints its start pixel and not its end pixel.
// - A wider pen paints round ends: the band of the segment united with a disc of the pen's
//   width at each end, filled once; an even width sits half a pixel up and left.
// - A polygon joins its corners in order and closes itself (alternate fill), then outlines.
// - A pie runs from the ray through its start point counter-clockwise (as seen on the screen)
//   to the ray through its end point, closed by the two radii.
// Everything is clipped to the bitmap.
//
// Scale. Coordinates are diagram pixels; the bitmap's scale s (TBitmap::Scale) maps them onto
// its pixels, and every rule above holds at the finer grid. At s = 1 nothing is mapped. A
// diagram pixel (x, y) stands for the s x s block whose top-left pixel is (s x, s y).
// - A box (x1, y1)-(x2, y2) becomes (s x1, s y1)-(s x2, s y2): exactly the blocks of the
//   pixels it covers at scale 1. Ellipses and pies are traced in that box; a pie's rays keep
//   their directions from its centre.
// - A pen of width w draws w s pixels wide. For w > 1 a point (x, y) is the pixel
//   (s x + o, s y + o), o = s / 2 for an odd w and 0 for an even one: a band covers exactly
//   the blocks of its scale-1 band, and the round ends are discs of width w s.
// - A 1-pixel pen paints an s x s square at each step of the line traced at the finer grid:
//   from (x1, y1) to (x2, y2) the square's top-left pixel walks from (s x1, s y1) towards
//   (s x2, s y2) and stops one block short. A horizontal or vertical line so covers exactly
//   the blocks of the pixels its scale-1 line paints, the end block left out. On the outline
//   of an ellipse or a pie the square lies on the inner side of the traced edge, so the
//   outline is s pixels thick and stays inside the box.
// - A polygon is filled at the finer grid with its corner (x, y) at (s x + s/2, s y + s/2),
//   then outlined as a chain of lines, each corner's block included.
// - Text is set in the default face at s times its pixel size, its cell's top-left corner at
//   (s x, s y).
// - Pictures (Draw, CopyRect) are copied pixel for pixel, their top-left corner at (s x, s y):
//   a picture is expected at the scale of the bitmap it is drawn into.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TColor BrushColor() const { return brush_; }
  void SetBrushColor(TColor colour) { brush_ = colour; }
  TColor PenColor() const { return pen_; }
  void SetPenColor(TColor colour) { pen_ = colour; }
  int PenWidth() const { return penWidth_; }
  void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
  TPoint PenPos() const { return penPos_; }

  // Fills the box with the brush; no outline.
  void FillRect(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Pie(int x1, int y1, int x2, int y2, int startX, int startY, int endX, int endY);
  void Polygon(std::span<const TPoint> corners);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // MoveTo the first point, then LineTo each following one.
  void Polyline(std::span<const TPoint> points);

  // Writes text in the default font (an 11-pixel sans face) in black, with its cell filled
  // with the brush colour; (x, y) is the cell's top-left corner. Rendered cells are kept per
  // text and brush colour, so drawing the same text again copies the cell and allocates
  // nothing (until the bitmap's scale changes).
  void TextOut(int x, int y, std::string_view text);
  // The size of the text cell TextOut would fill, in pixels of the bitmap.
  TSize TextExtent(std::string_view text);

  // Draws a picture at its natural size with its top-left corner at (x, y). With
  // BottomLeftKey, pixels of the colour of the picture's bottom-left pixel are left out.
  void Draw(int x, int y, const TBitmap& picture,
            TTransparency transparency = TTransparency::Opaque);

  // Block copy: the rectangle of the source whose top-left corner is (sourceX, sourceY) and
  // whose size is width x height, copied unchanged to (x, y) of this canvas. All six numbers
  // are diagram pixels at this canvas's scale, which the source is expected to share.
  void CopyRect(int x, int y, int width, int height, const TBitmap& source, int sourceX,
                int sourceY);

 private:
  struct TextCell;
  // One crossing of a scan line with a polygon edge: where, and whether the edge runs down.
  struct TCrossing {
    int x = 0;
    int direction = 0;
  };
  enum class TFillRule { Alternate, Winding };

  TextCell& CellFor(std::string_view text);
  const TBitmap& RenderingFor(TextCell& cell, std::string_view text);

  // Diagram coordinates to the bitmap's pixels (see Scale above).
  int Scale() const;
  int Scaled(int value) const;
  TPoint PenPoint(TPoint point) const;
  int DevicePenWidth() const;

  // The routines below take the bitmap's pixels, except Segment.
  void FillSpan(int y, int x1, int x2, TColor colour);
  void FillBox(int x1, int y1, int x2, int y2, TColor colour);
  void CopyPixels(int x, int y, int width, int height, const TBitmap& source, int sourceX,
                  int sourceY);
  // One line of the pen between two points in diagram coordinates.
  void Segment(TPoint from, TPoint to);
  void ThinLine(int x1, int y1, int x2, int y2);
  void SquareLine(TPoint from, TPoint to, int shortBy, const TPoint* centre);
  void EllipseRing(int x1, int y1, int x2, int y2);
  void WideLine(int x1, int y1, int x2, int y2);
  void PenSegment(TPoint from, TPoint to);
  void PenDisc(int x, int y);
  void FillPolygonRegion(std::span<const TPoint> corners, TFillRule rule, TColor colour);
  void TraceEllipse(int width, int height);
  void BuildPerimeter(int left, int top, int right, int bottom);
  const std::vector<int>& DiscInsets();

  TBitmap& bitmap_;
  TColor brush_ = clWhite;
  TColor pen_ = clBlack;
  int penWidth_ = 1;
  TPoint penPos_{};
  std::map<std::string, std::unique_ptr<TextCell>, std::less<>> textCells_;
  int cellScale_ = 1;  // the scale textCells_ were rendered at

  // Scratch space, grown on first use and then reused, so drawing does not allocate.
  std::vector<TCrossing> crossings_;
  std::vector<TPoint> quadrant_;   // one quarter of an ellipse outline, as offsets
  std::vector<int> rowOuter_;      // per row of an ellipse: first and last outline pixel
  std::vector<int> rowInner_;      //   of its left run, as offsets from the box's left edge
  std::vector<TPoint> perimeter_;  // a whole ellipse outline in counter-clockwise order
  std::vector<TPoint> shape_;      // the corners of a pie
  std::vector<TPoint> corners_;    // a polygon's corners in the bitmap's pixels
  std::vector<int> discInsets_;    // per row of the pen's disc: pixels left out on each side
  int discWidth_ = 0;
};

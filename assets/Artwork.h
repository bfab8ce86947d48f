#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>

// Shared pieces of the picture generator: the palette, the canvases the pictures are painted
// on, and the writers for the two file kinds the program reads.

namespace artwork {

// The diagram's paper (RGB 255, 255, 170): the background of every picture, and the colour
// every anti-aliased edge blends into.
constexpr QRgb Paper = qRgb(255, 255, 170);

// The colour of the untouched background of the transparent pictures (their bottom-left pixel).
// Nothing in the art uses it, and no art colour blended over the paper can come out as it.
constexpr QRgb TransparentKey = qRgb(255, 0, 255);

// Outline colour and widths shared by all pictures, so that line weights match across the
// diagram.
constexpr QRgb Ink = qRgb(34, 36, 40);
constexpr double OutlineWidth = 1.2;
constexpr double FineLineWidth = 0.8;

// A picture under construction: an ARGB canvas that starts fully transparent. Painters it
// hands out draw anti-aliased, with the origin on the centre of pixel (0, 0), so a point (x, y)
// given to the painter is the centre of the pixel with those indices.
// At a scale above 1 the canvas holds scale x scale pixels for each pixel of the picture's
// layout and its painters draw the same layout at that resolution: a point (x, y) is the
// centre of the block of pixels standing for layout pixel (x, y).
class TArtCanvas {
 public:
  TArtCanvas(int width, int height, int scale = 1);

  QImage& Image() { return image_; }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }

  // A painter on this canvas, set up as described above.
  std::unique_ptr<QPainter> Painter();

 private:
  QImage image_;
  int scale_;
};

// How FlattenOnPaper treats the pixels the art leaves (nearly) untouched.
enum class TBackground { Paper, TransparentKey };

// Lays the art over the paper and returns an opaque RGB picture. Pixels the art covers by less
// than a sliver stay background: the paper colour, or with TransparentKey the key colour.
// Every other pixel is the art blended over the paper, so edges fade into the diagram's paper
// and never into the key colour; an art pixel that would equal the key is nudged off it.
QImage FlattenOnPaper(const QImage& art, TBackground background);

// Writes a 24-bit uncompressed BMP. Throws std::runtime_error on failure.
void WriteBmp(const QImage& picture, const std::filesystem::path& path);

// Writes a baseline JPEG of the given quality without chroma subsampling, so small coloured
// marks stay sharp. Pixels of exactly the paper colour decode to exactly the paper colour, so
// an opaque picture shows no seam on the diagram. Throws std::runtime_error on failure.
void WriteJpeg(const QImage& picture, const std::filesystem::path& path, int quality);

// Small drawing helpers used by several pictures.
QColor Colour(QRgb rgb, int alpha = 255);
QPen OutlinePen(double width = OutlineWidth);
// A vertical linear gradient from `top` to `bottom` over the rectangle's height.
QBrush VerticalShade(const QRectF& area, QRgb top, QRgb bottom);
// A horizontal linear gradient from `left` to `right` over the rectangle's width.
QBrush HorizontalShade(const QRectF& area, QRgb left, QRgb right);
// A disc lit from the upper left: radial gradient from `light` to `dark`.
QBrush LitDisc(const QPointF& centre, double radius, QRgb light, QRgb dark);

}  // namespace artwork

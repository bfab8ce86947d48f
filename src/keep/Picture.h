#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Unit.h"
#include "platform/UserFile.h"

class QPainter;

// Pictures of the unit for paper and for other programs: the frame as a PNG, a vector drawing
// (SVG, PDF, a printed page), each optionally with the legend, a caption in words and the
// cable codes beside or on the diagram. The unit is only read, except that a picture at
// another render scale is composed at that scale and the unit then goes back to its own.

enum class TShow : std::uint8_t { Without, With };
enum class TInk : std::uint8_t { Colour, BlackAndWhite };
enum class TPictureFormat : std::uint8_t { Png, Svg, Pdf };

struct TPictureOptions {
  int scale = 1;  // PNG: render scale 1..4
  TShow legend = TShow::Without;
  TShow caption = TShow::Without;
  TShow cableCodes = TShow::Without;
  TInk ink = TInk::Colour;
  int pinnedWire = 0;  // the caption explains it; 0: none
};

// By the file name's suffix (.png, .svg, .pdf, in any case).
std::optional<TPictureFormat> PictureFormatOf(const TFileName& path);

// The legend's lines: every cable used, with its code, name and count; then the notes.
std::vector<QString> LegendLines(const TUnit& unit);
// The caption's lines: where the controls stand, which paths are live (by rule, with their
// wires), and the pinned wire's explanation when one is pinned.
std::vector<QString> CaptionLines(const TUnit& unit, int pinnedWire);

// The frame at the options' scale, with the cable codes on it and the legend and caption in a
// panel to its right when chosen. With none chosen: the frame pixel for pixel.
QImage RasterPicture(TUnit& unit, const TPictureOptions& options);

// The vector drawing as an SVG document: the paper, every part a group with its name as title
// and its picture embedded, the captions as text, every wire a group with id "W<n>" and its
// name as title holding its strokes as paths, then the codes, legend and caption as text.
QByteArray SvgPicture(TUnit& unit, const TPictureOptions& options);

// Paints the vector drawing on a page: the diagram fitted to the page's width (and to the
// room the texts leave), the legend and caption below it.
void PaintPage(QPainter& painter, const QRectF& page, TUnit& unit, const TPictureOptions& options);

// Writes the picture in the format its name says, whole or not at all (an existing file stays
// as it was when anything fails); an empty string, or a message that names the file and what
// went wrong.
QString WritePicture(TUnit& unit, const TFileName& path, const TPictureOptions& options);

#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "explore/Legend.h"
#include "keep/Drawing.h"
#include "model/Unit.h"
#include "platform/UserFile.h"

class QPainter;

// Pictures of the unit for paper and for other programs: a PNG, an SVG, a PDF, a printed page
// and the clipboard's picture, all made from the one drawing of the diagram (keep/Drawing.h),
// each optionally with the legend, a caption in words, the cable codes and the wire numbers.
// The unit is only read, except that a picture at another render scale is composed at that
// scale and the unit then goes back to its own.

enum class TPictureFormat : std::uint8_t { Png, Svg, Pdf };

struct TPictureOptions {
  int scale = 1;  // PNG: render scale 1..4
  TShow legend = TShow::Without;
  TShow caption = TShow::Without;
  TShow cableCodes = TShow::Without;
  TShow wireNumbers = TShow::Without;
  TInk ink = TInk::Colour;
  int pinnedWire = 0;  // the caption explains it; 0: none
};

// By the file name's suffix (.png, .svg, .pdf, in any case).
std::optional<TPictureFormat> PictureFormatOf(const TFileName& path);

// The legend's lines for a page: every cable used, with its code, name and count; then the
// notes that explain the marks the page draws, and the wire numbers where they are shown.
std::vector<QString> LegendLines(const TUnit& unit, TLegendPage page,
                                 TShow wireNumbers = TShow::Without);
// The caption's lines: where the controls stand, each live path by where it runs to and from
// with its wires in the current's order, and the pinned wire's explanation when one is pinned.
std::vector<QString> CaptionLines(const TUnit& unit, int pinnedWire);

// The drawing at the options' scale, with the legend and caption in a panel to its right when
// chosen. In colour with nothing laid over it: the window's diagram (frame and levers) pixel
// for pixel.
QImage RasterPicture(TUnit& unit, const TPictureOptions& options);

// The drawing as an SVG document: the paper, every part a group with its name as title, the
// captions as text, every wire a group with id "W<n>" and its name as title, the labels, the
// levers, then the legend and caption as text beside it.
QByteArray SvgPicture(TUnit& unit, const TPictureOptions& options);

// Paints the drawing on a page: the diagram fitted to the page's width (and to the room the
// texts leave), the legend and caption below it.
void PaintPage(QPainter& painter, const QRectF& page, TUnit& unit, const TPictureOptions& options);

// Paints a drawing on a page with lines of text below it (the legend, the caption), as
// PaintPage does.
void PaintDiagramPage(QPainter& painter, const QRectF& page, const TDrawingScene& scene,
                      const std::vector<QString>& lines);

// Writes the picture in the format its name says, whole or not at all (an existing file stays
// as it was when anything fails); an empty string, or a message that names the file and what
// went wrong.
QString WritePicture(TUnit& unit, const TFileName& path, const TPictureOptions& options);

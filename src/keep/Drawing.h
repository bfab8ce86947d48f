#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "explore/Describe.h"
#include "keep/Labels.h"
#include "model/Unit.h"
#include "model/WireTable.h"

class QPainter;
class TDrawingGroups;

// The one drawing of the diagram that every picture of it is made from (the PNG, the
// clipboard, the SVG, the PDF, the printed page, the worksheet): the frame the unit composed,
// the two air levers as the window shows them (they are widgets over the frame) and the labels
// laid over it. A painter set up in diagram pixels draws it; a device that keeps groups (the
// SVG) is told which part or wire each piece belongs to.
//
// In colour the diagram is the frame's own pixels: every part and every wire is the piece of
// the frame it covers, drawn over the whole frame where it lies, so that a raster at the
// frame's scale is the frame pixel for pixel; the parts' captions lie over it as invisible text.
// In black and white it is drawn for paper: white paper, the parts' pictures in grey, the
// captions in black, and each wire as marks that need no colour:
//  - a live wire (fed from the battery) solid black;
//  - a dead wire a hollow tube (a black outline, white inside);
//  - a wire with a tracer of another colour a dotted line along its middle (white on a live
//    wire, black on a dead one);
//  - the cable codes written on the wires (keep/Labels.h).
// On a worksheet the black-and-white drawing leaves out what is live: every wire a hollow tube.

enum class TInk : std::uint8_t { Colour, BlackAndWhite };
enum class TShow : std::uint8_t { Without, With };
// Whether the drawing shows which wires are live (dashes in colour, solid black in black and
// white), or leaves every wire as if dead, for a worksheet to be filled in.
enum class TLiveness : std::uint8_t { Shown, Hidden };

struct TDrawingScene {
  int scale = 1;                        // screen pixels per diagram pixel of the pictures below
  QImage frame;                         // the frame at `scale`
  std::array<int, 2> leverPositions{};  // by TLeverId
  std::array<QImage, 2> levers;         // black and white: the levers' pictures at `scale`
  TPartAreas partAreas{};               // by TPartId, diagram pixels
  std::array<TWireFlow, WireCount + 1> flows{};
  TInk ink = TInk::Colour;
  TLiveness liveness = TLiveness::Shown;
  TShow cableCodes = TShow::Without;
  TShow wireNumbers = TShow::Without;
};

// The unit's drawing with its frame composed at `scale` (the unit then goes back to its own
// scale). Black and white always carries the cable codes: they stand for the colours.
TDrawingScene DrawingSceneOf(TUnit& unit, int scale, TInk ink, TShow cableCodes, TShow wireNumbers,
                             TLiveness liveness = TLiveness::Shown);

// Where the unit's parts lie, diagram pixels, by part id.
TPartAreas PartAreasOf(const TUnit& unit);

// The labels the choices ask for, if any.
std::optional<TLabelKind> LabelKindOf(TShow cableCodes, TShow wireNumbers);

// An air lever at a position (0..3) as the window shows it, drawn by a lever widget set up as
// the window's: with a painter at the lever's top-left corner, or as a picture at a scale on a
// transparent ground.
void PaintLever(QPainter& painter, TLeverId lever, int position);
QImage LeverPicture(TLeverId lever, int position, int scale);

// Draws the diagram in diagram pixels from (0, 0) to (DiagramWidth, DiagramHeight); `groups`
// may be null.
void PaintDiagram(QPainter& painter, const TDrawingScene& scene, TDrawingGroups* groups);

// "W33: red with yellow tracer (R/Y)": a wire's title in a drawing.
QString WireTitle(int wire);
// "part-water-tap": a part's id in a drawing.
QString PartGroupId(const TPartRow& row);

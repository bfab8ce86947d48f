#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/Parts.h"

class QPainter;
class TDrawingGroups;

// Labels on the wires: a wire's cable code ("R/Y", model/CableCode.h), its number ("W7"), or
// both ("W7 R/Y"), one label for every wire. A label sits on its wire, written along it (turned
// a quarter for a vertical wire), where the wire has room for it; a wire too short for its
// label, or one whose room is taken, has its label beside it, joined to it by a leader line.
// No label overlaps another, a part's picture, a caption or the diagram's edge.
//
// The places are found once for the diagram (they depend on nothing that changes): a few
// candidate places along each wire and beside it; the wires with the fewest candidates choose
// first, each the place that overlaps the fewest labels already placed (then the one nearest
// its wire's middle); then a few rounds move every label that still overlaps another to its
// best place given all the others.

enum class TLabelKind : std::uint8_t { CableCodes, WireNumbers, Both };

struct TWireLabel {
  int wire = 0;           // 1..100
  QString text;           // "R/Y", "W7" or "W7 R/Y"
  QPointF centre;         // the text's centre, diagram pixels
  bool vertical = false;  // written upwards, along a vertical wire
  QRectF box;             // the plate it is written on, diagram pixels, unturned
  bool leader = false;    // beside its wire, joined to it by `leaderLine`
  QLineF leaderLine;      // from the wire to the plate's edge
};

// The text pixel size of a label, and the plate's height at 100 % (at least 9 pixels).
constexpr int LabelPixelSize = 10;

// What the labels keep clear of: every part's area (diagram pixels, by part id) and the parts'
// captions.
using TPartAreas = std::array<QRectF, PartCount>;

// Every wire's label, placed (computed at the first call for a kind, then kept).
const std::vector<TWireLabel>& PlacedLabels(TLabelKind kind, const TPartAreas& parts);

// The rectangles the labels keep clear of: the parts' areas and their captions' cells.
std::vector<QRectF> LabelObstacles(const TPartAreas& parts);

// How many pairs of labels overlap (for the placer's own check).
int OverlappingPairs(std::span<const TWireLabel> labels);

// Draws the labels with a painter set up in diagram pixels, each in a group "label-W<n>" where
// there are groups.
void PaintLabels(QPainter& painter, std::span<const TWireLabel> labels,
                 TDrawingGroups* groups = nullptr);

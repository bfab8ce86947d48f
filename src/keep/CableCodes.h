#pragma once

#include <QPointF>
#include <QString>
#include <vector>

#include "model/WireTable.h"

class QPainter;

// The cable codes drawn on the wires (model/CableCode.h says the letters): a small label at
// readable places along each wire, written along it (turned a quarter for a vertical wire).
// Neighbouring wires take their labels at staggered places, so that labels of parallel wires
// a terminal apart do not sit side by side. A wire shorter than a label carries none; its
// cable shows on the wires it joins.

// Diagram pixels: a wire shorter than this carries no label.
constexpr int ShortestLabelledWire = 24;

struct TCodeLabel {
  int wire;       // 1..100
  QPointF at;     // the label's centre, diagram pixels
  bool vertical;  // written along a vertical wire
  QString code;   // "R/Y"
};

// Every label of the diagram, wire by wire.
std::vector<TCodeLabel> CodeLabels();

// Draws the labels with a painter set up in diagram pixels.
void PaintCableCodes(QPainter& painter, const std::vector<TCodeLabel>& labels);

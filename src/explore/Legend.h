#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "explore/Diagram.h"

// One cable colour combination of the diagram and how many wires use it.
struct TCableUse {
  std::uint8_t colour;
  std::uint8_t tracer;
  int wires;
};
// Every combination used, the most used first (ties in colour-code order).
std::vector<TCableUse> CableUses(const TDiagram& diagram);

// A cable's row of the legend: "plain black (B) – 23 wires".
std::string CableText(const TCableUse& use);

// What the cable codes' letters stand for.
std::string CableCodesNote();

// The wires too short to carry a dash, of those that are ever live.
std::vector<int> LiveWiresWithoutDashes();

// Where a legend is read: beside the window (with how to work it), or on paper, where it
// explains exactly the marks the page draws: colour dashes; the black-and-white marks (solid,
// hollow, dotted, letters); or a worksheet's, where no wire shows whether it is live.
enum class TLegendPage : std::uint8_t { Screen, Colour, BlackAndWhite, Worksheet };

// The texts of the legend below the cables: the marks and the controls, one line each.
std::vector<std::string> LegendNotes(TLegendPage page = TLegendPage::Screen);

// The legend: a short piece of every cable used, with its name and count, then the notes.
std::unique_ptr<QWidget> NewLegend(const TDiagram& diagram);

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/Parts.h"
#include "model/WireTable.h"

// The names by which files (exercises, lessons, state files) and typed answers refer to the
// unit: a part by its name ("Relay 2", "Water tap") or by its caption on the diagram
// ("WaterTap", "Left resirculation flap"), a wire by its number ("W24", "w24", "24"), and the
// four controls with the values each takes. Names are read in any case, with surrounding
// spaces ignored. docs/names.md lists them all.

// The controls a person works, and the values each takes.
struct TControlRow {
  TPartId part;
  int lowest;
  int highest;
};
inline constexpr std::array<TControlRow, 4> ControlRows{{
    {TPartId::UpperSelector, -4, 4},
    {TPartId::LowerSelector, 0, 4},
    {TPartId::UpperLever, 0, 3},  // 0 pushed in .. 3 pulled out
    {TPartId::LowerLever, 0, 3},
}};

constexpr const TControlRow* ControlRowOf(TPartId part) {
  for (const TControlRow& row : ControlRows) {
    if (row.part == part) return &row;
  }
  return nullptr;
}
constexpr bool IsControl(TPartId part) { return ControlRowOf(part) != nullptr; }
// The lowest and highest value of a control (0 for a part that is none).
constexpr int ControlLowest(TPartId control) {
  return IsControl(control) ? ControlRowOf(control)->lowest : 0;
}
constexpr int ControlHighest(TPartId control) {
  return IsControl(control) ? ControlRowOf(control)->highest : 0;
}

// A part by its name or by a caption only it has on the diagram ("In" and "Out", which both
// levers carry, name neither).
std::optional<TPartId> PartNamed(std::string_view name);
// A wire, W1..W100: "W24", "w24" or "24"; no sign, no leading zero.
std::optional<int> WireNamed(std::string_view name);
// One of the four controls: "Upper selector", "lower air lever", ...
std::optional<TPartId> ControlNamed(std::string_view name);

// Why a name was refused, with what is accepted instead:
// "\"Relay 3\" is no part of the diagram (the parts' names are listed in docs/names.md)".
std::string NoPartMessage(std::string_view name);
// "\"W101\" is no wire of the diagram (W1 to W100)".
std::string NoWireMessage(std::string_view name);
// "\"Upper knob\" is no control (Upper selector, Lower selector, Upper air lever, ...)".
std::string NoControlMessage(std::string_view name);

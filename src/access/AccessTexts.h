#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/Unit.h"
#include "model/WireTable.h"

// The words in which the controls and the diagram's parts are read out by assistive
// technology, and the help texts of the controls. One place for all of them.
namespace accessibility {

// An air lever's position 0..3: "pushed in", "1", "2", "pulled out".
std::string LeverValueText(int position);

// The upper selector's notch -4..4: "cooling, notch 2 of 4", "neutral, notch 0",
// "heating, notch 1 of 4"; the same words as the status bar's.
std::string UpperSelectorValueText(int notch);
// The lower selector's notch 0..4: "notch 2 of 4".
std::string LowerSelectorValueText(int notch);

// A relay's state: "energised" (0, drawn red) or "released" (1).
std::string RelayValueText(std::uint8_t state);

// Actuator n = 0..8 (in the order the diagram lists them): "position 3, target 5", "position
// 5, at its target"; the right recirculation flap has no target of its own: "position 3,
// moves with the left flap".
std::string ActuatorValueText(const TUnitState& state, int n);

// Which wires carry current in a state, by number (index 0 unused).
using TLiveWires = std::array<bool, WireCount + 1>;
TLiveWires LiveWires(const TUnitState& state);
// Wire n = 1..100: "Wire 54: yellow with white tracer, live" (the cable's name as the status
// bar gives it).
std::string WireText(int n, bool live);
// The same where the exercise hides the flow: "Wire 54: yellow with white tracer, the flow is
// hidden in this exercise".
std::string WireTextUnseen(int n);

// A part without a child of its own kind, with its state where it has one: "Cam wheel 1: at 0
// (neutral)", "Compressor: stopped", "Diode 3".
std::string OtherPartName(const TUnitState& state, TPartId part);

// Help for a first-time user: what each control does and how to use it by keyboard.
extern const char* const UpperLeverHelp;
extern const char* const LowerLeverHelp;
extern const char* const DiagramHelp;
extern const char* const UpperSelectorHelp;
extern const char* const LowerSelectorHelp;

}  // namespace accessibility

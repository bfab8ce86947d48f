#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/ACUmodellmodul.h"

class TModelHost;

// The words in which the controls and the diagram's parts are read out by assistive
// technology, and the help texts of the controls. One place for all of them.
namespace accessibility {

// An air lever's position 0..3: "pushed in", "1", "2", "pulled out".
std::string LeverValueText(int position);

// The upper selector's notch -4..4: "cooling, notch 2 of 4", "neutral, notch 0",
// "heating, notch 1 of 4".
std::string UpperSelectorValueText(int notch);
// The lower selector's notch 0..4: "notch 2 of 4".
std::string LowerSelectorValueText(int notch);

// A relay's state: "energised" (1) or "released" (0).
std::string RelayValueText(std::uint8_t state);

// The nine actuators in the order the diagram lists them (n = 0..8).
constexpr int ActuatorCount = 9;
// "Water tap actuator".
std::string ActuatorName(int n);
const TMotor& ActuatorOf(const TACUmodell& model, int n);
// "position 3, target 5", "position 5, at its target"; the right recirculation flap has no
// target of its own: "position 3, moves with the left flap".
std::string ActuatorValueText(const TACUmodell& model, int n);

// A wire colour code's name ("yellow"); "colour 1" for a code no wire uses.
std::string ColourName(std::uint8_t code);
// "yellow with a white tracer", or one colour where the tracer has the body's colour.
std::string WireColourText(const TWire& wire);
// Which wires carry current in the model's present state, by number (index 0 unused).
using TLiveWires = std::array<bool, TACUmodell::WireCount + 1>;
TLiveWires LiveWires(const TACUmodell& model, const TModelHost& host);
// Wire n = 1..100: "Wire 54: yellow with a white tracer, live".
std::string WireText(const TACUmodell& model, int n, bool live);

// Help for a first-time user: what each control does and how to use it by keyboard.
extern const char* const UpperLeverHelp;
extern const char* const LowerLeverHelp;
extern const char* const DiagramHelp;
extern const char* const UpperSelectorHelp;
extern const char* const LowerSelectorHelp;

}  // namespace accessibility

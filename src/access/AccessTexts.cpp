/*
 * Puts the unit's state into short English phrases and holds the fixed help texts for its
 * controls. The functions keep nothing between calls: each builds its text from its arguments and
 * the shared tables of parts, wires and notch words. LiveWires works out the flow once for a whole
 * state, and WireText takes a plain live flag, so one result can serve many wires.
 */
#include "access/AccessTexts.h"

#include "explore/Describe.h"
#include "model/FlowRules.h"

namespace accessibility {

namespace {

// Indexed by lever position, so the order matters: 0 is pushed in, 3 pulled out.
constexpr const char* LeverWords[] = {"pushed in", "1", "2", "pulled out"};

}  // namespace

std::string LeverValueText(int position) {
  // A position outside the table is given as its number, so 5 reads "5" and nothing past the end
  // is read.
  if (position >= 0 && position <= 3) return LeverWords[position];
  return std::to_string(position);
}

std::string UpperSelectorValueText(int notch) {
  return SelectorNotchWords(0, static_cast<std::int16_t>(notch));
}

std::string LowerSelectorValueText(int notch) {
  return SelectorNotchWords(1, static_cast<std::int16_t>(notch));
}

std::string RelayValueText(std::uint8_t state) { return RelayStateWord(state); }

// n indexes the state's arrays unchecked. At 3 with target 7 the text is "position 3, target 7".
std::string ActuatorValueText(const TUnitState& state, int n) {
  const std::int16_t at = state.positions[n];
  const std::string position = "position " + std::to_string(at);
  // Tested before the target, so an actuator that moves with the left flap never has its own
  // target mentioned.
  if (MovesWithLeftFlap(n)) return position + ", " + MovesWithLeftFlapWords;
  if (at == state.targets[n]) return position + ", at its target";
  return position + ", target " + std::to_string(state.targets[n]);
}

TLiveWires LiveWires(const TUnitState& state) {
  TLiveWires live{};
  ForEachFlow(state.FlowInputs(), [&live](const TFlowEntry& entry) {
    // The wire number is the index, so element 0 stays false; a wire listed by several entries is
    // simply set again.
    if (entry.wire >= 1 && entry.wire <= WireCount) live[entry.wire] = true;
  });
  return live;
}

std::string OtherPartName(const TUnitState& state, TPartId part) {
  const TPartRow& row = Part(part);
  const std::string name = row.name;
  switch (row.kind) {
    case TPartKind::CamWheel:
      // Wheels 0 to 3 are worded as upper selector notches, the others as lower ones.
      return name + ": at " + SelectorNotchWords(row.index < 4 ? 0 : 1, state.WheelNotch(row.index));
    case TPartKind::Compressor:
      return name + (state.CompressorRunning() ? ": running" : ": stopped");
    default: return name;
  }
}

std::string WireTextUnseen(int n) {
  const TWireGeometry& wire = WireGeometry(n);
  return "Wire " + std::to_string(n) + ": " + CableName(wire.colour, wire.tracer) + ", " +
         FlowHiddenWords;
}

std::string WireText(int n, bool live) {
  const TWireGeometry& wire = WireGeometry(n);
  return "Wire " + std::to_string(n) + ": " + CableName(wire.colour, wire.tracer) +
         (live ? ", live" : ", dead");
}

// A const pointer at namespace scope is local to its file unless declared extern beforehand.
const char* const UpperLeverHelp =
    "Upper air lever: sets the upper quantity actuator; pushed in at the top, pulled out at the "
    "bottom. Up or Right pushes it in, Down or Left pulls it out; one key press moves it all the "
    "way. Home pushes it in, End pulls it out.";
const char* const LowerLeverHelp =
    "Lower air lever: sets the lower quantity actuator; pushed in at the top, pulled out at the "
    "bottom. Up or Right pushes it in one step, Down or Left pulls it out one step. Home pushes "
    "it in, End pulls it out.";
const char* const DiagramHelp =
    "The wiring diagram. Tab moves between the upper and the lower selector knob. Left or Down "
    "turns the knob one notch down, Right or Up one notch up. The mouse wheel over a knob turns "
    "it too; with the mouse, click beside the current notch.";
const char* const UpperSelectorHelp =
    "Upper selector: sets the temperature, cooling below 0 and heating above 0. Left or Down "
    "turns it one notch towards cooling, Right or Up one notch towards heating.";
const char* const LowerSelectorHelp =
    "Lower selector: five settings, 0 to 4. Left or Down turns it one notch down, Right or Up "
    "one notch up.";

}  // namespace accessibility

#include "access/AccessTexts.h"

#include "explore/Describe.h"
#include "model/FlowRules.h"

namespace accessibility {

namespace {

struct TActuatorEntry {
  const char* name;
  std::unique_ptr<TMotor> TACUmodell::*member;
};

// In the order the frame draws them.
constexpr TActuatorEntry Actuators[ActuatorCount] = {
    {"Suction throttling valve", &TACUmodell::SuctionThrottlingValve},
    {"Upper quantity", &TACUmodell::UpperQuantity},
    {"Left recirculation flap", &TACUmodell::LeftRecirculationFlap},
    {"Upper temperature", &TACUmodell::UpperTemperature},
    {"Bull's-eye flap", &TACUmodell::BullsEyesFlap},
    {"Water tap", &TACUmodell::WaterTap},
    {"Lower temperature", &TACUmodell::LowerTemperature},
    {"Lower quantity", &TACUmodell::LowerQuantity},
    {"Right recirculation flap", &TACUmodell::RightRecirculationFlap},
};

constexpr const char* LeverWords[] = {"pushed in", "1", "2", "pulled out"};

}  // namespace

std::string LeverValueText(int position) {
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

std::string ActuatorName(int n) { return std::string(Actuators[n].name) + " actuator"; }

const TMotor& ActuatorOf(const TACUmodell& model, int n) { return *(model.*Actuators[n].member); }

std::string ActuatorValueText(const TACUmodell& model, int n) {
  const TMotor& actuator = ActuatorOf(model, n);
  const std::string position = "position " + std::to_string(actuator.Position());
  if (&actuator == model.RightRecirculationFlap.get())
    return position + ", moves with the left flap";
  if (actuator.Position() == actuator.Target()) return position + ", at its target";
  return position + ", target " + std::to_string(actuator.Target());
}

TLiveWires LiveWires(const TACUmodell& model) {
  TLiveWires live{};
  ForEachFlow(model.FlowInputs(), [&live](const TFlowEntry& entry) {
    if (entry.wire >= 1 && entry.wire <= TACUmodell::WireCount) live[entry.wire] = true;
  });
  return live;
}

std::string WireText(const TACUmodell& model, int n, bool live) {
  const TWire& wire = *model.W[n - 1];
  return "Wire " + std::to_string(n) + ": " + CableName(wire.Colour, wire.Tracer) +
         (live ? ", live" : ", dead");
}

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

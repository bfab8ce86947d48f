/*
 * Copies the model into plain values that can be used without it. DiagramOf takes the fixed
 * drawing (wires, part boxes and terminals), while StateOf takes a snapshot of what moves and has
 * to be called again after each change. Both reach the actuators through one ordered list, so an
 * actuator's number means the same in names, parts, terminals, positions and targets.
 */
#include "explore/Circuit.h"

#include <algorithm>
#include <string>

#include "model/ACUmodellmodul.h"

namespace {

// Must stay in the order of TActuatorIndex and of Actuators() below, or an actuator gets another
// one's name.
constexpr const char* ActuatorNames[ActuatorCount] = {
    "Suction throttling valve", "Upper quantity",   "Left recirculation flap",
    "Upper temperature",        "Bull's eyes flap", "Water tap",
    "Lower temperature",        "Lower quantity",   "Right recirculation flap",
};

// The pointers are borrowed from the model and are good only while it holds these actuators.
std::array<const TMotor*, ActuatorCount> Actuators(const TACUmodell& model) {
  return {model.SuctionThrottlingValve.get(), model.UpperQuantity.get(),
          model.LeftRecirculationFlap.get(),  model.UpperTemperature.get(),
          model.BullsEyesFlap.get(),          model.WaterTap.get(),
          model.LowerTemperature.get(),       model.LowerQuantity.get(),
          model.RightRecirculationFlap.get()};
}

// Takes the picture's size at the moment of the call, so the picture must be loaded or sized
// before. The explicit position serves pictures whose place is given as numbers in DiagramOf.
TBox PictureBox(const TImage& image, int left, int top) {
  return {left, top, left + image.Picture().Width(), top + image.Picture().Height()};
}
TBox PictureBox(const TImage& image) { return PictureBox(image, image.Left(), image.Top()); }

// Places that are not pictures. The fuse is the gap between the feed from the fuse box and the
// lead to the battery; the levers are the main window's track bars over the diagram.
constexpr TBox FuseGap{53, 507, 67, 518};
constexpr TBox UpperLeverBox{240, 496, 285, 622};
constexpr TBox LowerLeverBox{640, 496, 685, 622};

}  // namespace

int TBox::DistanceTo(int x, int y) const {
  // Right and bottom lie outside the box, hence the + 1: the first pixel beyond is at distance 1.
  // For FuseGap and the point (70, 505), dx = 70 - 67 + 1 = 4 and dy = 507 - 505 = 2, so the
  // result is 4.
  const int dx = x < left ? left - x : (x >= right ? x - right + 1 : 0);
  const int dy = y < top ? top - y : (y >= bottom ? y - bottom + 1 : 0);
  return std::max(dx, dy);
}

const char* ActuatorName(int actuator) {
  // An index out of range gives a general word instead of reading past the table.
  return actuator >= 0 && actuator < ActuatorCount ? ActuatorNames[actuator] : "Actuator";
}

TDiagram DiagramOf(const TACUmodell& model) {
  TDiagram diagram;
  for (int n = 1; n <= TDiagram::WireCount; ++n) {
    // The model's array counts from 0 and the diagram's from 1, so W1 is W[0]. Every entry must
    // exist, as it is dereferenced unchecked.
    const TWire& wire = *model.W[n - 1];
    diagram.wires[n] = {wire.Orientation == TWire::Horizontal,
                        wire.X,
                        wire.Y,
                        wire.EndCoord,
                        wire.Colour,
                        wire.Tracer};
  }
  const auto actuators = Actuators(model);
  auto& parts = diagram.parts;
  for (int i = 0; i < ActuatorCount; ++i) {
    parts.push_back({TPartKind::Actuator, i, ActuatorNames[i], PictureBox(*actuators[i])});
    for (int k = 1; k <= TMotor::TerminalCount; ++k) {
      // Terminals end up in blocks of five per actuator: terminal 3 of actuator 2 has index 2 * 5
      // + 2 = 12.
      diagram.terminals.push_back({i, k, actuators[i]->TerminalX(k), actuators[i]->TerminalY()});
    }
  }
  // The order of these additions carries meaning: where boxes overlap, BuildConnections picks the
  // part added last.
  parts.push_back({TPartKind::Relay, 0, "Relay 1", PictureBox(*model.Relay1)});
  parts.push_back({TPartKind::Relay, 1, "Relay 2", PictureBox(*model.Relay2)});
  parts.push_back({TPartKind::Selector, 0, "Upper selector", PictureBox(*model.UpperSwitch)});
  parts.push_back({TPartKind::Selector, 1, "Lower selector", PictureBox(*model.LowerSwitch)});
  parts.push_back({TPartKind::Lever, 0, "Upper air lever", UpperLeverBox});
  parts.push_back({TPartKind::Lever, 1, "Lower air lever", LowerLeverBox});
  parts.push_back({TPartKind::Battery, 0, "Battery", PictureBox(*model.Battery, 30, 560)});
  parts.push_back({TPartKind::FuseBox, 0, "Fuse box", PictureBox(*model.Fuses, 30, 430)});
  parts.push_back({TPartKind::Fuse, 0, "Fuse 11", FuseGap});
  parts.push_back(
      {TPartKind::Compressor, 0, "Compressor", PictureBox(*model.Compressor, 830, 400)});
  const TImage* wheels[] = {model.Wheel1.get(), model.Wheel2.get(), model.Wheel3.get(),
                            model.Wheel4.get(), model.LowerWheel.get()};
  for (int i = 0; i < 5; ++i) {
    parts.push_back({TPartKind::CamWheel, i,
                     i < 4 ? "Cam wheel " + std::to_string(i + 1) : std::string("Lower cam wheel"),
                     PictureBox(*wheels[i])});
  }
  const TImage* diodes[] = {model.Diode1.get(), model.Diode2.get(), model.Diode3.get(),
                            model.Diode4.get(), model.Diode5.get(), model.Diode6.get(),
                            model.Diode7.get()};
  for (int i = 0; i < 7; ++i) {
    parts.push_back(
        {TPartKind::Diode, i, "Diode " + std::to_string(i + 1), PictureBox(*diodes[i])});
  }
  return diagram;
}

TCircuitState StateOf(const TACUmodell& model) {
  TCircuitState state;
  state.inputs = model.FlowInputs();
  state.relays = {model.Relay1->State(), model.Relay2->State()};
  const auto actuators = Actuators(model);
  // The loop index is the TActuatorIndex, so positions[i] and targets[i] belong to the part of
  // kind Actuator with index i.
  for (int i = 0; i < ActuatorCount; ++i) {
    state.positions[i] = actuators[i]->Position();
    state.targets[i] = actuators[i]->Target();
  }
  return state;
}

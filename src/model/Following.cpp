// Following a circuit behind the diagram: while the unit follows one, the circuit decides the
// relays, the dashes and which actuators can turn; the selectors, the levers and the targets
// stay the model's own.
#include "model/ACUmodellmodul.h"

TUnitState TACUmodell::State() const {
  TUnitState state;
  state.selectors = {UpperSwitch->Position(), LowerSwitch->Position()};
  state.levers = {UpperAirPosition, LowerAirPosition};
  state.relays = {Relay1->State(), Relay2->State()};
  for (TPartId id : AllActuators) {
    const TMotor& actuator = Actuator(id);
    state.positions[ActuatorIndex(id)] = actuator.Position();
    state.targets[ActuatorIndex(id)] = Goal(id);
  }
  state.stepping = stepping_;
  if (circuit_ != nullptr) state.circuit = outcome_;
  return state;
}

std::int16_t TACUmodell::Goal(TPartId actuator) const {
  // The right recirculation flap turns with the left one.
  const TPartId leader =
      actuator == TPartId::RightRecirculationFlap ? TPartId::LeftRecirculationFlap : actuator;
  if (circuit_ != nullptr) {
    const std::int8_t fed = outcome_.fedPosition[ActuatorIndex(leader)];
    if (fed >= 0) return fed;
  }
  return Actuator(actuator).Target();
}

bool TACUmodell::Settle() {
  if (circuit_ == nullptr) return false;
  // A relay that changes changes the circuit: ask again until the verdict stands. A settled
  // solve's relays agree with themselves, so the second answer stands; the bound is a guard.
  constexpr int MaximumRounds = 4;
  for (int round = 0; round < MaximumRounds; ++round) {
    outcome_ = circuit_->Decide(State());
    const std::uint8_t relay1 = outcome_.relayEnergised[0] ? 0 : 1;
    const std::uint8_t relay2 = outcome_.relayEnergised[1] ? 0 : 1;
    if (relay1 == Relay1->State() && relay2 == Relay2->State()) break;
    Relay1->SetState(relay1);
    Relay2->SetState(relay2);
  }
  Relay1->SetCoil(outcome_.coilEnergised[0]);
  Relay2->SetCoil(outcome_.coilEnergised[1]);
  // An actuator whose motor gets current again goes on towards its target.
  if (!stepping_) {
    for (TPartId id : AllActuators) {
      const TMotor& actuator = Actuator(id);
      if (outcome_.motorDriven[ActuatorIndex(id)] && actuator.Position() != Goal(id)) {
        StartStepping();
        break;
      }
    }
  }
  return true;
}

void TACUmodell::FollowCircuit(TUnitCircuit* circuit) {
  const std::uint8_t relay1Was = Relay1->State();
  const std::uint8_t relay2Was = Relay2->State();
  circuit_ = circuit;
  if (circuit_ != nullptr) {
    Settle();
  } else {
    outcome_ = {};
    Relay1->SetCoil(std::nullopt);
    Relay2->SetCoil(std::nullopt);
    // Back to the rules alone: the actuators the circuit held up go on.
    for (TPartId id : AllActuators) {
      const TMotor& actuator = Actuator(id);
      if (actuator.Position() != actuator.Target()) {
        StartStepping();
        break;
      }
    }
  }
  NoteRelays(relay1Was, relay2Was);
  Relay1->Redraw();
  Relay2->Redraw();
  ComposeFrame();
}

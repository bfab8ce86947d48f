// The unit following the circuit: a solve's verdict in the unit's own terms.
#include "circuit/Follow.h"

#include <algorithm>
#include <cmath>

#include "circuit/Values.h"

TCircuitOutcome OutcomeOf(const TCircuit& circuit, const TSolution& solution,
                          std::vector<TLiveWire>& live) {
  TCircuitOutcome outcome;
  LiveWires(circuit, solution, live);
  for (const TLiveWire& wire : live) {
    outcome.dashes[wire.wire] = static_cast<std::uint8_t>(wire.direction + 1);
  }
  outcome.relayEnergised = solution.relayEnergised;
  for (TPartId relay : {TPartId::Relay1, TPartId::Relay2}) {
    const int coil = circuit.ElementOf(relay, TElementKind::RelayCoil);
    const double volts = solution.current[coil] * circuit.Element(coil).ohms;
    outcome.coilEnergised[relay == TPartId::Relay1 ? 0 : 1] = volts > nominal::RelayDropOutVolts;
  }
  outcome.motorDriven = solution.motorDriven;
  outcome.fedPosition = solution.fedPosition;
  for (int a = 0; a < ActuatorCount; ++a) {
    const double pace = 100.0 * solution.motorVolts[a] / nominal::MotorRatedVolts;
    outcome.pacePercent[a] = static_cast<std::uint8_t>(
        solution.motorDriven[a] ? std::clamp(std::lround(pace), 1L, 100L) : 0L);
  }
  outcome.clutchEngaged = solution.clutchEngaged;
  return outcome;
}

TUnitState SettledUnder(TUnitState state) {
  if (!state.circuit) return state;
  const auto& driven = state.circuit->motorDriven;
  const int left = ActuatorIndex(TPartId::LeftRecirculationFlap);
  const int right = ActuatorIndex(TPartId::RightRecirculationFlap);
  for (int a = 0; a < ActuatorCount; ++a) {
    const bool turns = a == left || a == right ? driven[left] && driven[right] : driven[a];
    if (turns) state.positions[a] = state.targets[a];
  }
  state.stepping = false;
  return state;
}

void TCircuitFollower::SetFaults(std::vector<TFault> faults) {
  faults_ = std::move(faults);
  bench_ = faults_;
}

TCircuitOutcome TCircuitFollower::Decide(const TUnitState& state) {
  const TSolution& solution = solver_.Solve(state, bench_, battery_);
  const bool blown = std::any_of(bench_.begin(), bench_.end(), [](const TFault& fault) {
    return fault.kind == TFaultKind::BlownFuse;
  });
  if (solution.fuseBlown && !blown) bench_.push_back({TFaultKind::BlownFuse});
  return OutcomeOf(solver_.Circuit(), solution, live_);
}

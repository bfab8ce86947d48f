// The unit following the circuit: a solve's verdict in the unit's own terms.
#include "circuit/Follow.h"

TCircuitOutcome OutcomeOf(const TCircuit& circuit, const TSolution& solution,
                          std::vector<TLiveWire>& live) {
  TCircuitOutcome outcome;
  WiresCarryingCurrent(circuit, solution, live);
  for (const TLiveWire& wire : live) {
    outcome.dashes[wire.wire] = static_cast<std::uint8_t>(wire.direction + 1);
  }
  outcome.relayEnergised = solution.relayEnergised;
  outcome.motorDriven = solution.motorDriven;
  outcome.clutchEngaged = solution.clutchEngaged;
  return outcome;
}

TCircuitOutcome TCircuitFollower::Decide(const TUnitState& state) {
  return OutcomeOf(solver_.Circuit(), solver_.Solve(state, faults_, battery_), live_);
}

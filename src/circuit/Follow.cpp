// The unit following the circuit: a solve's verdict in the unit's own terms.
#include "circuit/Follow.h"

#include <algorithm>
#include <cmath>

#include "circuit/PartEnds.h"
#include "circuit/Values.h"

// Finds what holds up a wire that is fed but carries nothing. A breadth-first search starts at the
// wire's end with the larger reach and crosses conducting elements without current until it meets
// one that does not conduct; that element, the fewest steps away, is the answer. The result stays
// at its default if either end is unfed or nothing blocking is found.
TWireStop StopOf(const TCircuit& circuit, const TSolution& solution, int wire, TOutcomeRoom& room) {
  const auto pieces = circuit.WirePieces(wire);
  const int start = circuit.Element(pieces.front()).from;
  const int end = circuit.Element(pieces.back()).to;
  if (!solution.Fed(start) || !solution.Fed(end)) return {};
  // `seen` must be all zero on entry. resize zeroes only added entries, so the loop at the end
  // clears those this search set, which costs less than wiping every node.
  room.seen.resize(static_cast<std::size_t>(circuit.NodeCount()), 0);
  room.queue.clear();
  const int far = solution.reach[start] <= solution.reach[end] ? end : start;
  room.queue.push_back(far);
  room.seen[far] = 1;
  TWireStop stop;
  for (std::size_t next = 0; next < room.queue.size() && stop.kind == TStopKind::None; ++next) {
    const int node = room.queue[next];
    for (int e : circuit.ElementsAt(node)) {
      const TElement& element = circuit.Element(e);
      // The wire's own pieces are skipped so that the search leads away from it, not back through
      // it to the other end.
      if (element.kind == TElementKind::Wire && element.wire == wire) continue;
      const int other = element.from == node ? element.to : element.from;
      if (solution.conducting[e] != 0) {
        // On across whatever conducts and carries nothing either: a wire, a closed contact, a
        // diode on the way to where it ends.
        if (other != GroundNode && room.seen[other] == 0 &&
            std::abs(solution.current[e]) <= nominal::LiveAmps) {
          // Marked when queued, not when visited, so a node reached by two paths enters the queue
          // once and the search ends on loops.
          room.seen[other] = 1;
          room.queue.push_back(other);
        }
        continue;
      }
      switch (element.kind) {
        case TElementKind::Contact:
          stop = {TStopKind::OpenContact, element.part, static_cast<std::uint8_t>(element.number)};
          break;
        case TElementKind::Diode: stop = {TStopKind::Diode, element.part, 0}; break;
        case TElementKind::ActuatorInput: {
          // Standing at the terminal's position, or the motor fed higher through another.
          const bool arrived = solution.fedPosition[ActuatorIndex(element.part)] ==
                               part_ends::TerminalPosition(element.part, element.number);
          stop = {arrived ? TStopKind::Arrived : TStopKind::Terminal, element.part,
                  static_cast<std::uint8_t>(element.number)};
          break;
        }
        case TElementKind::RelayCoil: stop = {TStopKind::BrokenCoil, element.part, 0}; break;
        case TElementKind::Wire:
          stop = {TStopKind::BrokenWire, TPartId::Battery, static_cast<std::uint8_t>(element.wire)};
          break;
        case TElementKind::Fuse: stop = {TStopKind::BlownFuse, element.part, 0}; break;
        // Other kinds, such as a motor, are no stop: this continues the loop over elements, while
        // the cases above fall to the break that leaves it.
        default: continue;
      }
      break;
    }
  }
  for (int node : room.queue) room.seen[node] = 0;
  return stop;
}

// Wires missing from the live list keep the outcome's defaults. StopOf works in the same room but
// uses only `seen` and `queue`, so the list being walked here stays intact.
TCircuitOutcome OutcomeOf(const TCircuit& circuit, const TSolution& solution, TOutcomeRoom& room) {
  TCircuitOutcome outcome;
  LiveWires(circuit, solution, room.live);
  for (const TLiveWire& wire : room.live) {
    // Shifted by one to fit an unsigned byte: a direction of -1 is stored as 0, and 0 as 1.
    outcome.dashes[wire.wire] = static_cast<std::uint8_t>(wire.direction + 1);
    outcome.carrying[wire.wire] = wire.amps > 0.0;
    if (wire.amps <= 0.0) outcome.stops[wire.wire] = StopOf(circuit, solution, wire.wire, room);
  }
  outcome.relayEnergised = solution.relayEnergised;
  for (TPartId relay : {TPartId::Relay1, TPartId::Relay2}) {
    const int coil = circuit.ElementOf(relay, TElementKind::RelayCoil);
    // The voltage across the coil is its current times its resistance. It is judged apart from
    // relayEnergised, so a coil can count as energised while its relay does not, or the reverse.
    const double volts = solution.current[coil] * circuit.Element(coil).ohms;
    outcome.coilEnergised[relay == TPartId::Relay1 ? 0 : 1] = volts > nominal::RelayDropOutVolts;
  }
  outcome.motorDriven = solution.motorDriven;
  outcome.fedPosition = solution.fedPosition;
  for (int a = 0; a < ActuatorCount; ++a) {
    // Percent of the rated voltage, held to 1 to 100 while driven: 0.3 percent rounds to 0 but is
    // given as 1, so 0 is left to mean not driven.
    const double pace = 100.0 * solution.motorVolts[a] / nominal::MotorRatedVolts;
    outcome.pacePercent[a] = static_cast<std::uint8_t>(
        solution.motorDriven[a] ? std::clamp(std::lround(pace), 1L, 100L) : 0L);
  }
  outcome.clutchEngaged = solution.clutchEngaged;
  return outcome;
}

// Jumps to where the driven motors would end up; an actuator that is not driven keeps its
// position. Without a circuit outcome the state comes back untouched, `stepping` included.
TUnitState SettledUnder(TUnitState state) {
  if (!state.circuit) return state;
  const auto& driven = state.circuit->motorDriven;
  const int left = ActuatorIndex(TPartId::LeftRecirculationFlap);
  const int right = ActuatorIndex(TPartId::RightRecirculationFlap);
  for (int a = 0; a < ActuatorCount; ++a) {
    // The two recirculation flaps move only as a pair: with the left driven and the right not,
    // neither reaches its target.
    const bool turns = a == left || a == right ? driven[left] && driven[right] : driven[a];
    if (turns) state.positions[a] = state.targets[a];
  }
  state.stepping = false;
  return state;
}

// `faults_` keeps the list as given, while `bench_` is the working copy that Decide may add to.
// Setting faults again therefore also drops a fuse blown along the way.
void TCircuitFollower::SetFaults(std::vector<TFault> faults) {
  faults_ = std::move(faults);
  bench_ = faults_;
}

TCircuitOutcome TCircuitFollower::Decide(const TUnitState& state) {
  const TSolution& solution = solver_.Solve(state, bench_, battery_);
  const bool blown = std::any_of(bench_.begin(), bench_.end(), [](const TFault& fault) {
    return fault.kind == TFaultKind::BlownFuse;
  });
  // A fuse that blows in this solve joins the bench, so later solves start with it blown even if
  // the overload has gone. The check beforehand keeps it from being added twice.
  if (solution.fuseBlown && !blown) bench_.push_back({TFaultKind::BlownFuse});
  return OutcomeOf(solver_.Circuit(), solution, room_);
}

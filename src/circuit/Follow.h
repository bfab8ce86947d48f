#pragma once

#include <utility>
#include <vector>

#include "circuit/Faults.h"
#include "circuit/Solver.h"
#include "model/Unit.h"

// Room for OutcomeOf to work in (warm: no allocation).
struct TOutcomeRoom {
  std::vector<TLiveWire> live;
  std::vector<int> queue;
  std::vector<std::uint8_t> seen;  // by node
};

// What a solve decides for the unit: the live wires and which way, which of them carry current
// and where the others end, the relays, the motors that turn, the clutch.
TCircuitOutcome OutcomeOf(const TCircuit& circuit, const TSolution& solution, TOutcomeRoom& room);

// Where a live wire that carries no current ends: the nearest element beyond its far end (the
// end the feed reaches last), across conductors that carry none either, that lets no current
// through; TStopKind::None where there is none.
TWireStop StopOf(const TCircuit& circuit, const TSolution& solution, int wire, TOutcomeRoom& room);

// The unit as the circuit it follows leaves it once every actuator whose motor turns has come
// to where its fed terminal drives it: as a car driven for a while with its faults stands.
TUnitState SettledUnder(TUnitState state);

// The circuit with its faults and its battery, as the unit follows it (TUnit::FollowCircuit).
class TCircuitFollower : public TUnitCircuit {
 public:
  explicit TCircuitFollower(TSolver& solver) : solver_(solver) {}

  // The faults put in; a fuse a short has blown is replaced with them.
  void SetFaults(std::vector<TFault> faults);
  void SetBattery(TBattery battery) { battery_ = battery; }
  const std::vector<TFault>& Faults() const { return faults_; }
  // The faults as the circuit has them now: those put in, and the fuse once a short's current
  // has blown it. A blown fuse stays blown, whatever the controls do after.
  const std::vector<TFault>& BenchFaults() const { return bench_; }

  TCircuitOutcome Decide(const TUnitState& state) override;

 private:
  TSolver& solver_;
  std::vector<TFault> faults_;
  std::vector<TFault> bench_;
  TBattery battery_ = TBattery::Connected;
  TOutcomeRoom room_;
};

#pragma once

#include <vector>

#include "circuit/Faults.h"
#include "circuit/Solver.h"
#include "model/Unit.h"

// What a solve decides for the unit: the wires carrying current and which way, the relays,
// the motors that turn, the clutch. `live` is room to work in (warm: no allocation).
TCircuitOutcome OutcomeOf(const TCircuit& circuit, const TSolution& solution,
                          std::vector<TLiveWire>& live);

// The circuit with its faults and its battery, as the unit follows it (TUnit::FollowCircuit).
class TCircuitFollower : public TUnitCircuit {
 public:
  explicit TCircuitFollower(TSolver& solver) : solver_(solver) {}

  void SetFaults(std::vector<TFault> faults) { faults_ = std::move(faults); }
  void SetBattery(TBattery battery) { battery_ = battery; }
  const std::vector<TFault>& Faults() const { return faults_; }

  TCircuitOutcome Decide(const TUnitState& state) override;

 private:
  TSolver& solver_;
  std::vector<TFault> faults_;
  TBattery battery_ = TBattery::Connected;
  std::vector<TLiveWire> live_;
};

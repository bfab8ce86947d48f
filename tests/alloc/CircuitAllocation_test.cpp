// A warm circuit solve allocates nothing, with or without faults, and so does a test lamp's
// reading at a point probed before; a unit following the circuit with faults in allocates
// nothing for its frames and its steps, nor the circuit asked again.
#include <gtest/gtest.h>

#include <array>

#include "AllocationCount.h"
#include "ModelFixture.h"
#include "circuit/Circuit.h"
#include "practice/Exercise.h"
#include "circuit/Follow.h"
#include "circuit/Probes.h"
#include "circuit/Solver.h"
#include "model/ModelUnit.h"

TEST(CircuitAllocationTest, WarmSolvesAllocateNothing) {
  const TCircuit circuit;
  TSolver solver(circuit);
  std::array<TFault, 3> faults{};
  faults[0].kind = TFaultKind::ShortToGround;
  faults[0].wire = 24;
  faults[1].kind = TFaultKind::RelayStuckClosed;
  faults[1].part = TPartId::Relay2;
  faults[2].kind = TFaultKind::ContactOpen;
  faults[2].part = TPartId::Wheel3;
  faults[2].contact = 4;
  const int node = *circuit.PointNamed("Upper quantity, terminal 1");
  TUnitState state;
  const TBench bench{state, faults, TBattery::Connected};
  solver.Solve(state, faults);
  TestLamp(solver, bench, node, TLampReference::BatteryPositive);
  const long before = AllocationsSoFar();
  for (int upper = -4; upper <= 4; ++upper) {
    state.selectors[0] = static_cast<std::int16_t>(upper);
    solver.Solve(state, {});
    solver.Solve(state, faults);
  }
  TestLamp(solver, bench, node, TLampReference::BatteryPositive);
  EXPECT_EQ(AllocationsSoFar() - before, 0);
}

TEST(CircuitAllocationTest, AUnitFollowingTheCircuitAllocatesNothingOnceWarm) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  const TCircuit circuit;
  TSolver solver(circuit);
  TCircuitFollower follower(solver);
  TFault seized;
  seized.kind = TFaultKind::ActuatorSeized;
  seized.part = TPartId::UpperTemperature;
  TFault open;
  open.kind = TFaultKind::OpenWire;
  open.wire = 52;
  follower.SetFaults({seized, open});
  unit.Restore(ControlState(0, 0));
  unit.FollowCircuit(&follower);
  // A turn reads its selector's picture and a step redraws its actuators, which allocates with
  // or without a circuit; the frames must not, nor the circuit asked again.
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  fixture.model->Paint();
  for (int upper = -4; upper <= 4; ++upper) follower.Decide(ControlState(upper, 1));
  long frames = 0;
  for (int tick = 0; tick < 12; ++tick) {
    unit.Step();
    const long before = AllocationsSoFar();
    fixture.model->Paint();
    frames += AllocationsSoFar() - before;
  }
  EXPECT_EQ(frames, 0);
  const long before = AllocationsSoFar();
  for (int upper = -4; upper <= 4; ++upper) follower.Decide(ControlState(upper, 1));
  EXPECT_EQ(AllocationsSoFar() - before, 0);
}

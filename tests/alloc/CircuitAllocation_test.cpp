// A warm circuit solve allocates nothing, with or without faults, and so does a test lamp's
// reading at a point probed before.
#include <gtest/gtest.h>

#include <array>

#include "AllocationCount.h"
#include "circuit/Circuit.h"
#include "circuit/Probes.h"
#include "circuit/Solver.h"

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

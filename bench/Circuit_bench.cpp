// One solve of the circuit behind the diagram: the healthy circuit on a change of the
// controls, the same with two faults in, a test lamp's reading (a solve with its load), and
// what the unit asks on a change of the controls while it follows the circuit.
#include <benchmark/benchmark.h>

#include <array>

#include "circuit/Circuit.h"
#include "circuit/Follow.h"
#include "circuit/Probes.h"
#include "circuit/Solver.h"

namespace {

// The states the solves alternate between, so no solve starts where the last one ended.
std::array<TUnitState, 4> States() {
  std::array<TUnitState, 4> states{};
  const int notches[4][2] = {{0, 0}, {-3, 2}, {4, 1}, {-1, 0}};
  for (int i = 0; i < 4; ++i) {
    states[i].selectors = {static_cast<std::int16_t>(notches[i][0]),
                           static_cast<std::int16_t>(notches[i][1])};
    states[i].levers = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(3 - i)};
    states[i].relays = {static_cast<std::uint8_t>(notches[i][0] < 0 ? 0 : 1),
                        static_cast<std::uint8_t>(notches[i][0] > 0 ? 0 : 1)};
  }
  return states;
}

void BM_Circuit_Solve(benchmark::State& state) {
  const TCircuit circuit;
  TSolver solver(circuit);
  const auto states = States();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.Solve(states[i++ & 3], {}).voltage.data());
  }
}
BENCHMARK(BM_Circuit_Solve)->Unit(benchmark::kMicrosecond);

void BM_Circuit_SolveWithFaults(benchmark::State& state) {
  const TCircuit circuit;
  TSolver solver(circuit);
  const auto states = States();
  std::array<TFault, 2> faults{};
  faults[0].kind = TFaultKind::HighResistance;
  faults[0].wire = 4;
  faults[1].kind = TFaultKind::DiodeShorted;
  faults[1].part = TPartId::Diode7;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.Solve(states[i++ & 3], faults).voltage.data());
  }
}
BENCHMARK(BM_Circuit_SolveWithFaults)->Unit(benchmark::kMicrosecond);

void BM_Circuit_FollowerDecides(benchmark::State& state) {
  const TCircuit circuit;
  TSolver solver(circuit);
  TCircuitFollower follower(solver);
  TFault open;
  open.kind = TFaultKind::OpenWire;
  open.wire = 52;
  follower.SetFaults({open});
  const auto states = States();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(follower.Decide(states[i++ & 3]).dashes.data());
  }
}
BENCHMARK(BM_Circuit_FollowerDecides)->Unit(benchmark::kMicrosecond);

void BM_Circuit_TestLamp(benchmark::State& state) {
  const TCircuit circuit;
  TSolver solver(circuit);
  const TBench bench{States()[1], {}, TBattery::Connected};
  const int node = *circuit.PointNamed("Upper quantity, terminal 1");
  for (auto _ : state) {
    benchmark::DoNotOptimize(TestLamp(solver, bench, node, TLampReference::BatteryPositive));
  }
}
BENCHMARK(BM_Circuit_TestLamp)->Unit(benchmark::kMicrosecond);

// Building the circuit from the tables and the solver's pattern: once, at start.
void BM_Circuit_Build(benchmark::State& state) {
  for (auto _ : state) {
    const TCircuit circuit;
    TSolver solver(circuit);
    benchmark::DoNotOptimize(&solver);
  }
}
BENCHMARK(BM_Circuit_Build)->Unit(benchmark::kMicrosecond);

}  // namespace

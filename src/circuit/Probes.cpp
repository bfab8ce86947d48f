#include "circuit/Probes.h"

#include <cmath>
#include <cstdio>

#include "circuit/Values.h"

TLampReading TestLamp(TSolver& solver, const TBench& bench, int node, TLampReference reference) {
  const int other =
      reference == TLampReference::Ground ? GroundNode : solver.Circuit().BatteryNode();
  if (node == other) return TLampReading::Off;
  const TSolution& solution = node == GroundNode
                                  ? solver.Solve(bench.state, bench.faults, bench.battery,
                                                 {other, GroundNode, nominal::LampOhms})
                                  : solver.Solve(bench.state, bench.faults, bench.battery,
                                                 {node, other, nominal::LampOhms});
  const double volts = std::abs(solution.probeAmps) * nominal::LampOhms;
  if (volts >= nominal::LampOnVolts) return TLampReading::On;
  if (volts >= nominal::LampDimVolts) return TLampReading::Dim;
  return TLampReading::Off;
}

const char* LampWords(TLampReading reading) {
  switch (reading) {
    case TLampReading::On: return "on";
    case TLampReading::Dim: return "dim";
    case TLampReading::Off: return "off";
  }
  return "off";
}

TVoltmeterReading Voltmeter(TSolver& solver, const TBench& bench, int plus, int minus) {
  if (plus == minus) return {false, 0.0};
  const TSolution& solution =
      plus == GroundNode
          ? solver.Solve(bench.state, bench.faults, bench.battery, {minus, plus, VoltmeterOhms})
          : solver.Solve(bench.state, bench.faults, bench.battery, {plus, minus, VoltmeterOhms});
  if (solution.Floating(plus) || solution.Floating(minus)) return {true, 0.0};
  return {false, solution.Volts(plus) - solution.Volts(minus)};
}

TOhmmeterReading Ohmmeter(TSolver& solver, const TBench& bench, int a, int b) {
  using TKind = TOhmmeterReading::TKind;
  if (bench.battery == TBattery::Connected) return {TKind::Refused, 0.0};
  if (a == b) return {TKind::Ohms, 0.0};
  const double ohms = solver.Resistance(bench.state, bench.faults, a, b);
  if (!(ohms < nominal::OhmmeterLimitOhms)) return {TKind::Open, 0.0};
  return {TKind::Ohms, std::max(0.0, ohms)};
}

std::string VoltmeterWords(const TVoltmeterReading& reading) {
  if (reading.open) return "open";
  char text[32];
  const double volts = std::abs(reading.volts) < 0.005 ? 0.0 : reading.volts;
  std::snprintf(text, sizeof text, "%.2f V", volts);
  return text;
}

std::string OhmmeterWords(const TOhmmeterReading& reading) {
  switch (reading.kind) {
    case TOhmmeterReading::TKind::Refused: return "Disconnect battery";
    case TOhmmeterReading::TKind::Open: return "open";
    case TOhmmeterReading::TKind::Ohms: break;
  }
  char text[32];
  if (reading.ohms >= 1000.0) {
    std::snprintf(text, sizeof text, "%.1f kohm", reading.ohms / 1000.0);
  } else {
    std::snprintf(text, sizeof text, "%.2f ohm", reading.ohms);
  }
  return text;
}

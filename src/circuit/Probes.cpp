/*
 * Turns the places of a tool's leads into one call on the solver, and the result into a reading or
 * its text. The lamp, the voltmeter and the diode test join the solve as a probe load, the clamp
 * only reads a wire's current, and the ohmmeter asks for a resistance. A solution is the solver's
 * own storage, which the next Solve overwrites, so each tool takes its numbers from it before
 * returning.
 */
#include "circuit/Probes.h"

#include <cmath>
#include <cstdio>

#include "circuit/Values.h"

TLampReading TestLamp(TSolver& solver, const TBench& bench, int node, TLampReference reference) {
  const int other =
      reference == TLampReference::Ground ? GroundNode : solver.Circuit().BatteryNode();
  if (node == other) return TLampReading::Off;
  // Solve takes a probe only if its node is not ground, so a lead on ground becomes the reference
  // and the battery's node the probed one. The swap can only turn the current's sign, which the
  // lamp ignores.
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
  // Solve leaves out a probe with both ends on one node, so this case is answered here.
  if (plus == minus) return {0.0};
  // Ground must be the reference here too; the reading below is still taken from plus to minus, so
  // its sign does not depend on the swap.
  const TSolution& solution =
      plus == GroundNode
          ? solver.Solve(bench.state, bench.faults, bench.battery, {minus, plus, VoltmeterOhms})
          : solver.Solve(bench.state, bench.faults, bench.battery, {plus, minus, VoltmeterOhms});
  // A lead on a point nothing joins to ground (a net cut off by open contacts, a blown fuse or
  // actuators standing where they were sent): no current flows through the meter, and the
  // point rides at the other lead's voltage.
  if (solution.Floating(plus) || solution.Floating(minus)) return {0.0};
  return {solution.Volts(plus) - solution.Volts(minus)};
}

// With the red lead on ground the ends trade places and the source changes sign, so current still
// leaves by the red lead. The battery is checked first: while it is connected, even two leads on
// one point are refused.
TDiodeTestReading DiodeTest(TSolver& solver, const TBench& bench, int anode, int cathode) {
  using TKind = TDiodeTestReading::TKind;
  if (bench.battery == TBattery::Connected) return {TKind::Refused, 0.0};
  if (anode == cathode) return {TKind::Volts, 0.0};
  // The meter as a source with its resistance, pushing current out of its red lead.
  TProbeLoad meter = anode == GroundNode ? TProbeLoad{cathode, anode, DiodeTestOhms, -DiodeTestVolts}
                                         : TProbeLoad{anode, cathode, DiodeTestOhms, DiodeTestVolts};
  const TSolution& solution = solver.Solve(bench.state, bench.faults, TBattery::Disconnected, meter);
  // What the source does not show across the leads drops over its own resistance: at 0.70 V, (3.0
  // - 0.7) / 3000 is about 0.77 mA. The limit below makes anything above 2.997 V read as open.
  const double volts = solution.Volts(anode) - solution.Volts(cathode);
  // Under a microampere flows: nothing conducts between the leads.
  if ((DiodeTestVolts - volts) / DiodeTestOhms < 1e-6) return {TKind::Open, 0.0};
  return {TKind::Volts, volts};
}

// Negative when the current runs towards the wire's start. Where the wire's pieces carry different
// currents, as with a short to ground in its middle, the larger one is read.
double ClampAmps(TSolver& solver, const TBench& bench, int wire) {
  if (wire < 1 || wire > WireCount) return 0.0;
  return solver.Solve(bench.state, bench.faults, bench.battery).WireAmps(solver.Circuit(), wire);
}

TOhmmeterReading Ohmmeter(TSolver& solver, const TBench& bench, int a, int b) {
  using TKind = TOhmmeterReading::TKind;
  if (bench.battery == TBattery::Connected) return {TKind::Refused, 0.0};
  if (a == b) return {TKind::Ohms, 0.0};
  const double ohms = solver.Resistance(bench.state, bench.faults, a, b);
  // Written as a negated "less than" so that a NaN also reads as open, as does the infinity the
  // solver gives for a node out of range.
  if (!(ohms < nominal::OhmmeterLimitOhms)) return {TKind::Open, 0.0};
  // Rounding in the solve can leave a tiny negative resistance; it is shown as zero.
  return {TKind::Ohms, std::max(0.0, ohms)};
}

std::string VoltmeterWords(const TVoltmeterReading& reading) {
  char text[32];
  // Keeps a small negative reading from printing as "-0.00 V": -0.004 becomes "0.00 V".
  const double volts = std::abs(reading.volts) < 0.005 ? 0.0 : reading.volts;
  std::snprintf(text, sizeof text, "%.2f V", volts);
  return text;
}

std::string OhmmeterWords(const TOhmmeterReading& reading) {
  switch (reading.kind) {
    case TOhmmeterReading::TKind::Refused: return "Disconnect battery";
    case TOhmmeterReading::TKind::Open: return "OL";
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

std::string DiodeTestWords(const TDiodeTestReading& reading) {
  switch (reading.kind) {
    case TDiodeTestReading::TKind::Refused: return "Disconnect battery";
    case TDiodeTestReading::TKind::Open: return "OL";
    case TDiodeTestReading::TKind::Volts: break;
  }
  return VoltmeterWords({reading.volts});
}

std::string ClampWords(double amps) {
  char text[32];
  const double size = std::abs(amps);
  if (size < 0.005) return "0.00 A";
  // Two significant figures.
  const int decimals = size >= 10.0 ? 0 : size >= 1.0 ? 1 : 2;
  std::snprintf(text, sizeof text, "%.*f A", decimals, amps);
  return text;
}

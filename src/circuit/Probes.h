#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "circuit/Faults.h"
#include "circuit/Solver.h"

// The mechanic's tools, as functions of the circuit, the controls, the faults and where the
// leads touch (nodes; TCircuit::PointNamed finds them by their names). Each puts its own load
// into the circuit for one solve, as the real tool does.

// What the car is like on the bench besides its controls: the battery may be disconnected.
struct TBench {
  TUnitState state;
  std::span<const TFault> faults;
  TBattery battery = TBattery::Connected;
};

// A test lamp between a point and ground or the battery's positive terminal.
enum class TLampReference : std::uint8_t { Ground, BatteryPositive };
enum class TLampReading : std::uint8_t { Off, Dim, On };
TLampReading TestLamp(TSolver& solver, const TBench& bench, int node, TLampReference reference);
const char* LampWords(TLampReading reading);  // "on", "dim", "off"

// A voltmeter (10 Mohm) with its red lead on `plus` and its black lead on `minus`. It always
// shows a number: a lead on a point nothing joins to ground rides at the other lead's voltage,
// so the meter reads 0.00 V (across a blown fuse with every load switched off, too). Across a
// wire or a contact carrying current it reads the voltage drop.
struct TVoltmeterReading {
  double volts = 0.0;
};
TVoltmeterReading Voltmeter(TSolver& solver, const TBench& bench, int plus, int minus);

// An ohmmeter between two points. It refuses while the battery is connected, as a real one
// would be damaged or lie; "OL" (over the limit) above its range.
struct TOhmmeterReading {
  enum class TKind : std::uint8_t { Refused, Open, Ohms };
  TKind kind = TKind::Refused;
  double ohms = 0.0;
};
TOhmmeterReading Ohmmeter(TSolver& solver, const TBench& bench, int a, int b);

// A multimeter's diode test, red lead on `anode`, black on `cathode`: the meter drives about
// 1 mA at up to DiodeTestVolts and shows the voltage across, about the forward drop across a
// good diode, "OL" where no current flows (a diode the wrong way round, an open). Refused, as
// the ohmmeter, while the battery is connected.
struct TDiodeTestReading {
  enum class TKind : std::uint8_t { Refused, Open, Volts };
  TKind kind = TKind::Refused;
  double volts = 0.0;
};
TDiodeTestReading DiodeTest(TSolver& solver, const TBench& bench, int anode, int cathode);

// A current clamp round a wire: the amperes along it, from its start (left or upper end)
// towards its far end.
double ClampAmps(TSolver& solver, const TBench& bench, int wire);

// Readings as the meter's display and a screen reader say them: "12.40 V", "OL", "0.35 ohm",
// "Disconnect battery", "0.70 V", "0.45 A".
std::string VoltmeterWords(const TVoltmeterReading& reading);
std::string OhmmeterWords(const TOhmmeterReading& reading);
std::string DiodeTestWords(const TDiodeTestReading& reading);
std::string ClampWords(double amps);

// The voltmeter's input resistance; the diode test's open-circuit voltage and its source's
// resistance (about 1 mA into a short).
constexpr double VoltmeterOhms = 10e6;
constexpr double DiodeTestVolts = 3.0;
constexpr double DiodeTestOhms = 3000.0;

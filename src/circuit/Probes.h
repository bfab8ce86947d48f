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

// A voltmeter (10 Mohm) with its red lead on `plus` and its black lead on `minus`. A lead on a
// point nothing joins to the rest of the circuit reads open.
struct TVoltmeterReading {
  bool open = false;
  double volts = 0.0;
};
TVoltmeterReading Voltmeter(TSolver& solver, const TBench& bench, int plus, int minus);

// An ohmmeter between two points. It refuses while the battery is connected, as a real one
// would be damaged or lie; "open" above its range.
struct TOhmmeterReading {
  enum class TKind : std::uint8_t { Refused, Open, Ohms };
  TKind kind = TKind::Refused;
  double ohms = 0.0;
};
TOhmmeterReading Ohmmeter(TSolver& solver, const TBench& bench, int a, int b);

// Readings as the meter's display and a screen reader say them: "12.4 V", "open",
// "0.35 ohm", "Disconnect battery".
std::string VoltmeterWords(const TVoltmeterReading& reading);
std::string OhmmeterWords(const TOhmmeterReading& reading);

// The voltmeter's input resistance.
constexpr double VoltmeterOhms = 10e6;

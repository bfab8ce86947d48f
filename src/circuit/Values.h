#pragma once

// The circuit's nominal values, typical of a 12 V car. Every part of the circuit takes its
// volts and ohms from here.
namespace nominal {

// The battery: a rested, charged lead-acid battery and its internal resistance.
constexpr double BatteryVolts = 12.6;
constexpr double BatteryOhms = 0.02;

// Fuse 11: a 15 A blade fuse. It blows when more than its rating flows through it.
constexpr double FuseOhms = 0.005;
constexpr double FuseRatingAmps = 15.0;

// Cable: about 0.02 ohm a metre of 0.75 mm2 copper; a diagram pixel stands for about 5 mm.
constexpr double WireOhmsPerPixel = 0.0001;
// The battery lead and the feed bus (black and green, one colour all through) are heavy
// cable, about 10 mm2.
constexpr double FeedOhmsPerPixel = 0.00001;
// The least a piece of cable between two joins is given, so no conductance is unbounded.
constexpr double WireLeastOhms = 0.0005;

// A closed contact: a relay's, and a cam wheel's or an air lever's (sliding contacts, more).
constexpr double RelayContactOhms = 0.005;
constexpr double SwitchContactOhms = 0.05;

// A small changeover relay: 80 ohm coil (150 mA at 12 V); it pulls in above PullIn volts
// and drops out below DropOut volts, keeping its state in between.
constexpr double RelayCoilOhms = 80.0;
constexpr double RelayPullInVolts = 7.0;
constexpr double RelayDropOutVolts = 3.0;

// A silicon diode, as a piecewise-linear element: no current below the forward drop, then a
// small resistance.
constexpr double DiodeDropVolts = 0.7;
constexpr double DiodeOnOhms = 0.05;

// An actuator: each of its wired terminals feeds its motor through a steering diode (the
// diode values above) and the terminal's contact; the motor draws about 0.45 A while it runs
// and more when it cannot turn (no back-EMF).
constexpr double ActuatorInputOhms = 0.5;
constexpr double MotorOhms = 24.0;
constexpr double SeizedMotorOhms = 6.0;
// A motor turns at its full pace from RatedVolts, slower below, and stands still below
// StallVolts (it still draws current).
constexpr double MotorRatedVolts = 11.0;
constexpr double MotorStallVolts = 3.0;

// The compressor's magnetic clutch: about 3.5 A; it engages above PullIn volts.
constexpr double ClutchOhms = 3.6;
constexpr double ClutchPullInVolts = 7.0;

// Faults: a short to ground, a shorted diode, and the default of a high resistance.
constexpr double ShortOhms = 0.01;
constexpr double ShortedDiodeOhms = 0.01;
constexpr double HighResistanceOhms = 20.0;

// Every node's leak to ground, which keeps a node that nothing feeds from floating in the
// solver (far below any meter's resolution).
constexpr double LeakSiemens = 1e-9;

// A wire "carries current" above this.
constexpr double LiveAmps = 0.001;

// Probes: a 5 W test lamp (28.8 ohm hot), bright above LampOnVolts and glowing above
// LampDimVolts; a meter's resolution, and the largest resistance an ohmmeter shows. Every
// real path of the unit is far below that limit, and the nodes' leaks far above it (at most a
// few hundred 1 Gohm leaks side by side), so a point joined to ground by leaks alone reads
// "OL", as on the car.
constexpr double LampOhms = 28.8;
constexpr double LampOnVolts = 9.0;
constexpr double LampDimVolts = 3.0;
constexpr double OhmmeterLimitOhms = 2e6;

}  // namespace nominal

#pragma once

#include <cstdint>
#include <string>

#include "model/Parts.h"

// The wire ends that lie on a part, and what each is there: the circuit's table of part
// contacts. The circuit is built from it; the fault names check contact numbers against it.
namespace part_ends {

// What a wire end is at a part.
enum class TRole : std::uint8_t {
  BatteryPlus,
  FuseBatterySide,
  FuseLoadSide,
  Feed,      // a cam wheel's or an air lever's common
  Contact,   // a cam wheel's or an air lever's contact
  Relay30,   // a relay's moving contact
  Relay87,   // closed to 30 while the relay is pulled in
  Relay87a,  // closed to 30 while it is released
  Relay86,   // the coil's feed (its other end is on ground)
  Anode,
  Cathode,
  Clutch,
};

constexpr std::uint16_t Notches(int from, int to) {
  std::uint16_t bits = 0;
  for (int notch = from; notch <= to; ++notch)
    bits |= static_cast<std::uint16_t>(1u << (notch + 4));
  return bits;
}
constexpr std::uint16_t Notch(int notch) { return Notches(notch, notch); }
constexpr std::uint16_t Position(int position) {
  return static_cast<std::uint16_t>(1u << position);
}

// One wire end at a part: the wire, its end (0 start: left or upper; 1 far end), the part,
// what the end is there and, for a contact, the notches or lever positions that close it.
struct TPartEnd {
  int wire;
  int side;
  TPartId part;
  TRole role;
  std::uint16_t closedAt = 0;
};

using P = TPartId;
using R = TRole;

// clang-format off
constexpr TPartEnd PartEnds[] = {
  {  1, 1, P::Battery,     R::BatteryPlus},
  {  2, 0, P::Fuse,        R::FuseBatterySide},
  {  3, 1, P::Fuse,        R::FuseLoadSide},
  // The cam wheels: the feed from the bus at the bottom, the contacts round the rim. The
  // four upper wheels turn with the upper selector, the lower one with the lower selector.
  {  5, 0, P::Wheel1,      R::Feed},
  { 26, 1, P::Wheel1,      R::Contact, Notches(-4, -1)},  // cooling: the upper quantity's terminal 1
  { 33, 0, P::Wheel1,      R::Contact, Notches(0, 4)},    // heating: the recirculation flaps' terminal 1
  {  6, 0, P::Wheel2,      R::Feed},
  { 39, 1, P::Wheel2,      R::Contact, Notches(-4, -1)},  // the recirculation flaps' terminal 5
  { 41, 1, P::Wheel2,      R::Contact, Notch(-4)},        // the suction throttling valve's terminal 5
  {  7, 0, P::Wheel3,      R::Feed},
  // Cam wheel 3's tooth closes one contact a notch: the suction throttling valve's terminals
  // for the cooling notches, the upper temperature's for the others.
  { 44, 1, P::Wheel3,      R::Contact, Notch(-3)},
  { 47, 1, P::Wheel3,      R::Contact, Notch(-2)},
  { 51, 1, P::Wheel3,      R::Contact, Notch(-1)},
  { 53, 1, P::Wheel3,      R::Contact, Notch(0)},
  { 54, 1, P::Wheel3,      R::Contact, Notch(1)},
  { 55, 1, P::Wheel3,      R::Contact, Notch(2)},
  { 56, 1, P::Wheel3,      R::Contact, Notch(3)},
  { 58, 0, P::Wheel3,      R::Contact, Notch(4)},
  {  8, 0, P::Wheel4,      R::Feed},
  { 12, 1, P::Wheel4,      R::Contact, Notches(0, 4)},    // the upper air lever and diodes 5 and 6
  { 62, 1, P::Wheel4,      R::Contact, Notches(1, 4)},    // relay 2's coil
  { 69, 0, P::Wheel4,      R::Contact, Notches(-4, -1)},  // diodes 1 and 7, relay 1, the compressor
  {  9, 0, P::LowerWheel,  R::Feed},
  { 85, 1, P::LowerWheel,  R::Contact, Notch(0)},  // the lower temperature's terminals 1..5
  { 86, 1, P::LowerWheel,  R::Contact, Notch(1)},
  { 87, 1, P::LowerWheel,  R::Contact, Notch(2)},
  { 88, 1, P::LowerWheel,  R::Contact, Notch(3)},
  { 90, 0, P::LowerWheel,  R::Contact, Notch(4)},
  { 78, 1, P::LowerWheel,  R::Contact, Notches(1, 4)},  // relay 2's coil, through relay 1
  // Relay 2 switches the bus between the water tap's terminals 1 and 5; relay 1 passes the
  // lower wheel's feed on to relay 2's coil while it is released. Relay 1's contact 87 has no
  // wire.
  { 10, 0, P::Relay2,      R::Relay30},
  { 82, 1, P::Relay2,      R::Relay87a},
  { 81, 1, P::Relay2,      R::Relay87},
  { 76, 0, P::Relay2,      R::Relay86},
  { 77, 0, P::Relay1,      R::Relay30},
  { 76, 1, P::Relay1,      R::Relay87a},
  { 71, 0, P::Relay1,      R::Relay86},
  // The air levers: the feed at the top, one contact a position (0 in .. 3 out).
  { 15, 1, P::UpperLever,  R::Feed},
  { 24, 1, P::UpperLever,  R::Contact, Position(0)},
  { 21, 1, P::UpperLever,  R::Contact, Position(1)},
  { 19, 1, P::UpperLever,  R::Contact, Position(2)},
  { 17, 1, P::UpperLever,  R::Contact, Position(3)},
  { 11, 1, P::LowerLever,  R::Feed},
  { 95, 0, P::LowerLever,  R::Contact, Position(0)},
  { 96, 0, P::LowerLever,  R::Contact, Position(1)},
  { 97, 0, P::LowerLever,  R::Contact, Position(2)},
  { 98, 0, P::LowerLever,  R::Contact, Position(3)},
  // The diodes: the bar (cathode) is on top of an upright one and on the left of a lying one.
  { 66, 0, P::Diode1,      R::Anode},
  { 65, 1, P::Diode1,      R::Cathode},
  { 29, 0, P::Diode2,      R::Anode},
  { 28, 1, P::Diode2,      R::Cathode},
  { 23, 0, P::Diode3,      R::Anode},
  { 22, 1, P::Diode3,      R::Cathode},
  { 36, 0, P::Diode4,      R::Anode},
  { 35, 1, P::Diode4,      R::Cathode},
  { 64, 0, P::Diode5,      R::Anode},
  { 63, 1, P::Diode5,      R::Cathode},
  { 74, 0, P::Diode6,      R::Anode},
  { 75, 1, P::Diode6,      R::Cathode},
  { 72, 0, P::Diode7,      R::Anode},
  { 73, 1, P::Diode7,      R::Cathode},
  {100, 1, P::Compressor,  R::Clutch},
};
// clang-format on

// Where each terminal of an actuator drives it: a fed terminal k turns the motor until the
// actuator stands at position `position[k - 1]` (-1: no wire reaches the terminal). The
// positions the selectors and levers give as targets are these, on a sound unit.
struct TTerminalPositions {
  TPartId actuator;
  std::int8_t position[5];
};

// clang-format off
constexpr TTerminalPositions TerminalPositions[] = {
  {P::SuctionThrottlingValve,  {0,  1,  2, -1, 5}},
  {P::UpperQuantity,           {0,  1,  2, -1, 3}},
  {P::LeftRecirculationFlap,   {0, -1, -1, -1, 5}},
  {P::RightRecirculationFlap,  {0, -1, -1, -1, 5}},
  {P::UpperTemperature,        {0,  1,  2,  3, 4}},
  {P::BullsEyesFlap,           {0, -1, -1, -1, 5}},
  {P::WaterTap,                {0, -1, -1, -1, 5}},
  {P::LowerTemperature,        {0,  1,  2,  3, 4}},
  {P::LowerQuantity,           {0,  1,  2, -1, 3}},
};
// clang-format on

constexpr int TerminalPosition(TPartId actuator, int terminal) {
  for (const TTerminalPositions& row : TerminalPositions) {
    if (row.actuator == actuator && terminal >= 1 && terminal <= 5) return row.position[terminal - 1];
  }
  return -1;
}

// How many switched contacts a cam wheel or an air lever has.
constexpr int SwitchContactCount(TPartId part) {
  int count = 0;
  for (const TPartEnd& end : PartEnds)
    count += end.part == part && end.role == TRole::Contact ? 1 : 0;
  return count;
}

// A switched contact's name: "Cam wheel 3, contact 2", "Upper air lever, contact for
// position 1".
inline std::string ContactWords(TPartId part, int number) {
  if (Part(part).kind == TPartKind::Lever) {
    return std::string(Part(part).name) + ", contact for position " + std::to_string(number);
  }
  return std::string(Part(part).name) + ", contact " + std::to_string(number);
}

}  // namespace part_ends

#pragma once

#include <array>
#include <cstdint>
#include <limits>

// The selector turns: for each notch a selector stands on, the zones beside it where the
// pointer arms a turn to a neighbouring notch, and what that turn does besides storing the
// new notch's targets. Coordinates are diagram pixels, bounds inclusive. A keyboard or wheel
// turn is the turn of the zone on that side.

namespace selector {

// Every zone lies inside this rectangle.
constexpr int AreaLeft = 288;
constexpr int AreaRight = 620;
constexpr int AreaTop = 488;
constexpr int AreaBottom = 623;

constexpr int Open = std::numeric_limits<int>::max();
constexpr int OpenLow = std::numeric_limits<int>::min();

// What an upper turn does to the relays.
enum class TUpperRelayChange : std::uint8_t {
  None,
  Relay1OnThenRelay2OffIfLowerPastZero,  // set Relay1 to 1; then, if LowerSwitch > 0, Relay2 to 0
  Relay1OffThenRelay2On,                 // set Relay1 to 0, then Relay2 to 1
  Relay2Off,                             // set Relay2 to 0
  Relay2OnIfLowerAtZero,                 // if LowerSwitch = 0, set Relay2 to 1
};

// The order of an upper turn's two sounds.
enum class TSoundOrder : std::uint8_t { MotorThenSwitch, SwitchThenMotor };

// What a lower turn does to relay 2 and to the water tap's target.
enum class TLowerRelayChange : std::uint8_t {
  NoRelayChange,
  Relay2OffIfRelay1On,      // if Relay1's State is 1, set Relay2 to 0
  Relay2OnIfUpperNotAbove,  // if UpperSwitch <= 0, set Relay2 to 1
};
enum class TWaterTapChange : std::uint8_t {
  NotStored,
  FiveIfUpperAtOrAbove0,   // 5 if UpperSwitch >= 0; otherwise not stored
  FiveIfUpperAbove0Else0,  // 5 if UpperSwitch > 0, else 0
};

struct TZone {
  int notch;  // the notch the selector stands on
  int minX, maxX, minY, maxY;
  std::uint8_t hotZone;  // 0..8: upper notch hotZone - 4; 9..13: lower notch hotZone - 9
  int turnsTo;
  // Upper turns.
  TUpperRelayChange relays = TUpperRelayChange::None;
  TSoundOrder sounds = TSoundOrder::SwitchThenMotor;
  // Lower turns.
  TLowerRelayChange relay = TLowerRelayChange::NoRelayChange;
  TWaterTapChange waterTap = TWaterTapChange::NotStored;

  constexpr bool Contains(int x, int y) const {
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
  }
};

using enum TUpperRelayChange;
using enum TSoundOrder;
using enum TLowerRelayChange;
using enum TWaterTapChange;

// One object each for the whole program (inline): a zone found in one file is the same zone,
// at the same address, in every other.
// clang-format off
inline constexpr std::array<TZone, 16> UpperZones{{
  //  now  minX     maxX  minY     maxY  hot  to  relay changes                         sounds
  {   -4, OpenLow,  462, OpenLow,  562,   1, -3, None,                                 MotorThenSwitch },
  {   -3, OpenLow,  462,     559, Open,   0, -4, None,                                 MotorThenSwitch },
  {   -3, OpenLow,  462, OpenLow,  547,   2, -2, None,                                 MotorThenSwitch },
  {   -2, OpenLow,  462,     549, Open,   1, -3, None,                                 MotorThenSwitch },
  {   -2, OpenLow,  462, OpenLow,  537,   3, -1, None,                                 MotorThenSwitch },
  {   -1, OpenLow,  347, OpenLow, Open,   2, -2, None,                                 MotorThenSwitch },
  {   -1,     359,  462, OpenLow, Open,   4,  0, Relay1OnThenRelay2OffIfLowerPastZero, MotorThenSwitch },
  {    0, OpenLow,  367, OpenLow, Open,   3, -1, Relay1OffThenRelay2On,                SwitchThenMotor },
  {    0,     374,  462, OpenLow, Open,   5,  1, Relay2Off,                            SwitchThenMotor },
  {    1, OpenLow,  377, OpenLow, Open,   4,  0, Relay2OnIfLowerAtZero,                SwitchThenMotor },
  {    1,     389,  462, OpenLow, Open,   6,  2, None,                                 SwitchThenMotor },
  {    2, OpenLow,  462, OpenLow,  527,   5,  1, None,                                 SwitchThenMotor },
  {    2, OpenLow,  462,     539, Open,   7,  3, None,                                 SwitchThenMotor },
  {    3, OpenLow,  462, OpenLow,  547,   6,  2, None,                                 SwitchThenMotor },
  {    3, OpenLow,  462,     554, Open,   8,  4, None,                                 SwitchThenMotor },
  {    4, OpenLow,  462, OpenLow,  557,   7,  3, None,                                 SwitchThenMotor },
}};

inline constexpr std::array<TZone, 8> LowerZones{{
  //  now  minX   maxX  minY     maxY  hot  to  (upper columns)        relay change              WaterTap target
  {    0,   559,  Open, OpenLow, Open,  10,  1, None, SwitchThenMotor, Relay2OffIfRelay1On,     FiveIfUpperAtOrAbove0  },
  {    1,   464,   567, OpenLow, Open,   9,  0, None, SwitchThenMotor, Relay2OnIfUpperNotAbove, FiveIfUpperAbove0Else0 },
  {    1,   568,  Open, OpenLow, Open,  11,  2, None, SwitchThenMotor, NoRelayChange,           NotStored              },
  {    2,   464,  Open, OpenLow,  543,  10,  1, None, SwitchThenMotor, NoRelayChange,           NotStored              },
  {    2,   464,  Open,     549, Open,  12,  3, None, SwitchThenMotor, NoRelayChange,           NotStored              },
  {    3,   464,  Open, OpenLow,  552,  11,  2, None, SwitchThenMotor, NoRelayChange,           NotStored              },
  {    3,   464,  Open,     559, Open,  13,  4, None, SwitchThenMotor, NoRelayChange,           NotStored              },
  {    4,   464,  Open, OpenLow,  564,  12,  3, None, SwitchThenMotor, NoRelayChange,           NotStored              },
}};
// clang-format on

// The zone armed by a pointer at (x, y) with the selectors at the given notches, or nullptr.
// The lower selector's rows are looked up after the upper ones; a match there wins.
constexpr const TZone* ZoneAt(int upperNotch, int lowerNotch, int x, int y) {
  if (x < AreaLeft || x > AreaRight || y < AreaTop || y > AreaBottom) return nullptr;
  const TZone* found = nullptr;
  for (const TZone& zone : UpperZones) {
    if (zone.notch == upperNotch && zone.Contains(x, y)) {
      found = &zone;
      break;
    }
  }
  for (const TZone& zone : LowerZones) {
    if (zone.notch == lowerNotch && zone.Contains(x, y)) {
      found = &zone;
      break;
    }
  }
  return found;
}

}  // namespace selector

#pragma once

#include <array>
#include <cstdint>
#include <limits>

// Where the pointer arms a selector turn: for each notch a selector stands on, the zones beside
// it that turn it to a neighbour. Coordinates are model pixels, bounds inclusive.

namespace selector {

// The selector pictures' top-left corners in the model.
constexpr int UpperSwitchLeft = 288;
constexpr int UpperSwitchTop = 488;
constexpr int LowerSwitchLeft = 463;
constexpr int LowerSwitchTop = 488;

// Every zone lies inside this rectangle.
constexpr int AreaLeft = 288;
constexpr int AreaRight = 620;
constexpr int AreaTop = 488;
constexpr int AreaBottom = 623;

constexpr int Open = std::numeric_limits<int>::max();
constexpr int OpenLow = std::numeric_limits<int>::min();

struct TZone {
  int notch;  // the notch the selector stands on
  int minX, maxX, minY, maxY;
  std::uint8_t hotZone;  // 0..8: upper notch hotZone - 4; 9..13: lower notch hotZone - 9
  int turnsTo;

  constexpr bool Contains(int x, int y) const {
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
  }
};

// clang-format off
constexpr std::array<TZone, 16> UpperZones{{
  //  now  minX     maxX  minY     maxY  hot  to
  {   -4, OpenLow,  462, OpenLow,  562,   1, -3 },
  {   -3, OpenLow,  462,     559, Open,   0, -4 },
  {   -3, OpenLow,  462, OpenLow,  547,   2, -2 },
  {   -2, OpenLow,  462,     549, Open,   1, -3 },
  {   -2, OpenLow,  462, OpenLow,  537,   3, -1 },
  {   -1, OpenLow,  347, OpenLow, Open,   2, -2 },
  {   -1,     359,  462, OpenLow, Open,   4,  0 },
  {    0, OpenLow,  367, OpenLow, Open,   3, -1 },
  {    0,     374,  462, OpenLow, Open,   5,  1 },
  {    1, OpenLow,  377, OpenLow, Open,   4,  0 },
  {    1,     389,  462, OpenLow, Open,   6,  2 },
  {    2, OpenLow,  462, OpenLow,  527,   5,  1 },
  {    2, OpenLow,  462,     539, Open,   7,  3 },
  {    3, OpenLow,  462, OpenLow,  547,   6,  2 },
  {    3, OpenLow,  462,     554, Open,   8,  4 },
  {    4, OpenLow,  462, OpenLow,  557,   7,  3 },
}};

constexpr std::array<TZone, 8> LowerZones{{
  //  now  minX   maxX  minY     maxY  hot  to
  {    0,   559,  Open, OpenLow, Open,  10,  1 },
  {    1,   464,   567, OpenLow, Open,   9,  0 },
  {    1,   568,  Open, OpenLow, Open,  11,  2 },
  {    2,   464,  Open, OpenLow,  543,  10,  1 },
  {    2,   464,  Open,     549, Open,  12,  3 },
  {    3,   464,  Open, OpenLow,  552,  11,  2 },
  {    3,   464,  Open,     559, Open,  13,  4 },
  {    4,   464,  Open, OpenLow,  564,  12,  3 },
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

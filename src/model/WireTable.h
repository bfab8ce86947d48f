#pragma once

#include <array>
#include <cstdint>

#include "platform/Colour.h"

// The hundred wires of the diagram.
constexpr int WireCount = 100;
// The wire that feeds the compressor's clutch.
inline constexpr int CompressorFeedWire = 100;

// A wire runs horizontally or vertically.
constexpr std::uint8_t WireHorizontal = 0;
constexpr std::uint8_t WireVertical = 1;

// Wire colour codes and the colours they paint.
enum TWireColour : std::uint8_t {
  WireBlack = 0,
  WireWhite = 2,
  WirePurple = 3,
  WireBlue = 4,
  WireBrown = 5,
  WireRed = 6,
  WireGreen = 7,
  WireYellow = 8,
};
TColor WireColourValue(std::uint8_t code);

// Directions of the flow dashes.
enum TFlowDirection : std::uint8_t {
  FlowLeftward = 0,
  FlowRightward = 1,
  FlowUpward = 2,
  FlowDownward = 3,
};

// One wire's place and cable: a segment from (x, y) to the far end `endCoord` (x for a
// horizontal wire, y for a vertical one; always beyond the start), insulation `colour` with a
// tracer line in `tracer` (colour codes). Fixed: worked out from the parts table's places.
struct TWireGeometry {
  std::uint8_t orientation = WireHorizontal;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t endCoord = 0;
  std::uint8_t colour = 0;
  std::uint8_t tracer = 0;

  bool Horizontal() const { return orientation == WireHorizontal; }
  std::int32_t EndX() const { return Horizontal() ? endCoord : x; }
  std::int32_t EndY() const { return Horizontal() ? y : endCoord; }
};

// Wire n = 1..100.
const TWireGeometry& WireGeometry(int n);

// Where wires join: an end of one joins another where it lies on the other's centre line
// (within LineReach pixels, the greater of the two axes) or near one of its end points, where
// the 6-pixel bodies with their round ends touch (within JoinReach); an end joins an
// actuator's terminal within TerminalReach.
inline constexpr int LineReach = 2;
inline constexpr int JoinReach = 5;
inline constexpr int TerminalReach = 2;
// Distance (greater axis) from a point to a wire's centre line.
int DistanceToLine(const TWireGeometry& wire, int x, int y);
// How far a point is from joining a wire: its distance to the centre line where it lies on it
// (within LineReach), else its distance to the nearer end point.
int JoinDistance(const TWireGeometry& wire, int x, int y);

// How many flow dashes a live wire of `length` pixels carries: the length over 15, rounded
// half up. A wire shorter than 8 pixels carries none, live or not.
int DashCount(std::int32_t length);
// The same for wire n: 0 for the wires too short to show their current.
int WireDashCount(int n);

// The wires in the order the frame paints their bodies (later ones lie on top).
extern const std::array<std::uint8_t, WireCount> WireDrawOrder;
// The order in which the model creates them.
extern const std::array<std::uint8_t, WireCount> WireCreationOrder;

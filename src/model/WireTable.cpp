// The hundred wires: their geometry and colours, the order the model creates them and the
// order each frame paints them. End points follow from the layout values and the actuators'
// terminals in the parts table, worked out once at compile time.
#include "model/WireTable.h"

#include <algorithm>
#include <cstdlib>

#include "model/ACUmodellmodul.h"

namespace {

// One cell of the table: a layout value or an actuator's terminal, plus an offset.
enum class TBase : std::uint8_t { Number, Layout, TerminalX, TerminalY };

// Holds a recipe for a pixel coordinate, which Resolve turns into the number. `actuator` and
// `terminal` count only for the two terminal bases. Their defaults must still name a real part,
// because Resolve looks the part up before it tests the base.
struct TCoord {
  TBase base;
  std::int32_t offset;
  TPartId actuator = TPartId::SuctionThrottlingValve;
  int terminal = 0;
};

// A fixed diagram pixel, which stays put when the layout values change.
constexpr TCoord N(std::int32_t value) { return {TBase::Number, value}; }
// The layout value and the offset are added here already, so Resolve treats a Layout cell just
// like a Number.
constexpr TCoord L(int layoutValue, std::int32_t plus) {
  return {TBase::Layout, layoutValue + plus};
}
// These helpers tie a cell to a layout value, so that the wires move along when the value is
// changed. The argument shifts the cell right or down, and a negative one left or up: Wheel3X(-5)
// lies 5 pixels left of Wheel3X().
constexpr TCoord BusY(std::int32_t plus = 0) { return L(layout::BusY, plus); }
constexpr TCoord Wheel1X(std::int32_t plus = 0) { return L(layout::Wheel1X, plus); }
constexpr TCoord Wheel2X(std::int32_t plus = 0) { return L(layout::Wheel2X, plus); }
constexpr TCoord Wheel3X(std::int32_t plus = 0) { return L(layout::Wheel3X, plus); }
constexpr TCoord Wheel4X(std::int32_t plus = 0) { return L(layout::Wheel4X, plus); }
constexpr TCoord LowerWheelX(std::int32_t plus = 0) { return L(layout::LowerWheelX, plus); }
// Wires on the two sides of a break use the same helper with different offsets. Wire 63 ends at
// DiodeRowY() and wire 64 goes on in the same column from DiodeRowY(20), which leaves 20 pixels
// between them.
constexpr TCoord DiodeRowY(std::int32_t plus = 0) { return L(layout::DiodeRowY, plus); }
constexpr TCoord Diode7Y(std::int32_t plus = 0) { return L(layout::Diode7Y, plus); }
constexpr TCoord Diode6Y(std::int32_t plus = 0) { return L(layout::Diode6Y, plus); }
constexpr TCoord Diode2Y(std::int32_t plus = 0) { return L(layout::Diode2Y, plus); }
constexpr TCoord Diode4Y(std::int32_t plus = 0) { return L(layout::Diode4Y, plus); }
constexpr TCoord DiodeColumnX(std::int32_t plus = 0) { return L(layout::DiodeColumnX, plus); }
// A lever's contact for position p: the upper lever's contacts lie at its left, the lower
// lever's at its right.
constexpr TCoord ContactY(int p) { return L(layout::LeverContactY[p], 0); }
// The upper lever's wires have this as their endCoord, while the lower lever's wires have
// LowerContactX() as their x, because a row is written from its left end to its right.
constexpr TCoord UpperContactX() { return L(layout::UpperLeverContactX, 0); }
constexpr TCoord LowerContactX() { return L(layout::LowerLeverContactX, 0); }
// TerminalX[k] of an actuator, plus an offset.
constexpr TCoord TX(TPartId actuator, int k, std::int32_t plus = 0) {
  // Only the actuator and the terminal number are noted here; the place is looked up in Resolve.
  // TX(UpperQuantity, 1, -1) becomes the x of terminal 1 less 1 pixel.
  return {TBase::TerminalX, plus, actuator, k};
}
// TerminalY of an actuator, plus an offset.
constexpr TCoord TY(TPartId actuator, std::int32_t plus = 0) {
  // No terminal number is needed, since the y is worked out from the actuator's place alone and is
  // the same for all its terminals.
  return {TBase::TerminalY, plus, actuator};
}

// Turns a cell into diagram pixels. A terminal cell starts from the left and top of its actuator
// in the parts table, so moving an actuator there takes the wire ends at its terminals along with
// it.
constexpr std::int32_t Resolve(const TCoord& cell) {
  const TPartRow& actuator = Part(cell.actuator);
  const layout::TPlace place{actuator.left, actuator.top};
  switch (cell.base) {
    case TBase::Number:
    case TBase::Layout: return cell.offset;
    case TBase::TerminalX: return layout::TerminalX(place, cell.terminal) + cell.offset;
    case TBase::TerminalY: return layout::TerminalY(place) + cell.offset;
  }
  // Each TBase value has returned by now; this line only gives the function a result on every
  // path.
  return cell.offset;
}

// One wire as written in the table. `endCoord` is an x for a horizontal wire and a y for a
// vertical one, and the other coordinate stays that of the start. Wire 2 runs from (65, 512) to
// (104, 512), where wire 1 begins and goes down to (104, 565).
struct TWireRow {
  int number;
  std::uint8_t orientation;
  // The start must be the left or top end, with endCoord no smaller than the coordinate it
  // continues: the distances below and the dash count both measure from start to end.
  TCoord x, y, endCoord;
  std::uint8_t colour, tracer;
};

// Short names that keep a table row on one line; they are local to this file.
constexpr std::uint8_t H = WireHorizontal;
constexpr std::uint8_t V = WireVertical;
constexpr std::uint8_t Black = WireBlack, White = WireWhite, Purple = WirePurple, Blue = WireBlue,
                       Brown = WireBrown, Red = WireRed, Green = WireGreen, Yellow = WireYellow;
using enum TPartId;

// clang-format off
constexpr TWireRow WireRows[WireCount] = {
  // wire orient. X  Y  EndCoord  Colour  Tracer
  { 1, V, N(104), N(512), N(565), Black, Black},
  { 2, H, N(65), N(512), N(104), Black, Black},
  { 3, V, N(55), BusY(), N(512), Green, Green},
  { 4, H, N(55), BusY(), LowerWheelX(25), Green, Green},
  { 5, V, Wheel1X(25), N(450), BusY(), Green, Green},
  { 6, V, Wheel2X(25), N(450), BusY(), Green, Green},
  { 7, V, Wheel3X(25), N(450), BusY(), Green, Green},
  { 8, V, Wheel4X(25), N(450), BusY(), Green, Green},
  { 9, V, LowerWheelX(25), N(450), BusY(), Green, Green},
  { 10, V, TX(WaterTap, 5), N(200), BusY(), Green, Green},
  { 11, V, N(645), BusY(), N(500), Green, Green},
  { 12, H, TX(BullsEyesFlap, 1), N(433), Wheel4X(), Blue, Yellow},
  { 13, V, TX(BullsEyesFlap, 1), N(433), N(478), Blue, Yellow},
  { 14, H, N(278), N(478), TX(BullsEyesFlap, 1), Blue, Yellow},
  { 15, V, N(278), N(480), N(500), Blue, Yellow},
  { 16, V, TX(UpperQuantity, 5), TY(UpperQuantity), ContactY(3), Blue, Black},
  { 17, H, TX(UpperQuantity, 5), ContactY(3), UpperContactX(), Blue, Black},
  { 18, V, TX(UpperQuantity, 3), TY(UpperQuantity), ContactY(2), Blue, Red},
  { 19, H, TX(UpperQuantity, 3), ContactY(2), UpperContactX(), Blue, Red},
  { 20, V, TX(UpperQuantity, 2), TY(UpperQuantity), ContactY(1), Blue, Green},
  { 21, H, TX(UpperQuantity, 2), ContactY(1), UpperContactX(), Blue, Green},
  { 22, V, TX(UpperQuantity, 1), TY(UpperQuantity), N(408), Blue, White},
  { 23, V, TX(UpperQuantity, 1), N(431), ContactY(0), Blue, Brown},
  { 24, H, TX(UpperQuantity, 1), ContactY(0), UpperContactX(), Blue, Brown},
  { 25, H, TX(UpperQuantity, 1, -1), N(400), Wheel1X(5), Blue, White},
  { 26, V, Wheel1X(5), N(400), N(416), Blue, White},
  { 27, V, TX(LeftRecirculationFlap, 1), TY(LeftRecirculationFlap), Diode2Y(), Red, Black},
  { 28, H, TX(LeftRecirculationFlap, 1), Diode2Y(), N(200), Red, Black},
  { 29, H, N(220), Diode2Y(), Wheel1X(56), Red, Green},
  { 30, H, Wheel1X(56), Diode2Y(), TX(RightRecirculationFlap, 1), Red, Green},
  { 31, V, TX(RightRecirculationFlap, 5), TY(RightRecirculationFlap), Diode4Y(), Red, Yellow},
  { 32, V, Wheel1X(56), Diode2Y(), N(428), Red, Green},
  { 33, H, Wheel1X(50), N(428), Wheel1X(56), Red, Green},
  { 34, V, TX(LeftRecirculationFlap, 5), TY(LeftRecirculationFlap), Diode4Y(), Red, Blue},
  { 35, H, TX(LeftRecirculationFlap, 5), Diode4Y(), N(200), Red, Blue},
  { 36, H, N(220), Diode4Y(), Wheel2X(), Red, Yellow},
  { 37, H, Wheel2X(), Diode4Y(), TX(RightRecirculationFlap, 5), Red, Yellow},
  { 38, V, TX(RightRecirculationFlap, 1), TY(RightRecirculationFlap), Diode2Y(), Red, Green},
  { 39, V, Wheel2X(5), Diode4Y(), N(416), Red, Yellow},
  { 40, V, TX(SuctionThrottlingValve, 5), TY(SuctionThrottlingValve), N(443), Black, Brown},
  { 41, H, TX(SuctionThrottlingValve, 5), N(443), Wheel2X(), Black, Brown},
  { 42, V, TX(SuctionThrottlingValve, 3), TY(SuctionThrottlingValve), TY(SuctionThrottlingValve, 30), Black, Blue},
  { 43, H, TX(SuctionThrottlingValve, 3), TY(SuctionThrottlingValve, 30), Wheel3X(-5), Black, Blue},
  { 44, V, Wheel3X(-5), TY(SuctionThrottlingValve, 30), N(428), Black, Blue},
  { 45, V, TX(SuctionThrottlingValve, 2), TY(SuctionThrottlingValve), TY(SuctionThrottlingValve, 40), Black, White},
  { 46, H, TX(SuctionThrottlingValve, 2), TY(SuctionThrottlingValve, 40), Wheel3X(5), Black, White},
  { 47, V, Wheel3X(5), TY(SuctionThrottlingValve, 40), N(418), Black, White},
  { 48, V, TX(SuctionThrottlingValve, 1), TY(SuctionThrottlingValve), TY(SuctionThrottlingValve, 50), Black, Red},
  { 49, H, TX(SuctionThrottlingValve, 1), TY(SuctionThrottlingValve, 50), Wheel3X(15), Black, Red},
  { 50, V, Wheel3X(15), TY(SuctionThrottlingValve, 50), Diode6Y(5), Black, Red},
  { 51, V, Wheel3X(15), Diode6Y(5), N(408), Black, Red},
  { 52, V, TX(UpperTemperature, 1), TY(UpperTemperature), Diode7Y(), Yellow, Blue},
  { 53, V, TX(UpperTemperature, 1), Diode7Y(5), N(405), Yellow, Blue},
  { 54, V, TX(UpperTemperature, 2), TY(UpperTemperature), N(408), Yellow, White},
  { 55, V, TX(UpperTemperature, 3), TY(UpperTemperature), N(418), Yellow, Red},
  { 56, V, TX(UpperTemperature, 4), TY(UpperTemperature), N(428), Yellow, Brown},
  { 57, V, TX(UpperTemperature, 5), TY(UpperTemperature), N(438), Yellow, Black},
  { 58, H, Wheel3X(50), N(438), TX(UpperTemperature, 5), Yellow, Black},
  { 59, H, N(580), N(215), N(587), Yellow, Purple},
  { 60, V, N(590), N(215), Diode7Y(60), Yellow, Purple},
  { 61, H, Wheel4X(4), Diode7Y(60), N(590), Yellow, Purple},
  { 62, V, Wheel4X(4), Diode7Y(60), N(417), Yellow, Purple},
  { 63, V, TX(BullsEyesFlap, 1), TY(BullsEyesFlap), DiodeRowY(), Purple, Yellow},
  { 64, V, TX(BullsEyesFlap, 1), DiodeRowY(20), N(428), Blue, Yellow},
  { 65, V, TX(BullsEyesFlap, 5), TY(BullsEyesFlap), DiodeRowY(), Purple, Blue},
  { 66, V, TX(BullsEyesFlap, 5), DiodeRowY(20), N(388), Blue, Blue},
  { 67, H, TX(BullsEyesFlap, 5), N(388), TX(BullsEyesFlap, 5, 40), Blue, Blue},
  { 68, V, TX(BullsEyesFlap, 5, 40), N(388), N(428), Blue, Blue},
  { 69, H, Wheel4X(50), N(428), TX(BullsEyesFlap, 5, 40), Blue, Blue},
  { 70, H, TX(BullsEyesFlap, 5), DiodeRowY(30), N(557), Blue, Blue},
  { 71, V, N(557), N(250), DiodeRowY(30), Blue, Blue},
  { 72, H, DiodeColumnX(20), Diode7Y(5), TX(BullsEyesFlap, 5), Blue, Blue},
  { 73, H, TX(UpperTemperature, 1), Diode7Y(5), DiodeColumnX(), Yellow, Blue},
  { 74, H, DiodeColumnX(20), Diode6Y(5), TX(BullsEyesFlap, 1), Blue, Yellow},
  { 75, H, Wheel3X(15), Diode6Y(5), DiodeColumnX(), Black, Red},
  { 76, V, N(577), N(201), N(218), Yellow, Purple},
  { 77, V, N(577), N(250), N(438), White, Red},
  { 78, H, N(577), N(438), N(645), White, Red},
  { 79, V, TX(WaterTap, 5), TY(WaterTap), TY(WaterTap, 10), White, Purple},
  { 80, H, TX(WaterTap, 4, -4), TY(WaterTap, 10), TX(WaterTap, 5), White, Purple},
  { 81, V, TX(WaterTap, 4, -4), TY(WaterTap, 10), N(170), White, Purple},
  { 82, V, TX(WaterTap, 5), TY(WaterTap, 25), N(170), White, Yellow},
  { 83, H, TX(WaterTap, 1), TY(WaterTap, 25), TX(WaterTap, 5), White, Yellow},
  { 84, V, TX(WaterTap, 1), TY(WaterTap), TY(WaterTap, 25), White, Yellow},
  { 85, V, TX(LowerTemperature, 1), TY(LowerTemperature), N(408), Brown, Yellow},
  { 86, V, TX(LowerTemperature, 2), TY(LowerTemperature), N(408), Brown, Green},
  { 87, V, TX(LowerTemperature, 3), TY(LowerTemperature), N(418), Brown, Blue},
  { 88, V, TX(LowerTemperature, 4), TY(LowerTemperature), N(428), Brown, Red},
  { 89, V, TX(LowerTemperature, 5), TY(LowerTemperature), N(438), Brown, Black},
  { 90, H, LowerWheelX(50), N(438), TX(LowerTemperature, 5), Brown, Black},
  { 91, V, TX(LowerQuantity, 1), TY(LowerQuantity), ContactY(0), Purple, White},
  { 92, V, TX(LowerQuantity, 2), TY(LowerQuantity), ContactY(1), Purple, Red},
  { 93, V, TX(LowerQuantity, 3), TY(LowerQuantity), ContactY(2), Purple, Brown},
  { 94, V, TX(LowerQuantity, 5), TY(LowerQuantity), ContactY(3), Purple, Black},
  { 95, H, LowerContactX(), ContactY(0), TX(LowerQuantity, 1), Purple, White},
  { 96, H, LowerContactX(), ContactY(1), TX(LowerQuantity, 2), Purple, Red},
  { 97, H, LowerContactX(), ContactY(2), TX(LowerQuantity, 3), Purple, Brown},
  { 98, H, LowerContactX(), ContactY(3), TX(LowerQuantity, 5), Purple, Black},
  { 99, H, TX(BullsEyesFlap, 5, 40), N(388), N(850), Blue, Blue},
  {100, V, N(850), N(388), N(442), Blue, Blue},};
// clang-format on

constexpr bool RowsInWireOrder() {
  // Row 0 must carry number 1 and the last row WireCount, so a swapped, doubled or left out number
  // is found.
  for (int i = 0; i < WireCount; ++i) {
    if (WireRows[i].number != i + 1) return false;
  }
  return true;
}
// WireGeometry finds a wire by its place in the table and never reads `number`. Without this check
// a row put in the wrong place would give two or more wires each other's ends and colours, while
// the build still passed.
static_assert(RowsInWireOrder(), "row n of the wire table describes wire n");

// Handed to every wire alike when it is created.
constexpr std::uint8_t WireStyle = 3;

}  // namespace

// clang-format off
const std::array<std::uint8_t, 100> WireCreationOrder = {
   1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
  21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 38, 32, 33, 34, 35, 36, 37, 31, 39, 40,
  41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
  61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 99, 100, 73, 74, 75, 76, 77, 78,
  79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 95, 96, 97, 98, 91, 92, 93, 94,
};

// Holds wire numbers from 1, each of the hundred once. Where two wires meet or cross, the one
// later in the list is painted over the earlier, so changing the order can change the picture.
// Wires 35 and 34 share a corner, for instance, and 34 comes out on top there.
const std::array<std::uint8_t, 100> WireDrawOrder = {
   1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
  21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 34, 36, 37, 38, 39, 40,
  41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
  61, 62, 63, 64, 75, 65, 66, 67, 70, 71, 72, 73, 74, 76, 68, 69, 99, 100, 77, 78,
  79, 82, 83, 84, 80, 81, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98,
};
// clang-format on

namespace {

// Resolves the three coordinates of each row and takes over orientation and colours as they are.
// Wire n lands at index n - 1, as in the table.
constexpr std::array<TWireGeometry, WireCount> ResolveWires() {
  std::array<TWireGeometry, WireCount> wires{};
  for (int i = 0; i < WireCount; ++i) {
    const TWireRow& row = WireRows[i];
    wires[i] = {row.orientation,       Resolve(row.x), Resolve(row.y),
                Resolve(row.endCoord), row.colour,     row.tracer};
  }
  return wires;
}

// Being constexpr, the array is complete before any code runs, so other static initialisers may
// use it without regard to their order. A table cell that cannot be evaluated at compile time
// stops the build.
constexpr std::array<TWireGeometry, WireCount> Wires = ResolveWires();

}  // namespace

// `n` is the wire number, 1 to WireCount, and is not checked. The reference stays valid for the
// whole run.
const TWireGeometry& WireGeometry(int n) { return Wires[n - 1]; }

// The distance to the wire as the larger of two parts: how far the point lies beside the line, and
// how far it lies past an end. Between the ends only the first counts, and a point on the wire
// gives 0. For wire 2, x 65 to 104 at y 512, the point (110, 515) is 3 beside and 6 past the end,
// which makes 6.
int DistanceToLine(const TWireGeometry& wire, int x, int y) {
  const int startAlong = wire.Horizontal() ? wire.x : wire.y;
  const int along = wire.Horizontal() ? x : y;
  const int across = wire.Horizontal() ? std::abs(y - wire.y) : std::abs(x - wire.x);
  // This assumes startAlong is not above endCoord; at most one of the two branches then applies.
  const int outside = along < startAlong      ? startAlong - along
                      : along > wire.endCoord ? along - wire.endCoord
                                              : 0;
  return std::max(across, outside);
}

// Near the line this is the plain distance to it, but beyond LineReach only the two ends count, so
// a point off the middle of a long wire is rated far away. Take wire 1, x 104 from y 512 to 565,
// and the point (114, 538): it is 10 from the line, yet 26 from the start and 27 from the end. If
// 10 is beyond LineReach, the result is 26.
int JoinDistance(const TWireGeometry& wire, int x, int y) {
  const int toLine = DistanceToLine(wire, x, y);
  if (toLine <= LineReach) return toLine;
  // The larger of the two offsets, the same measure DistanceToLine uses, so both results can be
  // compared with each other.
  const int toStart = std::max(std::abs(x - wire.x), std::abs(y - wire.y));
  const int toEnd = std::max(std::abs(x - wire.EndX()), std::abs(y - wire.EndY()));
  return std::min(toStart, toEnd);
}

int DashCount(std::int32_t length) {
  const double quotient = length / 15.0;
  // The cast cuts towards zero, so a negative length gives zero or less and a loop over the dashes
  // does not run.
  const auto whole = static_cast<int>(quotient);
  return (quotient - whole >= 0.5) ? whole + 1 : whole;
}

// Measures the length from the table just as DrawFlow measures it from the wire object, so both
// reach the same count. Wire 1 is 53 long, which gives 3.53 and so 4 dashes.
int WireDashCount(int n) {
  const TWireGeometry& wire = WireGeometry(n);
  return DashCount(wire.endCoord - (wire.Horizontal() ? wire.x : wire.y));
}

// Creates the wires in the listed order, but stores each by its number, so wire n is found at
// index n - 1 whatever its turn. Buffer must exist before this is called, because it is
// dereferenced for each wire.
void TACUmodell::CreateWires() {
  for (std::uint8_t number : WireCreationOrder) {
    const TWireGeometry& wire = WireGeometry(number);
    Make(W[number - 1], "W", number, *Buffer, wire.orientation, wire.x, wire.y, wire.endCoord,
         wire.colour, wire.tracer, WireStyle);
  }
}

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "components/MotorModul.h"
#include "platform/TextRoom.h"

// The unit's parts: one row per part with its id, its place in the diagram, its captions as the
// frame draws them, the one name every reader of the diagram uses for it (status bar, tool tips,
// trace, legend, screen reader) and, for the levers, their contacts. The layout values that
// several parts and wires share come first; every place is written here once.

// The diagram: the back buffer's size, in diagram pixels.
constexpr int DiagramWidth = 943;
constexpr int DiagramHeight = 642;

namespace layout {

// The layout values, in the order the model sets them; two follow from others.
constexpr int Diode2Y = 370;
constexpr int Diode4Y = 355;
constexpr int Wheel1X = 190;
constexpr int Wheel2X = Wheel1X + 80;
constexpr int Wheel3X = 342;
constexpr int Wheel4X = 485;
constexpr int LowerWheelX = 648;
constexpr int DiodeRowY = 240;
constexpr int Diode7Y = 280;
constexpr int Diode6Y = Diode7Y + 30;
constexpr int BusY = 465;

// Every cam wheel's picture has its top here.
constexpr int WheelTop = 408;

// The actuators' places (their pictures' top-left corners).
struct TPlace {
  int left;
  int top;
};
constexpr TPlace SuctionThrottlingValve{190, 130};
constexpr TPlace UpperQuantity{88, 30};
constexpr TPlace LeftRecirculationFlap{20, 250};
constexpr TPlace UpperTemperature{325, 30};
constexpr TPlace BullsEyesFlap{430, 130};
constexpr TPlace WaterTap{524, 30};
constexpr TPlace LowerTemperature{630, 130};
constexpr TPlace LowerQuantity{720, 30};
constexpr TPlace RightRecirculationFlap{820, 250};

// Terminal k = 1..5 of an actuator at `place`.
constexpr int TerminalX(TPlace place, int k) { return place.left + TMotor::TerminalOffsetX(k); }
constexpr int TerminalY(TPlace place) { return place.top + TMotor::TerminalOffsetY; }

// Left edge of the Diode 6 and Diode 7 pictures.
constexpr int DiodeColumnX = TerminalX(BullsEyesFlap, 5) - 75;

// The selectors' pictures.
constexpr TPlace UpperSwitch{288, 488};
constexpr TPlace LowerSwitch{463, 488};

// The levers: their rectangles over the diagram, and their contacts. A lever's feed comes in
// at its top; its contact for position p (0 in .. 3 out) lies at ContactY[p], at the lever's
// contact x (left of the upper lever, right of the lower one).
constexpr int LeverTop = 496;
constexpr int LeverWidth = 45;
constexpr int LeverHeight = 126;
constexpr int UpperLeverLeft = 240;
constexpr int LowerLeverLeft = 640;
constexpr std::array<int, 4> LeverContactY{508, 543, 578, 610};
constexpr int UpperLeverContactX = 236;
constexpr int LowerLeverContactX = LowerLeverLeft + LeverWidth;

// Where the battery, the fuse box and the compressor are drawn, and the fuse: the gap between
// the feed from the fuse box and the lead to the battery.
constexpr TPlace Battery{30, 560};
constexpr TPlace Fuses{30, 430};
constexpr TPlace Compressor{830, 400};

}  // namespace layout

enum class TPartKind : std::uint8_t {
  Actuator,
  Relay,
  Diode,
  CamWheel,
  Selector,
  Lever,
  Battery,
  Fuse,
  FuseBox,
  Compressor,
};

// Every part, in the order the frame draws them (later ones on top); the actuators first.
enum class TPartId : std::uint8_t {
  SuctionThrottlingValve,
  UpperQuantity,
  LeftRecirculationFlap,
  UpperTemperature,
  BullsEyesFlap,
  WaterTap,
  LowerTemperature,
  LowerQuantity,
  RightRecirculationFlap,
  Relay1,
  Relay2,
  UpperSelector,
  LowerSelector,
  UpperLever,
  LowerLever,
  Battery,
  FuseBox,
  Fuse,
  Compressor,
  Wheel1,
  Wheel2,
  Wheel3,
  Wheel4,
  LowerWheel,
  Diode1,
  Diode2,
  Diode3,
  Diode4,
  Diode5,
  Diode6,
  Diode7,
};
constexpr int PartCount = 31;
constexpr int ActuatorCount = 9;

// A text drawn with a part: where its cell starts and the first pixel its ink must not reach
// (the diagram's edge, the next text on its line, a wire or a picture to its right, found in
// the frame at rest; wires keep their places in every state).
struct TCaption {
  const char* text = nullptr;
  int x = 0;
  int y = 0;
  int limit = 0;
};

struct TPartRow {
  TPartId id;
  TPartKind kind;
  int index;           // within its kind, from 0 (Relay 1, Diode 1, Cam wheel 1 are 0)
  const char* member;  // the model's member that holds its picture; "" for none
  const char* name;    // the name every reader of the diagram uses
  int left;            // where its picture is drawn (levers and the fuse: their rectangle)
  int top;
  int width;  // a fixed size (levers, the fuse); 0: the size of its picture
  int height;
  std::array<TCaption, 2> captions;
};

namespace parts_detail {

namespace L = layout;
using P = TPartId;
using K = TPartKind;

// The actuators' pictures are drawn at their places; their captions above them.
constexpr TPartRow Actuator(P id, int index, const char* member, const char* name, L::TPlace place,
                            TCaption caption) {
  return {id, K::Actuator, index, member, name, place.left, place.top, 0, 0, {caption}};
}

constexpr int T1 = L::TerminalX(L::BullsEyesFlap, 1);
constexpr int T5 = L::TerminalX(L::BullsEyesFlap, 5);
constexpr int UpperQuantityT1 = L::TerminalX(L::UpperQuantity, 1);

// clang-format off
constexpr std::array<TPartRow, PartCount> Rows{{
  // A caption's limit names what stops it.
  Actuator(P::SuctionThrottlingValve, 0, "SuctionThrottlingValve", "Suction throttling valve",
           L::SuctionThrottlingValve, {"Suction throttling valve", 190, 110, 363}),  // Upper temperature's picture
  Actuator(P::UpperQuantity, 1, "UpperQuantity", "Upper quantity",
           L::UpperQuantity, {"Upper quantity", 90, 15, 325}),  // the caption "Upper temperature"
  // The wire down from Upper quantity, whose body starts at x 128; the condensed face's last,
  // faint column of the "p" already lies on that body's edge.
  Actuator(P::LeftRecirculationFlap, 2, "LeftRecirculationFlap", "Left recirculation flap",
           L::LeftRecirculationFlap, {"Left resirculation flap", 25, 235, 129}),
  Actuator(P::UpperTemperature, 3, "UpperTemperature", "Upper temperature",
           L::UpperTemperature, {"Upper temperature", 325, 15, 554}),  // the caption "WaterTap"
  Actuator(P::BullsEyesFlap, 4, "BullsEyesFlap", "Bull's-eye flap",
           L::BullsEyesFlap, {"Bull\u00B4s eyes flap", 460, 115, 564}),  // WaterTap's picture
  Actuator(P::WaterTap, 5, "WaterTap", "Water tap",
           L::WaterTap, {"WaterTap", 554, 15, 750}),  // the caption "Lower quantity"
  Actuator(P::LowerTemperature, 6, "LowerTemperature", "Lower temperature",
           L::LowerTemperature, {"Lower temperature", 640, 115, 760}),  // Lower quantity's picture and wires
  Actuator(P::LowerQuantity, 7, "LowerQuantity", "Lower quantity",
           L::LowerQuantity, {"Lower quantity", 750, 15, 943}),  // the diagram's right edge
  Actuator(P::RightRecirculationFlap, 8, "RightRecirculationFlap", "Right recirculation flap",
           L::RightRecirculationFlap, {"Right resirculation flap", 820, 235, 943}),  // the right edge

  // id               kind          index member         name              left, top            w, h  captions
  {P::Relay1,         K::Relay,     0, "Relay1",      "Relay 1",        552, 220,               0, 0, {{{"Relay 1", 522, 205, 574}}}},  // a wire right of it
  {P::Relay2,         K::Relay,     1, "Relay2",      "Relay 2",        572, 170,               0, 0, {{{"Relay 2", 542, 155, 584}}}},  // a wire right of it
  {P::UpperSelector,  K::Selector,  0, "UpperSwitch", "Upper selector", L::UpperSwitch.left, L::UpperSwitch.top, 0, 0, {}},
  {P::LowerSelector,  K::Selector,  1, "LowerSwitch", "Lower selector", L::LowerSwitch.left, L::LowerSwitch.top, 0, 0, {}},
  {P::UpperLever,     K::Lever,     0, "",            "Upper air lever", L::UpperLeverLeft, L::LeverTop, L::LeverWidth, L::LeverHeight,
   {{{"In", 252, 483, 275},        // the wire right of the upper lever
     {"Out", 252, 625, 652}}}},    // the lower lever's "Out"
  {P::LowerLever,     K::Lever,     1, "",            "Lower air lever", L::LowerLeverLeft, L::LeverTop, L::LeverWidth, L::LeverHeight,
   {{{"In", 652, 483, 760},        // a wire down from Lower quantity
     {"Out", 652, 625, 763}}}},    // the notice
  {P::Battery,        K::Battery,   0, "Battery",     "Battery",        L::Battery.left, L::Battery.top, 0, 0, {}},
  {P::FuseBox,        K::FuseBox,   0, "Fuses",       "Fuse box",       L::Fuses.left, L::Fuses.top,     0, 0, {}},
  {P::Fuse,           K::Fuse,      0, "",            "Fuse 11",        53, 507,                14, 11,
   {{{"Fuse 11", 82, 493, 128}}}},   // the wire down from Upper quantity
  {P::Compressor,     K::Compressor, 0, "Compressor", "Compressor",     L::Compressor.left, L::Compressor.top, 0, 0,
   {{{"Compressor", 830, 480, 943}}}},  // the diagram's right edge
  {P::Wheel1,         K::CamWheel,  0, "Wheel1",      "Cam wheel 1",     L::Wheel1X,     L::WheelTop, 0, 0, {}},
  {P::Wheel2,         K::CamWheel,  1, "Wheel2",      "Cam wheel 2",     L::Wheel2X,     L::WheelTop, 0, 0, {}},
  {P::Wheel3,         K::CamWheel,  2, "Wheel3",      "Cam wheel 3",     L::Wheel3X,     L::WheelTop, 0, 0, {}},
  {P::Wheel4,         K::CamWheel,  3, "Wheel4",      "Cam wheel 4",     L::Wheel4X,     L::WheelTop, 0, 0, {}},
  {P::LowerWheel,     K::CamWheel,  4, "LowerWheel",  "Lower cam wheel", L::LowerWheelX, L::WheelTop, 0, 0, {}},
  {P::Diode1, K::Diode, 0, "Diode1", "Diode 1", T5 - 5, L::DiodeRowY, 0, 0,
   {{{"Diode 1", T5 + 7, L::DiodeRowY, 552}}}},  // Relay 1's picture
  {P::Diode2, K::Diode, 1, "Diode2", "Diode 2", 200, L::Diode2Y - 5, 0, 0,
   {{{"Diode 2", 190, 377, 243}}}},  // a wire
  {P::Diode3, K::Diode, 2, "Diode3", "Diode 3", UpperQuantityT1 - 6, 410, 0, 0,
   {{{"Diode 3", UpperQuantityT1 - 50, 410, 125}}}},  // Diode 3's picture
  {P::Diode4, K::Diode, 3, "Diode4", "Diode 4", 200, L::Diode4Y - 5, 0, 0,
   {{{"Diode 4", 190, L::Diode4Y - 20, 262}}}},  // a wire
  {P::Diode5, K::Diode, 4, "Diode5", "Diode 5", T1 - 5, L::DiodeRowY, 0, 0,
   {{{"Diode 5", T1 - 45, L::DiodeRowY, 468}}}},  // Diode 5's picture
  {P::Diode6, K::Diode, 5, "Diode6", "Diode 6", L::DiodeColumnX, L::Diode6Y, 0, 0,
   {{{"Diode 6", L::DiodeColumnX - 5, L::Diode6Y + 10, 470}}}},  // a wire
  {P::Diode7, K::Diode, 6, "Diode7", "Diode 7", L::DiodeColumnX, L::Diode7Y, 0, 0,
   {{{"Diode 7", L::DiodeColumnX - 5, L::Diode7Y + 10, 470}}}},  // a wire
}};
// clang-format on

constexpr bool RowsInIdOrder() {
  for (int i = 0; i < PartCount; ++i) {
    if (static_cast<int>(Rows[i].id) != i) return false;
  }
  return true;
}
static_assert(RowsInIdOrder(), "row n of the parts table describes part n");

}  // namespace parts_detail

constexpr const TPartRow& Part(TPartId id) { return parts_detail::Rows[static_cast<int>(id)]; }
constexpr std::span<const TPartRow> Parts() { return parts_detail::Rows; }

namespace parts_detail {

// Each part's id in files (state files from format 2), by part id. Written into users' files:
// never change one; a new part gets a new id.
constexpr std::array<const char*, PartCount> Keys{{
    "suction-throttling-valve",
    "upper-quantity",
    "left-recirculation-flap",
    "upper-temperature",
    "bulls-eye-flap",
    "water-tap",
    "lower-temperature",
    "lower-quantity",
    "right-recirculation-flap",
    "relay-1",
    "relay-2",
    "upper-selector",
    "lower-selector",
    "upper-air-lever",
    "lower-air-lever",
    "battery",
    "fuse-box",
    "fuse-11",
    "compressor",
    "cam-wheel-1",
    "cam-wheel-2",
    "cam-wheel-3",
    "cam-wheel-4",
    "lower-cam-wheel",
    "diode-1",
    "diode-2",
    "diode-3",
    "diode-4",
    "diode-5",
    "diode-6",
    "diode-7",
}};

constexpr bool KeysDiffer() {
  for (int i = 0; i < PartCount; ++i) {
    for (int j = i + 1; j < PartCount; ++j) {
      if (std::string_view(Keys[i]) == Keys[j]) return false;
    }
  }
  return true;
}
static_assert(KeysDiffer(), "no two parts share an id");

}  // namespace parts_detail

// The part's id in files: "water-tap", "relay-1".
constexpr const char* PartKey(TPartId id) { return parts_detail::Keys[static_cast<int>(id)]; }

// The actuators: part ids 0..8, in the order the frame draws them.
constexpr TPartId ActuatorId(int index) { return static_cast<TPartId>(index); }
constexpr int ActuatorIndex(TPartId id) { return static_cast<int>(id); }

// The nine actuators' ids, in that order.
constexpr std::array<TPartId, ActuatorCount> AllActuators = [] {
  std::array<TPartId, ActuatorCount> ids{};
  for (int index = 0; index < ActuatorCount; ++index) ids[index] = ActuatorId(index);
  return ids;
}();

// The hint at the bottom right of the diagram, drawn first.
constexpr TCaption NoticeCaption{"Click beside a notch to turn a knob", DiagramWidth - 180,
                                 DiagramHeight - 20, DiagramWidth};

// How many parts have a picture of their own, and how many captions the parts have.
constexpr int CountPictures() {
  int count = 0;
  for (const TPartRow& row : parts_detail::Rows) count += row.member[0] != '\0' ? 1 : 0;
  return count;
}
constexpr int CountCaptions() {
  int count = 0;
  for (const TPartRow& row : parts_detail::Rows) {
    for (const TCaption& caption : row.captions) count += caption.text != nullptr ? 1 : 0;
  }
  return count;
}
constexpr int PictureCount = CountPictures();
constexpr int CaptionCount = CountCaptions();

// Every text the frame writes, with the room the layout leaves it: the notice, then the parts'
// captions in drawing order.
constexpr std::array<TTextRoom, CaptionCount + 1> TextRoomsOfParts() {
  std::array<TTextRoom, CaptionCount + 1> rooms{};
  rooms[0] = {NoticeCaption.text, NoticeCaption.x, NoticeCaption.limit};
  int n = 1;
  for (const TPartRow& row : parts_detail::Rows) {
    for (const TCaption& caption : row.captions) {
      if (caption.text != nullptr) rooms[n++] = {caption.text, caption.x, caption.limit};
    }
  }
  return rooms;
}

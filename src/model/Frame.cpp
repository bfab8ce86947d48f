// Composing one frame of the diagram in the back buffer.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "model/ACUmodellmodul.h"
#include "model/FlowRules.h"
#include "model/WireTable.h"
#include "platform/Canvas.h"

namespace {

// A one-line hint for a first-time user, at the bottom right of the diagram.
constexpr const char* NoticeText = "Click beside a notch to turn a knob";

// Every text of the frame, where it starts and the first pixel its ink must not reach: the
// diagram's right edge, the next text on its line, or the first wire or picture to its right
// on the rows of its cell (found in the frame at rest; wires keep their places in every state).
constexpr TTextRoom TextRoomTable[] = {
    // {text, left, limit}                      what stops it
    {NoticeText, 763, 943},                  // the diagram's right edge
    {"Suction throttling valve", 190, 363},  // Upper temperature's picture
    {"Upper quantity", 90, 325},             // the caption "Upper temperature"
    // The wire down from Upper quantity, whose body starts at x 128; the condensed face's
    // last, faint column of the "p" already lies on that body's edge.
    {"Left resirculation flap", 25, 129},
    {"Upper temperature", 325, 554},         // the caption "WaterTap"
    {"Bull\u00B4s eyes flap", 460, 564},     // WaterTap's picture
    {"WaterTap", 554, 750},                  // the caption "Lower quantity"
    {"Lower temperature", 640, 760},         // Lower quantity's picture and wires
    {"Lower quantity", 750, 943},            // the diagram's right edge
    {"Right resirculation flap", 820, 943},  // the diagram's right edge
    {"Relay 1", 522, 574},                   // a wire right of Relay 1
    {"Relay 2", 542, 584},                   // a wire right of Relay 2
    {"In", 252, 275},                        // the wire right of the upper lever
    {"Out", 252, 652},                       // the lower lever's "Out"
    {"In", 652, 760},                        // a wire down from Lower quantity
    {"Out", 652, 763},                       // the notice
    {"Fuse 11", 82, 128},                    // the wire down from Upper quantity
    {"Compressor", 830, 943},                // the diagram's right edge
    {"Diode 1", 512, 552},                   // Relay 1's picture
    {"Diode 2", 190, 243},                   // a wire
    {"Diode 3", 81, 125},                    // Diode 3's picture
    {"Diode 4", 190, 262},                   // a wire
    {"Diode 5", 428, 468},                   // Diode 5's picture
    {"Diode 6", 425, 470},                   // a wire
    {"Diode 7", 425, 470},                   // a wire
};

}  // namespace

std::span<const TTextRoom> TACUmodell::TextRooms() { return TextRoomTable; }

void TACUmodell::Paint() {
  FlowPhase += 3;
  if (FlowPhase == 12) FlowPhase = 0;
  ComposeFrame();
}

namespace {

// One piece of the layer below the dashes: a picture at a place, then a text at its own place;
// either may be missing.
struct TPiece {
  const TImage* image = nullptr;
  int x = 0;
  int y = 0;
  const char* text = nullptr;
  int textX = 0;
  int textY = 0;
};

TPiece Captioned(const TImage& image, int textX, int textY, const char* text) {
  return {&image, image.Left(), image.Top(), text, textX, textY};
}
TPiece Placed(const TImage& image) { return {&image, image.Left(), image.Top()}; }
TPiece PlacedAt(const TImage& image, int x, int y) { return {&image, x, y}; }
TPiece Text(int x, int y, const char* text) { return {nullptr, 0, 0, text, x, y}; }

// The pieces in the order they are drawn: later ones cover earlier ones.
std::array<TPiece, 35> LowerPieces(const TACUmodell& model) {
  const int t1 = model.BullsEyesFlap->TerminalX(1);
  const int t5 = model.BullsEyesFlap->TerminalX(5);
  return {{
      Text(TACUmodell::BufferWidth - 180, TACUmodell::BufferHeight - 20, NoticeText),
      Captioned(*model.SuctionThrottlingValve, 190, 110, "Suction throttling valve"),
      Captioned(*model.UpperQuantity, 90, 15, "Upper quantity"),
      Captioned(*model.LeftRecirculationFlap, 25, 235, "Left resirculation flap"),
      Captioned(*model.UpperTemperature, 325, 15, "Upper temperature"),
      Captioned(*model.BullsEyesFlap, 460, 115, "Bull\u00B4s eyes flap"),
      Captioned(*model.WaterTap, 554, 15, "WaterTap"),
      Captioned(*model.LowerTemperature, 640, 115, "Lower temperature"),
      Captioned(*model.LowerQuantity, 750, 15, "Lower quantity"),
      Captioned(*model.RightRecirculationFlap, 820, 235, "Right resirculation flap"),
      Captioned(*model.Relay1, 522, 205, "Relay 1"),
      Captioned(*model.Relay2, 542, 155, "Relay 2"),
      Placed(*model.UpperSwitch),
      Placed(*model.LowerSwitch),
      Text(252, 483, "In"),
      Text(252, 625, "Out"),
      Text(652, 483, "In"),
      Text(652, 625, "Out"),
      PlacedAt(*model.Battery, 30, 560),
      PlacedAt(*model.Fuses, 30, 430),
      Text(82, 493, "Fuse 11"),
      PlacedAt(*model.Compressor, 830, 400),
      Text(830, 480, "Compressor"),
      Placed(*model.Wheel1),
      Placed(*model.Wheel2),
      Placed(*model.Wheel3),
      Placed(*model.Wheel4),
      Placed(*model.LowerWheel),
      Captioned(*model.Diode1, t5 + 7, model.DiodeRowY, "Diode 1"),
      Captioned(*model.Diode2, 190, 377, "Diode 2"),
      Captioned(*model.Diode3, model.UpperQuantity->TerminalX(1) - 50, 410, "Diode 3"),
      Captioned(*model.Diode4, 190, model.Diode4Y - 20, "Diode 4"),
      Captioned(*model.Diode5, t1 - 45, model.DiodeRowY, "Diode 5"),
      Captioned(*model.Diode6, model.DiodeColumnX - 5, model.Diode6Y + 10, "Diode 6"),
      Captioned(*model.Diode7, model.DiodeColumnX - 5, model.Diode7Y + 10, "Diode 7"),
  }};
}

// Every value a frame is drawn from, the dashes' phase aside, in a fixed order.
void FillFrameKey(std::vector<std::int64_t>& key, std::span<const TPiece> pieces, TACUmodell& model,
                  const TFlowInputs& inputs) {
  const auto address = [](const void* pointer) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(pointer));
  };
  for (const TPiece& piece : pieces) {
    key.push_back(address(piece.image));
    if (piece.image != nullptr) {
      key.push_back(static_cast<std::int64_t>(piece.image->Picture().Version()));
      key.push_back(piece.image->Transparent());
      key.push_back(piece.x);
      key.push_back(piece.y);
    }
    key.push_back(address(piece.text));
    key.push_back(piece.textX);
    key.push_back(piece.textY);
  }
  for (std::uint8_t number : WireDrawOrder) {
    const TWire& wire = model.Wire(number);
    key.push_back(address(&wire.Bitmap));
    key.push_back(wire.Orientation);
    key.push_back(wire.X);
    key.push_back(wire.Y);
    key.push_back(wire.EndCoord);
    key.push_back(wire.Colour);
    key.push_back(wire.Tracer);
  }
  // Which wires carry dashes, in which colour and direction.
  for (const std::int64_t input :
       {std::int64_t{inputs.U}, std::int64_t{inputs.L}, std::int64_t{inputs.R},
        std::int64_t{inputs.A}, std::int64_t{inputs.Q}})
    key.push_back(input);
}

// Where a wire's dashes may fall: its own line, lengthened at both ends. A dash starts at most
// one phase step past the last whole period, so it reaches at most four pixels beyond either
// end of the wire; a 1-pixel pen stays on the line's own row or column at every scale.
TDiagramArea DashArea(const TWire& wire) {
  constexpr int along = 6;
  const bool horizontal = wire.Orientation == TWire::Horizontal;
  const int from = horizontal ? wire.X : wire.Y;
  const int low = std::min(from, wire.EndCoord) - along;
  const int high = std::max(from, wire.EndCoord) + along;
  if (horizontal) return {low, wire.Y, high - low, 1};
  return {wire.X, low, 1, high - low};
}

}  // namespace

void TACUmodell::ComposeFrame() {
  TCanvas& canvas = Buffer->Canvas();
  const std::array<TPiece, 35> pieces = LowerPieces(*this);
  const TFlowInputs inputs = FlowInputs();
  FillFrameKey(layers_.NewKey(), pieces, *this, inputs);
  if (layers_.Begin(*Buffer)) {
    canvas.SetBrushColor(DiagramColour);
    canvas.FillRect(0, 0, BufferWidth, BufferHeight);
    for (const TPiece& piece : pieces) {
      if (piece.image != nullptr) piece.image->DrawInto(canvas, piece.x, piece.y);
      if (piece.text != nullptr) canvas.TextOut(piece.textX, piece.textY, piece.text);
    }
    for (std::uint8_t number : WireDrawOrder) DrawWire(Wire(number));
  }
  ForEachFlow(inputs,
              [this](const TFlowEntry& entry) { layers_.Mark(DashArea(Wire(entry.wire))); });
  layers_.KeepBelowMarks(*Buffer);
  ForEachFlow(inputs, [this](const TFlowEntry& entry) {
    DrawFlow(Wire(entry.wire), entry.colour, entry.direction);
  });

  if (Picture().Empty()) Picture().SetSize(Width(), Height());
  layers_.Finish(*Buffer, Picture(), Width(), Height());
  host_.PictureChanged();
}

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

constexpr auto TextRoomTable = TextRoomsOfParts();

}  // namespace

std::span<const TTextRoom> TACUmodell::TextRooms() { return TextRoomTable; }

void TACUmodell::Paint() {
  FlowPhase += 3;
  if (FlowPhase == 12) FlowPhase = 0;
  ComposeFrame();
}

namespace {

// One piece of the layer below the dashes: a picture at a place, or a text at its place.
struct TPiece {
  const TImage* image = nullptr;
  int x = 0;
  int y = 0;
  const char* text = nullptr;
};

// The notice, then every part in the order of the parts table: its picture where it has one,
// then its captions. Later pieces cover earlier ones.
constexpr int PieceCount = 1 + PictureCount + CaptionCount;
std::array<TPiece, PieceCount> LowerPieces(const TACUmodell& model) {
  std::array<TPiece, PieceCount> pieces{};
  int n = 0;
  pieces[n++] = {nullptr, NoticeCaption.x, NoticeCaption.y, NoticeCaption.text};
  for (const TPartRow& row : Parts()) {
    if (const TImage* image = model.PartImage(row.id)) pieces[n++] = {image, row.left, row.top};
    for (const TCaption& caption : row.captions) {
      if (caption.text != nullptr) pieces[n++] = {nullptr, caption.x, caption.y, caption.text};
    }
  }
  return pieces;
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
    }
    key.push_back(address(piece.text));
    key.push_back(piece.x);
    key.push_back(piece.y);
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
  // A circuit's dashes, where one decides them.
  if (inputs.circuit) key.insert(key.end(), inputs.dashes.begin(), inputs.dashes.end());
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

// The diagram pixels of every wire's dash area, each counted once: room for what lies under
// the dashes of any frame.
std::int64_t DashPixelsOfAllWires(TACUmodell& model) {
  std::int64_t pixels = 0;
  for (int number = 1; number <= TACUmodell::WireCount; ++number) {
    const TDiagramArea area = DashArea(model.Wire(number));
    pixels += std::int64_t{area.width} * area.height;
  }
  return pixels;
}

}  // namespace

void TACUmodell::ComposeFrame() {
  TCanvas& canvas = Buffer->Canvas();
  const std::array<TPiece, PieceCount> pieces = LowerPieces(*this);
  const TFlowInputs inputs = FlowInputs();
  FillFrameKey(layers_.NewKey(), pieces, *this, inputs);
  if (layers_.Begin(*Buffer)) {
    canvas.SetBrushColor(DiagramColour);
    canvas.FillRect(0, 0, BufferWidth, BufferHeight);
    for (const TPiece& piece : pieces) {
      if (piece.image != nullptr) {
        piece.image->DrawInto(canvas, piece.x, piece.y);
      } else if (piece.text != nullptr) {
        canvas.TextOut(piece.x, piece.y, piece.text);
      }
    }
    for (std::uint8_t number : WireDrawOrder) DrawWire(Wire(number));
    layers_.ReserveBelowMarks(DashPixelsOfAllWires(*this));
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

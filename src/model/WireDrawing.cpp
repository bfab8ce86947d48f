// Painting one wire: its body and its flow dashes.
#include "model/ACUmodellmodul.h"
#include "platform/Canvas.h"

TColor WireColourValue(std::uint8_t code) {
  switch (code) {
    case WireBlack: return clBlack;
    case WireWhite: return clWhite;
    case WirePurple: return clPurple;
    case WireBlue: return clBlue;
    case WireBrown: return RGBColour(102, 51, 0);
    case WireRed: return clRed;
    case WireGreen: return clGreen;
    case WireYellow: return clYellow;
    default: return clBlack;  // codes no wire uses
  }
}

// Lays two strokes over the same line: the body 6 pixels wide, then the tracer 2 wide, which
// leaves 2 pixels of body colour on either side. The order matters, since a body painted last
// would hide the tracer.
void TACUmodell::DrawWire(const TWire& wire) {
  TCanvas& canvas = wire.Bitmap.Canvas();
  canvas.SetPenWidth(6);
  if (wire.Orientation != TWire::Horizontal && wire.Orientation != TWire::Vertical) return;
  const int farX = wire.Orientation == TWire::Horizontal ? wire.EndCoord : wire.X;
  const int farY = wire.Orientation == TWire::Horizontal ? wire.Y : wire.EndCoord;
  canvas.MoveTo(wire.X, wire.Y);
  canvas.SetPenColor(WireColourValue(wire.Colour));
  canvas.LineTo(farX, farY);
  canvas.MoveTo(wire.X, wire.Y);
  canvas.SetPenWidth(2);
  canvas.SetPenColor(WireColourValue(wire.Tracer));
  canvas.LineTo(farX, farY);
}

// Sets a dash every 15 pixels, shifted by FlowPhase: onward from the start for rightward and
// downward flow, back from EndCoord for leftward and upward. A growing phase therefore moves the
// dashes the way the current flows. On wire 2, x 65 to 104, a phase of 4 puts rightward dashes at
// x 69, 84 and 99.
void TACUmodell::DrawFlow(const TWire& wire, TColor flowColour, std::uint8_t direction) {
  TCanvas& canvas = wire.Bitmap.Canvas();
  canvas.SetPenColor(flowColour);
  canvas.SetPenWidth(1);
  const int phase = FlowPhase;
  const bool horizontal = wire.Orientation == TWire::Horizontal;
  const bool vertical = wire.Orientation == TWire::Vertical;
  const std::int32_t length = wire.EndCoord - (horizontal ? wire.X : wire.Y);
  const int count = DashCount(length);
  for (int i = 0; i < count; ++i) {
    const int d = 15 * i;
    if (horizontal && direction == FlowRightward) {
      canvas.MoveTo(wire.X + d + phase, wire.Y);
      canvas.LineTo(wire.X + d + phase + 3, wire.Y);
    } else if (horizontal && direction == FlowLeftward) {
      canvas.MoveTo(wire.EndCoord - d - phase, wire.Y);
      canvas.LineTo(wire.EndCoord - d - phase - 3, wire.Y);
    } else if (vertical && direction == FlowDownward) {
      canvas.MoveTo(wire.X, wire.Y + d + phase);
      canvas.LineTo(wire.X, wire.Y + d + phase + 2);
    } else if (vertical && direction == FlowUpward) {
      canvas.MoveTo(wire.X, wire.EndCoord - d - phase);
      canvas.LineTo(wire.X, wire.EndCoord - d - phase - 2);
    } else {
      // A direction that does not fit the orientation ends the loop on its first pass, with
      // nothing drawn.
      return;
    }
  }
}

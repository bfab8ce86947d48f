/*
 * Draws a relay from its stored state and coil setting. The filled rectangle covers the whole
 * picture and so erases the previous drawing; the coil and the contacts follow, each in its own
 * colour.
 */
#include "components/RelayModul.h"

#include "platform/Canvas.h"

namespace {

constexpr TPoint CoilLead[] = {{5, 30}, {5, 25}, {3, 24}, {2, 23},
                               {1, 22}, {0, 21}, {1, 20}, {2, 19}};
constexpr int CoilTurnTops[] = {7, 12, 17, 22};

}  // namespace

TRelay::TRelay(TImage* owner, std::uint8_t state) : TImage(owner), state_(state) {
  Picture().SetSize(32, 30);
  Redraw();
}

void TRelay::Redraw() {
  TCanvas& canvas = Picture().Canvas();
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(clSilver);
  canvas.SetPenColor(clBlack);
  canvas.Rectangle(0, 0, 32, 30);

  // Without a coil setting the coil follows the contact: black in state 1, red otherwise. With
  // SetCoil(true) in state 1 the coil is red and the contacts stay black.
  canvas.SetPenColor(coil_.value_or(state_ != 1) ? clRed : clBlack);
  canvas.Polyline(CoilLead);
  for (int y : CoilTurnTops) {
    canvas.Ellipse(1, y, 9, y + 5);
    const TPoint turn[] = {{2, y + 2}, {1, y + 4}, {0, y + 5}, {1, y + 6}, {2, y + 8}};
    canvas.Polyline(turn);
  }
  canvas.SetPenColor(state_ == 1 ? clBlack : clRed);

  canvas.MoveTo(15, 5);
  canvas.LineTo(15, 0);
  if (state_ == 1) {
    canvas.MoveTo(25, 30);
    canvas.LineTo(25, 0);
  } else {
    constexpr TPoint swung[] = {{25, 30}, {25, 20}, {15, 5}};
    canvas.Polyline(swung);
    canvas.MoveTo(25, 5);
    canvas.LineTo(25, 0);
  }
}

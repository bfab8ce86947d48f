/*
 * Draws a small diode symbol into its image's picture. The constructor fixes size, lead colours
 * and lead start, then calls Redraw, which paints from those fields in fixed pixel coordinates.
 */
#include "components/DiodeModul.h"

#include "platform/Canvas.h"

TDiode::TDiode(TImage* owner, std::uint8_t colourMode, std::uint8_t orientation)
    : TImage(owner), orientation_(orientation) {
  // Any orientation but 0 is vertical; Redraw's coordinates rely on these two sizes.
  if (orientation_ == 0) {
    Picture().SetSize(20, 10);
  } else {
    Picture().SetSize(10, 20);
  }
  secondLeadStart_ = 12;
  switch (colourMode) {
    case 0:
      firstLeadColour_ = clRed;
      secondLeadColour_ = clRed;
      // From 7 the second lead starts at the bar and crosses the triangle; from 12 it starts past
      // the horizontal triangle's base at 11.
      secondLeadStart_ = 7;
      break;
    case 1:
      firstLeadColour_ = clRed;
      secondLeadColour_ = clBlack;
      break;
    case 2:
      firstLeadColour_ = clBlack;
      secondLeadColour_ = clBlack;
      break;
    default: break;
  }
  Redraw();
}

void TDiode::Redraw() {
  TCanvas& canvas = Picture().Canvas();
  const bool horizontal = orientation_ == 0;
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(clSilver);
  canvas.SetPenColor(clBlack);
  if (horizontal) {
    canvas.Rectangle(0, 0, 20, 10);
  } else {
    canvas.Rectangle(0, 0, 10, 20);
  }

  canvas.SetBrushColor(clBlack);
  canvas.SetPenColor(clBlack);
  if (horizontal) {
    canvas.MoveTo(7, 1);
    canvas.LineTo(7, 9);
    constexpr TPoint triangle[3] = {{7, 5}, {11, 1}, {11, 9}};
    canvas.Polygon(triangle);
  } else {
    canvas.MoveTo(1, 7);
    canvas.LineTo(9, 7);
    constexpr TPoint triangle[3] = {{1, 13}, {5, 7}, {8, 13}};
    canvas.Polygon(triangle);
  }

  // The leads come after the triangle, since a second lead starting at 7 would otherwise be
  // painted over.
  canvas.SetPenColor(firstLeadColour_);
  if (horizontal) {
    canvas.MoveTo(0, 5);
    canvas.LineTo(7, 5);
  } else {
    canvas.MoveTo(5, 0);
    canvas.LineTo(5, 7);
  }

  canvas.SetPenColor(secondLeadColour_);
  if (horizontal) {
    canvas.MoveTo(secondLeadStart_, 5);
    canvas.LineTo(20, 5);
  } else {
    canvas.MoveTo(5, secondLeadStart_);
    canvas.LineTo(5, 20);
  }
  // The brush stays black, so Redraw sets silver afresh each time.
  canvas.SetPenColor(clBlack);
}

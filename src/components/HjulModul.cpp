/*
 * Draws the cam wheels, each on its own picture. Every Redraw takes the same path: BeginRedraw
 * wipes the old notch and sets the colours, the notch picks a row from a table of shapes, and
 * DrawHub covers the middle. The order matters, because each step paints over the one before it.
 */
#include "components/HjulModul.h"

#include "platform/Canvas.h"

namespace {

// The points need not lie on the wheel's circle: {0, 40} is about 29 pixels from the centre (25,
// 25), while the radius is 25.
struct TPieRays {
  TPoint start, end;
};

// Index = notch + 4.
// clang-format off
constexpr TPieRays Wheel1Pies[9] = {
  {{20,  0}, { 0, 40}},  // -4
  {{30,  0}, { 0, 30}},  // -3
  {{40,  0}, { 0, 20}},  // -2
  {{50,  0}, { 0, 10}},  // -1
  {{50, 20}, {10,  0}},  //  0
  {{50, 40}, {30,  0}},  //  1
  {{50, 50}, {40,  0}},  //  2
  {{40, 50}, {50, 10}},  //  3
  {{30, 50}, {50, 20}},  //  4
};

// Four corners of one tooth in outline order. At notch 0 the tooth spans x 23 to 27 and y 0 to 10,
// so its foot touches the top of the hub. TLowerWheel shares rows 4 to 8.
constexpr TPoint Wheel3Teeth[9][4] = {
  {{ 0, 26}, {10, 24}, {11, 28}, { 1, 29}},  // -4
  {{ 1, 18}, {11, 20}, {11, 23}, { 0, 21}},  // -3
  {{ 9,  8}, {15, 14}, {13, 17}, { 6,  9}},  // -2
  {{17,  3}, {20, 11}, {17, 13}, {14,  5}},  // -1
  {{23,  0}, {23, 10}, {27, 10}, {27,  0}},  //  0
  {{33,  3}, {30, 11}, {33, 13}, {36,  5}},  //  1
  {{41,  8}, {35, 14}, {37, 17}, {44,  9}},  //  2
  {{46, 18}, {39, 20}, {39, 23}, {46, 21}},  //  3
  {{48, 26}, {40, 24}, {39, 28}, {47, 29}},  //  4
};

constexpr TPieRays Wheel4Pies[9] = {
  {{10, 45}, {40,  5}},  // -4
  {{10, 40}, {40, 10}},  // -3
  {{10, 35}, {40, 15}},  // -2
  {{10, 30}, {40, 20}},  // -1
  {{10, 23}, {40, 30}},  //  0
  {{10, 15}, {40, 35}},  //  1
  {{10, 10}, {40, 40}},  //  2
  {{10,  0}, {40, 50}},  //  3
  {{20,  0}, {30, 50}},  //  4
};

// Index = notch.
constexpr TPieRays LowerWheelPies[5] = {
  {{10, 35}, {40, 35}},  // 0
  {{10, 25}, {30, 35}},  // 1
  {{10, 20}, {30, 40}},  // 2
  {{10, 15}, {25, 40}},  // 3
  {{10, 10}, {20, 40}},  // 4
};
// clang-format on

constexpr bool InUpperRange(std::int16_t notch) { return notch >= -4 && notch <= 4; }

void DrawPie(TCanvas& canvas, const TPieRays& rays) {
  canvas.Pie(0, 0, TWheel::Size, TWheel::Size, rays.start.x, rays.start.y, rays.end.x, rays.end.y);
}

}  // namespace

// Sets the size only. Each derived constructor makes the first drawing itself, since a virtual
// call made here would not reach its Redraw.
TWheel::TWheel(TImage* owner) : TImage(owner) { Picture().SetSize(Size, Size); }

void TWheel::BeginRedraw() {
  TCanvas& canvas = Picture().Canvas();
  canvas.SetBrushColor(DiagramColour);
  // The fill needs the background brush, so grey is set only afterwards, for the cam shape and the
  // hub.
  canvas.FillRect(0, 0, Size, Size);
  canvas.SetBrushColor(clGray);
  canvas.SetPenWidth(1);
  canvas.SetPenColor(clBlack);
}

void TWheel::DrawHub() { Picture().Canvas().Ellipse(10, 10, 40, 40); }

TWheel1::TWheel1(TImage* owner) : TWheel(owner) { Redraw(0); }

void TWheel1::Redraw(std::int16_t position) {
  BeginRedraw();
  // Adding 4 turns notches -4..4 into rows 0..8; the range check keeps any other notch from
  // reading outside the table.
  if (InUpperRange(position)) DrawPie(Picture().Canvas(), Wheel1Pies[position + 4]);
  DrawHub();
}

TWheel2::TWheel2(TImage* owner) : TWheel(owner) { Redraw(0); }

void TWheel2::Redraw(std::int16_t position) {
  BeginRedraw();
  if (InUpperRange(position)) DrawPie(Picture().Canvas(), Wheel1Pies[position + 4]);
  DrawHub();
}

TWheel3::TWheel3(TImage* owner) : TWheel(owner) { Redraw(0); }

void TWheel3::Redraw(std::int16_t position) {
  BeginRedraw();
  if (InUpperRange(position)) Picture().Canvas().Polygon(Wheel3Teeth[position + 4]);
  DrawHub();
}

TWheel4::TWheel4(TImage* owner) : TWheel(owner) { Redraw(0); }

void TWheel4::Redraw(std::int16_t position) {
  BeginRedraw();
  if (InUpperRange(position)) DrawPie(Picture().Canvas(), Wheel4Pies[position + 4]);
  DrawHub();
}

TLowerWheel::TLowerWheel(TImage* owner) : TWheel(owner) { Redraw(0); }

void TLowerWheel::Redraw(std::int16_t position) {
  BeginRedraw();
  // The narrower range is needed because LowerWheelPies has only five rows. Notch 2 takes tooth
  // row 6 but pie row 2.
  if (position >= 0 && position <= 4) {
    Picture().Canvas().Polygon(Wheel3Teeth[position + 4]);
    DrawPie(Picture().Canvas(), LowerWheelPies[position]);
  }
  DrawHub();
}

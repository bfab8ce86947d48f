/*
 * Draws an actuator by reading its body picture afresh and painting the flap and crank rod over
 * it. The constructor fixes the place and the terminals, then makes the first drawing; after that,
 * a new position shows only once Redraw is called. The poses are fixed pixel coordinates, so they
 * must be changed together with the body picture.
 */
#include "components/MotorModul.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/PictureFile.h"

namespace {

constexpr const char* BodyPictureFile = "Images/Motor.bmp";

// The flap and rod for one crank position, in picture coordinates.
struct TCrankPose {
  TPoint flap[4];
  TPoint rodFrom, rodTo;              // 4 px, grey
  TPoint highlightFrom, highlightTo;  // 1 px, white
};

// clang-format off
constexpr TCrankPose CrankPoses[10] = {
  //  flap corners                                rod A       rod B       highlight C  highlight D
  {{{ 0, 29}, {0, 69}, {20, 60}, {20, 20}},       {10, 45}, {56, 45},    {11, 43}, {54, 43}},
  {{{ 5, 29}, {0, 69}, {20, 60}, {25, 20}},       {12, 45}, {58, 48},    {14, 44}, {56, 46}},
  {{{10, 29}, {0, 69}, {20, 60}, {30, 20}},       {14, 45}, {60, 51},    {17, 44}, {58, 49}},
  {{{15, 29}, {0, 69}, {20, 60}, {35, 20}},       {16, 45}, {64, 51},    {18, 44}, {62, 49}},
  {{{20, 29}, {0, 69}, {20, 60}, {40, 20}},       {18, 45}, {66, 50},    {21, 44}, {64, 48}},
  {{{25, 29}, {0, 69}, {20, 60}, {45, 20}},       {20, 45}, {68, 45},    {23, 43}, {66, 43}},
  {{{20, 29}, {0, 69}, {20, 60}, {40, 20}},       {18, 45}, {66, 42},    {20, 43}, {64, 41}},
  {{{15, 29}, {0, 69}, {20, 60}, {35, 20}},       {16, 45}, {64, 40},    {18, 44}, {62, 39}},
  {{{10, 29}, {0, 69}, {20, 60}, {30, 20}},       {14, 44}, {60, 38},    {17, 43}, {58, 36}},
  {{{ 5, 29}, {0, 69}, {20, 60}, {25, 20}},       {12, 42}, {58, 38},    {14, 40}, {56, 37}},
};
// clang-format on

constexpr TPoint RestingFlap[4] = {{0, 29}, {0, 69}, {20, 60}, {20, 20}};

}  // namespace

TMotor::TMotor(TImage* owner, std::int16_t left, std::int16_t top) : TImage(owner) {
  SetLeft(left);
  SetTop(top);
  // Worked out once from the constructor's arguments: with left = 100, terminal 1 is at x 143 and
  // terminal 5 at 175. Moving the picture later does not update them.
  for (int k = 1; k <= TerminalCount; ++k) terminalX_[k - 1] = left + TerminalOffsetX(k);
  terminalY_ = top + TerminalOffsetY;
  position_ = 0;
  SetTransparent(true);
  Redraw();
}

void TMotor::Redraw() {
  // A picture is replaced only by a complete read, so a failed read leaves the last good one.
  try {
    LoadFromFile(BodyPictureFile);
  } catch (...) {
    // In the constructor's call the error leaves the constructor too, so no TMotor comes into
    // being.
    needsRedraw_ = true;
    throw;
  }
  needsRedraw_ = false;

  TCanvas& canvas = Picture().Canvas();
  canvas.SetPenColor(clBlack);
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(clGray);
  // The resting flap goes under the moving one. At position 0 both have the same corners, so the
  // silver flap covers it completely.
  canvas.Polygon(RestingFlap);

  canvas.SetBrushColor(clSilver);
  // SetPosition stores any value, so this check is what keeps the index inside the ten poses.
  if (position_ >= 0 && position_ <= 9) {
    const TCrankPose& pose = CrankPoses[position_];
    canvas.Polygon(pose.flap);
    canvas.SetPenWidth(4);
    canvas.SetPenColor(clGray);
    canvas.MoveTo(pose.rodFrom.x, pose.rodFrom.y);
    canvas.LineTo(pose.rodTo.x, pose.rodTo.y);
    // The thin white line must follow the thick grey rod, or the rod would paint over it.
    canvas.SetPenWidth(1);
    canvas.SetPenColor(clWhite);
    canvas.MoveTo(pose.highlightFrom.x, pose.highlightFrom.y);
    canvas.LineTo(pose.highlightTo.x, pose.highlightTo.y);
  }
  canvas.SetPenColor(clBlack);
}

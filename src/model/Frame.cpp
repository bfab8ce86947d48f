// Composing one frame of the diagram in the back buffer.
#include "model/ACUmodellmodul.h"
#include "platform/Canvas.h"

namespace {

// A one-line hint for a first-time user, at the bottom right of the diagram.
constexpr const char* NoticeText = "Click beside a notch to turn a knob";

void DrawWithCaption(TCanvas& canvas, const TImage& image, int captionX, int captionY,
                     const char* caption) {
  image.DrawInto(canvas, image.Left(), image.Top());
  canvas.TextOut(captionX, captionY, caption);
}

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

void TACUmodell::ComposeFrame() {
  TCanvas& canvas = Buffer->Canvas();
  canvas.SetBrushColor(DiagramColour);
  canvas.FillRect(0, 0, BufferWidth, BufferHeight);

  canvas.TextOut(BufferWidth - 180, BufferHeight - 20, NoticeText);

  DrawWithCaption(canvas, *SuctionThrottlingValve, 190, 110, "Suction throttling valve");
  DrawWithCaption(canvas, *UpperQuantity, 90, 15, "Upper quantity");
  DrawWithCaption(canvas, *LeftRecirculationFlap, 25, 235, "Left resirculation flap");
  DrawWithCaption(canvas, *UpperTemperature, 325, 15, "Upper temperature");
  DrawWithCaption(canvas, *BullsEyesFlap, 460, 115, "Bull\u00B4s eyes flap");
  DrawWithCaption(canvas, *WaterTap, 554, 15, "WaterTap");
  DrawWithCaption(canvas, *LowerTemperature, 640, 115, "Lower temperature");
  DrawWithCaption(canvas, *LowerQuantity, 750, 15, "Lower quantity");
  DrawWithCaption(canvas, *RightRecirculationFlap, 820, 235, "Right resirculation flap");

  DrawWithCaption(canvas, *Relay1, 522, 205, "Relay 1");
  DrawWithCaption(canvas, *Relay2, 542, 155, "Relay 2");

  UpperSwitch->DrawInto(canvas, UpperSwitch->Left(), UpperSwitch->Top());
  LowerSwitch->DrawInto(canvas, LowerSwitch->Left(), LowerSwitch->Top());

  canvas.TextOut(252, 483, "In");
  canvas.TextOut(252, 625, "Out");
  canvas.TextOut(652, 483, "In");
  canvas.TextOut(652, 625, "Out");

  Battery->DrawInto(canvas, 30, 560);
  Fuses->DrawInto(canvas, 30, 430);
  canvas.TextOut(82, 493, "Fuse 11");
  Compressor->DrawInto(canvas, 830, 400);
  canvas.TextOut(830, 480, "Compressor");

  for (const TImage* wheel :
       {static_cast<const TImage*>(Wheel1.get()), static_cast<const TImage*>(Wheel2.get()),
        static_cast<const TImage*>(Wheel3.get()), static_cast<const TImage*>(Wheel4.get()),
        static_cast<const TImage*>(LowerWheel.get())}) {
    wheel->DrawInto(canvas, wheel->Left(), wheel->Top());
  }

  const int t1 = BullsEyesFlap->TerminalX(1);
  const int t5 = BullsEyesFlap->TerminalX(5);
  DrawWithCaption(canvas, *Diode1, t5 + 7, DiodeRowY, "Diode 1");
  DrawWithCaption(canvas, *Diode2, 190, 377, "Diode 2");
  DrawWithCaption(canvas, *Diode3, UpperQuantity->TerminalX(1) - 50, 410, "Diode 3");
  DrawWithCaption(canvas, *Diode4, 190, Diode4Y - 20, "Diode 4");
  DrawWithCaption(canvas, *Diode5, t1 - 45, DiodeRowY, "Diode 5");
  DrawWithCaption(canvas, *Diode6, DiodeColumnX - 5, Diode6Y + 10, "Diode 6");
  DrawWithCaption(canvas, *Diode7, DiodeColumnX - 5, Diode7Y + 10, "Diode 7");

  PaintWiresAndFlows();

  if (Picture().Empty()) Picture().SetSize(Width(), Height());
  Picture().Canvas().CopyRect(0, 0, Width(), Height(), *Buffer, 0, 0);
  host_.PictureChanged();
}

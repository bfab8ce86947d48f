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

}  // namespace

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

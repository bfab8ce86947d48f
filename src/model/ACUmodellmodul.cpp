// Construction, layout and release of the model.
#include "model/ACUmodellmodul.h"

#include <utility>

#include "platform/Errors.h"

TACUmodell::TACUmodell(TModelHost& host, TLifetimeLog* lifetimeLog)
    : TImage(nullptr), host_(host), lifetimeLog_(lifetimeLog) {
  try {
    Build();
  } catch (...) {
    ReleaseMembers();
    throw;
  }
}

TACUmodell::~TACUmodell() { ReleaseMembers(); }

void TACUmodell::Build() {
  // Layout values.
  Diode2Y = 370;
  Diode4Y = 355;
  Wheel1X = 190;
  Wheel2X = Wheel1X + 80;
  Wheel3X = 342;
  Wheel4X = 485;
  LowerWheelX = 648;
  DiodeRowY = 240;
  Diode7Y = 280;
  Diode6Y = Diode7Y + 30;
  BusY = 465;

  Make(Buffer, "Buffer", 0, BufferWidth, BufferHeight);

  Make(Background, "Background", 0, this);
  Background->LoadFromFile("Images\\background.bmp");
  SetSize(Background->Picture().Width(), Background->Picture().Height());

  Make(Battery, "Battery", 0, this);
  Battery->SetTransparent(true);
  Battery->LoadFromFile("Images\\Battery.bmp");

  Make(Fuses, "Fuses", 0, this);
  Fuses->LoadFromFile("Images\\Fuses.jpg");

  Make(Compressor, "Compressor", 0, this);
  Compressor->SetTransparent(true);
  Compressor->LoadFromFile("Images\\Compressor.bmp");

  Make(SuctionThrottlingValve, "SuctionThrottlingValve", 0, this, 190, 130);
  Make(UpperQuantity, "UpperQuantity", 0, this, 88, 30);
  Make(LeftRecirculationFlap, "LeftRecirculationFlap", 0, this, 20, 250);
  Make(UpperTemperature, "UpperTemperature", 0, this, 325, 30);
  Make(BullsEyesFlap, "BullsEyesFlap", 0, this, 430, 130);
  Make(WaterTap, "WaterTap", 0, this, 524, 30);
  Make(LowerTemperature, "LowerTemperature", 0, this, 630, 130);
  Make(LowerQuantity, "LowerQuantity", 0, this, 720, 30);
  Make(RightRecirculationFlap, "RightRecirculationFlap", 0, this, 820, 250);

  Make(UpperSwitch, "UpperSwitch", 0, this);
  UpperSwitch->SetLeft(288);
  UpperSwitch->SetTop(488);
  UpperSwitch->LoadFromFile("Images\\upper0.jpg");
  UpperSwitch->SetPosition(0);
  Make(LowerSwitch, "LowerSwitch", 0, this);
  LowerSwitch->SetLeft(463);
  LowerSwitch->SetTop(488);
  LowerSwitch->LoadFromFile("Images\\lower0.jpg");
  LowerSwitch->SetPosition(0);

  Make(Wheel1, "Wheel1", 0, this);
  Wheel1->SetLeft(Wheel1X);
  Make(Wheel2, "Wheel2", 0, this);
  Wheel2->SetLeft(Wheel2X);
  Make(Wheel3, "Wheel3", 0, this);
  Wheel3->SetLeft(Wheel3X);
  Make(Wheel4, "Wheel4", 0, this);
  Wheel4->SetLeft(Wheel4X);
  Make(LowerWheel, "LowerWheel", 0, this);
  LowerWheel->SetLeft(LowerWheelX);
  for (TWheel* wheel : {static_cast<TWheel*>(Wheel1.get()), static_cast<TWheel*>(Wheel2.get()),
                        static_cast<TWheel*>(Wheel3.get()), static_cast<TWheel*>(Wheel4.get()),
                        static_cast<TWheel*>(LowerWheel.get())}) {
    wheel->SetTop(408);
  }

  DiodeColumnX = BullsEyesFlap->TerminalX(5) - 75;

  constexpr std::uint8_t Horizontal = 0;
  constexpr std::uint8_t Vertical = 1;
  constexpr std::uint8_t RedBarBlackTriangle = 1;
  const auto place = [](TImage& image, int left, int top) {
    image.SetLeft(left);
    image.SetTop(top);
  };
  Make(Diode1, "Diode1", 0, this, RedBarBlackTriangle, Vertical);
  place(*Diode1, BullsEyesFlap->TerminalX(5) - 5, DiodeRowY);
  Make(Diode2, "Diode2", 0, this, RedBarBlackTriangle, Horizontal);
  place(*Diode2, 200, 365);
  Make(Diode3, "Diode3", 0, this, RedBarBlackTriangle, Vertical);
  place(*Diode3, UpperQuantity->TerminalX(1) - 6, 410);
  Make(Diode4, "Diode4", 0, this, RedBarBlackTriangle, Horizontal);
  place(*Diode4, 200, Diode4Y - 5);
  Make(Diode5, "Diode5", 0, this, RedBarBlackTriangle, Vertical);
  place(*Diode5, BullsEyesFlap->TerminalX(1) - 5, DiodeRowY);
  Make(Diode6, "Diode6", 0, this, RedBarBlackTriangle, Horizontal);
  place(*Diode6, DiodeColumnX, Diode6Y);
  Make(Diode7, "Diode7", 0, this, RedBarBlackTriangle, Horizontal);
  place(*Diode7, DiodeColumnX, Diode7Y);

  Make(Relay1, "Relay1", 0, this, std::uint8_t{1});
  place(*Relay1, 552, 220);
  Make(Relay2, "Relay2", 0, this, std::uint8_t{1});
  place(*Relay2, 572, 170);

  CreateWires();
}

void TACUmodell::ReleaseMembers() {
  for (int n = 1; n <= WireCount; ++n) Release(W[n - 1], "W", n);
  Release(Buffer, "Buffer");
  Release(Background, "Background");
  Release(SuctionThrottlingValve, "SuctionThrottlingValve");
  Release(LeftRecirculationFlap, "LeftRecirculationFlap");
  Release(RightRecirculationFlap, "RightRecirculationFlap");
  Release(UpperTemperature, "UpperTemperature");
  Release(BullsEyesFlap, "BullsEyesFlap");
  Release(WaterTap, "WaterTap");
  Release(LowerTemperature, "LowerTemperature");
  Release(LowerQuantity, "LowerQuantity");
  Release(UpperQuantity, "UpperQuantity");
  Release(UpperSwitch, "UpperSwitch");
  Release(LowerSwitch, "LowerSwitch");
  Release(Wheel1, "Wheel1");
  Release(Wheel2, "Wheel2");
  Release(Wheel3, "Wheel3");
  Release(Wheel4, "Wheel4");
  Release(LowerWheel, "LowerWheel");
  Release(Diode5, "Diode5");
  Release(Diode6, "Diode6");
  Release(Diode7, "Diode7");
  Release(Diode1, "Diode1");
  Release(Diode4, "Diode4");
  Release(Diode2, "Diode2");
  Release(Diode3, "Diode3");
  Release(Relay1, "Relay1");
  Release(Relay2, "Relay2");
  Release(Fuses, "Fuses");
  Release(Battery, "Battery");
  Release(Compressor, "Compressor");
}

void TACUmodell::StartStepping() { host_.SetStepTimerEnabled(true); }

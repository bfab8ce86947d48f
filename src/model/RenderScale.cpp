// Rendering at a scale: the back buffer, the model's picture and every member's picture
// follow the render scale.
#include <algorithm>
#include <array>

#include "model/ACUmodellmodul.h"
#include "platform/PictureFile.h"

void TACUmodell::SetRenderScale(int scale) {
  scale = std::clamp(scale, 1, TBitmap::MaxScale);
  if (scale == RenderScale()) return;

  // Every picture file is read at the new scale before anything changes, so that one that
  // cannot be read leaves the model as it was.
  TImage* const filePictures[] = {Background.get(), Battery.get(),     Fuses.get(),
                                  Compressor.get(), UpperSwitch.get(), LowerSwitch.get()};
  std::array<TBitmap, std::size(filePictures)> read;
  for (std::size_t i = 0; i < read.size(); ++i) {
    read[i].SetScale(scale);
    LoadPictureFile(filePictures[i]->FileName(), read[i]);
  }
  for (TPartId id : AllActuators) {
    TBitmap body;
    body.SetScale(scale);
    LoadPictureFile(Actuator(id).FileName(), body);
  }

  for (std::size_t i = 0; i < read.size(); ++i) filePictures[i]->Picture().Assign(read[i]);
  Buffer->SetScale(scale);
  const bool composed = !Picture().Empty();
  Picture().SetScale(scale);
  Picture().SetSize(Width() * scale, Height() * scale);

  for (TPartId id : AllActuators) {
    Actuator(id).Picture().SetScale(scale);
    Actuator(id).Redraw();
  }
  for (TDiode* diode : {Diode1.get(), Diode2.get(), Diode3.get(), Diode4.get(), Diode5.get(),
                        Diode6.get(), Diode7.get()}) {
    diode->Picture().SetScale(scale);
    diode->Redraw();
  }
  for (TRelay* relay : {Relay1.get(), Relay2.get()}) {
    relay->Picture().SetScale(scale);
    relay->Redraw();
  }
  // The wheels show the notches their selectors stand on.
  const std::int16_t upper = UpperSwitch->Position();
  for (TWheel* wheel : {static_cast<TWheel*>(Wheel1.get()), static_cast<TWheel*>(Wheel2.get()),
                        static_cast<TWheel*>(Wheel3.get()), static_cast<TWheel*>(Wheel4.get()),
                        static_cast<TWheel*>(LowerWheel.get())}) {
    wheel->Picture().SetScale(scale);
  }
  Wheel1->Redraw(upper);
  Wheel2->Redraw(upper);
  Wheel3->Redraw(upper);
  Wheel4->Redraw(upper);
  LowerWheel->Redraw(LowerSwitch->Position());

  if (composed) ComposeFrame();
}

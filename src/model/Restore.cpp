// Putting the model into a saved state at once: no turns, no sounds, no stepping through.
#include <algorithm>

#include "model/ACUmodellmodul.h"
#include "model/Names.h"
#include "platform/PictureFile.h"

void TACUmodell::Restore(const TUnitState& state) {
  constexpr TPartId U = TPartId::UpperSelector;
  constexpr TPartId L = TPartId::LowerSelector;
  const auto upper = static_cast<std::int16_t>(
      std::clamp<int>(state.selectors[0], ControlLowest(U), ControlHighest(U)));
  const auto lower = static_cast<std::int16_t>(
      std::clamp<int>(state.selectors[1], ControlLowest(L), ControlHighest(L)));
  const char* upperFile = SelectorPictureFile(TSelectorId::Upper, upper);
  const char* lowerFile = SelectorPictureFile(TSelectorId::Lower, lower);
  // Both pictures are read before anything changes.
  for (const char* file : {upperFile, lowerFile}) {
    TBitmap trial;
    trial.SetScale(RenderScale());
    LoadPictureFile(file, trial);
  }
  UpperSwitch->LoadFromFile(upperFile);
  LowerSwitch->LoadFromFile(lowerFile);
  UpperSwitch->SetPosition(upper);
  LowerSwitch->SetPosition(lower);
  Wheel1->Redraw(upper);
  Wheel2->Redraw(upper);
  Wheel3->Redraw(upper);
  Wheel4->Redraw(upper);
  LowerWheel->Redraw(lower);

  UpperAirPosition = static_cast<std::uint8_t>(
      std::min<int>(state.levers[0], ControlHighest(TPartId::UpperLever)));
  LowerAirPosition = static_cast<std::uint8_t>(
      std::min<int>(state.levers[1], ControlHighest(TPartId::LowerLever)));

  Relay1->SetState(std::min<std::uint8_t>(state.relays[0], 1));
  Relay2->SetState(std::min<std::uint8_t>(state.relays[1], 1));
  Relay2->Redraw();

  bool arrived = true;
  for (TPartId id : AllActuators) {
    TMotor& actuator = Actuator(id);
    const int index = ActuatorIndex(id);
    actuator.SetPosition(static_cast<std::int16_t>(std::clamp<int>(state.positions[index], 0, 9)));
    actuator.SetTarget(static_cast<std::int16_t>(std::clamp<int>(state.targets[index], 0, 9)));
    arrived = arrived && actuator.Position() == actuator.Target();
  }
  // A restored actuator starts afresh: one that was on its way is not "moving" any more.
  moving_.fill(false);
  progress_.fill(0);
  // The next tick stops the timer at once where every actuator has arrived, or only the right
  // flap's own target differs (it follows the left one).
  if (!arrived || state.stepping) StartStepping();
  // A circuit followed has the last word on the relays.
  Settle();
  Relay1->Redraw();
  Relay2->Redraw();
  for (TPartId id : AllActuators) Actuator(id).Redraw();

  ComposeFrame();
}

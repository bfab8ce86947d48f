// Stepping the actuators toward their targets, one position per step-timer tick, and the air
// levers that set two of the targets.
#include <algorithm>
#include <iterator>

#include "model/ACUmodellmodul.h"

namespace {

// One position further along the ring 0..9.
std::int16_t NextPosition(std::int16_t position) {
  std::int16_t next = static_cast<std::int16_t>(position + 1);
  return next == 10 ? std::int16_t{0} : next;
}

}  // namespace

void TACUmodell::StepActuators() {
  // The eight driven actuators in stop-test order; the right recirculation flap follows the
  // left one and takes no part.
  TMotor* const driven[] = {SuctionThrottlingValve.get(), UpperTemperature.get(),
                            LeftRecirculationFlap.get(),  UpperQuantity.get(),
                            BullsEyesFlap.get(),          WaterTap.get(),
                            LowerTemperature.get(),       LowerQuantity.get()};
  bool arrived[8];
  bool allArrived = true;
  for (int i = 0; i < 8; ++i) {
    arrived[i] = driven[i]->Position() == driven[i]->Target();
    allArrived = allArrived && arrived[i];
  }

  // An actuator whose last redraw failed is drawn again now unless it steps (and so redraws)
  // on this tick; a failure ends the tick here, and the still running timer tries again.
  TMotor* const all[] = {
      SuctionThrottlingValve.get(), UpperQuantity.get(), LeftRecirculationFlap.get(),
      UpperTemperature.get(),       BullsEyesFlap.get(), WaterTap.get(),
      LowerTemperature.get(),       LowerQuantity.get(), RightRecirculationFlap.get()};
  for (TMotor* actuator : all) {
    const TMotor* stepsWith =
        actuator == RightRecirculationFlap.get() ? LeftRecirculationFlap.get() : actuator;
    const auto slot = std::find(std::begin(driven), std::end(driven), stepsWith);
    const bool steps = !arrived[slot - std::begin(driven)];
    if (actuator->NeedsRedraw() && !steps) actuator->Redraw();
  }

  if (allArrived) {
    host_.StopSound(TSound::Motor);
    host_.RewindSound(TSound::Motor);
    host_.SetStepTimerEnabled(false);
    return;
  }

  // Step order, as indices into the stop-test order above.
  constexpr int StepOrder[] = {2, 3, 0, 1, 4, 5, 6, 7};
  for (int index : StepOrder) {
    if (arrived[index]) continue;
    TMotor& actuator = *driven[index];
    const std::int16_t next = NextPosition(actuator.Position());
    actuator.SetPosition(next);
    if (&actuator == LeftRecirculationFlap.get()) {
      RightRecirculationFlap->SetPosition(next);
      LeftRecirculationFlap->Redraw();
      RightRecirculationFlap->Redraw();
    } else {
      actuator.Redraw();
    }
  }

  Relay1->Redraw();
  Relay2->Redraw();
  Paint();
}

void TACUmodell::PushPullUpperAirChange(int leverPosition, std::uint8_t& airPosition) {
  const auto position = static_cast<std::uint8_t>(leverPosition);
  const bool selectorAllowsAir = UpperSwitch->Position() >= 0;
  if (position != airPosition) {
    host_.PlaySound(TSound::InOut);
    if (selectorAllowsAir) host_.PlaySound(TSound::Motor);
  }
  airPosition = position;
  UpperQuantity->SetTarget(position);
  if (selectorAllowsAir) StartStepping();
}

void TACUmodell::PushPullLowerAirChange(int leverPosition, std::uint8_t& airPosition) {
  const auto position = static_cast<std::uint8_t>(leverPosition);
  if (position != airPosition) {
    host_.PlaySound(TSound::InOut);
    host_.PlaySound(TSound::Motor);
  }
  airPosition = position;
  LowerQuantity->SetTarget(position);
  StartStepping();
}

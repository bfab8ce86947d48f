// Stepping the actuators toward their targets, one position per step-timer tick, and the air
// levers that set two of the targets.
#include <array>

#include "model/ACUmodellmodul.h"

namespace {

// One position further along the ring 0..9.
std::int16_t NextPosition(std::int16_t position) {
  std::int16_t next = static_cast<std::int16_t>(position + 1);
  return next == 10 ? std::int16_t{0} : next;
}

}  // namespace

namespace {

// The eight driven actuators in the order a tick tests whether they have arrived; the right
// recirculation flap follows the left one and takes no part.
constexpr TPartId StopTestOrder[] = {TPartId::SuctionThrottlingValve, TPartId::UpperTemperature,
                                     TPartId::LeftRecirculationFlap,  TPartId::UpperQuantity,
                                     TPartId::BullsEyesFlap,          TPartId::WaterTap,
                                     TPartId::LowerTemperature,       TPartId::LowerQuantity};
// The order they step in.
constexpr TPartId StepOrder[] = {TPartId::LeftRecirculationFlap,  TPartId::UpperQuantity,
                                 TPartId::SuctionThrottlingValve, TPartId::UpperTemperature,
                                 TPartId::BullsEyesFlap,          TPartId::WaterTap,
                                 TPartId::LowerTemperature,       TPartId::LowerQuantity};

}  // namespace

void TACUmodell::StepActuators() {
  // Arrived, by actuator index; the right flap counts as arrived with the left one.
  std::array<bool, ActuatorCount> arrived{};
  bool allArrived = true;
  for (TPartId id : StopTestOrder) {
    const TMotor& actuator = Actuator(id);
    arrived[ActuatorIndex(id)] = actuator.Position() == actuator.Target();
    allArrived = allArrived && arrived[ActuatorIndex(id)];
  }
  arrived[ActuatorIndex(TPartId::RightRecirculationFlap)] =
      arrived[ActuatorIndex(TPartId::LeftRecirculationFlap)];

  // An actuator whose last redraw failed is drawn again now unless it steps (and so redraws)
  // on this tick; a failure ends the tick here, and the still running timer tries again.
  for (TPartId id : AllActuators) {
    TMotor& actuator = Actuator(id);
    if (actuator.NeedsRedraw() && arrived[ActuatorIndex(id)]) actuator.Redraw();
  }

  if (allArrived) {
    stepping_ = false;
    host_.StopSound(TSound::Motor);
    host_.RewindSound(TSound::Motor);
    host_.SetStepTimerEnabled(false);
    return;
  }

  for (TPartId id : StepOrder) {
    if (arrived[ActuatorIndex(id)]) continue;
    TMotor& actuator = Actuator(id);
    const std::int16_t next = NextPosition(actuator.Position());
    actuator.SetPosition(next);
    if (id == TPartId::LeftRecirculationFlap) {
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

void TACUmodell::PushPullUpperAirChange(int leverPosition) {
  const auto position = static_cast<std::uint8_t>(leverPosition);
  const bool selectorAllowsAir = UpperSwitch->Position() >= 0;
  if (position != UpperAirPosition) {
    host_.PlaySound(TSound::InOut);
    if (selectorAllowsAir) host_.PlaySound(TSound::Motor);
  }
  UpperAirPosition = position;
  UpperQuantity->SetTarget(position);
  if (selectorAllowsAir) StartStepping();
}

void TACUmodell::PushPullLowerAirChange(int leverPosition) {
  const auto position = static_cast<std::uint8_t>(leverPosition);
  if (position != LowerAirPosition) {
    host_.PlaySound(TSound::InOut);
    host_.PlaySound(TSound::Motor);
  }
  LowerAirPosition = position;
  LowerQuantity->SetTarget(position);
  StartStepping();
}

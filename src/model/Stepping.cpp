// Stepping the actuators toward their targets, one position per step-timer tick, and the air
// levers that set two of the targets.
#include <algorithm>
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
  time_ += StepIntervalMs;
  // Arrived, by actuator index; the right flap counts as arrived with the left one.
  std::array<bool, ActuatorCount> arrived{};
  bool allArrived = true;
  for (TPartId id : StopTestOrder) {
    const TMotor& actuator = Actuator(id);
    arrived[ActuatorIndex(id)] = actuator.Position() == Goal(id);
    allArrived = allArrived && arrived[ActuatorIndex(id)];
  }
  arrived[ActuatorIndex(TPartId::RightRecirculationFlap)] =
      arrived[ActuatorIndex(TPartId::LeftRecirculationFlap)];
  // While a circuit is followed, an actuator whose motor gets no current stands where it is;
  // it holds nothing up, and is not said to have arrived. One whose motor gets less than its
  // voltage steps on the ticks its pace has built up a whole step (it creeps). The two
  // recirculation flaps move as one: only while both motors are driven, at the slower pace.
  std::array<bool, ActuatorCount> stalled{};
  std::array<bool, ActuatorCount> waiting{};
  if (circuit_ != nullptr) {
    std::array<int, ActuatorCount> pace{};
    for (TPartId id : AllActuators) {
      const int a = ActuatorIndex(id);
      stalled[a] = !arrived[a] && !outcome_.motorDriven[a];
      pace[a] = outcome_.pacePercent[a];
    }
    const int left = ActuatorIndex(TPartId::LeftRecirculationFlap);
    const int right = ActuatorIndex(TPartId::RightRecirculationFlap);
    stalled[left] = stalled[right] = stalled[left] || stalled[right];
    pace[left] = pace[right] = std::min(pace[left], pace[right]);
    allArrived = true;
    for (TPartId id : StopTestOrder) {
      const int a = ActuatorIndex(id);
      allArrived = allArrived && (arrived[a] || stalled[a]);
      if (arrived[a] || stalled[a]) {
        progress_[a] = 0;
        continue;
      }
      progress_[a] += pace[a];
      waiting[a] = progress_[a] < 100;
      if (!waiting[a]) progress_[a] -= 100;
    }
  }
  // One on its way whose target was moved to where it stands has arrived.
  for (TPartId id : AllActuators) {
    if (!arrived[ActuatorIndex(id)] || !moving_[ActuatorIndex(id)]) continue;
    moving_[ActuatorIndex(id)] = false;
    const std::int16_t position = Actuator(id).Position();
    Note(TUnitEventKind::ActuatorArrived, id, position, position, position);
  }

  // An actuator whose last redraw failed is drawn again now unless it steps (and so redraws)
  // on this tick; a failure ends the tick here, and the still running timer tries again.
  for (TPartId id : AllActuators) {
    TMotor& actuator = Actuator(id);
    if (actuator.NeedsRedraw() && arrived[ActuatorIndex(id)]) actuator.Redraw();
  }

  if (allArrived) {
    stepping_ = false;
    host_.StopSound(TSound::Motor);
    Note(TUnitEventKind::SoundStopped, TPartId::UpperSelector, 0, 0, 0, TSound::Motor);
    host_.RewindSound(TSound::Motor);
    host_.SetStepTimerEnabled(false);
    return;
  }

  for (TPartId id : StepOrder) {
    const int a = ActuatorIndex(id);
    if (arrived[a] || stalled[a] || waiting[a]) continue;
    TMotor& actuator = Actuator(id);
    const std::int16_t next = NextPosition(actuator.Position());
    NoteStep(id, actuator.Position(), next, Goal(id));
    actuator.SetPosition(next);
    if (id == TPartId::LeftRecirculationFlap) {
      NoteStep(TPartId::RightRecirculationFlap, RightRecirculationFlap->Position(), next,
               Goal(id));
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
  const std::uint8_t relay1Was = Relay1->State();
  const std::uint8_t relay2Was = Relay2->State();
  const bool selectorAllowsAir = UpperSwitch->Position() >= 0;
  const TTargets targetsWere = Targets();
  if (position != UpperAirPosition) {
    Note(TUnitEventKind::LeverMoved, TPartId::UpperLever, UpperAirPosition, position);
    Play(TSound::InOut, TPartId::UpperLever);
    if (selectorAllowsAir) Play(TSound::Motor, TPartId::UpperLever);
  }
  UpperAirPosition = position;
  UpperQuantity->SetTarget(position);
  NoteTargets(targetsWere);
  if (selectorAllowsAir) StartStepping();
  if (Settle()) NoteRelays(relay1Was, relay2Was);
}

void TACUmodell::PushPullLowerAirChange(int leverPosition) {
  const auto position = static_cast<std::uint8_t>(leverPosition);
  const std::uint8_t relay1Was = Relay1->State();
  const std::uint8_t relay2Was = Relay2->State();
  const TTargets targetsWere = Targets();
  if (position != LowerAirPosition) {
    Note(TUnitEventKind::LeverMoved, TPartId::LowerLever, LowerAirPosition, position);
    Play(TSound::InOut, TPartId::LowerLever);
    Play(TSound::Motor, TPartId::LowerLever);
  }
  LowerAirPosition = position;
  LowerQuantity->SetTarget(position);
  NoteTargets(targetsWere);
  StartStepping();
  if (Settle()) NoteRelays(relay1Was, relay2Was);
}

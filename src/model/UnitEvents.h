#pragma once

#include <cstdint>

#include "model/ModelHost.h"
#include "model/Parts.h"

// What the unit tells an observer as it changes, in the order it changes. The model keeps its
// own clock: it stands at 0 when the model is built and moves on by one step interval at each
// step tick, so a pause, slow motion or single steps give the same times, and the time of a
// turn or lever move is that of the last tick before it.
constexpr int StepIntervalMs = 200;

enum class TUnitEventKind : std::uint8_t {
  SelectorTurned,   // part: the selector; from, to: notches
  LeverMoved,       // part: the lever; from, to: positions 0 (in) .. 3 (out)
  RelayChanged,     // part: the relay; from, to: states (0 energised, 1 released)
  TargetChanged,    // part: the actuator; from, to: targets
  ActuatorLeft,     // part: the actuator; from: where it starts; target
  ActuatorStepped,  // part: the actuator; from, to: positions; target
  ActuatorArrived,  // part: the actuator; to: where it stopped; target
  WheelChanged,     // part: the cam wheel; from, to: the notch it shows
  SoundStarted,     // sound; part: the selector or lever whose change asked for it
  SoundStopped,     // sound (the motor, when every actuator has arrived); part unused
};

struct TUnitEvent {
  std::int64_t time = 0;  // milliseconds of model time
  TUnitEventKind kind = TUnitEventKind::SelectorTurned;
  TPartId part = TPartId::UpperSelector;
  std::int16_t from = 0;
  std::int16_t to = 0;
  std::int16_t target = 0;
  TSound sound = TSound::Switch;

  bool operator==(const TUnitEvent&) const = default;
};

// Told every change as it happens, synchronously, from inside the model's handlers: it must
// not give the unit commands from there.
class TUnitObserver {
 public:
  virtual ~TUnitObserver() = default;
  virtual void Happened(const TUnitEvent& event) = 0;
};

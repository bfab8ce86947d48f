// Telling the observer what changes, as it changes.
#include "model/ACUmodellmodul.h"

#include <algorithm>

// Keeps the list of listeners and turns changes in the model into events for them. Code that
// changes something takes the old values first (Targets, the relay states), makes the change, then
// calls NoteTargets or NoteRelays, which report only what differs. Everything goes through Note,
// which stamps the model's time and calls the listeners in the order they joined. A null or
// already listed listener is ignored.
void TACUmodell::Listen(TUnitObserver* listener) {
  if (listener == nullptr ||
      std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
    return;
  listeners_.push_back(listener);
}

void TACUmodell::StopListening(TUnitObserver* listener) { std::erase(listeners_, listener); }

void TACUmodell::Note(TUnitEventKind kind, TPartId part, int from, int to, int target,
                      TSound sound) {
  if (listeners_.empty()) return;
  TUnitEvent event;
  event.time = time_;
  event.kind = kind;
  event.part = part;
  event.from = static_cast<std::int16_t>(from);
  event.to = static_cast<std::int16_t>(to);
  event.target = static_cast<std::int16_t>(target);
  event.sound = sound;
  // Indexing survives a listener that adds another from inside Happened, though the vector may
  // move; the newcomer hears this event too.
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->Happened(event);
}

void TACUmodell::Play(TSound sound, TPartId cause) {
  host_.PlaySound(sound);
  Note(TUnitEventKind::SoundStarted, cause, 0, 0, 0, sound);
}

TACUmodell::TTargets TACUmodell::Targets() const {
  TTargets targets{};
  // Goals are not worked out when nobody listens.
  if (listeners_.empty()) return targets;
  for (TPartId id : AllActuators) targets[ActuatorIndex(id)] = Goal(id);
  return targets;
}

void TACUmodell::NoteTargets(const TTargets& before) {
  if (listeners_.empty()) return;
  for (TPartId id : AllActuators) {
    const std::int16_t now = Goal(id);
    if (now != before[ActuatorIndex(id)]) {
      Note(TUnitEventKind::TargetChanged, id, before[ActuatorIndex(id)], now, now);
    }
  }
}

void TACUmodell::NoteRelays(std::uint8_t relay1Before, std::uint8_t relay2Before) {
  if (Relay1->State() != relay1Before) {
    Note(TUnitEventKind::RelayChanged, TPartId::Relay1, relay1Before, Relay1->State());
  }
  if (Relay2->State() != relay2Before) {
    Note(TUnitEventKind::RelayChanged, TPartId::Relay2, relay2Before, Relay2->State());
  }
}

void TACUmodell::NoteStep(TPartId actuator, std::int16_t from, std::int16_t to,
                          std::int16_t target) {
  bool& moving = moving_[ActuatorIndex(actuator)];
  // Stepping 3 to 4 to 5 with target 5 gives Left at 3, Stepped 3 to 4, Stepped 4 to 5, then
  // Arrived at 5. The moving flag is kept up even without listeners.
  if (!moving) Note(TUnitEventKind::ActuatorLeft, actuator, from, from, target);
  moving = true;
  Note(TUnitEventKind::ActuatorStepped, actuator, from, to, target);
  if (to == target) {
    moving = false;
    Note(TUnitEventKind::ActuatorArrived, actuator, to, to, target);
  }
}

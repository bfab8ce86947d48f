/*
 * Keeps the latest events of a unit in a queue of limited length, tells listeners about each new
 * one, and puts events into words and comma-separated text. An event is stored before the
 * listeners hear of it, so a listener that reads the log finds it there. The exported table takes
 * its last column from the same wording function that callers can use on a single event.
 */
#include "lessons/EventLog.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "explore/Describe.h"

namespace {

const char* SoundName(TSound sound) {
  switch (sound) {
    case TSound::Switch: return "Switch sound";
    case TSound::Motor: return "Motor sound";
    case TSound::InOut: return "Lever click";
  }
  // Reached only by a value outside the enumeration.
  return "Sound";
}

std::string Arrow(int from, int to) {
  return std::to_string(from) + " \u2192 " + std::to_string(to);
}

// A text field for comma-separated values: quoted, with quotes doubled.
std::string CsvText(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Commas and line breaks need no change inside the quotes; say "hi" becomes "say ""hi""".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string EventWords(const TUnitEvent& event) {
  // Sound events ignore this name and begin with the sound's own.
  const std::string part = Part(event.part).name;
  switch (event.kind) {
    case TUnitEventKind::SelectorTurned:
    case TUnitEventKind::LeverMoved: return part + ": " + Arrow(event.from, event.to);
    case TUnitEventKind::RelayChanged:
      // For a relay, `to` is a state code and not a position, so it is put into a word.
      return part + " " + RelayStateWord(static_cast<std::uint8_t>(event.to));
    case TUnitEventKind::TargetChanged: return part + ": target " + Arrow(event.from, event.to);
    case TUnitEventKind::ActuatorLeft:
      return part + " leaves " + std::to_string(event.from) + " (target " +
             std::to_string(event.target) + ")";
    case TUnitEventKind::ActuatorStepped:
      return part + ": " + Arrow(event.from, event.to) + " (target " +
             std::to_string(event.target) + ")";
    case TUnitEventKind::ActuatorArrived: return part + " arrived at " + std::to_string(event.to);
    case TUnitEventKind::WheelChanged: return part + ": notch " + Arrow(event.from, event.to);
    case TUnitEventKind::SoundStarted: return std::string(SoundName(event.sound)) + " plays";
    case TUnitEventKind::SoundStopped: return std::string(SoundName(event.sound)) + " stops";
  }
  return part;
}

std::string TimeWords(std::int64_t milliseconds) {
  char text[32];
  // The remainder is padded to three digits: 12345 gives "12.345 s" and 5 gives "0.005 s". This
  // holds for times from zero up.
  std::snprintf(text, sizeof text, "%lld.%03lld s", static_cast<long long>(milliseconds / 1000),
                static_cast<long long>(milliseconds % 1000));
  return text;
}

std::vector<TPartId> EventParts(const TUnitEvent& event) {
  // The end of a sound points to no part; its start, like the other kinds, gives the event's part.
  if (event.kind == TUnitEventKind::SoundStopped) return {};
  return {event.part};
}

void TEventLog::Happened(const TUnitEvent& event) {
  // While muted, events are neither stored nor announced, and they are not made up for later.
  if (muted_) return;
  // The oldest event makes room before the new one is added, so the queue does not grow past
  // Capacity.
  if (events_.size() >= Capacity) events_.pop_front();
  events_.push_back(event);
  // A listener may remove itself; tell the ones present now.
  const auto listeners = listeners_;
  // The loop runs over the copy: a listener removed during it still hears this event, and one
  // added during it starts with the next.
  for (const auto& [id, listener] : listeners) listener(event);
}

int TEventLog::AddListener(TListener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Returns the number just stored with the listener, then moves on, so a removed listener's
  // number is not given out again.
  return nextListener_++;
}

void TEventLog::RemoveListener(int id) {
  // An unknown id removes nothing.
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const auto& entry) { return entry.first == id; }),
                   listeners_.end());
}

std::string TEventLog::Csv() const {
  // A byte-order mark first, so that a spreadsheet reads the arrows and names as UTF-8; a field
  // that does not apply to an event is left empty; a relay's states are in words.
  std::string csv = "\xEF\xBB\xBFtime_ms,event,part,from,to,target,words\n";
  for (const TUnitEvent& event : events_) {
    const bool sound =
        event.kind == TUnitEventKind::SoundStarted || event.kind == TUnitEventKind::SoundStopped;
    const bool relay = event.kind == TUnitEventKind::RelayChanged;
    const auto value = [relay](std::int16_t v) {
      return relay ? std::string(RelayStateWord(static_cast<std::uint8_t>(v))) : std::to_string(v);
    };
    // An arrival has only a place reached and a departure only a place left, matching EventWords;
    // sounds have neither.
    const bool hasFrom = !sound && event.kind != TUnitEventKind::ActuatorArrived;
    const bool hasTo = !sound && event.kind != TUnitEventKind::ActuatorLeft;
    const bool hasTarget = event.kind == TUnitEventKind::TargetChanged ||
                           event.kind == TUnitEventKind::ActuatorLeft ||
                           event.kind == TUnitEventKind::ActuatorStepped ||
                           event.kind == TUnitEventKind::ActuatorArrived;
    // Seven fields in the header's order. A step from 3 to 4 with target 6 fills from, to and
    // target with 3,4,6, while a sound leaves all three empty. The kind's name goes in without
    // quotes, so it must not contain a comma.
    csv += std::to_string(event.time) + "," + EventKindName(event.kind) + "," +
           CsvText(sound ? SoundName(event.sound) : Part(event.part).name) + "," +
           (hasFrom ? value(event.from) : "") + "," + (hasTo ? value(event.to) : "") + "," +
           (hasTarget ? std::to_string(event.target) : "") + "," + CsvText(EventWords(event)) +
           "\n";
  }
  return csv;
}

#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lessons/Lesson.h"
#include "model/Unit.h"

// The unit's events in words, and a log that keeps them.

// One event in words, with the parts table's names: "Relay 2 energised", "Water tap: 3 → 4
// (target 5)", "Upper selector: 0 → 1".
std::string EventWords(const TUnitEvent& event);
// Model time in seconds: "1.200 s".
std::string TimeWords(std::int64_t milliseconds);
// The parts an event concerns, to point them out (none for a sound stopping).
std::vector<TPartId> EventParts(const TUnitEvent& event);

// Keeps what the unit did, oldest first, up to Capacity events (the oldest go first), and
// tells its listeners of each new one. Attached to the unit only while someone wants it.
class TEventLog : public TUnitObserver {
 public:
  using TListener = std::function<void(const TUnitEvent& event)>;
  static constexpr std::size_t Capacity = 20000;

  void Happened(const TUnitEvent& event) override;

  const std::deque<TUnitEvent>& Events() const { return events_; }
  void Clear() { events_.clear(); }
  // While muted, events are neither kept nor told: a lesson bringing the unit to a step's state
  // is not something the unit did by itself.
  void SetMuted(bool muted) { muted_ = muted; }
  // Returns a number to remove the listener by.
  int AddListener(TListener listener);
  void RemoveListener(int id);

  // The log as comma-separated values: a header line, then one line per event.
  std::string Csv() const;

 private:
  std::deque<TUnitEvent> events_;
  std::vector<std::pair<int, TListener>> listeners_;
  int nextListener_ = 1;
  bool muted_ = false;
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Names.h"
#include "model/Parts.h"
#include "model/UnitEvents.h"

// A lesson: steps that point at parts and wires, say what to look at, and wait for the learner
// (or the unit) to do something. Read from a file (lessons/LessonFile.h); docs/lessons.md
// describes the format.

// A control set to a value: a selector to a notch, an air lever to a position.
struct TControlValue {
  TPartId control = TPartId::UpperSelector;  // UpperSelector, LowerSelector, UpperLever, LowerLever
  int value = 0;
};

enum class TWaitKind : std::uint8_t { Next, Event, Control };

// What a step waits for before Next: only the learner's Next, an event of the unit (of a kind,
// optionally of one part and with one new value), or a control reaching a value.
struct TLessonWait {
  TWaitKind kind = TWaitKind::Next;
  TUnitEventKind event = TUnitEventKind::SelectorTurned;
  std::optional<TPartId> part;
  std::optional<int> to;
  TControlValue control;
};

enum class TCheckKind : std::uint8_t { Relay, Wire, Actuator, Control };

// A statement about the unit that holds once the step's wait is reached and the unit has come
// to rest: relay energised or not, a wire live or not, an actuator at a position, a control at
// a value.
struct TLessonCheck {
  TCheckKind kind = TCheckKind::Relay;
  TPartId part = TPartId::Relay1;
  int wire = 0;
  int value = 0;      // the position or value
  bool holds = true;  // energised, live
};

struct TLessonStep {
  std::string title;
  std::string text;
  std::vector<TPartId> parts;  // highlighted
  std::vector<int> wires;      // highlighted, 1..100
  TLessonWait wait;
  std::string nudge;  // shown when the learner does something else
  // What the lesson does itself once the step is shown, after `pauseMs`.
  std::optional<TControlValue> action;
  int pauseMs = 0;
  // What a learner does to reach the wait (the lesson's own correct answer).
  std::optional<TControlValue> answer;
  std::vector<TLessonCheck> checks;
};

struct TLesson {
  std::string title;
  std::string summary;
  // The controls the unit is brought to first (the others stay as they are).
  std::vector<TControlValue> start;
  std::vector<TLessonStep> steps;
};

// The value a control shows in a state.
struct TUnitState;
int ControlValue(const TUnitState& state, TPartId control);

// The name a lesson file uses for an event kind ("relayChanged"), and back.
const char* EventKindName(TUnitEventKind kind);
std::optional<TUnitEventKind> EventKindNamed(std::string_view name);

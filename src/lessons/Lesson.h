#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Names.h"
#include "model/FrameLayers.h"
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

enum class TCheckKind : std::uint8_t { Relay, Wire, Actuator, Control, Rest };

// A statement about the unit: relay energised or not, a wire live or not, an actuator at a
// position, a control at a value, the unit at rest (every actuator arrived).
struct TLessonCheck {
  TCheckKind kind = TCheckKind::Relay;
  TPartId part = TPartId::Relay1;
  int wire = 0;
  int value = 0;      // the position or value
  bool holds = true;  // energised, live, at rest
};

enum class TWaitKind : std::uint8_t { Next, Event, Control, State, Pick, Choice, WireQuestion };

// One answer of a multiple-choice question, and why it is right or wrong.
struct TLessonChoice {
  std::string text;
  bool right = false;
  std::string why;
};

// What a step waits for before Next. Every wait but a seen event, a pick and an answered
// question is a condition on the unit, watched all the time: reached while it holds.
// - Next: only the learner's Next.
// - Event: an event of the unit (of a kind, optionally of one part and with one new value);
//   one naming a part and a new value is also met by the state it leads to (EventState).
// - Control: a control at a value.
// - State: every statement of `state` holds.
// - Pick: the learner traces or clicks the wire `wire` (non-zero), or clicks the part `part`.
// - Choice: the learner picks a right one of `choices`.
// - WireQuestion: the learner clicks a wire (one of `wires`, when given) of which every
//   statement of `state` holds, the clicked wire taking the place of each statement's own.
struct TLessonWait {
  TWaitKind kind = TWaitKind::Next;
  TUnitEventKind event = TUnitEventKind::SelectorTurned;
  std::optional<TPartId> part;
  std::optional<int> to;
  TControlValue control;
  std::vector<TLessonCheck> state;
  int wire = 0;
  std::vector<TLessonChoice> choices;
  std::vector<int> wires;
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
  // The step watches the motion the step before it set off: shown with the actuators still on
  // their way, not at rest.
  bool motion = false;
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

// Whether the state an event wait leads to holds: a selector or lever at the new value, a
// relay in the new state, an actuator's target, or an actuator arrived at its new position.
// Empty for a wait that names no part and new value, or whose event leaves no lasting state
// (an actuator leaving, a sound).
std::optional<bool> EventStateHolds(const TLessonWait& wait, const TUnitState& state);

// A spot beside a selector's knob where a click turns it one notch in `direction` from the
// notch it stands on now (the selectors at `state`'s notches), at least a few pixels inside
// the place that arms that turn; empty at an end notch. `knob`: where the knob lies.
struct TSpot {
  int x = 0;
  int y = 0;
};
std::optional<TSpot> TurnSpot(const TUnitState& state, TPartId selector, int direction,
                              const TDiagramArea& knob);

/*
 * Maps event kinds to the names used in lesson files and back, and answers questions about a unit
 * state handed in by the caller. The functions keep nothing between calls: the one table of names
 * serves both directions, and EventStateHolds reads selectors and levers through ControlValue.
 * TurnSpot works geometrically, asking the selector zones about points around a knob until it has
 * the best one.
 */
#include "lessons/Lesson.h"

#include <array>
#include <span>

#include "model/SelectorZones.h"
#include "model/Unit.h"

namespace {

struct TKindName {
  TUnitEventKind kind;
  const char* name;
};
// The size must equal the number of rows: a spare row would be filled with a null name, which
// EventKindNamed would then compare against.
constexpr std::array<TKindName, 10> KindNames{{
    {TUnitEventKind::SelectorTurned, "selectorTurned"},
    {TUnitEventKind::LeverMoved, "leverMoved"},
    {TUnitEventKind::RelayChanged, "relayChanged"},
    {TUnitEventKind::TargetChanged, "targetChanged"},
    {TUnitEventKind::ActuatorLeft, "actuatorLeft"},
    {TUnitEventKind::ActuatorStepped, "actuatorStepped"},
    {TUnitEventKind::ActuatorArrived, "actuatorArrived"},
    {TUnitEventKind::WheelChanged, "wheelChanged"},
    {TUnitEventKind::SoundStarted, "soundStarted"},
    {TUnitEventKind::SoundStopped, "soundStopped"},
}};

}  // namespace

const char* EventKindName(TUnitEventKind kind) {
  for (const TKindName& entry : KindNames) {
    if (entry.kind == kind) return entry.name;
  }
  return "";
}

std::optional<TUnitEventKind> EventKindNamed(std::string_view name) {
  for (const TKindName& entry : KindNames) {
    if (name == entry.name) return entry.kind;
  }
  return std::nullopt;
}

// A part that is not a control gives 0, which is also a real notch, so EventStateHolds checks
// IsControl before it asks.
int ControlValue(const TUnitState& state, TPartId control) {
  switch (control) {
    case TPartId::UpperSelector: return state.Selector(TSelectorId::Upper);
    case TPartId::LowerSelector: return state.Selector(TSelectorId::Lower);
    case TPartId::UpperLever: return state.Lever(TLeverId::Upper);
    case TPartId::LowerLever: return state.Lever(TLeverId::Lower);
    default: return 0;
  }
}

std::optional<bool> EventStateHolds(const TLessonWait& wait, const TUnitState& state) {
  if (wait.kind != TWaitKind::Event || !wait.part || !wait.to) return std::nullopt;
  const TPartId part = *wait.part;
  const int to = *wait.to;
  switch (wait.event) {
    case TUnitEventKind::SelectorTurned:
    case TUnitEventKind::LeverMoved:
      if (!IsControl(part)) return std::nullopt;
      return ControlValue(state, part) == to;
    case TUnitEventKind::RelayChanged:
      if (Part(part).kind != TPartKind::Relay) return std::nullopt;
      return state.relays[Part(part).index] == to;
    case TUnitEventKind::TargetChanged:
      if (Part(part).kind != TPartKind::Actuator) return std::nullopt;
      return state.Target(part) == to;
    // Passing through is not arriving: at position 3 with target 5, a wait for 3 does not hold, as
    // the target must be 3 too.
    case TUnitEventKind::ActuatorArrived:
      if (Part(part).kind != TPartKind::Actuator) return std::nullopt;
      return state.Position(part) == to && state.Target(part) == to;
    default: return std::nullopt;
  }
}

// Tries each point of the knob's rectangle widened by Around and keeps the one nearest the knob's
// centre. A 40 by 40 knob at 100, 100 is scanned from 88 to 152 each way and measured from 120,
// 120.
std::optional<TSpot> TurnSpot(const TUnitState& state, TPartId selector, int direction,
                              const TDiagramArea& knob) {
  constexpr int Margin = 5;  // the spot lies this far inside the place that arms the turn
  constexpr int Around = 12;  // and at most this far outside the knob's picture
  const int upper = state.Selector(TSelectorId::Upper);
  const int lower = state.Selector(TSelectorId::Lower);
  const bool isUpper = selector == TPartId::UpperSelector;
  const int now = isUpper ? upper : lower;
  const auto wanted = [&](int x, int y) {
    const selector::TZone* zone = selector::ZoneAt(upper, lower, x, y);
    if (zone == nullptr || zone->turnsTo != now + direction) return false;
    const auto& zones = isUpper ? std::span<const selector::TZone>(selector::UpperZones)
                                : std::span<const selector::TZone>(selector::LowerZones);
    // The zone must come from this selector's own table, as the other knob's zones may turn to the
    // same notch number.
    return zone >= zones.data() && zone < zones.data() + zones.size();
  };
  const int centreX = knob.x + knob.width / 2;
  const int centreY = knob.y + knob.height / 2;
  std::optional<TSpot> best;
  long bestDistance = 0;
  for (int y = knob.y - Around; y <= knob.y + knob.height + Around; ++y) {
    for (int x = knob.x - Around; x <= knob.x + knob.width + Around; ++x) {
      if (!wanted(x, y)) continue;
      const long distance = static_cast<long>(x - centreX) * (x - centreX) +
                            static_cast<long>(y - centreY) * (y - centreY);
      // Distances stay squared, as only their order matters. On a tie the first point found stays,
      // the upper one, then the left one.
      if (best && distance >= bestDistance) continue;
      if (!wanted(x - Margin, y - Margin) || !wanted(x + Margin, y - Margin) ||
          !wanted(x - Margin, y + Margin) || !wanted(x + Margin, y + Margin))
        continue;
      best = TSpot{x, y};
      bestDistance = distance;
    }
  }
  return best;
}

#include "lessons/Lesson.h"

#include <array>

#include "model/Unit.h"

namespace {

struct TKindName {
  TUnitEventKind kind;
  const char* name;
};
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

int ControlValue(const TUnitState& state, TPartId control) {
  switch (control) {
    case TPartId::UpperSelector: return state.Selector(TSelectorId::Upper);
    case TPartId::LowerSelector: return state.Selector(TSelectorId::Lower);
    case TPartId::UpperLever: return state.Lever(TLeverId::Upper);
    case TPartId::LowerLever: return state.Lever(TLeverId::Lower);
    default: return 0;
  }
}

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

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWords(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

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

std::optional<TPartId> PartNamed(std::string_view name) {
  for (const TPartRow& row : Parts()) {
    if (SameWords(name, row.name)) return row.id;
  }
  return std::nullopt;
}

bool IsControl(TPartId part) {
  return part == TPartId::UpperSelector || part == TPartId::LowerSelector ||
         part == TPartId::UpperLever || part == TPartId::LowerLever;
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

int ControlLowest(TPartId control) { return control == TPartId::UpperSelector ? -4 : 0; }

int ControlHighest(TPartId control) {
  return control == TPartId::UpperSelector || control == TPartId::LowerSelector ? 4 : 3;
}

#include "lessons/LessonRun.h"

#include <algorithm>
#include <cstdlib>

#include "explore/Describe.h"
#include "model/Setting.h"

TLessonRun::TLessonRun(TLesson lesson, TUnit& unit) : lesson_(std::move(lesson)), unit_(unit) {}

std::string TLessonRun::Counter() const {
  return "Step " + std::to_string(step_ + 1) + " of " + std::to_string(StepCount());
}

void TLessonRun::Begin(int step) {
  step = std::clamp(step, 0, std::max(0, StepCount() - 1));
  if (step == 0 && !lesson_.start.empty()) {
    driving_ = true;
    for (const TControlValue& setting : lesson_.start) Drive(unit_, setting);
    Settle(unit_);
    driving_ = false;
  }
  Show(step);
}

void TLessonRun::Show(int step) {
  step_ = step;
  reached_ = Step().wait.kind == TWaitKind::Next;
  nudged_ = false;
  CheckControlWait();
}

bool TLessonRun::Next() {
  if (!reached_ || AtLastStep()) return false;
  Show(step_ + 1);
  return true;
}

void TLessonRun::Back() {
  if (step_ > 0) Show(step_ - 1);
}

void TLessonRun::Skip() {
  if (!AtLastStep()) Show(step_ + 1);
}

void TLessonRun::CheckControlWait() {
  const TLessonWait& wait = Step().wait;
  if (wait.kind == TWaitKind::Control &&
      ControlValue(unit_.State(), wait.control.control) == wait.control.value) {
    reached_ = true;
  }
}

void TLessonRun::Happened(const TUnitEvent& event) {
  if (driving_ || reached_) return;
  const TLessonWait& wait = Step().wait;
  if (wait.kind == TWaitKind::Event && event.kind == wait.event &&
      (!wait.part || *wait.part == event.part) && (!wait.to || *wait.to == event.to)) {
    reached_ = true;
    nudged_ = false;
    return;
  }
  const bool learnerMoved =
      event.kind == TUnitEventKind::SelectorTurned || event.kind == TUnitEventKind::LeverMoved;
  if (!learnerMoved) return;
  if (wait.kind == TWaitKind::Control && event.part == wait.control.control &&
      event.to == wait.control.value) {
    reached_ = true;
    nudged_ = false;
    return;
  }
  // The control the learner is to work, and the value it is to reach.
  if (acting_) return;
  const TControlValue* wanted = wait.kind == TWaitKind::Control ? &wait.control
                                : Step().answer                 ? &*Step().answer
                                                                : nullptr;
  if (wanted == nullptr) return;
  const bool towards = event.part == wanted->control &&
                       std::abs(event.to - wanted->value) < std::abs(event.from - wanted->value);
  nudged_ = !towards;
}

void TLessonRun::Drive(TUnit& unit, const TControlValue& setting) {
  switch (setting.control) {
    case TPartId::UpperSelector: TurnSelectorTo(unit, TSelectorId::Upper, setting.value); break;
    case TPartId::LowerSelector: TurnSelectorTo(unit, TSelectorId::Lower, setting.value); break;
    case TPartId::UpperLever: unit.MoveLever(TLeverId::Upper, setting.value); break;
    case TPartId::LowerLever: unit.MoveLever(TLeverId::Lower, setting.value); break;
    default: break;
  }
}

void TLessonRun::Settle(TUnit& unit, int limit) { StepUntilStill(unit, limit); }

void TLessonRun::PerformAction() {
  acting_ = true;
  if (Step().action) Drive(unit_, *Step().action);
  acting_ = false;
  CheckControlWait();
}

std::vector<std::string> TLessonRun::FailedChecks(const TLessonStep& step,
                                                  const TUnitState& state) {
  std::vector<std::string> failed;
  for (const TLessonCheck& check : step.checks) {
    switch (check.kind) {
      case TCheckKind::Relay: {
        const bool energised = state.relays[Part(check.part).index] == 0;
        if (energised != check.holds) {
          failed.push_back(std::string(Part(check.part).name) + " is " +
                           RelayStateWord(state.relays[Part(check.part).index]));
        }
        break;
      }
      case TCheckKind::Wire: {
        const bool live = FlowOf(state.FlowInputs(), check.wire).live;
        if (live != check.holds) {
          failed.push_back("W" + std::to_string(check.wire) + (live ? " is live" : " is dead"));
        }
        break;
      }
      case TCheckKind::Actuator:
        if (state.Position(check.part) != check.value) {
          failed.push_back(std::string(Part(check.part).name) + " stands at " +
                           std::to_string(state.Position(check.part)));
        }
        break;
      case TCheckKind::Control:
        if (ControlValue(state, check.part) != check.value) {
          failed.push_back(std::string(Part(check.part).name) + " stands at " +
                           std::to_string(ControlValue(state, check.part)));
        }
        break;
    }
  }
  return failed;
}

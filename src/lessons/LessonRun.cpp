/*
 * Plays a lesson on the unit. Begin works out in advance the state in which each step opens, by
 * driving the unit through the whole lesson once; Show then restores the unit to the state of the
 * step it turns to, whichever way the learner got there. In between, the unit's events come in
 * through Happened, and picks and answers through their own methods; they set the flags that
 * Reached reads to decide whether Next or Finish may go on. While `driving_` is set the run itself
 * moves the unit, and events are ignored.
 */
#include "lessons/LessonRun.h"

#include <algorithm>
#include <cstdlib>

#include "explore/Describe.h"
#include "model/Setting.h"

namespace {

constexpr int SettleTicks = 100;

// The controls' values in the order of ControlRows. Show keeps them so that Moved can compare two
// such arrays as a whole.
std::array<int, 4> ControlsOf(const TUnitState& state) {
  std::array<int, 4> values{};
  for (std::size_t i = 0; i < ControlRows.size(); ++i)
    values[i] = ControlValue(state, ControlRows[i].part);
  return values;
}

// What a learner does to reach a step's wait: its answer, or the control its wait names.
const TControlValue* AnswerOf(const TLessonStep& step) {
  // An explicit answer goes before the wait's control. The pointer leads into the step itself and
  // is good only as long as the step is.
  if (step.answer) return &*step.answer;
  return step.wait.kind == TWaitKind::Control ? &step.wait.control : nullptr;
}

std::string WireName(int wire) { return "W" + std::to_string(wire); }

}  // namespace

// Leaves the unit alone. Begin has to come before the other calls, as it fills `states_` and
// `done_`, which are indexed without a check.
TLessonRun::TLessonRun(TLesson lesson, TUnit& unit) : lesson_(std::move(lesson)), unit_(unit) {}

std::string TLessonRun::Counter() const {
  return "Step " + std::to_string(step_ + 1) + " of " + std::to_string(StepCount());
}

// The start: from the unit at rest with every control at 0 (the state it starts in), the
// controls the lesson names at its values and the others at their present ones, driven there
// through the one road to a setting (selectors, then levers, then steps until still). Then
// each step's action and answer in turn, each left to come to rest.
void TLessonRun::BuildStates() {
  // The events of this rehearsal are not the learner's; with the flag set, Happened drops them.
  driving_ = true;
  const TUnitState now = unit_.State();
  TUnitState setting =
      ControlState(now.Selector(TSelectorId::Upper), now.Selector(TSelectorId::Lower),
                   now.Lever(TLeverId::Upper), now.Lever(TLeverId::Lower));
  for (const TControlValue& start : lesson_.start) {
    switch (start.control) {
      case TPartId::UpperSelector:
        setting.selectors[0] = static_cast<std::int16_t>(start.value);
        break;
      case TPartId::LowerSelector:
        setting.selectors[1] = static_cast<std::int16_t>(start.value);
        break;
      case TPartId::UpperLever: setting.levers[0] = static_cast<std::uint8_t>(start.value); break;
      case TPartId::LowerLever: setting.levers[1] = static_cast<std::uint8_t>(start.value); break;
      default: break;
    }
  }
  unit_.Restore(ControlState(0, 0));
  BringToSetting(unit_, setting, SettleTicks);
  // Only the first entry keeps this value; the loop overwrites the others. The last step's own
  // action and answer are not driven, since no step opens after them.
  states_.assign(lesson_.steps.size(), unit_.State());
  for (std::size_t i = 0; i + 1 < lesson_.steps.size(); ++i) {
    const TLessonStep& step = lesson_.steps[i];
    if (step.action) Drive(unit_, *step.action);
    if (const TControlValue* answer = AnswerOf(step)) Drive(unit_, *answer);
    // A step with `motion` opens in the midst of the movement, so its state is taken before the
    // unit settles. The unit settles in either case, so the next step is driven from rest.
    if (lesson_.steps[i + 1].motion) states_[i + 1] = unit_.State();
    Settle(unit_);
    if (!lesson_.steps[i + 1].motion) states_[i + 1] = unit_.State();
  }
  driving_ = false;
}

// Starts the run afresh at `step`, held within the lesson: of 9 steps, 12 becomes 8 and -1 becomes
// 0. All states are built even for a late step, because each follows from the ones before.
void TLessonRun::Begin(int step) {
  step = std::clamp(step, 0, std::max(0, StepCount() - 1));
  done_.assign(lesson_.steps.size(), false);
  BuildStates();
  Show(step);
}

void TLessonRun::BringTo(int step) {
  // A learner who did just what was asked is already there, and the unit goes on undisturbed.
  if (unit_.State() == states_[step]) return;
  driving_ = true;
  unit_.Restore(states_[step]);
  // An actuator that was on its way when the unit was put at rest stops at the next tick.
  if (!states_[step].stepping) Settle(unit_);
  driving_ = false;
}

// The controls are noted after BringTo, so that Moved measures from the step's opening state. The
// flags belong to one showing: a question seen again must be answered again. `done_` and the
// answer counts stay.
void TLessonRun::Show(int step) {
  step_ = step;
  BringTo(step);
  shownControls_ = ControlsOf(unit_.State());
  nudged_ = false;
  seen_ = false;
  picked_ = false;
  answered_ = false;
  answerWords_.clear();
}

// Moves on only from a reached step, and marks it done before `step_` changes. The last step is
// left to Finish.
bool TLessonRun::Next() {
  if (!Reached() || AtLastStep()) return false;
  done_[step_] = true;
  Show(step_ + 1);
  return true;
}

void TLessonRun::Back() {
  if (step_ > 0) Show(step_ - 1);
}

// Does not mark the step done, yet the next one opens as if it had been carried out, since its
// state was built beforehand.
void TLessonRun::Skip() {
  if (!AtLastStep()) Show(step_ + 1);
}

bool TLessonRun::Finish() {
  if (!AtLastStep() || !Reached()) return false;
  done_[step_] = true;
  return true;
}

bool TLessonRun::Reached() const {
  const TLessonWait& wait = Step().wait;
  const TUnitState state = unit_.State();
  switch (wait.kind) {
    case TWaitKind::Next: return true;
    case TWaitKind::Event:
      // Where the state itself can tell whether the event's outcome holds, that decides, and a
      // past event does not count.
      if (const std::optional<bool> holds = EventStateHolds(wait, state)) return *holds;
      // An actuator already standing at the position waited for need not step there again.
      if (wait.event == TUnitEventKind::ActuatorStepped && wait.part && wait.to &&
          state.Position(*wait.part) == *wait.to)
        return true;
      return seen_;
    case TWaitKind::Control: return ControlValue(state, wait.control.control) == wait.control.value;
    case TWaitKind::State: return FailedChecks(wait.state, state).empty();
    case TWaitKind::Pick: return picked_;
    case TWaitKind::Choice:
    case TWaitKind::WireQuestion: return answered_;
  }
  return false;
}

// Tells whether the controls differ from the step's opening, for waits that do not ask for them to
// be worked. For the other kinds moving them is the way to the goal, so the answer is false.
bool TLessonRun::Moved() const {
  switch (Step().wait.kind) {
    case TWaitKind::Next:
    case TWaitKind::Pick:
    case TWaitKind::Choice:
    case TWaitKind::WireQuestion: return ControlsOf(unit_.State()) != shownControls_;
    default: return false;
  }
}

void TLessonRun::Happened(const TUnitEvent& event) {
  if (driving_) return;
  const TLessonWait& wait = Step().wait;
  // An empty `part` or `to` matches everything. `seen_` then stays set until the next Show.
  if (wait.kind == TWaitKind::Event && event.kind == wait.event &&
      (!wait.part || *wait.part == event.part) && (!wait.to || *wait.to == event.to)) {
    seen_ = true;
    nudged_ = false;
    return;
  }
  const bool learnerMoved =
      event.kind == TUnitEventKind::SelectorTurned || event.kind == TUnitEventKind::LeverMoved;
  // Moves made by the step's own action call for no nudge. The match above comes first, so an
  // event of that action can still fulfil the wait.
  if (!learnerMoved || acting_) return;
  // The control the learner is to work, and the value it is to reach.
  const TControlValue* wanted = wait.kind == TWaitKind::Control ? &wait.control : AnswerOf(Step());
  if (wanted == nullptr) {
    // A step that works the controls itself asks the learner to leave them.
    if (Step().action) nudged_ = true;
    return;
  }
  // Towards the value, not past it.
  const int before = event.from - wanted->value;
  // Signed distances to the wanted value. Wanted 2, a move from 0 to 1 gives -2 and -1: same side
  // and nearer, so no nudge. From 1 to 3 gives -1 and 1: past the value, so a nudge. Working
  // another control is a nudge as well, and the next good move clears it.
  const int after = event.to - wanted->value;
  const bool towards =
      event.part == wanted->control &&
      (after == 0 || ((after < 0) == (before < 0) && std::abs(after) < std::abs(before)));
  nudged_ = !towards;
}

void TLessonRun::PickedWire(int wire) {
  const TLessonWait& wait = Step().wait;
  if (wait.kind == TWaitKind::Pick && wait.wire != 0 && wait.wire == wire) picked_ = true;
}

void TLessonRun::PickedPart(TPartId part) {
  const TLessonWait& wait = Step().wait;
  if (wait.kind == TWaitKind::Pick && wait.wire == 0 && wait.part == part) picked_ = true;
}

// Each wrong try counts until the right one: two misses and a hit add 2 to wrong and 1 to right.
void TLessonRun::CountAnswer(bool right) {
  if (answered_) return;  // answers after the right one count for nothing
  if (right) {
    ++questionsRight_;
    answered_ = true;
  } else {
    ++questionsWrong_;
  }
}

// A call that does not fit, with another kind of wait or an index outside the choices, returns an
// empty answer and counts for nothing.
TLessonRun::TAnswer TLessonRun::Choose(int index) {
  const TLessonWait& wait = Step().wait;
  if (wait.kind != TWaitKind::Choice || index < 0 || index >= static_cast<int>(wait.choices.size()))
    return {};
  const TLessonChoice& choice = wait.choices[static_cast<std::size_t>(index)];
  TAnswer answer{choice.right, choice.why};
  if (answer.why.empty()) answer.why = choice.right ? "Right." : "Not that one.";
  CountAnswer(answer.right);
  answerWords_ = answer.why;
  return answer;
}

TLessonRun::TAnswer TLessonRun::AnswerWire(int wire) {
  const TLessonWait& wait = Step().wait;
  if (wait.kind != TWaitKind::WireQuestion || wire < 1 || wire > WireCount) return {};
  TAnswer answer;
  // A wire outside the ones asked about gets its own words, but still counts as a wrong answer.
  if (!wait.wires.empty() &&
      std::find(wait.wires.begin(), wait.wires.end(), wire) == wait.wires.end()) {
    std::string among;
    for (std::size_t i = 0; i < wait.wires.size(); ++i) {
      // Joins three wires as "W3, W5 or W9".
      if (i > 0) among += i + 1 == wait.wires.size() ? " or " : ", ";
      among += WireName(wait.wires[i]);
    }
    answer.why = WireName(wire) + " is not one of the wires asked about (" + among + ").";
  } else {
    // A copy, so that filling in the wire leaves the lesson's question unchanged. Asked for a live
    // wire, a pick of W12 while it is dead gives "Not that one: W12 is dead."
    std::vector<TLessonCheck> checks = wait.state;
    for (TLessonCheck& check : checks) {
      if (check.kind == TCheckKind::Wire) check.wire = wire;
    }
    const TUnitState state = unit_.State();
    const std::vector<std::string> failed = FailedChecks(checks, state);
    answer.right = failed.empty();
    std::string words;
    for (const TLessonCheck& check : checks) {
      if (!words.empty()) words += ", ";
      words += CheckWords(check, state);
    }
    answer.why = (answer.right ? "Right: " : "Not that one: ") + words + ".";
  }
  CountAnswer(answer.right);
  answerWords_ = answer.why;
  return answer;
}

TLessonResult TLessonRun::Result() const {
  TLessonResult result;
  result.title = QString::fromStdString(lesson_.title);
  result.steps = StepCount();
  result.stepsDone = static_cast<int>(std::count(done_.begin(), done_.end(), true));
  result.questionsRight = questionsRight_;
  result.questionsWrong = questionsWrong_;
  // Hangs on the last step alone: with 2 of 9 steps skipped and the last one finished, the result
  // has 7 steps done and is completed.
  result.completed = !done_.empty() && done_.back();
  return result;
}

// Only sets the control; waiting for the actuators is left to the caller. Parts that are no
// control are ignored.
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
  // Lets Happened tell these moves from the learner's. Unlike BuildStates, nothing here waits for
  // the unit to come to rest.
  acting_ = true;
  if (Step().action) Drive(unit_, *Step().action);
  acting_ = false;
}

// Words what is the case now, not what the check demands: `holds` and `value` are not looked at,
// so a failed check reads as the reason it failed.
std::string TLessonRun::CheckWords(const TLessonCheck& check, const TUnitState& state) {
  switch (check.kind) {
    case TCheckKind::Relay:
      return std::string(Part(check.part).name) + " is " +
             RelayStateWord(state.relays[Part(check.part).index]);
    case TCheckKind::Wire:
      return WireName(check.wire) +
             (FlowOf(state.FlowInputs(), check.wire).live ? " is live" : " is dead");
    case TCheckKind::Actuator:
      return std::string(Part(check.part).name) + " stands at " +
             std::to_string(state.Position(check.part));
    case TCheckKind::Control:
      return std::string(Part(check.part).name) + " stands at " +
             std::to_string(ControlValue(state, check.part));
    case TCheckKind::Rest:
      return state.stepping ? "the actuators are moving" : "the unit is at rest";
  }
  return {};
}

// Returns the words of the checks that do not hold, in their order; an empty result means that all
// hold.
std::vector<std::string> TLessonRun::FailedChecks(const std::vector<TLessonCheck>& checks,
                                                  const TUnitState& state) {
  std::vector<std::string> failed;
  for (const TLessonCheck& check : checks) {
    bool holds = true;
    switch (check.kind) {
      case TCheckKind::Relay:
        // A relay's entry of 0 stands for energised, which is what `holds` asks for.
        holds = (state.relays[Part(check.part).index] == 0) == check.holds;
        break;
      case TCheckKind::Wire:
        holds = FlowOf(state.FlowInputs(), check.wire).live == check.holds;
        break;
      case TCheckKind::Actuator: holds = state.Position(check.part) == check.value; break;
      case TCheckKind::Control: holds = ControlValue(state, check.part) == check.value; break;
      // "rest": false holds while the actuators are stepping.
      case TCheckKind::Rest: holds = !state.stepping == check.holds; break;
    }
    if (!holds) failed.push_back(CheckWords(check, state));
  }
  return failed;
}

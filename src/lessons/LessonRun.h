#pragma once

#include <string>
#include <vector>

#include "lessons/Lesson.h"
#include "model/Unit.h"

// A lesson being played on a unit, without any window: which step is shown, whether its wait
// has been reached, whether the learner did something else. The unit's events come in through
// Happened (from the event log); commands go to the unit only from Begin and PerformAction,
// never from inside Happened.
class TLessonRun {
 public:
  TLessonRun(TLesson lesson, TUnit& unit);

  const TLesson& Lesson() const { return lesson_; }
  int StepIndex() const { return step_; }
  int StepCount() const { return static_cast<int>(lesson_.steps.size()); }
  const TLessonStep& Step() const { return lesson_.steps[step_]; }
  // "Step 3 of 9".
  std::string Counter() const;

  // Brings the unit to the lesson's start (at step 0) and shows `step` (brought into range).
  void Begin(int step);
  // Shows another step (Back, Next, Skip); Next only once the wait is reached.
  bool Next();
  void Back();
  void Skip();
  bool AtLastStep() const { return step_ + 1 >= StepCount(); }

  // The step's wait has been reached (a step waiting for Next has it at once).
  bool Reached() const { return reached_; }
  // The learner did something other than the step asks since it was shown.
  bool Nudged() const { return nudged_; }

  void Happened(const TUnitEvent& event);

  // Sets a control to a value with the unit's own commands: a selector turned notch by notch,
  // a lever moved. The unit then runs on by itself.
  static void Drive(TUnit& unit, const TControlValue& setting);
  // Steps the unit until every actuator has arrived (at most `limit` ticks).
  static void Settle(TUnit& unit, int limit = 100);
  // The step's own action, if it has one.
  void PerformAction();

  // The statements of a step that do not hold in a state: one line each, empty when all do.
  static std::vector<std::string> FailedChecks(const TLessonStep& step, const TUnitState& state);

 private:
  void Show(int step);
  void CheckControlWait();

  TLesson lesson_;
  TUnit& unit_;
  int step_ = 0;
  bool reached_ = false;
  bool nudged_ = false;
  bool driving_ = false;  // bringing the unit to the start: its events count for nothing
  bool acting_ = false;   // the step's own action: its turns are not the learner's
};

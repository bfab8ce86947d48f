#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "lessons/Lesson.h"
#include "model/Unit.h"

// What a lesson run came to when it ended (finished, closed, or left for another lesson or
// with the window): the steps whose wait the learner reached, the questions answered right
// and wrong, and how long the lesson was open.
struct TLessonResult {
  QString file;
  QString title;
  int stepsDone = 0;
  int steps = 0;
  int questionsRight = 0;
  int questionsWrong = 0;
  double seconds = 0;
  bool completed = false;
};

// A lesson being played on a unit, without any window: which step is shown, whether its wait
// is reached now, whether the learner did something else.
//
// Every step has a state of the unit: the lesson's start, then each earlier step's action and
// answer, each applied with the unit's own commands and left to come to rest (a step that
// watches motion is shown before the last one has). Showing a step (Begin, Next, Back, Skip)
// brings the unit to that state first. A wait is a condition watched at every change: one
// reached and undone is waiting again.
//
// The unit's events come in through Happened (from the event log); commands go to the unit
// only from Begin, the step changes and PerformAction, never from inside Happened.
class TLessonRun {
 public:
  TLessonRun(TLesson lesson, TUnit& unit);

  const TLesson& Lesson() const { return lesson_; }
  int StepIndex() const { return step_; }
  int StepCount() const { return static_cast<int>(lesson_.steps.size()); }
  const TLessonStep& Step() const { return lesson_.steps[step_]; }
  // "Step 3 of 9".
  std::string Counter() const;

  // Works out every step's state (from the lesson's start) and shows `step` (brought into
  // range), the unit brought to its state.
  void Begin(int step);
  // Shows another step (Back, Next, Skip); Next only while the wait is reached.
  bool Next();
  void Back();
  void Skip();
  bool AtLastStep() const { return step_ + 1 >= StepCount(); }
  // The learner ends the lesson at its last step, its wait reached: it counts as done.
  bool Finish();

  // The step's wait is reached now (a step waiting for Next has it at once).
  bool Reached() const;
  // The learner did something other than the step asks since it was shown.
  bool Nudged() const { return nudged_; }
  // The learner has moved the controls away from where the step shows them, so that what the
  // step says may no longer hold (a step that waits for Next, a pick or an answer).
  bool Moved() const;
  // The run is bringing the unit to a step: the events it causes are not the learner's.
  bool Driving() const { return driving_; }

  void Happened(const TUnitEvent& event);

  // The learner traced or clicked a wire (1..100), or clicked a part.
  void PickedWire(int wire);
  void PickedPart(TPartId part);

  // An answer to the step's question, right or not, and why.
  struct TAnswer {
    bool right = false;
    std::string why;
  };
  // The learner picks choice `index` of a multiple-choice question.
  TAnswer Choose(int index);
  // The learner clicks wire `wire` for a "click the wire that ..." question.
  TAnswer AnswerWire(int wire);
  // What the last answer of this step was told (empty before one).
  const std::string& AnswerWords() const { return answerWords_; }

  // The state the unit is brought to when step `index` is shown (after Begin).
  const TUnitState& StepState(int index) const { return states_[index]; }

  // The run so far, as a result (without its file and time, which the window knows).
  TLessonResult Result() const;

  // Sets a control to a value with the unit's own commands: a selector turned notch by notch,
  // a lever moved. The unit then runs on by itself.
  static void Drive(TUnit& unit, const TControlValue& setting);
  // Steps the unit until every actuator has arrived (at most `limit` ticks).
  static void Settle(TUnit& unit, int limit = 100);
  // The step's own action, if it has one.
  void PerformAction();

  // The statements of a list that do not hold in a state: one line each, empty when all do.
  static std::vector<std::string> FailedChecks(const std::vector<TLessonCheck>& checks,
                                               const TUnitState& state);
  static std::vector<std::string> FailedChecks(const TLessonStep& step, const TUnitState& state) {
    return FailedChecks(step.checks, state);
  }
  // What the unit shows now for a statement: "W54 is live", "Relay 2 is released".
  static std::string CheckWords(const TLessonCheck& check, const TUnitState& state);

 private:
  void Show(int step);
  void BringTo(int step);
  void BuildStates();
  void CountAnswer(bool right);

  TLesson lesson_;
  TUnit& unit_;
  int step_ = 0;
  std::vector<TUnitState> states_;
  std::vector<bool> done_;
  std::array<int, 4> shownControls_{};
  bool nudged_ = false;
  bool seen_ = false;      // an event wait's event has happened
  bool picked_ = false;    // a pick wait's wire or part has been picked
  bool answered_ = false;  // the step's question has been answered right
  std::string answerWords_;
  int questionsRight_ = 0;
  int questionsWrong_ = 0;
  bool driving_ = false;  // bringing the unit to a step: its events count for nothing
  bool acting_ = false;   // the step's own action: its turns are not the learner's
};

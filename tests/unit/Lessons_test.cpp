// Lesson files, the lesson run, and every shipped lesson played with its own answers.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "lessons/EventLog.h"
#include "lessons/LessonFile.h"
#include "lessons/LessonRun.h"
#include "model/ModelUnit.h"
#include "model/Names.h"

namespace {

std::filesystem::path ShippedLessonFolder() {
  return FixtureDir().parent_path().parent_path() / "lessons";
}

// A model with a log, and a run of `lesson` told the log's events.
struct TPlayed {
  explicit TPlayed(TLesson lesson) : unit(*fixture.model), run(std::move(lesson), unit) {
    unit.Listen(&log);
    log.AddListener([this](const TUnitEvent& event) { run.Happened(event); });
  }
  TModelFixture fixture;
  TModelUnit unit;
  TEventLog log;
  TLessonRun run;
};

TLesson Read(const char* json) {
  const TLessonRead read = ReadLesson(json, "test.json");
  EXPECT_TRUE(read.lesson.has_value()) << read.error.toStdString();
  return read.lesson.value_or(TLesson{});
}

std::vector<TLesson> ShippedLessons() {
  std::vector<TLesson> lessons;
  const QStringList files =
      QDir(QString::fromStdString(ShippedLessonFolder().string())).entryList({"*.json"});
  EXPECT_GE(files.size(), 6);
  for (const QString& file : files) {
    const TLessonRead read = ReadLessonFile(
        QString::fromStdString((ShippedLessonFolder() / file.toStdString()).string()));
    EXPECT_TRUE(read.lesson) << read.error.toStdString();
    if (read.lesson) lessons.push_back(*read.lesson);
  }
  return lessons;
}

// How a learner plays a step that waits for a control: as asked and then waiting for rest;
// acting at once and going on at once; waiting for rest before acting too; turning one notch
// (or moving one position) past the value and back.
enum class TPace { AsAsked, Fast, Slow, Overshoot };

// Plays the step shown with its own answer at a pace, and checks what the step says at its
// end: the wait reached, no nudge, every statement true.
void PlayStep(TPlayed& played, TPace pace) {
  TLessonRun& run = played.run;
  const TLessonStep& step = run.Step();
  if (step.wait.kind == TWaitKind::Next) {
    // Shown at rest, and nothing the unit does by itself makes it untrue.
    EXPECT_EQ(TLessonRun::FailedChecks(step, played.unit.State()), std::vector<std::string>{})
        << "at the step's start";
  }
  if (pace == TPace::Slow) TLessonRun::Settle(played.unit);
  run.PerformAction();
  const std::optional<TControlValue> answer =
      step.answer ? step.answer
                  : (step.wait.kind == TWaitKind::Control ? std::optional(step.wait.control)
                                                          : std::nullopt);
  if (answer && pace == TPace::Overshoot) {
    const int now = ControlValue(played.unit.State(), answer->control);
    const int past = answer->value + (answer->value >= now ? 1 : -1);
    if (past >= ControlLowest(answer->control) && past <= ControlHighest(answer->control)) {
      TLessonRun::Drive(played.unit, {answer->control, past});
      if (step.wait.kind == TWaitKind::Control) {
        EXPECT_FALSE(run.Reached()) << "past the value";
      }
      EXPECT_TRUE(run.Nudged()) << "past the value";
      TLessonRun::Settle(played.unit);
      EXPECT_FALSE(run.Moved());
    }
  }
  if (answer) TLessonRun::Drive(played.unit, *answer);
  const TLessonWait& wait = step.wait;
  switch (wait.kind) {
    case TWaitKind::Pick:
      if (pace == TPace::Overshoot) {
        run.PickedWire(wait.wire % WireCount + 1);
        EXPECT_FALSE(run.Reached()) << "another wire picked";
      }
      run.PickedWire(wait.wire);
      break;
    case TWaitKind::Choice:
      for (int choice = 0; choice < static_cast<int>(wait.choices.size()); ++choice) {
        if (wait.choices[static_cast<std::size_t>(choice)].right == (pace != TPace::Overshoot)) {
          const TLessonRun::TAnswer told = run.Choose(choice);
          EXPECT_FALSE(told.why.empty());
          if (pace != TPace::Overshoot) break;
        }
      }
      if (pace == TPace::Overshoot) {
        EXPECT_FALSE(run.Reached()) << "a wrong choice";
        for (int choice = 0; choice < static_cast<int>(wait.choices.size()); ++choice) {
          if (wait.choices[static_cast<std::size_t>(choice)].right) run.Choose(choice);
        }
      }
      break;
    case TWaitKind::WireQuestion:
      // Every wire asked about is tried; the wrong ones are told why, in the model's words.
      for (int wire : wait.wires) {
        const TLessonRun::TAnswer told = run.AnswerWire(wire);
        EXPECT_NE(told.why.find("W" + std::to_string(wire)), std::string::npos) << told.why;
      }
      break;
    default: break;
  }
  // A learner acting at once still waits for a step that waits for the unit.
  for (int tick = 0; tick < 100 && !run.Reached(); ++tick) played.unit.Step();
  EXPECT_TRUE(run.Reached());
  EXPECT_FALSE(run.Nudged());
  if (pace == TPace::Fast) return;
  TLessonRun::Settle(played.unit);
  EXPECT_TRUE(run.Reached());
  EXPECT_EQ(TLessonRun::FailedChecks(step, played.unit.State()), std::vector<std::string>{})
      << "at the step's end";
}

}  // namespace

// Every shipped lesson played through at every pace: each step starts in the state it was
// worked out to have (so a fast learner meets the unit at rest), and what each step says holds.
TEST(Lessons, EveryShippedLessonHoldsAtEveryPace) {
  for (const TLesson& lesson : ShippedLessons()) {
    for (const TPace pace : {TPace::AsAsked, TPace::Fast, TPace::Slow, TPace::Overshoot}) {
      SCOPED_TRACE(lesson.title + ", pace " + std::to_string(static_cast<int>(pace)));
      TPlayed played(lesson);
      played.run.Begin(0);
      for (int index = 0; index < played.run.StepCount(); ++index) {
        SCOPED_TRACE("step " + std::to_string(index + 1));
        ASSERT_EQ(played.run.StepIndex(), index);
        const TLessonStep& step = played.run.Step();
        EXPECT_TRUE(step.wait.kind != TWaitKind::Event || step.answer || step.action)
            << "a step that waits for an event needs an answer or an action";
        EXPECT_EQ(played.unit.State(), played.run.StepState(index));
        // Every part pointed at has a place on the diagram.
        for (TPartId part : step.parts) EXPECT_GT(played.unit.PartArea(part).width, 0);
        PlayStep(played, pace);
        if (!played.run.AtLastStep()) {
          EXPECT_TRUE(played.run.Next());
        } else {
          EXPECT_TRUE(played.run.Finish());
        }
      }
      const TLessonResult result = played.run.Result();
      EXPECT_TRUE(result.completed);
      EXPECT_EQ(result.stepsDone, played.run.StepCount());
    }
  }
}

// A lesson file written before the new waits opens and plays as it did: its control waits
// reached by its answers, its action's wait reached once the lesson has turned the knob.
TEST(Lessons, AnEarlierLessonFileStillOpensAndPlays) {
  const TLessonRead read = ReadLessonFile(QString::fromStdString(
      (FixtureDir() / "lessons" / "cooling-as-first-shipped.json").string()));
  ASSERT_TRUE(read.lesson) << read.error.toStdString();
  TPlayed played(*read.lesson);
  played.run.Begin(0);
  for (int index = 0; index < played.run.StepCount(); ++index) {
    SCOPED_TRACE("step " + std::to_string(index + 1));
    PlayStep(played, TPace::AsAsked);
    played.run.Next();
  }
  EXPECT_EQ(played.run.StepIndex(), played.run.StepCount() - 1);
  EXPECT_TRUE(played.run.Finish());
}

// Continued at any step of any shipped lesson on a unit that has just started, the unit is
// where playing up to that step leaves it, and the rest plays through.
TEST(Lessons, ContinuingAtAStepBringsTheUnitThere) {
  for (const TLesson& lesson : ShippedLessons()) {
    TPlayed reference(lesson);
    reference.run.Begin(0);
    std::vector<TUnitState> states;
    for (int index = 0; index < reference.run.StepCount(); ++index) {
      states.push_back(reference.unit.State());
      PlayStep(reference, TPace::AsAsked);
      reference.run.Skip();
    }
    for (int index = 1; index < static_cast<int>(states.size()); ++index) {
      SCOPED_TRACE(lesson.title + ", continued at step " + std::to_string(index + 1));
      TPlayed played(lesson);
      played.run.Begin(index);
      ASSERT_EQ(played.run.StepIndex(), index);
      EXPECT_EQ(played.unit.State(), states[static_cast<std::size_t>(index)]);
      for (int step = index; step < played.run.StepCount(); ++step) {
        PlayStep(played, TPace::AsAsked);
        played.run.Next();
      }
      // Back brings the unit to the earlier step's state too.
      played.run.Back();
      EXPECT_EQ(played.unit.State(), states[states.size() - 2]);
    }
  }
}

// A nudge's marked spot beside a knob turns it the wanted way at every notch pair, where the
// hover places of both selectors overlap.
TEST(Lessons, TurnSpotsTurnTheKnobTheWantedWayAtEveryNotch) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  for (int upper = -4; upper <= 4; ++upper) {
    for (int lower = 0; lower <= 4; ++lower) {
      for (const TPartId selector : {TPartId::UpperSelector, TPartId::LowerSelector}) {
        for (const int direction : {-1, 1}) {
          SCOPED_TRACE(std::to_string(upper) + "/" + std::to_string(lower) + " " +
                       Part(selector).name + (direction > 0 ? " up" : " down"));
          const TUnitState state = ControlState(upper, lower);
          const int now = ControlValue(state, selector);
          const std::optional<TSpot> spot =
              TurnSpot(state, selector, direction, unit.PartArea(selector));
          if (now + direction < ControlLowest(selector) ||
              now + direction > ControlHighest(selector)) {
            EXPECT_FALSE(spot);
            continue;
          }
          ASSERT_TRUE(spot);
          unit.Restore(state);
          unit.PointerMove(spot->x, spot->y);
          unit.Click();
          EXPECT_EQ(ControlValue(unit.State(), selector), now + direction);
          const TPartId other =
              selector == TPartId::UpperSelector ? TPartId::LowerSelector : TPartId::UpperSelector;
          EXPECT_EQ(ControlValue(unit.State(), other), ControlValue(state, other));
        }
      }
    }
  }
}

// A step waits for its control, nudges when the learner works another or turns the wanted one
// away, and lets Next on only once reached; the lesson's own driving to its start counts for
// nothing.
TEST(Lessons, WaitsNudgesAndNext) {
  TPlayed played(Read(R"({"format": 1, "title": "t",
      "start": {"Upper selector": -1},
      "steps": [
        {"title": "a", "text": "a", "wait": {"control": "Upper selector", "value": 2},
         "nudge": "warmer"},
        {"title": "b", "text": "b", "wait": {"event": "relayChanged", "part": "Relay 2", "to": 1}},
        {"title": "c", "text": "c"}]})"));
  TLessonRun& run = played.run;
  TUnit& unit = played.unit;
  run.Begin(0);
  EXPECT_EQ(unit.State().Selector(TSelectorId::Upper), -1);
  EXPECT_FALSE(run.Nudged());
  EXPECT_FALSE(run.Reached());
  EXPECT_FALSE(run.Next());

  struct TMove {
    TSelectorId selector;
    TNotchDirection direction;
    bool nudged;
    bool reached;
  };
  const TMove moves[] = {
      {TSelectorId::Lower, TNotchDirection::Higher, true, false},   // another control
      {TSelectorId::Upper, TNotchDirection::Higher, false, false},  // towards 2
      {TSelectorId::Upper, TNotchDirection::Lower, true, false},    // away from it
      {TSelectorId::Upper, TNotchDirection::Higher, false, false},
      {TSelectorId::Upper, TNotchDirection::Higher, false, false},
      {TSelectorId::Upper, TNotchDirection::Higher, false, true},  // at 2
  };
  for (const TMove& move : moves) {
    unit.TurnSelector(move.selector, move.direction);
    EXPECT_EQ(run.Nudged(), move.nudged) << unit.State().Selector(TSelectorId::Upper);
    EXPECT_EQ(run.Reached(), move.reached);
  }
  EXPECT_EQ(run.Counter(), "Step 1 of 3");
  ASSERT_TRUE(run.Next());
  EXPECT_EQ(run.Counter(), "Step 2 of 3");
  EXPECT_FALSE(run.Reached());
  // Relay 2 released again: the lower selector back to 0 with the upper one above 0 leaves
  // it; the upper one back to 0 releases it.
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  unit.TurnSelector(TSelectorId::Lower, TNotchDirection::Lower);
  EXPECT_TRUE(run.Reached());
  run.Back();
  EXPECT_EQ(run.StepIndex(), 0);
  run.Skip();
  run.Skip();
  EXPECT_TRUE(run.AtLastStep());
  EXPECT_TRUE(run.Reached());
}

TEST(Lessons, ActionSetsTheControlWithTheUnitsOwnCommands) {
  TPlayed played(Read(R"({"format": 1, "title": "t", "steps": [
      {"title": "a", "text": "a", "action": {"control": "Lower air lever", "value": 3},
       "pause": 500, "wait": {"event": "actuatorArrived", "part": "Lower quantity", "to": 3}}]})"));
  played.run.Begin(0);
  EXPECT_EQ(played.run.Step().pauseMs, 500);
  played.run.PerformAction();
  EXPECT_FALSE(played.run.Reached());
  TLessonRun::Settle(played.unit);
  EXPECT_TRUE(played.run.Reached());
  EXPECT_FALSE(played.run.Nudged());
}

// Waits on the unit's state are watched all the time: an event wait is met by the state the
// event leads to (the water tap already at 5), a state wait only while every statement holds,
// and either goes back to waiting once undone.
TEST(Lessons, WaitsOnTheStateAreMetByItAndUndoneByItsChange) {
  TPlayed played(Read(R"({"format": 1, "title": "t",
      "start": {"Upper selector": 1},
      "steps": [
        {"title": "a", "text": "a",
         "wait": {"event": "actuatorArrived", "part": "Water tap", "to": 5}},
        {"title": "b", "text": "b", "wait": {"state": [{"relay": "Relay 2", "energised": true},
                                                       {"wire": "W54", "live": true},
                                                       {"rest": true}]}},
        {"title": "c", "text": "c", "wait": {"event": "soundStarted"}}]})"));
  TLessonRun& run = played.run;
  TUnit& unit = played.unit;
  run.Begin(0);
  EXPECT_EQ(unit.State().Position(TPartId::WaterTap), 5);
  EXPECT_TRUE(run.Reached()) << "the tap has arrived already";
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);  // target 0
  EXPECT_FALSE(run.Reached());
  ASSERT_TRUE(run.Next() == false);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  TLessonRun::Settle(unit);
  EXPECT_TRUE(run.Reached());
  ASSERT_TRUE(run.Next());
  EXPECT_TRUE(run.Reached());
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);  // W54 dead at 2
  EXPECT_FALSE(run.Reached());
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  TLessonRun::Settle(unit);
  EXPECT_TRUE(run.Reached());
  // An event that leaves no state behind is met once it happens, and stays met.
  ASSERT_TRUE(run.Next());
  EXPECT_FALSE(run.Reached());
  unit.MoveLever(TLeverId::Lower, 1);
  EXPECT_TRUE(run.Reached());
  unit.MoveLever(TLeverId::Lower, 0);
  EXPECT_TRUE(run.Reached());
}

struct TBadFile {
  const char* json;
  const char* error;
};

class LessonFileErrors : public ::testing::TestWithParam<TBadFile> {};

TEST_P(LessonFileErrors, NameTheFileAndWhatIsWrong) {
  const TLessonRead read = ReadLesson(GetParam().json, "bad.json");
  EXPECT_FALSE(read.lesson.has_value());
  EXPECT_EQ(read.error.toStdString(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LessonFileErrors,
    ::testing::Values(
        TBadFile{"{\n\"format\": 1,\n\"title\": \"x\" \"steps\": []}",
                 "bad.json: line 3, column 12: unterminated object"},
        TBadFile{"[1]", "bad.json: not a lesson (the file holds no JSON object)"},
        TBadFile{R"({"title": "x", "steps": [{"title": "a", "text": "b"}]})",
                 "bad.json: field \"format\": missing"},
        TBadFile{R"({"format": 2, "title": "x", "steps": [{"title": "a", "text": "b"}]})",
                 "bad.json: field \"format\": is 2; this program reads format 1"},
        TBadFile{R"({"format": 1, "title": "x", "steps": []})",
                 "bad.json: field \"steps\": must be a list of at least one step"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a"}]})",
                 "bad.json: field \"steps[0].text\": missing"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b"},
                   {"title": "a", "text": "b", "highlight": ["Relay 2", "Relay 3"]}]})",
                 "bad.json: field \"steps[1].highlight[1]\": \"Relay 3\" is no part of the "
                 "diagram (the parts' names are listed in docs/names.md)"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "wait": {"control": "Water tap", "value": 1}}]})",
                 "bad.json: field \"steps[0].wait.control\": \"Water tap\" is no control "
                 "(Upper selector, Lower selector, Upper air lever, Lower air lever)"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "wait": {"control": "Lower selector", "value": -1}}]})",
                 "bad.json: field \"steps[0].wait.value\": must be a whole number from 0 to 4"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "wait": {"event": "exploded"}}]})",
                 "bad.json: field \"steps[0].wait.event\": \"exploded\" is no event of the unit"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "check": [{"wire": "W101", "live": true}]}]})",
                 "bad.json: field \"steps[0].check[0].wire\": \"W101\" is no wire of the "
                 "diagram (W1 to W100)"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "check": [{"relay": "Diode 1", "energised": true}]}]})",
                 "bad.json: field \"steps[0].check[0].relay\": is no relay"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "wait": {"choices": [{"text": "p"}, {"text": "q"}]}}]})",
                 "bad.json: field \"steps[0].wait.choices\": has no choice marked \"right\": true"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "wait": {"choices": [{"text": "p", "right": true}]}}]})",
                 "bad.json: field \"steps[0].wait.choices\": must be a list of at least two "
                 "choices"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "wait": {"clickWire": {"live": "yes"}}}]})",
                 "bad.json: field \"steps[0].wait.clickWire\": must be an object with \"live\": "
                 "true or false"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "wait": {"trace": "Relay 2"}}]})",
                 "bad.json: field \"steps[0].wait.trace\": \"Relay 2\" is no wire of the "
                 "diagram (W1 to W100)"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "wait": {"state": []}}]})",
                 "bad.json: field \"steps[0].wait.state\": must be a list of at least one "
                 "statement"},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "wait": {"sound": true}}]})",
                 "bad.json: field \"steps[0].wait\": needs \"event\", \"control\", \"state\", "
                 "\"trace\", \"click\", \"choices\" or \"clickWire\""},
        TBadFile{R"({"format": 1, "title": "x", "steps": [{"title": "a", "text": "b",
                   "check": [{"rest": 1}], "motion": true}]})",
                 "bad.json: field \"steps[0].check[0].rest\": must be true or false"},
        TBadFile{R"({"format": 1, "title": "x", "start": {"Upper selector": 5},
                   "steps": [{"title": "a", "text": "b"}]})",
                 "bad.json: field \"start.Upper selector\": must be a whole number from -4 "
                 "to 4"}));

TEST(Lessons, UnknownFieldsAreIgnoredAndNamesReadInAnyCase) {
  const TLesson lesson = Read(R"({"format": 1, "title": "t", "colour": "red", "steps": [
      {"title": "a", "text": "b", "sound": true, "highlight": ["relay 2", "w7"],
       "check": [{"actuator": "WATER TAP", "position": 0, "why": "rest"}]}]})");
  ASSERT_EQ(lesson.steps.size(), 1u);
  EXPECT_EQ(lesson.steps[0].parts, std::vector<TPartId>{TPartId::Relay2});
  EXPECT_EQ(lesson.steps[0].wires, std::vector<int>{7});
  ASSERT_EQ(lesson.steps[0].checks.size(), 1u);
  EXPECT_EQ(lesson.steps[0].checks[0].part, TPartId::WaterTap);
}

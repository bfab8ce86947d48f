// What the unit tells its observer: the events of a run of commands, with their model times.
#include "lessons/EventLog.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ModelFixture.h"
#include "model/ModelUnit.h"
#include "platform/Timer.h"
#include "view/PaceController.h"

namespace {

// Commands in a few letters, separated by spaces: U+ U- (upper selector a notch higher or
// lower), L+ L- (lower selector), A0..A3 (upper air lever), Q0..Q3 (lower air lever), T (one
// step tick), R (ticks until the step timer is off).
void Play(TUnit& unit, const TFakeHost& host, const std::string& commands) {
  std::istringstream words(commands);
  std::string word;
  while (words >> word) {
    if (word == "T") {
      unit.Step();
    } else if (word == "R") {
      for (int tick = 0; tick < 100 && host.timerEnabled; ++tick) unit.Step();
    } else if (word[0] == 'U' || word[0] == 'L') {
      unit.TurnSelector(word[0] == 'U' ? TSelectorId::Upper : TSelectorId::Lower,
                        word[1] == '+' ? TNotchDirection::Higher : TNotchDirection::Lower);
    } else if (word[0] == 'A' || word[0] == 'Q') {
      unit.MoveLever(word[0] == 'A' ? TLeverId::Upper : TLeverId::Lower, word[1] - '0');
    } else {
      ADD_FAILURE() << "no command " << word;
    }
  }
}

std::vector<std::string> Lines(const TEventLog& log) {
  std::vector<std::string> lines;
  for (const TUnitEvent& event : log.Events()) {
    lines.push_back(std::to_string(event.time) + " " + EventWords(event));
  }
  return lines;
}

struct TCase {
  const char* name;
  const char* before;  // played before the log is attached
  const char* commands;
  std::vector<std::string> events;
};

class EventLogTest : public ::testing::TestWithParam<TCase> {};

}  // namespace

TEST_P(EventLogTest, CommandsGiveTheseEvents) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  Play(unit, fixture.host, GetParam().before);
  const std::int64_t start = fixture.model->Time();
  TEventLog log;
  unit.Listen(&log);
  Play(unit, fixture.host, GetParam().commands);
  std::vector<std::string> lines = Lines(log);
  // Times from where the case starts.
  for (std::string& line : lines) {
    const std::size_t space = line.find(' ');
    line = std::to_string(std::stoll(line.substr(0, space)) - start) + line.substr(space);
  }
  EXPECT_EQ(lines, GetParam().events);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Runs, EventLogTest,
    ::testing::Values(
        // The road of one click: upper selector 0 -> 1 at rest.
        TCase{"UpperZeroToOne", "", "U+ R", {
            "0 Upper selector: 0 → 1",
            "0 Cam wheel 1: notch 0 → 1",
            "0 Cam wheel 2: notch 0 → 1",
            "0 Cam wheel 3: notch 0 → 1",
            "0 Cam wheel 4: notch 0 → 1",
            "0 Relay 2 energised",
            "0 Upper temperature: target 0 → 1",
            "0 Water tap: target 0 → 5",
            "0 Switch sound plays",
            "0 Motor sound plays",
            "200 Upper temperature leaves 0 (target 1)",
            "200 Upper temperature: 0 → 1 (target 1)",
            "200 Upper temperature arrived at 1",
            "200 Water tap leaves 0 (target 5)",
            "200 Water tap: 0 → 1 (target 5)",
            "400 Water tap: 1 → 2 (target 5)",
            "600 Water tap: 2 → 3 (target 5)",
            "800 Water tap: 3 → 4 (target 5)",
            "1000 Water tap: 4 → 5 (target 5)",
            "1000 Water tap arrived at 5",
            "1200 Motor sound stops"}},
        // The lower selector: relay 2, the water tap, the lower temperature and its wheel
        // (targets in the parts table's order).
        TCase{"LowerZeroToOne", "", "L+ R", {
            "0 Lower selector: 0 → 1",
            "0 Relay 2 energised",
            "0 Water tap: target 0 → 5",
            "0 Lower temperature: target 0 → 1",
            "0 Lower cam wheel: notch 0 → 1",
            "0 Switch sound plays",
            "0 Motor sound plays",
            "200 Water tap leaves 0 (target 5)",
            "200 Water tap: 0 → 1 (target 5)",
            "200 Lower temperature leaves 0 (target 1)",
            "200 Lower temperature: 0 → 1 (target 1)",
            "200 Lower temperature arrived at 1",
            "400 Water tap: 1 → 2 (target 5)",
            "600 Water tap: 2 → 3 (target 5)",
            "800 Water tap: 3 → 4 (target 5)",
            "1000 Water tap: 4 → 5 (target 5)",
            "1000 Water tap arrived at 5",
            "1200 Motor sound stops"}},
        // Cooling: relay 1 and the flaps; the left flap's steps move the right one too.
        TCase{"UpperZeroToMinusOne", "", "U- T", {
            "0 Upper selector: 0 → -1",
            "0 Cam wheel 1: notch 0 → -1",
            "0 Cam wheel 2: notch 0 → -1",
            "0 Cam wheel 3: notch 0 → -1",
            "0 Cam wheel 4: notch 0 → -1",
            "0 Relay 1 energised",
            "0 Left recirculation flap: target 0 → 5",
            "0 Bull's-eye flap: target 0 → 5",
            "0 Switch sound plays",
            "0 Motor sound plays",
            "200 Left recirculation flap leaves 0 (target 5)",
            "200 Left recirculation flap: 0 → 1 (target 5)",
            "200 Right recirculation flap leaves 0 (target 5)",
            "200 Right recirculation flap: 0 → 1 (target 5)",
            "200 Bull's-eye flap leaves 0 (target 5)",
            "200 Bull's-eye flap: 0 → 1 (target 5)"}},
        // The upper air lever below 0: the click and the new target, but no motor and no
        // stepping; at 0 the same move runs the upper quantity.
        TCase{"UpperLeverWhileCooling", "U- R", "A2 R", {
            "0 Upper air lever: 0 → 2",
            "0 Lever click plays",
            "0 Upper quantity: target 0 → 2"}},
        TCase{"UpperLeverAtZero", "", "A1 R", {
            "0 Upper air lever: 0 → 1",
            "0 Lever click plays",
            "0 Motor sound plays",
            "0 Upper quantity: target 0 → 1",
            "200 Upper quantity leaves 0 (target 1)",
            "200 Upper quantity: 0 → 1 (target 1)",
            "200 Upper quantity arrived at 1",
            "400 Motor sound stops"}},
        // A target moved onto an actuator on its way: it arrives without a step.
        TCase{"TargetMovedOntoAMovingActuator", "", "Q3 T Q1 R", {
            "0 Lower air lever: 0 → 3",
            "0 Lever click plays",
            "0 Motor sound plays",
            "0 Lower quantity: target 0 → 3",
            "200 Lower quantity leaves 0 (target 3)",
            "200 Lower quantity: 0 → 1 (target 3)",
            "200 Lower air lever: 3 → 1",
            "200 Lever click plays",
            "200 Motor sound plays",
            "200 Lower quantity: target 3 → 1",
            "400 Lower quantity arrived at 1",
            "400 Motor sound stops"}},
        // A turn back while the actuators move: they go on round the ring to the new target.
        TCase{"TurnedBackOnTheWay", "", "U+ T U- T", {
            "0 Upper selector: 0 → 1",
            "0 Cam wheel 1: notch 0 → 1",
            "0 Cam wheel 2: notch 0 → 1",
            "0 Cam wheel 3: notch 0 → 1",
            "0 Cam wheel 4: notch 0 → 1",
            "0 Relay 2 energised",
            "0 Upper temperature: target 0 → 1",
            "0 Water tap: target 0 → 5",
            "0 Switch sound plays",
            "0 Motor sound plays",
            "200 Upper temperature leaves 0 (target 1)",
            "200 Upper temperature: 0 → 1 (target 1)",
            "200 Upper temperature arrived at 1",
            "200 Water tap leaves 0 (target 5)",
            "200 Water tap: 0 → 1 (target 5)",
            "200 Upper selector: 1 → 0",
            "200 Cam wheel 1: notch 1 → 0",
            "200 Cam wheel 2: notch 1 → 0",
            "200 Cam wheel 3: notch 1 → 0",
            "200 Cam wheel 4: notch 1 → 0",
            "200 Relay 2 released",
            "200 Upper temperature: target 1 → 0",
            "200 Water tap: target 5 → 0",
            "200 Switch sound plays",
            "200 Motor sound plays",
            "400 Upper temperature leaves 1 (target 0)",
            "400 Upper temperature: 1 → 2 (target 0)",
            "400 Water tap: 1 → 2 (target 0)"}}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });
// clang-format on

// The observer changes nothing the model does, and the model's clock counts step ticks only:
// the same commands played by single steps while paused give the same events and times.
TEST(EventLog, ObservingChangesNothingAndTimesFollowTicksNotThePace) {
  const char* commands = "U+ T T L+ A2 R U- U- R Q3 R";
  TModelFixture plain;
  TModelUnit plainUnit(*plain.model);
  Play(plainUnit, plain.host, commands);

  TModelFixture observed;
  TModelUnit observedUnit(*observed.model);
  TEventLog log;
  observedUnit.Listen(&log);
  Play(observedUnit, observed.host, commands);
  EXPECT_EQ(observed.host.events, plain.host.events);
  EXPECT_EQ(observedUnit.State(), plainUnit.State());

  // The same, with the step timer driven by the pace controller's single steps.
  TModelFixture paced;
  TModelUnit pacedUnit(*paced.model);
  TEventLog pacedLog;
  pacedUnit.Listen(&pacedLog);
  TTimer stepTimer(StepIntervalMs);
  TTimer frameTimer(70);
  stepTimer.SetOnTimer([&] { pacedUnit.Step(); });
  frameTimer.SetOnTimer([&] { paced.model->Paint(); });
  TPaceController pace(stepTimer, frameTimer);
  pace.SetPaused(true);
  std::istringstream words(commands);
  std::string word;
  while (words >> word) {
    if (word == "T" || word == "R") {
      // Frames until the tick (or, for R, every tick until stopped) has run.
      const std::int64_t until = paced.model->Time() + StepIntervalMs;
      for (int frame = 0; frame < 400; ++frame) {
        const bool ticked = paced.model->Time() >= until;
        if (word == "T" ? ticked : !paced.host.timerEnabled) break;
        pace.SetStepTimerEnabled(paced.host.timerEnabled);
        pace.Step();
      }
    } else {
      Play(pacedUnit, paced.host, word);
    }
  }
  EXPECT_EQ(Lines(pacedLog), Lines(log));
}

// Any number of listeners hear the same events, each from when it begins listening until it
// stops; listening twice is once.
TEST(EventLog, EachListenerHearsWhileItListens) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  TEventLog first;
  TEventLog second;
  unit.Listen(&first);
  unit.Listen(&first);
  Play(unit, fixture.host, "U+ R");
  unit.Listen(&second);
  Play(unit, fixture.host, "L+ R");
  unit.StopListening(&first);
  unit.StopListening(&first);
  Play(unit, fixture.host, "A2 R");
  const std::vector<std::string> all = Lines(first);
  const std::vector<std::string> later = Lines(second);
  ASSERT_FALSE(later.empty());
  // The first heard the first two runs, once each; the second the last two.
  TModelFixture again;
  TModelUnit replay(*again.model);
  TEventLog whole;
  replay.Listen(&whole);
  Play(replay, again.host, "U+ R L+ R A2 R");
  const std::vector<std::string> every = Lines(whole);
  ASSERT_GT(every.size(), all.size());
  EXPECT_EQ(std::vector<std::string>(every.begin(), every.begin() + all.size()), all);
  EXPECT_EQ(std::vector<std::string>(every.end() - later.size(), every.end()), later);
}

// One line per event after a byte-order mark; fields that do not apply are empty, and a
// relay's states are words.
TEST(EventLog, CsvHasOneQuotedLinePerEvent) {
  TEventLog log;
  log.Happened(
      {1200, TUnitEventKind::SoundStopped, TPartId::UpperSelector, 0, 0, 0, TSound::Motor});
  log.Happened({200, TUnitEventKind::ActuatorStepped, TPartId::BullsEyesFlap, 3, 4, 5});
  log.Happened({400, TUnitEventKind::RelayChanged, TPartId::Relay2, 1, 0, 0});
  log.Happened({600, TUnitEventKind::ActuatorArrived, TPartId::WaterTap, 0, 5, 5});
  EXPECT_EQ(log.Csv(),
            "\xEF\xBB\xBFtime_ms,event,part,from,to,target,words\n"
            "1200,soundStopped,\"Motor sound\",,,,\"Motor sound stops\"\n"
            "200,actuatorStepped,\"Bull's-eye flap\",3,4,5,\"Bull's-eye flap: 3 → 4 (target "
            "5)\"\n"
            "400,relayChanged,\"Relay 2\",released,energised,,\"Relay 2 energised\"\n"
            "600,actuatorArrived,\"Water tap\",,5,5,\"Water tap arrived at 5\"\n");
}

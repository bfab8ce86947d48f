// A fault-finding attempt without a window: started on a unit, probed, hinted, called, scored
// and written down.
#include "practice/Attempt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "ModelFixture.h"
#include "circuit/Circuit.h"
#include "model/ModelUnit.h"

namespace {

TExercise ShippedExercise(const char* name) {
  const std::filesystem::path fixtures(ACU_FIXTURE_DIR);
  const TExerciseRead read = ReadExerciseFile(TFileName::FromNative(QByteArray::fromStdString(
      (fixtures.parent_path().parent_path() / "assets" / "exercises" / name).string())));
  EXPECT_TRUE(read.exercise.has_value()) << read.error.toStdString();
  return read.exercise.value_or(TExercise{});
}

int PointNamed(TAttempt& attempt, const std::string& name) {
  const auto points = attempt.Circuit().Points();
  for (int p = 0; p < static_cast<int>(points.size()); ++p) {
    if (points[p].name == name) return p;
  }
  ADD_FAILURE() << name;
  return -1;
}

}  // namespace

// The whole road of one attempt, with no window: the controls brought to the start, the fault
// in, readings in words (a refused one not counted), a hint, a wrong call, the right call, the
// score by the rules, the result in words and the results file's line.
TEST(Attempt, IsStartedProbedCalledScoredAndWrittenDown) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  TAttempt attempt([&unit] { return &unit; });
  const QTemporaryDir results;
  const TLearner learner{"Learner One", "", "S-0042"};
  attempt.SetRecordTo({learner, results.path(), "bench-pc"});
  const TExercise exercise = ShippedExercise("05-no-heat-on-red.json");
  attempt.Start(exercise, exercise.faults, "05-no-heat-on-red.json");
  ASSERT_TRUE(attempt.Running());
  EXPECT_TRUE(attempt.Following());
  EXPECT_EQ(unit.State().Selector(TSelectorId::Upper), exercise.start.Selector(TSelectorId::Upper));
  EXPECT_TRUE(attempt.Unfair().isEmpty());

  const int ground = attempt.GroundPoint();
  const auto volts =
      attempt.Probe(TTool::Voltmeter, PointNamed(attempt, "Relay 2, contact 86"), ground);
  ASSERT_TRUE(volts.has_value());
  EXPECT_TRUE(volts->counts);
  EXPECT_TRUE(volts->text.startsWith("Voltmeter, red on Relay 2, contact 86, black on Ground: "))
      << volts->text.toStdString();
  const auto refused =
      attempt.Probe(TTool::Ohmmeter, PointNamed(attempt, "Relay 2, contact 86"), ground);
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->counts);
  EXPECT_FALSE(attempt.Probe(TTool::Ammeter, 0, ground).has_value()) << "not allowed here";
  EXPECT_EQ(attempt.Tally().probes, 1);

  ASSERT_TRUE(attempt.TakeHint().has_value());
  TFault wrong;
  wrong.kind = TFaultKind::OpenWire;
  wrong.wire = 52;
  EXPECT_EQ(attempt.Call(wrong).call, TAttempt::TCall::Wrong);
  EXPECT_EQ(attempt.Calls().back(), "W52: open wire: wrong");
  EXPECT_EQ(attempt.Readings().size(), 1) << "calls are listed apart from readings";
  ASSERT_EQ(attempt.Call(exercise.faults[0]).call, TAttempt::TCall::AllFound);
  const TAttempt::TResult result = attempt.Finish(TAttempt::TEnd::AllFound);
  EXPECT_FALSE(attempt.Running());
  EXPECT_TRUE(attempt.Following()) << "the faults stay in, shown, until mended";
  TAttemptTally tally = attempt.Tally();
  EXPECT_EQ(result.score, Score(exercise, tally));
  EXPECT_TRUE(result.text.startsWith(result.scoreText + "\nFault found: Relay 2: stuck open"))
      << result.text.toStdString();
  EXPECT_TRUE(result.text.contains("\nReadings (1):\n  Voltmeter, red on Relay 2, contact 86"))
      << result.text.toStdString();
  EXPECT_TRUE(result.text.contains("\nCalls (2):\n  W52: open wire: wrong\n  Relay 2: stuck open"))
      << result.text.toStdString();
  EXPECT_TRUE(result.unwritten.isEmpty());
  // One line, under the learner's ID and the computer's name, after the header and its mark.
  EXPECT_EQ(attempt.ResultsFile(), results.filePath("results-s-0042-bench-pc.csv"));
  QFile file(attempt.ResultsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" + ResultsHeader().toUtf8() + "\n"));
  std::vector<TResultLine> lines;
  EXPECT_EQ(ReadResultsBytes(bytes, lines), "");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].learner.id, "S-0042");
  EXPECT_EQ(lines[0].computer, "bench-pc");
  EXPECT_EQ(lines[0].item, "05-no-heat-on-red.json");
  EXPECT_EQ(lines[0].readings, QStringList{attempt.Readings()});
  EXPECT_EQ(lines[0].calls, attempt.Calls());
  EXPECT_EQ(lines[0].hints, 1);
  EXPECT_EQ(lines[0].score, result.score);

  attempt.TakeFaultsOut();
  EXPECT_FALSE(attempt.Following());
  EXPECT_FALSE(unit.State().circuit.has_value());
}

// A call earns efficiency only after a reading that tells the called fault from the unit
// without it; several faults end the attempt only when each is called, and each found scores
// its share. The reading at W52's fed end reads the same on a sound unit; its far end does not.
TEST(Attempt, CallsAreProvenByReadingsAndEachFaultScoresItsShare) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  TFault w52;
  w52.kind = TFaultKind::OpenWire;
  w52.wire = 52;
  TFault diode5;
  diode5.kind = TFaultKind::DiodeOpen;
  diode5.part = TPartId::Diode5;
  const struct {
    const char* what;
    std::vector<TFault> faults;
    std::vector<const char*> lampOn;  // test lamp readings to ground, in order
    std::vector<TFault> calls;
    std::vector<TAttempt::TCall> outcomes;
    bool proven;  // of the first call
    int score;
  } cases[] = {
      {"a guess without a reading: found, unproven", {w52}, {}, {w52},
       {TAttempt::TCall::AllFound}, false, 50},
      {"a reading that reads as on a sound unit proves nothing", {w52}, {"W52, lower end"},
       {w52}, {TAttempt::TCall::AllFound}, false, 50},
      {"the dead end proves the break", {w52}, {"W52, upper end"}, {w52},
       {TAttempt::TCall::AllFound}, true, 100},
      {"one of two found, then given up: its share", {w52, diode5}, {"W52, upper end"}, {w52},
       {TAttempt::TCall::Found}, true, 50},
      {"both found, the second a guess; a fault called again counts once", {w52, diode5},
       {"W52, upper end"}, {w52, w52, diode5},
       {TAttempt::TCall::Found, TAttempt::TCall::Again, TAttempt::TCall::AllFound}, true, 75},
  };
  for (const auto& c : cases) {
    TAttempt attempt([&unit] { return &unit; });
    TExercise exercise;
    exercise.title = c.what;
    exercise.faults = c.faults;
    exercise.tools.fill(true);
    attempt.Start(exercise, c.faults, TAttempt::ByHand);
    for (const char* point : c.lampOn) {
      ASSERT_TRUE(attempt.Probe(TTool::TestLamp, PointNamed(attempt, point), attempt.GroundPoint()))
          << c.what;
    }
    std::vector<TAttempt::TCall> outcomes;
    bool firstProven = false;
    for (const TFault& call : c.calls) {
      if (!attempt.Running()) break;
      const TAttempt::TCallResult result = attempt.Call(call);
      if (outcomes.empty()) firstProven = result.proven;
      outcomes.push_back(result.call);
    }
    EXPECT_EQ(outcomes, c.outcomes) << c.what;
    EXPECT_EQ(firstProven, c.proven) << c.what;
    const bool all = !outcomes.empty() && outcomes.back() == TAttempt::TCall::AllFound;
    const TAttempt::TResult result =
        attempt.Finish(all ? TAttempt::TEnd::AllFound : TAttempt::TEnd::GivenUp);
    EXPECT_EQ(result.score, c.score) << c.what << "\n" << result.text.toStdString();
    if (!c.proven) {
      EXPECT_TRUE(result.text.contains("(unproven)")) << result.text.toStdString();
      EXPECT_TRUE(result.text.contains("called unproven: no efficiency for it"))
          << result.text.toStdString();
    }
    if (!all) {
      EXPECT_TRUE(result.text.contains("Not found: Diode 5: open")) << result.text.toStdString();
    }
    attempt.TakeFaultsOut();
  }
}

// The score explains itself: each part, and the controls that cost tidiness by name. A control
// left where the exercise started it costs nothing; one moved and left elsewhere does.
TEST(Attempt, TheScoreNamesItsParts) {
  TExercise exercise;
  exercise.par = 2;
  exercise.start = ControlState(3, 0, 2, 0);
  exercise.hints = {{"look", 10}};
  TAttemptTally tally;
  tally.probes = 4;
  tally.wrongCalls = 1;
  tally.hintsTaken = {0};
  tally.end = ControlState(3, 2, 2, 1);
  tally.battery = TBattery::Disconnected;
  const TScoreParts parts = ScoreParts(exercise, tally);
  EXPECT_DOUBLE_EQ(parts.efficiency, 25.0);
  EXPECT_DOUBLE_EQ(parts.tidiness, 20.0);
  EXPECT_EQ(parts.untidy, (std::vector<std::string>{"Lower selector at 2", "Lower air lever at 1"}));
  EXPECT_TRUE(parts.batteryLeftOut);
  EXPECT_EQ(parts.hintCost, 10);
  EXPECT_EQ(parts.total, 18);  // (25 + 20 - 10) / 2, rounded
}

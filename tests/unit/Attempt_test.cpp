// A fault-finding attempt without a window: started on a unit, probed, hinted, called, scored
// and written down.
#include "practice/Attempt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
// score by the rules, the result in words and the attempts file's line.
TEST(Attempt, IsStartedProbedCalledScoredAndWrittenDown) {
  QFile::remove(TAttempt::AttemptsFile());
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  TAttempt attempt([&unit] { return &unit; });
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
  EXPECT_FALSE(attempt.Call(wrong));
  EXPECT_EQ(attempt.Readings().back(), "Called W52: open wire: wrong");
  ASSERT_TRUE(attempt.Call(exercise.faults[0]));
  const TAttempt::TResult result = attempt.Finish(true);
  EXPECT_FALSE(attempt.Running());
  EXPECT_TRUE(attempt.Following()) << "the faults stay in, shown, until mended";
  TAttemptTally tally = attempt.Tally();
  EXPECT_EQ(result.score, Score(exercise, tally));
  EXPECT_TRUE(result.text.startsWith(result.scoreText + "\nFault found: Relay 2: stuck open\n"
                                                        "Probes (1):"))
      << result.text.toStdString();
  EXPECT_TRUE(result.unwritten.isEmpty());
  QFile file(TAttempt::AttemptsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], AttemptsHeader());
  EXPECT_TRUE(lines[1].startsWith("05-no-heat-on-red.json,")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QString(",1,2,1,%1").arg(result.score))) << lines[1].toStdString();

  attempt.TakeFaultsOut();
  EXPECT_FALSE(attempt.Following());
  EXPECT_FALSE(unit.State().circuit.has_value());
  QFile::remove(TAttempt::AttemptsFile());
}

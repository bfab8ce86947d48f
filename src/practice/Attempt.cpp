// A fault-finding attempt without a window: starting, readings, hints, calls, the score and
// the attempts file.
#include "practice/Attempt.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "circuit/Circuit.h"
#include "circuit/Follow.h"
#include "circuit/Probes.h"
#include "model/Setting.h"
#include "platform/UserFile.h"
#include "practice/Fairness.h"

namespace {

// Stepping ticks allowed for the actuators to reach the starting state's positions.
constexpr int MostStartSteps = 2000;

QString CsvField(const QString& text) {
  if (!text.contains(',') && !text.contains('"') && !text.contains('\n')) return text;
  QString quoted = text;
  quoted.replace("\"", "\"\"");
  return "\"" + quoted + "\"";
}

}  // namespace

QString AttemptsHeader() { return "exercise,started,seconds,probes,calls,hints,score"; }

QString AttemptLine(const TAttemptRecord& record) {
  return QStringList{CsvField(record.exercise),       record.started.toUTC().toString(Qt::ISODate),
                     QString::number(record.seconds), QString::number(record.probes),
                     QString::number(record.calls),   QString::number(record.hints),
                     QString::number(record.score)}
      .join(',');
}

TAttempt::TAttempt(TUnitSource unit) : unit_(std::move(unit)) {}

TAttempt::~TAttempt() {
  // A last try for attempts that could not be written; there is no one left to tell.
  (void)WriteKeptAttempts();
  // The unit must not be left asking a circuit that is gone.
  if (following_) {
    if (TUnit* unit = unit_()) unit->FollowCircuit(nullptr);
  }
}

const TCircuit& TAttempt::Circuit() {
  if (!circuit_) {
    circuit_ = std::make_unique<TCircuit>();
    solver_ = std::make_unique<TSolver>(*circuit_);
    follower_ = std::make_unique<TCircuitFollower>(*solver_);
  }
  return *circuit_;
}

const std::vector<TFault>& TAttempt::BenchFaults() const {
  static const std::vector<TFault> none;
  return follower_ ? follower_->BenchFaults() : none;
}

QString TAttempt::PointName(int point) const {
  if (!circuit_ || point < 0 || point >= static_cast<int>(circuit_->Points().size())) return {};
  return QString::fromStdString(circuit_->Points()[point].name);
}

int TAttempt::GroundPoint() {
  const auto points = Circuit().Points();
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (points[i].name == "Ground") return i;
  }
  return -1;
}

void TAttempt::Follow() {
  TUnit* unit = unit_();
  if (unit == nullptr) return;
  Circuit();
  follower_->SetFaults(faults_);
  follower_->SetBattery(battery_);
  unit->FollowCircuit(follower_.get());
  following_ = true;
}

void TAttempt::TakeFaultsOut() {
  if (!following_) return;
  if (TUnit* unit = unit_()) {
    // Settled once on the sound circuit, so that the relays stand as the rules have them.
    follower_->SetFaults({});
    follower_->SetBattery(TBattery::Connected);
    unit->FollowCircuit(follower_.get());
    unit->FollowCircuit(nullptr);
  }
  following_ = false;
  faults_.clear();
  battery_ = TBattery::Connected;
}

void TAttempt::Start(TExercise exercise, std::vector<TFault> faults, const QString& fileName) {
  TUnit* unit = unit_();
  if (unit == nullptr || running_) return;
  Circuit();
  TakeFaultsOut();
  exercise_ = std::move(exercise);
  faults_ = std::move(faults);
  fileName_ = fileName;
  running_ = true;
  tally_ = TAttemptTally{};
  calls_ = 0;
  readings_.clear();
  hintTexts_.clear();
  lastScore_.reset();
  battery_ = TBattery::Connected;
  started_ = QDateTime::currentDateTimeUtc();
  unfair_.clear();
  if (fileName != ByHand) {
    for (const TLookAlikes& lookAlikes : CheckFairness(*solver_, *exercise_)) {
      unfair_ << QString::fromStdString(FairnessWords(*exercise_, lookAlikes));
    }
  }
  // The controls are set on the sound unit; then the faults go in.
  BringToSetting(*unit, exercise_->start, MostStartSteps);
  Follow();
  // The car has been driven with its faults: every actuator that can stands where they leave
  // it, so the complaint shows at once.
  unit->Restore(SettledUnder(unit->State()));
}

void TAttempt::ReplaceFaults(std::vector<TFault> faults) {
  if (!running_) return;
  faults_ = std::move(faults);
  Follow();
}

void TAttempt::SetBattery(TBattery battery) {
  battery_ = battery;
  if (following_) Follow();
}

std::optional<TAttempt::TReading> TAttempt::Probe(TTool tool, int point, int second) {
  if (!running_ || !exercise_->Allows(tool)) return std::nullopt;
  const TCircuit& circuit = Circuit();
  const auto points = circuit.Points();
  const int count = static_cast<int>(points.size());
  if (point < 0 || point >= count) return std::nullopt;
  if (second < 0 || second >= count) second = GroundPoint();
  const TUnit* unit = unit_();
  if (unit == nullptr) return std::nullopt;
  const TBench bench{unit->State(), follower_->BenchFaults(), battery_};
  const int a = points[point].node;
  const int b = points[second].node;
  QString text;
  bool counts = true;
  switch (tool) {
    case TTool::TestLamp: {
      const bool toPlus = points[second].name == "Battery +";
      const TLampReading reading = TestLamp(
          *solver_, bench, a, toPlus ? TLampReference::BatteryPositive : TLampReference::Ground);
      text = QString("Test lamp, %1 to %2: %3")
                 .arg(PointName(point), QString(toPlus ? "Battery +" : "ground"),
                      QString(LampWords(reading)));
      break;
    }
    case TTool::Voltmeter:
      text = QString("Voltmeter, red on %1, black on %2: %3")
                 .arg(PointName(point), PointName(second),
                      QString::fromStdString(VoltmeterWords(Voltmeter(*solver_, bench, a, b))));
      break;
    case TTool::Ohmmeter: {
      const TOhmmeterReading reading = Ohmmeter(*solver_, bench, a, b);
      counts = reading.kind != TOhmmeterReading::TKind::Refused;
      text = QString("Ohmmeter, %1 to %2: %3")
                 .arg(PointName(point), PointName(second),
                      QString::fromStdString(OhmmeterWords(reading)));
      break;
    }
    case TTool::Ammeter: {
      // The clamp goes round the wire the point lies on.
      const std::string& name = points[point].name;
      const std::optional<int> wire = WireByName(name.substr(0, name.find(',')));
      if (!wire) {
        text = "The clamp goes round a wire: choose a point on a wire";
        counts = false;
        break;
      }
      text = QString("Ammeter, clamp on W%1: %2")
                 .arg(*wire)
                 .arg(QString::fromStdString(ClampWords(ClampAmps(*solver_, bench, *wire))));
      break;
    }
    case TTool::DiodeTest: {
      const TDiodeTestReading reading = DiodeTest(*solver_, bench, a, b);
      counts = reading.kind != TDiodeTestReading::TKind::Refused;
      text = QString("Diode test, red on %1, black on %2: %3")
                 .arg(PointName(point), PointName(second),
                      QString::fromStdString(DiodeTestWords(reading)));
      break;
    }
  }
  if (counts) {
    ++tally_.probes;
    readings_ << text;
  }
  return TReading{text, counts};
}

bool TAttempt::HintsLeft() const {
  return running_ && tally_.hintsTaken.size() < exercise_->hints.size();
}

std::optional<THint> TAttempt::TakeHint() {
  if (!HintsLeft()) return std::nullopt;
  const int next = static_cast<int>(tally_.hintsTaken.size());
  const THint& hint = exercise_->hints[next];
  tally_.hintsTaken.push_back(next);
  hintTexts_ << QString("%1 (costs %2)").arg(QString::fromStdString(hint.text)).arg(hint.cost);
  return hint;
}

int TAttempt::HintCost() const {
  int cost = 0;
  if (!exercise_) return cost;
  for (int index : tally_.hintsTaken) cost += exercise_->hints[index].cost;
  return cost;
}

bool TAttempt::Call(const TFault& fault) {
  if (!running_) return false;
  ++calls_;
  for (const TFault& in : faults_) {
    if (SameFault(in, fault)) return true;
  }
  ++tally_.wrongCalls;
  readings_ << "Called " + QString::fromStdString(DescribeFault(fault)) + ": wrong";
  return false;
}

TAttempt::TResult TAttempt::Finish(bool solved) {
  TResult result;
  if (!running_) return result;
  running_ = false;
  const TUnit* unit = unit_();
  tally_.end = unit != nullptr ? unit->State() : exercise_->start;
  tally_.battery = battery_;
  result.score = solved ? Score(*exercise_, tally_) : 0;
  lastScore_ = result.score;
  QStringList revealed;
  for (const TFault& fault : faults_) revealed << QString::fromStdString(DescribeFault(fault));
  result.scoreText = QString("Score: %1 of 100").arg(result.score);
  result.text = result.scoreText + "\n" +
                (solved ? "Fault found: " : "Not found. The fault was: ") + revealed.join("; ");
  result.text += QString("\nProbes (%1):").arg(tally_.probes);
  for (const QString& reading : readings_) result.text += "\n  " + reading;
  if (!unfair_.isEmpty()) result.text += "\nFor the teacher: " + unfair_.join("\n");
  result.announcement = result.scoreText + ". " + (solved ? "Fault found: " : "The fault was: ") +
                        revealed.join("; ");
  unwritten_.push_back(
      AttemptLine({fileName_, started_, started_.secsTo(QDateTime::currentDateTimeUtc()),
                   tally_.probes, calls_, static_cast<int>(tally_.hintsTaken.size()), result.score})
          .toUtf8() +
      "\n");
  result.unwritten = WriteKeptAttempts();
  return result;
}

QString TAttempt::WriteKeptAttempts() {
  if (unwritten_.empty()) return {};
  const QString path = AttemptsFile();
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray header = AttemptsHeader().toUtf8() + "\n";
  while (!unwritten_.empty()) {
    const QString error = AppendUserLine(path, header, unwritten_.front());
    if (!error.isEmpty()) {
      return QString("%1: cannot be written (%2). %3 kept, to be written with the next attempt.")
          .arg(path, error,
               unwritten_.size() == 1 ? QString("The attempt is")
                                      : QString("%1 attempts are").arg(unwritten_.size()));
    }
    unwritten_.erase(unwritten_.begin());
  }
  return {};
}

QString TAttempt::AttemptsFile() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .absoluteFilePath("attempts.csv");
}

// A fault-finding attempt without a window: starting, readings, hints, calls, the score and
// the attempts file.
#include "practice/Attempt.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "circuit/Circuit.h"
#include "circuit/Follow.h"
#include "circuit/Probes.h"
#include "model/Setting.h"
#include "platform/UserFile.h"
#include "practice/Fairness.h"

namespace {

// Stepping ticks allowed for the actuators to reach the starting state's positions.
constexpr int MostStartSteps = 2000;

}  // namespace

TAttempt::TAttempt(TUnitSource unit) : unit_(std::move(unit)) {}

TAttempt::~TAttempt() {
  // A last try for attempts that could not be written; there is no one left to tell.
  (void)book_.WriteKept();
  // The unit must not be left asking a circuit that is gone.
  if (following_) {
    // The members are destroyed after this body, so follower_ is still there while the unit lets
    // go of it.
    if (TUnit* unit = unit_()) unit->FollowCircuit(nullptr);
  }
}

// Builds the circuit on first use, then the solver on the circuit and the follower on the solver,
// each holding to the one before. Methods that need solver_ or follower_ call this first, some of
// them only for that effect.
const TCircuit& TAttempt::Circuit() {
  if (!circuit_) {
    circuit_ = std::make_unique<TCircuit>();
    solver_ = std::make_unique<TSolver>(*circuit_);
    follower_ = std::make_unique<TCircuitFollower>(*solver_);
  }
  return *circuit_;
}

const std::vector<TFault>& TAttempt::BenchFaults() const {
  // The result is a reference, so the empty answer needs an object that outlives the call.
  static const std::vector<TFault> none;
  return follower_ ? follower_->BenchFaults() : none;
}

QString TAttempt::PointName(int point) const {
  // Does not build the circuit: before there is one, and for a number outside its points, the name
  // is empty.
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

// Hands the present faults and battery to the follower and attaches it to the unit. It may be
// called again while following, which is how SetBattery passes on a change. Without a unit nothing
// happens and following_ keeps its value.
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
  // Cleared even when the unit is gone, so that the next Start begins from no faults and a
  // connected battery.
  following_ = false;
  faults_.clear();
  battery_ = TBattery::Connected;
}

void TAttempt::Start(TExercise exercise, std::vector<TFault> faults, const QString& fileName,
                     TAttemptPlace place) {
  // A running attempt is never replaced: a second Start returns before it touches the tally, the
  // readings or the faults.
  TUnit* unit = unit_();
  if (unit == nullptr || running_) return;
  Circuit();
  // Must come before the new faults are stored, because it empties faults_. It also ends the
  // following that Finish leaves in place, so the controls below are set without the last
  // attempt's circuit.
  TakeFaultsOut();
  exercise_ = std::move(exercise);
  faults_ = std::move(faults);
  fileName_ = fileName;
  place_ = std::move(place);
  running_ = true;
  tally_ = TAttemptTally{};
  calls_ = 0;
  readings_.clear();
  callTexts_.clear();
  taken_.clear();
  // found_ and proven_ run beside faults_ index by index, so all three must change length
  // together.
  found_.assign(faults_.size(), false);
  proven_.assign(faults_.size(), false);
  hintTexts_.clear();
  lastScore_.reset();
  battery_ = TBattery::Connected;
  started_ = QDateTime::currentDateTimeUtc();
  unfair_.clear();
  // Faults put in by hand skip the fairness check; for others, each group of look-alikes becomes a
  // line for the teacher at the end of the report.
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

// While the unit follows the circuit the change takes effect at once, also after Finish, which
// does not detach it. Otherwise the value is only stored, and Start sets it back to Connected.
void TAttempt::SetBattery(TBattery battery) {
  battery_ = battery;
  if (following_) Follow();
}

// Takes one reading and keeps what Proves needs to judge it later. No attempt running, a tool the
// exercise does not allow, a bad first point or a missing unit gives nullopt and changes nothing.
std::optional<TAttempt::TReading> TAttempt::Probe(TTool tool, int point, int second) {
  if (!running_ || !exercise_->Allows(tool)) return std::nullopt;
  const TCircuit& circuit = Circuit();
  const auto points = circuit.Points();
  const int count = static_cast<int>(points.size());
  if (point < 0 || point >= count) return std::nullopt;
  // A second point outside the list, such as -1, stands for ground.
  if (second < 0 || second >= count) second = GroundPoint();
  const TUnit* unit = unit_();
  if (unit == nullptr) return std::nullopt;
  // Uses the follower's faults and not faults_, since the bench can also hold a fuse that a short
  // has blown.
  const TBench bench{unit->State(), follower_->BenchFaults(), battery_};
  const int a = points[point].node;
  const int b = points[second].node;
  QString text;
  bool counts = true;
  TReadingPlace place{tool, a, b, 0, TLampReference::Ground};
  switch (tool) {
    case TTool::TestLamp: {
      // The lamp has two references only: any second point other than "Battery +" is read, and
      // worded, as ground.
      const bool toPlus = points[second].name == "Battery +";
      place.lamp = toPlus ? TLampReference::BatteryPositive : TLampReference::Ground;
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
      // A refused measurement is still told to the user, but it is not counted as a reading and
      // cannot prove a fault.
      counts = reading.kind != TOhmmeterReading::TKind::Refused;
      text = QString("Ohmmeter, %1 to %2: %3")
                 .arg(PointName(point), PointName(second),
                      QString::fromStdString(OhmmeterWords(reading)));
      break;
    }
    case TTool::Ammeter: {
      // The clamp goes round the wire the point lies on.
      const std::string& name = points[point].name;
      // Takes the point's name up to its first comma; without a comma, find gives npos and substr
      // takes the whole name.
      const std::optional<int> wire = WireByName(name.substr(0, name.find(',')));
      if (!wire) {
        text = "The clamp goes round a wire: choose a point on a wire";
        counts = false;
        break;
      }
      place.wire = *wire;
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
  // Only readings that count raise the number weighed against par, appear in the report and can
  // prove a fault. The state, battery and bench faults are stored with each, because all three may
  // have changed by the time a fault is called.
  if (counts) {
    ++tally_.probes;
    readings_ << text;
    taken_.push_back({place, bench.state, battery_, follower_->BenchFaults()});
  }
  return TReading{text, counts};
}

bool TAttempt::HintsLeft() const {
  return running_ && tally_.hintsTaken.size() < exercise_->hints.size();
}

std::optional<THint> TAttempt::TakeHint() {
  if (!HintsLeft()) return std::nullopt;
  // Hints are given in order, so the number already taken is the index of the next: after two
  // hints, 0 and 1, this is 2.
  const int next = static_cast<int>(tally_.hintsTaken.size());
  const THint& hint = exercise_->hints[next];
  tally_.hintsTaken.push_back(next);
  hintTexts_ << QString("%1 (costs %2)").arg(QString::fromStdString(hint.text)).arg(hint.cost);
  return hint;
}

// Adds up the hints taken so far, so costs of 5 and 10 give 15. It is 0 before the first exercise
// and still answers after Finish, because the tally stays until the next Start.
int TAttempt::HintCost() const {
  int cost = 0;
  if (!exercise_) return cost;
  for (int index : tally_.hintsTaken) cost += exercise_->hints[index].cost;
  return cost;
}

// A fault is proven when at least one reading taken so far would have come out differently without
// it. Each reading is worked out on two benches with the same state and battery, one with the
// faults of that moment and one with the called fault removed. With no readings the answer is
// false.
bool TAttempt::Proves(const TFault& fault) {
  for (const TTaken& taken : taken_) {
    // The unit without the fault: the bench's faults but this one (and a fuse that a short
    // called here blew, where no blown fuse was put in).
    std::vector<TFault> without;
    const bool fusePutIn = std::any_of(faults_.begin(), faults_.end(), [](const TFault& in) {
      return in.kind == TFaultKind::BlownFuse;
    });
    for (const TFault& in : taken.bench) {
      if (SameFault(in, fault)) continue;
      // When the called fault is a short and no blown fuse was put in, a blown fuse on the bench
      // counts as the short's doing and goes with it. A fuse that was put in stays on both
      // benches, so its effect does not prove the short.
      if (fault.kind == TFaultKind::ShortToGround && in.kind == TFaultKind::BlownFuse &&
          !fusePutIn)
        continue;
      without.push_back(in);
    }
    const TBench with{taken.state, taken.bench, taken.battery};
    const TBench sound{taken.state, without, taken.battery};
    if (ReadingApart(*solver_, taken.place, with, sound)) return true;
  }
  return false;
}

// Compares the named fault with those put in and records the outcome. AllFound is only an answer:
// the attempt runs on until Finish is called.
TAttempt::TCallResult TAttempt::Call(const TFault& fault) {
  if (!running_) return {};
  ++calls_;
  const QString named = QString::fromStdString(DescribeFault(fault));
  for (std::size_t f = 0; f < faults_.size(); ++f) {
    if (!SameFault(faults_[f], fault)) continue;
    // Calling a fault again costs nothing, but its proof is not looked at again either: a fault
    // first called unproven stays so, whatever is measured afterwards.
    if (found_[f]) {
      callTexts_ << named + ": found before";
      return {TCall::Again, proven_[f]};
    }
    found_[f] = true;
    proven_[f] = Proves(faults_[f]);
    callTexts_ << named + (proven_[f] ? QString(": found")
                                      : QString(": found, unproven (no reading taken tells it "
                                                "apart: no efficiency points)"));
    // Looked at after this fault is marked, so that the last one found gives AllFound.
    const bool all = std::all_of(found_.begin(), found_.end(), [](bool is) { return is; });
    return {all ? TCall::AllFound : TCall::Found, proven_[f]};
  }
  ++tally_.wrongCalls;
  callTexts_ << named + ": wrong";
  return {TCall::Wrong, false};
}

namespace {

// Points as people read them: whole where they are whole, else to one decimal.
QString PointsWords(double points) {
  // Rounded before the test for a whole number, so 12.04 becomes 12.0 and reads "12", while 12.25
  // becomes 12.3 and keeps its decimal.
  const double tenths = std::round(points * 10.0) / 10.0;
  return QString::number(tenths, 'f', tenths == std::floor(tenths) ? 0 : 1);
}

}  // namespace

// Ends the attempt once: a second call gets an empty result. It scores the tally, then builds the
// report, the announcement and the record line from the same parts. The faults stay in the unit
// until TakeFaultsOut.
TAttempt::TResult TAttempt::Finish(TEnd end) {
  TResult result;
  if (!running_) return result;
  running_ = false;
  const TUnit* unit = unit_();
  // With the unit gone there is no final state to score, so the exercise's start stands in for it.
  tally_.end = unit != nullptr ? unit->State() : exercise_->start;
  tally_.battery = battery_;
  tally_.faults = static_cast<int>(faults_.size());
  tally_.found = static_cast<int>(std::count(found_.begin(), found_.end(), true));
  tally_.proven = static_cast<int>(std::count(proven_.begin(), proven_.end(), true));
  result.parts = ScoreParts(*exercise_, tally_);
  result.score = result.parts.total;
  lastScore_ = result.score;

  QStringList foundNames;
  QStringList missed;
  for (std::size_t f = 0; f < faults_.size(); ++f) {
    const QString name = QString::fromStdString(DescribeFault(faults_[f]));
    if (!found_[f]) {
      missed << name;
    } else {
      foundNames << (proven_[f] ? name : name + " (unproven)");
    }
  }
  result.scoreText = QString("Score: %1 of 100").arg(result.score);
  QStringList lines{result.scoreText};
  if (!foundNames.isEmpty()) {
    lines << (foundNames.size() == 1 ? "Fault found: " : "Faults found: ") + foundNames.join("; ");
  }
  // Where the faults not found stand in the text: each time it is made, with or without them.
  const qsizetype missedAt = lines.size();
  if (!missed.isEmpty()) {
    // With nothing found and one fault missed this reads "Not found. The fault was: X"; with
    // something found it reads "Not found: X; Y".
    lines << QString(foundNames.isEmpty() ? "Not found. " : "Not found: ") +
                 (foundNames.isEmpty() ? (missed.size() == 1 ? "The fault was: " : "The faults were: ")
                                       : QString()) +
                 missed.join("; ");
  }
  const TScoreParts& parts = result.parts;
  lines << "How the score came about:";
  if (tally_.found == 0) {
    lines << "  No fault found: 0";
  } else {
    // The bracket opened here is closed only after the notes below, both of which may apply, as in
    // "(8 readings, par 6; a fault called unproven: no efficiency for it; 2 of 3 faults found)".
    QString efficiency = QString("  Efficiency: %1 of 50 (%2 readings, par %3")
                             .arg(PointsWords(parts.efficiency))
                             .arg(tally_.probes)
                             .arg(exercise_->par);
    // Call sets proven_ only together with found_, so the difference is never negative: three
    // found and one proven gives "2 faults".
    if (tally_.proven < tally_.found) {
      efficiency += QString("; %1 called unproven: no efficiency for it")
                        .arg(tally_.found - tally_.proven == 1
                                 ? QString("a fault")
                                 : QString("%1 faults").arg(tally_.found - tally_.proven));
    }
    if (tally_.found < tally_.faults) {
      efficiency += QString("; %1 of %2 faults found").arg(tally_.found).arg(tally_.faults);
    }
    lines << efficiency + ")";
    QStringList untidy;
    for (const std::string& control : parts.untidy) {
      untidy << QString::fromStdString(control) + " (-10)";
    }
    if (parts.batteryLeftOut) untidy << "battery left disconnected (-10)";
    lines << QString("  Tidiness: %1 of 50%2")
                 .arg(PointsWords(parts.tidiness),
                      untidy.isEmpty() ? QString(" (every control left at rest or where it started)")
                                       : " (" + untidy.join(", ") + ")");
  }
  lines << QString("  Hints: %1").arg(parts.hintCost == 0 ? QString("none")
                                                          : QString("-%1").arg(parts.hintCost));
  lines << QString("  Wrong calls: %1").arg(parts.wrongCalls == 0
                                                ? QString("none")
                                                : QString("%1, each halving the score")
                                                      .arg(parts.wrongCalls));
  lines << QString("Readings (%1):").arg(readings_.size());
  for (const QString& reading : readings_) lines << "  " + reading;
  lines << QString("Calls (%1):").arg(callTexts_.size());
  for (const QString& call : callTexts_) lines << "  " + call;
  if (!unfair_.isEmpty()) lines << "For the teacher: " + unfair_.join("\n");
  // Joined before the exam wording goes in, so this text names the missed faults even when the one
  // shown now must not.
  result.revealed = lines.join("\n");
  const bool hide = place_.exam && !missed.isEmpty();
  if (hide) {
    // Replaces the line in place: missedAt is 1 when nothing was found and 2 after a line of found
    // faults. The index is valid because hide requires a missed fault, and so that line exists.
    lines[missedAt] = QString("Not found: %1 (told when the set ends)")
                          .arg(missed.size() == 1 ? QString("one fault")
                                                  : QString("%1 faults").arg(missed.size()));
  }
  result.text = lines.join("\n");
  QStringList told;
  if (!foundNames.isEmpty()) told << "Found: " + foundNames.join("; ");
  if (!missed.isEmpty()) {
    // The announcement reuses the replaced line, so it does not give away in an exam what the text
    // holds back.
    told << (hide ? lines[missedAt]
                  : (foundNames.isEmpty() ? "The fault was: " : "Not found: ") + missed.join("; "));
  }
  result.announcement = result.scoreText + ". " + told.join(". ");

  TResultLine& line = result.line;
  line.item = fileName_;
  line.title = QString::fromStdString(exercise_->title);
  line.set = place_.set;
  line.setPlace = place_.place;
  line.setLength = place_.length;
  line.exam = place_.exam;
  line.started = started_;
  line.seconds = started_.secsTo(QDateTime::currentDateTimeUtc());
  switch (end) {
    case TEnd::AllFound: line.ended = "all found"; break;
    case TEnd::GivenUp: line.ended = "given up"; break;
    case TEnd::WindowClosed: line.ended = "window closed"; break;
    case TEnd::TimeUp: line.ended = "time up"; break;
  }
  // The two lists match index by index. The record names every fault, also those an exam hides
  // from the text.
  for (std::size_t f = 0; f < faults_.size(); ++f) {
    line.faults << QString::fromStdString(DescribeFault(faults_[f]));
    line.found << (!found_[f] ? "not found" : proven_[f] ? "found" : "found, unproven");
  }
  line.readings = readings_;
  line.calls = callTexts_;
  line.hints = static_cast<int>(tally_.hintsTaken.size());
  line.efficiency = parts.efficiency;
  line.tidiness = parts.tidiness;
  for (const std::string& control : parts.untidy) line.untidy << QString::fromStdString(control);
  if (parts.batteryLeftOut) line.untidy << "battery left disconnected";
  line.hintCost = parts.hintCost;
  line.wrongCalls = parts.wrongCalls;
  line.score = result.score;
  // Write fills in the learner and the computer on its own copy, so the line in the result gets
  // them separately below.
  result.unwritten = Write(line);
  line.learner = recordTo_.learner;
  line.computer = recordTo_.computer;
  return result;
}

QString TAttempt::Write(TResultLine line) {
  // Without a folder this attempt is not handed to the book; only lines kept from earlier failures
  // are tried again.
  if (recordTo_.folder.isEmpty()) return book_.WriteKept();
  line.learner = recordTo_.learner;
  line.computer = recordTo_.computer;
  return book_.Append(recordTo_.folder, line);
}

// Builds the path from the same folder, learner and computer that Write uses, and is empty when no
// folder is set. It does not look whether the file exists.
QString TAttempt::ResultsFile() const {
  if (recordTo_.folder.isEmpty()) return {};
  return QDir(recordTo_.folder)
      .absoluteFilePath(ResultsFileName(recordTo_.learner, recordTo_.computer));
}

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "circuit/Solver.h"
#include "practice/Exercise.h"
#include "practice/Fairness.h"
#include "practice/Results.h"

class TCircuit;
class TCircuitFollower;

// Where an attempt stands: in a set (its title, the exercise's place from 1 and the set's
// length) or alone, under exam conditions or not.
struct TAttemptPlace {
  QString set;
  int place = 0;
  int length = 0;
  bool exam = false;
};

// Who an attempt's result is written for, and where (docs/results.md).
struct TRecordTo {
  TLearner learner;
  QString folder;  // "": not written
  QString computer;
};

// A fault-finding attempt, without a window: the exercise and the faults put in, the circuit
// the unit follows while they are in, the readings taken, the hints, the calls, the score and
// the line the attempts file gets. Nothing is built (no circuit, no solver) until the first
// attempt starts. The Practice desk shows it and takes the mechanic's clicks.
class TAttempt {
 public:
  using TUnitSource = std::function<TUnit*()>;

  explicit TAttempt(TUnitSource unit);
  // Writes what could not be written before, and leaves the unit to its rules.
  ~TAttempt();
  TAttempt(const TAttempt&) = delete;
  TAttempt& operator=(const TAttempt&) = delete;

  // The name an attempt with faults put in by hand is written under.
  static constexpr const char* ByHand = "(by hand)";

  // Starts an attempt: the controls are set to the exercise's start on the sound unit, the
  // faults go in, and every actuator that can goes where they leave it (as in a car driven with
  // them). The check that the faults can be told apart runs on a file's exercise. An attempt
  // still running must be finished first.
  void Start(TExercise exercise, std::vector<TFault> faults, const QString& fileName,
             TAttemptPlace place = {});
  // Who the results are written for, and where: read when an attempt ends.
  void SetRecordTo(TRecordTo to) { recordTo_ = std::move(to); }
  const TRecordTo& RecordTo() const { return recordTo_; }
  const TAttemptPlace& Place() const { return place_; }
  bool Running() const { return running_; }
  const TExercise* Exercise() const { return exercise_ ? &*exercise_ : nullptr; }
  const std::vector<TFault>& Faults() const { return faults_; }
  // Whether the unit follows the circuit with the faults in (from the start until mended).
  bool Following() const { return following_; }
  TBattery Battery() const { return battery_; }
  void SetBattery(TBattery battery);

  // A reading with a tool between two of the circuit's points (indices into its points): the
  // test lamp on `point` (to ground, or to "Battery +"), the clamp round the wire `point` lies
  // on, a meter from `point` (red lead) to `second`. Its words; whether it counts as a probe (a
  // refused one does not); nothing for a tool the exercise does not allow.
  struct TReading {
    QString text;
    bool counts = false;
  };
  std::optional<TReading> Probe(TTool tool, int point, int second);
  // The next hint, taken (its price is off the score); nothing when none is left.
  std::optional<THint> TakeHint();
  bool HintsLeft() const;
  // A call. Found: it names one of the faults put in, not called before; proven when a
  // reading taken so far tells that fault from the unit without it (else it is accepted as
  // unproven and earns no efficiency). AllFound: the last of them (then Finish is due).
  enum class TCall : std::uint8_t { Wrong, Found, AllFound, Again };
  struct TCallResult {
    TCall call = TCall::Wrong;
    bool proven = false;
  };
  TCallResult Call(const TFault& fault);
  // How an attempt ended.
  enum class TEnd : std::uint8_t { AllFound, GivenUp, WindowClosed, TimeUp };
  // The end: the score (each fault found its share; none found, 0), the result in words, and
  // the results file's line (kept to be written with the next where it cannot be written:
  // `unwritten` says so).
  struct TResult {
    int score = 0;
    TScoreParts parts;
    QString scoreText;     // "Score: 90 of 100"
    QString text;          // the score, the faults, how the score came about, readings, calls
    // The same with the faults not found named; under exam conditions `text` leaves them out,
    // to be told when the set ends.
    QString revealed;
    QString announcement;  // the score and the faults in one line
    QString unwritten;     // why the results file could not be written, or empty
    TResultLine line;      // as written
  };
  TResult Finish(TEnd end);
  // Takes the faults out: the unit goes back to the rules alone.
  void TakeFaultsOut();

  const TCircuit& Circuit();
  // A point's name ("W52, upper end"); empty for no point.
  QString PointName(int point) const;
  int GroundPoint();
  QStringList Readings() const { return readings_; }
  // The calls made, each with what came of it ("W52: open wire: found").
  QStringList Calls() const { return callTexts_; }
  // By the faults put in: called yet.
  const std::vector<bool>& Found() const { return found_; }
  QStringList HintTexts() const { return hintTexts_; }
  int HintCost() const;
  // Where the exercise's file puts in a fault its tools cannot tell apart: the warnings.
  QStringList Unfair() const { return unfair_; }
  std::optional<int> LastScore() const { return lastScore_; }
  const TAttemptTally& Tally() const { return tally_; }
  // The faults as the circuit has them now (a fuse a short has blown among them).
  const std::vector<TFault>& BenchFaults() const;

  // The file the results are written to, for the learner and folder set; "" for none.
  QString ResultsFile() const;
  // Writes the lines kept from attempts that could not be written; what went wrong, or "".
  QString WriteKept() { return book_.WriteKept(); }
  // Writes any results line (a lesson's run) to the same book.
  QString Write(TResultLine line);

 private:
  // The unit follows the circuit with the present faults and battery (again, after a change).
  void Follow();

  TUnitSource unit_;
  std::unique_ptr<TCircuit> circuit_;
  std::unique_ptr<TSolver> solver_;
  std::unique_ptr<TCircuitFollower> follower_;
  bool following_ = false;

  std::optional<TExercise> exercise_;
  std::vector<TFault> faults_;
  QString fileName_;
  bool running_ = false;
  TBattery battery_ = TBattery::Connected;
  TAttemptTally tally_;
  int calls_ = 0;
  QDateTime started_;
  QStringList readings_;
  QStringList callTexts_;
  std::vector<bool> found_;   // by faults_
  std::vector<bool> proven_;  // by faults_
  // Where each counted reading was taken, and the bench it was taken on.
  struct TTaken {
    TReadingPlace place;
    TUnitState state;
    TBattery battery = TBattery::Connected;
    std::vector<TFault> bench;
  };
  std::vector<TTaken> taken_;
  bool Proves(const TFault& fault);
  QStringList hintTexts_;
  QStringList unfair_;
  std::optional<int> lastScore_;
  TAttemptPlace place_;
  TRecordTo recordTo_;
  TResultsBook book_;  // lines not yet in their file are kept here
};

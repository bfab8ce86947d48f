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

class TCircuit;
class TCircuitFollower;

// One finished attempt, as a line of the attempts file.
struct TAttemptRecord {
  QString exercise;  // the exercise file's name
  QDateTime started;
  qint64 seconds = 0;
  int probes = 0;
  int calls = 0;
  int hints = 0;
  int score = 0;
};
QString AttemptsHeader();
QString AttemptLine(const TAttemptRecord& record);  // CSV, fields quoted where they need it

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
  void Start(TExercise exercise, std::vector<TFault> faults, const QString& fileName);
  // While running: these faults instead of those in.
  void ReplaceFaults(std::vector<TFault> faults);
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
  // A call: true when it names one of the faults put in (then Finish(true) is due); a wrong
  // call is listed with the readings.
  bool Call(const TFault& fault);
  // The end: the score (0 without the right call), the result in words, and the attempts
  // file's line (kept to be written with the next where it cannot be written: `unwritten`
  // says so).
  struct TResult {
    int score = 0;
    QString scoreText;     // "Score: 90 of 100"
    QString text;          // the score, the fault, the readings, a note for the teacher
    QString announcement;  // the score and the fault in one line
    QString unwritten;     // why the attempts file could not be written, or empty
  };
  TResult Finish(bool solved);
  // Takes the faults out: the unit goes back to the rules alone.
  void TakeFaultsOut();

  const TCircuit& Circuit();
  // A point's name ("W52, upper end"); empty for no point.
  QString PointName(int point) const;
  int GroundPoint();
  QStringList Readings() const { return readings_; }
  QStringList HintTexts() const { return hintTexts_; }
  int HintCost() const;
  // Where the exercise's file puts in a fault its tools cannot tell apart: the warnings.
  QStringList Unfair() const { return unfair_; }
  std::optional<int> LastScore() const { return lastScore_; }
  const TAttemptTally& Tally() const { return tally_; }
  // The faults as the circuit has them now (a fuse a short has blown among them).
  const std::vector<TFault>& BenchFaults() const;

  // Where the attempts are written: attempts.csv in the user's data folder.
  static QString AttemptsFile();
  // Writes the lines kept from attempts that could not be written; what went wrong, or "".
  QString WriteKeptAttempts();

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
  QStringList hintTexts_;
  QStringList unfair_;
  std::optional<int> lastScore_;
  std::vector<QByteArray> unwritten_;  // attempt lines not yet in the attempts file
};

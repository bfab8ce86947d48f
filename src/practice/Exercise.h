#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "circuit/Faults.h"
#include "circuit/Solver.h"
#include "model/Unit.h"
#include "platform/UserFile.h"

// A fault-finding exercise: the owner's complaint, the fault put in (all of the list, or one
// at random from it), the tools the mechanic may use, the hints with their price, and the
// state the controls start in. Read from a JSON file (docs/exercises.md).

enum class TTool : std::uint8_t { TestLamp, Voltmeter, Ohmmeter, Ammeter, DiodeTest };
constexpr int ToolCount = 5;
// "test lamp", "voltmeter", "ohmmeter", "ammeter", "diode test": the names in files.
const char* ToolName(TTool tool);

// Which of the listed faults go in.
enum class TFaultPick : std::uint8_t { All, OneAtRandom };

struct THint {
  std::string text;
  int cost = 0;  // points off the score
};

struct TExercise {
  std::string title;
  std::string complaint;
  std::vector<TFault> faults;
  TFaultPick pick = TFaultPick::All;
  std::array<bool, ToolCount> tools{};  // by TTool
  std::vector<THint> hints;
  TUnitState start;
  int par = 6;  // probes a mechanic halving the circuit needs; fewer or as many score full
  bool showFlow = true;  // false: the flow dashes are hidden while an attempt runs

  bool Allows(TTool tool) const { return tools[static_cast<int>(tool)]; }
  // The faults that go in: all of them, or the one `draw` picks (any number; taken modulo).
  std::vector<TFault> FaultsFor(unsigned draw) const;
};

constexpr int ExerciseFormat = 1;

// A file read: the exercise, or one message naming the file and what is wrong (the line for
// a syntax error, the field otherwise).
struct TExerciseRead {
  std::optional<TExercise> exercise;
  QString error;
};

TExerciseRead ReadExercise(const QByteArray& bytes, const QString& fileName);
TExerciseRead ReadExerciseFile(const TFileName& path);

// One attempt at an exercise, as the score sees it.
struct TAttemptTally {
  int probes = 0;                          // readings taken
  int wrongCalls = 0;                      // faults called that were not the fault
  std::vector<int> hintsTaken;             // by index into the exercise's hints, each once
  TUnitState end;                          // the controls when the fault was called
  TBattery battery = TBattery::Connected;  // left disconnected lowers tidiness too
  int faults = 1;  // the faults put in
  int found = 1;   // of them, called
  int proven = 1;  // of those called, called after a reading that tells them apart
};

// The score and how it came about.
struct TScoreParts {
  double efficiency = 0.0;  // 0..50
  double tidiness = 0.0;    // 0..50
  // The controls that cost tidiness, each with where it was left ("Upper air lever at 2").
  std::vector<std::string> untidy;
  bool batteryLeftOut = false;
  int hintCost = 0;  // points the hints cost
  int wrongCalls = 0;
  int total = 0;  // 0..100
};

// The score, 0..100, by these rules:
// - half is efficiency: each fault found and proven (called after a reading that tells it from
//   the unit without it) earns its share of 50, whole while the probes are at most the
//   exercise's par, else times par / probes; a fault called without such a reading earns none;
// - half is tidiness: each fault found earns its share of 50, less 10 for each control left
//   neither at rest (selectors at 0, levers pushed in) nor where the exercise started it, and
//   10 for a battery left disconnected;
// - each hint taken costs its price;
// - each wrong call halves what is left;
// - never below 0.
TScoreParts ScoreParts(const TExercise& exercise, const TAttemptTally& attempt);
int Score(const TExercise& exercise, const TAttemptTally& attempt);

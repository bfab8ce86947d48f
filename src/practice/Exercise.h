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
};

// The score, 0..100, by these rules:
// - half is efficiency: 50 while the probes are at most the exercise's par, else
//   50 * par / probes;
// - half is tidiness: 50, less 10 for each control left away from its rest (selectors at 0,
//   levers pushed in) and 10 for a battery left disconnected;
// - each hint taken costs its price;
// - each wrong call halves what is left;
// - never below 0.
int Score(const TExercise& exercise, const TAttemptTally& attempt);

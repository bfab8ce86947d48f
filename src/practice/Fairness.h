#pragma once

#include <optional>
#include <string>
#include <vector>

#include "circuit/Probes.h"
#include "circuit/Solver.h"
#include "practice/Exercise.h"

// Whether an exercise can be solved by measuring: with the controls just turned from rest to
// its start setting (the actuators on their way, their motors drawing current), a mechanic
// with only
// the tools it allows must be able to tell each fault it puts in from every other single fault
// the circuit can have, and from a sound unit. Two units look alike when the driver sees the
// same (which relays click, whether the compressor's clutch engages, which actuators run) and
// no allowed tool reads them apart; readings closer than a meter's resolution count as the
// same: under 0.1 V, 0.5 ohm or 0.05 A.

// A fault and what it cannot be told from.
struct TLookAlikes {
  TFault fault;
  // The faults it looks like; an empty optional stands for the unit without it (a sound unit,
  // or the exercise's other faults alone).
  std::vector<std::optional<TFault>> alikes;
  // The tools the exercise does not allow that would tell them apart (each at least one), and
  // the alikes no tool tells apart at the start setting.
  std::vector<TTool> wouldTell;
  std::vector<std::optional<TFault>> untellable;
};

// The exercise's faults that cannot be told apart, each with its look-alikes; empty when the
// exercise is fair.
std::vector<TLookAlikes> CheckFairness(TSolver& solver, const TExercise& exercise);

// A warning in words: "With the controls turned from rest to the start setting, with a test lamp
// and a voltmeter, Relay 1: coil open cannot be told from Relay 1: stuck open: allow the
// ammeter."
std::string FairnessWords(const TExercise& exercise, const TLookAlikes& unfair);

// The tools in words: "a test lamp and a voltmeter".
std::string ToolListWords(const TExercise& exercise);

// Where one reading was taken: a meter between nodes `a` (red lead) and `b`, the test lamp on
// `a` against `lamp`, the clamp round `wire`.
struct TReadingPlace {
  TTool tool = TTool::Voltmeter;
  int a = 0;
  int b = 0;
  int wire = 0;
  TLampReference lamp = TLampReference::Ground;
};

// Whether that reading tells two benches apart as a mechanic reads it, by the same measure as
// the check above (differences under the meter's resolution are the same reading; a refused
// ohmmeter or diode test tells nothing).
bool ReadingApart(TSolver& solver, const TReadingPlace& place, const TBench& one,
                  const TBench& other);
// One reading of a search for a fault: the tool, where it goes, what it shows with the fault
// in, and how many of the units it could still be (the fault among them) after it.
struct TReadingStep {
  TTool tool;
  std::string place;  // "Relay 2, terminal 86", "W54", "between W7's ends"
  std::string shows;  // "12.00 V", "0.35 A", "OL", "on"
  int suspectsLeft = 0;
};

// The readings that tell `fault` (with the exercise's other faults where it puts them all in)
// from every other single fault and from the unit without it, at the start setting, in the
// order a mechanic would take them: after what the driver sees, each time the reading of an
// allowed tool at one place that rules out the most of the suspects still left. Ends when no
// suspect is left, or no reading rules one out (the exercise is then not fair for it).
std::vector<TReadingStep> ReadingOrder(TSolver& solver, const TExercise& exercise,
                                       const TFault& fault);

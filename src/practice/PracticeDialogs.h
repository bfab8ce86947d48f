#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "practice/Exercise.h"

class QWidget;
class TCircuit;

// The Practice menu's dialogs. Each returns nothing when cancelled.

// A fault named by the symptom it gives: an exercise's title and one of its faults.
struct TSymptomFault {
  QString symptom;
  TFault fault;
};
// The faults of the exercises in a folder, each under its exercise's title.
std::vector<TSymptomFault> SymptomFaults(const QString& exercisesFolder);

// A teacher's faults put in by hand: a list, each chosen by its symptom or as a fault kind, a
// wire or part, and ohms where they apply; starts from `current`.
std::optional<std::vector<TFault>> AskFaultsToPutIn(QWidget* parent,
                                                    const std::vector<TFault>& current,
                                                    const std::vector<TSymptomFault>& symptoms);

// The mechanic's call: a part or wire and a fault kind.
std::optional<TFault> AskFaultToCall(QWidget* parent);

// A reading chosen from lists, for the keyboard and screen readers: the tool (of those
// allowed), the point, and the second point (the meter's black lead; the test lamp's clip:
// ground or the battery's positive terminal). Points are indices into the circuit's points.
struct TProbeChoice {
  TTool tool = TTool::TestLamp;
  int point = -1;
  int second = -1;
};
// A tool's name as a title: "Test lamp", "Diode test".
QString ToolWords(TTool tool);

std::optional<TProbeChoice> AskProbePoints(QWidget* parent, const TCircuit& circuit,
                                           const TExercise& exercise, std::optional<TTool> tool);

#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/UserFile.h"

// A set: exercises and lessons in order under one title, for a class to work through, and
// whether they are worked under exam conditions. Read from a JSON file (docs/sets.md); the
// files it lists are named relative to the set's own folder, and read only when their turn
// comes.

struct TSetItem {
  enum class TKind : std::uint8_t { Exercise, Lesson };
  TKind kind = TKind::Exercise;
  QString file;  // as written in the set
};

// Exam conditions: no hints, a countdown for each exercise that ends the attempt, the same
// fault for everyone (the seed picks from "one at random"), the flow hidden while an attempt
// runs, the faults revealed only when the set ends, and the results marked as exam results.
struct TExamConditions {
  int minutes = 0;
  unsigned seed = 0;
};

struct TExerciseSet {
  std::string title;
  std::vector<TSetItem> items;
  std::optional<TExamConditions> exam;
  bool showFlow = true;  // false: the flow is hidden while an attempt runs (always in an exam)
};

constexpr int SetFormat = 1;

// A file read: the set, or one message naming the file and what is wrong.
struct TSetRead {
  std::optional<TExerciseSet> set;
  QString error;
};

TSetRead ReadSet(const QByteArray& bytes, const QString& fileName);
TSetRead ReadSetFile(const TFileName& path);

// An item's file, against the set file's folder (an absolute name stays as it is).
TFileName SetItemPath(const TFileName& setFile, const QString& item);

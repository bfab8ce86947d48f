#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "practice/Results.h"

// A class's results, merged from every results file read: one row for each learner, one column
// for each exercise and lesson (by its file) and one for each set, each cell the best score,
// the attempts and the time spent. Learners are one when their e-mail address (or, without
// one, their ID number) is the same in any case; the name and address are kept as first
// written.
struct TClassCell {
  int best = -1;  // -1: not tried
  int attempts = 0;
  qint64 seconds = 0;
};

struct TClassColumn {
  QString title;  // the title (with the file's name where two share a title)
  QString item;   // the file, or the set's title for a set
  bool set = false;
};

struct TClassTable {
  std::vector<TLearner> learners;
  std::vector<TClassColumn> columns;
  std::vector<std::vector<TClassCell>> cells;  // [learner][column]
};

TClassTable ClassTable(const std::vector<TResultLine>& lines);

// The table as a school gradebook imports it: UTF-8, the header
// "First name,Last name,Email address,ID number" and one column for each exercise, lesson or
// set, one row for each learner with an address or ID number, each value the best score
// (0 to 100) or empty where the learner has not tried it. A set's score is the mean of its
// items' best scores within the set, an item not tried counting 0.
QByteArray GradebookCsv(const TClassTable& table);

// The first and last name a gradebook wants, from a name as typed: the last word is the last
// name (one word: the first name alone).
std::pair<QString, QString> SplitName(const QString& name);

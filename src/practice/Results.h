#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "platform/UserFile.h"

// The results a class leaves: one CSV file per learner and computer in a results folder (so
// that many computers can write into one shared folder without locking), each attempt at an
// exercise and each run of a lesson one line, appended whole or not at all. The files are
// plain CSV a spreadsheet opens: UTF-8 with a byte-order mark, a header line, fields quoted
// where they need it (docs/results.md). Nothing here has a window.

// Who practises: a name and an e-mail address or a school's ID number (at least one of the
// two).
struct TLearner {
  QString name;
  QString email;
  QString id;

  bool Complete() const;
  // The address if there is one, else the ID number: what a gradebook matches on.
  QString Key() const;
  // What is missing or wrong, in words for the dialog; "" when the learner can be used.
  QString Problem() const;
};

// One line of a results file.
struct TResultLine {
  TLearner learner;
  QString computer;
  enum class TKind : std::uint8_t { Exercise, Lesson };
  TKind kind = TKind::Exercise;
  QString item;   // the exercise's or lesson's file name
  QString title;  // its title
  QString set;    // the set it was part of, or ""
  int setPlace = 0;  // its place in the set (from 1), and the set's length; 0 outside a set
  int setLength = 0;
  bool exam = false;
  QDateTime started;
  qint64 seconds = 0;
  // How it ended: "all found", "given up", "window closed" (an exercise); "completed", "left"
  // (a lesson); "" in lines read from the old attempts file.
  QString ended;
  QStringList faults;  // the faults drawn, in words
  QStringList found;   // by faults: "found", "found, unproven" or "not found"
  QStringList readings;
  QStringList calls;
  int hints = 0;
  double efficiency = 0.0;
  double tidiness = 0.0;
  QStringList untidy;  // what cost tidiness ("Lower selector at 2", "battery left disconnected")
  int hintCost = 0;
  int wrongCalls = 0;
  int steps = 0;  // a lesson: its steps, those done, its questions answered right and wrong
  int stepsDone = 0;
  int questionsRight = 0;
  int questionsWrong = 0;
  int score = 0;  // 0..100; a lesson: the share of its steps done
};

// The header line and a line, as written (no line end, no byte-order mark).
QString ResultsHeader();
QString ResultLineText(const TResultLine& line);

// A lesson's run as a results line, from its plain facts: the share of steps done is its score.
TResultLine LessonResultLine(const QString& file, const QString& title, int stepsDone, int steps,
                             int questionsRight, int questionsWrong, double seconds,
                             bool completed);

// The file a learner's results go to on this computer: "results-KEY-COMPUTER.csv", where
// every character but letters, digits, '.', '-', '_' and '@' becomes '_' (so no name can
// reach another folder), each part at most 60 characters.
QString ResultsFileName(const TLearner& learner, const QString& computer);
// This computer's name, as results files carry it.
QString ComputerName();

// Appends results lines to a learner's file in a folder. A line that cannot be written
// (a folder that cannot be written, a full disk) is kept with its file and written with the
// next, and the reason is said; an existing file is only appended to, never rewritten.
class TResultsBook {
 public:
  // "" or why the line (and those kept before it) could not all be written.
  QString Append(const QString& folder, const TResultLine& line);
  QString WriteKept();
  int Kept() const { return static_cast<int>(kept_.size()); }

 private:
  std::vector<std::pair<QString, QByteArray>> kept_;  // the file and the whole line
};

// A folder's results, read: every results file in it, and the old attempts file (attempts.csv,
// lines without a learner). A file that cannot be read or is not a results file is named in
// `problems` and the rest is read.
struct TResultsRead {
  std::vector<TResultLine> lines;
  QStringList problems;
};
TResultsRead ReadResultsFolders(const QStringList& folders);
// One file's bytes as results lines, appended to `lines`; "" or what is wrong (the first
// record left out: its number and why). Records that can be read are read.
QString ReadResultsBytes(const QByteArray& bytes, std::vector<TResultLine>& lines);

// CSV fields as a spreadsheet reads them: split on commas outside quotes, "" for a quote;
// a line may continue past a line end inside quotes. Nothing when a quote is left open.
std::optional<std::vector<QStringList>> ParseCsv(const QString& text);

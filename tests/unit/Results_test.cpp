// Results files: a line written whole and read back as written, a learner's file name no input
// can steer, lines kept while a folder cannot be written, the old attempts file still read,
// and a class's results merged from several folders into a gradebook's CSV.
#include "practice/Results.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <set>

#include "app/CommandLine.h"
#include "practice/ClassResults.h"

namespace {

TResultLine Attempt(const TLearner& learner, const QString& computer, const QString& item,
                    int score) {
  TResultLine line;
  line.learner = learner;
  line.computer = computer;
  line.item = item;
  line.title = "Title of " + item;
  line.started = QDateTime(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);
  line.seconds = 60;
  line.ended = "all found";
  line.faults = {"W52: open wire"};
  line.found = {"found"};
  line.score = score;
  return line;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// What a spreadsheet sees is what was written: commas, quotes, spaces at the ends and text in
// any script survive; a line break inside a field becomes a space, so one result is one line.
TEST(Results, ALineIsReadBackAsWritten) {
  TResultLine line = Attempt({"Élève, \"Un\"", "eleve@example.org", " 7 "}, "pc-1", "01.json", 75);
  line.set = "First course";
  line.setPlace = 3;
  line.setLength = 6;
  line.exam = true;
  line.readings = {"Voltmeter, red on W52, upper end, black on Ground: 0.00 V",
                   "Test lamp, W52, lower end to ground: on"};
  line.calls = {"W53: open wire: wrong", "W52: open wire: found"};
  line.faults = {"W52: open wire", "Diode 5: open"};
  line.found = {"found", "not found"};
  line.untidy = {"Lower selector at 2", "battery left disconnected"};
  line.efficiency = 12.5;
  line.tidiness = 15;
  line.hints = 1;
  line.hintCost = 10;
  line.wrongCalls = 1;
  line.title = "Two lines\nin one";
  const QByteArray bytes =
      "\xEF\xBB\xBF" + (ResultsHeader() + "\n" + ResultLineText(line) + "\n").toUtf8();
  EXPECT_EQ(bytes.count('\n'), 2);
  std::vector<TResultLine> read;
  ASSERT_EQ(ReadResultsBytes(bytes, read), "");
  ASSERT_EQ(read.size(), 1u);
  const TResultLine& back = read[0];
  EXPECT_EQ(back.learner.name, line.learner.name);
  EXPECT_EQ(back.learner.id, "7") << "spaces around an ID are not part of it";
  EXPECT_EQ(back.title, "Two lines in one");
  EXPECT_EQ(back.set, "First course");
  EXPECT_EQ(back.setPlace, 3);
  EXPECT_EQ(back.setLength, 6);
  EXPECT_TRUE(back.exam);
  EXPECT_EQ(back.readings, line.readings);
  EXPECT_EQ(back.calls, line.calls);
  EXPECT_EQ(back.faults, line.faults);
  EXPECT_EQ(back.found, line.found);
  EXPECT_EQ(back.untidy, line.untidy);
  EXPECT_DOUBLE_EQ(back.efficiency, 12.5);
  EXPECT_EQ(back.started, line.started);
  EXPECT_EQ(back.score, 75);

  // A record that is not ours is named and left out; the others are read.
  std::vector<TResultLine> some;
  const QString problem = ReadResultsBytes(
      (ResultsHeader() + "\n" + ResultLineText(line) + "\nnot,a,result\n").toUtf8(), some);
  EXPECT_TRUE(problem.startsWith("record 3: 3 fields")) << problem.toStdString();
  EXPECT_EQ(some.size(), 1u);
  EXPECT_EQ(ReadResultsBytes("{\"format\": 1}", some), "not a results file (its header is not ours)");
  EXPECT_EQ(ReadResultsBytes(ResultsHeader().toUtf8() + "\n\"open", some), "a quote is left open");
}

// Whatever the learner or the computer is called, the file stays in the results folder.
TEST(Results, AFileNameCannotLeaveItsFolder) {
  const struct {
    TLearner learner;
    QString computer;
    QString expected;
  } cases[] = {
      {{"A", "Learner.One@Example.org", ""}, "pc-7", "results-learner.one@example.org-pc-7.csv"},
      {{"A", "", "../../etc/passwd"}, "pc", "results-___.._etc_passwd-pc.csv"},
      {{"A", "", "S 12/3"}, "a/b\\c", "results-s_12_3-a_b_c.csv"},
      {{"A", "", ".."}, "..", "results-__-__.csv"},
      {{"A", "", "ÅÖ"}, "", "results-__-_.csv"},
  };
  for (const auto& c : cases) {
    const QString name = ResultsFileName(c.learner, c.computer);
    EXPECT_EQ(name, c.expected);
    EXPECT_FALSE(name.contains('/'));
    EXPECT_EQ(QFileInfo(QDir("/results").absoluteFilePath(name)).absolutePath(), "/results");
  }
  EXPECT_LE(ResultsFileName({"A", QString(500, 'x') + "@example.org", ""}, QString(500, 'y')).size(),
            150);
}

// A line that cannot be written is kept, said with the file and the reason, and written with
// the next; what a file holds is only ever added to.
TEST(Results, LinesAreKeptUntilTheyCanBeWrittenAndFilesAreOnlyAddedTo) {
  const QTemporaryDir folder;
  const TLearner learner{"Learner One", "one@example.org", ""};
  const QString path = folder.filePath(ResultsFileName(learner, "pc"));
  TResultsBook book;
  ASSERT_EQ(book.Append(folder.path(), Attempt(learner, "pc", "01.json", 10)), "");
  const QByteArray first = FileBytes(path);
  ASSERT_TRUE(first.startsWith("\xEF\xBB\xBF"));

  // The file's name taken by a folder stands for a share that cannot be written.
  const QString blocked = folder.filePath("blocked");
  ASSERT_TRUE(QDir().mkpath(blocked + "/" + ResultsFileName(learner, "pc")));
  const QString said = book.Append(blocked, Attempt(learner, "pc", "02.json", 20));
  EXPECT_TRUE(said.contains(ResultsFileName(learner, "pc")) && said.contains("is a folder"))
      << said.toStdString();
  EXPECT_EQ(book.Kept(), 1);
  // Still blocked: the next line waits behind it, in order.
  EXPECT_NE(book.Append(folder.path(), Attempt(learner, "pc", "03.json", 30)), "");
  EXPECT_EQ(book.Kept(), 2);
  ASSERT_TRUE(QDir(blocked).removeRecursively());
  EXPECT_EQ(book.WriteKept(), "");
  EXPECT_EQ(book.Kept(), 0);
  const QByteArray now = FileBytes(path);
  EXPECT_TRUE(now.startsWith(first)) << "what was there stays as it was";
  std::vector<TResultLine> lines;
  ReadResultsBytes(now, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].item, "03.json");
  lines.clear();
  ReadResultsBytes(FileBytes(blocked + "/" + ResultsFileName(learner, "pc")), lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].item, "02.json");
}

// A lesson's run from its plain facts: the share of its steps done is its score.
TEST(Results, ALessonRunIsALine) {
  const TResultLine done = LessonResultLine("heating.json", "Heating", 8, 8, 3, 1, 93.4, true);
  EXPECT_EQ(done.kind, TResultLine::TKind::Lesson);
  EXPECT_EQ(done.ended, "completed");
  EXPECT_EQ(done.score, 100);
  EXPECT_EQ(done.seconds, 93);
  const TResultLine left = LessonResultLine("heating.json", "Heating", 3, 8, 0, 0, -1, false);
  EXPECT_EQ(left.ended, "left");
  EXPECT_EQ(left.score, 38);
  EXPECT_EQ(left.seconds, 0);
  std::vector<TResultLine> read;
  ASSERT_EQ(ReadResultsBytes((ResultsHeader() + "\n" + ResultLineText(left)).toUtf8(), read), "");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].kind, TResultLine::TKind::Lesson);
  EXPECT_EQ(read[0].stepsDone, 3);
  EXPECT_EQ(read[0].steps, 8);
}

// Three learners on two computers, writing into two folders, merged: the gradebook's header,
// one row for each learner (the same address in another case is the same learner, shown as
// first written), every value a whole number 0 to 100 or empty for an item not tried, the best
// score of each, a set's mean over its items; the old attempts file is read but, with no
// learner to match, is no row of the gradebook.
TEST(Results, AClassMergesIntoAGradebookItsImportTakes) {
  const QTemporaryDir roomA;
  const QTemporaryDir roomB;
  const TLearner one{"Learner One", "One@Example.org", ""};
  const TLearner oneAgain{"Learner One", "one@example.org", ""};
  const TLearner two{"Learner Two Second", "two@example.org", "S-2"};
  const TLearner three{"Three", "", "S-3"};
  TResultsBook book;
  const auto write = [&book](const QString& folder, TResultLine line) {
    ASSERT_EQ(book.Append(folder, line), "");
  };
  write(roomA.path(), Attempt(one, "pc-a", "01.json", 40));
  write(roomA.path(), Attempt(one, "pc-a", "01.json", 90));
  write(roomB.path(), Attempt(oneAgain, "pc-b", "02.json", 70));
  write(roomA.path(), Attempt(two, "pc-a", "02.json", 100));
  TResultLine inSet = Attempt(three, "pc-b", "01.json", 80);
  inSet.set = "Test";
  inSet.setPlace = 1;
  inSet.setLength = 2;
  write(roomB.path(), inSet);
  {
    // Read first in its folder: its exercise's column still takes the title a later line gives.
    QFile old(roomA.filePath("attempts.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("exercise,started,seconds,probes,calls,hints,score\n"
              "01.json,2026-12-17T16:59:36Z,41,2,1,0,100\n");
  }
  const TResultsRead read = ReadResultsFolders({roomA.path(), roomB.path()});
  EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join("; ").toStdString();
  EXPECT_EQ(read.lines.size(), 6u);

  const TClassTable table = ClassTable(read.lines);
  EXPECT_EQ(table.learners.size(), 4u) << "three learners and the unnamed old file";
  const QByteArray csv = GradebookCsv(table);
  const std::optional<std::vector<QStringList>> rows = ParseCsv(QString::fromUtf8(csv));
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 4u);
  const QStringList& header = rows->front();
  ASSERT_GE(header.size(), 4);
  EXPECT_EQ(header.mid(0, 4), (QStringList{"First name", "Last name", "Email address", "ID number"}));
  EXPECT_EQ(header.mid(4), (QStringList{"Title of 01.json", "Title of 02.json", "Test"}));
  std::map<QString, QStringList> byKey;
  for (std::size_t r = 1; r < rows->size(); ++r) {
    const QStringList& row = (*rows)[r];
    ASSERT_EQ(row.size(), header.size());
    for (int c = 4; c < row.size(); ++c) {
      if (row[c].isEmpty()) continue;
      bool whole = false;
      const int value = row[c].toInt(&whole);
      EXPECT_TRUE(whole && value >= 0 && value <= 100) << row[c].toStdString();
    }
    const QString key = row[2].isEmpty() ? row[3] : row[2];
    EXPECT_TRUE(byKey.emplace(key, row).second) << "one row per learner: " << key.toStdString();
  }
  EXPECT_EQ(byKey["One@Example.org"], (QStringList{"Learner", "One", "One@Example.org", "", "90", "70", ""}));
  EXPECT_EQ(byKey["two@example.org"],
            (QStringList{"Learner Two", "Second", "two@example.org", "S-2", "", "100", ""}));
  EXPECT_EQ(byKey["S-3"], (QStringList{"Three", "", "", "S-3", "80", "", "40"}));
}

// acu-wiring --gradebook FOLDER --out FILE: the same CSV without a window; a command line it
// cannot follow is refused in one line, a folder it cannot read is a failure.
TEST(Results, TheCommandLineWritesTheGradebook) {
  const QTemporaryDir folder;
  TResultsBook book;
  ASSERT_EQ(book.Append(folder.path(), Attempt({"Learner One", "one@example.org", ""}, "pc",
                                               "01.json", 60)),
            "");
  const QString out = folder.filePath("grades.csv");
  const TCommandLine commandLine =
      ParseCommandLine(QStringList{"acu-wiring", "--gradebook", folder.path(), "--out", out});
  ASSERT_EQ(commandLine.error.toStdString(), "");
  EXPECT_EQ(commandLine.ask, TCommandLine::TAsk::Gradebook);
  EXPECT_EQ(GradebookWithoutWindow(commandLine), 0);
  EXPECT_EQ(FileBytes(out), "First name,Last name,Email address,ID number,Title of 01.json\n"
                            "Learner,One,one@example.org,,60\n");
  const std::pair<QStringList, const char*> refused[] = {
      {{"--gradebook", "f"}, "--gradebook needs --out FILE"},
      {{"--out", "g.csv"}, "--out needs --gradebook"},
      {{"--gradebook", "f", "--out", "g.csv", "--legend"}, "--gradebook is given with --out alone"},
  };
  for (const auto& [arguments, says] : refused) {
    const TCommandLine wrong = ParseCommandLine(QStringList{"acu-wiring"} + arguments);
    EXPECT_TRUE(wrong.error.startsWith(says)) << wrong.error.toStdString();
    EXPECT_EQ(GradebookWithoutWindow(wrong), UsageStatus);
  }
  EXPECT_EQ(GradebookWithoutWindow(ParseCommandLine(QStringList{
                "acu-wiring", "--gradebook", folder.filePath("none"), "--out", out})),
            FailedStatus);
}

// The results files kept as the fuzz target's seeds read whole: today's and the old one.
TEST(Results, TheSeedFilesRead) {
  const TResultsRead read =
      ReadResultsFolders({QString::fromStdString((std::filesystem::path(ACU_FIXTURE_DIR) / "results").string())});
  EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join("; ").toStdString();
  ASSERT_EQ(read.lines.size(), 3u);
  EXPECT_EQ(read.lines[0].score, 100) << "the old attempts file";
  EXPECT_EQ(read.lines[2].learner.name, "Two, Learner");
  EXPECT_EQ(read.lines[2].kind, TResultLine::TKind::Lesson);
}

// Who is practising: a name, and an address or an ID number; the address is checked.
TEST(Results, ALearnerNeedsANameAndAnAddressOrAnId) {
  const std::pair<TLearner, const char*> cases[] = {
      {{"Learner One", "one@example.org", ""}, ""},
      {{"Learner One", "", "S-1"}, ""},
      {{" ", "one@example.org", ""}, "Give your name."},
      {{"Learner One", " ", ""}, "Give an e-mail address or your school's ID number."},
      {{"Learner One", "one at example", ""}, "\"one at example\" is not an e-mail address."},
      {{"Learner One", "a,b@example.org", ""}, "\"a,b@example.org\" is not an e-mail address."},
  };
  for (const auto& [learner, problem] : cases) {
    EXPECT_EQ(learner.Problem().toStdString(), problem);
  }
}

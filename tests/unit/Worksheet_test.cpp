// Worksheets for a class: the PDF the command line writes from an exercise or a lesson, read
// back by rendering it (poppler's pdftoppm and pdftotext); the reading order of its answer key;
// the window's File > Print worksheet….
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <map>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/FileMenu.h"
#include "app/Un_Main.h"
#include "app/WorksheetSource.h"
#include "circuit/Circuit.h"
#include "circuit/Faults.h"
#include "circuit/Solver.h"
#include "practice/Exercise.h"
#include "practice/Fairness.h"

namespace {

// Goes two levels up from the fixture folder to reach the project root. ACU_FIXTURE_DIR must not
// end in a slash, because parent_path() would then remove only the slash and the result would be
// one level too deep. The file is not checked for existence here.
QString Shipped(const char* folder, const char* name) {
  const std::filesystem::path root =
      std::filesystem::path(ACU_FIXTURE_DIR).parent_path().parent_path();
  return QString::fromStdString((root / folder / name).string());
}

// Both tools are needed, one for page images and one for page text. Tests that read a PDF back
// skip themselves when either is absent.
bool HavePoppler() {
  return !QStandardPaths::findExecutable("pdftoppm").isEmpty() &&
         !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

// The text of page `page` (from 1).
QString PageText(const QString& pdf, int page) {
  QProcess process;
  // Giving the same number for first and last page limits the output to that page, and the final
  // "-" sends it to standard output.
  process.start("pdftotext",
                {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
  process.waitForFinished(30000);
  // Line breaks and column padding collapse to single spaces, so a sentence that wraps on the page
  // can still be found with contains(). Text to look for must be simplified the same way if it may
  // hold runs of spaces or line breaks.
  return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// The pages rendered at a low resolution.
std::vector<QImage> PageImages(const QString& pdf, const QString& folder) {
  QProcess process;
  // The last argument is a prefix: pdftoppm adds the page number and the extension to it. The
  // images land in the caller's folder, so each document needs a folder of its own, or pages left
  // from another one could be picked up.
  process.start("pdftoppm", {"-r", "30", "-png", pdf, folder + "/page"});
  process.waitForFinished(60000);
  std::vector<QImage> pages;
  // Pages are collected until the first number without an image, up to 19 of them.
  for (int page = 1; page < 20; ++page) {
    QImage image;
    // pdftoppm pads page numbers with zeros according to the length of the document, so page 1 may
    // be page-1.png or page-01.png. Loading a missing file gives a null image, and the second name
    // is then tried.
    for (const QString& name :
         {QString("%1/page-%2.png").arg(folder).arg(page),
          QString("%1/page-%2.png").arg(folder).arg(page, 2, 10, QChar('0'))}) {
      if (image.isNull()) image = QImage(name);
    }
    if (image.isNull()) break;
    pages.push_back(image);
  }
  return pages;
}

// Takes the same path as the program's command line, from parsing to writing, and returns the exit
// status, 0 for success. The arguments are given without the program name, which is put in front
// here. The directory object lives until the status has been computed, so the work is done while
// it is in force.
int WriteFromCommandLine(const QStringList& arguments) {
  TScopedWorkingDirectory directory(RunDir());
  return WorksheetWithoutWindow(ParseCommandLine(QStringList{"acu-wiring"} + arguments));
}

}  // namespace

// From an exercise: the diagram without colour and without live wires, the questions with the
// complaint and an empty table of readings, and the answer key only on the pages after them.
TEST(Worksheet, AnExercisesSheetRendersWithItsKeyOnPagesOfItsOwn) {
  if (!HavePoppler()) GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
  QTemporaryDir folder;
  const QString pdf = folder.filePath("sheet.pdf");
  const QString exercise = Shipped("assets/exercises", "01-upper-temperature-dead.json");
  ASSERT_EQ(WriteFromCommandLine({"--worksheet", pdf, "--exercise", exercise}), 0);
  const std::vector<QImage> pages = PageImages(pdf, folder.path());
  // The three pages at least are the diagram, the questions and the answer key, in that order. The
  // checks below address them by position.
  ASSERT_GE(pages.size(), 3u);
  int coloured = 0;
  int dark = 0;
  const QImage& diagram = pages[0];
  for (int y = 0; y < diagram.height(); ++y) {
    for (int x = 0; x < diagram.width(); ++x) {
      const QRgb pixel = diagram.pixel(x, y);
      // A pixel counts as coloured when its strongest and weakest channels differ by more than 24.
      // Greys from smoothed edges have nearly equal channels and do not count: (200, 200, 200) has
      // a spread of 0, while (255, 200, 200) has 55.
      coloured += std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) -
                      std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >
                  24;
      dark += qGray(pixel) < 80;
    }
  }
  EXPECT_EQ(coloured, 0);
  // An empty page would also have no coloured pixels, so a minimum of dark ones proves that the
  // diagram was drawn.
  EXPECT_GT(dark, 500);

  const TExerciseRead read = ReadExerciseFile(exercise);
  // The exercise is dereferenced from here on, so the test stops if the file could not be read.
  ASSERT_TRUE(read.exercise);
  const QString questions = PageText(pdf, 2);
  // The expected complaint comes from the exercise file itself, so rewording the exercise does not
  // break the test.
  EXPECT_TRUE(questions.contains(QString::fromStdString(read.exercise->complaint).simplified()))
      << questions.toStdString();
  for (const char* header : {"Point", "Expected", "Measured", "voltmeter"}) {
    EXPECT_TRUE(questions.contains(header)) << header;
  }
  // The same description must be missing from the diagram and question pages and present on the
  // key page, so a student who gets only the first two pages does not see the answer.
  const QString fault = QString::fromStdString(DescribeFault(read.exercise->faults.front()));
  EXPECT_FALSE(PageText(pdf, 1).contains(fault));
  EXPECT_FALSE(questions.contains(fault));
  const QString key = PageText(pdf, 3);
  EXPECT_TRUE(key.contains("Answer key")) << key.toStdString();
  EXPECT_TRUE(key.contains(fault)) << key.toStdString();
}

// A lesson goes through the same command as an exercise, with --lesson in place of --exercise, and
// its questions also start on page 2.
TEST(Worksheet, ALessonsSheetAsksItsSteps) {
  if (!HavePoppler()) GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
  QTemporaryDir folder;
  const QString pdf = folder.filePath("lesson.pdf");
  ASSERT_EQ(
      WriteFromCommandLine({"--worksheet", pdf, "--lesson", Shipped("lessons", "2-heating.json")}),
      0);
  EXPECT_GE(PageImages(pdf, folder.path()).size(), 3u);
  EXPECT_TRUE(PageText(pdf, 2).contains("what do you expect to happen"));
}

// The answer key's readings, in order, rule out every other suspect of a fair exercise.
TEST(Worksheet, TheReadingOrderFindsTheFault) {
  const TExerciseRead read =
      ReadExerciseFile(Shipped("assets/exercises", "01-upper-temperature-dead.json"));
  ASSERT_TRUE(read.exercise);
  const TCircuit circuit;
  TSolver solver(circuit);
  const std::vector<TReadingStep> steps =
      ReadingOrder(solver, *read.exercise, read.exercise->faults.front());
  // Without this stop, back() on an empty list would be undefined.
  ASSERT_FALSE(steps.empty());
  // The one suspect left after the last reading is the fault itself. The count must also fall at
  // every step, so a reading that rules nothing out fails the test.
  EXPECT_EQ(steps.back().suspectsLeft, 1);
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_LT(steps[i].suspectsLeft, steps[i - 1].suspectsLeft);
  }
  // A student can only follow the key with the tools the exercise permits, so no step may use
  // another one.
  for (const TReadingStep& step : steps) EXPECT_TRUE(read.exercise->Allows(step.tool));
}

TEST(Worksheet, TheCommandLineSaysWhatIsWrong) {
  QTemporaryDir folder;
  const QString exercise = Shipped("assets/exercises", "01-upper-temperature-dead.json");
  // In turn: no source, two sources, a second kind of output, and a state file. The file names are
  // made up, because these command lines are refused for their arguments alone.
  const std::pair<QStringList, const char*> refused[] = {
      {{"--worksheet", "a.pdf"}, "--worksheet needs one --exercise or one --lesson"},
      {{"--worksheet", "a.pdf", "--exercise", "e.json", "--lesson", "l.json"},
       "--worksheet needs one --exercise or one --lesson"},
      {{"--worksheet", "a.pdf", "--exercise", "e.json", "--export", "b.png"},
       "--worksheet is given with --exercise or --lesson only, not with --export"},
      {{"--worksheet", "a.pdf", "--exercise", "e.json", "kept.acu-state"},
       "--worksheet is given without a state file"},
  };
  for (const auto& [arguments, says] : refused) {
    const TCommandLine commandLine = ParseCommandLine(QStringList{"acu-wiring"} + arguments);
    EXPECT_EQ(commandLine.error.toStdString(), says);
    // Running a refused command line gives the usage status, which is distinct from the failure
    // status expected below for files.
    EXPECT_EQ(WorksheetWithoutWindow(commandLine), UsageStatus);
  }
  // A file that cannot be read or written: status 1, and nothing written (an existing file
  // stays as it was).
  const QString kept = folder.filePath("kept.png");
  // The target already exists and holds known bytes, so the check at the end can tell whether the
  // failed run touched it.
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("kept");
  file.close();
  EXPECT_EQ(WriteFromCommandLine({"--worksheet", kept, "--exercise", exercise}), FailedStatus);
  // Here the target is a proper PDF name but the exercise does not exist. The run must fail
  // without leaving a new file behind.
  EXPECT_EQ(WriteFromCommandLine({"--worksheet", folder.filePath("none.pdf"), "--exercise",
                                  folder.filePath("missing.json")}),
            FailedStatus);
  EXPECT_FALSE(QFile::exists(folder.filePath("none.pdf")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("kept"));
}

// File > Print worksheet…: the preview shows the worksheet's pages and closes.
TEST(Worksheet, TheWindowPrintsAWorksheet) {
  // Objects are destroyed in reverse order, so the window goes first, while its reporter, the
  // working directory and the data folder still exist. Keep this order when adding to the test.
  TDataFolder data;
  TScopedWorkingDirectory directory(data.Path());
  TRecordingReporter reporter;
  TfrmMain window(reporter, TAudioOutput::Silent);
  bool shown = false;
  // PrintWorksheet blocks while the preview is open, so the check is queued before the call and
  // runs inside the dialog's own event loop. Rejecting the dialog ends that loop and lets the call
  // return. A failed ASSERT leaves only the lambda, with shown still false.
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(preview, nullptr);
    shown = true;
    preview->reject();
  });
  // Closing the preview without printing still counts as success, and nothing is reported.
  EXPECT_TRUE(window.FileMenu().PrintWorksheet(
      Shipped("assets/exercises", "01-upper-temperature-dead.json")));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(reporter.shown.empty());
  // Not an exercise or a lesson: reported, no preview.
  QTemporaryDir folder;
  QFile bad(folder.filePath("bad.json"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // An empty object is valid JSON but describes neither an exercise nor a lesson. No timer is
  // queued this time, since no dialog may open, and exactly one message is expected.
  bad.write("{}");
  bad.close();
  EXPECT_FALSE(window.FileMenu().PrintWorksheet(folder.filePath("bad.json")));
  EXPECT_EQ(reporter.shown.size(), 1u);
}

// A screen reader finds the new commands by name: File > Print worksheet… and the checkable
// View > Wire numbers, with its state.
TEST(Worksheet, TheNewMenuItemsAreNamedForScreenReaders) {
  TDataFolder data;
  TScopedWorkingDirectory directory(data.Path());
  TRecordingReporter reporter;
  TfrmMain window(reporter, TAudioOutput::Silent);
  // Checked before the menus are read, so that the state recorded below has something to show.
  window.FileMenu().WireNumbersAction().setChecked(true);
  std::map<QString, QAccessible::State> items;
  for (QAction* menu : window.menuBar()->actions()) {
    // The menus are read through the accessibility interface, as a screen reader would, and not
    // through the actions' own properties.
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(menu->menu());
    ASSERT_NE(shown, nullptr);
    for (int i = 0; i < shown->childCount(); ++i) {
      QAccessibleInterface* item = shown->child(i);
      // The ampersand that marks a shortcut letter is removed so that labels can be looked up as
      // they read. Items of all menus share one map, so a label used twice keeps the state of the
      // last one.
      items[item->text(QAccessible::Name).remove('&')] = item->state();
    }
  }
  // Presence is asserted first because operator[] on a map would insert a missing item with a
  // default state.
  ASSERT_TRUE(items.count("Print worksheet\u2026"));
  ASSERT_TRUE(items.count("Wire numbers"));
  EXPECT_TRUE(items["Wire numbers"].checkable);
  EXPECT_TRUE(items["Wire numbers"].checked);
  window.FileMenu().WireNumbersAction().setChecked(false);
}

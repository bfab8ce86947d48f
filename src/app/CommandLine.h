#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "keep/Picture.h"
#include "platform/UserFile.h"

// The program's command line:
//   acu-wiring [STATE-FILE] [--lesson LESSON-FILE] [--exercise EXERCISE-FILE | --set SET-FILE]
//   acu-wiring [--state STATE-FILE] --export OUT.png|svg|pdf [--scale N] [--legend] [--caption]
//              [--cable-codes] [--wire-numbers] [--black-and-white]
//   acu-wiring --worksheet OUT.pdf --exercise EXERCISE-FILE | --lesson LESSON-FILE
//   acu-wiring --check-exercise EXERCISE-FILE
//   acu-wiring --gradebook RESULTS-FOLDER --out GRADES.csv
//   acu-wiring --help | --version
// The first opens the window in a saved state; the second writes a picture without a window;
// the third says whether an exercise's faults can be told apart with the tools it allows.
// Each option is given at most once, with a value that is not empty, and only where the mode
// uses it; anything else is refused with one line. File names are kept as the system gives
// them (bytes, not necessarily UTF-8).
struct TCommandLine {
  enum class TAsk { Window, Export, Worksheet, CheckExercise, Gradebook, Help, Version };
  TAsk ask = TAsk::Window;
  TFileName stateFile;
  TFileName exportFile;    // the picture to write (TAsk::Export)
  TFileName worksheetFile; // the worksheet to write (TAsk::Worksheet)
  TFileName lessonFile;    // a lesson to start in the window (--lesson FILE)
  TFileName exerciseFile;  // an exercise to start in the window (--exercise FILE), or to check
  TFileName setFile;       // a set to walk through in the window (--set FILE)
  TFileName gradebookFolder;  // the results folder to merge (TAsk::Gradebook)
  TFileName gradebookFile;    // the gradebook's CSV to write
  TPictureOptions options;
  QString error;  // what is wrong with the arguments, when something is
  // The error is an option of the application's own (such as -platform or -style), which
  // the application takes out of the arguments when it is made.
  bool applicationOption = false;
};

// The exit statuses: a file that could not be read or written; a command line that cannot be
// followed; an exercise whose faults cannot all be told apart.
constexpr int FailedStatus = 1;
constexpr int UsageStatus = 2;
constexpr int UnfairStatus = 3;

// The arguments as the system gives them, the program's name first.
TCommandLine ParseCommandLine(const std::vector<QByteArray>& arguments);
TCommandLine ParseCommandLine(int argc, char** argv);
// The same from text (each argument encoded as the system encodes names).
TCommandLine ParseCommandLine(const QStringList& arguments);

// What --help prints.
QString CommandLineHelp();

// True when the arguments ask for something that needs no screen (an export, the help, the
// version): seen before the application is made, so that it can go without one.
bool NeedsNoScreen(int argc, char** argv);

// Reads the exercise and checks it as a mechanic would work it: one line on the standard output
// for each fault its tools cannot tell apart (or one saying it is fair). Returns the exit
// status.
int CheckExerciseWithoutWindow(const TCommandLine& commandLine);

// Merges every results file in the folder into a gradebook's CSV (docs/results.md); a file
// left out is named on the standard error stream. Returns the exit status.
int GradebookWithoutWindow(const TCommandLine& commandLine);

// Reads the exercise or the lesson and writes its worksheet. Returns the exit status; a
// failure is written to the standard error stream in one line.
int WorksheetWithoutWindow(const TCommandLine& commandLine);

// Builds the model in the present folder, opens the state and writes the picture. Returns the
// exit status; a failure is written to the standard error stream in one line.
int ExportWithoutWindow(const TCommandLine& commandLine);

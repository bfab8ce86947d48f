#pragma once

#include <QString>
#include <QStringList>

#include "keep/Picture.h"

// The program's command line:
//   acu-wiring [STATE-FILE] [--lesson LESSON-FILE] [--exercise EXERCISE-FILE]
//   acu-wiring [--state STATE-FILE] --export OUT.png|svg|pdf [--scale N] [--legend] [--caption]
//              [--cable-codes] [--black-and-white]
// The first opens the window in a saved state; the second writes a picture without a window.
struct TCommandLine {
  QString stateFile;
  QString exportFile;  // empty: open the window
  QString lessonFile;  // a lesson to start in the window (--lesson FILE)
  QString exerciseFile;  // an exercise to start in the window (--exercise FILE)
  TPictureOptions options;
  QString error;  // what is wrong with the arguments, when something is
};

TCommandLine ParseCommandLine(const QStringList& arguments);

// True when the arguments ask for an export (seen before the application is made, so that it
// can go without a screen).
bool AsksForExport(int argc, char** argv);

// Builds the model in the present folder, opens the state and writes the picture. Returns the
// exit status; a failure is written to the standard error stream in one line.
int ExportWithoutWindow(const TCommandLine& commandLine);

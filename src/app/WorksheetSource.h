#pragma once

#include <QString>
#include <optional>

class QWidget;

#include "keep/Worksheet.h"
#include "model/Unit.h"
#include "platform/UserFile.h"

// A worksheet's words from an exercise (its complaint, tools and setting; the answer key: its
// faults and the readings the fairness check takes to find each) or from a lesson (its summary,
// its steps as questions; the key: what each step shows), and the setting its diagram shows.
struct TWorksheetSource {
  TWorksheet sheet;
  TUnitState setting;
};
struct TWorksheetRead {
  std::optional<TWorksheetSource> source;
  QString error;  // names the file and what is wrong
};

TWorksheetRead WorksheetFromExercise(const TFileName& path);
TWorksheetRead WorksheetFromLesson(const TFileName& path);

// The worksheet of an exercise file or, where the file is not an exercise, of a lesson file.
TWorksheetRead WorksheetFromFile(const TFileName& path);

// Prints the worksheet through the print preview, from a unit of its own at its setting.
void PrintWorksheetOf(QWidget* parent, const TWorksheetSource& source);

// Builds a unit of its own without a window, brings it to the source's setting and writes the
// worksheet's PDF; an empty string, or what went wrong.
QString WriteWorksheetOf(const TWorksheetSource& source, const TFileName& path);

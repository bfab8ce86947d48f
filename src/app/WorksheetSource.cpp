/*
 * Turns an exercise or a lesson file into a worksheet's words and the setting its diagram shows,
 * and puts the result on paper or into a PDF. The two readers each fill a TWorksheetSource or hand
 * back an error without one, and WorksheetFromFile chooses by whether a source came back. Both
 * output functions build a fresh host, model and unit, which must be brought to the setting and
 * composed before a page is drawn from them.
 */
#include "app/WorksheetSource.h"

#include <QRectF>
#include <exception>

#include "circuit/Circuit.h"
#include "circuit/Solver.h"
#include "explore/Describe.h"
#include "keep/PictureDialogs.h"
#include "lessons/LessonFile.h"
#include "model/ACUmodellmodul.h"
#include "model/ModelUnit.h"
#include "model/Setting.h"
#include "practice/Exercise.h"
#include "practice/Fairness.h"

namespace {

QString Words(const std::string& text) { return QString::fromStdString(text); }

// Keeps what stands before the first "; ": "A; B" gives "A". Where there is none, find returns
// npos and substr keeps the whole text.
QString WithoutHint(const std::string& text) { return Words(text.substr(0, text.find("; "))); }

// The hints are cut off because "; " separates the four controls here.
QString SettingWords(const TUnitState& state) {
  return WithoutHint(DescribeSelector(0, state.selectors[0])) + "; " +
         WithoutHint(DescribeSelector(1, state.selectors[1])) + "; " +
         WithoutHint(DescribeLever(0, state.levers[0])) + "; " +
         WithoutHint(DescribeLever(1, state.levers[1])) + ".";
}

std::vector<TWorksheet::TReading> Readings(const std::vector<TReadingStep>& steps) {
  std::vector<TWorksheet::TReading> readings;
  for (const TReadingStep& step : steps) {
    readings.push_back({QString::fromUtf8(ToolName(step.tool)), Words(step.place),
                        Words(step.shows), QString("%1 left to suspect").arg(step.suspectsLeft)});
  }
  return readings;
}

}  // namespace

TWorksheetRead WorksheetFromExercise(const TFileName& path) {
  const TExerciseRead read = ReadExerciseFile(path);
  if (!read.exercise) return {std::nullopt, read.error};
  const TExercise& exercise = *read.exercise;
  TWorksheetSource source;
  source.setting = exercise.start;
  TWorksheet& sheet = source.sheet;
  sheet.title = Words(exercise.title);
  sheet.setting = SettingWords(exercise.start);
  sheet.complaint = "The owner says: " + Words(exercise.complaint);
  sheet.tools = Words(ToolListWords(exercise));
  sheet.questions = {
      "Mark on the diagram the wires that should be live at this setting.",
      "Choose the points to measure, write what a sound unit would show there, then measure.",
      "Which part or wire is at fault, and how?"};
  const TCircuit circuit;
  TSolver solver(circuit);
  const bool all = exercise.pick == TFaultPick::All;
  sheet.answers.push_back(all ? "The fault put in:" : "One of these faults, drawn at random:");
  for (const TFault& fault : exercise.faults)
    sheet.answers.push_back("  " + Words(DescribeFault(fault)));
  for (std::size_t f = 0; f < exercise.faults.size(); ++f) {
    const std::vector<TReadingStep> steps = ReadingOrder(solver, exercise, exercise.faults[f]);
    // The first fault's readings fill the sheet's table and the others become notes: with faults
    // A, B and C the table finds A, and B and C get one note each. The line naming A is added only
    // where there is more than one fault.
    if (f == 0) {
      sheet.readings = Readings(steps);
      if (exercise.faults.size() > 1) {
        sheet.answers.push_back("The readings below find " +
                                Words(DescribeFault(exercise.faults[f])) + ".");
      }
      continue;
    }
    QString order;
    for (const TReadingStep& step : steps) {
      order += (order.isEmpty() ? "" : "; ") + QString::fromUtf8(ToolName(step.tool)) + " at " +
               Words(step.place) + ": " + Words(step.shows);
    }
    sheet.answerNotes.push_back("To find " + Words(DescribeFault(exercise.faults[f])) + ": " +
                                order + ".");
  }
  return {std::move(source), {}};
}

TWorksheetRead WorksheetFromLesson(const TFileName& path) {
  const TLessonRead read = ReadLessonFile(path);
  if (!read.lesson) return {std::nullopt, read.error};
  const TLesson& lesson = *read.lesson;
  TWorksheetSource source;
  for (const TControlValue& control : lesson.start) {
    // A control the lesson leaves out keeps the value the setting started with. The casts narrow
    // without a range check here, so a value must already fit 16 bits for a selector and 8 for a
    // lever.
    switch (control.control) {
      case TPartId::UpperSelector:
        source.setting.selectors[0] = static_cast<std::int16_t>(control.value);
        break;
      case TPartId::LowerSelector:
        source.setting.selectors[1] = static_cast<std::int16_t>(control.value);
        break;
      case TPartId::UpperLever:
        source.setting.levers[0] = static_cast<std::uint8_t>(control.value);
        break;
      case TPartId::LowerLever:
        source.setting.levers[1] = static_cast<std::uint8_t>(control.value);
        break;
      default: break;
    }
  }
  TWorksheet& sheet = source.sheet;
  sheet.title = Words(lesson.title);
  sheet.setting = SettingWords(source.setting);
  sheet.complaint = Words(lesson.summary);
  sheet.readingRows = 8;
  for (const TLessonStep& step : lesson.steps) {
    // An untitled step asks nothing but still adds its answer, so questions and answers cannot be
    // paired by index.
    if (!step.title.empty()) {
      sheet.questions.push_back(Words(step.title) +
                                ": what do you expect to happen, and which wires are live then?");
    }
    sheet.answers.push_back(Words(step.title) + ": " + Words(step.text));
  }
  return {std::move(source), {}};
}

TWorksheetRead WorksheetFromFile(const TFileName& path) {
  TWorksheetRead read = WorksheetFromExercise(path);
  if (read.source) return read;
  TWorksheetRead lesson = WorksheetFromLesson(path);
  if (lesson.source) return lesson;
  // Neither: what is wrong with it as an exercise, the kind asked for first.
  return read;
}

void PrintWorksheetOf(QWidget* parent, const TWorksheetSource& source) {
  TQuietHost host;
  TACUmodell model(host);
  TModelUnit unit(model);
  unit.SetRenderScale(3);
  BringToSetting(unit, source.setting, 200);
  unit.Compose();
  TPages pages;
  pages.documentName = "Worksheet";
  pages.startInk = TPrintInk::BlackAndWhite;
  pages.count = WorksheetPageCount(source.sheet);
  // The lambda refers to the local unit, so it may run only while this call lasts. It draws from
  // the page's own corner: a page at (20, 30) sized 500 by 700 is painted as (0, 0, 500, 700).
  pages.paint = [&](QPainter& painter, const QRectF& page, TPrintInk, int index) {
    PaintWorksheetPage(painter, QRectF(0, 0, page.width(), page.height()), unit, source.sheet,
                       index);
  };
  PrintPages(parent, pages);
}

QString WriteWorksheetOf(const TWorksheetSource& source, const TFileName& path) {
  try {
    // Built inside the try, so that a std::exception from building the model comes back as text
    // too.
    TQuietHost host;
    TACUmodell model(host);
    TModelUnit unit(model);
    unit.SetRenderScale(3);
    BringToSetting(unit, source.setting, 200);
    unit.Compose();
    return WriteWorksheet(unit, path, source.sheet);
  } catch (const std::exception& error) {
    // Both texts go in with one arg call, so a "%2" within the file name is not taken for the
    // second place.
    return QString("Cannot write the worksheet \"%1\": %2.")
        .arg(path.ShownBase(), QString::fromUtf8(error.what()));
  }
}

#pragma once

#include <QString>
#include <vector>

#include "model/Unit.h"
#include "platform/UserFile.h"

class QPainter;
class QRectF;

// A worksheet for a class: the diagram in black and white with no wire shown live (for the
// students to mark), the questions (the complaint, the tools, an empty table of readings to
// fill in: point, expected, measured), and then, on pages of its own to keep back, the answer
// key. What it says comes from an exercise or a lesson through a plain value; this room draws
// it, the window and the command line fill it in.
struct TWorksheet {
  QString title;
  QString setting;                 // where the controls stand, in words
  QString complaint;               // what the owner says (an exercise) or what the lesson is about
  QString tools;                   // "a test lamp, a voltmeter and an ohmmeter"; empty: none
  std::vector<QString> questions;  // after the complaint and the tools
  int readingRows = 12;            // empty rows of the readings table; 0: no table

  struct TReading {
    QString tool;
    QString place;
    QString shows;
    QString after;  // what is left to suspect after it
  };
  std::vector<QString> answers;      // the key's first lines: the fault, or the lesson's points
  std::vector<TReading> readings;    // the readings that find the fault, in order
  std::vector<QString> answerNotes;  // after the readings
};

// The pages: 0 the diagram, 1 the questions, 2.. the answer key.
int WorksheetPageCount(const TWorksheet& sheet);
// Paints page `index` into `page` (device pixels at the painter's origin). The unit is only
// read (its frame is composed at a larger scale while the diagram is drawn).
void PaintWorksheetPage(QPainter& painter, const QRectF& page, TUnit& unit, const TWorksheet& sheet,
                        int index);

// Writes the worksheet as a PDF (A4 landscape), whole or not
// at all; an empty string, or a message naming the file and what went wrong.
QString WriteWorksheet(TUnit& unit, const TFileName& path, const TWorksheet& sheet);

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "platform/UserFile.h"

// What the readers of the program's JSON files (exercises, lessons, state files) share: one
// size limit, reading through ReadUserFile, one shape for a syntax error and one way to name a
// field in a message:
//   heating.json: line 5, column 14: missing value separator
//   heating.json: field "steps[2].wait": must be "next" or an object with "event" or "control"
// A syntax error names the line and column of the last character before the one the parser
// stopped on (so a comma missing at the end of line 5 is reported on line 5, not where the
// next value starts).

// Each of these files is a few kilobytes; anything far larger is not one.
constexpr qint64 JsonFileLimit = 1 << 20;

// A line and a column (in characters), both from 1.
struct TTextPlace {
  int line = 1;
  int column = 1;
};
// Where a parser that stopped at byte `offset` found the mistake.
TTextPlace MistakePlace(const QByteArray& bytes, int offset);

// The bytes of a file, or a message: "NAME: cannot be read (REASON)" or
// "NAME: too large for WHAT (over 1 MB)", `what` such as "an exercise".
struct TJsonBytes {
  std::optional<QByteArray> bytes;
  QString error;
  QString problem;  // the error without the file's name
  QString reason;   // why it cannot be read, in the system's words; "" when it is too large
};
TJsonBytes ReadJsonFile(const TFileName& path, const QString& what);

// The object a file holds, or a message: "NAME: line L, column C: WHAT" for a syntax error,
// "NAME: `notAnObject`" for a file that holds something else.
struct TJsonObjectRead {
  std::optional<QJsonObject> object;
  QString error;
  QString problem;  // the error without the file's name
};
TJsonObjectRead ParseJsonObject(const QByteArray& bytes, const QString& fileName,
                                const QString& notAnObject);

// A field's path: "steps" + "wait" -> "steps.wait", "steps" + 2 -> "steps[2]".
QString FieldPath(const QString& path, const QString& key);
QString FieldPath(const QString& path, qsizetype index);
// "NAME: field \"PATH\": WHAT".
QString FieldError(const QString& fileName, const QString& field, const QString& what);

#include "platform/JsonFile.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A byte that continues a UTF-8 character rather than starting one.
bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TTextPlace MistakePlace(const QByteArray& bytes, int offset) {
  // The parser's offset lies just past the character it stopped on (past the end where a
  // string ran out). The mistake is the last character before that one, blanks skipped: for a
  // comma missing at a line's end, the parser stops on the next line's first character.
  const int size = static_cast<int>(bytes.size());
  int at = offset > size ? size - 1 : std::max(offset, 1) - 2;
  while (at >= 0 && Blank(bytes[at])) --at;
  if (at < 0) at = std::clamp(offset - 1, 0, size);
  TTextPlace place;
  for (int i = 0; i < at; ++i) {
    if (bytes[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else if (!Continues(bytes[i])) {
      ++place.column;
    }
  }
  return place;
}

TJsonBytes ReadJsonFile(const TFileName& path, const QString& what) {
  TJsonBytes read;
  TFileRead file = ReadUserFile(path, JsonFileLimit);
  switch (file.problem) {
    case TFileRead::TProblem::CannotRead:
      read.reason = file.reason;
      read.problem = QString("cannot be read (%1)").arg(file.reason);
      read.error = path.Shown() + ": " + read.problem;
      return read;
    case TFileRead::TProblem::TooLarge:
      read.problem = QString("too large for %1 (over 1 MB)").arg(what);
      read.error = path.ShownBase() + ": " + read.problem;
      return read;
    case TFileRead::TProblem::None: break;
  }
  read.bytes = std::move(file.bytes);
  return read;
}

TJsonObjectRead ParseJsonObject(const QByteArray& bytes, const QString& fileName,
                                const QString& notAnObject) {
  TJsonObjectRead read;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    const TTextPlace place = MistakePlace(bytes, parseError.offset);
    read.problem = QString("line %1, column %2: %3")
                       .arg(place.line)
                       .arg(place.column)
                       .arg(parseError.errorString());
  } else if (!document.isObject()) {
    read.problem = notAnObject;
  }
  if (!read.problem.isEmpty()) {
    read.error = fileName + ": " + read.problem;
    return read;
  }
  read.object = document.object();
  return read;
}

QString FieldPath(const QString& path, const QString& key) {
  return path.isEmpty() ? key : path + "." + key;
}

QString FieldPath(const QString& path, qsizetype index) {
  return path + QString("[%1]").arg(index);
}

QString FieldError(const QString& fileName, const QString& field, const QString& what) {
  return QString("%1: field \"%2\": %3").arg(fileName, field, what);
}

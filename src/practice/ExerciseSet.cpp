/*
 * Turns the JSON bytes of a set into a checked TExerciseSet, or into one error message that names
 * the file. ReadSetFile fetches the bytes and hands them to ReadSet, which parses them and runs
 * TSetReader over the root object; checking stops at the first fault. The listed files are not
 * opened here, so a set can read well and still name a file that does not exist. SetItemPath turns
 * a listed name into a path beside the set file.
 */
#include "practice/ExerciseSet.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "platform/JsonFile.h"

namespace {

// Bounds that keep a hostile file from costing much.
constexpr int MaxItems = 100;
constexpr int MaxTitleLength = 200;
constexpr int MaxNameLength = 1000;
constexpr int MaxMinutes = 600;

struct TSetReader {
  QString field;
  QString what;

  // Records the first failure and ignores later ones, so the message names the field that stopped
  // the reading. It returns false so that a check can report and leave in one statement.
  bool Fail(const QString& at, const QString& message) {
    if (what.isEmpty()) {
      field = at;
      what = message;
    }
    return false;
  }

  // Fills `set` as it goes, so after a false return it may hold a title and some items; ReadSet
  // then drops it.
  bool Read(const QJsonObject& root, TExerciseSet& set) {
    const QJsonValue format = root.value("format");
    if (format.isUndefined()) return Fail("format", "missing");
    if (!format.isDouble() || format.toDouble() != SetFormat) {
      return Fail("format", QString("must be %1 (this program reads format %1)").arg(SetFormat));
    }
    const QJsonValue title = root.value("title");
    if (!title.isString() || title.toString().trimmed().isEmpty()) {
      return Fail("title", title.isUndefined() ? "missing" : "must be text that is not empty");
    }
    if (title.toString().size() > MaxTitleLength) {
      return Fail("title", QString("longer than %1 characters").arg(MaxTitleLength));
    }
    set.title = title.toString().toStdString();
    const QJsonValue items = root.value("items");
    if (!items.isArray()) return Fail("items", items.isUndefined() ? "missing" : "must be a list");
    const QJsonArray list = items.toArray();
    if (list.isEmpty()) return Fail("items", "empty: a set needs at least one exercise or lesson");
    if (list.size() > MaxItems) return Fail("items", QString("more than %1").arg(MaxItems));
    for (qsizetype i = 0; i < list.size(); ++i) {
      const QString at = FieldPath("items", i);
      const QJsonObject item = list[i].toObject();
      const bool exercise = item.contains("exercise");
      const bool lesson = item.contains("lesson");
      // The two flags are equal when both keys are present and when neither is, so this one test
      // refuses both cases.
      if (!list[i].isObject() || exercise == lesson) {
        return Fail(at, "must be an object with either \"exercise\" or \"lesson\" (a file name)");
      }
      const char* key = exercise ? "exercise" : "lesson";
      const QJsonValue name = item.value(key);
      if (!name.isString() || name.toString().isEmpty() || name.toString().size() > MaxNameLength ||
          name.toString().contains(QChar(0))) {
        return Fail(FieldPath(at, key), "must be a file name");
      }
      set.items.push_back({exercise ? TSetItem::TKind::Exercise : TSetItem::TKind::Lesson,
                           name.toString()});
    }
    const QJsonValue exam = root.value("exam");
    if (!exam.isUndefined()) {
      if (!exam.isObject()) return Fail("exam", "must be an object with \"minutes\" and \"seed\"");
      const QJsonObject conditions = exam.toObject();
      TExamConditions read;
      const QJsonValue minutes = conditions.value("minutes");
      // A value that is not a number becomes NaN. The floor test refuses fractions: 2.5 differs
      // from its floor 2, while 45 passes.
      const double count = minutes.toDouble(std::nan(""));
      if (!minutes.isDouble() || count != std::floor(count) || count < 1 || count > MaxMinutes) {
        return Fail("exam.minutes", QString("must be a whole number from 1 to %1").arg(MaxMinutes));
      }
      read.minutes = static_cast<int>(count);
      const QJsonValue seed = conditions.value("seed");
      const double number = seed.toDouble(std::nan(""));
      // The range is checked before the cast below, because converting a double outside the range
      // of unsigned is undefined behaviour. 4294967295 is the largest 32-bit unsigned value.
      if (!seed.isDouble() || number != std::floor(number) || number < 0 || number > 4294967295.0) {
        return Fail("exam.seed", "must be a whole number from 0 to 4294967295");
      }
      read.seed = static_cast<unsigned>(number);
      set.exam = read;
    }
    const QJsonValue flow = root.value("show flow");
    if (!flow.isUndefined()) {
      if (!flow.isBool()) return Fail("show flow", "must be true or false");
      set.showFlow = flow.toBool();
    }
    return true;
  }
};

}  // namespace

TSetRead ReadSet(const QByteArray& bytes, const QString& fileName) {
  TSetRead read;
  const TJsonObjectRead json =
      ParseJsonObject(bytes, fileName, "not a set (the file holds no JSON object)");
  if (!json.object) {
    read.error = json.error;
    return read;
  }
  TSetReader reader;
  TExerciseSet set;
  if (!reader.Read(*json.object, set)) {
    read.error = FieldError(fileName, reader.field, reader.what);
    return read;
  }
  read.set = std::move(set);
  return read;
}

TSetRead ReadSetFile(const TFileName& path) {
  const TJsonBytes file = ReadJsonFile(path, "a set");
  if (!file.bytes) return {std::nullopt, file.error};
  return ReadSet(*file.bytes, path.ShownBase());
}

TFileName SetItemPath(const TFileName& setFile, const QString& item) {
  if (QDir::isAbsolutePath(item)) return TFileName(item);
  QByteArray folder = setFile.Native();
  const qsizetype slash = folder.lastIndexOf('/');
  // A name without a slash lies in the current folder, so "." stands in. "sets/a.json" gives
  // "sets"; for "/a.json" the slash is at 0 and one character is kept, which leaves "/".
  folder = slash < 0 ? QByteArray(".") : folder.left(slash == 0 ? 1 : slash);
  return TFileName::FromNative(folder + "/" + QFile::encodeName(item));
}

// Results files: writing a line whole, naming a learner's file, and reading a folder back.
#include "practice/Results.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <cmath>

namespace {

// The columns, in order, as the header names them.
enum TColumn : int {
  // Each value is both a field's index in a record and its name's index in ColumnNames, so the two
  // lists must keep the same order. ColumnCount stays last: it sizes the arrays and is the number
  // of fields ReadLine demands.
  Learner,
  Email,
  IdNumber,
  Computer,
  Kind,
  Item,
  Title,
  Set,
  SetPlace,
  Exam,
  Started,
  Seconds,
  Ended,
  Faults,
  Found,
  Readings,
  Calls,
  Hints,
  Efficiency,
  Tidiness,
  TidinessLost,
  HintCost,
  WrongCalls,
  Score,
  Steps,
  StepsDone,
  QuestionsRight,
  QuestionsWrong,
  ReadingList,
  CallList,
  ColumnCount
};
// ReadResultsBytes compares a file's header with these names joined, so renaming, moving or adding
// one makes files written before the change unreadable here.
constexpr const char* ColumnNames[ColumnCount] = {
    "learner",     "email",       "id number",     "computer",        "kind",       "item",
    "title",       "set",         "set place",     "exam",            "started",    "seconds",
    "ended",       "faults",      "found",         "readings",        "calls",      "hints",
    "efficiency",  "tidiness",    "tidiness lost", "hint cost",       "wrong calls", "score",
    "steps",       "steps done",  "questions right", "questions wrong", "reading list",
    "call list"};

// The old attempts file's header (one line per attempt, no learner).
constexpr const char* OldHeader = "exercise,started,seconds,probes,calls,hints,score";

// Lists inside one field are joined with " | ".
constexpr const char* ListJoint = " | ";

// A results file larger than this is not read (a class's year is far smaller).
constexpr qint64 ResultsFileLimit = 64LL << 20;

// Makes one field ready to stand between commas. Plain text is returned as it is; text with a
// comma, a quote or an outer space is wrapped in quotes.
QString CsvField(QString text) {
  // A line break inside a field would be a second line to tools that read line by line.
  text.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
  // Spaces at either end are quoted too, since a reader may trim them from a bare field.
  if (!text.contains(',') && !text.contains('"') && !text.startsWith(' ') &&
      !text.endsWith(' ')) {
    return text;
  }
  // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
  // too: say "hi" becomes "say ""hi""", which ParseCsv turns back.
  text.replace("\"", "\"\"");
  return "\"" + text + "\"";
}

// Rounds to one decimal by way of tenths: 87.46 becomes 874.6, then 875, and is written 87.5. A
// whole value such as 90 is written without a decimal.
QString Points(double points) { return QString::number(std::round(points * 10.0) / 10.0); }

// Undoes join(ListJoint). The empty case is apart because splitting an empty string gives a list
// of one empty entry, not an empty list.
QStringList SplitList(const QString& field) {
  return field.isEmpty() ? QStringList() : field.split(ListJoint);
}

// Makes text fit to be part of a file name. Letters outside a-z and A-Z, such as accented ones,
// also become '_', so different texts can give the same result.
QString Sanitised(const QString& text) {
  QString safe;
  for (const QChar c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == '@';
    safe += keep ? c : QChar('_');
    // Each pass adds one character, so the result stops at exactly 60.
    if (safe.size() >= 60) break;
  }
  // Never a name of dots alone.
  for (qsizetype i = 0; i < safe.size() && safe[i] == '.'; ++i) safe[i] = '_';
  // Empty text still gives one character, so neither part of the results file's name is ever
  // blank.
  return safe.isEmpty() ? QString("_") : safe;
}

}  // namespace

// Rests on Problem alone, so the dialog's message and this answer cannot disagree.
bool TLearner::Complete() const { return Problem().isEmpty(); }

QString TLearner::Key() const { return email.trimmed().isEmpty() ? id.trimmed() : email.trimmed(); }

// Checks in a fixed order and gives only the first problem: the name, then that there is an
// address or an ID, then the address's form.
QString TLearner::Problem() const {
  if (name.trimmed().isEmpty()) return "Give your name.";
  if (email.trimmed().isEmpty() && id.trimmed().isEmpty()) {
    return "Give an e-mail address or your school's ID number.";
  }
  // Asks for one '@' with text on both sides and a dot inside the part after it, with no spaces or
  // commas. It is static so that the pattern is built once.
  static const QRegularExpression address(R"(^[^@\s,]+@[^@\s,]+\.[^@\s,]+$)");
  // A malformed address is refused even when there is an ID number, because Key prefers the
  // address whenever it is not blank.
  if (!email.trimmed().isEmpty() && !address.match(email.trimmed()).hasMatch()) {
    return QString("\"%1\" is not an e-mail address.").arg(email.trimmed());
  }
  return {};
}

// The names are joined without CsvField, which holds as long as none of them has a comma, a quote
// or an outer space.
QString ResultsHeader() {
  QStringList names;
  for (const char* name : ColumnNames) names << name;
  return names.join(',');
}

QString ResultLineText(const TResultLine& line) {
  // Starts with ColumnCount empty strings, so that the fields can be set by column in any order.
  QStringList fields(ColumnCount);
  fields[Learner] = line.learner.name.trimmed();
  fields[Email] = line.learner.email.trimmed();
  fields[IdNumber] = line.learner.id.trimmed();
  fields[Computer] = line.computer;
  fields[Kind] = line.kind == TResultLine::TKind::Lesson ? "lesson" : "exercise";
  fields[Item] = line.item;
  fields[Title] = line.title;
  fields[Set] = line.set;
  // Outside a set the field stays empty, which ReadLine takes as place 0 and length 0; inside one
  // it reads like "2 of 5".
  fields[SetPlace] =
      line.setLength > 0 ? QString("%1 of %2").arg(line.setPlace).arg(line.setLength) : QString();
  fields[Exam] = line.exam ? "yes" : "no";
  // Written in UTC so that lines from computers in different time zones can be compared.
  fields[Started] = line.started.toUTC().toString(Qt::ISODate);
  fields[Seconds] = QString::number(line.seconds);
  fields[Ended] = line.ended;
  fields[Faults] = line.faults.join(ListJoint);
  fields[Found] = line.found.join(ListJoint);
  // This count and the one for calls are for people reading the sheet; ReadLine ignores both and
  // rebuilds the lists from the last two columns.
  fields[Readings] = QString::number(line.readings.size());
  fields[Calls] = QString::number(line.calls.size());
  fields[Hints] = QString::number(line.hints);
  fields[Efficiency] = Points(line.efficiency);
  fields[Tidiness] = Points(line.tidiness);
  fields[TidinessLost] = line.untidy.join(ListJoint);
  fields[HintCost] = QString::number(line.hintCost);
  fields[WrongCalls] = QString::number(line.wrongCalls);
  fields[Score] = QString::number(line.score);
  fields[Steps] = QString::number(line.steps);
  fields[StepsDone] = QString::number(line.stepsDone);
  fields[QuestionsRight] = QString::number(line.questionsRight);
  fields[QuestionsWrong] = QString::number(line.questionsWrong);
  fields[ReadingList] = line.readings.join(ListJoint);
  fields[CallList] = line.calls.join(ListJoint);
  // Quoting comes after the lists are joined and before the fields are, so a comma inside a
  // reading does not start a new column.
  for (QString& field : fields) field = CsvField(field);
  return fields.join(',');
}

TResultLine LessonResultLine(const QString& file, const QString& title, int stepsDone, int steps,
                             int questionsRight, int questionsWrong, double seconds,
                             bool completed) {
  // The learner and the computer are not set here; the caller must fill them in before the line
  // goes to TResultsBook, which names the file from them.
  TResultLine line;
  line.kind = TResultLine::TKind::Lesson;
  line.item = file;
  line.title = title;
  // The steps are settled first because they are the upper bound of the clamp below, and a clamp
  // with its upper bound under its lower one is undefined.
  line.steps = std::max(0, steps);
  line.stepsDone = std::clamp(stepsDone, 0, line.steps);
  line.questionsRight = std::max(0, questionsRight);
  line.questionsWrong = std::max(0, questionsWrong);
  // Infinity and NaN are turned into 0 before rounding, since llround has no defined result for
  // them.
  line.seconds = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
  // The start is reckoned back from now, so this must be called when the lesson ends.
  line.started = QDateTime::currentDateTimeUtc().addSecs(-line.seconds);
  line.ended = completed ? "completed" : "left";
  // 3 of 7 steps is 42.86, so 43. A lesson without steps would divide by zero; it scores 100 when
  // completed and 0 when left.
  line.score = line.steps > 0 ? static_cast<int>(std::lround(100.0 * line.stepsDone / line.steps))
                              : (completed ? 100 : 0);
  return line;
}

QString ResultsFileName(const TLearner& learner, const QString& computer) {
  // The key is put in lower case so that one address typed in two ways leads to one file: ID "A
  // 17" on "LAB-3" gives "results-a_17-LAB-3.csv". ReadResultsFolders finds the files by the
  // "results-" prefix.
  return QString("results-%1-%2.csv").arg(Sanitised(learner.Key().toLower()), Sanitised(computer));
}

QString ComputerName() {
  const QString name = QSysInfo::machineHostName();
  return name.isEmpty() ? QString("computer") : name;
}

// ----- Writing -------------------------------------------------------------------------------

QString TResultsBook::Append(const QString& folder, const TResultLine& line) {
  // The path is settled now and kept with the line, so a line that has to wait still goes to its
  // own folder and learner, whatever the next call names.
  const QString path = QDir(folder).absoluteFilePath(ResultsFileName(line.learner, line.computer));
  // The new line joins the end of the queue before anything is written, so older kept lines go out
  // first and the order of attempts is held.
  kept_.emplace_back(path, ResultLineText(line).toUtf8() + "\n");
  return WriteKept();
}

QString TResultsBook::WriteKept() {
  // The header begins with the UTF-8 byte-order mark, the same three bytes that ReadResultsBytes
  // takes off.
  const QByteArray header = "\xEF\xBB\xBF" + ResultsHeader().toUtf8() + "\n";
  // Works from the oldest line and stops at the first failure. Lines behind it wait too, even
  // those meant for another file.
  while (!kept_.empty()) {
    const QString& path = kept_.front().first;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString error = AppendUserLine(path, header, kept_.front().second);
    if (!error.isEmpty()) {
      return QString("%1: cannot be written (%2). %3 kept, to be written with the next.")
          .arg(path, error,
               kept_.size() == 1 ? QString("The result is")
                                 : QString("%1 results are").arg(kept_.size()));
    }
    // A line leaves the queue only after its append succeeded, so a failure loses nothing. This
    // also ends the life of `path`, which refers into the entry.
    kept_.erase(kept_.begin());
  }
  return {};
}

// ----- Reading -------------------------------------------------------------------------------

std::optional<std::vector<QStringList>> ParseCsv(const QString& text) {
  // Goes through the text once, one character at a time, with `quoted` telling whether commas and
  // line ends are text or separators. For example a,"b ""c""" gives the two fields a and b "c".
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  bool any = false;  // the row has begun
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '"') {
        // Inside quotes a pair of quotes stands for one, and the second is skipped; a single one
        // closes the quoted part.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      // Marks the row as begun even if nothing follows, so that a line holding only "" counts as a
      // row with one empty field.
      any = true;
    } else if (c == ',') {
      row << field;
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // A carriage return with a line feed is one line end, not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // Blank lines give no row. After a trailing comma `any` is set, so "a," still gives its
      // empty second field.
      if (any || !field.isEmpty()) {
        row << field;
        rows.push_back(row);
      }
      row.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (quoted) return std::nullopt;
  // The last row may lack a line end.
  if (any || !field.isEmpty()) {
    row << field;
    rows.push_back(row);
  }
  return rows;
}

namespace {

// `value` is overwritten even when the text is refused, so callers must use it only after a true
// result.
bool WholeNumber(const QString& text, qint64 lowest, qint64 highest, qint64& value) {
  bool ok = false;
  value = text.toLongLong(&ok);
  return ok && value >= lowest && value <= highest;
}

bool Number(const QString& text, double lowest, double highest, double& value) {
  bool ok = false;
  value = text.toDouble(&ok);
  return ok && std::isfinite(value) && value >= lowest && value <= highest;
}

// One line of today's results file; "" or what is wrong with it.
QString ReadLine(const QStringList& fields, TResultLine& line) {
  // This comes first because everything below indexes `fields` by column without checking.
  if (fields.size() != ColumnCount) {
    return QString("%1 fields, not %2").arg(fields.size()).arg(ColumnCount);
  }
  line.learner = {fields[Learner], fields[Email], fields[IdNumber]};
  line.computer = fields[Computer];
  if (fields[Kind] == "exercise") {
    line.kind = TResultLine::TKind::Exercise;
  } else if (fields[Kind] == "lesson") {
    line.kind = TResultLine::TKind::Lesson;
  } else {
    return "the kind is neither \"exercise\" nor \"lesson\"";
  }
  line.item = fields[Item];
  line.title = fields[Title];
  line.set = fields[Set];
  if (!fields[SetPlace].isEmpty()) {
    // At most four digits each, so toInt cannot overflow. "3 of 2" and "0 of 5" match here but
    // fail the range check below.
    static const QRegularExpression place(R"(^(\d{1,4}) of (\d{1,4})$)");
    const QRegularExpressionMatch match = place.match(fields[SetPlace]);
    if (!match.hasMatch()) return "the set place is not \"N of M\"";
    line.setPlace = match.captured(1).toInt();
    line.setLength = match.captured(2).toInt();
    if (line.setPlace < 1 || line.setPlace > line.setLength) return "the set place is out of range";
  }
  line.exam = fields[Exam] == "yes";
  line.started = QDateTime::fromString(fields[Started], Qt::ISODate);
  qint64 whole = 0;
  double number = 0.0;
  if (!WholeNumber(fields[Seconds], 0, 1LL << 40, whole)) return "the seconds are not a number";
  line.seconds = whole;
  line.ended = fields[Ended];
  line.faults = SplitList(fields[Faults]);
  line.found = SplitList(fields[Found]);
  line.readings = SplitList(fields[ReadingList]);
  line.calls = SplitList(fields[CallList]);
  const std::pair<TColumn, int*> counts[] = {
      {Hints, &line.hints},
      {HintCost, &line.hintCost},
      {WrongCalls, &line.wrongCalls},
      {Steps, &line.steps},
      {StepsDone, &line.stepsDone},
      {QuestionsRight, &line.questionsRight},
      {QuestionsWrong, &line.questionsWrong}};
  for (const auto& [column, value] : counts) {
    // The upper bound of 1 << 20 keeps the narrowing to int below from losing anything.
    if (!WholeNumber(fields[column], 0, 1 << 20, whole)) {
      return QString("\"%1\" is not a whole number").arg(ColumnNames[column]);
    }
    *value = static_cast<int>(whole);
  }
  if (!Number(fields[Efficiency], 0, 100, number)) return "the efficiency is not a number";
  line.efficiency = number;
  if (!Number(fields[Tidiness], 0, 100, number)) return "the tidiness is not a number";
  line.tidiness = number;
  line.untidy = SplitList(fields[TidinessLost]);
  if (!WholeNumber(fields[Score], 0, 100, whole)) return "the score is not a whole number 0 to 100";
  line.score = static_cast<int>(whole);
  return {};
}

// One line of the old attempts file: no learner, no parts.
QString ReadOldLine(const QStringList& fields, TResultLine& line) {
  // The fields are in OldHeader's order. Probes and calls, at 3 and 4, are skipped because
  // TResultLine holds those as lists, not as numbers.
  if (fields.size() != 7) return QString("%1 fields, not 7").arg(fields.size());
  line.item = fields[0];
  line.title = fields[0];
  line.started = QDateTime::fromString(fields[1], Qt::ISODate);
  qint64 whole = 0;
  if (!WholeNumber(fields[2], 0, 1LL << 40, whole)) return "the seconds are not a number";
  line.seconds = whole;
  if (!WholeNumber(fields[5], 0, 1 << 20, whole)) return "the hints are not a number";
  line.hints = static_cast<int>(whole);
  if (!WholeNumber(fields[6], 0, 100, whole)) return "the score is not a whole number 0 to 100";
  line.score = static_cast<int>(whole);
  return {};
}

}  // namespace

QString ReadResultsBytes(const QByteArray& bytes, std::vector<TResultLine>& lines) {
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  const QString text = QString::fromUtf8(body);
  const std::optional<std::vector<QStringList>> rows = ParseCsv(text);
  if (!rows) return "a quote is left open";
  if (rows->empty()) return "empty";
  // The header is compared after parsing, so a file saved again with its column names in quotes is
  // still recognised.
  const QString header = rows->front().join(',');
  const bool old = header == OldHeader;
  if (!old && header != ResultsHeader()) return "not a results file (its header is not ours)";
  // A record that is not ours is left out and said; the others are read.
  QString first;
  int bad = 0;
  for (std::size_t r = 1; r < rows->size(); ++r) {
    // A fresh line for each record, so one that fails halfway leaves none of its values in the
    // next.
    TResultLine line;
    const QString problem = old ? ReadOldLine((*rows)[r], line) : ReadLine((*rows)[r], line);
    if (!problem.isEmpty()) {
      // Only the first problem is kept in words. The header is record 1, so r = 1 is reported as
      // record 2; blank lines are not counted.
      if (bad++ == 0) first = QString("record %1: %2").arg(r + 1).arg(problem);
      continue;
    }
    lines.push_back(std::move(line));
  }
  if (bad == 0) return {};
  // With three bad records this gives the first one's reason and "with 2 more".
  return bad == 1 ? first + " (left out)"
                  : QString("%1 (left out, with %2 more)").arg(first).arg(bad - 1);
}

TResultsRead ReadResultsFolders(const QStringList& folders) {
  TResultsRead read;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    if (!dir.exists()) {
      read.problems << QString("%1: no such folder").arg(folder);
      continue;
    }
    // Files are read in name order within each folder, and folders in the order given, so the
    // lines come out in a repeatable order.
    QStringList names = dir.entryList({"results-*.csv", "attempts.csv"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
      const QString path = dir.absoluteFilePath(name);
      const TFileRead file = ReadUserFile(path, ResultsFileLimit);
      if (file.problem == TFileRead::TProblem::CannotRead) {
        read.problems << QString("%1: cannot be read (%2)").arg(path, file.reason);
        continue;
      }
      if (file.problem == TFileRead::TProblem::TooLarge) {
        read.problems << QString("%1: too large for a results file").arg(path);
        continue;
      }
      // A file may give both lines and a problem: its good records are already in read.lines when
      // the problem is noted.
      const QString problem = ReadResultsBytes(file.bytes, read.lines);
      if (!problem.isEmpty()) read.problems << QString("%1: %2").arg(path, problem);
    }
  }
  return read;
}

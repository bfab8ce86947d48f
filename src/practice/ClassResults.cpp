// A class's results merged into one table, and the table as a gradebook imports it.
#include "practice/ClassResults.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Returns the text unchanged unless it holds a comma, a quote or a line break, any of which would
// split or garble the row. Then it is put in quotes with its own quotes doubled: Lamp "A", rear
// becomes "Lamp ""A"", rear".
QString CsvField(const QString& text) {
  if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
    return text;
  QString quoted = text;
  // The inner quotes are doubled before the outer pair is added, or the outer pair would be
  // doubled too.
  quoted.replace("\"", "\"\"");
  return "\"" + quoted + "\"";
}

// A learner's key: the address or ID number, in any case; lines without either are one
// unnamed learner.
QString LearnerKey(const TLearner& learner) { return learner.Key().toLower(); }

}  // namespace

// "Ann Mary Smith" gives "Ann Mary" and "Smith". A blank name leaves no words, and value(0) then
// yields an empty string where an index would be out of range.
std::pair<QString, QString> SplitName(const QString& name) {
  const QStringList words = name.simplified().split(' ', Qt::SkipEmptyParts);
  if (words.size() <= 1) return {words.value(0), QString()};
  return {words.mid(0, words.size() - 1).join(' '), words.back()};
}

// Works in two passes. The first gives each learner a row and each item a column and notes one
// entry per line and column; the cells can be sized and filled after that, once both counts are
// known. The entries point into `lines`, which must stay unchanged until the end.
TClassTable ClassTable(const std::vector<TResultLine>& lines) {
  TClassTable table;
  std::map<QString, std::size_t> learnerAt;
  std::map<QString, std::size_t> columnAt;  // "e:file", "l:file", "s:title"
  std::map<QString, int> setLength;         // by the set's column key
  const auto learnerOf = [&](const TLearner& learner) {
    const QString key = LearnerKey(learner);
    // The size before the push is the index the new row will get; for a key already known, emplace
    // changes nothing and returns the row it has.
    const auto [at, fresh] = learnerAt.emplace(key, table.learners.size());
    if (fresh) {
      TLearner shown = learner;
      if (key.isEmpty()) shown.name = "(not named)";
      table.learners.push_back(shown);
    }
    return at->second;
  };
  const auto columnOf = [&](const QString& key, const TClassColumn& column) {
    const auto [at, fresh] = columnAt.emplace(key, table.columns.size());
    if (fresh) {
      table.columns.push_back(column);
    } else if (TClassColumn& known = table.columns[at->second]; known.title == known.item) {
      // The old attempts file names an exercise by its file alone: a title read later wins.
      known.title = column.title;
    }
    return at->second;
  };
  struct TSetBest {
    std::map<int, int> best;  // by place in the set
  };
  std::map<std::pair<std::size_t, std::size_t>, TSetBest> setBests;  // (learner, set column)

  struct TEntry {
    std::size_t learner;
    std::size_t column;
    const TResultLine* line;
  };
  std::vector<TEntry> entries;
  for (const TResultLine& line : lines) {
    const std::size_t learner = learnerOf(line.learner);
    const bool lesson = line.kind == TResultLine::TKind::Lesson;
    const std::size_t column = columnOf((lesson ? "l:" : "e:") + line.item,
                                        {line.title.isEmpty() ? line.item : line.title, line.item,
                                         false});
    entries.push_back({learner, column, &line});
    // A line done within a set counts twice: in its exercise's own column and in the set's. The
    // key prefixes keep a set and a file of the same name in separate columns.
    if (!line.set.isEmpty() && line.setLength > 0) {
      const QString key = "s:" + line.set;
      const std::size_t set = columnOf(key, {line.set, line.set, true});
      // The longest length given by any line, from whichever learner, is what the set's mean is
      // divided by.
      setLength[key] = std::max(setLength[key], line.setLength);
      entries.push_back({learner, set, &line});
      // A place met for the first time starts at 0, and repeats of the same place keep the better
      // score.
      int& best = setBests[{learner, set}].best[line.setPlace];
      best = std::max(best, line.score);
    }
  }
  // Two items with one title: each says its file.
  std::map<QString, int> titles;
  // The titles are all counted before any is changed, so that each of the items sharing a title
  // gets its file added. Sets are counted apart and keep their titles.
  for (const TClassColumn& column : table.columns) ++titles[(column.set ? "s:" : "i:") + column.title];
  for (TClassColumn& column : table.columns) {
    if (!column.set && titles["i:" + column.title] > 1) column.title += " (" + column.item + ")";
  }
  table.cells.assign(table.learners.size(), std::vector<TClassCell>(table.columns.size()));
  for (const TEntry& entry : entries) {
    TClassCell& cell = table.cells[entry.learner][entry.column];
    ++cell.attempts;
    cell.seconds += entry.line->seconds;
    // A set's cell keeps -1 here, since one item's score is not the set's; the loop below fills
    // it.
    if (!table.columns[entry.column].set) cell.best = std::max(cell.best, entry.line->score);
  }
  for (const auto& [key, bests] : setBests) {
    const auto& [learner, set] = key;
    const int length = std::max(1, setLength["s:" + table.columns[set].item]);
    int sum = 0;
    for (const auto& [place, best] : bests.best) sum += best;
    // With a length of 4 and bests of 80, 90 and 60, the sum 230 / 4 is 57.5, which rounds to 58;
    // the missing item lowers the mean.
    table.cells[learner][set].best =
        std::clamp(static_cast<int>(std::lround(static_cast<double>(sum) / length)), 0, 100);
  }
  return table;
}

QByteArray GradebookCsv(const TClassTable& table) {
  QStringList header{"First name", "Last name", "Email address", "ID number"};
  for (const TClassColumn& column : table.columns) header << CsvField(column.title);
  QByteArray csv = header.join(',').toUtf8() + "\n";
  for (std::size_t l = 0; l < table.learners.size(); ++l) {
    const TLearner& learner = table.learners[l];
    // A gradebook matches a row by its address or ID number: without either, no row.
    if (learner.Key().isEmpty()) continue;
    const auto [first, last] = SplitName(learner.name);
    // These four fields must keep the header's order, and the scores after them follow the order
    // of table.columns.
    QStringList row{CsvField(first), CsvField(last), CsvField(learner.email.trimmed()),
                    CsvField(learner.id.trimmed())};
    for (const TClassCell& cell : table.cells[l]) {
      row << (cell.best < 0 ? QString() : QString::number(std::clamp(cell.best, 0, 100)));
    }
    csv += row.join(',').toUtf8() + "\n";
  }
  return csv;
}

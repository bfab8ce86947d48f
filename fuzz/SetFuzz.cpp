// Fuzz target: the set reader. The bytes are a set file's content; a message naming what is
// wrong is the expected answer to bad data, and a set read must hold 1 to 100 items with file
// names and exam conditions in their ranges. Anything else (a crash, a sanitizer report, an
// exception) is a finding.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "practice/ExerciseSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const TSetRead read = ReadSet(bytes, QStringLiteral("fuzz.json"));
  if (!read.set) {
    if (read.error.isEmpty()) std::abort();  // a refusal always says why
    return 0;
  }
  const TExerciseSet& set = *read.set;
  if (!read.error.isEmpty() || set.title.empty() || set.items.empty() || set.items.size() > 100)
    std::abort();
  for (const TSetItem& item : set.items) {
    if (item.file.isEmpty()) std::abort();
    (void)SetItemPath(QStringLiteral("sets/fuzz.json"), item.file);
  }
  if (set.exam && (set.exam->minutes < 1 || set.exam->minutes > 600)) std::abort();
  return 0;
}

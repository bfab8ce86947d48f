// Fuzz target: the exercise reader. The bytes are an exercise file's content; a message
// naming what is wrong is the expected answer to bad data, and an exercise read must hold only
// faults that fit the circuit and controls in their ranges. Anything else (a crash, a
// sanitizer report, an exception) is a finding.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "practice/Exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const TExerciseRead read = ReadExercise(bytes, QStringLiteral("fuzz.json"));
  if (!read.exercise) {
    if (read.error.isEmpty()) std::abort();  // a refusal always says why
    return 0;
  }
  const TExercise& exercise = *read.exercise;
  if (exercise.faults.empty() || !read.error.isEmpty()) std::abort();
  for (const TFault& fault : exercise.faults) {
    if (!FaultMisfit(fault).empty()) std::abort();
  }
  for (const THint& hint : exercise.hints) {
    if (hint.cost < 0) std::abort();
  }
  const TUnitState& start = exercise.start;
  if (start.Selector(TSelectorId::Upper) < -4 || start.Selector(TSelectorId::Upper) > 4 ||
      start.Selector(TSelectorId::Lower) < 0 || start.Selector(TSelectorId::Lower) > 4 ||
      start.Lever(TLeverId::Upper) > 3 || start.Lever(TLeverId::Lower) > 3)
    std::abort();
  if (exercise.FaultsFor(static_cast<unsigned>(size)).empty()) std::abort();
  return 0;
}

// Fuzz target: the lesson reader. The bytes are a lesson file's content; a message naming
// what is wrong is the expected answer to bad data, and a lesson read must hold only values
// the player can use. Anything else (a crash, a sanitizer report, an exception) is a finding.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lessons/LessonFile.h"
#include "model/WireTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const TLessonRead read = ReadLesson(bytes, QStringLiteral("fuzz.json"));
  if (!read.lesson) {
    if (read.error.isEmpty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (read.lesson->steps.empty()) std::abort();
  for (const TLessonStep& step : read.lesson->steps) {
    for (TPartId part : step.parts) {
      if (static_cast<int>(part) >= PartCount) std::abort();
    }
    for (int wire : step.wires) {
      if (wire < 1 || wire > WireCount) std::abort();
    }
  }
  return 0;
}

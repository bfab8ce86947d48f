// Fuzz target: the results reader. The bytes are a results file's content (or an old attempts
// file's); what cannot be read is named, what is read has its scores in 0..100 and its set
// places in range, and a line read is written back as one line that reads the same. Anything
// else (a crash, a sanitizer report, an exception) is a finding.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "practice/ClassResults.h"
#include "practice/Results.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  std::vector<TResultLine> lines;
  (void)ReadResultsBytes(bytes, lines);
  for (const TResultLine& line : lines) {
    if (line.score < 0 || line.score > 100) std::abort();
    if (line.setLength > 0 && (line.setPlace < 1 || line.setPlace > line.setLength)) std::abort();
    const QString text = ResultLineText(line);
    if (text.contains('\n') || text.contains('\r')) std::abort();
    std::vector<TResultLine> again;
    const QString problem = ReadResultsBytes((ResultsHeader() + "\n" + text).toUtf8(), again);
    if (!problem.isEmpty() || again.size() != 1 || again[0].score != line.score) std::abort();
  }
  const QByteArray csv = GradebookCsv(ClassTable(lines));
  if (!csv.startsWith("First name,Last name,Email address,ID number")) std::abort();
  return 0;
}

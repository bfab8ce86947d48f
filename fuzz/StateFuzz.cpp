// Fuzz target: the state-file reader. The bytes are a state file's content; a message naming
// the file and what is wrong is the expected answer to bad data, and a state read must hold
// only values the model takes as they are. Anything else (a crash, a sanitizer report, an
// exception) is a finding.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "keep/StateFile.h"
#include "model/WireTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const TStateRead read = ParseState(bytes, QStringLiteral("fuzz.acu-state"));
  if (!read.state) {
    if (!read.error.contains(QStringLiteral("\"fuzz.acu-state\""))) std::abort();
    return 0;
  }
  const TSavedState& state = *read.state;
  const TUnitState& unit = state.unit;
  if (unit.selectors[0] < -4 || unit.selectors[0] > 4) std::abort();
  if (unit.selectors[1] < 0 || unit.selectors[1] > 4) std::abort();
  for (int i = 0; i < 2; ++i) {
    if (unit.levers[i] > 3 || unit.relays[i] > 1) std::abort();
  }
  for (int i = 0; i < ActuatorCount; ++i) {
    if (unit.positions[i] < 0 || unit.positions[i] > 9) std::abort();
    if (unit.targets[i] < 0 || unit.targets[i] > 9) std::abort();
  }
  if (state.pinnedWire < 0 || state.pinnedWire > WireCount) std::abort();
  if (!(state.zoom >= 0.25 && state.zoom <= 4.0)) std::abort();
  // What is read is written back the same.
  const TStateRead again = ParseState(StateJson(state), QStringLiteral("again.acu-state"));
  if (!again.state || !(*again.state == state)) std::abort();
  return 0;
}

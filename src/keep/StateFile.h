#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "model/Unit.h"
#include "platform/UserFile.h"

// A saved state: the unit's controls and actuators, and how the window showed it (the pinned
// wire, pause and zoom). Written and read as JSON (docs/state-files.md).
struct TSavedState {
  // The format this program writes; it reads 1..Format. Format 1 named the relays and the
  // actuators by the model's members ("Relay1", "WaterTap"), format 2 by the parts' ids in
  // files ("relay-1", "water-tap").
  static constexpr int Format = 2;

  TUnitState unit;
  int pinnedWire = 0;  // 1..100; 0: none
  bool paused = false;
  double zoom = 1.0;

  bool operator==(const TSavedState&) const = default;
};

// What reading gives: the state, or one message that names the file and what is wrong.
struct TStateRead {
  std::optional<TSavedState> state;
  QString error;
};

// The file's text for a state.
QByteArray StateJson(const TSavedState& state);
// Reads a state from a file's bytes; `fileName` is only for the message.
TStateRead ParseState(const QByteArray& bytes, const QString& fileName);
// Reads a state file.
TStateRead ReadStateFile(const TFileName& path);
// Writes a state file whole (or leaves any old one as it was); an empty string, or the
// message naming the file and what went wrong.
QString WriteStateFile(const TFileName& path, const TSavedState& state);

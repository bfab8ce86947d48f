#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/Parts.h"
#include "model/Unit.h"
#include "model/WireTable.h"

// A box of diagram pixels: left and top inside, right and bottom outside.
struct TBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  // Pixels from (x, y) to the nearest pixel of the box along the farther axis (0 inside).
  int DistanceTo(int x, int y) const;
};

// One part of the diagram where a pointer can rest and wire ends can meet.
struct TPart {
  TPartId id;
  TPartKind kind;
  int index;  // within its kind, as in the parts table
  std::string name;
  TBox box;
};

// One wire's geometry and cable colours.
using TWireShape = TWireGeometry;

struct TTerminal {
  int actuator;  // ActuatorIndex
  int number;    // 1..5
  int x;
  int y;
};

// The fixed drawing: wires, parts (in the order the frame draws them, later on top) and the
// actuators' terminals. Read once; never changes.
struct TDiagram {
  static constexpr int WireCount = ::WireCount;
  std::array<TWireShape, WireCount + 1> wires{};  // wires[n] is Wn; wires[0] unused
  std::vector<TPart> parts;
  std::vector<TTerminal> terminals;

  const TWireShape& Wire(int n) const { return wires[n]; }
};

// The wires from the wire table, the parts from the parts table with their boxes where the
// unit's pictures lie.
TDiagram DiagramOf(const TUnit& unit);

// A part's name ("Water tap").
const char* PartName(TPartId part);
// An actuator's name by its index 0..8.
const char* ActuatorName(int actuator);

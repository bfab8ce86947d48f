/*
 * Copies the wire geometry, the part boxes and the actuators' terminals into one TDiagram, which
 * lookups by pixel can then use without the unit. Also measures distances to a box and names
 * parts.
 */
#include "explore/Diagram.h"

#include <algorithm>

int TBox::DistanceTo(int x, int y) const {
  // The right edge lies outside the box, hence the + 1: for left 10 and right 20, x = 20 is 1
  // pixel away, x = 19 is 0 and x = 7 is 3.
  const int dx = x < left ? left - x : (x >= right ? x - right + 1 : 0);
  const int dy = y < top ? top - y : (y >= bottom ? y - bottom + 1 : 0);
  return std::max(dx, dy);
}

const char* PartName(TPartId part) { return Part(part).name; }

const char* ActuatorName(int actuator) {
  return actuator >= 0 && actuator < ActuatorCount ? PartName(ActuatorId(actuator)) : "Actuator";
}

TDiagram DiagramOf(const TUnit& unit) {
  TDiagram diagram;
  for (int n = 1; n <= TDiagram::WireCount; ++n) diagram.wires[n] = WireGeometry(n);
  for (const TPartRow& row : Parts()) {
    const TDiagramArea area = unit.PartArea(row.id);
    diagram.parts.push_back({row.id,
                             row.kind,
                             row.index,
                             row.name,
                             {area.x, area.y, area.x + area.width, area.y + area.height}});
    if (row.kind != TPartKind::Actuator) continue;
    const layout::TPlace place{row.left, row.top};
    for (int k = 1; k <= TMotor::TerminalCount; ++k) {
      diagram.terminals.push_back(
          {row.index, k, layout::TerminalX(place, k), layout::TerminalY(place)});
    }
  }
  return diagram;
}

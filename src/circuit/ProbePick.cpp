/*
 * Ties the circuit's probe points to the drawing through their names: a point named after a wire
 * end takes its place from that wire's geometry. A wire pick settles which end is nearer and then
 * looks for the point of that name. A part pick keeps the points named after the part and measures
 * each by the wire ends on the same node. Nothing is kept between calls.
 */
#include "circuit/ProbePick.h"

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "model/Names.h"
#include "model/WireTable.h"

namespace {

struct TWireEnd {
  int wire;
  int side;  // 0: left or upper end; 1: right or lower end
};

// "W24, left end" -> wire 24, side 0.
std::optional<TWireEnd> WireEndNamed(std::string_view name) {
  const std::size_t comma = name.find(',');
  // The comma test comes first, so front() is never called on an empty name.
  if (comma == std::string_view::npos || name.front() != 'W') return std::nullopt;
  const std::optional<int> wire = WireNamed(name.substr(0, comma));
  if (!wire) return std::nullopt;
  const std::string_view rest = name.substr(comma);
  if (rest == ", left end" || rest == ", upper end") return TWireEnd{*wire, 0};
  if (rest == ", right end" || rest == ", lower end") return TWireEnd{*wire, 1};
  return std::nullopt;
}

// Pixels across plus pixels down, not the straight line: an end at (100, 40) and a pointer at
// (103, 36) are 3 + 4 = 7 apart.
int Apart(const TWireGeometry& wire, int side, int x, int y) {
  const int endX = side == 0 ? wire.x : wire.EndX();
  const int endY = side == 0 ? wire.y : wire.EndY();
  return std::abs(endX - x) + std::abs(endY - y);
}

// How far the nearest wire end on `node` lies from (x, y).
int NodeDistance(const TCircuit& circuit, int node, int x, int y) {
  // Stays at the maximum where no named wire end lies on the node, which puts the node out of
  // reach.
  int best = std::numeric_limits<int>::max();
  for (const TProbePoint& point : circuit.Points()) {
    if (point.node != node) continue;
    if (const auto end = WireEndNamed(point.name)) {
      const int distance = Apart(WireGeometry(end->wire), end->side, x, y);
      if (distance < best) best = distance;
    }
  }
  return best;
}

// The character after the part's name must end it, so "Cam wheel 1" does not match "Cam wheel 12,
// contact 1". The size test keeps that character in range.
bool NamesPart(std::string_view pointName, std::string_view partName) {
  if (pointName.size() <= partName.size() + 1 || pointName.substr(0, partName.size()) != partName)
    return false;
  const char next = pointName[partName.size()];
  return next == ',' || next == ' ';
}

}  // namespace

int PointOnWire(const TCircuit& circuit, int wire, int x, int y) {
  if (wire < 1 || wire > WireCount) return -1;
  const TWireGeometry& geometry = WireGeometry(wire);
  const int side = Apart(geometry, 0, x, y) <= Apart(geometry, 1, x, y) ? 0 : 1;
  const auto points = circuit.Points();
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const auto end = WireEndNamed(points[i].name);
    if (end && end->wire == wire && end->side == side) return i;
  }
  return -1;
}

int PointOnPart(const TCircuit& circuit, TPartId part, int x, int y) {
  const std::string_view partName = Part(part).name;
  const auto points = circuit.Points();
  int best = -1;
  // One more than the reach, so that with the strict comparison below a distance of exactly 40
  // still counts; of equally near points the first in the list wins.
  int bestDistance = PickReach + 1;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (points[i].node == GroundNode) continue;
    // The battery's one point is its positive terminal, named apart from the part.
    const bool battery = part == TPartId::Battery && points[i].name == "Battery +";
    if (!battery && !NamesPart(points[i].name, partName)) continue;
    const int distance = NodeDistance(circuit, points[i].node, x, y);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

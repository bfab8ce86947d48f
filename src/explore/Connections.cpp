/*
 * Works out from coordinates alone what every wire end touches and which wires form one net.
 * BuildConnections tests each end against the other wires, then the terminals, then the parts, and
 * merges nets as it finds junctions; numbering waits until all merging is done. DescribeEnd later
 * turns one end's meetings into words, using the same diagram, since meetings hold indexes into
 * its lists.
 */
#include "explore/Connections.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

// Union-find: a wire whose parent is itself stands for its net. Each step also points n at its
// grandparent, which shortens the path for later searches.
int FindRoot(std::array<int, TDiagram::WireCount + 1>& parent, int n) {
  while (parent[n] != n) n = parent[n] = parent[parent[n]];
  return n;
}

// Where on a part an end lies, in words ("top", "lower left", ...).
std::string SideOf(const TPart& part, int x, int y) {
  const TBox& box = part.box;
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  if (part.kind == TPartKind::Lever) {
    // The lever's contacts lie beside its track, one for each position, the feed at its top.
    constexpr auto ContactY = layout::LeverContactY;
    // More than 5 pixels above the first contact counts as the feed. Below that the nearest
    // contact wins, and on a tie the lower position number.
    if (y < ContactY[0] - 5) return "feed";
    int nearest = 0;
    for (int k = 1; k < 4; ++k) {
      if (std::abs(y - ContactY[k]) < std::abs(y - ContactY[nearest])) nearest = k;
    }
    return "contact of position " + std::to_string(nearest) +
           (nearest == 0   ? " (in)"
            : nearest == 3 ? " (out)"
                           : "");
  }
  if (part.kind == TPartKind::Diode) {
    // The bar (cathode) is on top of an upright diode and on the left of a lying one.
    const bool upright = height > width;
    // For an upright diode 10 x 20 with its top at 100, y below 110 is the bar end and the rest
    // the triangle end.
    const bool barSide = upright ? y < box.top + height / 2 : x < box.left + width / 2;
    return barSide ? "bar (cathode) end" : "triangle (anode) end";
  }
  // Splits the box into thirds. On a 32 x 30 relay, the point 5 right of and 30 below the corner
  // is in the left third (5 < 10) and the bottom third (30 >= 20), giving "lower left". Points
  // just outside the box, which PartReach allows, still fall into an outer third.
  const bool top = y < box.top + height / 3;
  const bool bottom = y >= box.bottom - height / 3;
  const bool left = x < box.left + width / 3;
  const bool right = x >= box.right - width / 3;
  std::string side = top ? "top" : bottom ? "bottom" : "";
  if (left || right) {
    if (!side.empty()) side = (top ? "upper " : "lower ");
    side += left ? "left" : "right";
  }
  return side.empty() ? "middle" : side;
}

}  // namespace

bool TConnectionTable::Joined(int a, int b) const {
  // Both wires are searched because a meeting is stored only at the end that touches, not on the
  // wire it touches.
  for (int side = 0; side < 2; ++side) {
    for (const TMeeting& meeting : ends[a][side].meets) {
      if (meeting.kind == TMeeting::TKind::Wire && meeting.wire == b) return true;
    }
    for (const TMeeting& meeting : ends[b][side].meets) {
      if (meeting.kind == TMeeting::TKind::Wire && meeting.wire == a) return true;
    }
  }
  return false;
}

TConnectionTable BuildConnections(const TDiagram& diagram) {
  TConnectionTable table;
  std::array<int, TDiagram::WireCount + 1> parent{};
  std::iota(parent.begin(), parent.end(), 0);
  for (int n = 1; n <= TDiagram::WireCount; ++n) {
    const TWireShape& wire = diagram.Wire(n);
    for (int side = 0; side < 2; ++side) {
      TWireEnd& end = table.ends[n][side];
      end.x = side == 0 ? wire.x : wire.EndX();
      end.y = side == 0 ? wire.y : wire.EndY();
      for (int other = 1; other <= TDiagram::WireCount; ++other) {
        if (other == n) continue;
        const TWireShape& line = diagram.Wire(other);
        const int here = JoinDistance(line, end.x, end.y);
        // The distance of this wire's opposite end from the same line. With here = 2 and there = 1
        // this end is skipped; equal distances let both ends join.
        const int there = side == 0 ? JoinDistance(line, wire.EndX(), wire.EndY())
                                    : JoinDistance(line, wire.x, wire.y);
        // Of a short wire lying with both ends near another, only the nearer end joins it.
        if (here > JoinReach || there < here) continue;
        end.meets.push_back({TMeeting::TKind::Wire, other});
        // Hangs one net's root under the other's. If both wires already share a root, it is set to
        // itself and nothing changes.
        parent[FindRoot(parent, n)] = FindRoot(parent, other);
        // Counts meetings, so an end that touches two wires adds two.
        ++table.junctionCount;
      }
      for (int t = 0; t < static_cast<int>(diagram.terminals.size()); ++t) {
        const TTerminal& terminal = diagram.terminals[t];
        if (std::max(std::abs(terminal.x - end.x), std::abs(terminal.y - end.y)) > TerminalReach)
          continue;
        end.meets.push_back({TMeeting::TKind::Terminal, 0, t});
        ++table.terminalCount;
      }
      // Looking at the last meeting is enough only because terminals are added after wires and
      // before parts.
      const bool onTerminal =
          !end.meets.empty() && end.meets.back().kind == TMeeting::TKind::Terminal;
      // A part is what an end meets when it meets no terminal: an end on a terminal lies in
      // its actuator's picture anyway. The part drawn last (on top) wins.
      for (int p = static_cast<int>(diagram.parts.size()) - 1; p >= 0 && !onTerminal; --p) {
        const TPart& part = diagram.parts[p];
        if (part.box.DistanceTo(end.x, end.y) > PartReach) continue;
        end.meets.push_back({TMeeting::TKind::Part, 0, 0, p});
        ++table.partCount;
        break;
      }
    }
  }
  std::array<int, TDiagram::WireCount + 1> netOfRoot{};
  // Going up from W1 gives the numbering its order, with 0 meaning not yet numbered. If W1 and W3
  // are joined and W2 stands alone, their nets are 1, 2 and 1.
  for (int n = 1; n <= TDiagram::WireCount; ++n) {
    int& net = netOfRoot[FindRoot(parent, n)];
    if (net == 0) net = ++table.netCount;
    table.net[n] = net;
  }
  return table;
}

std::string DescribeEnd(const TDiagram& diagram, const TWireEnd& end) {
  std::string wires;
  std::string others;
  for (const TMeeting& meeting : end.meets) {
    switch (meeting.kind) {
      case TMeeting::TKind::Wire:
        wires += (wires.empty() ? "W" : " and W") + std::to_string(meeting.wire);
        break;
      case TMeeting::TKind::Terminal: {
        const TTerminal& terminal = diagram.terminals[meeting.terminal];
        others += std::string(ActuatorName(terminal.actuator)) + ", terminal " +
                  std::to_string(terminal.number);
        break;
      }
      case TMeeting::TKind::Part: {
        const TPart& part = diagram.parts[meeting.part];
        others += part.name;
        // Only these kinds get a side added; for the others the name stands alone.
        if (part.kind == TPartKind::Relay || part.kind == TPartKind::Diode ||
            part.kind == TPartKind::CamWheel || part.kind == TPartKind::Lever) {
          others += ", " + SideOf(part, end.x, end.y);
        }
        break;
      }
    }
  }
  if (wires.empty() && others.empty()) return "nothing";
  if (others.empty()) return wires;
  if (wires.empty()) return others;
  // The part or terminal comes first whatever the order of meetings, as in "Relay 1, lower left
  // (with W36)".
  return others + " (with " + wires + ")";
}

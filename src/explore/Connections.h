#pragma once

#include <array>
#include <string>
#include <vector>

#include "explore/Diagram.h"

// What one end of a wire meets: another wire (a junction), an actuator's terminal, or a part.
struct TMeeting {
  enum class TKind : std::uint8_t { Wire, Terminal, Part };
  TKind kind;
  int wire = 0;      // Wire: the other wire's number
  int terminal = 0;  // Terminal: index into TDiagram::terminals
  int part = 0;      // Part: index into TDiagram::parts
};

struct TWireEnd {
  int x = 0;
  int y = 0;
  std::vector<TMeeting> meets;  // empty: the end meets nothing
};

// The connection table: both ends of every wire and what they meet, and the nets (groups of
// wires joined end to line). Derived from the geometry alone.
struct TConnectionTable {
  // ends[n][0] is the start (left or upper) end of Wn, ends[n][1] its far end.
  std::array<std::array<TWireEnd, 2>, TDiagram::WireCount + 1> ends{};
  // net[n]: the net of Wn, numbered from 1 in the order of the lowest wire number in it.
  std::array<int, TDiagram::WireCount + 1> net{};
  int netCount = 0;
  int junctionCount = 0;  // wire ends lying on another wire
  int terminalCount = 0;  // wire ends on an actuator terminal
  int partCount = 0;      // wire ends on a part's contact

  // True when the two wires are joined directly (an end of one lies on the other).
  bool Joined(int a, int b) const;
};

// How far (in pixels, the greater of the two axes) an end may be from a part's box and still
// meet it; where ends join wires and terminals is the wire table's rule (JoinDistance).
inline constexpr int PartReach = 5;

TConnectionTable BuildConnections(const TDiagram& diagram);

// What an end meets, in words: "W36 and W38", "Right recirculation flap, terminal 3",
// "Relay 1, lower left", "nothing".
std::string DescribeEnd(const TDiagram& diagram, const TWireEnd& end);

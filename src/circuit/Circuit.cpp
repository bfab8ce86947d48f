/*
 * Builds an electrical network from the wiring diagram's geometry: wire ends lying close enough
 * together become one node, and the battery, fuse, wires, contacts, coils, diodes, actuators and
 * clutch become elements between two nodes. The constructor does this in a fixed order: it joins
 * points, numbers the joined sets as nodes, adds the elements, and last indexes the elements by
 * node. No points may be joined once numbering has begun, since elements and probe points store
 * node numbers. The public lookups then search the finished tables.
 */
#include "circuit/Circuit.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "circuit/PartEnds.h"
#include "circuit/Values.h"
#include "components/MotorModul.h"

namespace {

using namespace part_ends;

struct TXY {
  int x;
  int y;
};

// Side 0 is the end at the wire's own x and y, side 1 the far end; endPoint uses the same
// numbering.
TXY EndOf(const TWireGeometry& wire, int side) {
  return side == 0 ? TXY{wire.x, wire.y} : TXY{wire.EndX(), wire.EndY()};
}

// The larger of the two offsets, so a reach is a square around a point: (10, 10) and (13, 15) are
// 5 apart.
int Apart(TXY a, TXY b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// Where wires join: the wire table's rule.
int JoinDistance(const TWireGeometry& wire, TXY point) {
  return ::JoinDistance(wire, point.x, point.y);
}

// Disjoint sets of points. Each entry holds its parent's index and a root holds its own, so two
// points are joined exactly when Find gives the same root for both.
class TUnion {
 public:
  int Add() {
    parent_.push_back(static_cast<int>(parent_.size()));
    return parent_.back();
  }
  // Hangs each visited entry from its grandparent on the way, which shortens later searches: in
  // the chain 3, 2, 1, 0, Find(3) moves 3 under 1 and returns 0.
  int Find(int n) {
    while (parent_[n] != n) n = parent_[n] = parent_[parent_[n]];
    return n;
  }
  void Join(int a, int b) { parent_[Find(a)] = Find(b); }
  int Size() const { return static_cast<int>(parent_.size()); }

 private:
  std::vector<int> parent_;
};

std::string EndWords(const TWireGeometry& wire, int side) {
  if (wire.Horizontal()) return side == 0 ? "left end" : "right end";
  return side == 0 ? "upper end" : "lower end";
}

std::string Name(TPartId part) { return Part(part).name; }

// Any part not named here counts as switched by the upper selector, so call this for cam wheels
// and levers only.
TSwitchedBy SwitchOf(TPartId part) {
  switch (part) {
    case P::LowerWheel: return TSwitchedBy::LowerSelector;
    case P::UpperLever: return TSwitchedBy::UpperLever;
    case P::LowerLever: return TSwitchedBy::LowerLever;
    default: return TSwitchedBy::UpperSelector;
  }
}

}  // namespace

// Returns the element's index. Nothing is removed from the list, so the indices kept in battery_,
// fuse_, wirePieces_ and wireMiddle_ stay good.
int TCircuit::AddElement(TElement element) {
  elements_.push_back(std::move(element));
  return static_cast<int>(elements_.size()) - 1;
}

TCircuit::TCircuit() {
  // Points: both ends of every wire, and the places along a wire where another wire's end
  // joins it; joined points are one node.
  TUnion points;
  // Wires are numbered from 1; row 0 of both tables stays unused.
  std::array<std::array<int, 2>, WireCount + 1> endPoint{};
  std::array<std::vector<std::pair<int, int>>, WireCount + 1> marks;  // (along, point)
  for (int n = 1; n <= WireCount; ++n) {
    const TWireGeometry& wire = WireGeometry(n);
    const int start = wire.Horizontal() ? wire.x : wire.y;
    for (int side = 0; side < 2; ++side) {
      endPoint[n][side] = points.Add();
      marks[n].push_back({side == 0 ? start : wire.endCoord, endPoint[n][side]});
    }
  }
  for (int n = 1; n <= WireCount; ++n) {
    const TWireGeometry& wire = WireGeometry(n);
    for (int side = 0; side < 2; ++side) {
      const TXY here = EndOf(wire, side);
      const TXY there = EndOf(wire, 1 - side);
      for (int o = 1; o <= WireCount; ++o) {
        if (o == n) continue;
        const TWireGeometry& other = WireGeometry(o);
        // The comparison below is strict, so where both ends are equally near, neither rules the
        // other out.
        const int distance = JoinDistance(other, here);
        // Of a short wire lying with both ends near another, only the nearer end joins it.
        if (distance > JoinReach || JoinDistance(other, there) < distance) continue;
        // Near one of the other wire's ends, the two ends share a point. Only a join farther along
        // adds a mark, which later cuts the other wire in two there.
        if (Apart(here, EndOf(other, 0)) <= JoinReach) {
          points.Join(endPoint[n][side], endPoint[o][0]);
        } else if (Apart(here, EndOf(other, 1)) <= JoinReach) {
          points.Join(endPoint[n][side], endPoint[o][1]);
        } else {
          const int start = other.Horizontal() ? other.x : other.y;
          // std::clamp needs its lower bound first, so a wire's start must not exceed its
          // endCoord. On a wire from 100 to 200, a place at 203 is marked at 200, which keeps the
          // marks within the wire.
          const int along = std::clamp(other.Horizontal() ? here.x : here.y, start, other.endCoord);
          const int point = points.Add();
          marks[o].push_back({along, point});
          points.Join(endPoint[n][side], point);
        }
      }
    }
  }
  // The actuators' terminals: the wire end lying on each.
  std::array<std::array<int, 6>, ActuatorCount> terminalPoint{};
  // -1 marks a terminal that no wire end reaches. Terminals count from 1, so slot 0 is unused and
  // TerminalCount must stay below 6.
  for (auto& row : terminalPoint) row.fill(-1);
  for (TPartId actuator : AllActuators) {
    const TPartRow& row = Part(actuator);
    const layout::TPlace place{row.left, row.top};
    for (int k = 1; k <= TMotor::TerminalCount; ++k) {
      const TXY terminal{layout::TerminalX(place, k), layout::TerminalY(place)};
      for (int n = 1; n <= WireCount; ++n) {
        for (int side = 0; side < 2; ++side) {
          if (Apart(EndOf(WireGeometry(n), side), terminal) > TerminalReach) continue;
          // The first wire end found stands for the terminal, and further ones are joined to it,
          // so wires meeting only at a terminal are still connected.
          int& point = terminalPoint[ActuatorIndex(actuator)][k];
          if (point < 0) point = endPoint[n][side];
          points.Join(point, endPoint[n][side]);
        }
      }
    }
  }
  // Marks at the same place along a wire are one point.
  for (int n = 1; n <= WireCount; ++n) {
    auto& along = marks[n];
    // Sorting brings equal places together, and they must be joined before the duplicates are
    // dropped. Marks (100, 4), (150, 9), (150, 12), (200, 5) join points 9 and 12 and leave three
    // marks, hence two pieces of wire.
    std::sort(along.begin(), along.end());
    for (std::size_t i = 0; i + 1 < along.size(); ++i) {
      if (along[i + 1].first == along[i].first) points.Join(along[i].second, along[i + 1].second);
    }
    along.erase(std::unique(along.begin(), along.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                along.end());
  }
  // Nodes beside the wires: relay 1's contact 87, and each actuator's motor.
  const int relay1Contact87 = points.Add();
  std::array<int, ActuatorCount> motorPoint{};
  // These points are joined to nothing, so each becomes a node of its own. They have to be added
  // before nodeOfRoot is sized from the number of points.
  for (int& point : motorPoint) point = points.Add();

  // Number the nodes.
  std::vector<int> nodeOfRoot(points.Size(), -1);
  // Gives a joined set its number the first time one of its points is asked for, and the same
  // number after that.
  auto node = [&](int point) {
    int& n = nodeOfRoot[points.Find(point)];
    if (n < 0) n = nodeCount_++;
    return n;
  };
  // Numbers every point now, so that nodeNames_ can be sized and later calls only look up. The
  // wires' middle nodes then follow after all of these.
  for (int point = 0; point < points.Size(); ++point) node(point);
  nodeNames_.assign(nodeCount_, std::string());
  // The first name given to a node stays its name, while each further name still becomes a probe
  // point. The battery and fuse come before the wires, so their names win over those of the wire
  // ends there.
  auto addPoint = [&](std::string name, int n) {
    if (n >= 0 && nodeNames_[n].empty()) nodeNames_[n] = name;
    points_.push_back({std::move(name), n});
  };

  // The battery and the fuse.
  auto endNode = [&](const TPartEnd& end) { return node(endPoint[end.wire][end.side]); };
  // Takes the first wire end listed for the role. Apart from relay 1's contact 87, a role without
  // a wire end is taken to be at ground.
  auto roleNode = [&](TPartId part, TRole role) {
    for (const TPartEnd& end : PartEnds) {
      if (end.part == part && end.role == role) return endNode(end);
    }
    return part == P::Relay1 && role == R::Relay87 ? node(relay1Contact87) : GroundNode;
  };
  battery_ = AddElement({TElementKind::Battery, roleNode(P::Battery, R::BatteryPlus), GroundNode,
                         nominal::BatteryOhms, nominal::BatteryVolts, P::Battery, 0, 0,
                         TSwitchedBy::Relay, 0, Name(P::Battery)});
  addPoint("Battery +", roleNode(P::Battery, R::BatteryPlus));
  addPoint("Ground", GroundNode);
  fuse_ = AddElement({TElementKind::Fuse, roleNode(P::Fuse, R::FuseBatterySide),
                      roleNode(P::Fuse, R::FuseLoadSide), nominal::FuseOhms, 0.0, P::Fuse, 0, 0,
                      TSwitchedBy::Relay, 0, Name(P::Fuse)});
  addPoint(Name(P::Fuse) + ", battery side", roleNode(P::Fuse, R::FuseBatterySide));
  addPoint(Name(P::Fuse) + ", load side", roleNode(P::Fuse, R::FuseLoadSide));

  // The wires, piece by piece between their joins.
  for (int n = 1; n <= WireCount; ++n) {
    const TWireGeometry& wire = WireGeometry(n);
    const auto& along = marks[n];
    const int middle = ((wire.Horizontal() ? wire.x : wire.y) + wire.endCoord) / 2;
    // A wire of plain green or plain black, its tracer the same colour, gets the feed's resistance
    // per pixel.
    const bool feed =
        wire.colour == wire.tracer && (wire.colour == WireGreen || wire.colour == WireBlack);
    const double perPixel = feed ? nominal::FeedOhmsPerPixel : nominal::WireOhmsPerPixel;
    auto piece = [&](int from, int to, int length) {
      // The floor gives even a piece of length 0 some resistance; such a piece arises when a join
      // lies exactly at the middle.
      const double ohms = std::max(nominal::WireLeastOhms, length * perPixel);
      wirePieces_[n].push_back(AddElement({TElementKind::Wire, from, to, ohms, 0.0, P::Battery, n,
                                           0, TSwitchedBy::Relay, 0, "W" + std::to_string(n)}));
    };
    wireMiddle_[n] = -1;
    for (std::size_t i = 0; i + 1 < along.size(); ++i) {
      const int length = along[i + 1].first - along[i].first;
      const int from = node(along[i].second);
      const int to = node(along[i + 1].second);
      // Pieces ending before the middle, and all those after the split, are added whole. With
      // marks at 100, 140 and 200 the middle is 150: 100 to 140 stays whole, and 140 to 200
      // becomes 10 and 50.
      if (wireMiddle_[n] >= 0 || along[i + 1].first < middle) {
        piece(from, to, length);
        continue;
      }
      // The piece holding the wire's middle is two, joined at the middle: a fault on the wire
      // lies there. The middle is a node of its own, without a name to probe.
      const int centre = nodeCount_++;
      // The name is pushed in step with nodeCount_, so that node numbers keep indexing nodeNames_.
      nodeNames_.push_back("W" + std::to_string(n) + ", middle");
      const int before = std::max(0, middle - along[i].first);
      piece(from, centre, before);
      // Keeps the index of the half before the middle, so that element's `to` is the middle node.
      // A wire with no length has no piece and keeps -1.
      wireMiddle_[n] = static_cast<int>(elements_.size()) - 1;
      piece(centre, to, length - before);
    }
    for (int side = 0; side < 2; ++side) {
      addPoint("W" + std::to_string(n) + ", " + EndWords(wire, side), node(endPoint[n][side]));
    }
  }

  // Cam wheels and air levers: a contact from the feed for each contact row.
  for (const TPartEnd& end : PartEnds) {
    if (end.role != R::Contact) continue;
    const bool lever = Part(end.part).kind == TPartKind::Lever;
    // A lever's contact takes the number of its lowest closed position, so closedAt 4 (binary 100)
    // gives 2. A wheel's contacts count 1, 2, 3 in table order, which works because each is added
    // before the next is counted.
    int number = lever ? std::countr_zero(end.closedAt) : ContactCount(end.part) + 1;
    const std::string name = ContactWords(end.part, number);
    AddElement({TElementKind::Contact, roleNode(end.part, R::Feed), endNode(end),
                nominal::SwitchContactOhms, 0.0, end.part, 0, number, SwitchOf(end.part),
                end.closedAt, name});
    addPoint(name, endNode(end));
  }
  for (const TPartEnd& end : PartEnds) {
    if (end.role == R::Feed) addPoint(Name(end.part) + ", feed", endNode(end));
  }

  // The relays: 30 to 87 closed while pulled in, 30 to 87a while released, and the coil.
  for (TPartId relay : {P::Relay1, P::Relay2}) {
    const std::string name = Name(relay);
    const int common = roleNode(relay, R::Relay30);
    // Number 1 is the contact to 87 and number 2 the one to 87a, which is how ContactOf tells them
    // apart.
    AddElement({TElementKind::Contact, common, roleNode(relay, R::Relay87),
                nominal::RelayContactOhms, 0.0, relay, 0, 1, TSwitchedBy::Relay, ClosedEnergised,
                name + ", contact 30 to 87"});
    AddElement({TElementKind::Contact, common, roleNode(relay, R::Relay87a),
                nominal::RelayContactOhms, 0.0, relay, 0, 2, TSwitchedBy::Relay, ClosedReleased,
                name + ", contact 30 to 87a"});
    AddElement({TElementKind::RelayCoil, roleNode(relay, R::Relay86), GroundNode,
                nominal::RelayCoilOhms, 0.0, relay, 0, 0, TSwitchedBy::Relay, 0, name + ", coil"});
    addPoint(name + ", contact 30", common);
    addPoint(name + ", contact 87", roleNode(relay, R::Relay87));
    addPoint(name + ", contact 87a", roleNode(relay, R::Relay87a));
    addPoint(name + ", contact 86", roleNode(relay, R::Relay86));
  }

  // The diodes.
  for (const TPartRow& row : Parts()) {
    if (row.kind != TPartKind::Diode) continue;
    // The order of the ends carries the diode's direction: from is the anode, to is the cathode.
    AddElement({TElementKind::Diode, roleNode(row.id, R::Anode), roleNode(row.id, R::Cathode),
                nominal::DiodeOnOhms, nominal::DiodeDropVolts, row.id, 0, 0, TSwitchedBy::Relay, 0,
                Name(row.id)});
    addPoint(Name(row.id) + ", anode", roleNode(row.id, R::Anode));
    addPoint(Name(row.id) + ", cathode", roleNode(row.id, R::Cathode));
  }

  // The actuators: each wired terminal feeds the motor through its input.
  for (auto& row : terminals_) row.fill(-1);
  for (TPartId actuator : AllActuators) {
    const int a = ActuatorIndex(actuator);
    const int motor = node(motorPoint[a]);
    nodeNames_[motor] = Name(actuator) + ", motor";
    for (int k = 1; k <= TMotor::TerminalCount; ++k) {
      // A terminal without a wire gets no input element, and its entry in terminals_ stays -1.
      if (terminalPoint[a][k] < 0) continue;
      const int terminal = node(terminalPoint[a][k]);
      terminals_[a][k] = terminal;
      const std::string name = Name(actuator) + ", terminal " + std::to_string(k);
      AddElement({TElementKind::ActuatorInput, terminal, motor, nominal::ActuatorInputOhms,
                  nominal::DiodeDropVolts, actuator, 0, k, TSwitchedBy::Relay, 0, name + " input"});
      addPoint(name, terminal);
    }
    // One motor to ground is shared by all the actuator's inputs, which meet at its motor node.
    AddElement({TElementKind::Motor, motor, GroundNode, nominal::MotorOhms, 0.0, actuator, 0, 0,
                TSwitchedBy::Relay, 0, Name(actuator) + ", motor"});
  }

  // The compressor's clutch.
  AddElement({TElementKind::Clutch, roleNode(P::Compressor, R::Clutch), GroundNode,
              nominal::ClutchOhms, 0.0, P::Compressor, 0, 0, TSwitchedBy::Relay, 0,
              Name(P::Compressor) + ", clutch"});
  addPoint(Name(P::Compressor), roleNode(P::Compressor, R::Clutch));
  for (int n = 0; n < nodeCount_; ++n) {
    if (nodeNames_[n].empty()) nodeNames_[n] = "node " + std::to_string(n);
  }
  // Each node's elements, in one list.
  nodeStart_.assign(nodeCount_ + 1, 0);
  // Each count goes one slot ahead, so that the running sum below turns counts into starts: nodes
  // with 2, 0 and 3 entries give 0, 2, 2, 5, and node 2's list is slots 2 to 4. Ground has no
  // list.
  for (const TElement& element : elements_) {
    for (int end : {element.from, element.to}) {
      if (end != GroundNode) ++nodeStart_[end + 1];
    }
  }
  for (int n = 0; n < nodeCount_; ++n) nodeStart_[n + 1] += nodeStart_[n];
  nodeElements_.assign(nodeStart_.back(), -1);
  // The next free slot of each node, copied so that nodeStart_ itself stays as it is. Elements are
  // taken in rising order, so each node's list is sorted; an element with both ends on one node is
  // in it twice.
  std::vector<int> filled(nodeStart_.begin(), nodeStart_.end() - 1);
  for (int e = 0; e < static_cast<int>(elements_.size()); ++e) {
    for (int end : {elements_[e].from, elements_[e].to}) {
      if (end != GroundNode) nodeElements_[filled[end]++] = e;
    }
  }
}

// Needs the exact name; the first point with it wins.
std::optional<int> TCircuit::PointNamed(std::string_view name) const {
  for (const TProbePoint& point : points_) {
    if (point.name == name) return point.node;
  }
  return std::nullopt;
}

// Ground has no entry in nodeNames_. Its text is static because a reference to it is returned.
const std::string& TCircuit::NodeName(int node) const {
  static const std::string ground = "Ground";
  return node == GroundNode ? ground : nodeNames_[node];
}

// Returns the first match, or -1. Wires are left out because their pieces carry P::Battery merely
// to fill the field.
int TCircuit::ElementOf(TPartId part, TElementKind kind) const {
  for (int e = 0; e < static_cast<int>(elements_.size()); ++e) {
    if (elements_[e].part == part && elements_[e].kind == kind && kind != TElementKind::Wire)
      return e;
  }
  return -1;
}

int TCircuit::ContactOf(TPartId part, int number) const {
  for (int e = 0; e < static_cast<int>(elements_.size()); ++e) {
    const TElement& element = elements_[e];
    if (element.kind == TElementKind::Contact && element.part == part && element.number == number)
      return e;
  }
  return -1;
}

// The constructor also calls this while it is still adding contacts, so it counts those added so
// far.
int TCircuit::ContactCount(TPartId part) const {
  int count = 0;
  for (const TElement& element : elements_) {
    count += element.kind == TElementKind::Contact && element.part == part ? 1 : 0;
  }
  return count;
}

// -1 means either a terminal number out of range or a terminal no wire reaches.
int TCircuit::TerminalNode(TPartId actuator, int terminal) const {
  if (terminal < 1 || terminal > TMotor::TerminalCount) return -1;
  return terminals_[ActuatorIndex(actuator)][terminal];
}

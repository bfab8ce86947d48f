#include "explore/CurrentPaths.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum class TPlace : std::uint8_t { In, Out, Along };

// Where a point lies on a live wire, by its current: where the current enters, where it
// leaves, or somewhere along it.
TPlace PlaceOn(const TCurrentFlow& flow, const TDiagram& diagram, int wire, int x, int y) {
  const TWireShape& shape = diagram.Wire(wire);
  const int toStart = std::max(std::abs(x - shape.x), std::abs(y - shape.y));
  const int toEnd = std::max(std::abs(x - shape.EndX()), std::abs(y - shape.EndY()));
  if (std::min(toStart, toEnd) > JoinReach) return TPlace::Along;
  const int side = toStart <= toEnd ? 0 : 1;
  return side == flow.InSide(wire) ? TPlace::In : TPlace::Out;
}

void Link(TCurrentFlow& flow, int from, int to, int part) {
  if (from == to || flow.to[from].Has(to)) return;
  flow.to[from].Add({to, part});
  flow.from[to].Add({from, part});
}

// The parts an end lies on that pass a current on from one wire to the next without a choice:
// a diode (one way), Fuse 11, an air lever (from its feed to the contact of its position). A
// cam wheel, a relay, a selector or an actuator has several contacts and what joins them is
// not in the dashes: a route starts or ends there.
struct TPartsAt {
  std::array<int, 4> parts{};
  int count = 0;
  bool Has(int part) const {
    return std::find(parts.begin(), parts.begin() + count, part) != parts.begin() + count;
  }
};
TPartsAt PartsAt(const TDiagram& diagram, const TWireEnd& end) {
  TPartsAt at;
  for (const TMeeting& meeting : end.meets) {
    if (at.count == static_cast<int>(at.parts.size())) break;
    if (meeting.kind != TMeeting::TKind::Part) continue;
    const TPartKind kind = diagram.parts[meeting.part].kind;
    if (kind == TPartKind::Diode || kind == TPartKind::Fuse || kind == TPartKind::Lever)
      at.parts[at.count++] = meeting.part;
  }
  return at;
}

// What an end meets besides wires, in words, or, where it meets only wires, all of it.
std::string OutsideWords(const TDiagram& diagram, const TWireEnd& end) {
  TWireEnd alone = end;
  std::erase_if(alone.meets, [](const TMeeting& m) { return m.kind == TMeeting::TKind::Wire; });
  return DescribeEnd(diagram, alone.meets.empty() ? end : alone);
}

std::string WireName(int wire) { return "W" + std::to_string(wire); }

std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

std::string StepWords(const TDiagram& diagram, const TCurrentStep& step) {
  if (step.part < 0) return WireName(step.wire);
  return WireName(step.wire) + " through " + diagram.parts[step.part].name;
}

using TSeen = std::array<bool, TDiagram::WireCount + 1>;

// Depth first along the current from `wire` to a wire that passes its current to no other;
// appends the steps after `wire` to `route` and returns true when one is reached.
bool Downstream(const TCurrentFlow& flow, int wire, TSeen& seen, TCurrentRoute& route) {
  if (flow.to[wire].empty()) return true;
  for (const TCurrentStep& next : flow.to[wire]) {
    if (seen[next.wire]) continue;
    seen[next.wire] = true;
    route.steps[route.count++] = next;
    if (Downstream(flow, next.wire, seen, route)) return true;
    --route.count;
  }
  return false;
}

// The same against the current, to a wire that no other feeds: appends to `reversed` the
// wires before the last one, nearest first, and sets on each wire the part before it.
bool Upstream(const TCurrentFlow& flow, int wire, TSeen& seen, TCurrentRoute& reversed) {
  if (flow.from[wire].empty()) return true;
  for (const TCurrentStep& previous : flow.from[wire]) {
    if (seen[previous.wire]) continue;
    seen[previous.wire] = true;
    reversed.steps[reversed.count - 1].part = previous.part;
    reversed.steps[reversed.count++] = {previous.wire, -1};
    if (Upstream(flow, previous.wire, seen, reversed)) return true;
    --reversed.count;
    reversed.steps[reversed.count - 1].part = -1;
  }
  return false;
}

}  // namespace

bool TCurrentSteps::Has(int wire) const {
  return std::any_of(begin(), end(), [wire](const TCurrentStep& step) { return step.wire == wire; });
}

int TCurrentFlow::InSide(int wire) const {
  const std::uint8_t direction = dashes[wire].direction;
  return direction == FlowRightward || direction == FlowDownward ? 0 : 1;
}

TCurrentFlow CurrentFlowOf(const TDiagram& diagram, const TConnectionTable& connections,
                           const TFlowInputs& inputs) {
  TCurrentFlow flow;
  FindCurrentFlow(diagram, connections, inputs, flow);
  return flow;
}

void FindCurrentFlow(const TDiagram& diagram, const TConnectionTable& connections,
                     const TFlowInputs& inputs, TCurrentFlow& flow) {
  flow = TCurrentFlow{};
  ForEachFlow(inputs, [&flow](const TFlowEntry& entry) {
    if (entry.wire < 1 || entry.wire > TDiagram::WireCount) return;
    flow.live[entry.wire] = true;
    flow.dashes[entry.wire] = entry;
  });
  // Wire to wire, where an end of one lies on the other.
  for (int a = 1; a <= TDiagram::WireCount; ++a) {
    if (!flow.live[a]) continue;
    for (int side = 0; side < 2; ++side) {
      const TWireEnd& end = connections.ends[a][side];
      const bool entering = side == flow.InSide(a);
      for (const TMeeting& meeting : end.meets) {
        if (meeting.kind != TMeeting::TKind::Wire || !flow.live[meeting.wire]) continue;
        const int b = meeting.wire;
        const TPlace onB = PlaceOn(flow, diagram, b, end.x, end.y);
        if (!entering && onB != TPlace::Out) Link(flow, a, b, -1);
        if (entering && onB != TPlace::In) Link(flow, b, a, -1);
      }
    }
  }
  // Through a part, where a live wire's current starts at a part and no live wire brings it.
  std::array<bool, TDiagram::WireCount + 1> fed{};
  std::array<bool, TDiagram::WireCount + 1> feeds{};
  for (int n = 1; n <= TDiagram::WireCount; ++n) {
    fed[n] = !flow.from[n].empty();
    feeds[n] = !flow.to[n].empty();
  }
  for (int b = 1; b <= TDiagram::WireCount; ++b) {
    if (!flow.live[b] || fed[b]) continue;
    const TPartsAt parts = PartsAt(diagram, connections.ends[b][flow.InSide(b)]);
    for (int a = 1; a <= TDiagram::WireCount; ++a) {
      if (a == b || !flow.live[a] || feeds[a]) continue;
      const TPartsAt there = PartsAt(diagram, connections.ends[a][flow.OutSide(a)]);
      for (int k = 0; k < there.count; ++k) {
        if (parts.Has(there.parts[k])) Link(flow, a, b, there.parts[k]);
      }
    }
  }
}

void FindRoute(const TCurrentFlow& flow, int wire, TCurrentRoute& route) {
  route.count = 0;
  route.clicked = 0;
  if (wire < 1 || wire > TDiagram::WireCount || !flow.live[wire]) return;
  TSeen seen{};
  seen[wire] = true;
  route.steps[route.count++] = {wire, -1};
  Upstream(flow, wire, seen, route);
  std::reverse(route.steps.begin(), route.steps.begin() + route.count);
  route.clicked = route.count - 1;
  Downstream(flow, wire, seen, route);
}

TCurrentRoute RouteThrough(const TCurrentFlow& flow, int wire) {
  TCurrentRoute route;
  FindRoute(flow, wire, route);
  return route;
}

std::string RouteText(const TDiagram& diagram, const TConnectionTable& connections,
                      const TCurrentFlow& flow, const TCurrentRoute& route) {
  if (route.count == 0) return {};
  const int first = route.steps[0].wire;
  const int last = route.steps[route.count - 1].wire;
  std::string text = OutsideWords(diagram, connections.ends[first][flow.InSide(first)]);
  for (const TCurrentStep& step : route) {
    if (step.part >= 0) text += " \u2192 " + diagram.parts[step.part].name;
    text += " \u2192 " + WireName(step.wire);
  }
  text += " \u2192 " + OutsideWords(diagram, connections.ends[last][flow.OutSide(last)]) + ".";
  // The junctions on the route: where the current divides, and where other currents join it.
  for (int k = 0; k + 1 < route.count; ++k) {
    const int here = route.steps[k].wire;
    const int next = route.steps[k + 1].wire;
    if (flow.to[here].size() < 2) continue;
    std::vector<std::string> branches;
    for (const TCurrentStep& other : flow.to[here]) {
      if (other.wire != next) branches.push_back(StepWords(diagram, other));
    }
    text += "\nFrom " + WireName(here) + " the current divides: this path goes on through " +
            WireName(next) + ", a branch through " + Listed(branches) + ".";
  }
  for (int k = 1; k < route.count; ++k) {
    const int here = route.steps[k].wire;
    const int previous = route.steps[k - 1].wire;
    if (flow.from[here].size() < 2) continue;
    std::vector<std::string> others;
    for (const TCurrentStep& other : flow.from[here]) {
      if (other.wire != previous) others.push_back(StepWords(diagram, other));
    }
    text += "\nThe current of " + Listed(others) + " joins this path in " + WireName(here) + ".";
  }
  return text;
}

std::string SourcesText(const TDiagram& diagram, const TConnectionTable& connections,
                        const TCurrentFlow& flow, int wire) {
  if (flow.from[wire].empty())
    return OutsideWords(diagram, connections.ends[wire][flow.InSide(wire)]);
  std::vector<std::string> words;
  for (const TCurrentStep& step : flow.from[wire]) words.push_back(StepWords(diagram, step));
  return Listed(words);
}

std::string DestinationsText(const TDiagram& diagram, const TConnectionTable& connections,
                             const TCurrentFlow& flow, int wire) {
  if (flow.to[wire].empty())
    return OutsideWords(diagram, connections.ends[wire][flow.OutSide(wire)]);
  std::vector<std::string> words;
  for (const TCurrentStep& step : flow.to[wire]) words.push_back(StepWords(diagram, step));
  return Listed(words);
}

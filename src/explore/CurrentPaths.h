#pragma once

#include <array>
#include <string>
#include <vector>

#include "explore/Connections.h"
#include "explore/Diagram.h"
#include "model/FlowRules.h"

// Where the current goes now, wire by wire, read from the dashes the flow rules draw and the
// geometry the connection table found: which live wires pass their current on to which. One
// live wire passes its current to another where they meet at a point its current flows into
// (its far end in the dash direction, or a point along it where the other's current starts)
// and the other's current flows away from (its near end, or a point along it). Two wires
// whose currents both start, or both end, at one point are neither's source. Where a live
// wire's current starts at a diode, Fuse 11 or an air lever with no live wire bringing current
// there, the live wires whose current ends at the same part pass it on through that part.
struct TCurrentStep {
  int wire = 0;   // the wire the current passes to (or comes from)
  int part = -1;  // the part it passes through on the way, or -1 where the two wires meet
};

// A few steps, without allocating: no wire of the diagram meets more than a handful of others.
struct TCurrentSteps {
  static constexpr int Capacity = 8;
  std::array<TCurrentStep, Capacity> items{};
  int count = 0;

  void Add(TCurrentStep step) {
    if (count < Capacity) items[count++] = step;
  }
  bool Has(int wire) const;
  bool empty() const { return count == 0; }
  int size() const { return count; }
  const TCurrentStep* begin() const { return items.data(); }
  const TCurrentStep* end() const { return items.data() + count; }
};

struct TCurrentFlow {
  std::array<bool, TDiagram::WireCount + 1> live{};
  std::array<TFlowEntry, TDiagram::WireCount + 1> dashes{};
  std::array<TCurrentSteps, TDiagram::WireCount + 1> from{};  // live wires feeding Wn
  std::array<TCurrentSteps, TDiagram::WireCount + 1> to{};    // live wires Wn feeds

  // The end of Wn its current enters at, and the end it leaves by (0 start, 1 far end).
  int InSide(int wire) const;
  int OutSide(int wire) const { return 1 - InSide(wire); }
};

// Works the flow out into `flow` (allocating nothing), or returns it.
void FindCurrentFlow(const TDiagram& diagram, const TConnectionTable& connections,
                     const TFlowInputs& inputs, TCurrentFlow& flow);
TCurrentFlow CurrentFlowOf(const TDiagram& diagram, const TConnectionTable& connections,
                           const TFlowInputs& inputs);

// The route of the current through one live wire, from a feed to a return: the wires in the
// current's order, each with the part the current passes through just before it.
struct TCurrentRoute {
  std::array<TCurrentStep, TDiagram::WireCount> steps{};
  int count = 0;
  int clicked = 0;  // where the wire asked about lies in `steps`

  const TCurrentStep* begin() const { return steps.data(); }
  const TCurrentStep* end() const { return steps.data() + count; }
};

// The route through `wire` (allocating nothing), empty for a dead wire. Where the current
// divides, the route follows the first branch that reaches a return; where currents join, the
// first that comes from a feed.
void FindRoute(const TCurrentFlow& flow, int wire, TCurrentRoute& route);
TCurrentRoute RouteThrough(const TCurrentFlow& flow, int wire);

// The route in words: "Fuse box → W1 → W2 → Diode 3 → W13 → Water tap, terminal 2", followed
// by a sentence for each junction on it where the current divides or joins.
std::string RouteText(const TDiagram& diagram, const TConnectionTable& connections,
                      const TCurrentFlow& flow, const TCurrentRoute& route);

// Where a live wire's current comes from and where it goes, in words: the wires that feed it
// (or what its entering end meets) and those it feeds (or what its leaving end meets).
std::string SourcesText(const TDiagram& diagram, const TConnectionTable& connections,
                        const TCurrentFlow& flow, int wire);
std::string DestinationsText(const TDiagram& diagram, const TConnectionTable& connections,
                             const TCurrentFlow& flow, int wire);

#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/WireTable.h"
#include "platform/Colour.h"

// Which wires a circuit with faults in carries current on, by wire number (index 0 unused):
// 0 none, else 1 + the direction of the dashes (FlowLeftward .. FlowDownward).
using TCircuitDashes = std::array<std::uint8_t, WireCount + 1>;

// What decides which wires carry current: the two selectors' notches, relay 2's state and the
// two air levers' positions. Nothing else, unless the unit follows a circuit with faults in:
// then the circuit alone decides, and `dashes` holds what it decided.
struct TFlowInputs {
  std::int16_t U;  // upper selector notch
  std::int16_t L;  // lower selector notch
  std::uint8_t R;  // relay 2 state
  std::uint8_t A;  // upper air lever position
  std::uint8_t Q;  // lower air lever position
  bool circuit = false;
  TCircuitDashes dashes{};

  bool operator==(const TFlowInputs&) const = default;
};

// One dash run: a wire, its dash colour and direction.
struct TFlowEntry {
  std::uint8_t wire;
  TColor colour;
  std::uint8_t direction;
};

// The inputs a rule's condition can read.
enum class TFlowInput : std::uint8_t {
  UpperSelector,
  LowerSelector,
  Relay2,
  UpperLever,
  LowerLever
};

enum class TComparison : std::uint8_t { Below, Equal, Above, AtLeast };

// One row of a condition: input, comparison, value ("upper selector at 0 or above").
struct TFlowCondition {
  TFlowInput input;
  TComparison comparison;
  std::int16_t value;
};

// A rule (or one alternative of a rule, sharing its number): the conditions that must all hold
// (none: always) and the dash runs it draws.
struct TFlowRule {
  std::uint8_t number;
  std::array<TFlowCondition, 2> conditions;
  std::uint8_t conditionCount;
  std::span<const TFlowEntry> entries;

  std::span<const TFlowCondition> Conditions() const {
    return std::span<const TFlowCondition>(conditions.data(), conditionCount);
  }
};

// The rules in the order they are tested.
std::span<const TFlowRule> FlowRules();
// Every wire once, with its dash colour, in the order the rules first draw it: the order a
// circuit's dashes are drawn in (the direction of these entries means nothing).
std::span<const TFlowEntry> DashOrder();

std::int16_t InputValue(const TFlowInputs& inputs, TFlowInput input);
bool Holds(const TFlowCondition& condition, const TFlowInputs& inputs);
// Whether a rule draws its dashes in this state; none does while a circuit decides them.
bool Applies(const TFlowRule& rule, const TFlowInputs& inputs);

// Calls `visit` for each dash run of the state, in drawing order.
template <typename Visit>
void ForEachFlow(const TFlowInputs& inputs, Visit&& visit) {
  if (inputs.circuit) {
    for (const TFlowEntry& entry : DashOrder()) {
      const std::uint8_t dash = inputs.dashes[entry.wire];
      if (dash != 0) visit(TFlowEntry{entry.wire, entry.colour, std::uint8_t(dash - 1)});
    }
    return;
  }
  for (const TFlowRule& rule : FlowRules()) {
    if (!Applies(rule, inputs)) continue;
    for (const TFlowEntry& entry : rule.entries) visit(entry);
  }
}

#pragma once

#include <cstdint>
#include <span>

#include "platform/Colour.h"

// What decides which wires carry current: the two selectors' notches, relay 2's state and the
// two air levers' positions. Nothing else.
struct TFlowInputs {
  std::int16_t U;  // upper selector notch
  std::int16_t L;  // lower selector notch
  std::uint8_t R;  // relay 2 state
  std::uint8_t A;  // upper air lever position
  std::uint8_t Q;  // lower air lever position
};

// One dash run: a wire, its dash colour and direction.
struct TFlowEntry {
  std::uint8_t wire;
  TColor colour;
  std::uint8_t direction;
};

// Calls `visit` for each dash run of the state, in drawing order.
template <typename Visit>
void ForEachFlow(const TFlowInputs& inputs, Visit&& visit);

// The rules as data (used by ForEachFlow and by tests).
struct TFlowRule {
  const char* label;
  bool (*applies)(const TFlowInputs&);
  std::span<const TFlowEntry> entries;
};
std::span<const TFlowRule> FlowRules();

template <typename Visit>
void ForEachFlow(const TFlowInputs& inputs, Visit&& visit) {
  for (const TFlowRule& rule : FlowRules()) {
    if (!rule.applies(inputs)) continue;
    for (const TFlowEntry& entry : rule.entries) visit(entry);
  }
}

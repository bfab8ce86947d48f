#pragma once

#include <array>
#include <span>
#include <string>

#include "explore/Connections.h"
#include "explore/Diagram.h"
#include "model/FlowRules.h"
#include "model/Unit.h"

// The rule (or alternative) that powers a wire in a state, or null for a dead wire.
const TFlowRule* PoweringRule(const TFlowInputs& inputs, int wire);

// The settings of the selectors under which relay 2 is in a state (0 energised, 1 released),
// as the selector turns leave it: each setting is one or two conditions that hold together.
struct TRelay2Setting {
  std::array<TFlowCondition, 2> conditions;
  int count;
};
std::span<const TRelay2Setting> Relay2Settings(std::uint8_t state);

// A condition row in words: "the upper selector is at 0 or above (neutral or heating)"; a
// condition on relay 2 says which settings of the selectors put it in that state.
std::string ConditionText(const TFlowCondition& condition);
// All rows of a rule joined with "and"; "always" for a rule without conditions.
std::string RuleConditionText(const TFlowRule& rule);

// Why a wire is live now (the rule that powers it, its condition and the path in order from
// the feed to the return), or, for a dead wire, what would make it live. Where a circuit with
// faults decides the current (`circuit`, its verdict), whether the wire is fed, whether current
// flows in it or where it ends, and its path.
std::string ExplainWire(const TDiagram& diagram, const TConnectionTable& connections,
                        const TFlowInputs& inputs, int wire,
                        const TCircuitOutcome* circuit = nullptr);

// The wires of the live path through `wire`, in order from the feed to the return, with the
// parts between them: "Cam wheel 4, W12, W13, Upper air lever". Empty for a dead wire.
std::string PathText(const TDiagram& diagram, const TConnectionTable& connections,
                     const TFlowInputs& inputs, int wire);

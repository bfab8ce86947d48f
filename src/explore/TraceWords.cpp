// Words for a traced wire: why it is live, the path its current takes, what would make a dead
// wire live.
#include "explore/TraceWords.h"

#include <vector>

#include "explore/CurrentPaths.h"
#include "explore/Describe.h"

namespace {

std::string InputName(TFlowInput input) {
  switch (input) {
    case TFlowInput::UpperSelector: return "the upper selector";
    case TFlowInput::LowerSelector: return "the lower selector";
    case TFlowInput::Relay2: return "relay 2";
    case TFlowInput::UpperLever: return "the upper air lever";
    case TFlowInput::LowerLever: return "the lower air lever";
  }
  return "?";
}

}  // namespace

// The first rule in table order that both applies now and lists the wire; later matches are not
// looked at, so the table's order decides which rule the explanation quotes. The result points at
// the table's own entry, and is null when no rule feeds the wire.
const TFlowRule* PoweringRule(const TFlowInputs& inputs, int wire) {
  for (const TFlowRule& rule : FlowRules()) {
    if (!Applies(rule, inputs)) continue;
    for (const TFlowEntry& entry : rule.entries) {
      if (entry.wire == wire) return &rule;
    }
  }
  return nullptr;
}

// The settings of the two selectors that go with a state of relay 2, as alternatives. State 0 is
// the energised one and any other value counts as released. The arrays are static because the
// returned span only refers to them.
std::span<const TRelay2Setting> Relay2Settings(std::uint8_t state) {
  using enum TFlowInput;
  using enum TComparison;
  // The last number is how many of the two conditions count; where it is 1, the second merely
  // repeats the first to fill the array and is not read. Upper selector at 0 with the lower at 2
  // meets the second entry here; with both at 0 it is the second entry of the released list that
  // fits.
  static constexpr std::array<TRelay2Setting, 2> Energised{{
      {{{{UpperSelector, Above, 0}, {UpperSelector, Above, 0}}}, 1},
      {{{{UpperSelector, Equal, 0}, {LowerSelector, Above, 0}}}, 2},
  }};
  static constexpr std::array<TRelay2Setting, 2> Released{{
      {{{{UpperSelector, Below, 0}, {UpperSelector, Below, 0}}}, 1},
      {{{{UpperSelector, Equal, 0}, {LowerSelector, Equal, 0}}}, 2},
  }};
  return state == 0 ? std::span<const TRelay2Setting>(Energised)
                    : std::span<const TRelay2Setting>(Released);
}

// Calls itself for relay 2, one level deep only: the settings it then words name just the
// selectors. Relay 2 with a comparison other than Equal skips that part and gets the plain wording
// at the end.
std::string ConditionText(const TFlowCondition& condition) {
  const std::string value = std::to_string(condition.value);
  const bool equal = condition.comparison == TComparison::Equal;
  if (condition.input == TFlowInput::Relay2 && equal) {
    const auto state = static_cast<std::uint8_t>(condition.value);
    std::string settings;
    for (const TRelay2Setting& setting : Relay2Settings(state)) {
      std::string both;
      for (int k = 0; k < setting.count; ++k) {
        // From the second condition on, the first " is " is cut to a space so that the words can
        // follow "with". Each wording must therefore contain " is ": if it were missing, find
        // would return npos and replace would throw.
        std::string words = ConditionText(setting.conditions[k]);
        // "the upper selector is at 0 (neutral) with the lower selector above 0"
        if (k > 0) words.replace(words.find(" is "), 4, " ");
        both += (k == 0 ? "" : " with ") + words;
      }
      settings += (settings.empty() ? "" : ", or ") + both;
    }
    return "relay 2 is " + std::string(RelayStateWord(state)) + " (as it is while " + settings +
           ")";
  }
  const bool lever =
      condition.input == TFlowInput::UpperLever || condition.input == TFlowInput::LowerLever;
  // Only the two end positions of a lever have words of their own; position 1, say, falls through
  // to "the upper air lever is at 1".
  if (lever && equal && (condition.value == 0 || condition.value == 3)) {
    return InputName(condition.input) + (condition.value == 0 ? " is pushed in" : " is pulled out");
  }
  // A selector's notch with its meaning, in the words the status bar and the knobs use.
  if (condition.input == TFlowInput::UpperSelector ||
      condition.input == TFlowInput::LowerSelector) {
    const int selector = condition.input == TFlowInput::UpperSelector ? 0 : 1;
    const std::string name = InputName(condition.input);
    // The bracketed meaning holds only for the upper selector compared with 0: "is below 0
    // (cooling)", but "is below -2" without it.
    const bool aroundNeutral = selector == 0 && condition.value == 0;
    switch (condition.comparison) {
      case TComparison::Equal:
        return name + " is at " + SelectorNotchWords(selector, condition.value);
      case TComparison::Below:
        return name + " is below " + value + (aroundNeutral ? " (cooling)" : "");
      case TComparison::Above:
        return name + " is above " + value + (aroundNeutral ? " (heating)" : "");
      case TComparison::AtLeast:
        return name + " is at " + value + " or above" +
               (aroundNeutral ? " (neutral or heating)" : "");
    }
  }
  switch (condition.comparison) {
    case TComparison::Below: return InputName(condition.input) + " is below " + value;
    case TComparison::Equal: return InputName(condition.input) + " is at " + value;
    case TComparison::Above: return InputName(condition.input) + " is above " + value;
    case TComparison::AtLeast: return InputName(condition.input) + " is at " + value + " or above";
  }
  return "?";
}

// A rule without conditions gives exactly "always", and ExplainWire compares against that word, so
// the two must change together.
std::string RuleConditionText(const TFlowRule& rule) {
  std::string text;
  for (const TFlowCondition& condition : rule.Conditions()) {
    text += (text.empty() ? "" : " and ") + ConditionText(condition);
  }
  return text.empty() ? "always" : text;
}

// Works out the current flow of the whole diagram on every call and then takes the route through
// the one wire.
std::string PathText(const TDiagram& diagram, const TConnectionTable& connections,
                     const TFlowInputs& inputs, int wire) {
  const TCurrentFlow flow = CurrentFlowOf(diagram, connections, inputs);
  return RouteText(diagram, connections, flow, RouteThrough(flow, wire));
}

// Explains by the circuit when the inputs carry one, otherwise by the rules. The wire must be a
// valid number, since it indexes the circuit's arrays directly; a null circuit is allowed and only
// costs the detail about current.
std::string ExplainWire(const TDiagram& diagram, const TConnectionTable& connections,
                        const TFlowInputs& inputs, int wire, const TCircuitOutcome* circuit) {
  const std::string name = "W" + std::to_string(wire);
  if (inputs.circuit) {
    // The circuit with its faults decides, not the rules. Live: fed from the battery, whether
    // or not current flows in it now.
    if (inputs.dashes[wire] != 0) {
      // This wording stays when there is no outcome to consult. With one, a carrying wire is said
      // to have current, and a fed wire without current is told where it ends, if StopWords has a
      // name for that stop.
      std::string how = " is live now, fed from the battery";
      if (circuit != nullptr && circuit->carrying[wire]) {
        how = " is live now: current flows in it from the battery";
      } else if (circuit != nullptr) {
        const std::string stop = StopWords(circuit->stops[wire]);
        how = stop.empty() ? " is live now: fed from the battery, though no current flows in it"
                           : " is live now: fed from the battery, it ends at " + stop +
                                 ", so no current flows in it";
      }
      return name + how + ", as the circuit with its faults decides." +
             "\nPath from feed to return: " + PathText(diagram, connections, inputs, wire);
    }
    return name + " is dead now: the battery does not feed it, as the circuit with its faults " +
           "decides.";
  }
  if (const TFlowRule* rule = PoweringRule(inputs, wire)) {
    const std::string condition = RuleConditionText(*rule);
    std::string text =
        name + (condition == "always" ? " is always live" : " is live while " + condition);
    text += " (rule " + std::to_string(rule->number) +
            ").\nPath from feed to return: " + PathText(diagram, connections, inputs, wire);
    return text;
  }
  // A dead wire gets every rule that lists it, joined as "... (rule 4); or while ... (rule 9)".
  std::string text = name + " is dead now.";
  std::string would;
  for (const TFlowRule& rule : FlowRules()) {
    for (const TFlowEntry& entry : rule.entries) {
      if (entry.wire != wire) continue;
      would += (would.empty() ? "" : "; or while ") + RuleConditionText(rule) + " (rule " +
               std::to_string(rule.number) + ")";
      // Names a rule once even if it lists the wire more than once.
      break;
    }
  }
  if (would.empty()) return text + " No rule ever makes it live.";
  return text + "\nIt would be live while " + would + ".";
}

// Words for a traced wire: why it is live, the path its current takes, what would make a dead
// wire live.
#include "explore/TraceWords.h"

#include <vector>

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

bool Meets(const TWireEnd& end, TMeeting::TKind kind, int what) {
  for (const TMeeting& meeting : end.meets) {
    if (meeting.kind != kind) continue;
    if (kind == TMeeting::TKind::Wire && meeting.wire == what) return true;
    if (kind == TMeeting::TKind::Part && meeting.part == what) return true;
  }
  return false;
}

// The part that both ends meet, or -1.
int SharedPart(const TWireEnd& a, const TWireEnd& b) {
  for (const TMeeting& meeting : a.meets) {
    if (meeting.kind == TMeeting::TKind::Part && Meets(b, TMeeting::TKind::Part, meeting.part))
      return meeting.part;
  }
  return -1;
}

struct TRun {
  int wire;
  const TWireEnd* in;   // where the current enters
  const TWireEnd* out;  // where it leaves
};

// Words for what an end meets other than wires, or empty.
std::string Outside(const TDiagram& diagram, const TWireEnd& end) {
  TWireEnd alone = end;
  std::erase_if(alone.meets, [](const TMeeting& m) { return m.kind == TMeeting::TKind::Wire; });
  return alone.meets.empty() ? std::string() : DescribeEnd(diagram, alone);
}

}  // namespace

const TFlowRule* PoweringRule(const TFlowInputs& inputs, int wire) {
  for (const TFlowRule& rule : FlowRules()) {
    if (!Applies(rule, inputs)) continue;
    for (const TFlowEntry& entry : rule.entries) {
      if (entry.wire == wire) return &rule;
    }
  }
  return nullptr;
}

std::string ConditionText(const TFlowCondition& condition) {
  const std::string value = std::to_string(condition.value);
  const bool equal = condition.comparison == TComparison::Equal;
  if (condition.input == TFlowInput::Relay2 && equal) {
    return condition.value == 1 ? "relay 2 is released" : "relay 2 is energised";
  }
  const bool lever =
      condition.input == TFlowInput::UpperLever || condition.input == TFlowInput::LowerLever;
  if (lever && equal && (condition.value == 0 || condition.value == 3)) {
    return InputName(condition.input) + (condition.value == 0 ? " is pushed in" : " is pulled out");
  }
  switch (condition.comparison) {
    case TComparison::Below: return InputName(condition.input) + " is below " + value;
    case TComparison::Equal: return InputName(condition.input) + " is at " + value;
    case TComparison::Above: return InputName(condition.input) + " is above " + value;
    case TComparison::AtLeast: return InputName(condition.input) + " is at " + value + " or above";
  }
  return "?";
}

std::string RuleConditionText(const TFlowRule& rule) {
  std::string text;
  for (const TFlowCondition& condition : rule.Conditions()) {
    text += (text.empty() ? "" : " and ") + ConditionText(condition);
  }
  return text.empty() ? "always" : text;
}

std::string PathText(const TDiagram& diagram, const TConnectionTable& connections,
                     const TFlowInputs& inputs, int wire) {
  const TFlowRule* rule = PoweringRule(inputs, wire);
  if (rule == nullptr) return {};
  std::vector<TRun> runs;
  for (const TFlowEntry& entry : rule->entries) {
    const bool fromStart = entry.direction == FlowRightward || entry.direction == FlowDownward;
    const auto& ends = connections.ends[entry.wire];
    runs.push_back({entry.wire, &ends[fromStart ? 0 : 1], &ends[fromStart ? 1 : 0]});
  }
  // Run j follows run i where j's current enters on i's line (and not where i's own current
  // enters too: two runs leaving one junction are siblings), or where the two meet one part.
  const int count = static_cast<int>(runs.size());
  std::vector<std::vector<int>> via(count, std::vector<int>(count, -2));  // -1 wire, else part
  std::vector<int> incoming(count, 0);
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j) {
      if (i == j) continue;
      const TRun& a = runs[i];
      const TRun& b = runs[j];
      if (Meets(*b.in, TMeeting::TKind::Wire, a.wire) &&
          !Meets(*a.in, TMeeting::TKind::Wire, b.wire)) {
        via[i][j] = -1;
      } else if (const int part = SharedPart(*a.out, *b.in); part >= 0) {
        via[i][j] = part;
      }
      if (via[i][j] != -2) ++incoming[j];
    }
  }
  // Feed to return: repeatedly take the first run in the rule's order that nothing left
  // still feeds.
  std::vector<bool> done(count, false);
  std::string text;
  int previous = -1;
  for (int step = 0; step < count; ++step) {
    int next = -1;
    for (int j = 0; j < count && next < 0; ++j) {
      if (!done[j] && incoming[j] == 0) next = j;
    }
    for (int j = 0; j < count && next < 0; ++j) {
      if (!done[j]) next = j;  // a loop: carry on in the rule's order
    }
    done[next] = true;
    for (int j = 0; j < count; ++j) {
      if (via[next][j] != -2) --incoming[j];
    }
    std::string before;
    if (previous >= 0 && via[previous][next] >= 0) {
      before = DescribeEnd(diagram, *runs[next].in);
    } else if (previous < 0 || via[previous][next] == -2) {
      before = Outside(diagram, *runs[next].in);
    }
    if (previous >= 0) text += via[previous][next] == -2 ? "; " : " \u2192 ";
    if (!before.empty()) text += before + " \u2192 ";
    text += "W" + std::to_string(runs[next].wire);
    const bool feedsOn = [&] {
      for (int j = 0; j < count; ++j) {
        if (via[next][j] != -2) return true;
      }
      return false;
    }();
    if (!feedsOn) {
      if (const std::string after = Outside(diagram, *runs[next].out); !after.empty())
        text += " \u2192 " + after;
    }
    previous = next;
  }
  return text;
}

std::string ExplainWire(const TDiagram& diagram, const TConnectionTable& connections,
                        const TFlowInputs& inputs, int wire) {
  const std::string name = "W" + std::to_string(wire);
  if (const TFlowRule* rule = PoweringRule(inputs, wire)) {
    const std::string condition = RuleConditionText(*rule);
    std::string text =
        name + (condition == "always" ? " is always live" : " is live while " + condition);
    text += " (rule " + std::to_string(rule->number) +
            ").\nPath from feed to return: " + PathText(diagram, connections, inputs, wire) + ".";
    return text;
  }
  std::string text = name + " is dead now.";
  std::string would;
  for (const TFlowRule& rule : FlowRules()) {
    for (const TFlowEntry& entry : rule.entries) {
      if (entry.wire != wire) continue;
      would += (would.empty() ? "" : "; or while ") + RuleConditionText(rule) + " (rule " +
               std::to_string(rule.number) + ")";
      break;
    }
  }
  if (would.empty()) return text + " No rule ever makes it live.";
  return text + "\nIt would be live while " + would + ".";
}

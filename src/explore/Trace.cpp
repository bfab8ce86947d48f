#include "explore/Trace.h"

#include <algorithm>
#include <cstring>

#include "explore/Describe.h"
#include "model/ACUmodellmodul.h"

namespace {

constexpr int DiagramWidth = 943;
constexpr int BodyHalf = 3;  // a body reaches 3 pixels either side of its centre line
constexpr int MarkGap = 2;   // the pinned wire's frame lies this far outside its body
constexpr int MarkWidth = 2;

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

// The rule row that powers a wire in a state, or null.
const TFlowRule* PoweringRule(const TFlowInputs& inputs, int wire) {
  for (const TFlowRule& rule : FlowRules()) {
    if (!Applies(rule, inputs)) continue;
    for (const TFlowEntry& entry : rule.entries) {
      if (entry.wire == wire) return &rule;
    }
  }
  return nullptr;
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

// Three quarters of the way to the paper colour: two byte-wise averages with the paper, 48
// bytes (sixteen pixels) at a time.
void FadeRow(const std::uint8_t* from, std::uint8_t* to, int bytes) {
  typedef std::uint8_t TBytes __attribute__((vector_size(16)));
  const std::uint8_t paper[3] = {RedOf(DiagramColour), GreenOf(DiagramColour),
                                 BlueOf(DiagramColour)};
  std::uint8_t pattern[48];
  for (int i = 0; i < 48; ++i) pattern[i] = paper[i % 3];
  TBytes paperBytes[3];
  std::memcpy(paperBytes, pattern, sizeof paperBytes);
  const auto average = [](TBytes a, TBytes b) { return (a & b) + ((a ^ b) >> 1); };
  int i = 0;
  for (; i + 48 <= bytes; i += 48) {
    for (int k = 0; k < 3; ++k) {
      TBytes block;
      std::memcpy(&block, from + i + 16 * k, 16);
      block = average(average(block, paperBytes[k]), paperBytes[k]);
      std::memcpy(to + i + 16 * k, &block, 16);
    }
  }
  for (; i < bytes; ++i) {
    const int p = paper[i % 3];
    to[i] = static_cast<std::uint8_t>((((from[i] + p) >> 1) + p) >> 1);
  }
}

}  // namespace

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

TTrace::TTrace(const TDiagram& diagram) : diagram_(diagram) {}

void TTrace::Pin(int wire) {
  pinned_ = wire >= 1 && wire <= TDiagram::WireCount ? wire : 0;
  seen_ = false;
  fullFade_ = true;
}

bool TTrace::Update(const TFlowInputs& inputs) {
  const bool changed = !seen_ || inputs.U != lastInputs_.U || inputs.L != lastInputs_.L ||
                       inputs.R != lastInputs_.R || inputs.A != lastInputs_.A ||
                       inputs.Q != lastInputs_.Q;
  seen_ = true;
  lastInputs_ = inputs;
  if (!changed) return false;
  refadeShown_ = true;
  highlighted_.fill(false);
  if (pinned_ == 0) return true;
  highlighted_[pinned_] = true;
  if (const TFlowRule* rule = PoweringRule(inputs, pinned_)) {
    for (const TFlowEntry& entry : rule->entries) highlighted_[entry.wire] = true;
  }
  return true;
}

TBitmap* TTrace::Highlight(TBitmap& frame) {
  if (pinned_ == 0 || frame.Empty()) return nullptr;
  const int scale = std::max(1, frame.Width() / DiagramWidth);
  if (shown_.Width() != frame.Width() || shown_.Height() != frame.Height()) {
    shown_.SetSize(frame.Width(), frame.Height());
    fullFade_ = true;
  }
  const int width = frame.Width();
  const int height = frame.Height();
  const TBitmap& source = frame;

  const auto bodyBox = [&](int wire, int grow) {
    const TWireShape& shape = diagram_.Wire(wire);
    const int reach = BodyHalf + grow;
    return TBox{(shape.x - reach) * scale, (shape.y - reach) * scale,
                (shape.EndX() + reach) * scale, (shape.EndY() + reach) * scale};
  };
  const auto clip = [&](TBox box) {
    return TBox{std::clamp(box.left, 0, width), std::clamp(box.top, 0, height),
                std::clamp(box.right, 0, width), std::clamp(box.bottom, 0, height)};
  };
  const auto fadeBox = [&](TBox box) {
    for (int y = box.top; y < box.bottom; ++y) {
      FadeRow(source.ScanLine(y) + box.left * 3, shown_.ScanLine(y) + box.left * 3,
              std::max(0, box.right - box.left) * 3);
    }
  };

  // After a change of the controls the path may have lost wires: what the last picture showed
  // at full strength is faded again at once; the rest follows in bands as ever.
  if (refadeShown_ && !fullFade_) {
    for (int wire = 1; wire <= TDiagram::WireCount; ++wire) {
      if (shownBright_[wire]) fadeBox(clip(bodyBox(wire, 0)));
    }
  }
  refadeShown_ = false;

  // The faded picture: all of it after a change of the pin or the size, otherwise
  // one band of rows per frame, so the faded rest follows the frame within FadeBands frames
  // while each frame stays cheap.
  int from = 0;
  int to = height;
  if (!fullFade_) {
    from = height * band_ / FadeBands;
    to = height * (band_ + 1) / FadeBands;
    band_ = (band_ + 1) % FadeBands;
  }
  fullFade_ = false;
  for (int y = from; y < to; ++y) FadeRow(source.ScanLine(y), shown_.ScanLine(y), width * 3);

  // The path's wires at full strength, copied back from the frame.
  for (int wire = 1; wire <= TDiagram::WireCount; ++wire) {
    if (!highlighted_[wire]) continue;
    const TBox box = clip(bodyBox(wire, 0));
    for (int y = box.top; y < box.bottom; ++y) {
      std::memcpy(shown_.ScanLine(y) + box.left * 3, source.ScanLine(y) + box.left * 3,
                  static_cast<std::size_t>(std::max(0, box.right - box.left)) * 3);
    }
  }

  // A frame around the pinned wire.
  const TBox outer = bodyBox(pinned_, MarkGap + MarkWidth);
  const TBox inner = bodyBox(pinned_, MarkGap);
  const TBox mark = clip(outer);
  for (int y = mark.top; y < mark.bottom; ++y) {
    std::uint8_t* row = shown_.ScanLine(y);
    for (int x = mark.left; x < mark.right; ++x) {
      if (inner.Contains(x, y)) {
        x = std::max(x, inner.right - 1);
        continue;
      }
      row[3 * x] = RedOf(MarkColour);
      row[3 * x + 1] = GreenOf(MarkColour);
      row[3 * x + 2] = BlueOf(MarkColour);
    }
  }
  shownBright_ = highlighted_;
  return &shown_;
}

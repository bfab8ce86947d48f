// Which wires carry current, and which way, in each state of the controls. Each rule is a
// condition on the inputs and the dash runs it draws (wire, Y yellow or B black, direction
// 0 leftward, 1 rightward, 2 upward, 3 downward). Rules with alternatives have one row per
// alternative; at most one alternative of a rule holds.
#include "model/FlowRules.h"

#include <array>

#include "model/ACUmodellmodul.h"
#include "model/WireTable.h"
#include "platform/Canvas.h"

namespace {

// Holds the current-flow rules as constant tables and tests them against the state of the
// controls. FlowInputs gathers the notches, relay 2 and the levers; Applies checks a rule's
// conditions through Holds and InputValue; the entries of the rules that apply are the wires with
// moving dashes. The same tables also yield, at compile time, one standard entry for each wire
// (DashOrder). When a circuit is followed the rules step aside and its own outcome counts instead,
// both for the dashes and for whether the compressor runs.
constexpr TColor Y = clYellow;
constexpr TColor B = clBlack;

// clang-format off
constexpr TFlowEntry Rule1[] = {  // 1: always
    {1, Y, 2}, {2, Y, 0}, {3, Y, 2}, {4, Y, 1}, {5, Y, 2}, {6, Y, 2}, {7, Y, 2}, {8, Y, 2},
    {9, Y, 2}, {10, Y, 2}, {11, Y, 3},
};
constexpr TFlowEntry Rule2[] = {  // 2: U < 0
    {99, Y, 1}, {100, Y, 3}, {66, Y, 2}, {67, Y, 0}, {68, Y, 2}, {69, Y, 1}, {65, Y, 2},
    {70, Y, 1}, {71, Y, 2}, {72, Y, 0}, {73, Y, 0}, {52, Y, 2}, {53, Y, 3}, {39, B, 2},
    {36, B, 0}, {35, Y, 0}, {34, Y, 2}, {37, B, 1}, {31, B, 2}, {26, B, 2}, {25, B, 0},
    {22, B, 2},
};
// Rules 3 to 6 share the wires 59 to 62 and 76 to 78, and at most one of them applies. Here 77
// runs down and 78 right; with L above 0 they turn round (rule 4). With U = 0 and L = 0 none of
// the four applies, and these wires carry no dashes.
constexpr TFlowEntry Rule3[] = {  // 3: U > 0 and L = 0
    {76, Y, 2}, {59, Y, 0}, {60, Y, 2}, {61, Y, 1}, {62, Y, 2}, {77, Y, 3}, {78, Y, 1},
};
constexpr TFlowEntry Rule4[] = {  // 4: U > 0 and L > 0
    {76, Y, 2}, {59, Y, 0}, {60, Y, 2}, {61, Y, 1}, {62, Y, 2}, {77, Y, 2}, {78, Y, 0},
};
// Against rule 4 the wires 59 to 62 run the other way, while 76, 77 and 78 keep their direction.
constexpr TFlowEntry Rule5[] = {  // 5: U = 0 and L > 0
    {76, Y, 2}, {59, Y, 1}, {60, Y, 3}, {61, Y, 0}, {62, Y, 3}, {77, Y, 2}, {78, Y, 0},
};
constexpr TFlowEntry Rule6[] = {  // 6: U < 0 and L > 0
    {77, Y, 2}, {78, Y, 0},
};
constexpr TFlowEntry Rule7[] = {  // 7: U >= 0
    {12, B, 0}, {13, B, 3}, {14, B, 0}, {15, B, 3}, {32, Y, 2}, {33, Y, 1}, {29, Y, 0},
    {30, Y, 1}, {28, Y, 0}, {27, Y, 2}, {38, Y, 2}, {64, B, 2}, {63, B, 2}, {74, B, 0},
    {75, Y, 0}, {50, Y, 2}, {51, Y, 3}, {49, Y, 0}, {48, Y, 2},
};
// Wires 48, 49 and 50 run as in rule 7, but 51 and 75 the other way. The two rules cannot meet,
// since rule 7 needs U of 0 or more.
constexpr TFlowEntry Rule8_m1[] = {  // 8: U = -1
    {48, Y, 2}, {49, Y, 0}, {50, Y, 2}, {51, Y, 2}, {75, Y, 1},
};
constexpr TFlowEntry Rule8_m2[] = {  // 8: U = -2
    {45, B, 2}, {46, B, 0}, {47, B, 2},
};
constexpr TFlowEntry Rule8_m3[] = {  // 8: U = -3
    {42, Y, 2}, {43, Y, 0}, {44, Y, 2},
};
constexpr TFlowEntry Rule8_m4[] = {  // 8: U = -4
    {40, Y, 2}, {41, Y, 0},
};
// Applies together with rule 7. Rule 2 also uses these wires, with 53 and 73 the other way, but
// only for U below 0.
constexpr TFlowEntry Rule9[] = {  // 9: U = 0
    {52, Y, 2}, {53, Y, 2}, {73, Y, 1},
};
constexpr TFlowEntry Rule10[] = {  // 10: U = 1
    {54, B, 2},
};
constexpr TFlowEntry Rule11[] = {  // 11: U = 2
    {55, Y, 2},
};
constexpr TFlowEntry Rule12[] = {  // 12: U = 3
    {56, Y, 2},
};
constexpr TFlowEntry Rule13[] = {  // 13: U = 4
    {57, Y, 2}, {58, Y, 1},
};
// Wires 25 and 26 run opposite to rule 2. Rules 14 to 17 all need U of 0 or more, so with U below
// 0 the upper lever makes no difference to the dashes.
constexpr TFlowEntry Rule14[] = {  // 14: U >= 0 and A = 0
    {24, Y, 0}, {22, B, 2}, {23, Y, 2}, {26, B, 3}, {25, B, 1},
};
constexpr TFlowEntry Rule15[] = {  // 15: U >= 0 and A = 1
    {20, Y, 2}, {21, Y, 0},
};
constexpr TFlowEntry Rule16[] = {  // 16: U >= 0 and A = 2
    {18, Y, 2}, {19, Y, 0},
};
constexpr TFlowEntry Rule17[] = {  // 17: U >= 0 and A = 3
    {16, Y, 2}, {17, Y, 0},
};
// The rows of rule 18 cover L from 0 to 4, so exactly one holds at every notch, whatever U is.
constexpr TFlowEntry Rule18_0[] = {  // 18: L = 0
    {85, B, 2},
};
constexpr TFlowEntry Rule18_1[] = {  // 18: L = 1
    {86, Y, 2},
};
constexpr TFlowEntry Rule18_2[] = {  // 18: L = 2
    {87, Y, 2},
};
constexpr TFlowEntry Rule18_3[] = {  // 18: L = 3
    {88, Y, 2},
};
constexpr TFlowEntry Rule18_4[] = {  // 18: L = 4
    {89, Y, 2}, {90, Y, 1},
};
constexpr TFlowEntry Rule19_0[] = {  // 19: R = 0
    {79, Y, 2}, {80, Y, 1}, {81, Y, 2},
};
constexpr TFlowEntry Rule19_1[] = {  // 19: R = 1
    {82, B, 2}, {83, B, 0}, {84, B, 2},
};
constexpr TFlowEntry Rule20_0[] = {  // 20: Q = 0
    {95, B, 1}, {91, B, 2},
};
constexpr TFlowEntry Rule20_1[] = {  // 20: Q = 1
    {96, Y, 1}, {92, Y, 2},
};
constexpr TFlowEntry Rule20_2[] = {  // 20: Q = 2
    {97, Y, 1}, {93, Y, 2},
};
constexpr TFlowEntry Rule20_3[] = {  // 20: Q = 3
    {98, Y, 1}, {94, Y, 2},
};

constexpr TFlowInput U = TFlowInput::UpperSelector;
constexpr TFlowInput L = TFlowInput::LowerSelector;
constexpr TFlowInput R = TFlowInput::Relay2;
constexpr TFlowInput A = TFlowInput::UpperLever;
constexpr TFlowInput Q = TFlowInput::LowerLever;
constexpr TComparison Below = TComparison::Below;
constexpr TComparison Is = TComparison::Equal;
constexpr TComparison Above = TComparison::Above;
constexpr TComparison AtLeast = TComparison::AtLeast;

constexpr TFlowRule Rule(std::uint8_t number, std::span<const TFlowEntry> entries) {
  return {number, {}, 0, entries};
}
constexpr TFlowRule Rule(std::uint8_t number, TFlowCondition first,
                         std::span<const TFlowEntry> entries) {
  // The second slot repeats the first condition and the count of 1 says that one is in use;
  // testing the repeat could not change the result.
  return {number, {first, first}, 1, entries};
}
constexpr TFlowRule Rule(std::uint8_t number, TFlowCondition first, TFlowCondition second,
                         std::span<const TFlowEntry> entries) {
  return {number, {first, second}, 2, entries};
}

// Twenty rule numbers make 31 rows: rule 8 has four alternatives, 18 five, 19 two and 20 four.
// With all inputs at 0 the rows for rules 1, 7, 9, 14, 18 (L = 0), 19 (R = 0) and 20 (Q = 0)
// apply. The order of rows matters to MakeDashOrder, which keeps the first entry it meets for a
// wire.
constexpr std::array<TFlowRule, 31> Rules{{
  Rule( 1,                                       Rule1),
  Rule( 2, {U, Below, 0},                        Rule2),
  Rule( 3, {U, Above, 0},   {L, Is, 0},          Rule3),
  Rule( 4, {U, Above, 0},   {L, Above, 0},       Rule4),
  Rule( 5, {U, Is, 0},      {L, Above, 0},       Rule5),
  Rule( 6, {U, Below, 0},   {L, Above, 0},       Rule6),
  Rule( 7, {U, AtLeast, 0},                      Rule7),
  Rule( 8, {U, Is, -1},                          Rule8_m1),
  Rule( 8, {U, Is, -2},                          Rule8_m2),
  Rule( 8, {U, Is, -3},                          Rule8_m3),
  Rule( 8, {U, Is, -4},                          Rule8_m4),
  Rule( 9, {U, Is, 0},                           Rule9),
  Rule(10, {U, Is, 1},                           Rule10),
  Rule(11, {U, Is, 2},                           Rule11),
  Rule(12, {U, Is, 3},                           Rule12),
  Rule(13, {U, Is, 4},                           Rule13),
  Rule(14, {U, AtLeast, 0}, {A, Is, 0},          Rule14),
  Rule(15, {U, AtLeast, 0}, {A, Is, 1},          Rule15),
  Rule(16, {U, AtLeast, 0}, {A, Is, 2},          Rule16),
  Rule(17, {U, AtLeast, 0}, {A, Is, 3},          Rule17),
  Rule(18, {L, Is, 0},                           Rule18_0),
  Rule(18, {L, Is, 1},                           Rule18_1),
  Rule(18, {L, Is, 2},                           Rule18_2),
  Rule(18, {L, Is, 3},                           Rule18_3),
  Rule(18, {L, Is, 4},                           Rule18_4),
  Rule(19, {R, Is, 0},                           Rule19_0),
  Rule(19, {R, Is, 1},                           Rule19_1),
  Rule(20, {Q, Is, 0},                           Rule20_0),
  Rule(20, {Q, Is, 1},                           Rule20_1),
  Rule(20, {Q, Is, 2},                           Rule20_2),
  Rule(20, {Q, Is, 3},                           Rule20_3),
}};
// clang-format on

}  // namespace

std::span<const TFlowRule> FlowRules() { return Rules; }

namespace {

constexpr std::array<TFlowEntry, WireCount> MakeDashOrder() {
  std::array<TFlowEntry, WireCount> order{};
  // Indexed by wire number from 1, hence one element more than there are wires.
  std::array<bool, WireCount + 1> seen{};
  int n = 0;
  for (const TFlowRule& rule : Rules) {
    for (const TFlowEntry& entry : rule.entries) {
      // A wire listed in several rules keeps its first entry: 77 is taken from rule 3, running
      // down, not from rules 4 to 6. Wires 1 to 11 come first, from rule 1, then 99, the first
      // entry of rule 2.
      if (seen[entry.wire]) continue;
      seen[entry.wire] = true;
      order[n++] = entry;
    }
  }
  return order;
}
// Slots are filled from the front, so a wire missing from all rules would leave the last slot with
// wire 0; checking that one slot is enough.
constexpr std::array<TFlowEntry, WireCount> DashOrderTable = MakeDashOrder();
// Every wire has its dashes in some rule.
static_assert(DashOrderTable[WireCount - 1].wire != 0);

}  // namespace

std::span<const TFlowEntry> DashOrder() { return DashOrderTable; }

// Brings the inputs to one signed type, needed because U goes down to -4.
std::int16_t InputValue(const TFlowInputs& inputs, TFlowInput input) {
  switch (input) {
    case TFlowInput::UpperSelector: return inputs.U;
    case TFlowInput::LowerSelector: return inputs.L;
    case TFlowInput::Relay2: return inputs.R;
    case TFlowInput::UpperLever: return inputs.A;
    case TFlowInput::LowerLever: return inputs.Q;
  }
  return 0;
}

// Above is strict and AtLeast includes the value itself: U = 0 meets rule 7 (at least 0) but not
// rules 3 and 4 (above 0).
bool Holds(const TFlowCondition& condition, const TFlowInputs& inputs) {
  const std::int16_t value = InputValue(inputs, condition.input);
  switch (condition.comparison) {
    case TComparison::Below: return value < condition.value;
    case TComparison::Equal: return value == condition.value;
    case TComparison::Above: return value > condition.value;
    case TComparison::AtLeast: return value >= condition.value;
  }
  return false;
}

bool Applies(const TFlowRule& rule, const TFlowInputs& inputs) {
  // This shuts off even rule 1, which has no conditions and otherwise applies in every state.
  if (inputs.circuit) return false;
  for (const TFlowCondition& condition : rule.Conditions()) {
    if (!Holds(condition, inputs)) return false;
  }
  return true;
}

TFlowInputs TACUmodell::FlowInputs() const {
  TFlowInputs inputs{UpperSwitch->Position(), LowerSwitch->Position(), Relay2->State(),
                     UpperAirPosition, LowerAirPosition};
  // The notches, relay and levers are filled in either way; the circuit adds its dashes and the
  // flag that turns the rules off.
  if (circuit_ != nullptr) {
    inputs.circuit = true;
    inputs.dashes = outcome_.dashes;
  }
  return inputs;
}

bool TUnitState::CompressorRunning() const {
  if (circuit) return circuit->clutchEngaged;
  bool fed = false;
  // The walk goes through all the flowing entries, so the result is gathered with "or": once the
  // feed wire has been met, later entries cannot clear it.
  ForEachFlow(FlowInputs(), [&fed](const TFlowEntry& entry) {
    fed = fed || entry.wire == CompressorFeedWire;
  });
  return fed;
}

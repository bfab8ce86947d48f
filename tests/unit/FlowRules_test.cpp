// Which wires carry current, which way, in which colour.
#include "model/FlowRules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ModelFixture.h"

namespace {

// The defaulted equality lets two whole flow maps be compared with ==, which then covers wire,
// colour and direction together.
struct TDash {
  TColor colour;
  std::uint8_t direction;
  bool operator==(const TDash&) const = default;
};

// A multimap keeps both entries when a wire is reported twice, so size() counts reported entries,
// not distinct wires.
std::multimap<int, TDash> FlowsOf(const TFlowInputs& inputs) {
  std::multimap<int, TDash> flows;
  ForEachFlow(inputs, [&](const TFlowEntry& entry) {
    flows.emplace(entry.wire, TDash{entry.colour, entry.direction});
  });
  return flows;
}

// Returns a set, so a wire reported twice in one colour appears once here; the count in
// EachWireHasOneFlowInEveryState is what catches repeats.
std::set<int> WiresIn(const std::multimap<int, TDash>& flows, TColor colour) {
  std::set<int> wires;
  for (const auto& [wire, dash] : flows) {
    if (dash.colour == colour) wires.insert(wire);
  }
  return wires;
}

// Both ends are included: Range(27, 30) gives four wires. It is empty when first is greater than
// last.
std::set<int> Range(int first, int last) {
  std::set<int> wires;
  for (int n = first; n <= last; ++n) wires.insert(n);
  return wires;
}

std::set<int> Union(std::initializer_list<std::set<int>> sets) {
  std::set<int> all;
  for (const auto& s : sets) all.insert(s.begin(), s.end());
  return all;
}

// A wire without a dash yields direction 255, so the caller's comparison fails instead of end()
// being dereferenced.
TDash DashOn(const TFlowInputs& inputs, int wire) {
  const auto flows = FlowsOf(inputs);
  const auto it = flows.find(wire);
  return it == flows.end() ? TDash{0xFFFFFFFF, 255} : it->second;
}

// The fields run U, L, R, A, Q, so at rest only R is 1.
constexpr TFlowInputs Rest{0, 0, 1, 0, 0};

}  // namespace

TEST(FlowRulesTest, RestStateLiveWires) {
  const auto flows = FlowsOf(Rest);
  // Set equality fails on a missing wire as well as on an extra one.
  EXPECT_EQ(WiresIn(flows, clYellow),
            Union({Range(1, 11), {23, 24}, Range(27, 30), {32, 33, 38}, Range(48, 53), {73, 75}}));
  EXPECT_EQ(WiresIn(flows, clBlack),
            Union({Range(12, 15), {22, 25, 26, 63, 64, 74}, Range(82, 85), {91, 95}}));
}

// Every reachable state: each wire gets at most one colour and one direction, and every entry's
// direction fits its wire.
TEST(FlowRulesTest, EachWireHasOneFlowInEveryState) {
  TModelFixture fixture;
  for (int u = -4; u <= 4; ++u) {
    for (int l = 0; l <= 4; ++l) {
      for (int r = 0; r <= 1; ++r) {
        for (int a = 0; a <= 3; ++a) {
          for (int q = 0; q <= 3; ++q) {
            // Braces reject narrowing from a non-constant int, hence the casts. The five loops
            // make 9 * 5 * 2 * 4 * 4 = 1440 states.
            const TFlowInputs inputs{std::int16_t(u), std::int16_t(l), std::uint8_t(r),
                                     std::uint8_t(a), std::uint8_t(q)};
            // Counts start afresh for each state; a wire that is never reported has no entry,
            // which is allowed.
            std::map<int, int> runs;
            ForEachFlow(inputs, [&](const TFlowEntry& entry) {
              ++runs[entry.wire];
              const bool horizontal =
                  fixture.model->Wire(entry.wire).Orientation == TWire::Horizontal;
              // Relies on the horizontal directions being numbered up to FlowRightward and the
              // vertical ones above it. Comparing the two booleans catches a mismatch either way
              // round.
              EXPECT_EQ(horizontal, entry.direction <= FlowRightward) << "W" << int(entry.wire);
            });
            for (const auto& [wire, count] : runs) {
              EXPECT_EQ(count, 1) << "W" << wire << " U" << u << " L" << l << " R" << r << " A" << a
                                  << " Q" << q;
            }
          }
        }
      }
    }
  }
}

TEST(FlowRulesTest, CurrentReversesBetweenStates) {
  struct TCase {
    TFlowInputs inputs;
    int wire;
    std::uint8_t direction;
  };
  // Each wire appears in two states with opposite directions: W77 runs down at U 1, L 0 and up at
  // U 1, L 2.
  const TCase cases[] = {
      {{1, 0, 0, 0, 0}, 77, FlowDownward},  {{1, 0, 0, 0, 0}, 78, FlowRightward},
      {{1, 2, 0, 0, 0}, 77, FlowUpward},    {{1, 2, 0, 0, 0}, 78, FlowLeftward},
      {{0, 0, 1, 0, 0}, 51, FlowDownward},  {{-1, 0, 1, 0, 0}, 51, FlowUpward},
      {{0, 0, 1, 0, 0}, 75, FlowLeftward},  {{-1, 0, 1, 0, 0}, 75, FlowRightward},
      {{-2, 0, 1, 0, 0}, 53, FlowDownward}, {{0, 0, 1, 0, 0}, 53, FlowUpward},
      {{-2, 0, 1, 0, 0}, 73, FlowLeftward}, {{0, 0, 1, 0, 0}, 73, FlowRightward},
      {{-3, 0, 1, 0, 0}, 25, FlowLeftward}, {{-3, 0, 1, 0, 0}, 26, FlowUpward},
      {{0, 0, 1, 0, 0}, 25, FlowRightward}, {{0, 0, 1, 0, 0}, 26, FlowDownward},
      {{2, 1, 0, 0, 0}, 59, FlowLeftward},  {{0, 1, 0, 0, 0}, 59, FlowRightward},
      {{2, 1, 0, 0, 0}, 62, FlowUpward},    {{0, 1, 0, 0, 0}, 62, FlowDownward},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DashOn(c.inputs, c.wire).direction, c.direction)
        << "W" << c.wire << " U" << c.inputs.U << " L" << c.inputs.L;
  }
}

TEST(FlowRulesTest, UpperLeverMattersOnlyFromUpperNotchZero) {
  for (int u = -4; u <= 4; ++u) {
    const TFlowInputs pushed{std::int16_t(u), 0, 1, 0, 0};
    const TFlowInputs pulled{std::int16_t(u), 0, 1, 3, 0};
    // The maps must be equal for U -4 to -1 and must differ for 0 to 4, so a lever that has no
    // effect at 0 fails too.
    EXPECT_EQ(FlowsOf(pushed) == FlowsOf(pulled), u < 0) << u;
  }
}

TEST(FlowRulesTest, WaterTapWiresNeedLowerPastZeroOrUpperAbove) {
  const std::set<int> tapWires = Union({Range(59, 62), Range(76, 78)});
  const auto live = [&](TFlowInputs inputs) {
    std::set<int> found;
    for (const auto& [wire, dash] : FlowsOf(inputs)) {
      if (tapWires.count(wire)) found.insert(wire);
    }
    return found;
  };
  EXPECT_TRUE(live({0, 0, 1, 0, 0}).empty());
  EXPECT_TRUE(live({-2, 0, 1, 0, 0}).empty());
  EXPECT_EQ(live({2, 0, 0, 0, 0}), tapWires);
  // Exact equality also requires W59 to W62 and W76 to be without dashes here.
  EXPECT_EQ(live({-2, 3, 1, 0, 0}), (std::set<int>{77, 78}));
}

TEST(FlowRulesTest, InputsOutOfRangeAddNoDashes) {
  const auto rest = FlowsOf(Rest);
  const auto count = [](const std::multimap<int, TDash>& flows) { return flows.size(); };
  // Rest has at least 44 entries (28 yellow and 16 black in RestStateLiveWires), so these unsigned
  // subtractions cannot wrap.
  EXPECT_EQ(count(FlowsOf({0, 0, 1, 4, 0})), count(rest) - 5);      // rule 14 gone
  EXPECT_EQ(count(FlowsOf({0, 0, 2, 0, 0})), count(rest) - 3);      // rule 19 gone
  EXPECT_EQ(count(FlowsOf({0, 0, 1, 0, 9})), count(rest) - 2);      // rule 20 gone
  // L 7 loses one entry and gains seven, a net of six more than at rest.
  EXPECT_EQ(count(FlowsOf({0, 7, 1, 0, 0})), count(rest) - 1 + 7);  // rule 18 gone, rule 5 on
}

// The frame reads the state afresh: a change of a lever position shows in the next frame.
TEST(FlowRulesTest, FrameFollowsTheLowerLever) {
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  model.FlowPhase = 9;  // the next frame uses phase 0
  model.Paint();
  // W95 (y 508, x 685..763) carries black dashes rightward at rest.
  EXPECT_EQ(model.Buffer->Pixel(685, 508), clBlack);
  model.LowerAirPosition = 2;
  // Paint moves the phase on, so it is set again to draw both frames at phase 0; otherwise the
  // sampled pixels could differ because the dashes had shifted, not because of the lever.
  model.FlowPhase = 9;
  model.Paint();
  EXPECT_EQ(model.Buffer->Pixel(685, 508), clWhite);   // W95's tracer
  EXPECT_EQ(model.Buffer->Pixel(685, 578), clYellow);  // W97 now
}

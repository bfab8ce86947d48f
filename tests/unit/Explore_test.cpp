// Inspecting the circuit: the connection table, what lies under the pointer, the words for
// it, and tracing a pinned wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "circuit/Circuit.h"
#include "practice/Exercise.h"
#include "circuit/Follow.h"
#include "explore/Connections.h"
#include "explore/CurrentPaths.h"
#include "explore/Describe.h"
#include "explore/Diagram.h"
#include "explore/HitTest.h"
#include "explore/Legend.h"
#include "explore/Trace.h"
#include "explore/TraceWords.h"
#include "model/ModelUnit.h"
#include "platform/Canvas.h"

namespace {

// The model with the program's own pictures, so parts have their real sizes.
class ExploreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory_ = std::make_unique<TScopedWorkingDirectory>(RunDir());
    host_ = std::make_unique<TFakeHost>();
    model_ = std::make_unique<TACUmodell>(*host_);
    diagram_ = std::make_unique<TDiagram>(DiagramOf(TModelUnit(*model_)));
    connections_ = std::make_unique<TConnectionTable>(BuildConnections(*diagram_));
    map_ = std::make_unique<THitMap>(*diagram_);
  }
  static void TearDownTestSuite() {
    map_.reset();
    connections_.reset();
    diagram_.reset();
    model_.reset();
    host_.reset();
    directory_.reset();
  }

  static std::string End(int wire, int side) {
    return DescribeEnd(*diagram_, connections_->ends[wire][side]);
  }
  static int PartNamed(const std::string& name) {
    for (int p = 0; p < static_cast<int>(diagram_->parts.size()); ++p) {
      if (diagram_->parts[p].name == name) return p;
    }
    return -1;
  }

  static inline std::unique_ptr<TScopedWorkingDirectory> directory_;
  static inline std::unique_ptr<TFakeHost> host_;
  static inline std::unique_ptr<TACUmodell> model_;
  static void CheckEveryPath(const std::vector<TFlowInputs>& settings, int& paths);

  static inline std::unique_ptr<TDiagram> diagram_;
  static inline std::unique_ptr<TConnectionTable> connections_;
  static inline std::unique_ptr<THitMap> map_;
};

constexpr TFlowInputs Rest{0, 0, 1, 0, 0};

std::set<int> HighlightedSet(const TTrace& trace) {
  std::set<int> wires;
  for (int n = 1; n <= TDiagram::WireCount; ++n) {
    if (trace.Highlighted(n)) wires.insert(n);
  }
  return wires;
}

}  // namespace

// Joins and terminals checked by eye against the diagram.
TEST_F(ExploreTest, ConnectionTableMatchesTheDiagram) {
  struct TCase {
    int wire;
    int side;  // 0 start (left or upper) end, 1 far end
    const char* meets;
  } const cases[] = {
      {25, 0, "W22"},          // one pixel left of W22's line
      {12, 0, "W13 and W64"},  // a T: W64 ends 5 pixels above
      {15, 0, "W14"},          // two pixels below W14
      {15, 1, "Upper air lever, feed"},
      {24, 1, "Upper air lever, contact of position 0 (in)"},
      {98, 0, "Lower air lever, contact of position 3 (out)"},
      {22, 0, "Upper quantity, terminal 1"},
      {38, 0, "Right recirculation flap, terminal 1"},
      {31, 0, "Right recirculation flap, terminal 5"},
      {30, 1, "W38"},
      {23, 0, "Diode 3, triangle (anode) end"},
      {22, 1, "Diode 3, bar (cathode) end"},
      {36, 1, "W37 and W39"},  // not W40, which passes 5 pixels to the left
      {41, 1, "Cam wheel 2, lower left"},
      {1, 1, "Battery"},
      {3, 1, "Fuse 11"},
      {100, 1, "Compressor"},
      {82, 1, "Relay 2, upper right"},
      {10, 0, "Relay 2, lower right"},
      {5, 0, "Cam wheel 1, bottom"},
      {44, 1, "Cam wheel 3, left"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(End(c.wire, c.side), c.meets) << "W" << c.wire << " end " << c.side;
  }
  // The feed bus is one net; the two ends of a diode are two.
  for (int wire : {3, 4, 5, 6, 7, 8, 9, 10, 11})
    EXPECT_EQ(connections_->net[wire], connections_->net[4]);
  EXPECT_NE(connections_->net[22], connections_->net[23]);
  EXPECT_TRUE(connections_->Joined(52, 53));
  EXPECT_FALSE(connections_->Joined(4, 16));  // they cross without joining
  std::printf("connection table: %d junctions, %d terminals, %d part contacts, %d nets\n",
              connections_->junctionCount, connections_->terminalCount, connections_->partCount,
              connections_->netCount);
}

TEST_F(ExploreTest, HitTestNamesTheTopmostThing) {
  struct TCase {
    int x, y;
    THit::TKind kind;
    const char* what;  // "W4" or a part's name
  } const cases[] = {
      {300, 462, THit::TKind::Wire, "W4"},   // W4's top edge pixel
      {300, 467, THit::TKind::Wire, "W4"},   // its bottom edge pixel
      {300, 465, THit::TKind::Wire, "W4"},   // the tracer
      {163, 465, THit::TKind::Wire, "W16"},  // W16 crosses W4 and is drawn later
      {376, 370, THit::TKind::Wire, "W54"},  // W54 over W30
      {131, 400, THit::TKind::Wire, "W25"},  // W25 drawn over W22 where it starts
      {104, 567, THit::TKind::Wire, "W1"},   // the round end, below the end point
      {885, 120, THit::TKind::Paper, ""},           {150, 60, THit::TKind::Part, "Upper quantity"},
      {563, 235, THit::TKind::Part, "Relay 1"},     {204, 372, THit::TKind::Part, "Diode 2"},
      {228, 420, THit::TKind::Part, "Cam wheel 1"}, {380, 560, THit::TKind::Part, "Upper selector"},
      {80, 610, THit::TKind::Part, "Battery"},      {900, 450, THit::TKind::Part, "Compressor"},
  };
  for (const TCase& c : cases) {
    const THit hit = HitAt(*diagram_, *map_, c.x, c.y);
    EXPECT_EQ(hit.kind, c.kind) << c.x << "," << c.y;
    const std::string what = hit.kind == THit::TKind::Wire   ? "W" + std::to_string(hit.wire)
                             : hit.kind == THit::TKind::Part ? diagram_->parts[hit.part].name
                                                             : "";
    EXPECT_EQ(what, c.what) << c.x << "," << c.y;
  }
  // Just outside W4's body.
  EXPECT_NE(HitAt(*diagram_, *map_, 300, 461).wire, 4);
  EXPECT_NE(HitAt(*diagram_, *map_, 300, 468).wire, 4);
}

TEST_F(ExploreTest, DescriptionsInWords) {
  TUnitState state;
  const int waterTap = ActuatorIndex(TPartId::WaterTap);
  state.positions[waterTap] = 3;
  state.targets[waterTap] = 5;
  ASSERT_EQ(state.FlowInputs().L, Rest.L);
  const auto wire = [&](int n) { return DescribeWire(*diagram_, *connections_, Rest, n); };
  EXPECT_EQ(wire(24),
            "W24: blue with brown tracer (U/N); live, yellow dashes running leftward; from W15 "
            "through "
            "Upper air lever to W23");
  // Where the current comes from names only wires that bring it (W32 takes W30's current).
  EXPECT_EQ(wire(30),
            "W30: red with green tracer (R/G); live, yellow dashes running rightward; from W32 to "
            "W38");
  EXPECT_EQ(wire(33),
            "W33: red with green tracer (R/G); live (too short to show a dash); from Cam wheel 1, "
            "right to W32");
  EXPECT_EQ(wire(4).substr(0, 24), "W4: plain green (G); liv");
  EXPECT_EQ(wire(54).substr(0, 47), "W54: yellow with white tracer (Y/W); dead; betw");
  EXPECT_EQ(DescribeActuator(waterTap, 3, 5), "Water tap: position 3, moving to 5");
  EXPECT_EQ(DescribeActuator(waterTap, 5, 5), "Water tap: position 5, at rest");
  EXPECT_EQ(DescribeSelector(0, 1).substr(0, 40), "Upper selector: at 1 (heating, 1 of 4); ");
  EXPECT_EQ(DescribeSelector(0, -3).substr(0, 41), "Upper selector: at -3 (cooling, 3 of 4); ");
  EXPECT_EQ(DescribeSelector(0, 0).substr(0, 31), "Upper selector: at 0 (neutral);");
  EXPECT_EQ(DescribeSelector(1, 2).substr(0, 26), "Lower selector: at 2 of 4;");
  const int rightFlap = ActuatorIndex(TPartId::RightRecirculationFlap);
  EXPECT_EQ(DescribeActuator(rightFlap, 5, 0),
            "Right recirculation flap: position 5, moves with the left flap");
  EXPECT_EQ(DescribeRelay(1, 1).substr(0, 17), "Relay 2: released");
  EXPECT_EQ(DescribeRelay(0, 0).substr(0, 18), "Relay 1: energised");
  EXPECT_EQ(DescribePart(*diagram_, state, PartNamed("Water tap")).substr(0, 34),
            "Water tap: position 3, moving to 5");
  EXPECT_EQ(DescribeHit(*diagram_, *connections_, state, THit{}), PaperHint);
  for (int p = 0; p < static_cast<int>(diagram_->parts.size()); ++p) {
    EXPECT_FALSE(DescribePart(*diagram_, state, p).empty()) << diagram_->parts[p].name;
  }
}

// Black dashes run where a yellow or white tracer would hide yellow ones (what the legend says).
TEST_F(ExploreTest, BlackDashesExactlyOnYellowOrWhiteTracers) {
  for (const TFlowRule& rule : FlowRules()) {
    for (const TFlowEntry& entry : rule.entries) {
      const std::uint8_t tracer = diagram_->Wire(entry.wire).tracer;
      EXPECT_EQ(entry.colour == clBlack, tracer == WireYellow || tracer == WireWhite)
          << "W" << int(entry.wire);
    }
  }
}

TEST_F(ExploreTest, ExplanationsFollowTheControls) {
  struct TCase {
    TFlowInputs inputs;
    int wire;
    const char* starts;
  } const cases[] = {
      {Rest, 24,
       "W24 is live while the upper selector is at 0 or above (neutral or heating) and the upper "
       "air lever is pushed in (rule 14).\nPath from feed to return: Cam wheel 4, left \u2192 W12 "
       "\u2192 W13 \u2192 W14 \u2192 W15 \u2192 Upper air lever \u2192 W24 \u2192 W23 \u2192 "
       "Diode 3 \u2192 W22 \u2192 W25 \u2192 W26 \u2192 Cam wheel 1, upper left.\nFrom W12 the "
       "current divides: this path goes on through W13, a branch through W64."},
      // The path through the wire asked about, not the whole rule's runs.
      {Rest, 27,
       "W27 is live while the upper selector is at 0 or above (neutral or heating) (rule 7).\n"
       "Path from feed to return: Cam wheel 1, right \u2192 W33 \u2192 W32 \u2192 W29 \u2192 "
       "Diode 2 \u2192 W28 \u2192 W27 \u2192 Left recirculation flap, terminal 1.\nFrom W32 the "
       "current divides: this path goes on through W29, a branch through W30."},
      // Fed from W25 where W23 is dead; W59's current comes from W60.
      {{-1, 0, 1, 0, 0}, 22,
       "W22 is live while the upper selector is below 0 (cooling) (rule 2).\nPath from feed to "
       "return: Cam wheel 1, upper left \u2192 W26 \u2192 W25 \u2192 W22 \u2192 Upper quantity, "
       "terminal 1."},
      {{2, 1, 0, 0, 0}, 59,
       "W59 is live while the upper selector is above 0 (heating) and the lower selector is above "
       "0 (rule 4).\nPath from feed to return: Cam wheel 4, upper left \u2192 W62 \u2192 W61 "
       "\u2192 W60 \u2192 W59 \u2192 W76 \u2192 Relay 2, lower left."},
      {Rest, 4, "W4 is always live (rule 1)."},
      {Rest, 54,
       "W54 is dead now.\nIt would be live while the upper selector is at 1 (heating, 1 of 4) "
       "(rule 10)."},
      {{1, 0, 0, 0, 0}, 54, "W54 is live while the upper selector is at 1 (heating, 1 of 4) (rule 10)."},
      {Rest, 77,
       "W77 is dead now.\nIt would be live while the upper selector is above 0 (heating) and the "
       "lower selector is at 0 of 4 (rule 3); or while the upper selector is above 0 (heating) "
       "and the lower selector is above 0 (rule 4)"},
      // A condition on relay 2 says which settings energise it.
      {{0, 0, 0, 0, 0}, 80,
       "W80 is live while relay 2 is energised (as it is while the upper selector is above 0 "
       "(heating), or the upper selector is at 0 (neutral) with the lower selector above 0) "
       "(rule 19)."},
      {Rest, 82,
       "W82 is live while relay 2 is released (as it is while the upper selector is below 0 "
       "(cooling), or the upper selector is at 0 (neutral) with the lower selector at 0 of 4) "
       "(rule 19)."},
      {{0, 0, 1, 0, 3}, 98, "W98 is live while the lower air lever is pulled out (rule 20)."},
  };
  for (const TCase& c : cases) {
    const std::string text = ExplainWire(*diagram_, *connections_, c.inputs, c.wire);
    EXPECT_EQ(text.substr(0, std::string(c.starts).size()), c.starts) << text;
  }
}

TEST_F(ExploreTest, PinnedWireHighlightsItsLivePath) {
  TTrace trace(*diagram_);
  EXPECT_TRUE(HighlightedSet(trace).empty());
  trace.Pin(24);
  EXPECT_TRUE(trace.Update(Rest, *connections_));
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{12, 13, 14, 15, 22, 23, 24, 25, 26}));
  EXPECT_FALSE(trace.Update(Rest, *connections_));
  trace.Pin(54);  // dead: only itself
  trace.Update(Rest, *connections_);
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{54}));
  EXPECT_TRUE(trace.Update({-2, 0, 1, 0, 0}, *connections_));  // still dead
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{54}));
  trace.Pin(61);
  trace.Update({1, 2, 0, 0, 0}, *connections_);  // rule 4: the route through W61 only
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{59, 60, 61, 62, 76}));
  trace.Update({-1, 2, 0, 0, 0}, *connections_);  // dead
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{61}));
}

// A wire that leaves the path when the controls change is faded in the very next picture.
TEST_F(ExploreTest, WireLeavingThePathFadesAtOnce) {
  const std::uint8_t phase = model_->FlowPhase;  // the model is shared: leave its phase be
  model_->Paint();
  model_->FlowPhase = phase;
  TBitmap& frame = model_->Picture();
  const TWireShape& w59 = diagram_->Wire(59);
  const int x = (w59.x + w59.EndX()) / 2;
  const int y = (w59.y + w59.EndY()) / 2;
  TTrace trace(*diagram_);
  trace.Pin(61);
  trace.Update({1, 2, 0, 0, 0}, *connections_);  // W59 on the path
  ASSERT_NE(trace.Highlight(frame), nullptr);
  EXPECT_EQ(trace.Highlight(frame)->Pixel(x, y), frame.Pixel(x, y));
  trace.Update({-1, 2, 0, 0, 0}, *connections_);  // W61 dead: only itself
  EXPECT_NE(trace.Highlight(frame)->Pixel(x, y), frame.Pixel(x, y));
}

// The highlighted copy keeps the path's pixels, fades the rest and frames the pinned wire, at
// the frame's own scale; unpinned, the frame is shown as it is.
TEST_F(ExploreTest, HighlightKeepsThePathAndUnpinningRestoresTheFrame) {
  model_->Paint();
  TBitmap& frame = model_->Picture();
  TTrace trace(*diagram_);
  EXPECT_EQ(trace.Highlight(frame), nullptr);
  trace.Pin(24);
  trace.Update(Rest, *connections_);
  for (int scale : {1, 2}) {
    TBitmap scaled(943 * scale, 642 * scale);
    for (int y = 0; y < scaled.Height(); ++y) {
      for (int x = 0; x < scaled.Width(); ++x) {
        scaled.SetPixel(x, y, frame.Pixel(x / scale, y / scale));
      }
    }
    const TBitmap* shown = trace.Highlight(scale == 1 ? frame : scaled);
    ASSERT_NE(shown, nullptr);
    const TBitmap& source = scale == 1 ? frame : scaled;
    const auto at = [&](const TBitmap& b, int x, int y) { return b.Pixel(x * scale, y * scale); };
    EXPECT_EQ(at(*shown, 200, 508), at(source, 200, 508)) << scale;    // W24, on the path
    EXPECT_EQ(at(*shown, 131, 300), at(source, 131, 300)) << scale;    // W22, on the path
    EXPECT_EQ(at(source, 300, 465), clYellow);                         // a dash on W4 (phase 3)...
    EXPECT_NE(at(*shown, 300, 465), clYellow) << scale;                // ... faded
    EXPECT_EQ(at(*shown, 885, 120), DiagramColour) << scale;           // paper stays paper
    EXPECT_EQ(at(*shown, 200, 508 - 6), TTrace::MarkColour) << scale;  // the mark above W24
    EXPECT_EQ(at(*shown, 200, 508 + 5), TTrace::MarkColour) << scale;  // and below
  }
  trace.Unpin();
  EXPECT_EQ(trace.Highlight(frame), nullptr);
}

namespace {

// Every setting of the controls the rules can read, with relay 2 as the selector turns leave
// it: energised with the upper selector above 0, or at 0 with the lower one above 0.
std::vector<TFlowInputs> EverySetting() {
  std::vector<TFlowInputs> settings;
  for (std::int16_t u = -4; u <= 4; ++u) {
    for (std::int16_t l = 0; l <= 4; ++l) {
      const std::uint8_t relay2 = (u > 0 || (u == 0 && l > 0)) ? 0 : 1;
      for (std::uint8_t a = 0; a <= 3; ++a) {
        for (std::uint8_t q = 0; q <= 3; ++q) settings.push_back({u, l, relay2, a, q});
      }
    }
  }
  return settings;
}

std::vector<std::string> SplitArrows(const std::string& line) {
  std::vector<std::string> pieces;
  const std::string arrow = " \u2192 ";
  std::size_t from = 0;
  for (std::size_t at; (at = line.find(arrow, from)) != std::string::npos; from = at + arrow.size())
    pieces.push_back(line.substr(from, at - from));
  pieces.push_back(line.substr(from));
  return pieces;
}

int WireNumber(const std::string& piece) {
  if (piece.size() < 2 || piece[0] != 'W') return 0;
  for (std::size_t k = 1; k < piece.size(); ++k) {
    if (piece[k] < '0' || piece[k] > '9') return 0;
  }
  return std::stoi(piece.substr(1));
}

}  // namespace

// The path of a traced wire, read back from its words in each setting: it names the wire; two
// wires written next to each other meet, and the current leaves the first where it enters the
// second; every wire on it is live; it starts where a part feeds it and ends where a part takes
// the current; every place on it where the current divides is named. Counts the paths read.
void ExploreTest::CheckEveryPath(const std::vector<TFlowInputs>& settings, int& paths) {
  const auto side = [](const TFlowEntry& dash, bool entering) {
    const bool fromStart = dash.direction == FlowRightward || dash.direction == FlowDownward;
    return (fromStart == entering) ? 0 : 1;
  };
  const auto meetsOnlyWires = [](const TWireEnd& end) {
    return std::all_of(end.meets.begin(), end.meets.end(),
                       [](const TMeeting& m) { return m.kind == TMeeting::TKind::Wire; });
  };
  for (const TFlowInputs& inputs : settings) {
    const std::string setting = "U" + std::to_string(inputs.U) + " L" + std::to_string(inputs.L) +
                                " A" + std::to_string(inputs.A) + " Q" + std::to_string(inputs.Q) +
                                (inputs.circuit ? " (circuit)" : "");
    std::array<const TFlowEntry*, TDiagram::WireCount + 1> dash{};
    std::vector<TFlowEntry> entries;
    ForEachFlow(inputs, [&](const TFlowEntry& entry) { entries.push_back(entry); });
    for (const TFlowEntry& entry : entries) dash[entry.wire] = &entry;
    for (const TFlowEntry& clicked : entries) {
      const int wire = clicked.wire;
      const std::string path = PathText(*diagram_, *connections_, inputs, wire);
      const std::string line = path.substr(0, path.find('\n'));
      SCOPED_TRACE(setting + ", W" + std::to_string(wire) + ": " + path);
      ++paths;
      const std::vector<std::string> pieces = SplitArrows(line.substr(0, line.size() - 1));
      ASSERT_GE(pieces.size(), 3u);
      std::vector<int> wires;
      for (const std::string& piece : pieces) {
        if (const int n = WireNumber(piece)) wires.push_back(n);
      }
      ASSERT_FALSE(wires.empty());
      EXPECT_NE(std::find(wires.begin(), wires.end(), wire), wires.end());
      EXPECT_EQ(WireNumber(pieces.front()), 0) << "starts at a wire";
      EXPECT_EQ(WireNumber(pieces.back()), 0) << "ends at a wire";
      for (const int n : wires) ASSERT_NE(dash[n], nullptr) << "W" << n << " is dead";
      const TWireEnd& feed = connections_->ends[wires.front()][side(*dash[wires.front()], true)];
      const TWireEnd& drain = connections_->ends[wires.back()][side(*dash[wires.back()], false)];
      EXPECT_FALSE(meetsOnlyWires(feed)) << "no part feeds W" << wires.front();
      EXPECT_FALSE(meetsOnlyWires(drain)) << "no part takes the current of W" << wires.back();
      for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        const int a = WireNumber(pieces[k]);
        const int b = WireNumber(pieces[k + 1]);
        if (a == 0 || b == 0) continue;
        // Where they meet: the current flows into that point along a and out of it along b.
        bool passes = false;
        for (int s = 0; s < 2; ++s) {
          for (const TMeeting& m : connections_->ends[a][s].meets) {
            if (m.kind == TMeeting::TKind::Wire && m.wire == b)
              passes = passes || s == side(*dash[a], false);
          }
          for (const TMeeting& m : connections_->ends[b][s].meets) {
            if (m.kind == TMeeting::TKind::Wire && m.wire == a)
              passes = passes || s == side(*dash[b], true);
          }
        }
        EXPECT_TRUE(passes) << "W" << a << " does not pass its current to W" << b;
      }
      const TCurrentFlow flow = CurrentFlowOf(*diagram_, *connections_, inputs);
      for (std::size_t k = 0; k + 1 < wires.size(); ++k) {
        if (flow.to[wires[k]].size() > 1) {
          EXPECT_NE(path.find("From W" + std::to_string(wires[k]) + " the current divides"),
                    std::string::npos);
        }
      }
    }
  }
}

TEST_F(ExploreTest, EveryPathFollowsTheCurrentFromAFeedToAReturn) {
  int paths = 0;
  CheckEveryPath(EverySetting(), paths);
  EXPECT_GT(paths, 10000);
}

// The same where a circuit with a fault in decides the current: one fault of every kind, in
// every state of the selectors, with the levers pushed in and pulled out.
TEST_F(ExploreTest, EveryPathUnderAFaultFollowsTheCurrent) {
  using K = TFaultKind;
  const auto fault = [](K kind, int wire, TPartId part, int contact = 0) {
    TFault f;
    f.kind = kind;
    f.wire = wire;
    f.part = part;
    f.contact = contact;
    return f;
  };
  const TFault faults[] = {
      fault(K::OpenWire, 52, TPartId::Fuse),
      fault(K::HighResistance, 24, TPartId::Fuse),
      fault(K::ShortToGround, 78, TPartId::Fuse),
      fault(K::BlownFuse, 0, TPartId::Fuse),
      fault(K::RelayStuckOpen, 0, TPartId::Relay2),
      fault(K::RelayStuckClosed, 0, TPartId::Relay2),
      fault(K::RelayCoilOpen, 0, TPartId::Relay1),
      fault(K::DiodeOpen, 0, TPartId::Diode2),
      fault(K::DiodeShorted, 0, TPartId::Diode7),
      fault(K::ActuatorSeized, 0, TPartId::WaterTap),
      fault(K::ContactOpen, 0, TPartId::Wheel3, 2),
  };
  const TCircuit circuit;
  TSolver solver(circuit);
  TCircuitFollower follower(solver);
  std::vector<TFlowInputs> settings;
  for (const TFault& f : faults) {
    ASSERT_EQ(FaultMisfit(f), "");
    follower.SetFaults({f});
    for (int upper = -4; upper <= 4; ++upper) {
      for (int lower = 0; lower <= 4; ++lower) {
        for (int levers : {0, 3}) {
          TUnitState state = ControlState(upper, lower, levers, levers);
          state.circuit = follower.Decide(state);
          settings.push_back(state.FlowInputs());
        }
      }
    }
  }
  int paths = 0;
  CheckEveryPath(settings, paths);
  EXPECT_GT(paths, 10000);
}

// What the trace says energises or releases relay 2 is what the selector turns do: a long
// walk over every notch of both selectors, both ways, and a seeded random walk.
TEST(Relay2Words, TheSettingsNamedAreWhatTheTurnsLeave) {
  TScopedWorkingDirectory directory(RunDir());
  TFakeHost host;
  TACUmodell model(host);
  TModelUnit unit(model);
  const auto check = [&unit](const std::string& how) {
    const TUnitState state = unit.State();
    const TFlowInputs inputs = state.FlowInputs();
    for (const std::uint8_t relay : {0, 1}) {
      bool named = false;
      for (const TRelay2Setting& setting : Relay2Settings(relay)) {
        bool all = true;
        for (int k = 0; k < setting.count; ++k) all = all && Holds(setting.conditions[k], inputs);
        named = named || all;
      }
      EXPECT_EQ(named, state.relays[1] == relay)
          << how << ": upper " << state.Selector(TSelectorId::Upper) << ", lower "
          << state.Selector(TSelectorId::Lower) << ", relay 2 " << int(state.relays[1]);
    }
  };
  const auto turn = [&](TSelectorId selector, TNotchDirection direction) {
    unit.TurnSelector(selector, direction);
    check("walk");
  };
  check("rest");
  for (const TNotchDirection upperWay : {TNotchDirection::Lower, TNotchDirection::Higher,
                                         TNotchDirection::Lower}) {
    for (int upper = 0; upper < 9; ++upper) {
      for (int lower = 0; lower < 4; ++lower) turn(TSelectorId::Lower, TNotchDirection::Higher);
      for (int lower = 0; lower < 4; ++lower) turn(TSelectorId::Lower, TNotchDirection::Lower);
      turn(TSelectorId::Upper, upperWay);
    }
  }
  std::uint32_t seed = 12345;
  for (int k = 0; k < 3000; ++k) {
    seed = seed * 1664525u + 1013904223u;
    turn((seed >> 16) % 2 ? TSelectorId::Upper : TSelectorId::Lower,
         (seed >> 17) % 2 ? TNotchDirection::Higher : TNotchDirection::Lower);
  }
}

// Where a faded wire is drawn across a wire of the traced path, the crossing shows the faded
// wire, not a bright square of it.
TEST_F(ExploreTest, CrossingsOnATracedWireAreFaded) {
  model_->Paint();
  TBitmap& frame = model_->Picture();
  TTrace trace(*diagram_);
  trace.Pin(24);
  trace.Update(Rest, *connections_);
  const TBitmap& shown = *trace.Highlight(frame);
  int crossings = 0;
  std::array<int, TDiagram::WireCount + 1> drawn{};
  for (int k = 0; k < WireCount; ++k) drawn[WireDrawOrder[k]] = k;
  for (int bright = 1; bright <= WireCount; ++bright) {
    if (!trace.Highlighted(bright)) continue;
    for (int faded = 1; faded <= WireCount; ++faded) {
      const TWireShape& a = diagram_->Wire(bright);
      const TWireShape& b = diagram_->Wire(faded);
      if (trace.Highlighted(faded) || drawn[faded] < drawn[bright] ||
          a.Horizontal() == b.Horizontal())
        continue;
      const TWireShape& h = a.Horizontal() ? a : b;
      const TWireShape& v = a.Horizontal() ? b : a;
      // A crossing proper: each passes the other's line with room to spare.
      if (v.x <= h.x + 4 || v.x >= h.endCoord - 4 || h.y <= v.y + 4 || h.y >= v.endCoord - 4)
        continue;
      ++crossings;
      EXPECT_NE(shown.Pixel(v.x, h.y), frame.Pixel(v.x, h.y)) << "W" << faded << " over W" << bright;
    }
  }
  EXPECT_GT(crossings, 0);
}

// The legend's word on dashes holds for every wire: the wires that can be live without a dash
// are exactly those too short for one, and it names them.
TEST(LegendWords, NamesTheLiveWiresTooShortForADash) {
  EXPECT_EQ(LiveWiresWithoutDashes(), (std::vector<int>{33, 41, 59, 90}));
  const std::vector<std::string> notes = LegendNotes();
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& note) {
    return note.find("except W33, W41, W59 and W90: too short to show a dash") != std::string::npos;
  }));
}

// Inspecting the circuit: the connection table, what lies under the pointer, the words for
// it, and tracing a pinned wire.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "explore/Connections.h"
#include "explore/Describe.h"
#include "explore/Diagram.h"
#include "explore/HitTest.h"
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
            "W24: blue with brown tracer; live, yellow dashes running leftward; from Upper air "
            "lever, contact of position 0 (in) to W23");
  EXPECT_EQ(wire(4).substr(0, 20), "W4: plain green; liv");
  EXPECT_EQ(wire(54).substr(0, 41), "W54: yellow with white tracer; dead; betw");
  EXPECT_EQ(DescribeActuator(waterTap, 3, 5), "Water tap: position 3, moving to 5");
  EXPECT_EQ(DescribeActuator(waterTap, 5, 5), "Water tap: position 5, at rest");
  EXPECT_EQ(DescribeSelector(0, 1).substr(0, 37), "Upper selector: heating, notch 1 of 4");
  EXPECT_EQ(DescribeSelector(0, -3).substr(0, 37), "Upper selector: cooling, notch 3 of 4");
  EXPECT_EQ(DescribeSelector(1, 2).substr(0, 30), "Lower selector: notch 2 of 4; ");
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
       "W24 is live while the upper selector is at 0 or above and the upper air lever is pushed "
       "in (rule 14).\nPath from feed to return: Upper air lever, contact of position 0 (in) "
       "\u2192 W24 \u2192 W23 \u2192 Diode 3, bar (cathode) end \u2192 W22 \u2192 W25 \u2192 W26 "
       "\u2192 Cam wheel 1, upper left."},
      {Rest, 4, "W4 is always live (rule 1)."},
      {Rest, 54, "W54 is dead now.\nIt would be live while the upper selector is at 1 (rule 10)."},
      {{1, 0, 0, 0, 0}, 54, "W54 is live while the upper selector is at 1 (rule 10)."},
      {Rest, 77,
       "W77 is dead now.\nIt would be live while the upper selector is above 0 and the lower "
       "selector is at 0 (rule 3); or while the upper selector is above 0 and the lower selector "
       "is above 0 (rule 4)"},
      {{0, 0, 0, 0, 0}, 80, "W80 is live while relay 2 is energised (rule 19)."},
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
  EXPECT_TRUE(trace.Update(Rest));
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{22, 23, 24, 25, 26}));
  EXPECT_FALSE(trace.Update(Rest));
  trace.Pin(54);  // dead: only itself
  trace.Update(Rest);
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{54}));
  EXPECT_TRUE(trace.Update({-2, 0, 1, 0, 0}));  // still dead
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{54}));
  trace.Pin(77);
  trace.Update({1, 2, 0, 0, 0});  // rule 4
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{59, 60, 61, 62, 76, 77, 78}));
  trace.Update({-1, 2, 0, 0, 0});  // rule 6
  EXPECT_EQ(HighlightedSet(trace), (std::set<int>{77, 78}));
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
  trace.Pin(77);
  trace.Update({1, 2, 0, 0, 0});  // W59 on the path
  ASSERT_NE(trace.Highlight(frame), nullptr);
  EXPECT_EQ(trace.Highlight(frame)->Pixel(x, y), frame.Pixel(x, y));
  trace.Update({-1, 2, 0, 0, 0});  // only W77 and W78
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
  trace.Update(Rest);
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

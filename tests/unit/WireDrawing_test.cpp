// Wire bodies and flow dashes.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "platform/Canvas.h"

namespace {

// A model whose wire drawing is exercised on a small paper bitmap of its own.
class WireDrawingTest : public ::testing::Test {
 protected:
  // Each test runs on a fresh fixture object, so it starts with a cleared sheet and a model of its
  // own.
  WireDrawingTest() : paper_(60, 60) { Clear(); }

  // Tests that draw several cases in a loop call this before each one. Otherwise the dashes of the
  // previous case would still be there to be counted or compared.
  void Clear() {
    paper_.Canvas().SetBrushColor(DiagramColour);
    paper_.Canvas().FillRect(0, 0, paper_.Width(), paper_.Height());
  }

  // The positions along a wire (x for horizontal, y for vertical) of pixels in `colour` on
  // its centre line.
  std::vector<int> Marked(const TWire& wire, TColor colour) {
    // The scan covers the whole bitmap and not just the span of the wire, so a dash painted past
    // either end is found too. Positions come out in ascending order, which lets callers take
    // front() and back() as the outermost pixels.
    std::vector<int> at;
    const bool horizontal = wire.Orientation == TWire::Horizontal;
    const int size = horizontal ? paper_.Width() : paper_.Height();
    for (int i = 0; i < size; ++i) {
      const TColor c = horizontal ? paper_.Pixel(i, wire.Y) : paper_.Pixel(wire.X, i);
      if (c == colour) at.push_back(i);
    }
    return at;
  }

  TModelFixture fixture_;
  TBitmap paper_;
};

}  // namespace

// The reference wires (blue with a yellow tracer, from 10 to 50 on line 15 of a paper
// bitmap), bare and with black dashes at every phase.
TEST_F(WireDrawingTest, BodiesAndDashesMatchTheReferences) {
  // Phase 0 is a real phase, so the cases without dashes need a value outside the range of phases.
  constexpr int NoFlow = -1;
  struct TCase {
    std::string reference;
    std::uint8_t orientation;
    int phase;
    std::uint8_t direction;
  };
  std::vector<TCase> cases = {{"wire_h.bmp", TWire::Horizontal, NoFlow, 0},
                              {"wire_v.bmp", TWire::Vertical, NoFlow, 0}};
  for (int phase : {0, 3, 6, 9}) {
    const std::string p = std::to_string(phase);
    cases.push_back({"wire_h_flow_p" + p + ".bmp", TWire::Horizontal, phase, FlowRightward});
    cases.push_back({"wire_v_flow_up_p" + p + ".bmp", TWire::Vertical, phase, FlowUpward});
  }
  for (const TCase& c : cases) {
    TBitmap want;
    LoadFixtureBitmap(c.reference, want);
    // The drawing takes its size from the reference, so the comparison covers the same area in
    // both.
    TBitmap got(want.Width(), want.Height());
    got.Canvas().SetBrushColor(DiagramColour);
    got.Canvas().FillRect(0, 0, got.Width(), got.Height());
    const bool horizontal = c.orientation == TWire::Horizontal;
    // The start is given as x then y, so the pair swaps with the orientation: (10, 15) for a
    // horizontal wire and (15, 10) for a vertical one. The 50 is the far end along the wire's own
    // axis.
    const TWire wire(got, c.orientation, horizontal ? 10 : 15, horizontal ? 15 : 10, 50, WireBlue,
                     WireYellow, 3);
    fixture_.model->DrawWire(wire);
    // Dashes go on after the body because they lie on top of it. DrawFlow takes the phase from the
    // model and not as an argument, so FlowPhase must be set before the call.
    if (c.phase != NoFlow) {
      fixture_.model->FlowPhase = static_cast<std::uint8_t>(c.phase);
      fixture_.model->DrawFlow(wire, clBlack, c.direction);
    }
    EXPECT_EQ(DescribeDifferences(got, want), "") << c.reference;
  }
}

// The count is the length divided by 15, rounded to the nearest whole number: 22 / 15 = 1.47 gives
// one dash and 23 / 15 = 1.53 gives two. Zero and negative lengths give none.
TEST_F(WireDrawingTest, DashCountRoundsTheLengthOverFifteen) {
  struct TCase {
    int length;
    int dashes;
  };
  for (const TCase c : {TCase{7, 0}, TCase{8, 1}, TCase{15, 1}, TCase{22, 1}, TCase{23, 2},
                        TCase{0, 0}, TCase{-10, 0}}) {
    Clear();
    const TWire wire(paper_, TWire::Horizontal, 5, 30, 5 + c.length, WireWhite, WireWhite, 3);
    fixture_.model->FlowPhase = 0;
    fixture_.model->DrawFlow(wire, clBlack, FlowRightward);
    // Each dash covers three pixels of the centre line, so length 23 must mark 6.
    EXPECT_EQ(static_cast<int>(Marked(wire, clBlack).size()), 3 * c.dashes) << c.length;
  }
}

// The two worked examples: a long horizontal wire rightward at phase 6, and a short vertical one
// upward at phase 9.
TEST_F(WireDrawingTest, WorkedExamples) {
  TACUmodell& model = *fixture_.model;
  // These wires reach x = 673, far beyond the small paper bitmap, so they are drawn on the model's
  // own buffer.
  TBitmap& buffer = *model.Buffer;
  buffer.Canvas().SetBrushColor(DiagramColour);
  buffer.Canvas().FillRect(0, 0, buffer.Width(), buffer.Height());
  model.FlowPhase = 6;
  const TWire bus(buffer, TWire::Horizontal, 55, 465, 673, WireGreen, WireGreen, 3);
  model.DrawFlow(bus, clYellow, FlowRightward);
  std::vector<int> xs;
  for (int x = 0; x < buffer.Width(); ++x) {
    if (buffer.Pixel(x, 465) == clYellow) xs.push_back(x);
  }
  // The length is 673 - 55 = 618, and 618 / 15 = 41.2 rounds to 41 dashes of three pixels. The
  // first starts at 55 + 6 = 61, the next one 15 further on at 76, and the last at 61 + 40 * 15 =
  // 661, which ends on 663.
  ASSERT_EQ(xs.size(), 41u * 3);
  EXPECT_EQ(xs.front(), 61);
  EXPECT_EQ(xs[3], 76);
  EXPECT_EQ(xs.back(), 663);

  model.FlowPhase = 9;
  const TWire stub(buffer, TWire::Vertical, 500, 450, 465, WireGreen, WireGreen, 3);
  model.DrawFlow(stub, clBlack, FlowUpward);
  std::vector<int> ys;
  // The range starts above the wire and ends below it, so a dash that left the span 450 to 465
  // would show up in the result.
  for (int y = 440; y < 470; ++y) {
    if (buffer.Pixel(500, y) == clBlack) ys.push_back(y);
  }
  // A length of 15 gives one dash. Upward flow is measured from the lower end, so phase 9 puts it
  // at 465 - 9 = 456, and it runs up to 455.
  EXPECT_EQ(ys, (std::vector<int>{455, 456}));
}

TEST_F(WireDrawingTest, DirectionsThatDoNotFitTheWireDrawNothingButSetThePen) {
  struct TCase {
    std::uint8_t orientation;
    std::uint8_t direction;
  };
  for (const TCase c : {TCase{TWire::Vertical, FlowLeftward}, TCase{TWire::Vertical, FlowRightward},
                        TCase{TWire::Horizontal, FlowUpward},
                        TCase{TWire::Horizontal, FlowDownward}, TCase{TWire::Horizontal, 7}}) {
    Clear();
    // A width other than 1 is set before every call, so finding 1 afterwards shows that DrawFlow
    // set the pen even though it drew nothing.
    paper_.Canvas().SetPenWidth(6);
    const TWire wire(paper_, c.orientation, 20, 20, 50, WireWhite, WireWhite, 3);
    fixture_.model->DrawFlow(wire, clYellow, c.direction);
    EXPECT_EQ(paper_.Canvas().PenColor(), clYellow);
    EXPECT_EQ(paper_.Canvas().PenWidth(), 1);
    TBitmap blank(60, 60);
    blank.Canvas().SetBrushColor(DiagramColour);
    blank.Canvas().FillRect(0, 0, 60, 60);
    EXPECT_EQ(DescribeDifferences(paper_, blank), "");
  }
}

TEST_F(WireDrawingTest, UnknownOrientationDrawsNoBody) {
  // Orientation 2 is neither horizontal nor vertical. Both the body and the dashes must leave the
  // paper as the constructor cleared it.
  const TWire wire(paper_, 2, 10, 10, 50, WireRed, WireRed, 3);
  fixture_.model->DrawWire(wire);
  fixture_.model->DrawFlow(wire, clBlack, FlowRightward);
  TBitmap blank(60, 60);
  blank.Canvas().SetBrushColor(DiagramColour);
  blank.Canvas().FillRect(0, 0, 60, 60);
  EXPECT_EQ(DescribeDifferences(paper_, blank), "");
}

// Frame to frame each dash moves 3 pixels along its direction, then jumps back 9.
TEST_F(WireDrawingTest, DashesMoveWithThePhase) {
  const TWire wire(paper_, TWire::Horizontal, 5, 30, 50, WireWhite, WireWhite, 3);
  std::vector<int> firstDash;
  for (int phase : {0, 3, 6, 9}) {
    Clear();
    fixture_.model->FlowPhase = static_cast<std::uint8_t>(phase);
    fixture_.model->DrawFlow(wire, clBlack, FlowLeftward);
    // Leftward flow counts from the right end, so the first dash is the one with the highest x,
    // hence back(). The wire is 45 long and carries three dashes, so the list is not empty when
    // back() is called.
    firstDash.push_back(Marked(wire, clBlack).back());
  }
  EXPECT_EQ(firstDash, (std::vector<int>{50, 47, 44, 41}));
}

// Composing a frame allocates nothing on the heap once the first frame at a scale has been
// composed. This executable counts allocations with tests/support/AllocationCount.
#include <gtest/gtest.h>

#include <QApplication>

#include "AllocationCount.h"
#include "ModelFixture.h"
#include "explore/Diagram.h"
#include "explore/Trace.h"
#include "model/ModelUnit.h"

TEST(FrameAllocationTest, FramesAfterTheFirstAllocateNothing) {
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  for (const int scale : {1, 2, 1}) {
    model.SetRenderScale(scale);
    model.Paint();
    // Every state of the controls draws a different set of dashes; visit a few.
    const std::int16_t notches[][2] = {{0, 0}, {-4, 3}, {4, 1}, {-1, 0}, {2, 4}};
    for (const auto& notch : notches) {
      model.UpperSwitch->SetPosition(notch[0]);
      model.LowerSwitch->SetPosition(notch[1]);
      model.UpperAirPosition = static_cast<std::uint8_t>(notch[1] % 4);
      model.LowerAirPosition = static_cast<std::uint8_t>((notch[1] + 1) % 4);
      const long before = AllocationsSoFar();
      for (int frame = 0; frame < 8; ++frame) model.Paint();
      EXPECT_EQ(AllocationsSoFar() - before, 0)
          << "scale " << scale << ", " << notch[0] << "/" << notch[1];
    }
  }
}

// With a wire pinned, composing a frame and its highlighted copy allocates nothing after the
// first, also when the controls change between frames.
TEST(FrameAllocationTest, PinnedFramesAfterTheFirstAllocateNothing) {
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  const TDiagram diagram = DiagramOf(TModelUnit(model));
  const TConnectionTable connections = BuildConnections(diagram);
  TTrace trace(diagram);
  trace.Pin(77);
  model.Paint();
  trace.Update(model.FlowInputs(), connections);
  ASSERT_NE(trace.Highlight(model.Picture()), nullptr);
  const std::int16_t notches[][2] = {{0, 0}, {1, 2}, {-1, 3}, {4, 0}};
  for (const auto& notch : notches) {
    const long before = AllocationsSoFar();
    model.UpperSwitch->SetPosition(notch[0]);
    model.LowerSwitch->SetPosition(notch[1]);
    for (int frame = 0; frame < 8; ++frame) {
      model.Paint();
      trace.Update(model.FlowInputs(), connections);
      trace.Highlight(model.Picture());
    }
    EXPECT_EQ(AllocationsSoFar() - before, 0) << notch[0] << "/" << notch[1];
  }
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

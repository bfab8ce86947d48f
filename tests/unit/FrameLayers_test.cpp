// Frames in which only the dashes moved are made from the kept layer below them; they must be
// the frames a composition from the ground up makes, and the areas they report changed must
// hold every pixel that changed.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "ModelFixture.h"
#include "model/FrameLayers.h"
#include "TestSupport.h"

namespace {

// The pixels (in the picture's own pixels) that differ between two pictures of one size and
// lie outside every area the model reported changed.
int ChangedOutsideTheAreas(const TACUmodell& model, const std::vector<std::uint8_t>& before) {
  const TBitmap& picture = model.Picture();
  const int scale = picture.Scale();
  const auto reported = [&](int x, int y) {
    for (const TDiagramArea& area : model.ChangedAreas()) {
      if (x >= area.x * scale && x < (area.x + area.width) * scale && y >= area.y * scale &&
          y < (area.y + area.height) * scale)
        return true;
    }
    return false;
  };
  int outside = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* now = picture.ScanLine(y);
    const std::uint8_t* was = before.data() + static_cast<std::size_t>(y) * picture.Stride();
    for (int x = 0; x < picture.Width(); ++x) {
      if (std::memcmp(now + x * 3, was + x * 3, 3) != 0 && !reported(x, y)) ++outside;
    }
  }
  return outside;
}

std::vector<std::uint8_t> PixelsOf(const TBitmap& picture) {
  const std::uint8_t* first = std::as_const(picture).ScanLine(0);
  return {first, first + picture.Stride() * picture.Height()};
}

class FrameLayersTest : public ::testing::TestWithParam<int> {};

// Model `kept` composes as the program does; model `ground` has its back buffer touched before
// every frame, which makes it compose each one from the ground up. Both go through the same
// random run of knob turns, lever moves, actuator steps and frames.
TEST_P(FrameLayersTest, KeptLayerFramesEqualFramesFromTheGround) {
  TModelFixture keptFixture;
  TModelFixture groundFixture;
  TACUmodell& kept = *keptFixture.model;
  TACUmodell& ground = *groundFixture.model;
  kept.SetRenderScale(GetParam());
  ground.SetRenderScale(GetParam());
  kept.Paint();
  ground.Paint();

  std::mt19937 random(7);
  int keptFrames = 0;
  for (int event = 0; event < 400; ++event) {
    const int what = static_cast<int>(random() % 10);
    if (what == 0) {
      const auto selector = random() % 2 ? TSelectorId::Upper : TSelectorId::Lower;
      const auto direction = random() % 2 ? TNotchDirection::Higher : TNotchDirection::Lower;
      kept.TurnSelector(selector, direction);
      ground.TurnSelector(selector, direction);
    } else if (what == 1) {
      const int lever = static_cast<int>(random() % 4);
      const bool upper = random() % 2 != 0;
      for (TModelFixture* fixture : {&keptFixture, &groundFixture}) {
        if (upper)
          fixture->model->PushPullUpperAirChange(lever);
        else
          fixture->model->PushPullLowerAirChange(lever);
      }
    } else if (what == 2) {
      kept.StepActuators();
      ground.StepActuators();
    } else {
      const std::vector<std::uint8_t> before = PixelsOf(kept.Picture());
      ground.Buffer->ScanLine(0);
      kept.Paint();
      ground.Paint();
      ASSERT_TRUE(ground.WholePictureChanged());
      ASSERT_EQ(DescribeDifferences(kept.Picture(), ground.Picture()), "") << "event " << event;
      if (!kept.WholePictureChanged()) {
        ++keptFrames;
        ASSERT_EQ(ChangedOutsideTheAreas(kept, before), 0) << "event " << event;
      }
    }
  }
  // Most frames change nothing but dashes.
  EXPECT_GT(keptFrames, 150);
}

INSTANTIATE_TEST_SUITE_P(Scales, FrameLayersTest, ::testing::Values(1, 2));

// At rest only the dashes' strips are reported; a write into the picture or the buffer from
// outside makes the next frame whole again, and it is a true frame.
TEST(FrameLayers, RestChangesOnlyTheDashesAndOutsideWritesAreRepaired) {
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  model.Paint();
  EXPECT_TRUE(model.WholePictureChanged());
  model.Paint();
  ASSERT_FALSE(model.WholePictureChanged());
  long area = 0;
  for (const TDiagramArea& changed : model.ChangedAreas()) area += changed.width * changed.height;
  EXPECT_GT(area, 0);
  EXPECT_LT(area, 943 * 642 / 20);

  const std::vector<std::uint8_t> rest = PixelsOf(model.Picture());
  // The dashes come back to the same place every fourth frame.
  for (int frame = 0; frame < 3; ++frame) model.Paint();
  for (TBitmap* written : {&model.Picture(), model.Buffer.get()}) {
    written->SetPixel(5, 5, clRed);
    model.Paint();
    EXPECT_TRUE(model.WholePictureChanged());
    EXPECT_EQ(PixelsOf(model.Picture()), rest);
    for (int frame = 0; frame < 3; ++frame) model.Paint();
  }
}

// The layers alone, on a small buffer at scale 2: two overlapping marks and one marked twice.
// What lies under them is kept in the marks' own room, not a frame's, and put back exactly.
TEST(FrameLayers, KeepsOnlyWhatLiesUnderTheMarksAndPutsItBack) {
  TBitmap buffer;
  buffer.SetScale(2);
  buffer.SetSize(40, 30);  // 20 x 15 diagram pixels
  TBitmap picture;
  picture.SetScale(2);
  picture.SetSize(40, 30);
  const std::vector<TDiagramArea> marks = {{2, 3, 10, 1}, {6, 1, 1, 9}, {2, 3, 10, 1}};
  const auto drawBelow = [&] {
    for (int y = 0; y < buffer.Height(); ++y)
      for (int x = 0; x < buffer.Width(); ++x)
        buffer.SetPixel(x, y, static_cast<TColor>(x * 7 + y * 1000));
  };
  const auto drawMarks = [&](TColor colour) {
    for (const TDiagramArea& mark : marks)
      for (int y = mark.y * 2; y < (mark.y + mark.height) * 2; ++y)
        for (int x = mark.x * 2; x < (mark.x + mark.width) * 2; ++x) buffer.SetPixel(x, y, colour);
  };
  TFrameLayers layers;
  layers.ReserveBelowMarks(64);
  std::vector<std::uint8_t> below;
  for (int frame = 0; frame < 3; ++frame) {
    layers.NewKey().push_back(1);
    const bool fromTheGround = layers.Begin(buffer);
    ASSERT_EQ(fromTheGround, frame == 0);
    if (fromTheGround) {
      drawBelow();
      below = PixelsOf(buffer);
    } else {
      // The last frame's marks are gone: the buffer is as it was below them.
      EXPECT_EQ(PixelsOf(buffer), below) << "frame " << frame;
    }
    for (const TDiagramArea& mark : marks) layers.Mark(mark);
    layers.KeepBelowMarks(buffer);
    // Only the marks' pixels are kept, their overlap twice and the repeated mark once.
    EXPECT_EQ(layers.KeptBytes(), std::size_t{(10 * 1 + 1 * 9) * 4 * 3});
    EXPECT_GE(layers.KeptRoom(), std::size_t{64 * 4 * 3});
    drawMarks(frame % 2 ? clBlue : clRed);
    layers.Finish(buffer, picture, 20, 15);
    EXPECT_EQ(layers.WholeChanged(), frame == 0);
  }
}

}  // namespace

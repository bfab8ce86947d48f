// Whole frames of the program's own pictures, compared pixel for pixel with recorded ones. The
// states below reach every alternative of every flow rule at least once, over all four dash
// phases, the way a user reaches them: selector clicks, lever moves, stepping until still.
//
// The recorded frames change only when the art or the diagram changes on purpose: then run
// scripts/record-frames.sh and say so in the commit.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "model/SelectorZones.h"

namespace {

namespace fs = std::filesystem;

struct TFrameState {
  const char* name;
  int upper, lower;        // selector notches
  int upperAir, lowerAir;  // lever positions
  int phase;               // FlowPhase of the frame
};

// Flow rules each state exercises (U upper notch, L lower notch, R relay 2, A and Q levers).
// clang-format off
constexpr TFrameState FrameStates[] = {
  {"rest",         0, 0, 0, 0,  3},  // 7, 9, 14, L=0, R=1, Q=0
  {"u-1_l1_a1_q1", -1, 1, 1, 1,  6},  // 2, 6, U=-1, L=1, Q=1
  {"u-2_l0_a2_q2", -2, 0, 2, 2,  9},  // 2, U=-2, Q=2
  {"u-3_l2_a3_q3", -3, 2, 3, 3,  0},  // 2, 6, U=-3, L=2, Q=3
  {"u-4_l3_a0_q0", -4, 3, 0, 0,  3},  // 2, 6, U=-4, L=3
  {"u1_l0_a1_q1",   1, 0, 1, 1,  6},  // 3, 7, 10, 15, R=0
  {"u2_l4_a2_q2",   2, 4, 2, 2,  9},  // 4, 11, 16, L=4
  {"u3_l1_a3_q3",   3, 1, 3, 3,  0},  // 4, 12, 17
  {"u4_l2_a0_q0",   4, 2, 0, 0,  3},  // 4, 13, 14
  {"u0_l3_a3_q1",   0, 3, 3, 1,  6},  // 5, 9, 17
};
// clang-format on

class FrameFixtureTest : public ::testing::Test {
 protected:
  FrameFixtureTest() : directory_(RunDir()), model_(host_) {}

  // Turns a selector one notch at a time by pointing into the zone that arms each turn.
  void TurnTo(bool upper, int notch) {
    for (int guard = 0; guard < 10; ++guard) {
      const int now = upper ? model_.UpperSwitch->Position() : model_.LowerSwitch->Position();
      if (now == notch) return;
      const int next = now + (notch > now ? 1 : -1);
      ASSERT_TRUE(ClickTowards(upper, next)) << "no zone turns to " << next;
    }
    FAIL() << "selector did not reach " << notch;
  }

  bool ClickTowards(bool upper, int next) {
    const int u = model_.UpperSwitch->Position();
    const int l = model_.LowerSwitch->Position();
    for (int y = selector::AreaTop; y <= selector::AreaBottom; ++y) {
      for (int x = selector::AreaLeft; x <= selector::AreaRight; ++x) {
        const selector::TZone* zone = selector::ZoneAt(u, l, x, y);
        if (zone == nullptr || zone->turnsTo != next || (zone->hotZone <= 8) != upper) continue;
        model_.ModelMouseMove(x, y);
        model_.ModelClick();
        return true;
      }
    }
    return false;
  }

  void Reach(const TFrameState& state) {
    TurnTo(true, state.upper);
    TurnTo(false, state.lower);
    model_.PushPullUpperAirChange(state.upperAir);
    model_.PushPullLowerAirChange(state.lowerAir);
    for (int tick = 0; host_.timerEnabled && tick < 100; ++tick) model_.StepActuators();
    ASSERT_FALSE(host_.timerEnabled);
    while (model_.FlowPhase != (state.phase + 9) % 12) model_.Paint();
    model_.Paint();
  }

  TScopedWorkingDirectory directory_;
  TFakeHost host_;
  TACUmodell model_;
};

}  // namespace

TEST_F(FrameFixtureTest, FramesMatchTheRecordedOnes) {
  const bool record = std::getenv("ACU_RECORD_FRAMES") != nullptr;
  const fs::path recorded = FixtureDir() / "frames";
  const fs::path differences = RunDir().parent_path() / "frame-differences";
  for (const TFrameState& state : FrameStates) {
    SCOPED_TRACE(state.name);
    Reach(state);
    if (HasFatalFailure()) return;
    TBitmap& frame = model_.Picture();
    const fs::path file = recorded / (std::string(state.name) + ".png");
    if (record) {
      fs::create_directories(recorded);
      ASSERT_TRUE(frame.WrapAsImage().save(QString::fromStdString(file.string()), "PNG"));
      continue;
    }
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull()) << "cannot read " << file;
    TBitmap want;
    want.AssignImage(image);
    const std::string described = DescribeDifferences(frame, want);
    if (described.empty()) continue;
    // Leave the frame as composed and a map of the differing pixels beside it.
    fs::create_directories(differences);
    const QImage got = frame.WrapAsImage().copy();
    QImage map(got.size(), QImage::Format_RGB888);
    for (int y = 0; y < got.height(); ++y) {
      for (int x = 0; x < got.width(); ++x) {
        map.setPixelColor(
            x, y, got.pixel(x, y) == image.pixel(x, y) ? QColor(255, 255, 255) : QColor(255, 0, 0));
      }
    }
    const std::string base = (differences / state.name).string();
    got.save(QString::fromStdString(base + "-got.png"), "PNG");
    map.save(QString::fromStdString(base + "-differences.png"), "PNG");
    ADD_FAILURE() << "frame differs from " << file << " (see " << base << "-*.png)\n" << described;
  }
}

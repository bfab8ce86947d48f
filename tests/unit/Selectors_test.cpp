// Hover zones and clicks of the two selectors.
#include <gtest/gtest.h>

#include <random>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "model/SelectorZones.h"

namespace {

constexpr int None = -1;

struct TZoneCase {
  int upperNotch;
  int lowerNotch;
  int x, y;
  int hotZone;  // None: no zone
};

class SelectorTest : public ::testing::Test {
 protected:
  TACUmodell& Model() { return *fixture_.model; }
  void SetNotches(int upper, int lower) {
    Model().UpperSwitch->SetPosition(static_cast<std::int16_t>(upper));
    Model().LowerSwitch->SetPosition(static_cast<std::int16_t>(lower));
  }
  // Points at (x, y) and clicks.
  void ClickAt(int x, int y) {
    Model().ModelMouseMove(x, y);
    Model().ModelClick();
  }
  TModelFixture fixture_;
};

// Every boundary of both zone tables, the bands between zones, the column x 463, and the
// outer rectangle.
// clang-format off
const TZoneCase ZoneCases[] = {
    // upper -4: only towards -3
    {-4, 0, 300, 562, 1}, {-4, 0, 300, 563, None}, {-4, 0, 462, 488, 1}, {-4, 0, 463, 500, None},
    // upper -3
    {-3, 0, 300, 559, 0}, {-3, 0, 300, 558, None}, {-3, 0, 300, 548, None},
    {-3, 0, 300, 547, 2}, {-3, 0, 288, 623, 0}, {-3, 0, 287, 600, None}, {-3, 0, 300, 624, None},
    // upper -2
    {-2, 0, 300, 549, 1}, {-2, 0, 300, 548, None}, {-2, 0, 300, 538, None}, {-2, 0, 300, 537, 3},
    // upper -1
    {-1, 0, 347, 500, 2}, {-1, 0, 348, 500, None}, {-1, 0, 358, 500, None}, {-1, 0, 359, 500, 4},
    {-1, 0, 462, 620, 4},
    // upper 0
    {0, 0, 367, 600, 3}, {0, 0, 368, 600, None}, {0, 0, 373, 600, None}, {0, 0, 374, 600, 5},
    {0, 0, 462, 600, 5}, {0, 0, 463, 600, None}, {0, 0, 288, 488, 3}, {0, 0, 370, 487, None},
    // upper 1
    {1, 0, 377, 500, 4}, {1, 0, 378, 500, None}, {1, 0, 388, 500, None}, {1, 0, 389, 500, 6},
    // upper 2
    {2, 0, 400, 527, 5}, {2, 0, 400, 528, None}, {2, 0, 400, 538, None}, {2, 0, 400, 539, 7},
    // upper 3
    {3, 0, 400, 547, 6}, {3, 0, 400, 548, None}, {3, 0, 400, 553, None}, {3, 0, 400, 554, 8},
    // upper 4: only towards 3
    {4, 0, 400, 557, 7}, {4, 0, 400, 558, None},
    // lower 0: only towards 1
    {-4, 0, 558, 600, None}, {-4, 0, 559, 600, 10}, {-4, 0, 620, 623, 10}, {-4, 0, 621, 600, None},
    // lower 1: the two zones meet between x 567 and 568
    {-4, 1, 463, 600, None}, {-4, 1, 464, 600, 9}, {-4, 1, 567, 600, 9}, {-4, 1, 568, 600, 11},
    {-4, 1, 620, 600, 11},
    // lower 2
    {-4, 2, 500, 543, 10}, {-4, 2, 500, 544, None}, {-4, 2, 500, 548, None}, {-4, 2, 500, 549, 12},
    // lower 3
    {-4, 3, 500, 552, 11}, {-4, 3, 500, 553, None}, {-4, 3, 500, 558, None}, {-4, 3, 500, 559, 13},
    // lower 4: only towards 3
    {-4, 4, 500, 564, 12}, {-4, 4, 500, 565, None}, {-4, 4, 463, 500, None},
    // outside the rectangle
    {0, 1, 500, 487, None}, {0, 1, 500, 624, None}, {0, 1, 621, 500, None},
};
// clang-format on

}  // namespace

TEST_F(SelectorTest, HoverZonesArmTheClick) {
  for (const TZoneCase& c : ZoneCases) {
    SetNotches(c.upperNotch, c.lowerNotch);
    Model().HotZone = 99;
    Model().ModelMouseMove(c.x, c.y);
    SCOPED_TRACE(::testing::Message() << "notches " << c.upperNotch << "/" << c.lowerNotch << " at "
                                      << c.x << "," << c.y);
    EXPECT_EQ(Model().ClickArmed, c.hotZone != None);
    EXPECT_EQ(fixture_.host.cursor, c.hotZone != None ? TCursorShape::Hand : TCursorShape::Arrow);
    EXPECT_EQ(int(Model().HotZone), c.hotZone != None ? c.hotZone : 99);
  }
}

TEST_F(SelectorTest, ClickTurnsUpperFromZeroToOne) {
  ClickAt(380, 520);
  EXPECT_EQ(Model().UpperSwitch->Position(), 1);
  EXPECT_EQ(Model().Relay2->State(), 0);
  EXPECT_EQ(Model().UpperTemperature->Target(), 1);
  EXPECT_EQ(Model().WaterTap->Target(), 5);
  EXPECT_EQ(Model().SuctionThrottlingValve->Target(), 0);
  EXPECT_EQ(fixture_.host.events,
            (std::vector<std::string>{"play Switch", "play Motor", "timer on"}));
  EXPECT_EQ(Model().UpperSwitch->Picture().Pixel(10, 10) & 0xF0F0F0,
            TDataFolder::UpperNotchColour(1) & 0xF0F0F0);
  // The wheels show notch 1: Wheel3's tooth moved off the top centre.
  EXPECT_EQ(Model().Wheel3->Picture().Pixel(25, 2), DiagramColour);
  // A second click without moving does nothing, and the hand stays.
  fixture_.host.events.clear();
  Model().ModelClick();
  EXPECT_TRUE(fixture_.host.events.empty());
  EXPECT_EQ(Model().UpperSwitch->Position(), 1);
  EXPECT_EQ(fixture_.host.cursor, TCursorShape::Hand);
}

TEST_F(SelectorTest, TurnsBelowZeroPlayMotorFirstAndSetTheirTargets) {
  ClickAt(300, 500);  // 0 -> -1
  EXPECT_EQ(Model().Relay1->State(), 0);
  EXPECT_EQ(Model().Relay2->State(), 1);
  fixture_.host.events.clear();
  ClickAt(300, 500);  // -1 -> -2
  ClickAt(300, 600);  // -2 -> -3
  ClickAt(300, 600);  // -3 -> -4
  EXPECT_EQ(Model().UpperSwitch->Position(), -4);
  EXPECT_EQ(fixture_.host.events[0], "play Motor");
  EXPECT_EQ(fixture_.host.events[1], "play Switch");
  EXPECT_EQ(Model().SuctionThrottlingValve->Target(), 5);
  EXPECT_EQ(Model().BullsEyesFlap->Target(), 5);
  EXPECT_EQ(Model().LeftRecirculationFlap->Target(), 5);
  EXPECT_EQ(Model().UpperQuantity->Target(), 0);
}

TEST_F(SelectorTest, BackToZeroWithTheLowerSelectorPastZero) {
  ClickAt(300, 500);  // upper 0 -> -1
  ClickAt(600, 500);  // lower 0 -> 1: upper below 0 leaves the relays and the tap alone
  EXPECT_EQ(Model().LowerSwitch->Position(), 1);
  EXPECT_EQ(Model().Relay2->State(), 1);
  EXPECT_EQ(Model().WaterTap->Target(), 0);
  EXPECT_EQ(Model().LowerTemperature->Target(), 1);
  ClickAt(400, 500);  // upper -1 -> 0
  EXPECT_EQ(Model().Relay1->State(), 1);
  EXPECT_EQ(Model().Relay2->State(), 0);
  EXPECT_EQ(Model().WaterTap->Target(), 5);
}

TEST_F(SelectorTest, UpperOneToZeroDependsOnTheLowerSelector) {
  ClickAt(380, 520);  // upper 0 -> 1
  ClickAt(300, 520);  // 1 -> 0 with lower at 0
  EXPECT_EQ(Model().Relay2->State(), 1);
  EXPECT_EQ(Model().WaterTap->Target(), 0);
  ClickAt(380, 520);  // 0 -> 1
  ClickAt(600, 500);  // lower 0 -> 1
  ClickAt(300, 520);  // upper 1 -> 0 with lower past 0
  EXPECT_EQ(Model().Relay2->State(), 0);
  EXPECT_EQ(Model().WaterTap->Target(), 5);
}

TEST_F(SelectorTest, UpperQuantityKeepsTheLeverValueFromZeroUp) {
  Model().PushPullUpperAirChange(2);
  ClickAt(380, 520);  // 0 -> 1
  EXPECT_EQ(Model().UpperQuantity->Target(), 2);
  ClickAt(300, 520);  // 1 -> 0
  ClickAt(300, 520);  // 0 -> -1
  EXPECT_EQ(Model().UpperQuantity->Target(), 0);
  ClickAt(400, 520);  // -1 -> 0
  EXPECT_EQ(Model().UpperQuantity->Target(), 0);
}

// A selector picture that cannot be read ends the click: nothing changes, and the wheels keep
// showing the notch the selector stands on.
TEST_F(SelectorTest, MissingPictureChangesNothing) {
  fixture_.folder.Remove("Images/Upper1.jpg");
  const TBitmap& wheel = Model().Wheel1->Picture();
  TBitmap before;
  before.Assign(wheel);
  Model().ModelMouseMove(380, 520);
  EXPECT_THROW(Model().ModelClick(), EPlatformError);
  EXPECT_EQ(Model().UpperSwitch->Position(), 0);
  EXPECT_EQ(Model().Relay2->State(), 1);
  EXPECT_EQ(Model().UpperTemperature->Target(), 0);
  EXPECT_TRUE(fixture_.host.events.empty());
  EXPECT_EQ(DescribeDifferences(wheel, before), "");
  EXPECT_EQ(Model().UpperSwitch->Picture().Pixel(10, 10) & 0xF0F0F0,
            TDataFolder::UpperNotchColour(0) & 0xF0F0F0);
}

// The relations between selectors, relays and the water tap hold after every step of a long
// random run of hovers, clicks and lever moves.
TEST_F(SelectorTest, RelayAndTargetRelationsHoldThroughARandomRun) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> action(0, 9), xs(280, 630), ys(480, 630), lever(0, 3);
  for (int step = 0; step < 3000; ++step) {
    switch (action(random)) {
      case 0: Model().PushPullUpperAirChange(lever(random)); break;
      case 1: Model().PushPullLowerAirChange(lever(random)); break;
      case 2: Model().StepActuators(); break;
      default: ClickAt(xs(random), ys(random)); break;
    }
    const int u = Model().UpperSwitch->Position();
    const int l = Model().LowerSwitch->Position();
    ASSERT_EQ(Model().Relay1->State() == 1, u >= 0) << step;
    ASSERT_EQ(Model().Relay2->State() == 1, u < 0 || (u == 0 && l == 0)) << step;
    ASSERT_EQ(Model().WaterTap->Target(), Model().Relay2->State() == 0 ? 5 : 0) << step;
    ASSERT_GE(u, -4);
    ASSERT_LE(u, 4);
    ASSERT_GE(l, 0);
    ASSERT_LE(l, 4);
  }
}

// Stepping the actuators and the air levers.
#include <gtest/gtest.h>

#include <filesystem>

#include "ModelFixture.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

class SteppingTest : public ::testing::Test {
 protected:
  TACUmodell& Model() { return *fixture_.model; }
  // Runs step-timer ticks while the timer is on, at most `limit`; returns how many ran.
  int TicksUntilStopped(int limit = 50) {
    int ticks = 0;
    while (fixture_.host.timerEnabled && ticks < limit) {
      Model().StepActuators();
      ++ticks;
    }
    return ticks;
  }
  TModelFixture fixture_;
};

}  // namespace

TEST_F(SteppingTest, AllAtTargetStopsAtOnceWithoutRedrawing) {
  Model().StartStepping();
  Model().Paint();
  const std::uint8_t phase = Model().FlowPhase;
  fixture_.host.events.clear();
  Model().StepActuators();
  EXPECT_EQ(fixture_.host.events,
            (std::vector<std::string>{"stop Motor", "rewind Motor", "timer off"}));
  EXPECT_EQ(Model().FlowPhase, phase);  // no frame on the stop tick
}

// An actuator going from 1 to 0 runs the ring upwards: nine moving ticks, the tenth stops.
TEST_F(SteppingTest, OneToZeroTakesNineTicks) {
  TMotor& temperature = *Model().UpperTemperature;
  temperature.SetPosition(1);
  temperature.Redraw();
  Model().StartStepping();
  std::vector<int> positions;
  int frames = 0;
  while (fixture_.host.timerEnabled) {
    const std::uint8_t phase = Model().FlowPhase;
    Model().StepActuators();
    if (Model().FlowPhase != phase) ++frames;
    positions.push_back(temperature.Position());
  }
  EXPECT_EQ(positions, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 0, 0}));
  EXPECT_EQ(frames, 9);
}

TEST_F(SteppingTest, RightFlapFollowsTheLeftOne) {
  Model().LeftRecirculationFlap->SetTarget(5);
  Model().RightRecirculationFlap->SetTarget(2);  // never read
  Model().StartStepping();
  for (int tick = 1; tick <= 5; ++tick) {
    Model().StepActuators();
    EXPECT_EQ(Model().LeftRecirculationFlap->Position(), tick);
    EXPECT_EQ(Model().RightRecirculationFlap->Position(), tick);
    EXPECT_EQ(DescribeDifferences(Model().RightRecirculationFlap->Picture(),
                                  Model().LeftRecirculationFlap->Picture()),
              "");
  }
  Model().StepActuators();
  EXPECT_FALSE(fixture_.host.timerEnabled);
}

TEST_F(SteppingTest, RelayPicturesChangeOnTheNextMovingTick) {
  Model().Relay2->SetState(0);
  Model().WaterTap->SetTarget(1);
  const TColor before = Model().Relay2->Picture().Pixel(25, 2);
  EXPECT_EQ(before, clBlack);
  Model().StartStepping();
  Model().StepActuators();
  EXPECT_EQ(Model().Relay2->Picture().Pixel(25, 2), clRed);
}

TEST_F(SteppingTest, NewTargetsDuringARunKeepItGoing) {
  Model().WaterTap->SetTarget(2);
  Model().StartStepping();
  Model().StepActuators();
  Model().StepActuators();
  EXPECT_EQ(Model().WaterTap->Position(), 2);
  Model().WaterTap->SetTarget(0);  // 2 -> 0 runs 3, 4, ..., 9, 0
  Model().StartStepping();
  EXPECT_EQ(TicksUntilStopped(), 8 + 1);
  EXPECT_EQ(Model().WaterTap->Position(), 0);
}

// The body picture vanishing during a run ends the tick at the failing actuator: actuators
// earlier in the step order keep their new positions, later ones are not advanced, no frame.
TEST_F(SteppingTest, RedrawErrorEndsTheTickAndSteppingResumesLater) {
  Model().LeftRecirculationFlap->SetTarget(3);  // steps first
  Model().UpperQuantity->SetTarget(3);          // second
  Model().LowerQuantity->SetTarget(3);          // last
  Model().StartStepping();
  fixture_.folder.Remove("Images/Motor.bmp");
  const std::uint8_t phase = Model().FlowPhase;
  EXPECT_THROW(Model().StepActuators(), EPlatformError);
  EXPECT_EQ(Model().LeftRecirculationFlap->Position(), 1);
  EXPECT_EQ(Model().RightRecirculationFlap->Position(), 1);
  EXPECT_EQ(Model().UpperQuantity->Position(), 0);
  EXPECT_EQ(Model().LowerQuantity->Position(), 0);
  EXPECT_EQ(Model().FlowPhase, phase);
  EXPECT_TRUE(fixture_.host.timerEnabled);

  TDataFolder fresh;  // put the body picture back
  std::filesystem::copy_file(fresh.Path() / "Images/Motor.bmp",
                             fixture_.folder.Path() / "Images/Motor.bmp");
  EXPECT_EQ(TicksUntilStopped(), 4);
  EXPECT_EQ(Model().LeftRecirculationFlap->Position(), 3);
  EXPECT_EQ(Model().UpperQuantity->Position(), 3);
  EXPECT_EQ(Model().LowerQuantity->Position(), 3);
}

// An actuator whose redraw failed on its last step keeps its last good picture, and the next
// tick after the file is back draws it at its position before stepping stops.
TEST_F(SteppingTest, ActuatorFailingOnItsLastStepIsDrawnWhenThePictureIsBack) {
  TMotor& tap = *Model().WaterTap;
  TMotor atRest(nullptr, tap.Left(), tap.Top());
  TMotor atOne(nullptr, tap.Left(), tap.Top());
  atOne.SetPosition(1);
  atOne.Redraw();
  tap.SetTarget(1);
  Model().StartStepping();
  const fs::path body = fixture_.folder.Path() / "Images/Motor.bmp";
  const fs::path aside = fixture_.folder.Path() / "Motor.aside";
  fs::rename(body, aside);
  EXPECT_THROW(Model().StepActuators(), EPlatformError);
  EXPECT_EQ(tap.Position(), 1);
  EXPECT_EQ(DescribeDifferences(tap.Picture(), atRest.Picture()), "");
  EXPECT_THROW(Model().StepActuators(), EPlatformError);  // still missing: tried again
  EXPECT_TRUE(fixture_.host.timerEnabled);

  fs::rename(aside, body);
  fixture_.host.events.clear();
  Model().StepActuators();
  EXPECT_EQ(DescribeDifferences(tap.Picture(), atOne.Picture()), "");
  EXPECT_EQ(fixture_.host.events,
            (std::vector<std::string>{"stop Motor", "rewind Motor", "timer off"}));
}

TEST_F(SteppingTest, LowerLever) {
  Model().PushPullLowerAirChange(2);
  EXPECT_EQ(Model().LowerAirPosition, 2);
  EXPECT_EQ(Model().LowerQuantity->Target(), 2);
  EXPECT_EQ(fixture_.host.events,
            (std::vector<std::string>{"play InOut", "play Motor", "timer on"}));
  // The same position again: no sound, the target stored again, stepping asked for.
  fixture_.host.events.clear();
  fixture_.host.timerEnabled = false;
  Model().PushPullLowerAirChange(2);
  EXPECT_EQ(fixture_.host.events, (std::vector<std::string>{"timer on"}));
}

TEST_F(SteppingTest, UpperLeverIsGatedByTheUpperSelector) {
  struct TCase {
    std::int16_t upperNotch;
    std::vector<std::string> events;
  };
  const TCase cases[] = {
      {0, {"play InOut", "play Motor", "timer on"}},
      {3, {"play InOut", "play Motor", "timer on"}},
      {-1, {"play InOut"}},
  };
  for (const TCase& c : cases) {
    Model().UpperSwitch->SetPosition(c.upperNotch);
    fixture_.host.events.clear();
    fixture_.host.timerEnabled = false;
    Model().UpperAirPosition = 0;
    Model().PushPullUpperAirChange(3);
    EXPECT_EQ(Model().UpperAirPosition, 3);
    EXPECT_EQ(Model().UpperQuantity->Target(), 3);
    EXPECT_EQ(fixture_.host.events, c.events) << c.upperNotch;
  }
}

// A lever pulled back in turns its actuator on round the ring: 3 -> 0 takes seven ticks.
TEST_F(SteppingTest, LeverBackToZeroRunsTheRingUpwards) {
  Model().PushPullLowerAirChange(3);
  EXPECT_EQ(TicksUntilStopped(), 3 + 1);
  Model().PushPullLowerAirChange(0);
  EXPECT_EQ(TicksUntilStopped(), 7 + 1);
  EXPECT_EQ(Model().LowerQuantity->Position(), 0);
}

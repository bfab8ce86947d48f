// The component views against the reference pictures of the raster rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "components/DiodeModul.h"
#include "components/HjulModul.h"
#include "components/MotorModul.h"
#include "components/RelayModul.h"

namespace fs = std::filesystem;

namespace {

void ExpectMatchesReference(const TBitmap& picture, const std::string& reference) {
  TBitmap want;
  LoadFixtureBitmap(reference, want);
  EXPECT_EQ(DescribeDifferences(picture, want), "") << reference;
}

class ActuatorTest : public ::testing::Test {
 protected:
  ActuatorTest() : directory_(folder_.Path()) {}
  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
};

}  // namespace

// With a body picture that is a plain paper square, the actuator's picture is exactly the flap
// and rod: every position of the ring, and the out-of-range ones (-1, 10: grey flap only).
TEST_F(ActuatorTest, EveryPositionDrawsItsFlapAndRod) {
  TMotor motor(nullptr, 190, 130);
  for (int position = -1; position <= 10; ++position) {
    motor.SetPosition(static_cast<std::int16_t>(position));
    motor.Redraw();
    ExpectMatchesReference(motor.Picture(), "motor_p" + std::to_string(position) + ".bmp");
  }
}

TEST_F(ActuatorTest, TerminalsAndStartState) {
  const TMotor bullsEyes(nullptr, 430, 130);
  const int expectedX[] = {473, 481, 489, 497, 505};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(bullsEyes.TerminalX(k), expectedX[k - 1]);
  EXPECT_EQ(bullsEyes.TerminalY(), 218);
  EXPECT_EQ(bullsEyes.Position(), 0);
  EXPECT_EQ(bullsEyes.Target(), 0);
  EXPECT_TRUE(bullsEyes.Transparent());
}

TEST_F(ActuatorTest, PictureChangesOnlyOnRedraw) {
  TMotor motor(nullptr, 0, 0);
  motor.SetPosition(5);
  ExpectMatchesReference(motor.Picture(), "motor_p0.bmp");
  motor.Redraw();
  motor.Redraw();
  ExpectMatchesReference(motor.Picture(), "motor_p5.bmp");
}

// A body picture that cannot be read passes the error on and keeps the last good picture; the
// next redraw once the file is back draws the current position.
TEST_F(ActuatorTest, UnreadableBodyPictureKeepsTheLastPicture) {
  TMotor motor(nullptr, 0, 0);
  const fs::path body = folder_.Path() / "Images" / "Motor.bmp";
  const fs::path aside = folder_.Path() / "Motor.bmp.aside";
  fs::rename(body, aside);
  motor.SetPosition(3);
  EXPECT_THROW(
      {
        try {
          motor.Redraw();
        } catch (const EPlatformError& error) {
          EXPECT_STREQ(error.what(), "Cannot open file Images/Motor.bmp");
          throw;
        }
      },
      EPlatformError);
  ExpectMatchesReference(motor.Picture(), "motor_p0.bmp");
  EXPECT_TRUE(motor.NeedsRedraw());
  fs::rename(aside, body);
  motor.Redraw();
  ExpectMatchesReference(motor.Picture(), "motor_p3.bmp");
  EXPECT_FALSE(motor.NeedsRedraw());
}

TEST(WheelTest, EveryNotchMatchesItsReference) {
  TWheel1 wheel1(nullptr);
  TWheel2 wheel2(nullptr);
  TWheel3 wheel3(nullptr);
  TWheel4 wheel4(nullptr);
  TLowerWheel lower(nullptr);
  ExpectMatchesReference(wheel1.Picture(), "wheel1_n0.bmp");
  ExpectMatchesReference(wheel4.Picture(), "wheel4_n0.bmp");
  ExpectMatchesReference(lower.Picture(), "lowerwheel_n0.bmp");
  for (int notch = -5; notch <= 5; ++notch) {
    const auto n = static_cast<std::int16_t>(notch);
    const std::string suffix = "_n" + std::to_string(notch) + ".bmp";
    wheel1.Redraw(n);
    wheel2.Redraw(n);
    wheel3.Redraw(n);
    wheel4.Redraw(n);
    ExpectMatchesReference(wheel1.Picture(), "wheel1" + suffix);
    ExpectMatchesReference(wheel2.Picture(), "wheel1" + suffix);
    ExpectMatchesReference(wheel3.Picture(), "wheel3" + suffix);
    ExpectMatchesReference(wheel4.Picture(), "wheel4" + suffix);
    if (notch >= -1) {
      lower.Redraw(n);
      ExpectMatchesReference(lower.Picture(), "lowerwheel" + suffix);
    }
  }
}

TEST(WheelTest, RedrawLeavesNothingOfTheFormerNotch) {
  TWheel1 wheel(nullptr);
  wheel.Redraw(-4);
  wheel.Redraw(4);
  ExpectMatchesReference(wheel.Picture(), "wheel1_n4.bmp");
}

TEST(RelayTest, StatesMatchReferencesAndChangeOnlyOnRedraw) {
  TRelay relay(nullptr, 1);
  ExpectMatchesReference(relay.Picture(), "relay_s1.bmp");
  relay.SetState(0);
  EXPECT_EQ(relay.State(), 0);
  ExpectMatchesReference(relay.Picture(), "relay_s1.bmp");
  relay.Redraw();
  ExpectMatchesReference(relay.Picture(), "relay_s0.bmp");
  // Telling pixels: the straight black contact at x 25 against the red one swung over.
  EXPECT_EQ(relay.Picture().Pixel(25, 10), clSilver);
  EXPECT_EQ(relay.Picture().Pixel(25, 2), clRed);
  relay.SetState(1);
  relay.Redraw();
  EXPECT_EQ(relay.Picture().Pixel(25, 10), clBlack);
}

TEST(DiodeTest, ColourModesAndOrientationsMatchReferences) {
  for (std::uint8_t mode = 0; mode <= 2; ++mode) {
    for (std::uint8_t orientation = 0; orientation <= 1; ++orientation) {
      const TDiode diode(nullptr, mode, orientation);
      EXPECT_EQ(diode.Orientation(), orientation);
      ExpectMatchesReference(diode.Picture(), "diode_m" + std::to_string(mode) + "_o" +
                                                  std::to_string(orientation) + ".bmp");
    }
  }
}

// A horizontal diode in mode 1: red lead x 0..6, black bar at 7, triangle to 11, black lead
// from 12 to the end, all on y 5.
TEST(DiodeTest, HorizontalModeOneLeads) {
  const TDiode diode(nullptr, 1, 0);
  const TBitmap& picture = diode.Picture();
  for (int x = 0; x <= 6; ++x) EXPECT_EQ(picture.Pixel(x, 5), clRed) << x;
  for (int x = 7; x <= 19; ++x) EXPECT_EQ(picture.Pixel(x, 5), clBlack) << x;
}

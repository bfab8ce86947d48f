// The pace controller between the window's timers and the model, and the sound gate.
#include <gtest/gtest.h>

#include <string>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "platform/MediaPlayer.h"
#include "platform/Timer.h"
#include "view/PaceController.h"
#include "view/SoundGate.h"

namespace {

class PaceTest : public ::testing::Test {
 protected:
  PaceTest() {
    stepTimer_.SetOnTimer([this] { ticks_ += 'S'; });
    frameTimer_.SetOnTimer([this] { ticks_ += 'F'; });
  }
  TTimer stepTimer_{200, false};
  TTimer frameTimer_{70, true};
  TPaceController pace_{stepTimer_, frameTimer_};
  std::string ticks_;
};

}  // namespace

TEST_F(PaceTest, RunningPassesStraightThrough) {
  pace_.SetStepTimerEnabled(true);
  EXPECT_TRUE(stepTimer_.Enabled());
  EXPECT_TRUE(frameTimer_.Enabled());
  pace_.Step();  // only while paused
  EXPECT_EQ(ticks_, "");
  pace_.SetStepTimerEnabled(false);
  EXPECT_FALSE(stepTimer_.Enabled());
}

TEST_F(PaceTest, PauseStopsBothTimersAndKeepsTheStepRequest) {
  pace_.SetStepTimerEnabled(true);
  pace_.SetPaused(true);
  EXPECT_FALSE(stepTimer_.Enabled());
  EXPECT_FALSE(frameTimer_.Enabled());
  pace_.SetStepTimerEnabled(false);
  pace_.SetStepTimerEnabled(true);  // a click while paused
  EXPECT_FALSE(stepTimer_.Enabled());
  EXPECT_TRUE(pace_.StepTimerWanted());
  pace_.SetPaused(false);
  EXPECT_TRUE(stepTimer_.Enabled());
  EXPECT_TRUE(frameTimer_.Enabled());

  // Not wanted at resume: the step timer stays off.
  pace_.SetPaused(true);
  pace_.SetStepTimerEnabled(false);
  pace_.SetPaused(false);
  EXPECT_FALSE(stepTimer_.Enabled());
  EXPECT_TRUE(frameTimer_.Enabled());
}

// Each Step is one 70 ms frame; the 200 ms step tick runs within the frame in which it falls
// due, before that frame.
TEST_F(PaceTest, StepPlaysOneFrameAndTheStepTickDueInIt) {
  pace_.SetPaused(true);
  pace_.Step();
  pace_.Step();
  EXPECT_EQ(ticks_, "FF") << "no stepping wanted";
  ticks_.clear();
  pace_.SetStepTimerEnabled(true);  // the step phase starts here
  for (int frame = 0; frame < 9; ++frame) pace_.Step();
  // Due at 200, 400 and 600 ms: within frames 3 (140..210), 6 (350..420) and 9 (560..630).
  EXPECT_EQ(ticks_, "FFSFFFSFFFSF");
  EXPECT_FALSE(stepTimer_.Enabled());
  EXPECT_FALSE(frameTimer_.Enabled());

  // The step tick that ends stepping: later frames have no step tick.
  ticks_.clear();
  stepTimer_.SetOnTimer([this] {
    ticks_ += 'S';
    pace_.SetStepTimerEnabled(false);
  });
  for (int frame = 0; frame < 6; ++frame) pace_.Step();
  EXPECT_EQ(ticks_, "FFSFFFF");
}

TEST_F(PaceTest, SlowMotionMultipliesBothIntervals) {
  pace_.SetStepTimerEnabled(true);
  pace_.SetSlowMotion(true);
  EXPECT_EQ(stepTimer_.Interval(), 800);
  EXPECT_EQ(frameTimer_.Interval(), 280);
  EXPECT_TRUE(stepTimer_.Enabled());
  EXPECT_TRUE(frameTimer_.Enabled());
  // A step while paused in slow motion is the same frame of the animation.
  pace_.SetPaused(true);
  for (int frame = 0; frame < 3; ++frame) pace_.Step();
  EXPECT_EQ(ticks_, "FFSF");
  pace_.SetSlowMotion(false);
  EXPECT_EQ(stepTimer_.Interval(), 200);
  EXPECT_EQ(frameTimer_.Interval(), 70);
  EXPECT_FALSE(frameTimer_.Enabled());
}

// The sound gate, over players that run silently on a clock the test moves.
namespace {

class TManualClock : public TClock {
 public:
  std::chrono::steady_clock::time_point Now() const override { return now; }
  std::chrono::steady_clock::time_point now{};
};

class SoundGateTest : public ::testing::Test {
 protected:
  SoundGateTest() : directory_(folder_.Path()) {
    for (auto& player : players_) player->Open();
  }
  TMediaPlayer& Player(TSound sound) { return *players_[static_cast<int>(sound)]; }
  bool Playing(TSound sound) { return Player(sound).Mode() == TMediaPlayer::TMode::Playing; }

  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
  TManualClock clock_;
  std::unique_ptr<TMediaPlayer> players_[3] = {
      std::make_unique<TMediaPlayer>("Switch.wav", TAudioOutput::Silent, &clock_),
      std::make_unique<TMediaPlayer>("Motor.wav", TAudioOutput::Silent, &clock_),
      std::make_unique<TMediaPlayer>("CLICKERX.WAV", TAudioOutput::Silent, &clock_)};
  TSoundGate gate_{[this](TSound sound) -> TMediaPlayer& { return Player(sound); }};
};

}  // namespace

TEST_F(SoundGateTest, PauseHoldsTheMotorWhereItIs) {
  gate_.Play(TSound::Motor);
  clock_.now += std::chrono::milliseconds(100);
  const std::int64_t heard = Player(TSound::Motor).Position();
  ASSERT_GT(heard, 0);
  gate_.SetPaused(true);
  EXPECT_FALSE(Playing(TSound::Motor));
  clock_.now += std::chrono::seconds(1);
  EXPECT_EQ(Player(TSound::Motor).Position(), heard);
  // The user's own clicks are still heard; a new motor request waits.
  gate_.Play(TSound::Switch);
  gate_.Play(TSound::Motor);
  EXPECT_TRUE(Playing(TSound::Switch));
  EXPECT_FALSE(Playing(TSound::Motor));
  gate_.SetPaused(false);
  EXPECT_TRUE(Playing(TSound::Motor));
  EXPECT_EQ(Player(TSound::Motor).Position(), heard);
}

TEST_F(SoundGateTest, StoppingWhilePausedDropsTheHeldMotor) {
  gate_.SetPaused(true);
  gate_.Play(TSound::Motor);
  EXPECT_TRUE(gate_.MotorHeld());
  gate_.Stop(TSound::Motor);
  gate_.Rewind(TSound::Motor);
  EXPECT_FALSE(gate_.MotorHeld());
  gate_.SetPaused(false);
  EXPECT_FALSE(Playing(TSound::Motor));
}

TEST_F(SoundGateTest, SoundOffSilencesAndSoundOnBringsTheMotorBack) {
  gate_.SetSoundOn(false);
  gate_.Play(TSound::Switch);
  gate_.Play(TSound::InOut);
  gate_.Play(TSound::Motor);
  EXPECT_FALSE(Playing(TSound::Switch));
  EXPECT_FALSE(Playing(TSound::InOut));
  EXPECT_FALSE(Playing(TSound::Motor));
  gate_.SetSoundOn(true);
  EXPECT_TRUE(Playing(TSound::Motor));
  // Switched off and paused: the motor returns only when both allow.
  gate_.SetSoundOn(false);
  gate_.SetPaused(true);
  gate_.SetSoundOn(true);
  EXPECT_FALSE(Playing(TSound::Motor));
  gate_.SetPaused(false);
  EXPECT_TRUE(Playing(TSound::Motor));
}

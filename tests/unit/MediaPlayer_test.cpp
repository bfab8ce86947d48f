#include "platform/MediaPlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Errors.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TMode = TMediaPlayer::TMode;

class TFakeClock : public TClock {
 public:
  std::chrono::steady_clock::time_point Now() const override { return now_; }
  void Advance(std::chrono::steady_clock::duration by) { now_ += by; }

 private:
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

// Writes a 16-bit PCM WAV of a quiet square wave.
void WriteWav(const fs::path& path, std::int64_t frames, int sampleRate = 8000, int channels = 1) {
  fs::create_directories(path.parent_path());
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<short> samples(static_cast<std::size_t>(frames * channels));
  for (std::size_t index = 0; index < samples.size(); ++index) {
    samples[index] = (index / 20) % 2 == 0 ? 4000 : -4000;
  }
  EXPECT_EQ(sf_writef_short(file, samples.data(), frames), frames);
  sf_close(file);
}

// Each test runs in a fresh temporary folder that is the working directory.
class MediaPlayerTest : public ::testing::Test {
 protected:
  MediaPlayerTest()
      : folder_(fs::temp_directory_path() /
                ("media_player_test_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        workingDirectory_((fs::create_directories(folder_), folder_)) {}

  ~MediaPlayerTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // A one-second sound of 8000 frames named "clickerx.wav".
  std::unique_ptr<TMediaPlayer> OpenOneSecond() {
    WriteWav(folder_ / "clickerx.wav", 8000);
    auto player = std::make_unique<TMediaPlayer>("CLICKERX.WAV", TAudioOutput::Silent, &clock_);
    player->Open();
    return player;
  }

  fs::path folder_;
  TScopedWorkingDirectory workingDirectory_;
  TFakeClock clock_;
};

struct TOpenErrorCase {
  const char* label;
  std::function<void(const fs::path&)> prepare;
  const char* name;
  const char* message;
};

TEST_F(MediaPlayerTest, OpenFailsWithTheLibraryText) {
  const TOpenErrorCase cases[] = {
      {"missing file", [](const fs::path&) {}, "NOSOUND.WAV",
       "System error : No such file or directory."},
      {"text file",
       [](const fs::path& folder) { std::ofstream(folder / "notes.wav") << "hello\n"; },
       "NOTES.WAV", "Format not recognised."},
      {"no frames", [](const fs::path& folder) { WriteWav(folder / "empty.wav", 0); }, "empty.wav",
       "File contains no audio frames."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.label);
    test.prepare(folder_);
    TMediaPlayer player(test.name, TAudioOutput::Silent, &clock_);
    try {
      player.Open();
      ADD_FAILURE() << "Open() did not raise";
    } catch (const EPlatformError& error) {
      EXPECT_STREQ(error.what(), test.message);
    }
    EXPECT_EQ(player.Mode(), TMode::NotOpen);
    player.Play();
    EXPECT_EQ(player.Mode(), TMode::NotOpen);
  }
}

TEST_F(MediaPlayerTest, OpenFindsTheFileWhateverTheLetterCaseAndSlash) {
  const struct {
    const char* onDisk;
    const char* asked;
  } cases[] = {
      {"clickerx.wav", "CLICKERX.WAV"},
      {"Sounds/Beep.wav", "sounds\\BEEP.wav"},
      {"Sounds/Beep.wav", "SOUNDS/beep.WAV"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.asked);
    WriteWav(folder_ / test.onDisk, 441, 44100, 2);
    TMediaPlayer player(test.asked, TAudioOutput::Silent, &clock_);
    ASSERT_NO_THROW(player.Open());
    EXPECT_EQ(player.Mode(), TMode::Stopped);
    EXPECT_EQ(player.Length(), 441);
    EXPECT_EQ(player.SampleRate(), 44100);
    EXPECT_EQ(player.Channels(), 2);
    EXPECT_EQ(player.Position(), 0);
    EXPECT_FALSE(player.HasOutput());
  }
}

TEST_F(MediaPlayerTest, CallsBeforeOpenDoNothing) {
  TMediaPlayer player("clickerx.wav", TAudioOutput::Silent, &clock_);
  player.Play();
  player.Stop();
  player.Rewind();
  EXPECT_EQ(player.Mode(), TMode::NotOpen);
  EXPECT_EQ(player.Position(), 0);
  EXPECT_EQ(player.Length(), 0);
}

// A scenario on the one-second sound (8000 frames at 8000 Hz): each step acts, moves the
// clock on, then checks mode and position.
enum class TAction { None, Play, Stop, Rewind };
struct TStep {
  TAction action;
  std::chrono::milliseconds then;
  TMode mode;
  std::int64_t position;
};
struct TScenario {
  const char* label;
  std::vector<TStep> steps;
};

TEST_F(MediaPlayerTest, PlayStopRewindFollowTheClock) {
  const TScenario scenarios[] = {
      {"play runs to the end and stops there",
       {{TAction::Play, 0ms, TMode::Playing, 0},
        {TAction::None, 250ms, TMode::Playing, 2000},
        {TAction::None, 749ms, TMode::Playing, 7992},
        {TAction::None, 1ms, TMode::Stopped, 8000},
        {TAction::None, 5000ms, TMode::Stopped, 8000}}},
      {"play while playing continues",
       {{TAction::Play, 500ms, TMode::Playing, 4000},
        {TAction::Play, 0ms, TMode::Playing, 4000},
        {TAction::None, 250ms, TMode::Playing, 6000}}},
      {"an ended sound restarts from the beginning",
       {{TAction::Play, 1200ms, TMode::Stopped, 8000},
        {TAction::Play, 0ms, TMode::Playing, 0},
        {TAction::None, 100ms, TMode::Playing, 800}}},
      {"stop freezes and play resumes from there",
       {{TAction::Play, 300ms, TMode::Playing, 2400},
        {TAction::Stop, 1000ms, TMode::Stopped, 2400},
        {TAction::Play, 200ms, TMode::Playing, 4000},
        {TAction::Stop, 0ms, TMode::Stopped, 4000}}},
      {"stop after the end keeps the end, then play restarts",
       {{TAction::Play, 2000ms, TMode::Stopped, 8000},
        {TAction::Stop, 0ms, TMode::Stopped, 8000},
        {TAction::Play, 100ms, TMode::Playing, 800}}},
      {"rewind a stopped sound",
       {{TAction::Play, 300ms, TMode::Playing, 2400},
        {TAction::Stop, 0ms, TMode::Stopped, 2400},
        {TAction::Rewind, 500ms, TMode::Stopped, 0},
        {TAction::Play, 100ms, TMode::Playing, 800}}},
      {"rewind a playing sound stops it at the start",
       {{TAction::Play, 300ms, TMode::Playing, 2400}, {TAction::Rewind, 500ms, TMode::Stopped, 0}}},
      {"rewind an ended sound",
       {{TAction::Play, 1500ms, TMode::Stopped, 8000}, {TAction::Rewind, 0ms, TMode::Stopped, 0}}},
  };
  for (const auto& scenario : scenarios) {
    auto player = OpenOneSecond();
    for (std::size_t index = 0; index < scenario.steps.size(); ++index) {
      SCOPED_TRACE(std::string(scenario.label) + ", step " + std::to_string(index + 1));
      const TStep& step = scenario.steps[index];
      switch (step.action) {
        case TAction::None: break;
        case TAction::Play: player->Play(); break;
        case TAction::Stop: player->Stop(); break;
        case TAction::Rewind: player->Rewind(); break;
      }
      clock_.Advance(step.then);
      EXPECT_EQ(player->Mode(), step.mode);
      EXPECT_EQ(player->Position(), step.position);
    }
  }
}

TEST_F(MediaPlayerTest, OpenAgainDecodesTheFileAgain) {
  auto player = OpenOneSecond();
  player->Play();
  clock_.Advance(300ms);
  WriteWav(folder_ / "clickerx.wav", 16000);
  player->Open();
  EXPECT_EQ(player->Length(), 16000);
  EXPECT_EQ(player->Mode(), TMode::Stopped);
  EXPECT_EQ(player->Position(), 0);

  fs::remove(folder_ / "clickerx.wav");
  EXPECT_THROW(player->Open(), EPlatformError);
  EXPECT_EQ(player->Mode(), TMode::NotOpen);
}

// Whatever the machine has (CI has no audio device), automatic output neither blocks nor
// crashes, and the clock-driven state is the same as without output.
TEST_F(MediaPlayerTest, AutomaticOutputDoesNotBlockOrCrash) {
  WriteWav(folder_ / "tone.wav", 4000);
  const auto started = std::chrono::steady_clock::now();
  {
    TMediaPlayer player("TONE.WAV", TAudioOutput::Automatic, &clock_);
    player.Open();
    player.Play();
    EXPECT_EQ(player.Mode(), TMode::Playing);
    QCoreApplication::processEvents();
    clock_.Advance(100ms);
    EXPECT_EQ(player.Position(), 800);
    player.Stop();
    player.Rewind();
    player.Play();
    QCoreApplication::processEvents();
    EXPECT_EQ(player.Mode(), TMode::Playing);
  }  // destroyed while playing
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

}  // namespace

/*
 * Exercises TMediaPlayer, DecodeSoundFile and ConvertForOutput on sound files that the tests write
 * themselves with libsndfile. Each fixture test works in its own folder, which is also the working
 * directory, so players are given relative names. Playback time comes from a fake clock shared by
 * the fixture's players; it moves only when a test advances it, so positions are exact frame
 * numbers and nothing waits for a sound to finish. Player tests write a file, open it, act,
 * advance the clock, then read mode and position. The loudness test goes round the player: it
 * decodes a sine, converts it and measures the peak.
 */
#include "platform/MediaPlayer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAudioFormat>
#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/PictureFile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TMode = TMediaPlayer::TMode;

// Time stands still between calls to Advance, so two readings in a row are equal and a test can
// land exactly on a boundary such as the last millisecond of a sound.
class TFakeClock : public TClock {
 public:
  std::chrono::steady_clock::time_point Now() const override { return now_; }
  void Advance(std::chrono::steady_clock::duration by) { now_ += by; }

 private:
  // Starts an hour past the epoch, so no reading equals a default-constructed time point.
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

// Writes a 16-bit PCM WAV of a quiet square wave.
void WriteWav(const fs::path& path, std::int64_t frames, int sampleRate = 8000, int channels = 1) {
  // Needed for names such as Sounds/Beep.wav; a folder that already exists is no error.
  fs::create_directories(path.parent_path());
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // A failed assertion here leaves only this helper; the calling test runs on. With no handle to
  // ask, sf_strerror(nullptr) tells why the last open failed.
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // One entry per channel per frame, interleaved. With 0 frames the vector is empty and the result
  // is a valid WAV without sound.
  std::vector<short> samples(static_cast<std::size_t>(frames * channels));
  for (std::size_t index = 0; index < samples.size(); ++index) {
    // The sign flips every 20 samples: 0 to 19 are 4000, 20 to 39 are -4000. In mono at 8000 Hz
    // that is a 200 Hz tone at about 0.12 of full scale. The index counts samples, so in stereo
    // the flip comes every 10 frames.
    samples[index] = (index / 20) % 2 == 0 ? 4000 : -4000;
  }
  EXPECT_EQ(sf_writef_short(file, samples.data(), frames), frames);
  // Closing completes the file, so it has to happen before a player opens it.
  sf_close(file);
}

// Each test runs in a fresh temporary folder that is the working directory.
class MediaPlayerTest : public ::testing::Test {
 protected:
  // The comma expression creates the folder before TScopedWorkingDirectory receives its path. This
  // relies on folder_ being declared ahead of workingDirectory_, since members are initialised in
  // declaration order.
  MediaPlayerTest()
      : folder_(fs::temp_directory_path() /
                ("media_player_test_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        workingDirectory_((fs::create_directories(folder_), folder_)) {}

  ~MediaPlayerTest() override {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the whole test program.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // A one-second sound of 8000 frames named "clickerx.wav".
  std::unique_ptr<TMediaPlayer> OpenOneSecond() {
    // Written in lower case and opened in upper case, so every test using this helper also depends
    // on the lookup ignoring letter case.
    WriteWav(folder_ / "clickerx.wav", 8000);
    auto player = std::make_unique<TMediaPlayer>("CLICKERX.WAV", TAudioOutput::Silent, &clock_);
    player->Open();
    return player;
  }

  fs::path folder_;
  TScopedWorkingDirectory workingDirectory_;
  TFakeClock clock_;
};

// One way for Open to fail: prepare puts the bad file in the folder, or nothing at all, and
// message is the part of the error text after the folder and colon.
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
    // Declared outside the try block so that its state can still be checked after Open has thrown.
    TMediaPlayer player(test.name, TAudioOutput::Silent, &clock_);
    try {
      player.Open();
      ADD_FAILURE() << "Open() did not raise";
    } catch (const EPlatformError& error) {
      // The file as the program names it, the folder it was looked for in, the library's text.
      EXPECT_EQ(error.what(), "Cannot open sound file " + std::string(test.name) + " in " +
                                  fs::current_path().string() + ": " + test.message);
    }
    EXPECT_EQ(player.Mode(), TMode::NotOpen);
    // Play after a failed Open must be ignored, not raise or change the mode.
    player.Play();
    EXPECT_EQ(player.Mode(), TMode::NotOpen);
  }
}

// In place of a sound: a FIFO, a link to a device, a file beyond the size bound; each refused
// at once.
TEST_F(MediaPlayerTest, SpecialAndOversizedFilesAreRefusedAtOnce) {
  // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never ends,
  // so a player that simply read these files would hang.
  ASSERT_EQ(::mkfifo("Motor.wav", 0600), 0);
  fs::create_symlink("/dev/zero", "Switch.wav");
  // Creates an empty file, because resize_file works only on one that exists.
  std::ofstream{"CLICKERX.WAV"};
  fs::resize_file("CLICKERX.WAV", MaximumDataFileSize + 1);  // sparse: no disk used
  const struct {
    const char* name;
    const char* cause;
  } cases[] = {
      {"Motor.wav", "Not a regular file."},
      {"Switch.wav", "Not a regular file."},
      {"CLICKERX.WAV", "File is too large."},
  };
  for (const auto& test : cases) {
    // Open runs on another thread so that a hang can be noticed. The async policy is required: a
    // deferred task would not start until get(), and wait_for would never report ready.
    auto opened = std::async(std::launch::async, [&] {
      TMediaPlayer player(test.name, TAudioOutput::Silent, &clock_);
      try {
        player.Open();
      } catch (const EPlatformError& error) {
        return std::string(error.what());
      }
      return std::string("opened");
    });
    if (opened.wait_for(100ms) != std::future_status::ready) {
      ADD_FAILURE() << test.name << " was not refused within 100 ms";
      // Opening the write end releases a reader blocked on the FIFO, and closing it gives that
      // reader end of file, so get() below can return. With O_NONBLOCK this open fails at once
      // when nobody is reading, instead of blocking the test too.
      const int writer = ::open("Motor.wav", O_WRONLY | O_NONBLOCK);  // let a stuck reader go
      if (writer >= 0) ::close(writer);
    }
    EXPECT_EQ(opened.get(), "Cannot open sound file " + std::string(test.name) + " in " +
                                fs::current_path().string() + ": " + test.cause);
  }
}

// Writes a 100 Hz sine of the given peak, a quarter of a second long, in every channel.
void WriteSine(const fs::path& path, int format, int sampleRate, int channels, double peak) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // Integer division, repeated in the test's expected frame count: 22050 / 4 gives 5512. A quarter
  // second holds about 25 periods, so the peak is reached many times.
  const int frames = sampleRate / 4;
  std::vector<double> samples(static_cast<std::size_t>(frames * channels));
  for (int frame = 0; frame < frames; ++frame) {
    const double value = peak * std::sin(2.0 * M_PI * 100.0 * frame / sampleRate);
    for (int channel = 0; channel < channels; ++channel)
      samples[frame * channels + channel] = value;
  }
  EXPECT_EQ(sf_writef_double(file, samples.data(), frames), frames);
  sf_close(file);
}

// The loudest sample of converted output, as a fraction of full scale.
double PeakOf(const std::vector<char>& bytes, QAudioFormat::SampleFormat format) {
  double peak = 0;
  const auto keep = [&](double value) { peak = std::max(peak, std::abs(value)); };
  const char* at = bytes.data();
  const char* end = at + bytes.size();
  // Each case advances by its own sample size, so the bytes must hold a whole number of samples of
  // the given format.
  for (; at < end;) {
    switch (format) {
      case QAudioFormat::UInt8:
        // Unsigned 8-bit sound is silent at 128: a byte of 192 gives 64 / 128 = 0.5.
        keep((static_cast<std::uint8_t>(*at) - 128) / 128.0);
        at += 1;
        break;
      case QAudioFormat::Int16: {
        std::int16_t value;
        // Copied out because a char buffer promises no alignment for wider types.
        std::memcpy(&value, at, sizeof value);
        keep(value / 32768.0);
        at += sizeof value;
        break;
      }
      case QAudioFormat::Int32: {
        std::int32_t value;
        std::memcpy(&value, at, sizeof value);
        // The divisor is 2^31, written as a double because it does not fit a 32-bit int;
        // 1073741824 gives 0.5.
        keep(value / 2147483648.0);
        at += sizeof value;
        break;
      }
      // Anything else is read as float, where full scale is already 1.0.
      default: {
        float value;
        std::memcpy(&value, at, sizeof value);
        keep(value);
        at += sizeof value;
        break;
      }
    }
  }
  return peak;
}

// Every sample format libsndfile reads plays at its true loudness, whatever the channels and
// the rate, in every output format (converted to the output's channels and rate).
TEST_F(MediaPlayerTest, EveryFormatPlaysAtItsTrueLoudness) {
  const struct {
    const char* label;
    int format;
    int sampleRate;
    int channels;
  } files[] = {
      {"8-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1},
      {"16-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
      {"24-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 22050, 1},
      {"32-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 48000, 6},
      {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2},
      {"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 11025, 1},
      {"float, six channels", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 96000, 6},
  };
  const struct {
    QAudioFormat::SampleFormat format;
    int sampleRate;
    int channels;
  } outputs[] = {
      {QAudioFormat::Int16, 48000, 2},
      {QAudioFormat::Float, 44100, 1},
      {QAudioFormat::Int32, 44100, 2},
      {QAudioFormat::UInt8, 8000, 1},
  };
  // Half of full scale shows scaling errors both ways: a doubled gain would read 1.0 and a halved
  // one 0.25.
  constexpr double Peak = 0.5;
  for (const auto& file : files) {
    SCOPED_TRACE(file.label);
    WriteSine(folder_ / "Tone.wav", file.format, file.sampleRate, file.channels, Peak);
    const TDecodedSound sound = DecodeSoundFile("tone.WAV");
    EXPECT_EQ(sound.sampleRate, file.sampleRate);
    EXPECT_EQ(sound.channels, file.channels);
    EXPECT_EQ(sound.frames, file.sampleRate / 4);
    // Decoded samples are floats at the file's own rate and channels; copying them to bytes lets
    // PeakOf check the decoding before any conversion is involved.
    std::vector<char> asIs(sound.samples.size() * sizeof(float));
    std::memcpy(asIs.data(), sound.samples.data(), asIs.size());
    EXPECT_NEAR(PeakOf(asIs, QAudioFormat::Float), Peak, 0.01);
    for (const auto& output : outputs) {
      QAudioFormat format;
      format.setSampleFormat(output.format);
      format.setSampleRate(output.sampleRate);
      format.setChannelCount(output.channels);
      const std::vector<char> bytes = ConvertForOutput(sound, format);
      const std::int64_t frames = static_cast<std::int64_t>(bytes.size()) / format.bytesPerFrame();
      // The two frames of slack cover rounding: 5512 frames at 22050 Hz become about 11998.9 at
      // 48000 Hz, against the expected 12000.
      EXPECT_NEAR(frames, output.sampleRate / 4, 2) << output.sampleRate;
      EXPECT_NEAR(PeakOf(bytes, output.format), Peak, 0.02)
          << output.format << " " << output.sampleRate << " Hz " << output.channels;
    }
  }
}

// The folder part is matched as loosely as the file name, and a backslash separates folders just
// as a slash does.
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
    // Length counts frames, not samples: this stereo file holds 882 samples but reports 441.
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
// The expected mode and position hold after the clock has moved on by then, not straight after the
// action.
struct TStep {
  TAction action;
  std::chrono::milliseconds then;
  TMode mode;
  std::int64_t position;
};
// Steps build on each other within a scenario; each scenario begins with a newly opened player.
struct TScenario {
  const char* label;
  std::vector<TStep> steps;
};

// At 8000 Hz one millisecond is 8 frames, so 250 ms gives 2000 and 999 ms gives 7992. At exactly
// 1000 ms the sound must already count as stopped, with its position held at 8000 however much
// later it is read.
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
    // The clock is not set back between scenarios, so positions must count from the moment of Play
    // and not from any fixed time.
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
      // Advancing after the action is what shows that stopped time is not counted: after Stop at
      // 2400, a further 1000 ms leaves the position at 2400.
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
  // Replaces the file while the player is still playing the old one; the doubled length shows that
  // Open reads the disk again and drops the earlier playback state.
  WriteWav(folder_ / "clickerx.wav", 16000);
  player->Open();
  EXPECT_EQ(player->Length(), 16000);
  EXPECT_EQ(player->Mode(), TMode::Stopped);
  EXPECT_EQ(player->Position(), 0);

  fs::remove(folder_ / "clickerx.wav");
  // A failed reopening does not fall back on the sound decoded before: the player ends up not
  // open.
  EXPECT_THROW(player->Open(), EPlatformError);
  EXPECT_EQ(player->Mode(), TMode::NotOpen);
}

// Whatever the machine has (CI has no audio device), automatic output neither blocks nor
// crashes, and the clock-driven state is the same as without output.
TEST_F(MediaPlayerTest, AutomaticOutputDoesNotBlockOrCrash) {
  WriteWav(folder_ / "tone.wav", 4000);
  // Real time, unlike the player's fake clock, because a blocking audio device would cost real
  // time.
  const auto started = std::chrono::steady_clock::now();
  {
    // The inner scope puts the player's destruction, while still playing, inside the measured
    // time.
    TMediaPlayer player("TONE.WAV", TAudioOutput::Automatic, &clock_);
    player.Open();
    EXPECT_FALSE(player.HasOutput());  // the device waits for the first sound
    player.Play();
    EXPECT_EQ(player.Mode(), TMode::Playing);
    QCoreApplication::processEvents();
    clock_.Advance(100ms);
    // The event loop has run in real time, yet the position is exactly 100 ms times 8 frames, so
    // it follows the clock and not the device.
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

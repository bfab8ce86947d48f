#include "platform/MediaPlayer.h"

#include <sndfile.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/Errors.h"
#include "platform/PictureFile.h"
#include "platform/PrivateModule.h"
#include "platform/SoundOutput.h"

namespace {

using namespace std::chrono_literals;

class TSteadyClock : public TClock {
 public:
  std::chrono::steady_clock::time_point Now() const override {
    return std::chrono::steady_clock::now();
  }
};

// Closes a libsndfile handle when leaving scope.
struct TSoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using TSoundFileHandle = std::unique_ptr<SNDFILE, TSoundFileCloser>;

// Frames read per call while decoding.
constexpr sf_count_t DecodeBlockFrames = 8192;

}  // namespace

TDecodedSound DecodeSoundFile(std::string_view name) {
  const std::filesystem::path folder =
      std::filesystem::absolute(ResolveDataFile(name)).parent_path().lexically_normal();
  std::string where = folder.string();
  if (where.size() > 1 && where.back() == '/') where.pop_back();
  const auto fail = [&](const std::string& cause) -> EPlatformError {
    return EPlatformError("Cannot open sound file " + std::string(name) + " in " + where + ": " +
                          cause);
  };

  TDataFile data = OpenDataFile(name, MaximumDataFileSize);
  switch (data.Refusal()) {
    case TDataFile::TRefusal::None: break;
    case TDataFile::TRefusal::CannotOpen:
      // Worded as the library words a failed open.
      throw fail(data.SystemError() != 0
                     ? "System error : " + std::string(std::strerror(data.SystemError())) + "."
                     : std::string("Not a regular file."));
    case TDataFile::TRefusal::TooLarge: throw fail("File is too large.");
  }
  SF_INFO info{};
  TSoundFileHandle file(sf_open_fd(data.Descriptor(), SFM_READ, &info, SF_TRUE));
  if (!file) throw fail(sf_strerror(nullptr));
  data.Release();  // the handle closes it now
  if (info.channels <= 0 || info.samplerate <= 0) throw fail("File contains no audio frames.");

  // Read block by block rather than trusting the announced length; floating-point data comes
  // as it is, integer data scaled to -1..1.
  TDecodedSound sound;
  sound.sampleRate = info.samplerate;
  sound.channels = info.channels;
  const auto channels = static_cast<std::size_t>(info.channels);
  for (;;) {
    const std::size_t filled = sound.samples.size();
    if (filled + channels * DecodeBlockFrames > MaximumSoundSamples) {
      throw fail("Sound is too long.");
    }
    sound.samples.resize(filled + channels * DecodeBlockFrames);
    const sf_count_t read =
        sf_readf_float(file.get(), sound.samples.data() + filled, DecodeBlockFrames);
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) throw fail(sf_strerror(file.get()));
    sound.samples.resize(filled +
                         channels * static_cast<std::size_t>(std::max<sf_count_t>(read, 0)));
    if (read < DecodeBlockFrames) break;
  }
  sound.frames = static_cast<std::int64_t>(sound.samples.size() / channels);
  if (sound.frames <= 0) throw fail("File contains no audio frames.");
  sound.samples.shrink_to_fit();
  return sound;
}

namespace {

// The sound module's output maker, loaded at the first sound that plays; null when the module
// cannot be loaded: then every player is silent, and one message on the standard error stream
// says why.
const TSoundOutputMaker* SoundOutputMaker() {
  static const TSoundOutputMaker* const maker = [] {
    const TPrivateModuleEntry entry = PrivateModuleEntry(SoundModuleName, SoundModuleEntry);
    if (entry.address == nullptr) {
      std::fprintf(stderr,
                   "acu-wiring: playing without sound: the sound module cannot be loaded: %s\n",
                   entry.error.c_str());
      return static_cast<const TSoundOutputMaker*>(nullptr);
    }
    return reinterpret_cast<TSoundModuleEntry>(entry.address)();
  }();
  return maker;
}

}  // namespace

// The logical position runs on the clock: while playing it is the start position plus the
// elapsed time in frames, and the sound has ended once that reaches the length. An audio sink,
// when there is one, is stopped and restarted from the logical position on every change, so
// what is heard follows Play/Stop/Rewind without drifting from the logical position.
class TMediaPlayer::Impl {
 public:
  Impl(TAudioOutput audioOutput, const TClock* clock)
      : audioOutput_(audioOutput), clock_(clock != nullptr ? clock : &ownClock_) {}

  ~Impl() { ReleaseOutput(); }

  void Open(const std::string& fileName) {
    ReleaseOutput();
    opened_ = false;
    playing_ = false;
    anchorPosition_ = 0;
    sound_ = DecodeSoundFile(fileName);
    opened_ = true;
  }

  void Play() {
    if (!opened_ || Mode() == TMode::Playing) return;
    std::int64_t position = Position();
    if (position >= sound_.frames) position = 0;
    anchorPosition_ = position;
    anchorTime_ = clock_->Now();
    playing_ = true;
    StartOutput(position);
  }

  void Stop() {
    if (!opened_) return;
    anchorPosition_ = Position();
    playing_ = false;
    StopOutput();
  }

  void Rewind() {
    if (!opened_) return;
    anchorPosition_ = 0;
    playing_ = false;
    StopOutput();
  }

  TMode Mode() const {
    if (!opened_) return TMode::NotOpen;
    return playing_ && Position() < sound_.frames ? TMode::Playing : TMode::Stopped;
  }

  std::int64_t Position() const {
    if (!opened_) return 0;
    if (!playing_) return anchorPosition_;
    const auto elapsed =
        std::max(clock_->Now() - anchorTime_, std::chrono::steady_clock::duration::zero());
    const std::int64_t remaining = sound_.frames - anchorPosition_;
    const auto elapsedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    // Compared before multiplying so that a long-ended sound cannot overflow.
    if (elapsedNs / 1'000'000'000 >= remaining / sound_.sampleRate + 1) return sound_.frames;
    const std::int64_t advanced = elapsedNs * sound_.sampleRate / 1'000'000'000;
    return std::min(anchorPosition_ + advanced, sound_.frames);
  }

  std::int64_t Length() const { return opened_ ? sound_.frames : 0; }
  int SampleRate() const { return opened_ ? sound_.sampleRate : 0; }
  int Channels() const { return opened_ ? sound_.channels : 0; }

  bool HasOutput() const { return output_ != nullptr && output_->HasOutput(); }

 private:
  // Opens the output on first use; stays silent when there is no device, no usable format or
  // no sound module.
  void PrepareOutput() {
    if (outputPrepared_) return;
    outputPrepared_ = true;
    if (audioOutput_ == TAudioOutput::Silent || QCoreApplication::instance() == nullptr) return;
    if (const TSoundOutputMaker* maker = SoundOutputMaker()) output_ = maker->Open(sound_);
  }

  void StartOutput(std::int64_t position) {
    PrepareOutput();
    if (output_ != nullptr) output_->Start(position);
  }

  void StopOutput() {
    if (output_ != nullptr) output_->Stop();
  }

  void ReleaseOutput() {
    output_.reset();
    outputPrepared_ = false;
  }

  TAudioOutput audioOutput_;
  TSteadyClock ownClock_;
  const TClock* clock_;

  TDecodedSound sound_;
  bool opened_ = false;
  bool playing_ = false;
  std::int64_t anchorPosition_ = 0;
  std::chrono::steady_clock::time_point anchorTime_{};

  bool outputPrepared_ = false;
  std::unique_ptr<TSoundOutput> output_;
};

TMediaPlayer::TMediaPlayer(std::string fileName, TAudioOutput output, const TClock* clock)
    : fileName_(std::move(fileName)), impl_(std::make_unique<Impl>(output, clock)) {}

TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::Open() { impl_->Open(fileName_); }
void TMediaPlayer::Play() { impl_->Play(); }
void TMediaPlayer::Stop() { impl_->Stop(); }
void TMediaPlayer::Rewind() { impl_->Rewind(); }

TMediaPlayer::TMode TMediaPlayer::Mode() const { return impl_->Mode(); }
std::int64_t TMediaPlayer::Position() const { return impl_->Position(); }
std::int64_t TMediaPlayer::Length() const { return impl_->Length(); }
int TMediaPlayer::SampleRate() const { return impl_->SampleRate(); }
int TMediaPlayer::Channels() const { return impl_->Channels(); }
bool TMediaPlayer::HasOutput() const { return impl_->HasOutput(); }

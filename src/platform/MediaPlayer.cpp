#include "platform/MediaPlayer.h"

#include <samplerate.h>
#include <sndfile.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/Errors.h"
#include "platform/PictureFile.h"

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

// The output format: the file's own rate and channels in the first sample format the device
// accepts, else the device's preferred format (the samples are then converted to it).
QAudioFormat ChooseOutputFormat(const QAudioDevice& device, int sampleRate, int channels) {
  for (const auto sampleFormat :
       {QAudioFormat::Int16, QAudioFormat::Float, QAudioFormat::Int32, QAudioFormat::UInt8}) {
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(sampleFormat);
    if (device.isFormatSupported(format)) return format;
  }
  const QAudioFormat preferred = device.preferredFormat();
  if (preferred.isValid() && device.isFormatSupported(preferred)) return preferred;
  return {};
}

void WriteSample(float value, QAudioFormat::SampleFormat format, char* into) {
  value = std::clamp(value, -1.0f, 1.0f);
  switch (format) {
    case QAudioFormat::UInt8: {
      const auto sample =
          static_cast<std::uint8_t>(std::clamp(std::lround(value * 128.0f + 128.0f), 0L, 255L));
      std::memcpy(into, &sample, sizeof sample);
      break;
    }
    case QAudioFormat::Int16: {
      const auto sample =
          static_cast<std::int16_t>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
      std::memcpy(into, &sample, sizeof sample);
      break;
    }
    case QAudioFormat::Int32: {
      const auto sample = static_cast<std::int32_t>(
          std::clamp(std::llround(double(value) * 2147483648.0), -2147483648LL, 2147483647LL));
      std::memcpy(into, &sample, sizeof sample);
      break;
    }
    case QAudioFormat::Float: std::memcpy(into, &value, sizeof value); break;
    default: break;
  }
}

// The output frame that plays at the same time as a frame of the file.
std::int64_t OutputFrame(std::int64_t fileFrame, int fileRate, const QAudioFormat& format) {
  return fileFrame * format.sampleRate() / fileRate;
}

// The file's channels mapped onto `outChannels`: a mono file feeds every output channel, a
// mono output gets the mix of all, otherwise channel n plays channel n (of the file's first
// channels, repeating them when the output has more).
std::vector<float> MapChannels(const TDecodedSound& sound, int outChannels) {
  if (outChannels == sound.channels) return sound.samples;
  const auto frames = static_cast<std::size_t>(sound.frames);
  std::vector<float> mapped(frames * static_cast<std::size_t>(outChannels));
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const float* in = sound.samples.data() + frame * static_cast<std::size_t>(sound.channels);
    float* out = mapped.data() + frame * static_cast<std::size_t>(outChannels);
    if (outChannels == 1) {
      float sum = 0.0f;
      for (int channel = 0; channel < sound.channels; ++channel) sum += in[channel];
      out[0] = sum / float(sound.channels);
    } else {
      for (int channel = 0; channel < outChannels; ++channel) {
        out[channel] = in[sound.channels == 1 ? 0 : channel % sound.channels];
      }
    }
  }
  return mapped;
}

}  // namespace

std::vector<char> ConvertForOutput(const TDecodedSound& sound, const QAudioFormat& format) {
  const int outChannels = format.channelCount();
  std::vector<float> samples = MapChannels(sound, outChannels);
  std::int64_t frames = sound.frames;
  if (format.sampleRate() != sound.sampleRate && frames > 0) {
    const double ratio = double(format.sampleRate()) / double(sound.sampleRate);
    // A very low file rate must not blow the output up: the end beyond the bound is cut.
    const std::int64_t outFrames =
        std::min<std::int64_t>(OutputFrame(sound.frames, sound.sampleRate, format),
                               std::int64_t(MaximumSoundSamples) / outChannels);
    std::vector<float> resampled(static_cast<std::size_t>(outFrames) *
                                 static_cast<std::size_t>(outChannels));
    SRC_DATA conversion{};
    conversion.data_in = samples.data();
    conversion.input_frames = static_cast<long>(frames);
    conversion.data_out = resampled.data();
    conversion.output_frames = static_cast<long>(outFrames);
    conversion.src_ratio = ratio;
    if (outFrames > 0 && src_simple(&conversion, SRC_SINC_MEDIUM_QUALITY, outChannels) == 0) {
      frames = conversion.output_frames_gen;
    } else {
      frames = 0;
    }
    resampled.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(outChannels));
    samples = std::move(resampled);
  }
  const int outBytesPerSample = format.bytesPerSample();
  std::vector<char> bytes(samples.size() * static_cast<std::size_t>(outBytesPerSample));
  char* into = bytes.data();
  for (const float value : samples) {
    WriteSample(value, format.sampleFormat(), into);
    into += outBytesPerSample;
  }
  return bytes;
}

namespace {

// The pull source of the audio sink: hands out the converted samples from a movable position.
// Sequential, so that the sink sees what is left as its size.
class TSampleReader : public QIODevice {
 public:
  TSampleReader(std::vector<char> bytes, int bytesPerFrame)
      : bytes_(std::move(bytes)), bytesPerFrame_(bytesPerFrame) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }

  void SeekFrame(std::int64_t frame) {
    offset_ = std::clamp<std::int64_t>(frame * bytesPerFrame_, 0, Size());
  }

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    return (Size() - offset_) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 wholeFrames = maxSize - maxSize % bytesPerFrame_;
    const qint64 count = std::min(wholeFrames, Size() - offset_);
    if (count <= 0) return 0;
    std::memcpy(data, bytes_.data() + offset_, static_cast<std::size_t>(count));
    offset_ += count;
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  qint64 Size() const { return static_cast<qint64>(bytes_.size()); }

  std::vector<char> bytes_;
  int bytesPerFrame_;
  qint64 offset_ = 0;
};

// Audio the device holds ahead of what is heard; the pull happens on the UI thread, so this
// also bounds how long that thread may stall before the sound stutters.
constexpr auto kOutputBufferTime = 250ms;

}  // namespace

// The logical position runs on the clock: while playing it is the start position plus the
// elapsed time in frames, and the sound has ended once that reaches the length. An audio sink,
// when there is one, is stopped and restarted from the logical position on every change, so
// what is heard follows Play/Stop/Rewind without drifting from the logical position.
class TMediaPlayer::Impl {
 public:
  Impl(TAudioOutput output, const TClock* clock)
      : output_(output), clock_(clock != nullptr ? clock : &ownClock_) {}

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

  bool HasOutput() const {
    return sink_ != nullptr && sink_->error() != QAudio::OpenError &&
           sink_->error() != QAudio::FatalError;
  }

 private:
  // Creates the sink on first use; stays silent when there is no device or no usable format.
  void PrepareOutput() {
    if (outputPrepared_) return;
    outputPrepared_ = true;
    if (output_ == TAudioOutput::Silent || QCoreApplication::instance() == nullptr) return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    const QAudioFormat format = ChooseOutputFormat(device, sound_.sampleRate, sound_.channels);
    if (!format.isValid()) return;
    outputFormat_ = format;
    reader_ =
        std::make_unique<TSampleReader>(ConvertForOutput(sound_, format), format.bytesPerFrame());
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(
        format.bytesForDuration(std::chrono::microseconds(kOutputBufferTime).count()));
  }

  void StartOutput(std::int64_t position) {
    PrepareOutput();
    if (sink_ == nullptr) return;
    sink_->stop();
    reader_->SeekFrame(OutputFrame(position, sound_.sampleRate, outputFormat_));
    sink_->start(reader_.get());
  }

  void StopOutput() {
    if (sink_ != nullptr) sink_->stop();
  }

  // The sink goes before the reader it pulls from.
  void ReleaseOutput() {
    if (sink_ != nullptr) sink_->stop();
    sink_.reset();
    reader_.reset();
    outputPrepared_ = false;
  }

  TAudioOutput output_;
  TSteadyClock ownClock_;
  const TClock* clock_;

  TDecodedSound sound_;
  bool opened_ = false;
  bool playing_ = false;
  std::int64_t anchorPosition_ = 0;
  std::chrono::steady_clock::time_point anchorTime_{};

  bool outputPrepared_ = false;
  QAudioFormat outputFormat_;
  std::unique_ptr<TSampleReader> reader_;
  std::unique_ptr<QAudioSink> sink_;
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

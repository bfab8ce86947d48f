// The sound module: the audio device through Qt Multimedia. The program loads it at the
// first sound that plays (platform/MediaPlayer.cpp), so that a start needs none of it.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "modules/SoundConversion.h"
#include "platform/SoundOutput.h"

namespace {

using namespace std::chrono_literals;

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

// An audio sink pulling from the converted samples; every start stops the sink and restarts it
// from the asked position.
class TSinkOutput : public TSoundOutput {
 public:
  TSinkOutput(const QAudioDevice& device, const QAudioFormat& format, const TDecodedSound& sound)
      : format_(format),
        fileRate_(sound.sampleRate),
        reader_(ConvertForOutput(sound, format), format.bytesPerFrame()),
        sink_(std::make_unique<QAudioSink>(device, format)) {
    sink_->setBufferSize(
        format.bytesForDuration(std::chrono::microseconds(kOutputBufferTime).count()));
  }

  // The sink goes before the reader it pulls from.
  ~TSinkOutput() override {
    sink_->stop();
    sink_.reset();
  }

  void Start(std::int64_t fileFrame) override {
    sink_->stop();
    reader_.SeekFrame(OutputFrame(fileFrame, fileRate_, format_));
    sink_->start(&reader_);
  }

  void Stop() override { sink_->stop(); }

  bool HasOutput() const override {
    return sink_->error() != QAudio::OpenError && sink_->error() != QAudio::FatalError;
  }

 private:
  QAudioFormat format_;
  int fileRate_;
  TSampleReader reader_;
  std::unique_ptr<QAudioSink> sink_;
};

class TSinkOutputMaker : public TSoundOutputMaker {
 public:
  std::unique_ptr<TSoundOutput> Open(const TDecodedSound& sound) const override {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    const QAudioFormat format = ChooseOutputFormat(device, sound.sampleRate, sound.channels);
    if (!format.isValid()) return nullptr;
    return std::make_unique<TSinkOutput>(device, format, sound);
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TSoundOutputMaker* AcuSoundOutputMaker() {
  static const TSinkOutputMaker maker;
  return &maker;
}
static_assert(std::is_same_v<decltype(&AcuSoundOutputMaker), TSoundModuleEntry>);

/*
 * Turns a decoded sound's float samples into the raw bytes an output format asks for. The work
 * runs in a fixed order: channels are mapped first, the rate is converted next, and each sample is
 * then written in the target's number type. Because of that order the resampler already works with
 * the output's channel count. Samples stay interleaved throughout, one value per channel in each
 * frame.
 */
#include "modules/SoundConversion.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Writes one sample at `into`, which must have room for the format's sample size. The bytes go
// through memcpy because a char buffer promises no alignment for wider types.
void WriteSample(float value, QAudioFormat::SampleFormat format, char* into) {
  value = std::clamp(value, -1.0f, 1.0f);
  switch (format) {
    case QAudioFormat::UInt8: {
      // Unsigned samples have their silence at 128: 0.0 gives 128, -1.0 gives 0, and 1.0 would
      // give 256, so it is held at 255.
      const auto sample =
          static_cast<std::uint8_t>(std::clamp(std::lround(value * 128.0f + 128.0f), 0L, 255L));
      std::memcpy(into, &sample, sizeof sample);
      break;
    }
    case QAudioFormat::Int16: {
      // Full scale is lopsided: -1.0 gives -32768, which fits, while 1.0 gives 32768 and is cut to
      // 32767.
      const auto sample =
          static_cast<std::int16_t>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
      std::memcpy(into, &sample, sizeof sample);
      break;
    }
    case QAudioFormat::Int32: {
      // Here 1.0 gives 2147483648, one more than 32 bits hold, so llround is needed where long is
      // that narrow and the clamp must come before the cast.
      const auto sample = static_cast<std::int32_t>(
          std::clamp(std::llround(double(value) * 2147483648.0), -2147483648LL, 2147483647LL));
      std::memcpy(into, &sample, sizeof sample);
      break;
    }
    case QAudioFormat::Float: std::memcpy(into, &value, sizeof value); break;
    default: break;
  }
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
      // Dividing by the channel count keeps the mix within the range of its inputs: 1.0 and 0.5
      // give 0.75.
      out[0] = sum / float(sound.channels);
    } else {
      for (int channel = 0; channel < outChannels; ++channel) {
        // Two file channels on six outputs play as 0, 1, 0, 1, 0, 1; six on two outputs keep only
        // the first two.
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
    // The bound counts samples over all channels, hence its division by outChannels. One second at
    // 44100 going to 48000 gets room for 48000 frames.
    std::vector<float> resampled(static_cast<std::size_t>(outFrames) *
                                 static_cast<std::size_t>(outChannels));
    SRC_DATA conversion{};
    conversion.data_in = samples.data();
    conversion.input_frames = static_cast<long>(frames);
    conversion.data_out = resampled.data();
    conversion.output_frames = static_cast<long>(outFrames);
    conversion.src_ratio = ratio;
    // src_simple returns 0 on success. On an error, or with no room for a single frame, the result
    // is empty rather than partly filled.
    if (outFrames > 0 && src_simple(&conversion, SRC_SINC_MEDIUM_QUALITY, outChannels) == 0) {
      frames = conversion.output_frames_gen;
    } else {
      frames = 0;
    }
    // The converter may produce fewer frames than there was room for; trimming keeps the unused
    // zeros from playing as silence at the end.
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

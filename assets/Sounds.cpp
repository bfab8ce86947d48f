/*
 * Synthesises three short sounds sample by sample and writes a sound as a 16-bit WAV file through
 * libsndfile. The two clicks begin as silent buffers to which impacts are added, each a burst of
 * filtered noise over a set of decaying sine modes; the motor sound is computed from two running
 * phases instead. Each generator makes its own noise source and filters, so calls share no state
 * and repeat exactly. Levels inside the generators matter only relative to each other, because
 * WriteWav scales the finished sound to the common peak.
 */
#include "Sounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>

namespace sounds {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// Reproducible white noise in -1..1 (xorshift64*), the same on every machine.
class TNoise {
 public:
  // The seed must not be zero: shifting and xoring zero leaves zero, and Next would then return -1
  // for ever.
  explicit TNoise(std::uint64_t seed) : state_(seed) {}
  double Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t value = state_ * 2685821657736338717ULL;
    // The top 53 bits fit a double exactly. Dividing 0..2^53-1 by 2^52 gives 0 up to just under 2,
    // so the result can be -1 but never quite 1.
    return static_cast<double>(value >> 11) / static_cast<double>(1ULL << 52) - 1.0;
  }

 private:
  std::uint64_t state_;
};

// A second-order filter section (Robert Bristow-Johnson's cookbook forms).
class TBiquad {
 public:
  static TBiquad BandPass(double centre, double quality) {
    const double omega = TwoPi * centre / SampleRate;
    const double alpha = std::sin(omega) / (2.0 * quality);
    const double norm = 1.0 + alpha;
    // Dividing by norm makes the coefficient of the current output 1, so Process needs no
    // division. The gain at the centre is 1 whatever the quality, which only sets the width of the
    // band.
    return TBiquad(alpha / norm, 0.0, -alpha / norm, -2.0 * std::cos(omega) / norm,
                   (1.0 - alpha) / norm);
  }
  static TBiquad HighPass(double corner) {
    const double omega = TwoPi * corner / SampleRate;
    // Dividing by the square root of two means a quality of 1/sqrt(2), the flattest response that
    // has no peak at the corner.
    const double alpha = std::sin(omega) / std::numbers::sqrt2;
    const double cosine = std::cos(omega);
    const double norm = 1.0 + alpha;
    return TBiquad((1.0 + cosine) / 2.0 / norm, -(1.0 + cosine) / norm, (1.0 + cosine) / 2.0 / norm,
                   -2.0 * cosine / norm, (1.0 - alpha) / norm);
  }
  static TBiquad LowPass(double corner) {
    const double omega = TwoPi * corner / SampleRate;
    const double alpha = std::sin(omega) / std::numbers::sqrt2;
    const double cosine = std::cos(omega);
    const double norm = 1.0 + alpha;
    return TBiquad((1.0 - cosine) / 2.0 / norm, (1.0 - cosine) / norm, (1.0 - cosine) / 2.0 / norm,
                   -2.0 * cosine / norm, (1.0 - alpha) / norm);
  }

  // The output depends on the last two inputs and outputs, so one object serves one signal and
  // must be fed each sample once, in order. The older value of each pair is shifted before the
  // newer one is overwritten.
  double Process(double input) {
    const double output = b0_ * input + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = input;
    y2_ = y1_;
    y1_ = output;
    return output;
  }

 private:
  TBiquad(double b0, double b1, double b2, double a1, double a2)
      : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

int SamplesFor(double seconds) { return static_cast<int>(std::lround(seconds * SampleRate)); }

// A ringing part of a struck body: frequency, decay time constant, amplitude.
struct TMode {
  double frequency;
  // Seconds until the mode has fallen to 1/e, about 37% of its amplitude.
  double decay;
  double amplitude;
};

// One mechanical impact: a burst of filtered noise and a set of decaying modes, starting at
// `start` seconds with a quarter-millisecond onset so the waveform never jumps.
struct TImpact {
  double start;
  double gain;
  // Multiplies the mode frequencies only: 1.17 moves a 2350 Hz mode to about 2750 Hz, while the
  // noise and the decay times stay as they are.
  double pitch;
};

// Mixes into what the buffer already holds, from the start to the buffer's end, so a later impact
// lands on the tail of an earlier one. The filter is taken by value and starts with an empty
// history, but the noise source is shared: swapping two calls changes the samples of both. The
// start must not be negative, as it becomes an index.
void AddImpact(std::vector<double>& out, const TImpact& impact, std::span<const TMode> modes,
               TBiquad noiseFilter, double noiseDecay, double noiseAmount, TNoise& noise) {
  const int first = SamplesFor(impact.start);
  const double onset = 0.00025;
  for (int index = first; index < static_cast<int>(out.size()); ++index) {
    const double time = static_cast<double>(index - first) / SampleRate;
    // Used squared below, so the level climbs as sin² with no slope at either end. At 44100 Hz the
    // onset spans about 11 samples.
    const double rise = time < onset ? std::sin(0.5 * std::numbers::pi * time / onset) : 1.0;
    double value = noiseAmount * std::exp(-time / noiseDecay) * noiseFilter.Process(noise.Next());
    for (const TMode& mode : modes) {
      value += mode.amplitude * std::exp(-time / mode.decay) *
               std::sin(TwoPi * mode.frequency * impact.pitch * time);
    }
    out[static_cast<std::size_t>(index)] += impact.gain * rise * rise * value;
  }
}

// Raised-cosine fades over the first and last stretch; the outermost samples become zero.
void Fade(std::vector<double>& samples, double fadeIn, double fadeOut) {
  const int count = static_cast<int>(samples.size());
  // At least one sample, which keeps the divisions below valid and still forces the outermost
  // sample to zero when a fade time is 0.
  const int in = std::max(1, SamplesFor(fadeIn));
  const int out = std::max(1, SamplesFor(fadeOut));
  for (int index = 0; index < count; ++index) {
    double gain = 1.0;
    if (index < in) gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * index / in);
    const int fromEnd = count - 1 - index;
    if (fromEnd < out) gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / out);
    samples[static_cast<std::size_t>(index)] *= gain;
  }
}

}  // namespace

std::vector<double> SwitchClick() {
  std::vector<double> samples(static_cast<std::size_t>(SamplesFor(0.110)), 0.0);
  TNoise noise(0x5717C4ULL);
  // A small, stiff metal contact spring: bright modes that die away within milliseconds.
  constexpr TMode Modes[] = {
      {2350, 0.0085, 1.00}, {4120, 0.0050, 0.62}, {6870, 0.0030, 0.38},
      {1180, 0.0140, 0.30}, {9300, 0.0018, 0.20},
  };
  // The ball leaving the detent, then snapping into the next one.
  AddImpact(samples, {0.004, 0.30, 1.17}, Modes, TBiquad::HighPass(2500), 0.0010, 0.9, noise);
  // The first impact, at 4 ms, is still ringing here 17 ms later. Both start after the 2 ms
  // fade-in, which therefore leaves their attacks untouched.
  AddImpact(samples, {0.021, 1.00, 1.00}, Modes, TBiquad::HighPass(2000), 0.0012, 1.1, noise);
  Fade(samples, 0.002, 0.015);
  return samples;
}

std::vector<double> LeverClick() {
  std::vector<double> samples(static_cast<std::size_t>(SamplesFor(0.170)), 0.0);
  TNoise noise(0x1E7E5ULL);
  // The plastic knob sliding in its guide.
  TBiquad slide = TBiquad::BandPass(2600, 1.2);
  const int slideEnd = SamplesFor(0.056);
  for (int index = 0; index < slideEnd; ++index) {
    const double share = static_cast<double>(index) / slideEnd;
    // Zero at the start and swelling towards the later half: the second factor is 0.7 midway and
    // nears 1.0 at the end.
    const double envelope = std::pow(std::sin(std::numbers::pi * share), 2.0) * (0.4 + 0.6 * share);
    samples[static_cast<std::size_t>(index)] += 0.22 * envelope * slide.Process(noise.Next());
  }
  // The lever hitting its stop: a lower, woodier body with a thump, then a small rebound.
  constexpr TMode Modes[] = {
      {760, 0.020, 1.00}, {1530, 0.012, 0.55},  {3150, 0.0065, 0.40},
      {205, 0.028, 0.45}, {5200, 0.0030, 0.20},
  };
  // The slide has died out at 56 ms, so a 2 ms gap sets this hit apart.
  AddImpact(samples, {0.058, 1.00, 1.00}, Modes, TBiquad::BandPass(1800, 0.9), 0.0020, 0.8, noise);
  AddImpact(samples, {0.083, 0.26, 1.06}, Modes, TBiquad::BandPass(2200, 0.9), 0.0015, 0.6, noise);
  Fade(samples, 0.002, 0.020);
  return samples;
}

std::vector<double> MotorWhirr() {
  const int count = SamplesFor(2.0);
  std::vector<double> samples(static_cast<std::size_t>(count), 0.0);
  TNoise noise(0xB0B0ULL);
  TBiquad brushes = TBiquad::BandPass(3600, 0.8);
  TBiquad smoothing = TBiquad::LowPass(7000);
  // The spin-up begins at 55% of this, about 81 rotations per second, and reaches about 83% after
  // 0.06 s.
  constexpr double Speed = 148.0;     // rotations per second of the armature
  constexpr double MeshRatio = 7.25;  // gear teeth meshing per rotation
  double rotation = 0.0;
  double mesh = 0.0;
  for (int index = 0; index < count; ++index) {
    const double time = static_cast<double>(index) / SampleRate;
    // Spin-up over the first tenth of a second and a slight speed wobble.
    const double speed = Speed * (0.55 + 0.45 * (1.0 - std::exp(-time / 0.06))) *
                         (1.0 + 0.006 * std::sin(TwoPi * 3.1 * time));
    // Phases are summed step by step rather than computed as speed times time; with a changing
    // speed the product would shift the pitch wrongly.
    rotation += TwoPi * speed / SampleRate;
    mesh += TwoPi * speed * MeshRatio / SampleRate;
    const double hum = 0.50 * std::sin(rotation) + 0.34 * std::sin(2.0 * rotation + 0.6) +
                       0.22 * std::sin(3.0 * rotation + 1.1) +
                       0.10 * std::sin(4.0 * rotation + 0.3) +
                       0.07 * std::sin(6.0 * rotation + 2.0);
    // Peaks at 1 once per rotation and drops to 0 half a turn later, so the gear buzz comes in
    // bursts locked to the hum.
    const double pulse = std::pow(0.5 + 0.5 * std::cos(rotation), 3.0);
    const double buzz = pulse * (0.26 * std::sin(mesh) + 0.12 * std::sin(2.0 * mesh + 0.5) +
                                 0.06 * std::sin(3.0 * mesh + 1.3));
    const double hiss =
        0.05 * (0.6 + 0.4 * (0.5 + 0.5 * std::sin(2.0 * rotation))) * brushes.Process(noise.Next());
    const double wobble =
        1.0 + 0.10 * std::sin(TwoPi * 5.3 * time + 0.4) + 0.04 * std::sin(TwoPi * 11.7 * time);
    // One filter runs over the whole mix, so it must see the samples in order.
    samples[static_cast<std::size_t>(index)] = smoothing.Process(wobble * (hum + buzz + hiss));
  }
  Fade(samples, 0.012, 0.030);
  return samples;
}

void WriteWav(std::vector<double> samples, const std::filesystem::path& path) {
  double peak = 0.0;
  for (const double value : samples) peak = std::max(peak, std::abs(value));
  // Catches an empty sound as well as an all-zero one, before the division by peak below.
  if (peak <= 0.0) throw std::runtime_error("silent sound for " + path.string());
  std::vector<short> pcm(samples.size());
  for (std::size_t index = 0; index < samples.size(); ++index) {
    // The loudest sample becomes 0.7079 * 32767, rounded to 23196, so the conversion to short
    // cannot overflow.
    pcm[index] = static_cast<short>(std::lround(samples[index] / peak * PeakLevel * 32767.0));
  }
  SF_INFO info{};
  info.samplerate = SampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    // There is no handle after a failed open, so the error text is asked for with a null one.
    throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
  }
  const sf_count_t written = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
  // Closed before either result is checked, so a short write does not leak the handle, and a
  // failure while closing is reported too.
  const int closed = sf_close(file);
  if (written != static_cast<sf_count_t>(pcm.size()) || closed != 0) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace sounds

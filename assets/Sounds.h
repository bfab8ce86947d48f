#pragma once

#include <filesystem>
#include <vector>

// The three sounds of the program, synthesised: mono, 44100 Hz, written as 16-bit PCM WAV.
// Every sound starts and ends on silence and peaks at -3 dBFS.

namespace sounds {

constexpr int SampleRate = 44100;
// Peak level of every sound, as a fraction of full scale (-3 dBFS).
constexpr double PeakLevel = 0.7079;

// A rotary-switch detent: a faint pre-click, then the crisp snap into the notch (~110 ms).
std::vector<double> SwitchClick();
// A push-pull lever: a short slide, then a lower, woodier clack and a rebound (~170 ms).
std::vector<double> LeverClick();
// A small servo motor running for two seconds: motor hum, gear buzz, a gentle wobble.
std::vector<double> MotorWhirr();

// Scales the sound so its peak is PeakLevel and writes it. Throws std::runtime_error.
void WriteWav(std::vector<double> samples, const std::filesystem::path& path);

}  // namespace sounds

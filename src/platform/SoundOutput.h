#pragma once

#include <cstdint>
#include <memory>

struct TDecodedSound;

// What the sound module (modules/SoundModule.cpp, loaded at the first sound that plays)
// gives a media player: the audio device, fed with one decoded sound.
class TSoundOutput {
 public:
  virtual ~TSoundOutput() = default;
  // Plays from `fileFrame` (a frame of the sound file) on; a sound that is playing restarts
  // from there.
  virtual void Start(std::int64_t fileFrame) = 0;
  virtual void Stop() = 0;
  // True while the device takes the samples (it may fail after opening).
  virtual bool HasOutput() const = 0;
};

class TSoundOutputMaker {
 public:
  virtual ~TSoundOutputMaker() = default;
  // An output on the default audio device in a format it takes; null when there is no device
  // or no usable format. The output keeps its own copy of the samples.
  virtual std::unique_ptr<TSoundOutput> Open(const TDecodedSound& sound) const = 0;
};

// The sound module's file is libacu-<SoundModuleName>.so; its entry function, of type
// TSoundModuleEntry, is named SoundModuleEntry.
inline constexpr const char* SoundModuleName = "sound";
inline constexpr const char* SoundModuleEntry = "AcuSoundOutputMaker";
using TSoundModuleEntry = const TSoundOutputMaker* (*)();

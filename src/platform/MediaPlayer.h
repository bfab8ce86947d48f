#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Time source of a media player; tests inject a clock they move by hand.
class TClock {
 public:
  virtual ~TClock() = default;
  virtual std::chrono::steady_clock::time_point Now() const = 0;
};

enum class TAudioOutput {
  Automatic,  // the default output device when one exists, silence otherwise
  Silent      // never touch an audio device (the player's state still runs on its clock)
};

// An invisible player for one WAV file.
// - Open() decodes the whole file at once (libsndfile); a missing or unplayable file raises
//   EPlatformError with the library's own error text.
// - Play() never blocks: a sound that is playing continues from where it is; one that has run
//   to its end (or was never started) starts from its current position, which is the
//   beginning once it has ended or been rewound.
// - Stop() halts at the current position; Rewind() moves to the start, synchronously.
class TMediaPlayer {
 public:
  enum class TMode { NotOpen, Stopped, Playing };

  explicit TMediaPlayer(std::string fileName, TAudioOutput output = TAudioOutput::Automatic,
                        const TClock* clock = nullptr);
  ~TMediaPlayer();
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  const std::string& FileName() const { return fileName_; }

  void Open();
  void Play();
  void Stop();
  void Rewind();

  TMode Mode() const;
  // Position and length in sample frames.
  std::int64_t Position() const;
  std::int64_t Length() const;
  int SampleRate() const;
  int Channels() const;
  // True when samples actually go to an audio device.
  bool HasOutput() const;

 private:
  class Impl;
  std::string fileName_;
  std::unique_ptr<Impl> impl_;
};

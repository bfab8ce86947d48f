#pragma once

#include <cstdint>

// The three sounds of the main window.
enum class TSound { Switch, Motor, InOut };

enum class TCursorShape { Arrow, Hand };

// What the model needs of the main window: its sound players, the stepping timer, the screen
// cursor and a way to have the model's picture shown. The main window implements it; tests use
// a recording fake.
class TModelHost {
 public:
  virtual ~TModelHost() = default;

  virtual void PlaySound(TSound sound) = 0;
  virtual void StopSound(TSound sound) = 0;
  // Returns once the player stands at the start.
  virtual void RewindSound(TSound sound) = 0;

  virtual void SetStepTimerEnabled(bool enabled) = 0;

  virtual void SetCursor(TCursorShape shape) = 0;

  // The model's picture changed: show it at the next opportunity. Must not compose a frame.
  virtual void PictureChanged() = 0;
};

// The host of a model without a window (a picture or a worksheet written from the command
// line): no sounds, no timers, nothing to show.
class TQuietHost : public TModelHost {
 public:
  void PlaySound(TSound) override {}
  void StopSound(TSound) override {}
  void RewindSound(TSound) override {}
  void SetStepTimerEnabled(bool) override {}
  void SetCursor(TCursorShape) override {}
  void PictureChanged() override {}
};

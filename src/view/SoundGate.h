#pragma once

#include <functional>

#include "model/ModelHost.h"

class TMediaPlayer;

// Between the model's sound requests and the three players: sound can be switched off, and
// the motor sound follows the pace.
// - Sound on and running: every request passes straight through.
// - Paused: the click sounds still play (they answer the user's own clicks and lever moves);
//   the motor is held: a running motor sound stops where it is, a request to play it is kept,
//   and either plays on from there when the animation resumes.
// - Sound off: nothing new is heard; the motor is held as while paused, so switching sound on
//   again in the middle of a run lets the motor be heard again.
// Stopping or rewinding the motor drops a held motor sound. Stop and Rewind always pass on.
class TSoundGate {
 public:
  using TPlayerOf = std::function<TMediaPlayer&(TSound sound)>;

  explicit TSoundGate(TPlayerOf playerOf) : playerOf_(std::move(playerOf)) {}

  void Play(TSound sound);
  void Stop(TSound sound);
  void Rewind(TSound sound);

  bool SoundOn() const { return soundOn_; }
  void SetSoundOn(bool soundOn);
  bool Paused() const { return paused_; }
  void SetPaused(bool paused);
  // True while a motor sound waits to be heard.
  bool MotorHeld() const { return motorHeld_; }

 private:
  bool Audible() const { return soundOn_ && !paused_; }
  void Change(bool soundOn, bool paused);

  TPlayerOf playerOf_;
  bool soundOn_ = true;
  bool paused_ = false;
  bool motorHeld_ = false;
};

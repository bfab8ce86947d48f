/*
 * Routes sound requests by one combined state: audible means switched on and not paused. The
 * switch and the pause both go through Change, which touches the motor only when that combined
 * state flips, so pausing while sound is off does nothing to the player.
 */
#include "view/SoundGate.h"

#include "platform/MediaPlayer.h"

void TSoundGate::Play(TSound sound) {
  if (Audible()) {
    playerOf_(sound).Play();
  } else if (sound == TSound::Motor) {
    motorHeld_ = true;
  } else if (soundOn_) {
    playerOf_(sound).Play();
  }
}

void TSoundGate::Stop(TSound sound) {
  if (sound == TSound::Motor) motorHeld_ = false;
  playerOf_(sound).Stop();
}

void TSoundGate::Rewind(TSound sound) {
  if (sound == TSound::Motor) motorHeld_ = false;
  playerOf_(sound).Rewind();
}

void TSoundGate::SetSoundOn(bool soundOn) { Change(soundOn, paused_); }

void TSoundGate::SetPaused(bool paused) { Change(soundOn_, paused); }

void TSoundGate::Change(bool soundOn, bool paused) {
  const bool wasAudible = Audible();
  soundOn_ = soundOn;
  paused_ = paused;
  if (wasAudible == Audible()) return;
  TMediaPlayer& motor = playerOf_(TSound::Motor);
  if (wasAudible) {
    // A motor that is not playing at this moment is not marked as held, so it stays silent on
    // resume.
    if (motor.Mode() == TMediaPlayer::TMode::Playing) {
      motor.Stop();
      motorHeld_ = true;
    }
  } else if (motorHeld_) {
    motorHeld_ = false;
    motor.Play();
  }
}

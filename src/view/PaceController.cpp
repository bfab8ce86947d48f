/*
 * Combines the wish for stepping with the pause flag to decide whether the step timer runs, and
 * replaces both timers by hand-fired ticks during a pause. The intervals read at construction stay
 * the base for slow motion, so the factor never compounds.
 */
#include "view/PaceController.h"

#include "platform/Timer.h"

TPaceController::TPaceController(TTimer& stepTimer, TTimer& frameTimer)
    : stepTimer_(stepTimer),
      frameTimer_(frameTimer),
      stepInterval_(stepTimer.Interval()),
      frameInterval_(frameTimer.Interval()),
      stepWanted_(stepTimer.Enabled()) {}

void TPaceController::SetStepTimerEnabled(bool enabled) {
  // Only a switch from off to on restarts the phase; a repeated request keeps the time already
  // gathered.
  if (enabled && !stepWanted_) pausedStepPhase_ = 0;
  stepWanted_ = enabled;
  stepTimer_.SetEnabled(stepWanted_ && !paused_);
}

void TPaceController::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  pausedStepPhase_ = 0;
  ApplyEnabled();
}

void TPaceController::Step() {
  if (!paused_) return;
  if (stepWanted_) {
    pausedStepPhase_ += frameInterval_;
    // With a step interval of 100 and a frame interval of 40 the phase goes 40, 80, 120: the third
    // frame fires a step tick and carries 20 over.
    if (pausedStepPhase_ >= stepInterval_) {
      pausedStepPhase_ -= stepInterval_;
      stepTimer_.Fire();
    }
  }
  frameTimer_.Fire();
}

void TPaceController::SetSlowMotion(bool slowMotion) {
  slowMotion_ = slowMotion;
  const int factor = slowMotion ? SlowMotionFactor : 1;
  stepTimer_.SetInterval(stepInterval_ * factor);
  frameTimer_.SetInterval(frameInterval_ * factor);
}

void TPaceController::ApplyEnabled() {
  frameTimer_.SetEnabled(!paused_);
  stepTimer_.SetEnabled(stepWanted_ && !paused_);
}

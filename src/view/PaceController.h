#pragma once

class TTimer;

// The pace of the animation, between the window's two timers and whoever asks for stepping.
// - Running at the normal pace, everything passes straight through: the step timer is on
//   exactly while stepping is wanted, and both timers keep their own intervals.
// - Paused: both timers are off. A request for stepping is kept and takes effect on resume;
//   Step() plays one frame by hand, with the step tick that falls due within it.
// - Slow motion: both intervals are SlowMotionFactor times longer; what each tick does is
//   unchanged.
// The timers' enabled flags keep their rule: setting a flag to its present value does nothing,
// so a running step timer keeps its phase when stepping is asked for again.
class TPaceController {
 public:
  static constexpr int SlowMotionFactor = 4;

  // The timers' present intervals are the normal pace. Both timers must outlive this object.
  TPaceController(TTimer& stepTimer, TTimer& frameTimer);
  TPaceController(const TPaceController&) = delete;
  TPaceController& operator=(const TPaceController&) = delete;

  // Stepping wanted or not (the model host's request for the step timer).
  void SetStepTimerEnabled(bool enabled);
  bool StepTimerWanted() const { return stepWanted_; }

  bool Paused() const { return paused_; }
  void SetPaused(bool paused);

  // While paused: one frame interval passes. The step tick falls due when stepping has been
  // wanted for a whole step interval of such frames since it was switched on, the pause began
  // or the last step tick; it runs first, then the frame tick. Running, this does nothing.
  void Step();

  bool SlowMotion() const { return slowMotion_; }
  void SetSlowMotion(bool slowMotion);

 private:
  void ApplyEnabled();

  TTimer& stepTimer_;
  TTimer& frameTimer_;
  const int stepInterval_;
  const int frameInterval_;
  bool stepWanted_;
  bool paused_ = false;
  bool slowMotion_ = false;
  // Time since the step phase began while paused, in milliseconds of the normal pace.
  int pausedStepPhase_ = 0;
};

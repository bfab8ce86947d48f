#pragma once

#include <functional>
#include <memory>

class QTimer;

// A repeating timer whose ticks arrive through the event loop. Setting the enabled flag to the
// value it already has does nothing; in particular a running timer keeps its phase.
class TTimer {
 public:
  explicit TTimer(int intervalMs = 1000, bool enabled = false);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int intervalMs);
  void SetOnTimer(std::function<void()> handler) { onTimer_ = std::move(handler); }

  // Runs the tick handler as a tick would (tests drive timers this way).
  void Fire();

 private:
  void Apply();

  std::unique_ptr<QTimer> timer_;
  bool enabled_ = false;
  int interval_ = 1000;
  std::function<void()> onTimer_;
};

/*
 * Drives a Qt timer from a flag and an interval; both setters reach it through Apply, and only on
 * a change.
 */
#include "platform/Timer.h"

#include <QTimer>

TTimer::TTimer(int intervalMs, bool enabled)
    : timer_(std::make_unique<QTimer>()), interval_(intervalMs) {
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Fire(); });
  SetEnabled(enabled);
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Apply();
}

void TTimer::SetInterval(int intervalMs) {
  if (intervalMs == interval_) return;
  interval_ = intervalMs;
  Apply();
}

void TTimer::Fire() {
  if (onTimer_) onTimer_();
}

void TTimer::Apply() {
  if (enabled_ && interval_ > 0) {
    // Starting a QTimer that already runs restarts its count, so a new interval runs whole from
    // now.
    timer_->start(interval_);
  } else {
    timer_->stop();
  }
}

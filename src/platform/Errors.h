#pragma once

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QObject;

// The one error type of the system: a failed file open, an undecodable picture, a sound that
// cannot be played. Its message is what the user sees.
class EPlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shows an error to the user. The application shows a standard error box; tests record.
class TErrorReporter {
 public:
  virtual ~TErrorReporter() = default;
  virtual void ShowError(const std::string& message) = 0;
};

// The event sources whose handlers run through the guard.
enum class THandlerSource {
  StepTimer,
  FrameTimer,
  Paint,
  PointerMove,
  Click,
  UpperLever,
  LowerLever,
  Menu,
  Count
};

// Every event handler runs through one guard: an error it raises is shown and the program
// carries on. An error of a periodic source (the two timers and painting) is shown after its
// handler has returned, from the event loop (when there is one), so that the timer goes on
// ticking while the box is open; other errors are shown at once. Rules that keep a repeating
// failure from stacking up boxes:
// - while a box is waiting to be shown or open (it runs a nested event loop in which timers
//   keep ticking), further errors are not shown;
// - a periodic source (the two timers and painting) shows an error once; the same message
//   from that source is shown again only after one of its handlers has run without error.
class THandlerGuard {
 public:
  explicit THandlerGuard(TErrorReporter& reporter);
  ~THandlerGuard();
  THandlerGuard(const THandlerGuard&) = delete;
  THandlerGuard& operator=(const THandlerGuard&) = delete;

  // Runs the handler; returns false when it raised an error.
  bool Run(THandlerSource source, const std::function<void()>& handler);

 private:
  void Report(THandlerSource source, const std::string& message);
  void Show(const std::string& message);

  TErrorReporter& reporter_;
  std::unique_ptr<QObject> context_;  // receives the boxes shown from the event loop
  bool boxOpen_ = false;
  std::array<std::string, static_cast<std::size_t>(THandlerSource::Count)> lastShown_{};
};

#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <vector>

class QWidget;

// The rooms that listen to the pointer and the keys on the diagram and on the controls that
// stand over it (the levers).
enum class TViewListener : std::uint8_t {
  // Practice with a probe tool in hand: a click measures where it lands, on the diagram or on
  // a lever's widget, and goes no further (no knob turns, no trace starts, no lever moves).
  ProbeTool,
  // Asking the diagram: hover names, tool tips, traces. It watches clicks without taking them,
  // so the knob under a click still turns.
  Explorer,
  // The keyboard and the wheel on the knobs, and where the keyboard is.
  Keyboard,
};

// Who hears an event first: the first listener that takes it ends it there; an event nobody
// takes goes on to the widget itself (a click turns a knob, a drag moves a lever).
inline constexpr TViewListener ViewListenerOrder[] = {
    TViewListener::ProbeTool, TViewListener::Explorer, TViewListener::Keyboard};

// The one place that decides who gets an event on the diagram: a single event filter on the
// view and on each control over it, which asks the attached listeners (each through its
// eventFilter) in the order above, whatever order they were attached in. A listener that is
// destroyed drops out by itself.
class TViewInput : public QObject {
 public:
  explicit TViewInput(QWidget& view);

  // `listener` hears the view's events (and those of the controls watched) in its place of the
  // order; attaching again replaces whoever had the place.
  void Attach(TViewListener place, QObject& listener);
  // A control over the view whose events go the same road; watching it twice counts once.
  void WatchControl(QWidget& control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QPointer<QObject>, std::size(ViewListenerOrder)> listeners_;
  std::vector<QPointer<QWidget>> controls_;
};

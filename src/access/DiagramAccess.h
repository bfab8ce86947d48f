#pragma once

#include <QAccessible>
#include <QObject>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "access/AccessTexts.h"
#include "model/Unit.h"

class QAbstractSlider;
class QAccessibleEvent;
class QKeyEvent;
class QPainter;
class QWheelEvent;
class TModelView;
class TTimer;

// The diagram without a mouse: the two selector knobs as two stops of the Tab chain, turned
// by the arrow keys and, under the pointer, by the mouse wheel; the focus rings of the knobs
// and the levers, drawn on the screen over the frame; and the accessibility events that tell
// assistive technology when a part of the diagram changed.
//
// Keys on the focused diagram: Tab and Shift+Tab move between the upper and the lower knob
// (and on out of the diagram); Left or Down turns the focused knob one notch towards its
// lower notches, Right or Up one notch towards its higher ones; Home and End do nothing. At
// an end notch a key does nothing. The wheel (without modifiers) turns the knob under the
// pointer one notch per detent, away from the user towards the higher notches.
//
// Lives as a child of the view; the diagram's accessible interface finds it there.
class TDiagramAccess : public QObject, public QAccessible::ActivationObserver {
  Q_OBJECT

 public:
  // The unit, or null when there is none. Its commands are given as they come from the user
  // (the window's unit runs them through its handler guard and shows their result).
  using TUnitSource = std::function<TUnit*()>;

  TDiagramAccess(TModelView& view, TUnitSource unit);
  ~TDiagramAccess() override;

  // A lever gets a focus ring while it has the keyboard.
  void AddLever(QAbstractSlider& lever);

  TModelView& View() const { return view_; }
  TUnit* Unit() const { return unit_ ? unit_() : nullptr; }

  // The knob that has (or gets, when the diagram has the focus) the keyboard.
  TSelectorId FocusedKnob() const { return focusedKnob_; }
  // The knob's picture in diagram pixels; empty without a unit.
  QRect KnobRect(TSelectorId knob) const;

  // A wire's trace, asked for from the accessibility tree: pinned as a click on the wire pins
  // it, by whoever shows traces.
  void SetOnTraceWire(std::function<void(int wire)> handler) { onTraceWire_ = std::move(handler); }
  // Asked before a wire's name says whether it is live (an exercise may hide the flow).
  void SetFlowHidden(std::function<bool()> hidden) { flowHidden_ = std::move(hidden); }
  bool FlowHidden() const { return flowHidden_ && flowHidden_(); }
  void TraceWire(int wire) {
    if (onTraceWire_) onTraceWire_(wire);
  }

  // Turns a knob as its keys do; true when it turned.
  bool Turn(TSelectorId knob, TNotchDirection direction);

  // Compares the diagram's parts with what was last reported and raises an accessibility
  // event for each change (a value change for the knobs, a name change for the other parts).
  // Runs on its own timer too while anyone listens, so that changes made by clicks and
  // stepping are reported.
  void Refresh();

  // Where the events go: to assistive technology while it listens (the default), or to this
  // sink whenever one is set (tests record them).
  void SetEventSink(std::function<void(QAccessibleEvent& event)> sink);

  // Assistive technology came or went: the refresh timer runs only while someone listens.
  void accessibilityActiveChanged(bool active) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TSnapshot {
    bool valid = false;
    TUnitState state;
    accessibility::TLiveWires live{};
  };

  bool ViewKey(QKeyEvent& key);
  bool ViewWheel(QWheelEvent& wheel);
  void SetFocusedKnob(TSelectorId knob);
  void ShowKnobHelp();
  bool Listening() const;
  void Raise(QAccessibleEvent& event) const;
  void AnnounceFocus();
  void PaintRings(QPainter& painter) const;
  TSnapshot Take() const;

  TModelView& view_;
  TUnitSource unit_;
  std::vector<QAbstractSlider*> levers_;
  TSelectorId focusedKnob_ = TSelectorId::Upper;
  int wheelRemainder_ = 0;
  TSnapshot reported_;
  std::unique_ptr<TTimer> refreshTimer_;
  std::function<void(QAccessibleEvent& event)> sink_;
  std::function<void(int)> onTraceWire_;
  std::function<bool()> flowHidden_;
};

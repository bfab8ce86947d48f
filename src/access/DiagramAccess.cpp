/*
 * Makes the two painted selector knobs usable by keyboard and wheel, draws the focus rings and
 * reports changes to assistive technology. Input reaches it as an event filter on the view and
 * ends in Turn, which changes the unit and then calls Refresh. Refresh compares the unit with the
 * last snapshot, reported_, and raises an event for each difference a listener could hear. A timer
 * calls the same Refresh for changes made elsewhere, and runs only while someone listens. Events
 * go to the sink if one is set, otherwise to Qt.
 */
#include "access/DiagramAccess.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "access/Accessibles.h"
#include "platform/Timer.h"
#include "view/ModelView.h"

namespace {

// How often changes made elsewhere (clicks, levers, stepping) are looked for.
constexpr int RefreshIntervalMs = 100;
// One detent of a mouse wheel.
constexpr int WheelDetent = 120;

// The focus ring: a black outline with a blue band inside it, RingWidth pixels in all.
constexpr int RingWidth = 3;
constexpr QRgb RingOutline = qRgb(0, 0, 0);
constexpr QRgb RingBand = qRgb(0, 90, 220);

// Shift is left out of the mask on purpose of the key handling: Shift with Tab must get through.
// Keypad arrows pass too, as the keypad modifier is not tested.
bool PlainKey(const QKeyEvent& key) {
  return (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

int KnobIndex(TSelectorId knob) {
  return knob == TSelectorId::Upper ? accessibility::UpperKnobIndex : accessibility::LowerKnobIndex;
}

}  // namespace

// The view is the parent, which is also how the accessible diagram finds this object among the
// view's direct children.
TDiagramAccess::TDiagramAccess(TModelView& view, TUnitSource unit)
    : QObject(&view),
      view_(view),
      unit_(std::move(unit)),
      refreshTimer_(std::make_unique<TTimer>(RefreshIntervalMs, false)) {
  // Decided once, here: the unit source must already deliver a unit for Tab to reach the knobs.
  // TabFocus means that a click does not move the focus to the view.
  view_.setFocusPolicy(Unit() != nullptr ? Qt::TabFocus : Qt::NoFocus);
  view_.Input().Attach(TViewListener::Keyboard, *this);
  view_.AddOverlay([this](QPainter& painter) { PaintRings(painter); });
  // The levers' rings are painted by the view's overlay, so the view must repaint when the focus
  // moves between other widgets as well.
  connect(qApp, &QApplication::focusChanged, this, [this] { view_.update(); });
  // Taken before the timer can run, so the first tick compares with the state at the start.
  reported_ = Take();
  refreshTimer_->SetOnTimer([this] { Refresh(); });
  refreshTimer_->SetEnabled(Listening());
  QAccessible::installActivationObserver(this);
}

// Qt keeps a bare pointer to the observer and would call a destroyed object otherwise.
TDiagramAccess::~TDiagramAccess() { QAccessible::removeActivationObserver(this); }

// An empty function takes the sink away and sends events to Qt again. The call below brings the
// timer into line with the new answer of Listening().
void TDiagramAccess::SetEventSink(std::function<void(QAccessibleEvent& event)> sink) {
  sink_ = std::move(sink);
  accessibilityActiveChanged(QAccessible::isActive());
}

void TDiagramAccess::accessibilityActiveChanged(bool) {
  // What was true before anyone listened is not news: start from the present state.
  if (!refreshTimer_->Enabled() && Listening()) reported_ = Take();
  // The argument is ignored because a sink counts as a listener too, even while Qt's accessibility
  // is inactive.
  refreshTimer_->SetEnabled(Listening());
}

// The lever is not owned. PaintRings reads the pointer at each repaint, so the lever must last as
// long as the view paints.
void TDiagramAccess::AddLever(QAbstractSlider& lever) { levers_.push_back(&lever); }

// In model pixels. Without a unit the rectangle is empty and contains no point.
QRect TDiagramAccess::KnobRect(TSelectorId knob) const {
  const TUnit* unit = Unit();
  if (unit == nullptr) return {};
  const TDiagramArea area =
      unit->PartArea(knob == TSelectorId::Upper ? TPartId::UpperSelector : TPartId::LowerSelector);
  return QRect(area.x, area.y, area.width, area.height);
}

// The single way to turn a knob, used by keys, wheel and assistive technology. Returns false
// without a unit or when the unit refuses the turn; nothing is repainted or reported then.
bool TDiagramAccess::Turn(TSelectorId knob, TNotchDirection direction) {
  TUnit* unit = Unit();
  if (unit == nullptr || !unit->TurnSelector(knob, direction)) return false;
  // The pointer may rest beside a knob: arm the click for the notch the knob now stands on,
  // as a pointer movement would, so that the hand and a click match what the screen shows.
  if (view_.underMouse()) {
    const QPoint at = view_.ToModel(view_.mapFromGlobal(QCursor::pos()));
    unit->PointerMove(at.x(), at.y());
  }
  view_.update();
  // Reports the turn at once instead of at the next tick, and brings reported_ up to date so that
  // the timer does not report it again.
  Refresh();
  return true;
}

// True keeps the event from the view. FocusIn falls through to false, so the view still handles
// its own focus event.
bool TDiagramAccess::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &view_) {
    switch (event->type()) {
      case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Tab enters at the upper knob and Shift+Tab at the lower, so both directions pass both
        // knobs. For other reasons, such as the window becoming active again, the knob that had
        // the keyboard keeps it.
        if (reason == Qt::TabFocusReason) focusedKnob_ = TSelectorId::Upper;
        if (reason == Qt::BacktabFocusReason) focusedKnob_ = TSelectorId::Lower;
        ShowKnobHelp();
        AnnounceFocus();
        break;
      }
      case QEvent::KeyPress: return ViewKey(*static_cast<QKeyEvent*>(event));
      case QEvent::Wheel: return ViewWheel(*static_cast<QWheelEvent*>(event));
      default: break;
    }
  }
  return false;
}

// Tab on the upper knob goes to the lower one and is used up; on the lower knob it returns false,
// and Qt moves on to the next widget. Backtab mirrors this. Arrow keys are used up even when the
// turn fails, so they do not go on to the view.
bool TDiagramAccess::ViewKey(QKeyEvent& key) {
  if (!PlainKey(key) || Unit() == nullptr) return false;
  const bool shift = (key.modifiers() & Qt::ShiftModifier) != 0;
  switch (key.key()) {
    case Qt::Key_Tab:
      if (shift || focusedKnob_ != TSelectorId::Upper) return false;
      SetFocusedKnob(TSelectorId::Lower);
      return true;
    case Qt::Key_Backtab:
      if (focusedKnob_ != TSelectorId::Lower) return false;
      SetFocusedKnob(TSelectorId::Upper);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Down: Turn(focusedKnob_, TNotchDirection::Lower); return true;
    case Qt::Key_Right:
    case Qt::Key_Up: Turn(focusedKnob_, TNotchDirection::Higher); return true;
    case Qt::Key_Home:
    case Qt::Key_End: return true;  // a knob turns one notch at a time

    default: return false;
  }
}

// Turns the knob under the pointer, whichever has the keyboard. Elsewhere, or with a modifier
// held, the view gets the wheel.
bool TDiagramAccess::ViewWheel(QWheelEvent& wheel) {
  if (wheel.modifiers() != Qt::NoModifier || Unit() == nullptr) return false;
  const QPoint at = view_.ToModel(wheel.position());
  TSelectorId knob = TSelectorId::Upper;
  if (KnobRect(TSelectorId::Lower).contains(at)) {
    knob = TSelectorId::Lower;
  } else if (!KnobRect(TSelectorId::Upper).contains(at)) {
    wheelRemainder_ = 0;
    return false;
  }
  // Undoes the system's reversed scrolling, so that rolling the wheel away from the hand turns the
  // knob higher either way.
  const int delta = wheel.inverted() ? -wheel.angleDelta().y() : wheel.angleDelta().y();
  // Fine wheels send parts of a detent, which add up here. Two steps of 80 make 160: one turn,
  // with 40 left over. A step of -120 then drops the 40 first and turns one notch lower at once.
  if ((delta > 0) != (wheelRemainder_ > 0)) wheelRemainder_ = 0;
  wheelRemainder_ += delta;
  while (wheelRemainder_ >= WheelDetent) {
    wheelRemainder_ -= WheelDetent;
    Turn(knob, TNotchDirection::Higher);
  }
  while (wheelRemainder_ <= -WheelDetent) {
    wheelRemainder_ += WheelDetent;
    Turn(knob, TNotchDirection::Lower);
  }
  // Used up even when less than a detent has gathered, so that the view does not react to the same
  // movement.
  return true;
}

void TDiagramAccess::ShowKnobHelp() {
  // What Shift+F1 shows is the help of the knob that has the keyboard.
  view_.setWhatsThis(focusedKnob_ == TSelectorId::Upper ? accessibility::UpperSelectorHelp
                                                        : accessibility::LowerSelectorHelp);
}

// Qt's focus stays on the view while the knob changes, so no focus event comes to do this: help,
// ring and announcement are all brought about here.
void TDiagramAccess::SetFocusedKnob(TSelectorId knob) {
  focusedKnob_ = knob;
  ShowKnobHelp();
  view_.update();
  AnnounceFocus();
}

bool TDiagramAccess::Listening() const { return sink_ || QAccessible::isActive(); }

// The sink replaces Qt's delivery, it does not add to it. The event lives on the caller's stack,
// so a sink must not keep a reference to it.
void TDiagramAccess::Raise(QAccessibleEvent& event) const {
  if (sink_) {
    sink_(event);
  } else {
    QAccessible::updateAccessibility(&event);
  }
}

void TDiagramAccess::AnnounceFocus() {
  if (!Listening()) return;
  // Queued: the view's own focus event goes out first, then the knob's.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Checked when the queued call runs, since the focus may have left the view by then. The
        // knob is also read at that moment, not when the call was queued.
        if (!view_.hasFocus() || Unit() == nullptr) return;
        QAccessibleInterface* diagram = QAccessible::queryAccessibleInterface(&view_);
        QAccessibleInterface* knob = diagram ? diagram->child(KnobIndex(focusedKnob_)) : nullptr;
        if (knob == nullptr) return;
        QAccessibleEvent focus(knob, QAccessible::Focus);
        Raise(focus);
      },
      Qt::QueuedConnection);
}

// Works in model pixels, so the levers' places have to be converted while the knobs' need no
// change.
void TDiagramAccess::PaintRings(QPainter& painter) const {
  // A black line with a blue band inside it: clear on the paper and on the pictures.
  const auto ring = [&painter](const QRect& outline) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(RingOutline), 1));
    // A one-pixel pen draws one pixel beyond a rectangle's width and height, hence the -1: an
    // outline 40 wide fills exactly 40 columns. The bands are two pixels thick just inside it,
    // which makes RingWidth three.
    painter.drawRect(outline.adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(outline.topLeft() + QPoint(1, 1), QSize(outline.width() - 2, 2)),
                     QColor(RingBand));
    painter.fillRect(QRect(outline.left() + 1, outline.bottom() - 2, outline.width() - 2, 2),
                     QColor(RingBand));
    painter.fillRect(QRect(outline.left() + 1, outline.top() + 1, 2, outline.height() - 2),
                     QColor(RingBand));
    painter.fillRect(QRect(outline.right() - 2, outline.top() + 1, 2, outline.height() - 2),
                     QColor(RingBand));
  };
  if (view_.hasFocus() && Unit() != nullptr) {
    // Grown by the ring's full width, so that the ring lies around the knob's picture and does not
    // cover it.
    ring(KnobRect(focusedKnob_).adjusted(-RingWidth, -RingWidth, RingWidth, RingWidth));
  }
  for (const QAbstractSlider* lever : levers_) {
    if (!lever->hasFocus()) continue;
    // The levers are widgets of their own. Going through screen coordinates works wherever they
    // sit relative to the view.
    const QPoint topLeft = view_.ToModel(view_.mapFromGlobal(lever->mapToGlobal(QPoint(0, 0))));
    const QPoint bottomRight = view_.ToModel(
        view_.mapFromGlobal(lever->mapToGlobal(QPoint(lever->width(), lever->height()))));
    // Above and below the lever, and down its sides inside it: the wires that end beside a
    // lever stay clear.
    ring(QRect(topLeft, bottomRight).adjusted(0, -RingWidth, -1, RingWidth - 1));
  }
}

// Valid is set only with a unit. The live wires are worked out from the copied state, so both
// halves of a snapshot belong together.
TDiagramAccess::TSnapshot TDiagramAccess::Take() const {
  TSnapshot snapshot;
  const TUnit* unit = Unit();
  if (unit == nullptr) return snapshot;
  snapshot.valid = true;
  snapshot.state = unit->State();
  snapshot.live = accessibility::LiveWires(snapshot.state);
  return snapshot;
}

void TDiagramAccess::Refresh() {
  const TSnapshot now = Take();
  const TSnapshot before = reported_;
  // Replaced before the early returns and before events go out. A change is thus reported once at
  // most, and a listener that causes another Refresh does not set off the same events again.
  reported_ = now;
  if (!now.valid || !before.valid || !Listening()) return;
  QAccessibleInterface* diagram = QAccessible::queryAccessibleInterface(&view_);
  // The children are addressed by index below, so a diagram that does not show the full set is
  // left alone.
  if (diagram == nullptr || diagram->childCount() != accessibility::DiagramChildCount) return;
  const auto nameChanged = [this](QAccessibleInterface* part) {
    if (part == nullptr) return;
    QAccessibleEvent event(part, QAccessible::NameChanged);
    Raise(event);
  };
  // The knobs are the parts with a value, so they raise a value change; the others carry their
  // state in their name.
  for (int k = 0; k < 2; ++k) {
    if (now.state.selectors[k] == before.state.selectors[k]) continue;
    QAccessibleInterface* knob = diagram->child(accessibility::UpperKnobIndex + k);
    if (knob == nullptr) continue;
    QAccessibleValueChangeEvent event(knob, int(now.state.selectors[k]));
    Raise(event);
  }
  // One event per actuator, even when position and target changed together, as both are read out
  // in the same name.
  for (int n = 0; n < ActuatorCount; ++n) {
    if (now.state.positions[n] != before.state.positions[n] ||
        now.state.targets[n] != before.state.targets[n]) {
      nameChanged(diagram->child(accessibility::FirstActuatorIndex + n));
    }
  }
  for (int r = 0; r < 2; ++r) {
    if (now.state.relays[r] != before.state.relays[r])
      nameChanged(diagram->child(accessibility::FirstRelayIndex + r));
  }
  // Compares the words, not the state behind them, so a change that would be read out the same
  // raises nothing.
  for (int k = 0; k < static_cast<int>(accessibility::OtherParts.size()); ++k) {
    const TPartId part = accessibility::OtherParts[k];
    if (accessibility::OtherPartName(now.state, part) !=
        accessibility::OtherPartName(before.state, part))
      nameChanged(diagram->child(accessibility::FirstOtherPartIndex + k));
  }
  // With the flow hidden a wire's name does not change when it goes live or dead.
  QAccessibleInterface* wires =
      FlowHidden() ? nullptr : diagram->child(accessibility::WireListIndex);
  for (int n = 1; n <= WireCount && wires != nullptr; ++n) {
    // live is indexed by wire number from 1 and the list's children from 0: wire 54 is child 53.
    if (now.live[n] != before.live[n]) nameChanged(wires->child(n - 1));
  }
}

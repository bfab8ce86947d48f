/*
 * Builds a vertical slider with positions 0 to 3 that calls one handler on user actions, whether
 * or not the position moved, and dresses it as the upper or lower lever from the parts table. Keys
 * with a meaning of their own are handled first; the others fall through to QSlider.
 */
#include "view/TrackBar.h"

#include <QKeyEvent>
#include <algorithm>

#include "platform/QtColour.h"

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Vertical, parent) {
  setRange(0, 3);
  setValue(0);
  setPageStep(2);
  setTickInterval(1);
  setTracking(true);
  // Position 0 at the top; the down arrow moves towards the bottom.
  setInvertedAppearance(true);
  setInvertedControls(true);
  // actionTriggered comes for every step, page, drag move, key and wheel action, whether or
  // not it changed the position; the new position is already in sliderPosition().
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int) { Notify(); });
  // With tracking on, letting go of the handle triggers no action, so the end of a drag needs its
  // own connection.
  connect(this, &QAbstractSlider::sliderReleased, this, [this] { Notify(); });
}

void TTrackBar::Notify() {
  if (onChange_) onChange_();
}

void TTrackBar::keyPressEvent(QKeyEvent* event) {
  int position = -1;
  bool handled = false;
  // Keys on the number pad carry this flag; if it stayed, neither comparison below would match
  // them.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::ShiftModifier) {
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Right:
        position = sliderPosition() - 1;
        handled = true;
        break;
      case Qt::Key_Down:
      case Qt::Key_Left:
        position = sliderPosition() + 1;
        handled = true;
        break;
      default: break;
    }
  } else if (modifiers == Qt::NoModifier && event->key() >= Qt::Key_0 &&
             event->key() <= Qt::Key_9) {
    position = event->key() - Qt::Key_0;
    // With the range 0 to 3, the digits 4 to 9 stay unhandled and go to the base class.
    handled = position <= maximum();
  }
  if (!handled) {
    QSlider::keyPressEvent(event);
    return;
  }
  // Shift+Up at position 0 asks for -1 and is clamped back to 0; Notify still runs although
  // nothing moved.
  setSliderPosition(std::clamp(position, minimum(), maximum()));
  Notify();
  event->accept();
}

void SetUpLever(TTrackBar& lever, TLeverId id) {
  const TPartRow& row = Part(id == TLeverId::Upper ? TPartId::UpperLever : TPartId::LowerLever);
  lever.setGeometry(row.left, row.top, row.width, row.height);
  // A line size of 5 exceeds the whole range, so one arrow key takes the upper lever from end to
  // end; the lower one moves a single position.
  lever.SetLineSize(id == TLeverId::Upper ? 5 : 1);
  lever.setTickPosition(id == TLeverId::Upper ? QSlider::TicksLeft : QSlider::TicksRight);
  QPalette palette = lever.palette();
  palette.setColor(QPalette::Window, ToQColor(DiagramColour));
  lever.setPalette(palette);
}

#include "view/TrackBar.h"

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
  connect(this, &QAbstractSlider::sliderReleased, this, [this] { Notify(); });
}

void TTrackBar::Notify() {
  if (onChange_) onChange_();
}

void SetUpLever(TTrackBar& lever, TLeverId id) {
  const TPartRow& row = Part(id == TLeverId::Upper ? TPartId::UpperLever : TPartId::LowerLever);
  lever.setGeometry(row.left, row.top, row.width, row.height);
  lever.SetLineSize(id == TLeverId::Upper ? 5 : 1);
  lever.setTickPosition(id == TLeverId::Upper ? QSlider::TicksLeft : QSlider::TicksRight);
  QPalette palette = lever.palette();
  palette.setColor(QPalette::Window, ToQColor(DiagramColour));
  lever.setPalette(palette);
}

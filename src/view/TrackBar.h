#pragma once

#include <QSlider>
#include <functional>

#include "model/Unit.h"

// A lever: a slider whose change handler runs on every scroll notification, also when the
// position did not change (the end of a drag, an arrow key at the end of the range). Qt's
// own valueChanged only reports changes.
class TTrackBar : public QSlider {
 public:
  explicit TTrackBar(QWidget* parent);

  int Position() const { return sliderPosition(); }
  void SetLineSize(int lineSize) { setSingleStep(lineSize); }
  void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

 private:
  void Notify();

  std::function<void()> onChange_;
};

// An air lever as the window shows it: over its rectangle in the parts table, its ticks on the
// side of its contacts, on the diagram's paper. Pictures of the diagram draw the levers from a
// lever set up here, so that they look as in the window.
void SetUpLever(TTrackBar& lever, TLeverId id);

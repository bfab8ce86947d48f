#pragma once

#include <QSlider>
#include <functional>

#include "model/Unit.h"

// A lever: a slider whose change handler runs on every scroll notification, also when the
// position did not change (the end of a drag, an arrow key at the end of the range). Qt's
// own valueChanged only reports changes.
//
// Keys besides the slider's own (an arrow moves by the line size, Page Up and Down by the
// page): Shift with an arrow moves one position (Shift+Up or Shift+Right towards 0, pushed in;
// Shift+Down or Shift+Left towards the end, pulled out), and a digit key sets the position.
class TTrackBar : public QSlider {
 public:
  explicit TTrackBar(QWidget* parent);

  int Position() const { return sliderPosition(); }
  void SetLineSize(int lineSize) { setSingleStep(lineSize); }
  void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Notify();

  std::function<void()> onChange_;
};

// An air lever as the window shows it: over its rectangle in the parts table, its ticks on the
// side of its contacts, on the diagram's paper. Pictures of the diagram draw the levers from a
// lever set up here, so that they look as in the window.
void SetUpLever(TTrackBar& lever, TLeverId id);

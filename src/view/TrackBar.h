#pragma once

#include <QSlider>
#include <functional>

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

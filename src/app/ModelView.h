#pragma once

#include <QWidget>
#include <functional>

class TACUmodell;

// Shows the model's picture (the last frame composed) and passes pointer movements and clicks
// to the model. Painting only shows the picture; it never composes a frame.
class TModelView : public QWidget {
 public:
  explicit TModelView(QWidget* parent);

  void SetModel(TACUmodell* model);
  void SetOnMouseMove(std::function<void(int x, int y)> handler) { onMove_ = std::move(handler); }
  void SetOnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TACUmodell* model_ = nullptr;
  bool pressed_ = false;
  std::function<void(int, int)> onMove_;
  std::function<void()> onClick_;
};

// The yardstick of the program's idle cost: a bare Qt program that shows a picture as large as
// the diagram (943 x 642, 24 bits, the same memory layout as the model's frame) every 70 ms,
// and does nothing else. bench/idle_cost.sh runs it beside the program and compares their CPU
// time.
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int PictureWidth = 943;
constexpr int PictureHeight = 642;
constexpr int FrameIntervalMs = 70;

class TPictureWidget : public QWidget {
 public:
  TPictureWidget() : picture_(PictureWidth, PictureHeight, QImage::Format_RGB888) {
    picture_.fill(QColor(255, 255, 170));
    setFixedSize(PictureWidth, PictureHeight);
    setWindowTitle("Idle baseline");
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { update(); });
    timer_.start(FrameIntervalMs);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), picture_, event->rect());
  }

 private:
  QImage picture_;
  QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TPictureWidget widget;
  widget.show();
  return application.exec();
}

// The yardstick of the program's idle and start-up cost: a bare Qt program that shows a picture
// as large as the diagram (943 x 642, 24 bits, the same memory layout as the model's frame)
// every 70 ms, and does nothing else. bench/idle_cost.sh runs it beside the program and
// compares their CPU time; bench/startup_cost.sh compares their start.
//
// With --window it is instead what any Qt window with menus and text costs at least: a main
// window with a menu bar of five menus, a status bar, and the picture with 25 lines of text
// drawn into it before the window shows (as many as the diagram's captions), so that the
// fonts are found and their glyphs drawn. bench/startup_cost.sh measures that one as well, as
// a floor that no change to the program itself can go below.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

constexpr int PictureWidth = 943;
constexpr int PictureHeight = 642;
constexpr int FrameIntervalMs = 70;
constexpr int TextLines = 25;

class TPictureWidget : public QWidget {
 public:
  explicit TPictureWidget(bool withText)
      : picture_(PictureWidth, PictureHeight, QImage::Format_RGB888) {
    picture_.fill(QColor(255, 255, 170));
    if (withText) {
      QPainter painter(&picture_);
      for (int line = 0; line < TextLines; ++line) {
        painter.drawText(20 + (line % 5) * 180, 40 + (line / 5) * 120,
                         QStringLiteral("Caption of part %1").arg(line + 1));
      }
    }
    setFixedSize(PictureWidth, PictureHeight);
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
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) {
    QMainWindow window;
    window.setWindowTitle("Idle baseline window");
    for (const char* title : {"File", "View", "Lessons", "Practice", "Help"}) {
      QMenu* menu = window.menuBar()->addMenu(title);
      for (int item = 1; item <= 8; ++item) menu->addAction(QStringLiteral("Item %1").arg(item));
    }
    window.setCentralWidget(new TPictureWidget(true));
    window.statusBar()->showMessage("Ready");
    window.show();
    return application.exec();
  }
  TPictureWidget widget(false);
  widget.setWindowTitle("Idle baseline");
  widget.show();
  return application.exec();
}

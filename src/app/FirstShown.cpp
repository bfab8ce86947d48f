#include "app/FirstShown.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace {

// Watches the window for its first expose; deletes itself once the work has run.
class TFirstShownWatch : public QObject {
 public:
  TFirstShownWatch(QWidget& window, std::function<void()> work, int latestMs)
      : QObject(&window), window_(&window), work_(std::move(work)) {
    window.installEventFilter(this);
    if (QWindow* handle = window.windowHandle()) handle->installEventFilter(this);
    QTimer::singleShot(latestMs, this, [this] { Run(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The widget's native window may be made after this watch (at the first show).
    if (event->type() == QEvent::Show && watched == window_ && window_->windowHandle() != nullptr)
      window_->windowHandle()->installEventFilter(this);
    if (event->type() == QEvent::Expose && watched == window_->windowHandle() &&
        window_->windowHandle()->isExposed() && !queued_) {
      // The expose is painted when it is handled; the work follows in the next turn.
      queued_ = true;
      QTimer::singleShot(0, this, [this] { Run(); });
    }
    return false;
  }

 private:
  void Run() {
    if (ran_) return;
    ran_ = true;
    if (work_) work_();
    deleteLater();
  }

  QPointer<QWidget> window_;
  std::function<void()> work_;
  bool queued_ = false;
  bool ran_ = false;
};

}  // namespace

void AfterFirstShown(QWidget& window, std::function<void()> work, int latestMs) {
  new TFirstShownWatch(window, std::move(work), latestMs);
}

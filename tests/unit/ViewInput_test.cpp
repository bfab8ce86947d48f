// Who hears an event on the diagram: the stated order, not the order the rooms were attached in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>

#include "view/ModelView.h"
#include "view/ViewInput.h"

namespace {

// Writes its name into a shared log for every event it is asked about; takes them when told.
class TLoggingListener : public QObject {
 public:
  TLoggingListener(std::string name, std::string& log, bool takes)
      : name_(std::move(name)), log_(log), takes_(takes) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    log_ += name_ + " ";
    return takes_;
  }

 private:
  std::string name_;
  std::string& log_;
  bool takes_;
};

// Counts the releases that reach the widget itself.
class TCountingWidget : public QWidget {
 public:
  using QWidget::QWidget;
  int released = 0;

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { ++released; }
};

void Release(QWidget& on) {
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&on, &release);
}

TEST(ViewInput, ListenersAreAskedInTheStatedOrderUntilOneTakesTheEvent) {
  struct TCase {
    const char* what;
    bool probeTakes;
    const char* heard;
    int reachesWidget;
  };
  const TCase cases[] = {
      {"nobody takes it: all three, then the widget", false, "probe explorer keyboard ", 1},
      {"a probe in hand takes it: nobody else", true, "probe ", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TModelView view(nullptr);
    TCountingWidget lever;
    std::string log;
    TLoggingListener keyboard("keyboard", log, false);
    TLoggingListener explorer("explorer", log, false);
    TLoggingListener probe("probe", log, c.probeTakes);
    // Attached in the reverse of the order they are asked in.
    view.Input().Attach(TViewListener::Keyboard, keyboard);
    view.Input().Attach(TViewListener::Explorer, explorer);
    view.Input().Attach(TViewListener::ProbeTool, probe);
    view.Input().WatchControl(lever);
    view.Input().WatchControl(lever);  // twice counts once

    Release(view);
    EXPECT_EQ(log, c.heard);
    log.clear();
    Release(lever);
    EXPECT_EQ(log, c.heard) << "a control over the view goes the same road, once";
    EXPECT_EQ(lever.released, c.reachesWidget);
  }
}

TEST(ViewInput, ADestroyedListenerDropsOutAndAnotherMayTakeItsPlace) {
  TModelView view(nullptr);
  std::string log;
  TLoggingListener explorer("explorer", log, false);
  auto probe = std::make_unique<TLoggingListener>("probe", log, true);
  view.Input().Attach(TViewListener::ProbeTool, *probe);
  view.Input().Attach(TViewListener::Explorer, explorer);
  probe.reset();
  Release(view);
  EXPECT_EQ(log, "explorer ");

  log.clear();
  TLoggingListener second("second", log, false);
  view.Input().Attach(TViewListener::Explorer, second);
  Release(view);
  EXPECT_EQ(log, "second ");
}

}  // namespace

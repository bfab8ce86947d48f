// Inspection in the main window, offscreen: the status bar, pinning and unpinning a trace,
// the legend and its remembered visibility.
#include "explore/Explorer.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "access/Accessibles.h"
#include "app/Un_Main.h"
#include "model/ACUmodellmodul.h"
#include "view/ModelView.h"
#include "view/TrackBar.h"
#include "view/ZoomArea.h"

namespace {

class ExplorerTest : public ::testing::Test {
 protected:
  ExplorerTest() : directory_(folder_.Path()) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings().remove("view/legendVisible");
  }
  ~ExplorerTest() override { QSettings().remove("view/legendVisible"); }

  std::unique_ptr<TfrmMain> Open() {
    auto window = std::make_unique<TfrmMain>(reporter_, TAudioOutput::Silent);
    window->resize(1200, 900);  // the whole diagram in sight, whatever the screen's size
    window->show();
    QApplication::processEvents();
    return window;
  }
  // What the view shows now, as the screen would get it.
  static QImage Shown(TfrmMain& window) {
    window.Model()->Paint();
    return window.View().grab().toImage().convertToFormat(QImage::Format_RGB888);
  }

  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
  TRecordingReporter reporter_;
};

QAction* ViewAction(TfrmMain& window, const QString& text) {
  for (QAction* menu : window.menuBar()->actions()) {
    if (menu->text().remove('&') != "View") continue;
    for (QAction* action : menu->menu()->actions()) {
      if (action->text() == text) return action;
    }
  }
  return nullptr;
}

}  // namespace

TEST_F(ExplorerTest, StatusBarNamesWhatIsUnderThePointer) {
  auto window = Open();
  TExplorer& explorer = *window->Explorer();
  TModelView& view = window->View();
  EXPECT_EQ(view.geometry(), QRect(0, 0, 943, 642));  // the diagram keeps its size and place
  struct TCase {
    QPoint at;
    const char* starts;
  } const cases[] = {
      {{200, 508}, "W24: blue with brown tracer (U/N); live, yellow dashes running leftward"},
      {{590, 60}, "Water tap: position 0, at rest"},
      {{885, 120}, "Point at a wire or a part"},
  };
  for (const TCase& c : cases) {
    QTest::mouseMove(&view, c.at);
    EXPECT_TRUE(explorer.StatusText().startsWith(c.starts)) << explorer.StatusText().toStdString();
  }
}

TEST_F(ExplorerTest, ClickPinsEscapeAndBarePaperUnpin) {
  auto window = Open();
  TExplorer& explorer = *window->Explorer();
  TModelView& view = window->View();
  const QImage plain = Shown(*window);
  EXPECT_EQ(plain.pixelColor(200, 502), QColor(255, 255, 170));

  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 508));
  EXPECT_EQ(explorer.Pinned(), 24);
  EXPECT_TRUE(explorer.Explanation().startsWith("W24 is live while"))
      << explorer.Explanation().toStdString();
  EXPECT_EQ(Shown(*window).pixelColor(200, 502), QColor(255, 0, 255));

  // The explanation follows the controls at the next frame.
  window->PushPullUpperAir().setValue(3);
  window->PushPullUpperAirChange();
  Shown(*window);
  QApplication::processEvents();
  EXPECT_TRUE(explorer.Explanation().startsWith("W24 is dead now."))
      << explorer.Explanation().toStdString();
  window->PushPullUpperAir().setValue(0);
  window->PushPullUpperAirChange();

  window->activateWindow();
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_EQ(explorer.Pinned(), 0);
  const QImage again = Shown(*window);
  window->Model()->Paint();
  EXPECT_EQ(again.pixelColor(200, 502), QColor(255, 255, 170));

  // Unpinned, the view shows the model's frame exactly (with no focus ring on the screen: a
  // focused lever's ring is drawn over the frame).
  window->PushPullUpperAir().clearFocus();
  const QImage frame = window->Model()->Picture().WrapAsImage().copy();
  EXPECT_EQ(window->View().grab().toImage().convertToFormat(QImage::Format_RGB888), frame);

  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(300, 465));
  EXPECT_EQ(explorer.Pinned(), 4);
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(400, 520));  // the knobs' area
  EXPECT_EQ(explorer.Pinned(), 4);
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(885, 120));  // bare paper
  EXPECT_EQ(explorer.Pinned(), 0);
}

TEST_F(ExplorerTest, LegendIsAViewMenuDockRememberedBetweenRuns) {
  {
    auto window = Open();
    QAction* legend = ViewAction(*window, "Legend");
    ASSERT_NE(legend, nullptr);
    EXPECT_FALSE(window->Explorer()->LegendDock().isVisible());
    legend->trigger();
    EXPECT_TRUE(window->Explorer()->LegendDock().isVisible());
  }
  EXPECT_TRUE(QSettings().value("view/legendVisible").toBool());
  auto window = Open();
  EXPECT_TRUE(window->Explorer()->LegendDock().isVisible());
  ViewAction(*window, "Legend")->trigger();
  EXPECT_FALSE(QSettings().value("view/legendVisible").toBool());
}

// The air levers are named on hover like the parts; a wire's trace starts from the
// accessibility tree's action as from a click.
TEST_F(ExplorerTest, LeversAreNamedAndWiresTraceFromTheAccessibilityTree) {
  auto window = Open();
  TExplorer& explorer = *window->Explorer();
  QTest::mouseMove(&window->PushPullLowerAir());
  EXPECT_TRUE(explorer.StatusText().startsWith("Lower air lever: pushed in (position 0 of 3)"))
      << explorer.StatusText().toStdString();
  QTest::mouseMove(&window->PushPullUpperAir());
  EXPECT_TRUE(explorer.StatusText().startsWith("Upper air lever: pushed in"))
      << explorer.StatusText().toStdString();

  QAccessibleInterface* diagram = QAccessible::queryAccessibleInterface(&window->View());
  QAccessibleInterface* wire = diagram->child(accessibility::WireListIndex)->child(26);
  ASSERT_NE(wire->actionInterface(), nullptr);
  EXPECT_EQ(wire->actionInterface()->actionNames(), QStringList{"Trace"});
  wire->actionInterface()->doAction("Trace");
  EXPECT_EQ(explorer.Pinned(), 27);
  EXPECT_TRUE(explorer.Explanation().contains("Cam wheel 1, right \u2192 W33"))
      << explorer.Explanation().toStdString();
}

// A panel takes its room beside the diagram and gives it back: the trace below, the legend
// to the right; the zoom does not change that.
TEST_F(ExplorerTest, PanelsGrowTheWindowAndGiveTheRoomBack) {
  auto window = Open();
  TExplorer& explorer = *window->Explorer();
  for (const double zoom : {1.0, 2.0}) {
    SCOPED_TRACE(zoom);
    window->ZoomArea().SetZoom(zoom);
    window->resize(500, 350);
    QApplication::processEvents();
    const QSize start = window->size();
    explorer.PinWire(24);
    QApplication::processEvents();
    EXPECT_EQ(window->width(), start.width());
    EXPECT_GT(window->height(), start.height());
    explorer.Unpin();
    QApplication::processEvents();
    EXPECT_EQ(window->size(), start);

    QAction* legend = ViewAction(*window, "Legend");
    legend->trigger();
    QApplication::processEvents();
    EXPECT_GT(window->width(), start.width());
    EXPECT_EQ(window->height(), start.height());
    legend->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window->size(), start);
  }
}

// A click acts on the knob's place under the pointer even when the pointer's last move went
// elsewhere (a tool tip over the diagram takes the moves), and a tip shown over the knobs is
// moved off the places where a click turns them.
TEST_F(ExplorerTest, KnobClicksActWhereTheyAreAndTipsKeepOffTheKnobs) {
  auto window = Open();
  TfrmMain& main = *window;
  main.Unit()->TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  main.Unit()->TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  ASSERT_EQ(main.Unit()->State().Selector(TSelectorId::Upper), 2);
  TModelView& view = main.View();
  const auto at = [&view](int x, int y) {
    return view.FromModel(QRectF(x, y, 1, 1)).center().toPoint();
  };
  // (415, 525) arms the turn back to 1; (425, 545) the turn on to 3.
  QTest::mouseMove(&view, at(415, 525));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at(425, 545));
  EXPECT_EQ(main.Unit()->State().Selector(TSelectorId::Upper), 3);

  QHelpEvent help(QEvent::ToolTip, at(415, 525), view.mapToGlobal(at(415, 525)));
  QApplication::sendEvent(&view, &help);
  QWidget* tip = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "qtooltip_label" && widget->isVisible()) tip = widget;
  }
  ASSERT_NE(tip, nullptr);
  const QRectF knobs = view.FromModel(QRectF(selector::AreaLeft, selector::AreaTop,
                                             selector::AreaRight - selector::AreaLeft + 1,
                                             selector::AreaBottom - selector::AreaTop + 1));
  const QRect area(view.mapToGlobal(knobs.topLeft().toPoint()),
                   view.mapToGlobal(knobs.bottomRight().toPoint()));
  EXPECT_FALSE(tip->geometry().intersects(area))
      << tip->geometry().x() << "," << tip->geometry().y() << " " << tip->width() << "x"
      << tip->height();
  QToolTip::hideText();
}

// What the diagram view paints after a frame: at actual size only the strips the frame changed,
// and always the model's picture as it now is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "app/Un_Main.h"
#include "model/ACUmodellmodul.h"
#include "view/ModelView.h"
#include "view/PaceController.h"
#include "view/ViewControls.h"
#include "view/ZoomArea.h"

namespace {

// Collects the regions the view is asked to paint.
class TPaintRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

class ViewRepaintTest : public ::testing::Test {
 protected:
  ViewRepaintTest() : directory_(folder_.Path()) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings().remove("view");
    window_ = std::make_unique<TfrmMain>(reporter_, TAudioOutput::Silent);
    window_->resize(1200, 900);
    window_->show();
    // Frames and steps come from the tests alone: a timer firing while a slow run paints
    // would change what a test expects of the next frame.
    window_->ViewControls().Pace().SetPaused(true);
    QApplication::processEvents();
    // No focus ring over the diagram.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QApplication::processEvents();
  }
  ~ViewRepaintTest() override { QSettings().remove("view"); }

  // The view's whole content, painted now, against the model's picture.
  std::string ShownAgainstPicture() {
    const QImage shown = window_->View().grab().toImage().convertToFormat(QImage::Format_RGB888);
    const QImage picture = std::as_const(window_->Model()->Picture()).WrapAsImage();
    if (shown.size() != picture.size()) return "sizes differ";
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) != picture.pixel(x, y))
          return "(" + std::to_string(x) + "," + std::to_string(y) + ") differs";
      }
    }
    return "";
  }

  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
  TRecordingReporter reporter_;
  std::unique_ptr<TfrmMain> window_;
};

TEST_F(ViewRepaintTest, AFrameOfMovingDashesRepaintsOnlyItsStrips) {
  TACUmodell& model = *window_->Model();
  TModelView& view = window_->View();
  model.Paint();
  QApplication::processEvents();
  TPaintRecorder recorder;
  view.installEventFilter(&recorder);
  model.Paint();
  QApplication::processEvents();
  view.removeEventFilter(&recorder);

  ASSERT_FALSE(model.WholePictureChanged());
  QRegion changed;
  for (const TDiagramArea& area : model.ChangedAreas())
    changed += QRect(area.x, area.y, area.width, area.height);
  // The levers' areas may be left out where nothing under them changed.
  QRegion levers;
  for (QObject* child : view.parentWidget()->children()) {
    const auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && widget != &view && widget->isVisible()) levers += widget->geometry();
  }
  EXPECT_TRUE((changed - levers - recorder.painted).isEmpty());
  long paintedArea = 0;
  for (const QRect& rect : recorder.painted) paintedArea += long{rect.width()} * rect.height();
  EXPECT_LT(paintedArea, long{view.width()} * view.height() / 3);
  EXPECT_EQ(ShownAgainstPicture(), "");
}

// Frames composed while the view was zoomed are not in the actual-size copy; back at actual
// size, the first frame of moving dashes must not show the picture from before them.
TEST_F(ViewRepaintTest, BackAtActualSizeTheViewShowsWhatChangedWhileZoomed) {
  TACUmodell& model = *window_->Model();
  TModelView& view = window_->View();
  model.Paint();
  ASSERT_EQ(ShownAgainstPicture(), "");
  view.SetZoom(2.0);
  ASSERT_TRUE(model.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher));
  model.Paint();
  view.SetZoom(1.0);
  model.Paint();
  ASSERT_FALSE(model.WholePictureChanged());
  EXPECT_EQ(ShownAgainstPicture(), "");
}

// What reaches the screen after frames painted in part must be what painting the whole diagram
// (levers included) gives, at actual size and zoomed, with and without smoothing.
TEST_F(ViewRepaintTest, TheScreenAfterPartialRepaintsIsTheWholeDiagram) {
  TACUmodell& model = *window_->Model();
  QWidget& content = window_->ZoomArea().Content();
  window_->resize(2100, 1500);  // the whole diagram in sight at zoom 2
  for (const double zoom : {1.0, 1.5, 2.0}) {
    window_->ZoomArea().SetZoom(zoom);
    QApplication::processEvents();  // the render scale for the zoom
    ASSERT_EQ(window_->View().Zoom(), zoom);
    for (int frame = 0; frame < 6; ++frame) {
      if (frame == 3) model.TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
      model.Paint();
      QApplication::processEvents();
    }
    ASSERT_FALSE(model.WholePictureChanged());
    const QImage screen = window_->screen()->grabWindow(window_->winId()).toImage();
    // In the screen's pixels.
    const qreal ratio = window_->devicePixelRatioF();
    const QRect shown(content.mapTo(window_.get(), QPoint(0, 0)) * ratio, content.size() * ratio);
    ASSERT_TRUE(screen.rect().contains(shown)) << "zoom " << zoom;
    const QImage whole = content.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage got = screen.copy(shown).convertToFormat(QImage::Format_RGB32);
    QRect differing;
    for (int y = 0; y < got.height(); ++y) {
      for (int x = 0; x < got.width(); ++x) {
        if (got.pixel(x, y) != whole.pixel(x, y)) differing |= QRect(x, y, 1, 1);
      }
    }
    EXPECT_TRUE(differing.isEmpty())
        << "zoom " << zoom << ": pixels differ within " << differing.x() << "," << differing.y()
        << " " << differing.width() << "x" << differing.height();
  }
}

}  // namespace

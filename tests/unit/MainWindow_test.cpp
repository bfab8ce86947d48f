// The main window and the About dialog, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "app/AboutUnit.h"
#include "app/ModelView.h"
#include "app/TrackBar.h"
#include "app/Un_Main.h"
#include "model/ACUmodellmodul.h"

namespace {

class TRecordingReporter : public TErrorReporter {
 public:
  void ShowError(const std::string& message) override { shown.push_back(message); }
  std::vector<std::string> shown;
};

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : directory_(folder_.Path()) {}
  std::unique_ptr<TfrmMain> Open() {
    return std::make_unique<TfrmMain>(reporter_, TAudioOutput::Silent);
  }
  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
  TRecordingReporter reporter_;
};

}  // namespace

TEST_F(MainWindowTest, StartState) {
  auto window = Open();
  EXPECT_EQ(window->windowTitle().toStdString(), "Orvelle Tarnwick 1 ACU Wiring");
  ASSERT_NE(window->Model(), nullptr);
  EXPECT_FALSE(window->Timer1().Enabled());
  EXPECT_EQ(window->Timer1().Interval(), 200);
  EXPECT_TRUE(window->Timer2().Enabled());
  EXPECT_EQ(window->Timer2().Interval(), 70);
  EXPECT_EQ(window->PushPullUpperAir().Position(), 0);
  EXPECT_EQ(window->PushPullLowerAir().Position(), 0);
  EXPECT_EQ(window->UpperAirPosition(), 0);
  EXPECT_EQ(window->LowerAirPosition(), 0);
  EXPECT_EQ(window->PushPullUpperAir().geometry(), QRect(240, 496, 45, 126));
  EXPECT_EQ(window->PushPullLowerAir().geometry(), QRect(640, 496, 45, 126));
  EXPECT_EQ(window->centralWidget()->palette().color(QPalette::Window), QColor(255, 255, 170));
  const QList<QAction*> menus = window->menuBar()->actions();
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[0]->text().toStdString(), "File");
  EXPECT_EQ(menus[0]->menu()->actions()[0]->text().toStdString(), "Close");
  EXPECT_EQ(menus[1]->text().toStdString(), "View");
  EXPECT_EQ(menus[2]->text().toStdString(), "Help");
  EXPECT_EQ(menus[2]->menu()->actions()[0]->text().toStdString(), "About the model");
  EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(MainWindowTest, MissingSoundMeansNoWindow) {
  folder_.Remove("Motor.wav");
  EXPECT_THROW(Open(), EPlatformError);
}

TEST_F(MainWindowTest, MissingPictureGivesAWindowWithoutDiagram) {
  folder_.Remove("Images/Fuses.jpg");
  auto window = Open();
  EXPECT_EQ(window->Model(), nullptr);
  EXPECT_EQ(reporter_.shown, (std::vector<std::string>{"Cannot open file Images\\Fuses.jpg"}));
  // Every handler then does nothing.
  window->Timer1Timer();
  window->Timer2Timer();
  window->FormPaint();
  window->PushPullUpperAir().triggerAction(QAbstractSlider::SliderSingleStepAdd);
  window->PushPullLowerAir().triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(window->UpperAirPosition(), 0);
  EXPECT_EQ(reporter_.shown.size(), 1u);
}

TEST_F(MainWindowTest, EachFrameTickComposesOneFrame) {
  auto window = Open();
  window->show();
  QApplication::processEvents();
  window->Timer2().SetEnabled(false);  // ticks come from the test alone
  TACUmodell& model = *window->Model();
  for (int tick = 0; tick < 5; ++tick) {
    const std::uint8_t phase = model.FlowPhase;
    window->Timer2Timer();
    window->View().repaint();  // showing the frame composes nothing
    QApplication::processEvents();
    EXPECT_EQ(model.FlowPhase, (phase + 3) % 12);
  }
}

// One arrow-key press moves the upper lever straight to 3, the lower one by one; a press at the
// end of the range still reaches the handler.
TEST_F(MainWindowTest, LeversByKeyboard) {
  auto window = Open();
  window->show();
  TTrackBar& upper = window->PushPullUpperAir();
  TTrackBar& lower = window->PushPullLowerAir();
  QTest::keyClick(&upper, Qt::Key_Down);
  EXPECT_EQ(upper.Position(), 3);
  EXPECT_EQ(window->UpperAirPosition(), 3);
  EXPECT_EQ(window->Model()->UpperQuantity->Target(), 3);
  QTest::keyClick(&lower, Qt::Key_Down);
  EXPECT_EQ(lower.Position(), 1);
  EXPECT_EQ(window->LowerAirPosition(), 1);
  EXPECT_TRUE(window->Timer1().Enabled());
  // At the end of the range: the handler still runs and asks for stepping again.
  window->Timer1().SetEnabled(false);
  QTest::keyClick(&upper, Qt::Key_Down);
  EXPECT_TRUE(window->Timer1().Enabled());
}

TEST_F(MainWindowTest, PointerOverAZoneShowsTheHand) {
  auto window = Open();
  window->show();
  QApplication::processEvents();
  TModelView& view = window->View();
  QTest::mouseMove(&view, QPoint(380, 520));
  EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(&view, QPoint(370, 520));
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(&view, QPoint(380, 520));
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(380, 520));
  EXPECT_EQ(window->Model()->UpperSwitch->Position(), 1);
  EXPECT_TRUE(window->Timer1().Enabled());
}

TEST_F(MainWindowTest, CloseReleasesTheModel) {
  auto window = Open();
  window->show();
  window->Close1Click();
  EXPECT_EQ(window->Model(), nullptr);
  EXPECT_FALSE(window->isVisible());
  window->Timer2Timer();  // a late tick does nothing
}

TEST_F(MainWindowTest, AboutOpensModallyAndClosesByButtonOrWindow) {
  auto window = Open();
  TdlgAbout about(window.get());
  window->SetAboutDialog(&about);
  window->show();
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.windowTitle().toStdString(), "About");
  EXPECT_EQ(about.Label(1).text().toStdString(),
            "The model of the Tarnwick ACU system is based upon the diagrams found in the "
            "Tarnwick Workshop Manual.");
  EXPECT_EQ(about.Label(8).text().toStdString(), "Yours,");
  EXPECT_TRUE(about.Label(4).text().endsWith(' '));
  const int tops[] = {24, 40, 56, 80, 96, 120, 136, 168, 184, 200, 216, 232, 248};
  for (int n = 1; n <= 13; ++n) {
    EXPECT_EQ(about.Label(n).y(), tops[n - 1]) << n;
    EXPECT_EQ(about.Label(n).x(), 24) << n;
    EXPECT_FALSE(about.Label(n).text().isEmpty()) << n;
  }
  EXPECT_EQ(about.BitBtn1().text().toStdString(), "&Close");

  // While the dialog is open the frames keep coming (the flow phase moves on); close it by
  // the button, then by the window's close button.
  TACUmodell& model = *window->Model();
  for (int round = 0; round < 2; ++round) {
    int phaseChanges = 0;
    std::uint8_t lastPhase = model.FlowPhase;
    TTimer sampler(10, true);
    sampler.SetOnTimer([&] {
      if (model.FlowPhase != lastPhase) ++phaseChanges;
      lastPhase = model.FlowPhase;
    });
    QTimer::singleShot(500, [&, round] {
      EXPECT_EQ(QApplication::activeModalWidget(), &about);
      if (round == 0) {
        about.BitBtn1().click();
      } else {
        about.close();
      }
    });
    window->Aboutthemodel1Click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_GE(phaseChanges, 2) << "round " << round;
  }
}

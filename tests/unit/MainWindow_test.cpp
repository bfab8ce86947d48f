// The main window and the About dialog, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "app/AboutUnit.h"
#include "app/Un_Main.h"
#include "model/ACUmodellmodul.h"
#include "view/ModelView.h"
#include "view/TrackBar.h"

namespace {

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
  EXPECT_EQ(window->Model()->UpperAirPosition, 0);
  EXPECT_EQ(window->Model()->LowerAirPosition, 0);
  EXPECT_EQ(window->PushPullUpperAir().geometry(), QRect(240, 496, 45, 126));
  EXPECT_EQ(window->PushPullLowerAir().geometry(), QRect(640, 496, 45, 126));
  EXPECT_EQ(window->centralWidget()->palette().color(QPalette::Window), QColor(255, 255, 170));
  // File, Edit, View, Practice, Help; File ends with Close, Help starts with the About page.
  const QList<QAction*> menus = window->menuBar()->actions();
  std::vector<std::string> titles;
  for (QAction* menu : menus) titles.push_back(menu->text().remove('&').toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Practice", "Help"}));
  EXPECT_EQ(menus[0]->menu()->actions().back()->text().toStdString(), "Close");
  EXPECT_EQ(menus.back()->menu()->actions()[0]->text().toStdString(), "About the model");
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
  EXPECT_EQ(window->Unit(), nullptr);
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
  EXPECT_EQ(window->Model()->UpperAirPosition, 3);
  EXPECT_EQ(window->Model()->UpperQuantity->Target(), 3);
  QTest::keyClick(&lower, Qt::Key_Down);
  EXPECT_EQ(lower.Position(), 1);
  EXPECT_EQ(window->Model()->LowerAirPosition, 1);
  EXPECT_TRUE(window->Timer1().Enabled());
  // At the end of the range: the handler still runs and asks for stepping again.
  window->Timer1().SetEnabled(false);
  QTest::keyClick(&upper, Qt::Key_Down);
  EXPECT_TRUE(window->Timer1().Enabled());
}

// The levers show the unit's positions: a lever moved through the unit (not by its own
// control) is shown on its control.
TEST_F(MainWindowTest, LeversFollowTheUnit) {
  auto window = Open();
  window->show();
  window->Unit()->MoveLever(TLeverId::Lower, 2);
  EXPECT_EQ(window->Model()->LowerAirPosition, 2);
  EXPECT_EQ(window->PushPullLowerAir().Position(), 2);
  window->Unit()->MoveLever(TLeverId::Upper, 3);
  EXPECT_EQ(window->PushPullUpperAir().Position(), 3);
  EXPECT_EQ(window->Model()->UpperQuantity->Target(), 3);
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

// The program gives the window no dialog: it makes its own at the first showing (not at
// start) and shows that same one again.
TEST_F(MainWindowTest, AboutIsMadeAtTheFirstShowingAndKept) {
  auto window = Open();
  window->show();
  EXPECT_EQ(window->findChild<TdlgAbout*>(), nullptr);
  std::vector<QWidget*> shown;
  for (int round = 0; round < 2; ++round) {
    QTimer::singleShot(50, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      shown.push_back(modal);
      if (modal != nullptr) modal->close();
    });
    window->Aboutthemodel1Click();
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0], nullptr);
  EXPECT_EQ(shown[0], window->findChild<TdlgAbout*>());
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_EQ(shown[0]->windowTitle().toStdString(), "About");
}

// The lines after "Yours," tell facts about this copy: where to send comments, the project,
// the version, the licence and the libraries it runs on; none is wider than the disclaimer,
// so the page keeps its size.
TEST(AboutTest, ContactLinesTellTheProjectAndTheSystemItRunsOn) {
  TdlgAbout about;
  EXPECT_TRUE(about.Label(6).text().endsWith("Please send your response to"));
  EXPECT_TRUE(about.Label(7).text().startsWith("http")) << about.Label(7).text().toStdString();
  EXPECT_EQ(about.Label(9).text(), "The Orvelle Tarnwick 1 ACU Wiring project");
  EXPECT_TRUE(about.Label(10).text().startsWith("Version 1."))
      << about.Label(10).text().toStdString();
  EXPECT_EQ(about.Label(11).text(), "Released under the MIT licence");
  EXPECT_EQ(about.Label(12).text(), QString("Running on Qt ") + qVersion());
  EXPECT_TRUE(about.Label(13).text().startsWith("Sound files read with libsndfile-"))
      << about.Label(13).text().toStdString();
  for (int n = 7; n <= 13; ++n) {
    EXPECT_FALSE(about.Label(n).text().contains("none published")) << n;
    EXPECT_LT(about.Label(n).width(), about.Label(2).width()) << n;
  }
}

// The step timer's own error box does not hold the timer: with the picture back at once, the
// actuators reach their targets while the box is still open.
TEST_F(MainWindowTest, StepTimerKeepsTickingWhileItsErrorBoxIsOpen) {
  auto window = Open();
  TACUmodell& model = *window->Model();
  const std::filesystem::path body = folder_.Path() / "Images/Motor.bmp";
  const std::filesystem::path aside = folder_.Path() / "Motor.aside";
  std::filesystem::rename(body, aside);
  int positionWhenClosing = -1;
  reporter_.whileOpen = [&] {
    // As a modal box does: an event loop of its own, here for 1.5 s (seven step ticks).
    std::filesystem::rename(aside, body);
    QEventLoop box;
    QTimer::singleShot(1500, &box, &QEventLoop::quit);
    box.exec();
    positionWhenClosing = model.WaterTap->Position();
  };
  model.WaterTap->SetTarget(4);
  model.StartStepping();
  QElapsedTimer clock;
  clock.start();
  while (reporter_.shown.empty() && clock.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_EQ(reporter_.shown, (std::vector<std::string>{"Cannot open file Images/Motor.bmp"}));
  EXPECT_EQ(positionWhenClosing, 4);
}

// Arrow keys on the upper lever at either end: whenever the position stays, no sound plays
// (whichever way the keys move the lever).
TEST_F(MainWindowTest, ArrowKeysThatDoNotMoveTheUpperLeverPlayNoSound) {
  auto window = Open();
  window->show();
  TTrackBar& upper = window->PushPullUpperAir();
  int unchangedPresses = 0;
  for (const int end : {0, 3}) {
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
      upper.triggerAction(end == 0 ? QAbstractSlider::SliderToMinimum
                                   : QAbstractSlider::SliderToMaximum);
      ASSERT_EQ(window->Model()->UpperAirPosition, end);
      for (const TSound sound : {TSound::InOut, TSound::Motor, TSound::Switch}) {
        window->Player(sound).Rewind();
      }
      const int before = upper.Position();
      QTest::keyClick(&upper, key);
      if (upper.Position() != before) continue;
      ++unchangedPresses;
      for (const TSound sound : {TSound::InOut, TSound::Motor, TSound::Switch}) {
        EXPECT_EQ(window->Player(sound).Mode(), TMediaPlayer::TMode::Stopped)
            << "end " << end << ", key " << key;
      }
    }
  }
  EXPECT_GE(unchangedPresses, 2);  // at least one key at each end leaves the lever
}

// Today's page size and button place; the lines of the page may change, these do not.
TEST_F(MainWindowTest, AboutPageSizeAndButtonPlace) {
  auto window = Open();
  TdlgAbout about(window.get());
  EXPECT_EQ(about.size(), QSize(689, 335));
  EXPECT_EQ(about.BitBtn1().geometry(), QRect(307, 288, 75, 25));
}

// The View menu in the main window, offscreen: pace, sound, zoom and what is remembered.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "app/Un_Main.h"
#include "model/ACUmodellmodul.h"
#include "view/ModelView.h"
#include "view/TrackBar.h"
#include "view/ViewControls.h"
#include "view/ZoomArea.h"

namespace {

// Drives the main window the way a user does, through menu actions, synthetic mouse and key
// events, and now and then a direct call of a timer handler. The tests then read the model, the
// timers and the players to see what came of it. Each test opens its own window, and the stored
// settings are cleared before and after, so a zoom or pace chosen in one test cannot greet the
// next. A test that opens a second window without clearing them sees what is remembered.
class ViewMenuTest : public ::testing::Test {
 protected:
  // The settings are cleared before any test body calls Open(), because a window takes its zoom,
  // pace and sound from them as it starts.
  ViewMenuTest() : directory_(folder_.Path()) { QSettings().clear(); }
  ~ViewMenuTest() override { QSettings().clear(); }

  // Events are run once after show(), so layout and first paints are over before a test reads
  // geometry. The window belongs to the test body and is gone before the fixture's reporter and
  // folder.
  std::unique_ptr<TfrmMain> Open() {
    auto window = std::make_unique<TfrmMain>(reporter_, TAudioOutput::Silent);
    window->show();
    QApplication::processEvents();
    return window;
  }
  // Looks at the player's mode, not at audio, so a started sound counts as playing although the
  // output is silent.
  static bool Playing(TfrmMain& window, TSound sound) {
    return window.Player(sound).Mode() == TMediaPlayer::TMode::Playing;
  }
  // Runs the event loop while waiting, so the window's timers do fire; a plain sleep would hold
  // them back and prove nothing about pausing.
  static void Wait(int ms) { QTest::qWait(ms); }
  // Moves the pointer to a point of the view through a point beside it, so that the view sees
  // a move even where an earlier test left the pointer.
  static void PointAt(TModelView& view, QPoint at) {
    QTest::mouseMove(&view, at + QPoint(1, 1));
    QTest::mouseMove(&view, at);
  }
  static void ClickAt(TModelView& view, QPoint at) {
    PointAt(view, at);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at);
  }

  // The order of these members matters: directory_ is built from folder_.Path(), and since
  // destruction runs backwards it also ends before the folder does.
  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
  TRecordingReporter reporter_;
};

// The upper knob's zone to turn from notch 0 to 1 starts at model x 374 (point at y 520).
constexpr int TurnUpX = 374, TurnY = 520;

}  // namespace

TEST_F(ViewMenuTest, MenuAndKeys) {
  auto window = Open();
  QMenu* view = nullptr;
  // The mnemonic mark is dropped only from the title being searched for. Item texts are compared
  // as they are, so "Cable c&odes" must keep its ampersand in the expected list.
  for (QAction* menu : window->menuBar()->actions()) {
    if (menu->text().remove('&') == "View") view = menu->menu();
  }
  ASSERT_NE(view, nullptr);
  std::vector<std::pair<std::string, std::string>> items;
  for (QAction* action : view->actions()) {
    if (action->isSeparator()) continue;
    // The portable form spells a shortcut the same on every platform, where the native form would
    // follow the system. An action without a shortcut gives an empty string.
    items.emplace_back(action->text().toStdString(),
                       action->shortcut().toString(QKeySequence::PortableText).toStdString());
  }
  const std::vector<std::pair<std::string, std::string>> expected = {{"Pause", "Space"},
                                                                     {"Step", "."},
                                                                     {"Slow motion", "S"},
                                                                     {"Sound", "M"},
                                                                     {"Zoom in", "Ctrl++"},
                                                                     {"Zoom out", "Ctrl+-"},
                                                                     {"Actual size", "Ctrl+0"},
                                                                     {"Fit to window", "Ctrl+F"},
                                                                     {"Legend", ""},
                                                                     {"Trace a wire\u2026", "Ctrl+T"},
                                                                     {"What happened", ""},
                                                                     {"Cable c&odes", ""},
                                                                     {"&Wire numbers", ""}};
  EXPECT_EQ(items, expected);
  TViewControls& controls = window->ViewControls();
  // A fresh window runs at normal pace with sound on, and Step is available only while paused.
  EXPECT_FALSE(controls.StepAction().isEnabled());
  EXPECT_TRUE(controls.SoundAction().isChecked());
  EXPECT_FALSE(controls.SlowMotionAction().isChecked());
}

// Paused, the dashes and the actuators stand still; a knob still turns (its picture shows at
// once, the dashes where they were), and its actuators move on resume.
TEST_F(ViewMenuTest, PauseStopsTheFramesAndTheSteppingUntilResumed) {
  auto window = Open();
  TACUmodell& model = *window->Model();
  TViewControls& controls = window->ViewControls();
  controls.PauseAction().trigger();
  EXPECT_EQ(controls.PauseAction().text().toStdString(), "Resume");
  EXPECT_TRUE(controls.StepAction().isEnabled());
  EXPECT_FALSE(window->Timer2().Enabled());
  const std::uint8_t phase = model.FlowPhase;
  // At 70 ms a frame, 250 ms has room for three frames, which would move the phase by 9. Four
  // frames would move it by 12, a full turn back to the same value, and a timer still running
  // would go unseen.
  Wait(250);
  EXPECT_EQ(model.FlowPhase, phase);

  TBitmap before;
  before.Assign(model.Picture());
  TModelView& view = window->View();
  ClickAt(view, QPoint(TurnUpX, TurnY));
  EXPECT_EQ(model.UpperSwitch->Position(), 1);
  // The turn sets the tap's target at once even while paused, but the position stays at 0 and the
  // motor stays silent until stepping may run.
  EXPECT_EQ(model.WaterTap->Target(), 5);
  EXPECT_TRUE(Playing(*window, TSound::Switch));
  EXPECT_FALSE(Playing(*window, TSound::Motor));
  EXPECT_FALSE(window->Timer1().Enabled());
  // The same phase with a different picture means that the repaint came from the click and not
  // from a frame of the animation.
  EXPECT_EQ(model.FlowPhase, phase);
  EXPECT_FALSE(DescribeDifferences(model.Picture(), before).empty()) << "the new notch shows";
  // Long enough for two actuator steps of 200 ms. Six frames of 70 ms would shift the phase by 18,
  // which is 6 modulo 12, so a stray frame timer would show here too.
  Wait(450);
  EXPECT_EQ(model.WaterTap->Position(), 0);
  EXPECT_EQ(model.FlowPhase, phase);

  controls.PauseAction().trigger();
  EXPECT_EQ(controls.PauseAction().text().toStdString(), "Pause");
  EXPECT_FALSE(controls.StepAction().isEnabled());
  // The tap is still short of its target, so resuming starts the actuator timer and the motor
  // sound without another input.
  EXPECT_TRUE(window->Timer1().Enabled());
  EXPECT_TRUE(window->Timer2().Enabled());
  EXPECT_TRUE(Playing(*window, TSound::Motor));
  // Two steps of 200 ms fit in this wait, enough to leave 0 but not to reach the target of 5, so
  // only the departure is checked.
  Wait(500);
  EXPECT_NE(model.WaterTap->Position(), 0);
}

// Paused, every road of input shows its change at once, not only the click: a key on the
// focused knob, the wheel over a knob, a lever moved by its key. (The key road once turned the
// knob and played its sounds while the picture stood until the animation resumed.)
TEST_F(ViewMenuTest, WhilePausedEveryInputShowsAtOnce) {
  auto window = Open();
  TACUmodell& model = *window->Model();
  TModelView& view = window->View();
  TTrackBar& lever = window->PushPullLowerAir();
  window->ViewControls().PauseAction().trigger();
  struct TRoad {
    const char* name;
    std::function<void()> act;
    std::function<bool()> changed;
  };
  // The order counts, since each road starts from where the one before left the model: the click
  // takes the upper knob from 0 to 1, and the key takes it from 1 to 2. The wheel and the lever
  // key each move a part not touched before.
  const TRoad roads[] = {
      {"click", [&] { ClickAt(view, QPoint(TurnUpX, TurnY)); },
       [&] { return model.UpperSwitch->Position() == 1; }},
      {"key on the knob",
       [&] {
         view.setFocus(Qt::TabFocusReason);
         QTest::keyClick(&view, Qt::Key_Right);
       },
       [&] { return model.UpperSwitch->Position() == 2; }},
      {"wheel over the knob",
       [&] {
         // A point 20 model pixels inside the selector's corner, mapped through the view so that
         // it is in widget coordinates, as the wheel event needs.
         const QPoint at = view.FromModel(QRectF(Part(TPartId::LowerSelector).left + 20,
                                                 Part(TPartId::LowerSelector).top + 20, 1, 1))
                               .topLeft()
                               .toPoint();
         // An angle delta of 120 is one click of an ordinary wheel (15 degrees in eighths), and it
         // is expected to turn the knob by one notch.
         QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(&view, &wheel);
       },
       [&] { return model.LowerSwitch->Position() == 1; }},
      {"lever key",
       [&] {
         lever.setFocus();
         QTest::keyClick(&lever, Qt::Key_Down);
       },
       [&] { return model.LowerAirPosition == 1; }},
  };
  for (const TRoad& road : roads) {
    // The snapshot is taken anew for each road, so a change shown by an earlier road cannot pass
    // for this one's.
    TBitmap before;
    before.Assign(model.Picture());
    const std::uint8_t phase = model.FlowPhase;
    road.act();
    // Stops the test here, because later roads count on the position this one should have reached.
    ASSERT_TRUE(road.changed()) << road.name;
    EXPECT_FALSE(DescribeDifferences(model.Picture(), before).empty())
        << road.name << ": the change shows while paused";
    EXPECT_EQ(model.FlowPhase, phase) << road.name << ": the dashes stay where they were";
  }
}

// The View keys act whatever control holds the keyboard (a lever, either knob), and once per
// press, whether or not the window is the active one: without a window manager a window gets
// keys without being activated, and its shortcuts do not reach it then.
TEST_F(ViewMenuTest, ViewKeysActWhateverHoldsTheKeyboard) {
  auto window = Open();
  TViewControls& controls = window->ViewControls();
  TACUmodell& model = *window->Model();
  TModelView& view = window->View();
  // One shortcut with the action it must trigger. whilePaused is the pace the key is pressed in:
  // Step is disabled while running, so its key can only be counted when paused.
  struct TKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QAction* action;
    bool whilePaused;
  };
  const TKey keys[] = {
      {"Space", Qt::Key_Space, {}, &controls.PauseAction(), false},
      {".", Qt::Key_Period, {}, &controls.StepAction(), true},
      {"S", Qt::Key_S, {}, &controls.SlowMotionAction(), false},
      {"M", Qt::Key_M, {}, &controls.SoundAction(), false},
      {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, &controls.ZoomInAction(), false},
      {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, &controls.ZoomOutAction(), false},
      {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, &controls.ActualSizeAction(), false},
      {"Ctrl+F", Qt::Key_F, Qt::ControlModifier, &controls.FitToWindowAction(), false},
  };
  struct THolder {
    const char* name;
    QWidget* widget;
    std::function<void()> take;
  };
  // Both knobs live in the one view widget, so the focus keys sent by take(), not the widget, tell
  // these two cases apart.
  const THolder holders[] = {
      {"upper lever", &window->PushPullUpperAir(), [&] { window->PushPullUpperAir().setFocus(); }},
      {"lower lever", &window->PushPullLowerAir(), [&] { window->PushPullLowerAir().setFocus(); }},
      {"upper knob", &view,
       [&] {
         view.setFocus(Qt::TabFocusReason);
         QTest::keyClick(&view, Qt::Key_Backtab);
       }},
      {"lower knob", &view,
       [&] {
         view.setFocus(Qt::TabFocusReason);
         QTest::keyClick(&view, Qt::Key_Backtab);
         QTest::keyClick(&view, Qt::Key_Tab);
       }},
  };
  QWidget other;
  other.resize(60, 40);
  // The second round makes an unrelated window active, while the keys are still sent straight to
  // the main window's controls. That covers a window that gets keys without being the active one.
  for (const bool active : {true, false}) {
    QWidget& front = active ? static_cast<QWidget&>(*window) : other;
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    for (const THolder& holder : holders) {
      for (const TKey& key : keys) {
        // Brings the pace to what the key needs before the counter is connected, so this toggle is
        // not counted even when the key under test is Space. After Space has paused the window,
        // for instance, "." finds it paused already, and S makes it resume first.
        if (controls.Pace().Paused() != key.whilePaused) controls.PauseAction().trigger();
        holder.take();
        // Taken after the focus keys, so only what the tested key does to the knobs and levers can
        // show as a difference.
        const TUnitState state = window->Unit()->State();
        int triggered = 0;
        const auto counter =
            QObject::connect(key.action, &QAction::triggered, [&triggered] { ++triggered; });
        QTest::keyClick(holder.widget, key.key, key.modifiers);
        // The lambda refers to a counter that lives for one round only, so the connection must end
        // before the round does.
        QObject::disconnect(counter);
        const std::string where = std::string(key.name) + " on the " + holder.name +
                                  (active ? ", window active" : ", window not active");
        // Zero would mean that the control swallowed the key, and two that it arrived by more than
        // one road.
        EXPECT_EQ(triggered, 1) << where;
        EXPECT_EQ(window->Unit()->State().selectors, state.selectors) << where;
        EXPECT_EQ(window->Unit()->State().levers, state.levers) << where;
      }
    }
  }
  EXPECT_EQ(model.UpperSwitch->Position(), 0);
}

// Step: exactly one frame; the actuator step falls due on every 200 ms of frames.
TEST_F(ViewMenuTest, StepAdvancesOneFrame) {
  auto window = Open();
  TACUmodell& model = *window->Model();
  TViewControls& controls = window->ViewControls();
  controls.PauseAction().trigger();
  for (int step = 0; step < 3; ++step) {
    const std::uint8_t phase = model.FlowPhase;
    controls.StepAction().trigger();
    // The phase runs from 0 to 11 and wraps, so from 9 one frame leads to 0.
    EXPECT_EQ(model.FlowPhase, (phase + 3) % 12);
  }
  // Frames count as 70 ms each: after three, 210 ms have passed and the first actuator step falls
  // due, and after six, 420 ms and the second. Hence the positions 0, 0, 1, 1, 1, 2.
  model.WaterTap->SetTarget(2);
  model.StartStepping();
  std::vector<int> positions;
  for (int step = 0; step < 6; ++step) {
    controls.StepAction().trigger();
    positions.push_back(model.WaterTap->Position());
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 0, 1, 1, 1, 2}));
  // Although stepping was started, its timer stays off during the pause; the tap moved only
  // through the frames stepped by hand.
  EXPECT_FALSE(window->Timer1().Enabled());
}

// Slow motion stretches both intervals by four, 200 to 800 ms and 70 to 280 ms, and leaves the
// size of each frame's movement alone. The frame handler is called directly, so that movement is
// checked without waiting for a timer.
TEST_F(ViewMenuTest, SlowMotionQuartersTheSpeed) {
  auto window = Open();
  window->ViewControls().SlowMotionAction().trigger();
  EXPECT_EQ(window->Timer1().Interval(), 800);
  EXPECT_EQ(window->Timer2().Interval(), 280);
  TACUmodell& model = *window->Model();
  const std::uint8_t phase = model.FlowPhase;
  window->Timer2Timer();
  EXPECT_EQ(model.FlowPhase, (phase + 3) % 12) << "the dashes move as far per frame";
  window->ViewControls().SlowMotionAction().trigger();
  EXPECT_EQ(window->Timer1().Interval(), 200);
  EXPECT_EQ(window->Timer2().Interval(), 70);
}

// A lever with the keyboard focus does not take Space.
TEST_F(ViewMenuTest, SpacePausesWhateverHasTheFocus) {
  auto window = Open();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  TTrackBar& lever = window->PushPullUpperAir();
  lever.setFocus();
  QTest::keyClick(&lever, Qt::Key_Space);
  EXPECT_TRUE(window->ViewControls().Pace().Paused());
  EXPECT_EQ(lever.Position(), 0);
  // A step between the two presses must not end the pause, or the second Space would pause again
  // instead of resuming.
  QTest::keyClick(&lever, Qt::Key_Period);
  QTest::keyClick(&lever, Qt::Key_Space);
  EXPECT_FALSE(window->ViewControls().Pace().Paused());
}

// Turning sound off stops sounds from starting but not the model from moving. When it comes back
// on, the tap is still on its way to its target, so the motor is heard at once.
TEST_F(ViewMenuTest, SoundOffSilencesTheModel) {
  auto window = Open();
  window->ViewControls().SoundAction().trigger();
  TModelView& view = window->View();
  ClickAt(view, QPoint(TurnUpX, TurnY));
  EXPECT_EQ(window->Model()->UpperSwitch->Position(), 1);
  EXPECT_FALSE(Playing(*window, TSound::Switch));
  EXPECT_FALSE(Playing(*window, TSound::Motor));
  window->ViewControls().SoundAction().trigger();
  EXPECT_TRUE(Playing(*window, TSound::Motor));
}

// At every zoom the hover zones have their model bounds: the first and last screen pixel of
// a zone's edge pixel are in it, those beside it are not; a click turns the same notch.
TEST_F(ViewMenuTest, ZonesKeepTheirBoundsAtEveryZoom) {
  auto window = Open();
  TModelView& view = window->View();
  struct TPoint {
    int x;
    bool hand;
  };
  // Upper knob at notch 0: hand at x <= 367 and 374..462 (y 520), arrow between and beyond.
  const TPoint points[] = {{367, true}, {368, false}, {373, false},
                           {374, true}, {462, true},  {463, false}};
  for (double zoom : {1.0, 1.5, 2.0}) {
    window->ZoomArea().SetZoom(zoom);
    EXPECT_DOUBLE_EQ(view.Zoom(), zoom);
    // Rounding up finds the first widget pixel that maps back to the model pixel. At zoom 1.5,
    // model x 367 starts at 550.5 and so covers widget pixel 551 alone, while 368 covers 552 and
    // 553; the last pixel is the one before the next model pixel's first.
    const int firstY = static_cast<int>(std::ceil(TurnY * zoom));
    for (const TPoint& point : points) {
      const int first = static_cast<int>(std::ceil(point.x * zoom));
      const int last = static_cast<int>(std::ceil((point.x + 1) * zoom)) - 1;
      for (int x : {first, last}) {
        // The zoomed diagram can be larger than the viewport, so the point is scrolled into sight
        // before the pointer goes there.
        window->ZoomArea().ensureVisible(x, firstY, 20, 20);
        PointAt(view, QPoint(x, firstY));
        EXPECT_EQ(view.cursor().shape(), point.hand ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << "zoom " << zoom << " model x " << point.x << " widget x " << x;
        EXPECT_EQ(view.ToModel(QPointF(x, firstY)), QPoint(point.x, TurnY));
      }
    }
    EXPECT_EQ(view.FromModel(QRectF(10, 20, 30, 40)),
              QRectF(10 * zoom, 20 * zoom, 30 * zoom, 40 * zoom));
  }
  // The loop ends at zoom 2, so the model point (374, 520) is at widget point (748, 1040).
  const QPoint turnUp(TurnUpX * 2, TurnY * 2);
  window->ZoomArea().ensureVisible(turnUp.x(), turnUp.y(), 20, 20);
  ClickAt(view, turnUp);
  EXPECT_EQ(window->Model()->UpperSwitch->Position(), 1);
}

TEST_F(ViewMenuTest, ZoomScalesTheDiagramAndTheLevers) {
  auto window = Open();
  TViewControls& controls = window->ViewControls();
  TZoomArea& area = window->ZoomArea();
  EXPECT_EQ(window->View().geometry(), QRect(0, 0, 943, 642));
  // Three presses lead from 1.0 to 2.0, the first of them to 1.25. Lever rectangles scale in
  // position as well as size: 240, 496, 45 by 126 becomes 480, 992, 90 by 252.
  controls.ZoomInAction().trigger();
  controls.ZoomInAction().trigger();
  controls.ZoomInAction().trigger();
  EXPECT_DOUBLE_EQ(area.Zoom(), 2.0);
  EXPECT_EQ(window->View().geometry(), QRect(0, 0, 1886, 1284));
  EXPECT_EQ(window->PushPullUpperAir().geometry(), QRect(480, 992, 90, 252));
  EXPECT_EQ(window->PushPullLowerAir().geometry(), QRect(1280, 992, 90, 252));
  EXPECT_GT(area.horizontalScrollBar()->maximum(), 0);
  // The lever still works in its place.
  window->PushPullLowerAir().triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(window->Model()->LowerAirPosition, 1);

  window->resize(800, 600);
  // Lets the layout settle, so that fitting works from the viewport's new size and not the one
  // before the resize.
  QApplication::processEvents();
  controls.FitToWindowAction().trigger();
  QApplication::processEvents();
  const QSize shown = window->View().size();
  EXPECT_LE(shown.width(), area.viewport()->width());
  EXPECT_LE(shown.height(), area.viewport()->height());
  // One side must fill the viewport to within a pixel, which leaves room for rounding to whole
  // pixels. The other may fall short, as the proportions are kept.
  EXPECT_TRUE(shown.width() >= area.viewport()->width() - 1 ||
              shown.height() >= area.viewport()->height() - 1)
      << "fits one side exactly";
  EXPECT_EQ(area.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(area.verticalScrollBar()->maximum(), 0);

  // The actual size must come back to the very same rectangles, with no rounding left over from
  // the fitted zoom.
  controls.ActualSizeAction().trigger();
  EXPECT_EQ(window->View().geometry().size(), QSize(943, 642));
  EXPECT_EQ(window->PushPullUpperAir().geometry(), QRect(240, 496, 45, 126));
}

// At zoom 2 the frame is shown pixel-doubled from the scale-1 picture (until the model renders
// at scale 2), with the model's pixels where the mapping says.
TEST_F(ViewMenuTest, ShownPictureFollowsTheZoom) {
  auto window = Open();
  // Without the frame timer the picture stays as painted here, so the grabbed view and the model
  // can be compared pixel by pixel.
  window->Timer2().SetEnabled(false);
  TACUmodell& model = *window->Model();
  model.Paint();
  TModelView& view = window->View();
  int wanted = 0;
  // The handler only notes the scale asked for and does not pass it on to the model, which
  // therefore keeps its scale-1 picture.
  view.SetOnRenderScaleWanted([&](int scale) { wanted = scale; });
  window->ZoomArea().SetZoom(2.0);
  QApplication::processEvents();
  EXPECT_EQ(wanted, 2);
  EXPECT_EQ(view.RenderScaleWanted(), 2);
  const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(shown.size(), QSize(1886, 1284));
  for (const QPoint at : {QPoint(300, 463), QPoint(10, 10), QPoint(598, 300), QPoint(942, 641)}) {
    const TColor colour = model.Picture().Pixel(at.x(), at.y());
    // The two opposite corners of the doubled pixel: (300, 463) is checked at (600, 926) and (601,
    // 927). Smoothing would blend neighbours into them. The last point, (942, 641), reaches the
    // final pixel of the 1886 by 1284 image.
    for (const QPoint corner : {at * 2, at * 2 + QPoint(1, 1)}) {
      EXPECT_EQ(shown.pixelColor(corner), QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)))
          << at.x() << "," << at.y();
    }
  }
}

// The inner block closes the first window before the second opens, so the choices can only have
// come through the stored settings. The pause is left out on purpose: the new window must start
// running.
TEST_F(ViewMenuTest, ChoicesAreRememberedButNotThePause) {
  {
    auto window = Open();
    TViewControls& controls = window->ViewControls();
    controls.ZoomInAction().trigger();
    controls.SlowMotionAction().trigger();
    controls.SoundAction().trigger();
    controls.PauseAction().trigger();
  }
  auto window = Open();
  TViewControls& controls = window->ViewControls();
  EXPECT_DOUBLE_EQ(window->ZoomArea().Zoom(), 1.25);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 1.25);
  EXPECT_TRUE(controls.SlowMotionAction().isChecked());
  EXPECT_EQ(window->Timer2().Interval(), 280);
  EXPECT_FALSE(controls.SoundAction().isChecked());
  EXPECT_FALSE(controls.Sounds().SoundOn());
  EXPECT_FALSE(controls.Pace().Paused());
  EXPECT_TRUE(window->Timer2().Enabled());

  // Unusable stored values give the defaults.
  QSettings().setValue("view/zoom", "large");
  auto another = Open();
  EXPECT_DOUBLE_EQ(another->ZoomArea().Zoom(), 1.0);
}

// A new frame repaints the diagram but not the levers above it while the picture beneath them
// stays as it was.
TEST_F(ViewMenuTest, NewFramesLeaveTheLeversAlone) {
  auto window = Open();
  // Frames come from the test alone, and no actuator step slips in between them.
  window->ViewControls().Pace().SetPaused(true);
  // Counts paint events and returns false, so the widget still gets them and paints as usual.
  struct TPaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  };
  TPaintCounter lever, diagram;
  window->PushPullUpperAir().installEventFilter(&lever);
  window->View().installEventFilter(&diagram);
  // One frame ahead of the count flushes whatever painting is still pending, so the lever's number
  // is a settled starting point.
  window->Timer2Timer();
  QApplication::processEvents();
  const int leverPaints = lever.paints;
  for (int frame = 0; frame < 3; ++frame) {
    window->Timer2Timer();
    // Events are run after every frame because Qt merges pending updates; three frames in a row
    // would otherwise give a single paint.
    QApplication::processEvents();
  }
  EXPECT_EQ(lever.paints, leverPaints);
  // A lower bound is enough for the diagram, which may be painted for other reasons too, while the
  // lever's count must not move at all.
  EXPECT_GE(diagram.paints, 3);
}

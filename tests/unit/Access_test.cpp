// The model without a mouse: knobs turned by keys and the wheel, the Tab chain, the levers'
// keys, the focus rings, and what assistive technology reads.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <sstream>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "access/Accessibles.h"
#include "access/DiagramAccess.h"
#include "app/Un_Main.h"
#include "model/ModelUnit.h"
#include "model/SelectorZones.h"
#include "view/ModelView.h"
#include "view/TrackBar.h"

namespace {

using enum TSelectorId;
using Dir = TNotchDirection;

// Everything a turn may change, in words: notches, relays, targets, positions, the sounds and
// timer requests since the last look, and the pictures of the selectors and the cam wheels.
std::string Describe(TACUmodell& model, TFakeHost& host) {
  std::ostringstream out;
  out << "U" << model.UpperSwitch->Position() << " L" << model.LowerSwitch->Position() << " R"
      << int(model.Relay1->State()) << int(model.Relay2->State()) << " targets";
  for (TPartId id : AllActuators) {
    const TMotor& actuator = model.Actuator(id);
    out << " " << actuator.Target() << "/" << actuator.Position();
  }
  out << " |";
  for (const std::string& event : host.events) out << " " << event;
  host.events.clear();
  std::uint32_t hash = 2166136261u;
  for (const TImage* image : {static_cast<const TImage*>(model.UpperSwitch.get()),
                              static_cast<const TImage*>(model.LowerSwitch.get()),
                              static_cast<const TImage*>(model.Wheel1.get()),
                              static_cast<const TImage*>(model.Wheel3.get()),
                              static_cast<const TImage*>(model.LowerWheel.get())}) {
    const TBitmap& picture = image->Picture();
    for (int y = 0; y < picture.Height(); y += 3) {
      for (int x = 0; x < picture.Width(); x += 3) hash = (hash ^ picture.Pixel(x, y)) * 16777619u;
    }
  }
  out << " | pictures " << hash;
  return out.str();
}

// A point in the zone that turns the selector from its present notch one notch that way.
bool ZonePoint(const TACUmodell& model, TSelectorId selector, Dir direction, int& x, int& y) {
  const bool upper = selector == Upper;
  const int now = upper ? model.UpperSwitch->Position() : model.LowerSwitch->Position();
  const auto find = [&](const auto& zones) {
    for (const selector::TZone& zone : zones) {
      if (zone.notch != now || zone.turnsTo != now + static_cast<int>(direction)) continue;
      x = zone.minX == selector::OpenLow ? selector::AreaLeft : zone.minX;
      y = zone.minY == selector::OpenLow ? selector::AreaTop : zone.minY;
      return true;
    }
    return false;
  };
  return upper ? find(selector::UpperZones) : find(selector::LowerZones);
}

// A view on a fixture's model with the keyboard helper attached, as the main window has it.
struct TKeyedModel {
  TKeyedModel() : view(nullptr) {
    view.resize(TACUmodell::BufferWidth, TACUmodell::BufferHeight);
    view.SetUnit(&unit);
    access = new TDiagramAccess(view, [this] { return &unit; });
  }
  TModelFixture fixture;
  TModelUnit unit{*fixture.model};
  TModelView view;
  TDiagramAccess* access;
};

struct TStep {
  TSelectorId selector;
  Dir direction;
};

// Every notch of both selectors in both directions, both ends of each, and the lower
// selector's turns with the upper one below, at and above 0 (the relays depend on both).
std::vector<TStep> AllTurns() {
  std::vector<TStep> steps;
  const auto repeat = [&](TSelectorId selector, Dir direction, int count) {
    for (int i = 0; i < count; ++i) steps.push_back({selector, direction});
  };
  repeat(Lower, Dir::Higher, 5);  // 0..4, then the end
  repeat(Lower, Dir::Lower, 5);   // back to 0, then the end
  repeat(Upper, Dir::Higher, 5);  // 0..4, then the end
  repeat(Lower, Dir::Higher, 2);
  repeat(Upper, Dir::Lower, 9);  // 4..-4, then the end
  repeat(Lower, Dir::Lower, 2);
  repeat(Lower, Dir::Higher, 1);
  repeat(Upper, Dir::Higher, 4);  // back to 0 with the lower selector past 0
  repeat(Lower, Dir::Lower, 1);
  return steps;
}

}  // namespace

// A key on the focused knob does exactly what a click in the matching zone does: the same
// state after, the same sounds in the same order; at an end notch neither does anything.
TEST(AccessKeys, KeysTurnKnobsExactlyAsClicks) {
  std::vector<std::string> byClicks, byKeys;
  {
    TModelFixture clicked;
    TACUmodell& model = *clicked.model;
    for (const TStep& step : AllTurns()) {
      int x = 0, y = 0;
      if (ZonePoint(model, step.selector, step.direction, x, y)) {
        model.ModelMouseMove(x, y);
        model.ModelClick();
      }
      byClicks.push_back(Describe(model, clicked.host));
    }
  }
  {
    TKeyedModel keyed;
    int i = 0;
    for (const TStep& step : AllTurns()) {
      // Tab moves from the upper knob to the lower one, Shift+Tab back.
      if (keyed.access->FocusedKnob() != step.selector) {
        QTest::keyClick(&keyed.view, step.selector == Lower ? Qt::Key_Tab : Qt::Key_Backtab);
      }
      ASSERT_EQ(keyed.access->FocusedKnob(), step.selector);
      const bool other = ++i % 2 == 0;
      const Qt::Key key = step.direction == Dir::Higher ? (other ? Qt::Key_Up : Qt::Key_Right)
                                                        : (other ? Qt::Key_Down : Qt::Key_Left);
      QTest::keyClick(&keyed.view, key);
      byKeys.push_back(Describe(*keyed.fixture.model, keyed.fixture.host));
    }
  }
  ASSERT_EQ(byKeys.size(), byClicks.size());
  for (std::size_t i = 0; i < byKeys.size(); ++i) EXPECT_EQ(byKeys[i], byClicks[i]) << "step " << i;
}

TEST(AccessKeys, HomeEndAndModifiedArrowsDoNothing) {
  TKeyedModel keyed;
  const std::string before = Describe(*keyed.fixture.model, keyed.fixture.host);
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Home, Qt::NoModifier}, std::pair{Qt::Key_End, Qt::NoModifier},
        std::pair{Qt::Key_Right, Qt::ControlModifier}, std::pair{Qt::Key_Up, Qt::AltModifier}}) {
    QTest::keyClick(&keyed.view, key, modifiers);
  }
  EXPECT_EQ(Describe(*keyed.fixture.model, keyed.fixture.host), before);
}

namespace {

void Wheel(QWidget& view, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &wheel);
}

}  // namespace

// The wheel turns the knob under the pointer, one notch per detent (120), away from the user
// towards the higher notches; elsewhere, or with Ctrl held, it does nothing.
TEST(AccessWheel, TurnsTheKnobUnderThePointer) {
  TKeyedModel keyed;
  TACUmodell& model = *keyed.fixture.model;
  const QPoint upper = keyed.access->KnobRect(Upper).center();
  const QPoint lower = keyed.access->KnobRect(Lower).center();
  Wheel(keyed.view, lower, 120);
  EXPECT_EQ(model.LowerSwitch->Position(), 1);
  EXPECT_EQ(model.UpperSwitch->Position(), 0);
  Wheel(keyed.view, lower, 240);
  EXPECT_EQ(model.LowerSwitch->Position(), 3);
  Wheel(keyed.view, upper, -60);  // half a detent: not yet
  EXPECT_EQ(model.UpperSwitch->Position(), 0);
  Wheel(keyed.view, upper, -60);
  EXPECT_EQ(model.UpperSwitch->Position(), -1);
  keyed.fixture.host.events.clear();
  Wheel(keyed.view, QPoint(100, 100), 120);
  Wheel(keyed.view, upper, 120, Qt::ControlModifier);
  EXPECT_EQ(model.UpperSwitch->Position(), -1);
  EXPECT_EQ(model.LowerSwitch->Position(), 3);
  EXPECT_TRUE(keyed.fixture.host.events.empty());
}

namespace {

class AccessWindowTest : public ::testing::Test {
 protected:
  AccessWindowTest() : directory_(folder_.Path()) {
    window_ = std::make_unique<TfrmMain>(reporter_, TAudioOutput::Silent);
    window_->show();
    QApplication::setActiveWindow(window_.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  TDiagramAccess& Access() {
    return *window_->View().findChild<TDiagramAccess*>(QString(), Qt::FindDirectChildrenOnly);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  static QAccessibleInterface* Interface(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
  }
  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
  TRecordingReporter reporter_;
  std::unique_ptr<TfrmMain> window_;
};

}  // namespace

// Tab runs upper lever, lower lever, upper knob, lower knob and round again; Shift+Tab back.
TEST_F(AccessWindowTest, TabChainRunsThroughBothLeversAndBothKnobs) {
  QWidget* upperLever = &window_->PushPullUpperAir();
  QWidget* lowerLever = &window_->PushPullLowerAir();
  QWidget* view = &window_->View();
  ASSERT_EQ(QApplication::focusWidget(), upperLever);
  const std::vector<std::pair<QWidget*, TSelectorId>> forward = {
      {lowerLever, Upper}, {view, Upper}, {view, Lower}, {upperLever, Lower}};
  for (const auto& [widget, knob] : forward) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), widget);
    if (widget == view) {
      EXPECT_EQ(Access().FocusedKnob(), knob);
    }
  }
  Key(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), view);
  EXPECT_EQ(Access().FocusedKnob(), Lower);
  Key(Qt::Key_Backtab);
  EXPECT_EQ(Access().FocusedKnob(), Upper);
  Key(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), lowerLever);

  // Tab twice from the start, then Right: the upper knob turns to 1 and relay 2 drops.
  Key(Qt::Key_Backtab);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Right);
  EXPECT_EQ(window_->Model()->UpperSwitch->Position(), 1);
  EXPECT_EQ(window_->Model()->Relay2->State(), 0);
  EXPECT_TRUE(window_->Timer1().Enabled());
}

// The levers move the way their picture shows: Up (and Right) push in towards the top, Down
// (and Left) pull out; the upper lever goes all the way in one press.
TEST_F(AccessWindowTest, LeverKeysFollowThePicture) {
  struct TCase {
    TTrackBar* lever;
    Qt::Key key;
    int position;
  };
  TTrackBar* upper = &window_->PushPullUpperAir();
  TTrackBar* lower = &window_->PushPullLowerAir();
  const TCase cases[] = {
      {upper, Qt::Key_Left, 3},  {upper, Qt::Key_Right, 0}, {upper, Qt::Key_Down, 3},
      {upper, Qt::Key_Up, 0},    {lower, Qt::Key_Left, 1},  {lower, Qt::Key_Left, 2},
      {lower, Qt::Key_Right, 1}, {lower, Qt::Key_Down, 2},  {lower, Qt::Key_Up, 1},
  };
  for (const TCase& c : cases) {
    QTest::keyClick(c.lever, c.key);
    EXPECT_EQ(c.lever->Position(), c.position) << QTest::toString(c.key);
  }
  EXPECT_EQ(window_->Model()->UpperAirPosition, 0);
  EXPECT_EQ(window_->Model()->LowerAirPosition, 1);
  EXPECT_EQ(window_->Model()->LowerQuantity->Target(), 1);
}

// With the pointer resting beside a knob, a key turn arms the click for the notch the knob now
// stands on, as a pointer movement would: at upper notch 2 the pointer low on the right points
// towards 3, not towards 1 as it did at notch 0.
TEST_F(AccessWindowTest, AKeyTurnUnderThePointerArmsTheClickForTheNewNotch) {
  TModelView& view = window_->View();
  TACUmodell& model = *window_->Model();
  QTest::mouseMove(&view, QPoint(380, 600));
  ASSERT_TRUE(view.underMouse());
  ASSERT_EQ(model.HotZone, 5);
  view.setFocus(Qt::TabFocusReason);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  EXPECT_EQ(model.UpperSwitch->Position(), 2);
  EXPECT_TRUE(model.ClickArmed);
  EXPECT_EQ(model.HotZone, 7);
}

// A knob's picture that cannot be read: the key's turn fails as a click's does, reported once,
// and nothing changes.
TEST_F(AccessWindowTest, AFailedKeyTurnIsReportedAndChangesNothing) {
  folder_.Remove("Images/Upper1.jpg");
  window_->View().setFocus(Qt::TabFocusReason);
  Key(Qt::Key_Right);
  EXPECT_EQ(reporter_.shown, (std::vector<std::string>{"Cannot open file Images\\Upper1.jpg"}));
  EXPECT_EQ(window_->Model()->UpperSwitch->Position(), 0);
  EXPECT_EQ(window_->Model()->Relay2->State(), 1);
  Key(Qt::Key_Left);
  EXPECT_EQ(window_->Model()->UpperSwitch->Position(), -1);
}

// The ring around the focused knob is drawn on the screen; the frame stays as composed.
TEST_F(AccessWindowTest, FocusRingIsOnTheScreenNotInTheFrame) {
  TModelView& view = window_->View();
  TACUmodell& model = *window_->Model();
  window_->Timer2().SetEnabled(false);
  window_->Timer2Timer();
  const QRect knob = Access().KnobRect(Upper);
  const QPoint onRing(knob.left() - 2, knob.center().y());
  const QRgb unfocused = view.grab().toImage().pixel(onRing);
  view.setFocus(Qt::TabFocusReason);
  const QImage shown = view.grab().toImage();
  EXPECT_NE(shown.pixel(onRing), unfocused);
  EXPECT_EQ(shown.pixel(onRing) & 0xFFFFFF, 0x005ADCu);
  const TColor framePixel = model.Picture().Pixel(onRing.x(), onRing.y());
  EXPECT_EQ(QColor(RedOf(framePixel), GreenOf(framePixel), BlueOf(framePixel)).rgb(), unfocused);
}

// What assistive technology reads: names, roles, values and the diagram's parts.
TEST_F(AccessWindowTest, NamesRolesAndValues) {
  struct TControl {
    QWidget* widget;
    QAccessible::Role role;
    const char* name;
    const char* value;
  };
  const TControl controls[] = {
      {&window_->PushPullUpperAir(), QAccessible::Slider, "Upper air lever", "pushed in"},
      {&window_->PushPullLowerAir(), QAccessible::Slider, "Lower air lever", "pushed in"},
      {&window_->View(), QAccessible::Canvas, "Wiring diagram", ""},
  };
  for (const TControl& control : controls) {
    QAccessibleInterface* iface = Interface(control.widget);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), control.role) << control.name;
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), control.name);
    EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), control.value);
    EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty()) << control.name;
    EXPECT_FALSE(iface->text(QAccessible::Help).isEmpty()) << control.name;
  }
  QTest::keyClick(&window_->PushPullLowerAir(), Qt::Key_End);
  EXPECT_EQ(Interface(&window_->PushPullLowerAir())->text(QAccessible::Value).toStdString(),
            "pulled out");
  EXPECT_EQ(Interface(&window_->PushPullLowerAir())->valueInterface()->currentValue().toInt(), 3);

  QAccessibleInterface* diagram = Interface(&window_->View());
  ASSERT_EQ(diagram->childCount(), 14);
  struct TPart {
    int index;
    QAccessible::Role role;
    const char* name;
    const char* value;
  };
  const TPart parts[] = {
      {0, QAccessible::Dial, "Upper selector", "neutral, notch 0"},
      {1, QAccessible::Dial, "Lower selector", "notch 0 of 4"},
      {2, QAccessible::StaticText, "Suction throttling valve: position 0, at its target",
       "position 0, at its target"},
      {10, QAccessible::StaticText,
       "Right recirculation flap: position 0, moves with "
       "the left flap",
       "position 0, moves with the left flap"},
      {11, QAccessible::StaticText, "Relay 1: released", "released"},
      {12, QAccessible::StaticText, "Relay 2: released", "released"},
      {13, QAccessible::List, "Wires", ""},
  };
  for (const TPart& part : parts) {
    QAccessibleInterface* child = diagram->child(part.index);
    ASSERT_NE(child, nullptr) << part.index;
    EXPECT_EQ(child->role(), part.role) << part.index;
    EXPECT_EQ(child->text(QAccessible::Name).toStdString(), part.name);
    EXPECT_EQ(child->text(QAccessible::Value).toStdString(), part.value);
    EXPECT_EQ(child->parent(), diagram);
    EXPECT_EQ(diagram->indexOfChild(child), part.index);
    EXPECT_FALSE(child->rect().isEmpty()) << part.index;
  }
  QAccessibleInterface* wires = diagram->child(13);
  ASSERT_EQ(wires->childCount(), 100);
  EXPECT_EQ(wires->child(3)->role(), QAccessible::ListItem);
  EXPECT_EQ(wires->indexOfChild(wires->child(53)), 53);
  EXPECT_EQ(wires->child(3)->text(QAccessible::Name).toStdString(), "Wire 4: plain green, live");
  EXPECT_EQ(wires->child(53)->text(QAccessible::Name).toStdString(),
            "Wire 54: yellow with white tracer, dead");

  // After the upper knob turns to 1 (by its accessible action) and two steps.
  QAccessibleInterface* upper = diagram->child(0);
  ASSERT_NE(upper->actionInterface(), nullptr);
  upper->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
  window_->Timer1Timer();
  window_->Timer1Timer();
  EXPECT_EQ(upper->text(QAccessible::Value).toStdString(), "heating, notch 1 of 4");
  EXPECT_EQ(upper->valueInterface()->currentValue().toInt(), 1);
  EXPECT_EQ(diagram->child(12)->text(QAccessible::Name).toStdString(), "Relay 2: energised");
  EXPECT_EQ(diagram->child(7)->text(QAccessible::Name).toStdString(),
            "Water tap: position 2, target 5");
  EXPECT_EQ(wires->child(53)->text(QAccessible::Name).toStdString(),
            "Wire 54: yellow with white tracer, live");
  // A value set by assistive technology turns notch by notch.
  upper->valueInterface()->setCurrentValue(-2);
  EXPECT_EQ(window_->Model()->UpperSwitch->Position(), -2);

  // The focused knob is the diagram's focus child.
  window_->View().setFocus(Qt::BacktabFocusReason);
  EXPECT_EQ(diagram->focusChild(), diagram->child(1));
  EXPECT_TRUE(diagram->child(1)->state().focused);
  EXPECT_FALSE(diagram->child(0)->state().focused);
}

// A knob turned by a key raises a value change at once; a turn by a click, and the stepping
// that follows, are reported by the next refresh.
TEST_F(AccessWindowTest, ChangesRaiseAccessibilityEvents) {
  std::vector<std::pair<QAccessible::Event, QString>> events;
  Access().SetEventSink([&events](QAccessibleEvent& event) {
    QAccessibleInterface* iface = event.accessibleInterface();
    events.emplace_back(event.type(), iface != nullptr ? iface->text(QAccessible::Name) : "");
  });
  const auto count = [&events](QAccessible::Event type, const QString& name) {
    return std::count(events.begin(), events.end(), std::pair{type, name});
  };
  window_->View().setFocus(Qt::TabFocusReason);
  Key(Qt::Key_Right);
  EXPECT_EQ(count(QAccessible::ValueChanged, "Upper selector"), 1);
  EXPECT_EQ(count(QAccessible::NameChanged, "Relay 2: energised"), 1);
  EXPECT_EQ(count(QAccessible::NameChanged, "Wire 54: yellow with white tracer, live"), 1);

  events.clear();
  TACUmodell& model = *window_->Model();
  model.ModelMouseMove(600, 520);
  model.ModelClick();  // the lower knob 0 -> 1
  Access().Refresh();
  EXPECT_EQ(count(QAccessible::ValueChanged, "Lower selector"), 1);
  window_->Timer1Timer();
  Access().Refresh();
  EXPECT_EQ(count(QAccessible::NameChanged, "Lower temperature: position 1, at its target"), 1);
  events.clear();
  Access().Refresh();  // nothing changed since
  EXPECT_TRUE(events.empty());
}

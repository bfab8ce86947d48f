// The model without a mouse: knobs turned by keys and the wheel, the Tab chain, the levers'
// keys, the focus rings, and what assistive technology reads.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QTest>
#include <QMenuBar>
#include <QWhatsThis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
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
#include "view/ZoomArea.h"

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

// Each of a lever's four positions by keyboard, while the arrows keep their line size: Shift
// with an arrow moves one stop, a digit key sets the position (4 and up do nothing).
TEST_F(AccessWindowTest, LeversTakeEachPositionByKeyboard) {
  struct TCase {
    TTrackBar* lever;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int position;
  };
  TTrackBar* upper = &window_->PushPullUpperAir();
  TTrackBar* lower = &window_->PushPullLowerAir();
  const TCase cases[] = {
      {upper, Qt::Key_Down, Qt::ShiftModifier, 1},  {upper, Qt::Key_Down, Qt::ShiftModifier, 2},
      {upper, Qt::Key_Left, Qt::ShiftModifier, 3},  {upper, Qt::Key_Down, Qt::ShiftModifier, 3},
      {upper, Qt::Key_Up, Qt::ShiftModifier, 2},    {upper, Qt::Key_Right, Qt::ShiftModifier, 1},
      {upper, Qt::Key_0, Qt::NoModifier, 0},        {upper, Qt::Key_Up, Qt::ShiftModifier, 0},
      {upper, Qt::Key_2, Qt::NoModifier, 2},        {upper, Qt::Key_4, Qt::NoModifier, 2},
      {upper, Qt::Key_Down, Qt::NoModifier, 3},     {lower, Qt::Key_3, Qt::NoModifier, 3},
      {lower, Qt::Key_1, Qt::KeypadModifier, 1},    {lower, Qt::Key_Down, Qt::NoModifier, 2},
  };
  for (const TCase& c : cases) {
    QTest::keyClick(c.lever, c.key, c.modifiers);
    EXPECT_EQ(c.lever->Position(), c.position) << QTest::toString(c.key);
    const TLeverId id = c.lever == upper ? TLeverId::Upper : TLeverId::Lower;
    EXPECT_EQ(window_->Unit()->State().Lever(id), c.position) << QTest::toString(c.key);
  }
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
  ASSERT_EQ(diagram->childCount(), 30);
  struct TPart {
    int index;
    QAccessible::Role role;
    const char* name;
    const char* value;
  };
  const TPart parts[] = {
      {0, QAccessible::Dial, "Upper selector", "0 (neutral)"},
      {1, QAccessible::Dial, "Lower selector", "0 of 4"},
      {2, QAccessible::StaticText, "Suction throttling valve: position 0, at its target",
       "position 0, at its target"},
      {10, QAccessible::StaticText,
       "Right recirculation flap: position 0, moves with "
       "the left flap",
       "position 0, moves with the left flap"},
      {11, QAccessible::StaticText, "Relay 1: released", "released"},
      {12, QAccessible::StaticText, "Relay 2: released", "released"},
      {13, QAccessible::List, "Wires", ""},
      // Every other part of the diagram, in the parts table's order.
      {14, QAccessible::StaticText, "Battery", ""},
      {16, QAccessible::StaticText, "Fuse 11", ""},
      {17, QAccessible::StaticText, "Compressor: stopped", ""},
      {18, QAccessible::StaticText, "Cam wheel 1: at 0 (neutral)", ""},
      {22, QAccessible::StaticText, "Lower cam wheel: at 0 of 4", ""},
      {29, QAccessible::StaticText, "Diode 7", ""},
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
  EXPECT_EQ(upper->text(QAccessible::Value).toStdString(), "1 (heating, 1 of 4)");
  EXPECT_EQ(diagram->child(18)->text(QAccessible::Name).toStdString(),
            "Cam wheel 1: at 1 (heating, 1 of 4)");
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

// At every zoom and render scale, the knobs' focus ring, the accessible extents of the parts
// and the wheel's knobs lie where the parts are on the screen: all go through the view's one
// mapping from diagram pixels to the screen. (A render scale of 2 at zoom 1 is what a screen
// scale factor of 2 asks for.)
TEST_F(AccessWindowTest, RingsExtentsAndTheWheelFollowTheZoom) {
  struct TCase {
    double zoom;
    int renderScale;
  } const cases[] = {{1.0, 1}, {1.25, 1}, {2.0, 2}, {1.0, 2}};
  window_->resize(2200, 1600);
  window_->Timer2().SetEnabled(false);  // the dashes stand still between the two pictures
  TModelView& view = window_->View();
  TUnit& unit = *window_->Unit();
  const TDiagramArea upperArea = unit.PartArea(TPartId::UpperSelector);
  const TDiagramArea lowerArea = unit.PartArea(TPartId::LowerSelector);
  // Bare paper between W96 and W97.
  const TWireGeometry& w96 = WireGeometry(96);
  const QPoint paper((w96.x + w96.endCoord) / 2, (w96.y + WireGeometry(97).y) / 2);
  ASSERT_FALSE(QRect(lowerArea.x, lowerArea.y, lowerArea.width, lowerArea.height).contains(paper));
  for (const TCase& c : cases) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", render scale " +
                 std::to_string(c.renderScale));
    window_->ZoomArea().SetZoom(c.zoom);
    QApplication::processEvents();
    unit.SetRenderScale(c.renderScale);
    ASSERT_EQ(unit.RenderScale(), c.renderScale);
    ASSERT_DOUBLE_EQ(view.Zoom(), c.zoom);
    const auto onScreen = [&](const TDiagramArea& area) {
      const QRect local = view.FromModel(QRectF(area.x, area.y, area.width, area.height)).toAlignedRect();
      return QRect(view.mapToGlobal(local.topLeft()), local.size());
    };

    // Extents: the upper knob, an actuator, a relay, a diode.
    QAccessibleInterface* diagram = Interface(&view);
    const std::pair<int, TPartId> parts[] = {{0, TPartId::UpperSelector},
                                             {1, TPartId::LowerSelector},
                                             {7, TPartId::WaterTap},
                                             {12, TPartId::Relay2},
                                             {25, TPartId::Diode3}};
    for (const auto& [index, part] : parts) {
      const QRect extent = diagram->child(index)->rect();
      EXPECT_EQ(extent, onScreen(unit.PartArea(part))) << Part(part).name;
      EXPECT_NEAR(extent.width(), unit.PartArea(part).width * c.zoom, 2) << Part(part).name;
    }

    // The ring of the focused upper knob: every pixel it changes lies around that knob.
    view.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage ringed = view.grab().toImage();
    view.clearFocus();
    QApplication::processEvents();
    const QImage plain = view.grab().toImage();
    ASSERT_EQ(ringed.size(), plain.size());
    QRect changed;
    for (int y = 0; y < plain.height(); ++y) {
      for (int x = 0; x < plain.width(); ++x) {
        if (ringed.pixel(x, y) != plain.pixel(x, y)) changed |= QRect(x, y, 1, 1);
      }
    }
    const double ratio = view.devicePixelRatioF();
    const QRect knob = view.FromModel(QRectF(upperArea.x, upperArea.y, upperArea.width, upperArea.height))
                           .toAlignedRect();
    const int reach = static_cast<int>(std::ceil(4 * c.zoom)) + 1;
    const QRect around(QPoint(static_cast<int>((knob.left() - reach) * ratio),
                              static_cast<int>((knob.top() - reach) * ratio)),
                       QPoint(static_cast<int>((knob.right() + reach) * ratio),
                              static_cast<int>((knob.bottom() + reach) * ratio)));
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(around.contains(changed)) << "ring at " << changed.x() << "," << changed.y() << " "
                                          << changed.width() << "x" << changed.height();

    // The wheel: over bare paper nothing turns; over the lower knob it turns.
    const QPoint paperOnView = view.FromModel(QRectF(paper, QSizeF(1, 1))).center().toPoint();
    Wheel(view, paperOnView, 120);
    EXPECT_EQ(unit.State().Selector(TSelectorId::Lower), 0);
    const QPoint lowerOnView =
        view.FromModel(QRectF(lowerArea.x, lowerArea.y, lowerArea.width, lowerArea.height)).center().toPoint();
    Wheel(view, lowerOnView, 120);
    EXPECT_EQ(unit.State().Selector(TSelectorId::Lower), 1);
    Wheel(view, lowerOnView, -120);
    EXPECT_EQ(unit.State().Selector(TSelectorId::Lower), 0);
  }
}

// Shift+F1 on a knob gives that knob's help; every Tab stop has a name, the legend's too.
TEST_F(AccessWindowTest, KnobHelpAndNamedTabStops) {
  TModelView& view = window_->View();
  view.setFocus(Qt::TabFocusReason);
  EXPECT_EQ(view.whatsThis().toStdString(), accessibility::UpperSelectorHelp);
  Key(Qt::Key_Tab);
  EXPECT_EQ(view.whatsThis().toStdString(), accessibility::LowerSelectorHelp);
  Key(Qt::Key_F1, Qt::ShiftModifier);
  QApplication::processEvents();
  const QWidgetList tops = QApplication::topLevelWidgets();
  EXPECT_TRUE(std::any_of(tops.begin(), tops.end(), [](QWidget* top) {
    return top->isVisible() && top->inherits("QWhatsThat");
  }));
  QWhatsThis::hideText();

  // Legend shown: round the whole chain once; each stop is named for assistive technology.
  for (QAction* menu : window_->menuBar()->actions()) {
    if (menu->text().remove('&') != "View") continue;
    for (QAction* action : menu->menu()->actions()) {
      if (action->text() == "Legend") action->trigger();
    }
  }
  QApplication::processEvents();
  window_->PushPullUpperAir().setFocus(Qt::TabFocusReason);
  std::vector<QString> names;
  for (int stop = 0; stop < 12; ++stop) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QAccessibleInterface* iface = Interface(focus);
    QString name = iface->focusChild() ? iface->focusChild()->text(QAccessible::Name)
                                       : iface->text(QAccessible::Name);
    EXPECT_FALSE(name.isEmpty()) << "an unnamed stop: " << focus->metaObject()->className() << " "
                                 << focus->objectName().toStdString();
    names.push_back(name);
    Key(Qt::Key_Tab);
  }
  // The legend's cables are a list of text, not pixels.
  const auto* cables = window_->findChild<QWidget*>("legendCables");
  ASSERT_NE(cables, nullptr);
  EXPECT_EQ(Interface(const_cast<QWidget*>(cables))->text(QAccessible::Name), "Cables");
  EXPECT_EQ(Interface(const_cast<QWidget*>(cables))->role(), QAccessible::List);
  EXPECT_NE(std::find(names.begin(), names.end(), QString("plain blue (U) \u2013 9 wires")), names.end());
}

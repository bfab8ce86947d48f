// State files: saving, opening again, restoring the model, and the files that are refused.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "app/FileMenu.h"
#include "app/Un_Main.h"
#include "explore/Explorer.h"
#include "keep/StateFile.h"
#include "model/ModelUnit.h"
#include "view/TrackBar.h"
#include "view/ViewControls.h"
#include "view/ZoomArea.h"

namespace {

// Runs the model through commands to reach a state.
using TCommands = std::function<void(TUnit&)>;

// Ticks the model by hand, so a case ends after an exact number of ticks without waiting for a
// real timer.
void Steps(TUnit& unit, int count) {
  for (int i = 0; i < count; ++i) unit.Step();
}

// One way of bringing a fresh model to a state, and the view values saved beside it. `reach`
// touches the model alone; the test puts the pin, pause and zoom straight into the TSavedState.
struct TStateCase {
  const char* name;
  TCommands reach;
  int pinnedWire;
  bool paused;
  double zoom;
};

// The view values include both ends of the ranges the parser accepts: pinned wire 0 and 100, zoom
// 0.25 and 4.
const TStateCase StateCases[] = {
    {"rest", [](TUnit&) {}, 0, false, 1.0},
    {"heating, arrived",
     [](TUnit& unit) {
       unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
       unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
       // Longer than the longest run round the ring of ten positions (nine moving ticks and one
       // that stops), so this state is taken with stepping over.
       Steps(unit, 12);
     },
     30, false, 2.0},
    {"cooling with the lower selector up, stepping half way",
     [](TUnit& unit) {
       for (int i = 0; i < 3; ++i) unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
       unit.TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
       unit.TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
       // Stopping after two ticks leaves positions that differ from their targets, so a mix-up of
       // the two in the file would show.
       Steps(unit, 2);
     },
     0, true, 0.75},
    {"levers out, relays switched, all notches at their ends",
     [](TUnit& unit) {
       // Four turns from rest take a selector from notch 0 to 4, the highest the file accepts for
       // either one.
       for (int i = 0; i < 4; ++i) unit.TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
       for (int i = 0; i < 4; ++i) unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
       unit.MoveLever(TLeverId::Upper, 3);
       unit.MoveLever(TLeverId::Lower, 2);
       Steps(unit, 4);
     },
     100, true, 4.0},
    {"every actuator arrived, the tick that stops stepping not yet come",
     [](TUnit& unit) {
       unit.TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
       // Positions already equal targets here, yet stepping is still on. The flag therefore has to
       // be saved itself; it cannot be worked out from the positions.
       Steps(unit, 5);
     },
     0, false, 1.0},
    {"the upper selector back through neutral to the coldest",
     [](TUnit& unit) {
       unit.TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
       unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
       Steps(unit, 3);
       // One turn up came first, so five down go 1, 0, -1, -2, -3, -4 and end on the lowest notch
       // the file accepts.
       for (int i = 0; i < 5; ++i) unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
       Steps(unit, 1);
     },
     1, false, 0.25},
};

class StateTest : public ::testing::TestWithParam<TStateCase> {};

}  // namespace

// Saved, read back and restored into another model: the same value, the same state and,
// with the dashes at the same phase, the same frame.
TEST_P(StateTest, SavedAndOpenedAgainIsTheSame) {
  const TStateCase& state = GetParam();
  TModelFixture original;
  TModelUnit originalUnit(*original.model);
  state.reach(originalUnit);
  originalUnit.Compose();

  TSavedState saved;
  saved.unit = originalUnit.State();
  saved.pinnedWire = state.pinnedWire;
  saved.paused = state.paused;
  saved.zoom = state.zoom;
  // The round trip is made in memory; the name passed here only serves error messages. The ASSERT
  // below must come before `*read.state`, which holds a value only when parsing succeeded.
  const TStateRead read = ParseState(StateJson(saved), "saved.acu-state");
  ASSERT_TRUE(read.state) << read.error.toStdString();
  EXPECT_EQ(*read.state, saved);

  TModelFixture restored;
  TModelUnit restoredUnit(*restored.model);
  restoredUnit.Restore(read.state->unit);
  EXPECT_EQ(restoredUnit.State(), saved.unit);
  // Restoring must also switch the host's timer to match the flag, or a state saved in mid-run
  // would never move on.
  EXPECT_EQ(restored.host.timerEnabled, saved.unit.stepping);
  // The dash phase is not part of the saved state, so it is copied by hand; otherwise the frames
  // could differ in the dashes alone.
  restored.model->FlowPhase = original.model->FlowPhase;
  restoredUnit.Compose();
  EXPECT_EQ(DescribeDifferences(restoredUnit.Picture(), originalUnit.Picture()), "");
  // Nothing is played: opening a state is no turn of a knob.
  for (const std::string& event : restored.host.events) EXPECT_NE(event.rfind("play", 0), 0u);

  // Stepping goes on from the saved positions as it would have gone on from the original's.
  Steps(originalUnit, 10);
  // Ten ticks cover the longest run, nine moving and one to stop, so both models are compared
  // after any saved run has ended.
  Steps(restoredUnit, 10);
  EXPECT_EQ(restoredUnit.State(), originalUnit.State());
}

// Test names may hold only letters, digits and underscores, which the case names with their spaces
// and commas do not keep to. The index is used instead: "rest" becomes Case0.
INSTANTIATE_TEST_SUITE_P(Cases, StateTest, ::testing::ValuesIn(StateCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(StateFile, AFileOfFormatOneStillOpens) {
  const QString path =
      QString::fromStdString((FixtureDir() / "states" / "format1.acu-state").string());
  const TStateRead read = ReadStateFile(path);
  ASSERT_TRUE(read.state) << read.error.toStdString();
  const TSavedState& state = *read.state;
  EXPECT_EQ(state.unit.Selector(TSelectorId::Upper), 2);
  EXPECT_EQ(state.unit.Selector(TSelectorId::Lower), 3);
  EXPECT_EQ(state.unit.Lever(TLeverId::Upper), 1);
  EXPECT_EQ(state.unit.Lever(TLeverId::Lower), 3);
  EXPECT_EQ(state.unit.relays, (std::array<std::uint8_t, 2>{1, 0}));
  // The tap was saved one step short of its target, 4 against 5, which goes with stepping being
  // on.
  EXPECT_EQ(state.unit.Position(TPartId::WaterTap), 4);
  EXPECT_EQ(state.unit.Target(TPartId::WaterTap), 5);
  EXPECT_EQ(state.unit.Target(TPartId::UpperTemperature), 2);
  EXPECT_TRUE(state.unit.stepping);
  EXPECT_EQ(state.pinnedWire, 30);
  EXPECT_TRUE(state.paused);
  EXPECT_EQ(state.zoom, 1.5);

  // Saved again, it names the relays and the actuators by the parts' ids, and reads the same.
  const QJsonObject written = QJsonDocument::fromJson(StateJson(state)).object();
  EXPECT_EQ(written["format"].toInt(), 2);
  EXPECT_EQ(written["relays"].toObject().keys(), (QStringList{"relay-1", "relay-2"}));
  QStringList actuators;
  for (TPartId id : AllActuators) actuators << PartKey(id);
  // QJsonObject::keys() returns the keys sorted, so the expected ids are sorted too before the
  // lists are compared.
  actuators.sort();
  EXPECT_EQ(written["actuators"].toObject().keys(), actuators);
  EXPECT_EQ(written["actuators"]["water-tap"]["target"].toInt(), 5);
  const TStateRead again = ParseState(StateJson(state), "again.acu-state");
  ASSERT_TRUE(again.state) << again.error.toStdString();
  EXPECT_EQ(*again.state, state);
}

namespace {

// A good file with one field replaced (a JSON path of object keys) or removed.
QByteArray With(const QString& path, const QJsonValue& value) {
  TSavedState state;
  // Starting from a default state that has been written out keeps the rest of the file valid, so
  // the one changed field is what the parser complains about.
  QJsonObject root = QJsonDocument::fromJson(StateJson(state)).object();
  const QStringList keys = path.split('.');
  // Walks down one key per level. For "selectors.upper", depth 0 takes out the "selectors" object,
  // depth 1 changes "upper" in it, and on the way back the object is stored in the root. It is a
  // std::function because a lambda held in `auto` could not call itself by name.
  std::function<void(QJsonObject&, int)> set = [&](QJsonObject& object, int depth) {
    if (depth + 1 == keys.size()) {
      // Undefined stands for "no such field"; a null would be a value and leave the key in place.
      if (value.isUndefined()) {
        object.remove(keys[depth]);
      } else {
        object[keys[depth]] = value;
      }
      return;
    }
    // toObject() returns a copy, so the change made in `inner` is lost unless it is stored back
    // after the call.
    QJsonObject inner = object[keys[depth]].toObject();
    set(inner, depth + 1);
    object[keys[depth]] = inner;
  };
  set(root, 0);
  return QJsonDocument(root).toJson();
}

struct TBadFile {
  QByteArray bytes;
  const char* says;
};

}  // namespace

TEST(StateFile, ABadFileGetsOneMessageNamingTheFileAndTheFault) {
  const TBadFile cases[] = {
      {"{\n  \"format\": 1,\n  \"selectors\": {\n", "line 3, column 16"},
      {"", "line 1"},
      {"[1, 2]", "no JSON object"},
      {With("format", QJsonValue::Undefined), "\"format\" is missing"},
      {With("format", 3), "format 3"},
      // Format 1 named the parts by the model's members.
      {With("format", 1), "\"relays.Relay1\" is missing"},
      {With("format", "one"), "\"format\" must be a whole number from 1 up"},
      {With("format", 0), "\"format\" must be a whole number from 1 up"},
      {With("selectors", QJsonValue::Undefined), "\"selectors\" is missing"},
      {With("selectors", 3), "\"selectors\" must be an object"},
      {With("selectors.upper", 5), "\"selectors.upper\" must be a whole number from -4 to 4"},
      {With("selectors.lower", -1), "\"selectors.lower\" must be a whole number from 0 to 4"},
      {With("levers.lower", 1.5), "\"levers.lower\" must be a whole number from 0 to 3"},
      {With("relays.relay-2", "on"), "\"relays.relay-2\" must be \"energised\" or \"released\""},
      {With("actuators.water-tap", QJsonValue::Undefined), "\"actuators.water-tap\" is missing"},
      {With("actuators.water-tap.target", 10), "\"actuators.water-tap.target\" must be a whole"},
      {With("actuators.lower-quantity.position", "3"), "\"actuators.lower-quantity.position\""},
      {With("pinnedWire", 101), "\"pinnedWire\" must be a whole number from 0 to 100"},
      {With("paused", "yes"), "\"paused\" must be true or false"},
      {With("stepping", 1), "\"stepping\" must be true or false"},
      {With("zoom", 9), "\"zoom\" must be a number from 0.25 to 4"},
  };
  for (const TBadFile& bad : cases) {
    const TStateRead read = ParseState(bad.bytes, "worksheet 3.acu-state");
    EXPECT_FALSE(read.state) << bad.says;
    const std::string message = read.error.toStdString();
    EXPECT_NE(message.find("\"worksheet 3.acu-state\""), std::string::npos) << message;
    EXPECT_NE(message.find(bad.says), std::string::npos) << message;
    // The message has to stay on one line, even for the cases whose bytes contain newlines.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  const TStateRead missing = ReadStateFile("/nonexistent/folder/gone.acu-state");
  EXPECT_FALSE(missing.state);
  // The quote stands directly before the name, so this matches only if the message leaves out the
  // folder.
  EXPECT_NE(missing.error.toStdString().find("\"gone.acu-state\""), std::string::npos);
}

namespace {

// Member order matters: directory_ is built from folder_.Path(), so folder_ must be declared
// first. Destruction runs the other way, so the old working directory is back before folder_ goes.
class StateWindowTest : public ::testing::Test {
 protected:
  StateWindowTest() : directory_(folder_.Path()) {}
  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
  TRecordingReporter reporter_;
  QTemporaryDir files_;
};

}  // namespace

// The window keeps its view with the state (the pin, pause and zoom), takes a saved one
// back whole, the levers following, and refuses a bad file with one box, changing nothing.
TEST_F(StateWindowTest, TheWindowOpensWhatItSavedAndRefusesABadFile) {
  TfrmMain window(reporter_, TAudioOutput::Silent);
  TFileMenu& files = window.FileMenu();
  TUnit& unit = *window.Unit();
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  unit.MoveLever(TLeverId::Lower, 2);
  unit.Step();
  window.Explorer()->PinWire(12);
  window.ViewControls().PauseAction().trigger();
  window.ZoomArea().SetZoom(2.0);
  const TSavedState before = files.CurrentState();
  EXPECT_EQ(before.pinnedWire, 12);
  EXPECT_TRUE(before.paused);
  EXPECT_EQ(before.zoom, 2.0);
  const QString path = files_.filePath("kept.acu-state");
  ASSERT_TRUE(files.SaveState(path));

  // A second window has none of the first one's values, so whatever matches `before` must have
  // come from the file.
  TfrmMain other(reporter_, TAudioOutput::Silent);
  ASSERT_TRUE(other.FileMenu().OpenState(path));
  EXPECT_EQ(other.FileMenu().CurrentState(), before);
  // The lever on the window is checked apart from the model, since CurrentState() alone would not
  // show a control left at its old place.
  EXPECT_EQ(other.PushPullLowerAir().Position(), 2);

  QFile bad(files_.filePath("bad.acu-state"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(With("levers.upper", 7));
  // Closing flushes the buffered bytes; without it OpenState could read an empty or partial file.
  bad.close();
  EXPECT_FALSE(other.FileMenu().OpenState(bad.fileName()));
  // Both windows share this reporter, so a count of one also shows that saving and the good open
  // brought up no box.
  ASSERT_EQ(reporter_.shown.size(), 1u);
  EXPECT_NE(reporter_.shown[0].find("\"bad.acu-state\""), std::string::npos);
  EXPECT_EQ(other.FileMenu().CurrentState(), before);
}

// Practice in the main window, offscreen: an exercise started, probed through the clicks'
// own functions, called wrong then right, scored and written down; and bad files.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "ModelFixture.h"
#include "access/Accessibles.h"
#include "TestSupport.h"
#include "app/Un_Main.h"
#include "circuit/Circuit.h"
#include "circuit/ProbePick.h"
#include "explore/Describe.h"
#include "explore/Explorer.h"
#include "model/ACUmodellmodul.h"
#include "model/WireTable.h"
#include "platform/QtColour.h"
#include "lessons/LessonDesk.h"
#include "practice/Learner.h"
#include "practice/PracticeDesk.h"
#include "practice/Results.h"
#include "view/ModelView.h"
#include "view/TrackBar.h"

namespace {

QString ShippedExercise(const char* name) {
  const std::filesystem::path fixtures(ACU_FIXTURE_DIR);
  return QString::fromStdString(
      (fixtures.parent_path().parent_path() / "assets" / "exercises" / name).string());
}

// A pixel on wire n, a few pixels in from its start (side 0) or its far end (side 1).
QPoint OnWire(int wire, int side) {
  const TWireGeometry& w = WireGeometry(wire);
  const int start = w.Horizontal() ? w.x : w.y;
  const int inset = w.endCoord >= start ? 3 : -3;
  const int along = side == 0 ? start + inset : w.endCoord - inset;
  return w.Horizontal() ? QPoint(along, w.y) : QPoint(w.x, along);
}

std::vector<QString> MenuTexts(QMenuBar& bar) {
  std::vector<QString> texts;
  for (QAction* action : bar.actions()) texts.push_back(action->text().remove('&'));
  return texts;
}

class PracticeTest : public ::testing::Test {
 protected:
  PracticeTest() : directory_(folder_.Path()) {
    QStandardPaths::setTestModeEnabled(true);
    RememberLearner(learner_);
    SetResultsFolder(QString::fromStdString((folder_.Path() / "results").string()));
  }
  ~PracticeTest() override { SetResultsFolder({}); }

  // The results file of the learner on this computer, and the lines written to it.
  static QString ResultsPath() {
    return QDir(ResultsFolder()).absoluteFilePath(ResultsFileName(learner_, ComputerName()));
  }
  static std::vector<TResultLine> Written() {
    QFile file(ResultsPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<TResultLine> lines;
    const QString problem = ReadResultsBytes(file.readAll(), lines);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    return lines;
  }

  std::unique_ptr<TfrmMain> Open() {
    auto window = std::make_unique<TfrmMain>(reporter_, TAudioOutput::Silent);
    window->resize(1200, 900);
    window->show();
    QApplication::processEvents();
    window->Practice()->SetMessageSink([this](const QString& text) { messages_ << text; });
    return window;
  }

  static inline const TLearner learner_{"Learner One", "Learner.One@example.org", ""};
  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
  TRecordingReporter reporter_;
  QStringList messages_;
};

}  // namespace

TEST(ProbePick, WiresGiveTheirNearerEndAndPartsTheirOwnPoints) {
  const TCircuit circuit;
  const auto name = [&](int point) {
    return point < 0 ? std::string("none") : circuit.Points()[point].name;
  };
  const TWireGeometry& w52 = WireGeometry(52);
  const std::string start = w52.Horizontal() ? "W52, left end" : "W52, upper end";
  const std::string end = w52.Horizontal() ? "W52, right end" : "W52, lower end";
  EXPECT_EQ(name(PointOnWire(circuit, 52, OnWire(52, 0).x(), OnWire(52, 0).y())), start);
  EXPECT_EQ(name(PointOnWire(circuit, 52, OnWire(52, 1).x(), OnWire(52, 1).y())), end);
  EXPECT_EQ(name(PointOnWire(circuit, 0, 0, 0)), "none");
  // On a part: the point named on it whose wire end lies nearest; none out of reach.
  const TWireGeometry& w2 = WireGeometry(2);  // its start lies on the fuse's battery side
  EXPECT_EQ(name(PointOnPart(circuit, TPartId::Fuse, w2.x, w2.y)),
            std::string(Part(TPartId::Fuse).name) + ", battery side");
  EXPECT_EQ(name(PointOnPart(circuit, TPartId::Fuse, w2.x + 500, w2.y + 500)), "none");
}

TEST_F(PracticeTest, AnExerciseIsProbedCalledScoredAndWrittenDown) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  // The menu sits between View and Help; what needs an exercise waits for one.
  const auto menus = MenuTexts(*window->menuBar());
  const auto at = [&](const char* text) { return std::find(menus.begin(), menus.end(), text); };
  ASSERT_NE(at("Practice"), menus.end());
  EXPECT_LT(at("View"), at("Practice"));
  EXPECT_LT(at("Practice"), at("Help"));
  for (QAction* action : practice.Menu().actions()) {
    if (action->isSeparator()) continue;
    const QString text = action->text().remove('&');
    const bool free = text.startsWith("Open exercise") || text.startsWith("Put in faults") ||
                      text.startsWith("Open set") || text.startsWith("Learner") ||
                      text.startsWith("Results folder") ||
                      text.startsWith("Class results");
    EXPECT_EQ(action->isEnabled(), free) << action->text().toStdString();
  }
  EXPECT_EQ(practice.Dock(), nullptr);

  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  ASSERT_TRUE(reporter_.shown.empty()) << reporter_.shown[0];
  ASSERT_TRUE(practice.Running());
  ASSERT_NE(practice.Dock(), nullptr);
  EXPECT_TRUE(practice.Dock()->isVisible());
  EXPECT_FALSE(window->Unit()->State().stepping);
  const auto* complaint = practice.Dock()->findChild<QLabel*>("practiceComplaint");
  EXPECT_NE(complaint->text().indexOf("top knob"), -1);
  const auto* tools = practice.Dock()->findChild<QLabel*>("practiceTools");
  EXPECT_NE(tools->text().indexOf("test lamp, voltmeter"), -1);

  std::vector<std::string> announced;
  practice.SetEventSink([&announced](QAccessibleEvent& event) {
    if (event.type() == QAccessible::NameChanged)
      announced.push_back(event.accessibleInterface()->text(QAccessible::Name).toStdString());
  });
  // The end of the broken wire fed from cam wheel 3, against ground: the supply's voltage.
  // Two clicks, red on the wire, then black on bare paper (ground).
  practice.SetTool(TTool::Voltmeter);
  const QPoint red = OnWire(52, 1);
  const QPoint black(885, 120);
  EXPECT_GE(practice.PointAt(red.x(), red.y()), 0);
  EXPECT_LT(practice.PointAt(black.x(), black.y()), 0);
  practice.ClickAt(red.x(), red.y());
  EXPECT_TRUE(practice.Readings().isEmpty());
  practice.ClickAt(black.x(), black.y());
  ASSERT_EQ(practice.Readings().size(), 1);
  const QString reading = practice.Readings()[0];
  EXPECT_TRUE(reading.startsWith("Voltmeter, red on W52")) << reading.toStdString();
  const double volts = reading.section(": ", -1).section(' ', 0, 0).toDouble();
  EXPECT_GT(volts, 10.0) << reading.toStdString();
  const auto* list = practice.Dock()->findChild<QListWidget*>("practiceReadings");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), reading);
  ASSERT_FALSE(announced.empty());
  EXPECT_EQ(announced.back(), reading.toStdString());
  EXPECT_EQ(practice.Live()->accessibleName(), reading);

  // Only the allowed tools; the ohmmeter is not one here.
  EXPECT_TRUE(practice.Probe(TTool::Ohmmeter, 0, 1).isEmpty());
  // The fed end reads as on a sound unit; the far end, dead, is what tells the break.
  const QPoint far = OnWire(52, 0);
  EXPECT_TRUE(practice
                  .Probe(TTool::TestLamp, PointOnWire(practice.Circuit(), 52, far.x(), far.y()),
                         practice.Attempt().GroundPoint())
                  .endsWith(": off"));

  // A wrong call, then the right one: the score halves once.
  TFault wrong;
  wrong.kind = TFaultKind::OpenWire;
  wrong.wire = 53;
  EXPECT_FALSE(practice.CallFault(wrong));
  EXPECT_TRUE(practice.Running());
  TFault right = wrong;
  right.wire = 52;
  EXPECT_TRUE(practice.CallFault(right));
  EXPECT_FALSE(practice.Running());
  ASSERT_TRUE(practice.LastScore().has_value());
  EXPECT_EQ(*practice.LastScore(), 50);  // full efficiency and tidiness, halved
  const auto* result = practice.Dock()->findChild<QLabel*>("practiceResult");
  EXPECT_EQ(result->accessibleName(), "Score: 50 of 100");
  EXPECT_NE(result->text().indexOf("W52: open wire"), -1);
  EXPECT_NE(result->text().indexOf(reading), -1);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith("Score: 50 of 100"));

  EXPECT_EQ(practice.ResultsFile(), ResultsPath());
  const std::vector<TResultLine> written = Written();
  ASSERT_EQ(written.size(), 1u);
  const TResultLine& line = written[0];
  EXPECT_EQ(line.learner.email, learner_.email);
  EXPECT_EQ(line.item, "01-upper-temperature-dead.json");
  EXPECT_EQ(line.ended, "all found");
  EXPECT_EQ(line.faults, QStringList{"W52: open wire"});
  EXPECT_EQ(line.found, QStringList{"found"});
  EXPECT_EQ(line.readings.size(), 2);
  EXPECT_EQ(line.calls, (QStringList{"W53: open wire: wrong", "W52: open wire: found"}));
  EXPECT_EQ(line.wrongCalls, 1);
  EXPECT_DOUBLE_EQ(line.efficiency, 50.0);
  EXPECT_DOUBLE_EQ(line.tidiness, 50.0);
  EXPECT_EQ(line.score, 50);
  EXPECT_FALSE(line.exam);
}

// With a probe tool in hand a click on a wire probes it and pins no trace; with none, it
// traces the wire as always.
TEST_F(PracticeTest, AClickWithAToolProbesInsteadOfTracing) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  ASSERT_TRUE(practice.Running());
  const QPoint model = OnWire(52, 0);
  const QPoint there = window->View().FromModel(QRectF(model, QSizeF(1, 1))).center().toPoint();
  practice.SetTool(TTool::TestLamp);
  // The pointer is a cross while a tool is in hand.
  QTest::mouseMove(&window->View(), there);
  EXPECT_EQ(window->View().cursor().shape(), Qt::CrossCursor);
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, there);
  EXPECT_EQ(window->Explorer()->Pinned(), 0);
  ASSERT_EQ(practice.Readings().size(), 1);
  EXPECT_TRUE(practice.Readings()[0].startsWith("Test lamp, W52"))
      << practice.Readings()[0].toStdString();
  // Where an air lever's widget covers a wire's end, the probe reaches the wire beneath, and
  // the lever stays where it is.
  const QPoint underLever(645, 496);
  QWidget& lever = window->PushPullLowerAir();
  const QPoint onView =
      window->View().FromModel(QRectF(underLever, QSizeF(1, 1))).center().toPoint();
  const QPoint onLever = lever.mapFromGlobal(window->View().mapToGlobal(onView));
  ASSERT_TRUE(lever.rect().contains(onLever));
  const TUnitState before = window->Unit()->State();
  QTest::mouseClick(&lever, Qt::LeftButton, {}, onLever);
  ASSERT_EQ(practice.Readings().size(), 2);
  EXPECT_TRUE(practice.Readings()[1].startsWith("Test lamp, W11"))
      << practice.Readings()[1].toStdString();
  EXPECT_EQ(window->Unit()->State().Lever(TLeverId::Lower), before.Lever(TLeverId::Lower));
  practice.SetTool(std::nullopt);
  EXPECT_EQ(window->View().cursor().shape(), Qt::ArrowCursor);
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, there);
  EXPECT_EQ(window->Explorer()->Pinned(), 52);
  EXPECT_EQ(practice.Readings().size(), 2);
}

TEST_F(PracticeTest, ABadExerciseFileIsNamedOnceAndChangesNothing) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  ASSERT_TRUE(practice.Running());
  const std::vector<TFault> faults = practice.Faults();
  const TUnitState state = window->Unit()->State();
  const std::string notJson = (folder_.Path() / "broken.json").string();
  {
    QFile file(QString::fromStdString(notJson));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ \"format\": 1,\n  \"title\": ");
  }
  const std::string missing = (folder_.Path() / "missing.json").string();
  for (const std::string& path : {notJson, missing}) {
    reporter_.shown.clear();
    window->OpenExercise(QString::fromStdString(path));
    QApplication::processEvents();
    ASSERT_EQ(reporter_.shown.size(), 1u) << path;
    EXPECT_NE(reporter_.shown[0].find(std::filesystem::path(path).filename().string()),
              std::string::npos)
        << reporter_.shown[0];
    EXPECT_TRUE(practice.Running());
    EXPECT_EQ(practice.Faults(), faults);
    EXPECT_EQ(window->Unit()->State(), state);
  }
}

// Faults put in by hand start a practice with every tool; the ohmmeter refuses while the
// battery is connected (no probe counted) and reads once it is disconnected; a battery left
// disconnected costs tidiness. A fault that does not fit its place changes nothing.
TEST_F(PracticeTest, FaultsByHandAndTheOhmmeter) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  TFault misfit;
  misfit.kind = TFaultKind::RelayStuckOpen;
  misfit.part = TPartId::Diode3;
  bool raised = false;
  try {
    practice.PutInFaults({misfit});
  } catch (const std::exception& error) {
    raised = std::string(error.what()).find("Diode 3") != std::string::npos;
  }
  EXPECT_TRUE(raised);
  EXPECT_FALSE(practice.Running());

  TFault open;
  open.kind = TFaultKind::OpenWire;
  open.wire = 52;
  practice.PutInFaults({open});
  ASSERT_TRUE(practice.Running());
  const TCircuit& circuit = practice.Circuit();
  const int start = PointOnWire(circuit, 52, OnWire(52, 0).x(), OnWire(52, 0).y());
  const int end = PointOnWire(circuit, 52, OnWire(52, 1).x(), OnWire(52, 1).y());
  EXPECT_TRUE(practice.Probe(TTool::Ohmmeter, start, end).endsWith(": Disconnect battery"));
  EXPECT_TRUE(practice.Readings().isEmpty());
  practice.SetBattery(TBattery::Disconnected);
  EXPECT_TRUE(practice.Probe(TTool::Ohmmeter, start, end).endsWith(": OL"));
  EXPECT_EQ(practice.Readings().size(), 1);
  EXPECT_TRUE(practice.CallFault(open));
  EXPECT_EQ(practice.LastScore(), 90);  // the battery left disconnected
}

// The clamp reads the wire a point lies on, and nothing elsewhere; the diode test, like the
// ohmmeter, wants the battery out, and reads a good diode's drop one way and OL the other
// (Diode 4 has no other way round it; others read what lies beside them, as in a car).
TEST_F(PracticeTest, TheClampAndTheDiodeTestReadLikeTheirMeters) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  TFault open;
  open.kind = TFaultKind::DiodeOpen;
  open.part = TPartId::Diode5;
  practice.PutInFaults({open});
  ASSERT_TRUE(practice.Running());
  const TCircuit& circuit = practice.Circuit();
  const auto point = [&](const std::string& name) {
    const auto points = circuit.Points();
    for (int p = 0; p < static_cast<int>(points.size()); ++p) {
      if (points[p].name == name) return p;
    }
    ADD_FAILURE() << name;
    return -1;
  };
  const int ground = point("Ground");
  const QString clamp = practice.Probe(TTool::Ammeter, point("W2, left end"), ground);
  EXPECT_TRUE(clamp.startsWith("Ammeter, clamp on W2: ") && clamp.endsWith(" A"))
      << clamp.toStdString();
  EXPECT_EQ(practice.Probe(TTool::Ammeter, point("Relay 2, contact 86"), ground),
            "The clamp goes round a wire: choose a point on a wire");
  EXPECT_EQ(practice.Readings().size(), 1);
  const QString refused =
      practice.Probe(TTool::DiodeTest, point("Diode 3, anode"), point("Diode 3, cathode"));
  EXPECT_TRUE(refused.endsWith(": Disconnect battery")) << refused.toStdString();
  practice.SetBattery(TBattery::Disconnected);
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Diode 4, anode", "Diode 4, cathode", ": 0.70 V"},
      {"Diode 4, cathode", "Diode 4, anode", ": OL"},
      {"Diode 5, anode", "Diode 5, cathode", ": OL"},
  };
  for (const auto& [red, black, reads] : cases) {
    const QString text = practice.Probe(TTool::DiodeTest, point(red), point(black));
    EXPECT_TRUE(text.startsWith("Diode test, red on ") && text.contains(reads))
        << text.toStdString();
  }
  EXPECT_EQ(practice.Readings().size(), 4);
}

// An exercise whose tools cannot tell its fault apart says so to the teacher without giving
// the fault away, and names it once the attempt ends.
TEST_F(PracticeTest, AnUnfairExerciseIsNamedOnlyOnceTheAttemptEnds) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  const QString path = QDir::current().filePath("relay-coil.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter"],
                 "faults": [{"kind": "relay coil open", "part": "Relay 2"}],
                 "start": {"upper selector": 3}})");
  file.close();
  window->OpenExercise(path);
  ASSERT_TRUE(practice.Running());
  const QString tools = practice.Dock()->findChild<QLabel*>("practiceTools")->text();
  EXPECT_TRUE(
      tools.contains("For the teacher: with these tools, a fault this exercise puts in "
                     "cannot be told apart"))
      << tools.toStdString();
  EXPECT_FALSE(tools.contains("Relay 2"));
  practice.EndExercise();
  const QString result = practice.Dock()->findChild<QLabel*>("practiceResult")->text();
  EXPECT_TRUE(result.contains(
      "For the teacher: With the controls turned from rest to the start setting, with a "
      "voltmeter, Relay 2: "
      "coil open cannot be told from Relay 2: stuck open"))
      << result.toStdString();
}

TEST_F(PracticeTest, HintsAreShownOnceEachAndCostTheirPrice) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  ASSERT_TRUE(practice.Running());
  const auto& hints = practice.Exercise()->hints;
  ASSERT_GE(hints.size(), 2u);
  for (std::size_t taken = 0; taken <= hints.size(); ++taken) practice.TakeHint();
  const auto* shown = practice.Dock()->findChild<QLabel*>("practiceHints");
  for (const THint& hint : hints)
    EXPECT_NE(shown->text().indexOf(QString::fromStdString(hint.text)), -1);
  EXPECT_EQ(practice.Live()->accessibleName(), "No more hints");
  const QPoint far = OnWire(52, 0);
  practice.Probe(TTool::TestLamp, PointOnWire(practice.Circuit(), 52, far.x(), far.y()),
                 practice.Attempt().GroundPoint());
  TFault right;
  right.kind = TFaultKind::OpenWire;
  right.wire = 52;
  EXPECT_TRUE(practice.CallFault(right));
  int cost = 0;
  for (const THint& hint : hints) cost += hint.cost;
  EXPECT_EQ(practice.LastScore(), 100 - cost);
}

// The teacher's dialog: a kind, a wire and ohms, Add, OK; a place that does not fit the kind
// is refused in the dialog with the reason.
TEST_F(PracticeTest, TheTeachersDialogPutsInTheFaultsItLists) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  QString refused;
  QTimer::singleShot(0, [&refused] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* kind = dialog->findChild<QComboBox*>("faultKind");
    auto* place = dialog->findChild<QComboBox*>("faultPlace");
    auto* ohms = dialog->findChild<QDoubleSpinBox*>("faultOhms");
    auto* add = dialog->findChild<QPushButton*>("faultAdd");
    kind->setCurrentText(FaultKindName(TFaultKind::RelayStuckOpen));
    place->setCurrentText("W5");
    add->click();
    refused = dialog->findChild<QLabel*>("dialogError")->text();
    kind->setCurrentText(FaultKindName(TFaultKind::HighResistance));
    place->setCurrentText("W5");
    ohms->setValue(20.0);
    add->click();
    // The contacts offered are the part's own: an air lever's start at position 0.
    auto* contact = dialog->findChild<QSpinBox*>("faultContact");
    kind->setCurrentText(FaultKindName(TFaultKind::ContactOpen));
    place->setCurrentText("Upper air lever");
    contact->setValue(0);
    EXPECT_EQ(contact->minimum(), 0);
    add->click();
    place->setCurrentText("Cam wheel 3");
    EXPECT_EQ(contact->minimum(), 1);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  practice.AskFaults();
  EXPECT_NE(refused.indexOf("W5"), -1) << refused.toStdString();
  ASSERT_TRUE(practice.Running());
  ASSERT_EQ(practice.Faults().size(), 2u);
  EXPECT_EQ(DescribeFault(practice.Faults()[0]), "W5: high resistance (20 ohm)");
  EXPECT_EQ(DescribeFault(practice.Faults()[1]),
            "Upper air lever, contact for position 0: contact open");
}

// With faults in, the diagram follows the circuit; the fault itself is not drawn until the
// attempt ends, then it is marked where it lies until it is mended, and mended the unit is as
// it was.
TEST_F(PracticeTest, TheDiagramFollowsTheFaultsAndShowsThemOnlyOnceRevealed) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  const auto redPixels = [&window] {
    const QImage shown = window->View().grab().toImage();
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) count += shown.pixel(x, y) == qRgb(220, 0, 0);
    }
    return count;
  };
  const auto live = [&window](int wire) {
    return FlowOf(window->Unit()->State().FlowInputs(), wire).live;
  };
  const TUnitState before = window->Unit()->State();
  ASSERT_TRUE(live(52));
  TFault open;
  open.kind = TFaultKind::OpenWire;
  open.wire = 52;
  practice.PutInFaults({open});
  ASSERT_TRUE(practice.Following());
  EXPECT_TRUE(window->Unit()->State().circuit.has_value());
  EXPECT_FALSE(live(52));
  EXPECT_TRUE(live(1));
  EXPECT_EQ(redPixels(), 0) << "a hidden fault is not drawn";
  // The battery out: nothing carries current.
  practice.SetBattery(TBattery::Disconnected);
  EXPECT_FALSE(live(1));
  practice.SetBattery(TBattery::Connected);
  EXPECT_TRUE(live(1));

  practice.EndExercise();
  EXPECT_TRUE(practice.Following());
  EXPECT_FALSE(live(52));
  EXPECT_GT(redPixels(), 20) << "revealed, the break is marked";
  const QList<QAction*> actions = practice.Menu().actions();
  const auto mend = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
    return action->text().remove('&') == "Mend the faults";
  });
  ASSERT_NE(mend, actions.end());
  ASSERT_TRUE((*mend)->isEnabled());
  (*mend)->trigger();
  EXPECT_FALSE(practice.Following());
  EXPECT_FALSE((*mend)->isEnabled());
  EXPECT_EQ(redPixels(), 0);
  EXPECT_EQ(window->Unit()->State(), before);
  EXPECT_TRUE(live(52));
}

// The mechanic's Practice items have keys, and no key in the window does two things.
TEST_F(PracticeTest, PracticeItemsHaveKeysOfTheirOwn) {
  auto window = Open();
  std::map<QString, QString> owners;
  std::set<QString> practiceKeyed;
  for (QAction* action : window->findChildren<QAction*>()) {
    for (const QKeySequence& key : action->shortcuts()) {
      const QString name = action->text().remove('&');
      const auto [at, fresh] = owners.emplace(key.toString(), name);
      EXPECT_TRUE(fresh || at->second == name)
          << key.toString().toStdString() << ": " << at->second.toStdString() << " and "
          << name.toStdString();
    }
  }
  for (QAction* action : window->Practice()->Menu().actions()) {
    if (!action->shortcut().isEmpty()) practiceKeyed.insert(action->text().remove('&'));
  }
  for (const char* name :
       {"Open exercise\u2026", "Test lamp", "Voltmeter", "Ohmmeter", "Probe a point\u2026",
        "Disconnect battery", "Hint", "Call the fault\u2026"}) {
    EXPECT_EQ(practiceKeyed.count(QString::fromUtf8(name)), 1u) << name;
  }
}

// An attempt that cannot be written (here the results file's name is taken by a folder) is
// said in a box and kept, and written with the next attempt once the file can be written.
TEST_F(PracticeTest, AnAttemptThatCannotBeWrittenIsKeptForTheNext) {
  auto window = Open();
  const QString path = ResultsPath();
  ASSERT_TRUE(QDir().mkpath(path));
  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  window->OpenExercise(ShippedExercise("02-upper-lever-weak.json"));
  ASSERT_TRUE(window->Practice()->Running());
  ASSERT_EQ(reporter_.shown.size(), 1u);
  EXPECT_NE(reporter_.shown[0].find("cannot be written (is a folder, not a file)"),
            std::string::npos)
      << reporter_.shown[0];
  EXPECT_NE(reporter_.shown[0].find("The result is kept"), std::string::npos);
  ASSERT_TRUE(QDir(path).removeRecursively());
  window->OpenExercise(ShippedExercise("03-dies-on-cold-side.json"));
  const std::vector<TResultLine> written = Written();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].item, "01-upper-temperature-dead.json");
  EXPECT_EQ(written[1].item, "02-upper-lever-weak.json");
  EXPECT_EQ(reporter_.shown.size(), 1u);
}

// Opening another exercise mid-attempt ends the first as given up, and writes it down.
TEST_F(PracticeTest, AnAttemptLeftForAnotherIsWrittenDown) {
  auto window = Open();
  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  window->OpenExercise(ShippedExercise("02-upper-lever-weak.json"));
  ASSERT_TRUE(window->Practice()->Running());
  const std::vector<TResultLine> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].item, "01-upper-temperature-dead.json");
  EXPECT_EQ(written[0].ended, "given up");
  EXPECT_EQ(written[0].found, QStringList{"not found"});
  EXPECT_EQ(written[0].score, 0);
}

// While an attempt runs nothing shows or changes its faults: the teacher's Put in faults is
// off and refused; it comes back once the attempt ends.
TEST_F(PracticeTest, AnAttemptsFaultsCannotBeSeenOrChangedWhileItRuns) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  QAction* putIn = nullptr;
  for (QAction* item : practice.Menu().actions()) {
    if (item->text().remove('&') == "Put in faults\u2026") putIn = item;
  }
  ASSERT_NE(putIn, nullptr);
  EXPECT_TRUE(putIn->isEnabled());
  window->OpenExercise(ShippedExercise("07-cold-on-red.json"));
  ASSERT_TRUE(practice.Running());
  EXPECT_FALSE(putIn->isEnabled());
  const std::vector<TFault> drawn = practice.Faults();
  TFault other;
  other.wire = 99;
  EXPECT_THROW(practice.PutInFaults({other}), std::exception);
  EXPECT_EQ(practice.Faults(), drawn);
  EXPECT_TRUE(practice.Running());
  practice.EndExercise();
  EXPECT_TRUE(putIn->isEnabled());
}

namespace {

// A dialog's Alt letters (labels and buttons), each labelled field's name for a screen reader
// where it is not its label's text, and the order Tab takes through the labelled fields.
struct TDialogLook {
  std::vector<QString> letters;
  std::map<QString, QString> misnamed;  // the field's object name -> what a reader says
  std::vector<QString> tabOrder;        // object names of the labelled fields
};

TDialogLook LookAt(QDialog& dialog) {
  TDialogLook look;
  const auto letter = [&look](const QString& text) {
    const qsizetype at = text.indexOf('&');
    if (at >= 0 && at + 1 < text.size()) look.letters.push_back(text.mid(at + 1, 1).toLower());
  };
  std::vector<QWidget*> fields;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->buddy() == nullptr || !label->isVisibleTo(&dialog)) continue;
    letter(label->text());
    QWidget* field = label->buddy();
    fields.push_back(field);
    QString expected = label->text().remove('&');
    if (expected.endsWith(':')) expected.chop(1);
    // The field is labelled by its label (on this platform a list's name is its value, and a
    // screen reader reads the label through this relation); the editor inside an editable
    // field, where the keyboard lands, says the label itself.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
    bool labelled = face != nullptr && face->text(QAccessible::Name) == expected;
    if (face != nullptr) {
      for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
        labelled = labelled || other->text(QAccessible::Name) == label->text().remove('&');
      }
    }
    if (!labelled) look.misnamed[field->objectName()] = "without its label";
    for (QLineEdit* child : field->findChildren<QLineEdit*>()) {
      QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(child);
      if (inner != nullptr && inner->text(QAccessible::Name) != expected)
        look.misnamed[field->objectName()] = inner->text(QAccessible::Name);
    }
  }
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
    if (button->isVisibleTo(&dialog)) letter(button->text());
  }
  QWidget* at = &dialog;
  for (int step = 0; step < 200; ++step) {
    at = at->nextInFocusChain();
    if (at == &dialog) break;
    if (!(at->focusPolicy() & Qt::TabFocus)) continue;
    for (QWidget* field : fields) {
      if ((at == field || field->isAncestorOf(at)) &&
          (look.tabOrder.empty() || look.tabOrder.back() != field->objectName()))
        look.tabOrder.push_back(field->objectName());
    }
  }
  return look;
}

}  // namespace

// Each Practice dialog has one Alt letter for each thing (Call's field Contact and its button
// Call used to share one), names every field by its label for a screen reader (not by the
// text in it), and Probe a point has the tool first in the Tab order.
TEST_F(PracticeTest, DialogsHaveOneAltLetterEachAndFieldsNamedByTheirLabels) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  std::map<std::string, TDialogLook> looks;
  const auto look = [&looks](const char* name) {
    QTimer::singleShot(0, [&looks, name] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << name;
      looks[name] = LookAt(*dialog);
      dialog->reject();
    });
  };
  look("put in");
  practice.AskFaults();
  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  ASSERT_TRUE(practice.Running());
  look("call");
  practice.AskCall();
  look("probe");
  practice.AskProbe();
  look("learner");
  practice.ChangeLearner();
  ASSERT_EQ(looks.size(), 4u);
  for (const auto& [name, seen] : looks) {
    const std::set<QString> unique(seen.letters.begin(), seen.letters.end());
    EXPECT_EQ(unique.size(), seen.letters.size()) << name;
    for (const auto& [field, spoken] : seen.misnamed) {
      ADD_FAILURE() << name << ": " << field.toStdString() << " is read as \""
                    << spoken.toStdString() << "\"";
    }
  }
  EXPECT_EQ(looks["call"].tabOrder,
            (std::vector<QString>{"faultKind", "faultPlace", "faultContact"}));
  EXPECT_EQ(looks["probe"].tabOrder,
            (std::vector<QString>{"probeTool", "probeFirst", "probeSecond"}));
}

// A set under exam conditions: its exercises in order ("Exercise 2 of 3"), no hints, a
// countdown, the same fault for everyone (the seed's pick), nothing marking the faults and
// the faults not found left out of each result until the set ends, results marked as exam
// results in the set.
TEST_F(PracticeTest, ASetUnderExamConditionsWalksThroughItsExercises) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  const QString set = QString::fromStdString(
      (std::filesystem::path(ACU_FIXTURE_DIR).parent_path().parent_path() / "assets" / "sets" /
       "test.json")
          .string());
  window->OpenSet(set);
  ASSERT_TRUE(reporter_.shown.empty()) << reporter_.shown[0];
  ASSERT_TRUE(practice.Running());
  EXPECT_EQ(practice.SetPlaceWords(), "Exercise 1 of 3");
  EXPECT_EQ(practice.Dock()->findChild<QLabel*>("practiceSetPlace")->text(),
            "Fault-finding test: Exercise 1 of 3 (exam)");
  EXPECT_TRUE(practice.Dock()->findChild<QLabel*>("practiceTimeLeft")->text().startsWith(
      "Time left: 1"));
  EXPECT_FALSE(practice.Attempt().HintsLeft());
  const QString first = QString::fromStdString(DescribeFault(practice.Faults().at(0)));
  for (int item = 1; item <= 3; ++item) {
    ASSERT_TRUE(practice.Running()) << item;
    EXPECT_EQ(practice.SetPlaceWords(), QString("Exercise %1 of 3").arg(item));
    if (item == 3) {
      // "One at random", drawn by the set's seed: the same on every computer.
      const TExerciseRead read = ReadExerciseFile(ShippedExercise("12-tap-one-of-two.json"));
      ASSERT_TRUE(read.exercise.has_value());
      EXPECT_EQ(practice.Faults(), read.exercise->FaultsFor(2027));
    }
    const QString fault = QString::fromStdString(DescribeFault(practice.Faults().at(0)));
    practice.EndExercise();
    EXPECT_FALSE(practice.Following()) << "nothing marks where the faults lay";
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_TRUE(messages_.back().contains("Not found: one fault (told when the set ends)"))
        << messages_.back().toStdString();
    EXPECT_FALSE(messages_.back().contains(fault)) << messages_.back().toStdString();
    practice.NextInSet();
  }
  EXPECT_FALSE(practice.InSet());
  EXPECT_TRUE(messages_.back().startsWith("Set finished: Fault-finding test"));
  EXPECT_TRUE(messages_.back().contains(first)) << "told at the end";
  const std::vector<TResultLine> written = Written();
  ASSERT_EQ(written.size(), 3u);
  for (int item = 0; item < 3; ++item) {
    EXPECT_TRUE(written[item].exam);
    EXPECT_EQ(written[item].set, "Fault-finding test");
    EXPECT_EQ(written[item].setPlace, item + 1);
    EXPECT_EQ(written[item].setLength, 3);
  }
}

// "show flow": false hides the dashes on the screen while the attempt runs: frames of other
// phases look the same; they move again once it ends.
TEST_F(PracticeTest, AnExerciseMayHideTheFlowWhileItRuns) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  const QString path = QDir::current().filePath("hidden.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter"],
                 "faults": [{"kind": "open wire", "wire": "W52"}], "show flow": false})");
  file.close();
  const auto moves = [&window] {
    const QImage before = window->View().grab().toImage();
    for (int frame = 0; frame < 2; ++frame) window->Timer2Timer();
    return window->View().grab().toImage() != before;
  };
  ASSERT_TRUE(moves());
  TExplorer& explorer = *window->Explorer();
  explorer.PinWire(1);  // a trace made before the faults go in goes with them
  window->OpenExercise(path);
  ASSERT_TRUE(practice.Running());
  ASSERT_TRUE(FlowOf(window->Unit()->State().FlowInputs(), 1).live);
  EXPECT_FALSE(moves());
  EXPECT_EQ(explorer.Pinned(), 0);

  // Nothing else tells a live wire from a dead one: not the hover, the trace, nor the names a
  // screen reader reads (W1 is live, W52 is the open wire).
  QAccessibleInterface* diagram = QAccessible::queryAccessibleInterface(&window->View());
  ASSERT_NE(diagram, nullptr);
  for (int wire : {1, 52}) {
    SCOPED_TRACE(wire);
    const QPoint at = OnWire(wire, 0);
    explorer.PointerAt(at.x(), at.y());
    const QString hover = explorer.StatusText();
    EXPECT_TRUE(hover.contains("the flow is hidden")) << hover.toStdString();
    EXPECT_FALSE(hover.contains("live") || hover.contains("dead")) << hover.toStdString();
    explorer.ClickAt(at.x(), at.y());
    EXPECT_EQ(explorer.Pinned(), 0);
    explorer.PinWire(wire);
    EXPECT_EQ(explorer.Pinned(), 0);
    const QString name =
        diagram->child(accessibility::WireListIndex)->child(wire - 1)->text(QAccessible::Name);
    EXPECT_FALSE(name.contains("live") || name.contains("dead")) << name.toStdString();
  }

  practice.EndExercise();
  EXPECT_TRUE(moves());
  const QPoint at = OnWire(1, 0);
  explorer.PointerAt(at.x(), at.y());
  EXPECT_TRUE(explorer.StatusText().contains("live")) << explorer.StatusText().toStdString();
  explorer.ClickAt(at.x(), at.y());
  EXPECT_EQ(explorer.Pinned(), 1);
}

// The teacher's dialog offers each shipped exercise's faults under its symptom (the exercise's
// title); choosing one fills in its kind and place.
TEST_F(PracticeTest, TheTeachersDialogOffersFaultsBySymptom) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  ASSERT_TRUE(QDir().mkpath("exercises"));
  ASSERT_TRUE(QFile::copy(ShippedExercise("07-cold-on-red.json"), "exercises/07.json"));
  ASSERT_TRUE(QFile::copy(ShippedExercise("02-upper-lever-weak.json"), "exercises/02.json"));
  QStringList offered;
  QTimer::singleShot(0, [&offered] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* symptom = dialog->findChild<QComboBox*>("faultSymptom");
    for (int i = 0; i < symptom->count(); ++i) offered << symptom->itemText(i);
    for (int i = 1; i < symptom->count(); ++i) {
      symptom->setCurrentIndex(i);
      dialog->findChild<QPushButton*>("faultAdd")->click();
    }
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  practice.AskFaults();
  EXPECT_EQ(offered.mid(1),
            (QStringList{"Top air lever pulled right out does next to nothing: W16: high "
                         "resistance (30 ohm)",
                         "Cold on the third red notch: Relay 2: coil open"}));
  ASSERT_TRUE(practice.Running());
  ASSERT_EQ(practice.Faults().size(), 2u);
  EXPECT_EQ(DescribeFault(practice.Faults()[0]), "W16: high resistance (30 ohm)");
  EXPECT_EQ(DescribeFault(practice.Faults()[1]), "Relay 2: coil open");
}

// A lesson's run, given as plain facts (as the lessons give them at the end of a run), goes
// to the learner's results file like an attempt.
TEST_F(PracticeTest, ALessonRunIsWrittenForTheLearner) {
  auto window = Open();
  window->Practice()->RecordLessonRun("2-heating.json", "Heating", 5, 8, 2, 1, 120.0, false);
  const std::vector<TResultLine> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].kind, TResultLine::TKind::Lesson);
  EXPECT_EQ(written[0].learner.email, learner_.email);
  EXPECT_EQ(written[0].item, "2-heating.json");
  EXPECT_EQ(written[0].ended, "left");
  EXPECT_EQ(written[0].score, 63);
  EXPECT_TRUE(reporter_.shown.empty());

  // A lesson opened in the window and closed there is written the same way, once.
  const std::filesystem::path lessons =
      std::filesystem::path(ACU_FIXTURE_DIR).parent_path().parent_path() / "lessons";
  window->OpenLesson(QString::fromStdString((lessons / "4-air-levers.json").string()));
  window->Lessons()->CloseLesson();
  window->Lessons()->CloseLesson();
  const std::vector<TResultLine> after = Written();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].kind, TResultLine::TKind::Lesson);
  EXPECT_TRUE(after[1].item.endsWith("4-air-levers.json")) << after[1].item.toStdString();
  EXPECT_EQ(after[1].ended, "left");
  EXPECT_TRUE(reporter_.shown.empty());
}

// Closing the window mid-attempt asks first: kept open, the attempt goes on; closed, it is
// written down as left by closing the window.
TEST_F(PracticeTest, ClosingTheWindowMidAttemptAsksAndWritesItDown) {
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  ASSERT_TRUE(practice.Running());
  QStringList asked;
  bool close = false;
  practice.SetQuestion([&](const QString& text) {
    asked << text;
    return close;
  });
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(practice.Running());
  EXPECT_TRUE(Written().empty());
  close = true;
  EXPECT_TRUE(window->close());
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].startsWith("An attempt is running.")) << asked[0].toStdString();
  const std::vector<TResultLine> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].ended, "window closed");
}

// Practice asks who is practising once: cancelled, nothing starts; answered, the attempt
// starts, is written under that learner, and the next attempt does not ask again.
TEST_F(PracticeTest, TheLearnerIsAskedOnce) {
  RememberLearner({});
  auto window = Open();
  TPracticeDesk& practice = *window->Practice();
  int asked = 0;
  const auto answer = [&asked](bool give) {
    QTimer::singleShot(0, [&asked, give] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ++asked;
      if (!give) {
        dialog->reject();
        return;
      }
      dialog->findChild<QLineEdit*>("learnerName")->setText("Learner Two");
      dialog->findChild<QLineEdit*>("learnerId")->setText("S-2");
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
  };
  answer(false);
  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(practice.Running());
  answer(true);
  window->OpenExercise(ShippedExercise("01-upper-temperature-dead.json"));
  EXPECT_EQ(asked, 2);
  ASSERT_TRUE(practice.Running());
  EXPECT_TRUE(practice.ResultsFile().endsWith("/results-s-2-" + ComputerName() + ".csv"))
      << practice.ResultsFile().toStdString();
  window->OpenExercise(ShippedExercise("02-upper-lever-weak.json"));
  EXPECT_EQ(asked, 2) << "asked once";
  ASSERT_TRUE(RememberedLearner().has_value());
  EXPECT_EQ(RememberedLearner()->id, "S-2");
}

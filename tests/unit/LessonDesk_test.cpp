// The lessons in the main window, offscreen: What happened, the lesson panel, and that neither
// draws into the frame.
#include "lessons/LessonDesk.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "practice/PracticeDesk.h"
#include "app/Un_Main.h"
#include "explore/Explorer.h"
#include "model/WireTable.h"
#include "model/ACUmodellmodul.h"
#include "view/ModelView.h"

namespace {

QString ShippedLesson(const char* name) {
  return QString::fromStdString(
      (FixtureDir().parent_path().parent_path() / "lessons" / name).string());
}

class LessonDeskTest : public ::testing::Test {
 protected:
  LessonDeskTest() : directory_(folder_.Path()) {}
  std::unique_ptr<TfrmMain> Open() {
    auto window = std::make_unique<TfrmMain>(reporter_, TAudioOutput::Silent);
    window->show();
    return window;
  }
  TDataFolder folder_;
  TScopedWorkingDirectory directory_;
  TRecordingReporter reporter_;
};

}  // namespace

TEST_F(LessonDeskTest, WhatHappenedListsTheChangesInWordsAndAnnouncesThem) {
  auto window = Open();
  TLessonDesk& lessons = *window->Lessons();
  lessons.HappenedDock().toggleViewAction()->trigger();
  ASSERT_TRUE(lessons.HappenedDock().isVisible());
  std::vector<std::string> announced;
  lessons.SetEventSink([&announced](QAccessibleEvent& event) {
    if (event.type() != QAccessible::NameChanged) return;
    announced.push_back(event.accessibleInterface()->text(QAccessible::Name).toStdString());
  });
  window->Unit()->TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  QCoreApplication::processEvents();

  const auto* list = lessons.HappenedDock().findChild<QListWidget*>("happenedList");
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->count(), 3);
  EXPECT_EQ(list->item(0)->text().toStdString(), "0.000 s  Upper selector: 0 \u2192 1");
  const auto* live = lessons.HappenedDock().findChild<QLabel*>("happenedLive");
  EXPECT_NE(live->accessibleName().indexOf("Relay 2 energised"), -1);
  ASSERT_FALSE(announced.empty());
  EXPECT_EQ(announced.back(), live->accessibleName().toStdString());
}

// The fading, the outlines and the panel are on the screen only: the frames the model composes
// through the same commands are the same bytes with a lesson running as without one.
TEST_F(LessonDeskTest, ALessonLeavesTheFramesAsTheyAre) {
  auto plain = Open();
  auto taught = Open();
  taught->OpenLesson(ShippedLesson("2-heating.json"));
  ASSERT_NE(taught->Lessons()->Run(), nullptr)
      << (reporter_.shown.empty() ? "" : reporter_.shown[0]);
  taught->Lessons()->HappenedDock().toggleViewAction()->trigger();
  for (TfrmMain* window : {plain.get(), taught.get()}) {
    window->Unit()->TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
    for (int tick = 0; tick < 7; ++tick) window->Unit()->Step();
    window->Model()->Paint();
  }
  const TBitmap& a = plain->Model()->Picture();
  const TBitmap& b = taught->Model()->Picture();
  EXPECT_EQ(DescribeDifferences(b, a), "");
  // ...while the screen does show the lesson's fading.
  EXPECT_NE(plain->View().grab().toImage(), taught->View().grab().toImage());
}

TEST_F(LessonDeskTest, PanelStepsOnAndRemembersTheStep) {
  auto window = Open();
  window->OpenLesson(ShippedLesson("2-heating.json"));
  TLessonDesk& lessons = *window->Lessons();
  ASSERT_NE(lessons.Run(), nullptr);
  QDockWidget& dock = lessons.LessonDock();
  const auto* counter = dock.findChild<QLabel*>("lessonCounter");
  auto* next = dock.findChild<QPushButton*>("lessonNext");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(counter->text().toStdString(), "Step 1 of 6");
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(counter->text().toStdString(), "Step 2 of 6");
  EXPECT_EQ(counter->accessibleName(), counter->text());
  // Step 2 waits for the upper selector at 1: Next stays off until it is.
  EXPECT_FALSE(next->isEnabled());
  window->Unit()->TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  QCoreApplication::processEvents();
  EXPECT_TRUE(next->isEnabled());
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(counter->text().toStdString(), "Step 3 of 6");
  EXPECT_EQ(QSettings().value("lessons/step").toInt(), 2);
  EXPECT_EQ(QSettings().value("lessons/file").toString(), ShippedLesson("2-heating.json"));
}

TEST_F(LessonDeskTest, ABadLessonFileIsReportedAndChangesNothing) {
  auto window = Open();
  const std::string bad = (folder_.Path() / "bad.json").string();
  {
    std::FILE* file = std::fopen(bad.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("{\"format\": 1, \"title\": \"x\"}", file);
    std::fclose(file);
  }
  const TUnitState before = window->Unit()->State();
  window->OpenLesson(QString::fromStdString(bad));
  ASSERT_EQ(reporter_.shown.size(), 1u);
  EXPECT_EQ(reporter_.shown[0], "bad.json: field \"steps\": must be a list of at least one step");
  EXPECT_EQ(window->Lessons()->Run(), nullptr);
  EXPECT_FALSE(window->Lessons()->LessonDock().isVisible());
  EXPECT_EQ(window->Unit()->State(), before);
}

// With faults in, a lesson (true of the sound unit only) waits until they are mended.
TEST_F(LessonDeskTest, ALessonWaitsUntilTheFaultsAreMended) {
  QStandardPaths::setTestModeEnabled(true);  // the attempt ended is written there
  auto window = Open();
  TFault open;
  open.kind = TFaultKind::OpenWire;
  open.wire = 52;
  window->Practice()->PutInFaults({open});
  window->OpenLesson(ShippedLesson("2-heating.json"));
  ASSERT_EQ(reporter_.shown.size(), 1u);
  EXPECT_EQ(reporter_.shown[0],
            "Lessons show the unit without faults: end the exercise and mend the faults first "
            "(Practice menu)");
  EXPECT_EQ(window->Lessons()->Run(), nullptr);
  window->Practice()->SetMessageSink([](const QString&) {});
  window->Practice()->EndExercise();
  window->Practice()->MendFaults();
  window->OpenLesson(ShippedLesson("2-heating.json"));
  EXPECT_EQ(reporter_.shown.size(), 1u);
  EXPECT_NE(window->Lessons()->Run(), nullptr);
}

// The other way round: an attempt started while a lesson is open closes the lesson before
// its faults go in, says so, and leaves the lesson to continue at its step once they are mended.
TEST_F(LessonDeskTest, AnAttemptStartedDuringALessonClosesItFirst) {
  QStandardPaths::setTestModeEnabled(true);  // the attempt ended is written there
  const std::vector<std::function<void(TfrmMain&)>> attempts = {
      [](TfrmMain& window) {
        window.OpenExercise(
            QString::fromStdString((FixtureDir().parent_path().parent_path() / "assets" /
                                    "exercises" / "01-upper-temperature-dead.json")
                                       .string()));
      },
      [](TfrmMain& window) {
        TFault open;
        open.kind = TFaultKind::OpenWire;
        open.wire = 52;
        window.Practice()->PutInFaults({open});
      }};
  for (const auto& startAttempt : attempts) {
    auto window = Open();
    window->OpenLesson(ShippedLesson("2-heating.json"));
    ASSERT_NE(window->Lessons()->Run(), nullptr);
    window->Lessons()->Skip();
    const int step = window->Lessons()->Run()->StepIndex();
    startAttempt(*window);
    EXPECT_EQ(window->Lessons()->Run(), nullptr);
    EXPECT_FALSE(window->Lessons()->LessonDock().isVisible());
    EXPECT_TRUE(window->Unit()->State().circuit);
    EXPECT_TRUE(window->Practice()->Live()->text().endsWith(
        "The lesson is closed, as lessons show the unit without faults; Help > Lessons "
        "continues it once the faults are mended."))
        << window->Practice()->Live()->text().toStdString();
    EXPECT_EQ(QSettings().value("lessons/step").toInt(), step);
    EXPECT_TRUE(reporter_.shown.empty());
  }
}

// Help > Lessons: the lessons of the data folder's lessons/ by title, in file-name order, and
// first the last lesson to continue at the step where it was left.
TEST_F(LessonDeskTest, HelpListsTheShippedLessonsAndOffersToContinue) {
  std::filesystem::create_directory(folder_.Path() / "lessons");
  for (const char* name : {"2-heating.json", "6-dashes.json"}) {
    std::filesystem::copy_file(ShippedLesson(name).toStdString(),
                               folder_.Path() / "lessons" / name);
  }
  auto window = Open();
  auto* menu = window->findChild<QMenu*>("lessonsMenu");
  ASSERT_NE(menu, nullptr);
  const auto titles = [menu] {
    QMetaObject::invokeMethod(menu, "aboutToShow");
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts.push_back(action->text().toStdString());
    }
    return texts;
  };
  QSettings().remove("lessons");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Heating", "Reading the dashes"}));

  menu->actions()[1]->trigger();
  ASSERT_NE(window->Lessons()->Run(), nullptr);
  window->Lessons()->Skip();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Continue \u201cReading the dashes\u201d at step 2",
                                                "Heating", "Reading the dashes"}));
}

namespace {

// Writes a lesson file into the test's folder and returns its path.
QString WriteLesson(const std::filesystem::path& folder, const char* name, const char* json) {
  const std::filesystem::path path = folder / name;
  std::FILE* file = std::fopen(path.string().c_str(), "w");
  EXPECT_NE(file, nullptr);
  if (file != nullptr) {
    std::fputs(json, file);
    std::fclose(file);
  }
  return QString::fromStdString(path.string());
}

}  // namespace

// A step shown is read out (its title and text, as a live name), the panel's first control has
// the keyboard, and the last step's button keeps Alt+N.
TEST_F(LessonDeskTest, AStepShownIsAnnouncedAndTheLastStepKeepsAltN) {
  auto window = Open();
  std::vector<std::string> announced;
  window->Lessons()->SetEventSink([&announced](QAccessibleEvent& event) {
    if (event.type() != QAccessible::NameChanged) return;
    announced.push_back(event.accessibleInterface()->text(QAccessible::Name).toStdString());
  });
  QApplication::setActiveWindow(window.get());
  window->OpenLesson(ShippedLesson("1-tour.json"));
  TLessonDesk& lessons = *window->Lessons();
  ASSERT_NE(lessons.Run(), nullptr);
  QDockWidget& dock = lessons.LessonDock();
  auto* text = dock.findChild<QLabel*>("lessonStepText");
  const TLessonStep& first = lessons.Run()->Step();
  const std::string spoken = first.title + ". " + first.text;
  EXPECT_NE(std::find(announced.begin(), announced.end(), spoken), announced.end());
  EXPECT_EQ(text->accessibleName().toStdString(), spoken);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->focusWidget(), text);

  while (!lessons.Run()->AtLastStep()) lessons.Skip();
  auto* next = dock.findChild<QPushButton*>("lessonNext");
  EXPECT_EQ(next->text().toStdString(), "Fi&nish");
  EXPECT_EQ(window->focusWidget(), text);
  window->Unit()->TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  QCoreApplication::processEvents();
  ASSERT_TRUE(next->isEnabled());
  EXPECT_EQ(next->shortcut(), QKeySequence(Qt::ALT | Qt::Key_N));
  next->animateClick();
  QTest::qWait(300);
  EXPECT_EQ(lessons.Run(), nullptr) << "the button finishes the lesson";
}

// Every menu title has its Alt letter; the titles read as before.
TEST_F(LessonDeskTest, MenuTitlesHaveAltLetters) {
  auto window = Open();
  for (QAction* menu : window->menuBar()->actions()) {
    SCOPED_TRACE(menu->text().toStdString());
    EXPECT_EQ(menu->text().count('&'), 1);
    EXPECT_TRUE(menu->text().startsWith('&'));
  }
}

// One result per run: finished (completed), closed, replaced by another lesson, or left with the
// window; steps done, questions right and wrong.
TEST_F(LessonDeskTest, EachLessonRunEndsWithOneResult) {
  const QString quiz = WriteLesson(folder_.Path(), "quiz.json", R"({"format": 1, "title": "Quiz",
      "steps": [
        {"title": "a", "text": "a"},
        {"title": "b", "text": "Which?", "wait": {"choices": [
            {"text": "this", "why": "No: that."}, {"text": "that", "right": true}]}}]})");
  std::vector<TLessonResult> results;
  {
    auto window = Open();
    TLessonDesk& lessons = *window->Lessons();
    lessons.SetOnLessonEnded([&results](const TLessonResult& result) { results.push_back(result); });
    window->OpenLesson(quiz);
    lessons.Next();
    auto* wrong = lessons.LessonDock().findChild<QPushButton*>("lessonChoice1");
    ASSERT_NE(wrong, nullptr);
    QTest::mouseClick(wrong, Qt::LeftButton);
    const auto* state = lessons.LessonDock().findChild<QLabel*>("lessonStepState");
    EXPECT_EQ(state->text().toStdString(), "No: that.");
    EXPECT_FALSE(lessons.LessonDock().findChild<QPushButton*>("lessonNext")->isEnabled());
    QTest::mouseClick(lessons.LessonDock().findChild<QPushButton*>("lessonChoice2"), Qt::LeftButton);
    EXPECT_TRUE(state->text().startsWith("Right."));
    ASSERT_TRUE(results.empty());
    lessons.Next();  // Finish
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].completed);
    EXPECT_EQ(results[0].stepsDone, 2);
    EXPECT_EQ(results[0].steps, 2);
    EXPECT_EQ(results[0].questionsRight, 1);
    EXPECT_EQ(results[0].questionsWrong, 1);
    EXPECT_EQ(results[0].title.toStdString(), "Quiz");
    EXPECT_TRUE(results[0].file.endsWith("quiz.json"));
    EXPECT_GE(results[0].seconds, 0.0);

    window->OpenLesson(quiz);
    window->OpenLesson(ShippedLesson("2-heating.json"));  // replaces the quiz
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].completed);
    EXPECT_EQ(results[1].stepsDone, 0);
    lessons.CloseLesson();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].title.toStdString(), "Heating");
    lessons.CloseLesson();
    EXPECT_EQ(results.size(), 3u) << "no lesson open, nothing ended";
    window->OpenLesson(quiz);
    window->close();
    ASSERT_EQ(results.size(), 4u) << "the window closing ends the run";
  }
  EXPECT_EQ(results.size(), 4u);
}

// A step that waits for a wire to be traced is reached by the click on it, and a "click the
// wire that ..." question answers from the model, in its words.
TEST_F(LessonDeskTest, TracesAndWireQuestionsAreTheLearnersClicks) {
  const QString lesson = WriteLesson(folder_.Path(), "trace.json", R"({"format": 1, "title": "t",
      "start": {"Upper selector": 1},
      "steps": [
        {"title": "a", "text": "a", "wait": {"trace": "W54"}},
        {"title": "b", "text": "b", "wait": {"clickWire": {"live": true}, "among": ["W53", "W54"]}}]})");
  auto window = Open();
  TLessonDesk& lessons = *window->Lessons();
  window->OpenLesson(lesson);
  ASSERT_NE(lessons.Run(), nullptr);
  EXPECT_FALSE(lessons.Run()->Reached());
  const auto clickWire = [&window](int wire) {
    const TWireGeometry& shape = WireGeometry(wire);
    window->Explorer()->ClickAt((shape.x + shape.EndX()) / 2, (shape.y + shape.EndY()) / 2);
  };
  clickWire(53);
  EXPECT_EQ(window->Explorer()->Pinned(), 53);
  EXPECT_FALSE(lessons.Run()->Reached());
  clickWire(54);
  EXPECT_EQ(window->Explorer()->Pinned(), 54);
  EXPECT_TRUE(lessons.Run()->Reached());
  lessons.Next();
  lessons.WirePicked(53);
  const auto* state = lessons.LessonDock().findChild<QLabel*>("lessonStepState");
  EXPECT_EQ(state->text().toStdString(), "Not that one: W53 is dead.");
  EXPECT_FALSE(lessons.Run()->Reached());
  lessons.WirePicked(7);
  EXPECT_EQ(state->text().toStdString(),
            "W7 is not one of the wires asked about (W53 or W54).");
  lessons.WirePicked(54);
  EXPECT_TRUE(lessons.Run()->Reached());
  EXPECT_TRUE(state->text().startsWith("Right: W54 is live.")) << state->text().toStdString();
}

// While a step waits for a knob, a ring marks a spot where a real click turns it the right way,
// notch after notch (the spot moves with the notch), and goes once the step is done.
TEST_F(LessonDeskTest, TheMarkedSpotTurnsTheKnobTheWantedWay) {
  auto window = Open();
  window->OpenLesson(ShippedLesson("2-heating.json"));
  TLessonDesk& lessons = *window->Lessons();
  ASSERT_NE(lessons.Run(), nullptr);
  EXPECT_FALSE(lessons.MarkedSpot()) << "step 1 waits for nothing";
  for (int step = 0; step < 4; ++step) lessons.Skip();
  ASSERT_EQ(lessons.Run()->Step().wait.control.value, 4);  // "Warmest": the knob on to 4
  TModelView& view = window->View();
  for (int notch = 2; notch <= 4; ++notch) {
    const std::optional<QPoint> spot = lessons.MarkedSpot();
    ASSERT_TRUE(spot) << notch;
    const QPoint at = view.FromModel(QRectF(spot->x(), spot->y(), 1, 1)).center().toPoint();
    QTest::mouseMove(&view, at);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(window->Unit()->State().Selector(TSelectorId::Upper), notch);
  }
  EXPECT_TRUE(lessons.Run()->Reached());
  EXPECT_FALSE(lessons.MarkedSpot());
}

// A highlighted part's caption stays as bright as without a lesson, while the captions of the
// parts around it fade; the fuse, drawn without a picture of its own, is outlined with its
// caption.
TEST_F(LessonDeskTest, HighlightedCaptionsStayBright) {
  auto plain = Open();
  auto taught = Open();
  taught->OpenLesson(ShippedLesson("1-tour.json"));  // step 1: battery, fuse box, Fuse 11, W1..W4
  ASSERT_NE(taught->Lessons()->Run(), nullptr);
  const auto shown = [](TfrmMain& window, const TCaption& caption) {
    window.Model()->Paint();
    const QRect rect = window.View()
                           .FromModel(QRectF(caption.x, caption.y, caption.limit - caption.x, 12))
                           .toAlignedRect();
    return window.View().grab().toImage().copy(rect).convertToFormat(QImage::Format_RGB888);
  };
  const TCaption& fuse = Part(TPartId::Fuse).captions[0];
  const TCaption& diode = Part(TPartId::Diode3).captions[0];
  ASSERT_NE(fuse.text, nullptr);
  ASSERT_NE(diode.text, nullptr);
  EXPECT_EQ(shown(*taught, fuse), shown(*plain, fuse));
  EXPECT_NE(shown(*taught, diode), shown(*plain, diode));
}

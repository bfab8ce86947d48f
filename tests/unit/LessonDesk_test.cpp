// The lessons in the main window, offscreen: What happened, the lesson panel, and that neither
// draws into the frame.
#include "lessons/LessonDesk.h"

#include <gtest/gtest.h>

#include <QAccessible>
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

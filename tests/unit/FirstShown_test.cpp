// Work held back until a window is on the screen runs once, after its first expose, or after
// the latest time when no expose comes.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "app/FirstShown.h"

TEST(FirstShownTest, RunsOnceAfterTheFirstExposeAndNotBefore) {
  QWidget window;
  window.resize(200, 100);
  int runs = 0;
  bool exposedWhenRun = false;
  AfterFirstShown(window, [&] {
    ++runs;
    exposedWhenRun = window.windowHandle() != nullptr && window.windowHandle()->isExposed();
  });
  QTest::qWait(50);
  EXPECT_EQ(runs, 0);  // not shown yet
  window.show();
  EXPECT_EQ(runs, 0);  // not while showing: in a later turn
  QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 1000);
  EXPECT_TRUE(exposedWhenRun);
  window.hide();
  window.show();
  QTest::qWait(100);
  EXPECT_EQ(runs, 1);
}

TEST(FirstShownTest, RunsAtTheLatestTimeWhenNeverShown) {
  QWidget window;
  int runs = 0;
  AfterFirstShown(window, [&] { ++runs; }, 100);
  QTest::qWait(30);
  EXPECT_EQ(runs, 0);
  QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 1000);
  QTest::qWait(150);
  EXPECT_EQ(runs, 1);
}

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "practice/Learner.h"

// Qt's font engine and timers need an application object; tests run on the offscreen
// platform unless the environment says otherwise.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Settings and the files the program keeps for the user (the attempts file among them) go
  // to folders of this run's own, never the user's: every run starts from the defaults, and
  // runs side by side do not see each other's.
  const QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  QStandardPaths::setTestModeEnabled(true);
  const QTemporaryDir settingsFolder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
  // Practice asks once who is practising: the tests practise as a learner of their own, so
  // that no question waits for an answer.
  RememberLearner({"Unit Test", "unit.test@example.org", ""});
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

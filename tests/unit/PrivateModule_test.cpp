#include "platform/PrivateModule.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "platform/PrintPreview.h"
#include "platform/SoundOutput.h"

namespace {

// The modules built with the program load from the program's folder and hand out what they
// make; a module or an entry function that is not there is an error that says what was looked
// for, and where.
TEST(PrivateModule, TheModulesLoadAndWhatIsMissingIsNamed) {
  const struct {
    const char* module;
    const char* entry;
    const char* error;  // a part of the message; empty when the entry is found
  } cases[] = {
      {SoundModuleName, SoundModuleEntry, ""},
      {PrintModuleName, PrintModuleEntry, ""},
      {"absent", "AcuAbsent", "libacu-absent.so was not found (folders tried: "},
      {SoundModuleName, "AcuNoSuchEntry", "AcuNoSuchEntry"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.module) + " " + test.entry);
    const TPrivateModuleEntry entry = PrivateModuleEntry(test.module, test.entry);
    if (*test.error == '\0') {
      EXPECT_NE(entry.address, nullptr) << entry.error;
      EXPECT_EQ(entry.error, "");
    } else {
      EXPECT_EQ(entry.address, nullptr);
      EXPECT_NE(entry.error.find(test.error), std::string::npos) << entry.error;
    }
  }
  const std::string missing = PrivateModuleEntry("absent", "AcuAbsent").error;
  EXPECT_NE(missing.find(QCoreApplication::applicationDirPath().toStdString()), std::string::npos)
      << missing;
}

TEST(PrivateModule, EntriesGiveTheModulesObjects) {
  const TPrivateModuleEntry sound = PrivateModuleEntry(SoundModuleName, SoundModuleEntry);
  const TPrivateModuleEntry print = PrivateModuleEntry(PrintModuleName, PrintModuleEntry);
  ASSERT_NE(sound.address, nullptr) << sound.error;
  ASSERT_NE(print.address, nullptr) << print.error;
  EXPECT_NE(reinterpret_cast<TSoundModuleEntry>(sound.address)(), nullptr);
  EXPECT_NE(reinterpret_cast<TPrintModuleEntry>(print.address)(), nullptr);
}

}  // namespace

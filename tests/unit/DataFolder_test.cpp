/*
 * Builds scratch folder trees under the system's temporary directory and checks how the program's
 * data folder is listed, searched and reported. Two steps are under test: DataFolderCandidates
 * turns a working folder, a program folder and a relative path into an ordered list, and
 * SearchDataFolder goes through such a list for a folder that holds every data file. The fixture
 * gives each test its own root, and Folder() fills it with just the files a case needs. Only the
 * presence of names matters here, so the files hold a single letter.
 */
#include "app/DataFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// A scratch folder with named subfolders that hold chosen data files.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps tests of this suite out of each other's folders. Two runs can have the
    // same seed, so whatever an interrupted run left there is removed before the root is made.
    root_ =
        fs::temp_directory_path() /
        ("acu-data-folder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Makes a folder below the root, parents included, so "prefix/share/acu-wiring" works as a name.
  // Images in either spelling becomes a subfolder, any other name a small file.
  fs::path Folder(const std::string& name, std::initializer_list<const char*> files) {
    const fs::path folder = root_ / name;
    fs::create_directories(folder);
    for (const char* file : files) {
      if (std::string(file) == "Images" || std::string(file) == "IMAGES") {
        fs::create_directories(folder / file);
      } else {
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before any search looks for it.
        std::ofstream(folder / file) << "x";
      }
    }
    // Paths compare by their text, not by the folder they lead to. Resolving links and dots here
    // lets the tests compare the result directly with what the search returns.
    return fs::weakly_canonical(folder);
  }

  fs::path root_;
};

TEST_F(DataFolderTest, CandidatesInOrderWithoutRepeats) {
  const fs::path work = Folder("work", {});
  const fs::path program = Folder("prefix/libexec/acu-wiring", {});
  const fs::path data = Folder("prefix/share/acu-wiring", {});

  // The relative path starts at the program's folder: two levels up from prefix/libexec/acu-wiring
  // is prefix, which gives prefix/share/acu-wiring.
  const auto candidates = DataFolderCandidates(work, program, "../../share/acu-wiring");
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[0].folder, work);
  EXPECT_EQ(candidates[1].folder, program);
  EXPECT_EQ(candidates[2].folder, data);
  EXPECT_EQ(candidates[2].role, "the installed data folder");

  // Started in the program's own folder (a build's run folder): that folder once.
  const auto same = DataFolderCandidates(program / ".", program, "../../share/acu-wiring");
  // The trailing dot makes the two paths differ as text, yet they count as one folder, so three
  // inputs give two candidates.
  ASSERT_EQ(same.size(), 2u);
  EXPECT_EQ(same[0].folder, program);
  EXPECT_EQ(same[1].folder, data);
}

TEST_F(DataFolderTest, TheFirstFolderWithEveryDataFileWins) {
  const fs::path complete =
      Folder("complete", {"Switch.wav", "Motor.wav", "CLICKERX.WAV", "Images"});
  // Names match without regard to letter case, as the program opens them.
  const fs::path otherCase =
      Folder("other-case", {"switch.WAV", "motor.wav", "clickerx.wav", "IMAGES"});
  // Lacks Motor.wav alone, so one missing file must be enough to pass a folder over.
  const fs::path partial = Folder("partial", {"Switch.wav", "CLICKERX.WAV", "Images"});
  const fs::path empty = Folder("empty", {});

  struct TCase {
    const char* name;
    std::vector<fs::path> folders;
    std::optional<fs::path> found;
  };
  const TCase cases[] = {
      {"working folder complete", {complete, partial, empty}, complete},
      {"found in the second", {empty, complete, partial}, complete},
      {"found in the last", {partial, empty, complete}, complete},
      {"letter case", {partial, otherCase}, otherCase},
      {"nowhere", {partial, empty}, std::nullopt},
  };
  for (const TCase& test : cases) {
    std::vector<TDataFolderCandidate> candidates;
    for (const fs::path& folder : test.folders) candidates.push_back({folder, "a folder"});
    const TDataFolderSearch search = SearchDataFolder(candidates);
    EXPECT_EQ(search.found, test.found) << test.name;
  }
}

TEST_F(DataFolderTest, NothingFoundNamesTheMissingFileAndEveryFolderTried) {
  // Motor.wav is the one file this folder lacks, and the next folder lacks it too. The third
  // candidate, share/acu-wiring, is never created but must still be listed in the report.
  const fs::path work = Folder("work", {"Switch.wav", "CLICKERX.WAV", "Images"});
  const fs::path program = Folder("bin", {"Switch.wav"});
  const auto candidates = DataFolderCandidates(work, program, "../share/acu-wiring");
  const TDataFolderSearch search = SearchDataFolder(candidates);

  ASSERT_FALSE(search.found);
  EXPECT_EQ(search.missing, "Motor.wav");
  EXPECT_EQ(search.Report(),
            "The data file Motor.wav was not found. Folders tried:\n" + work.string() +
                " (the working folder)\n" + program.string() + " (the program's folder)\n" +
                (root_ / "share/acu-wiring").string() + " (the installed data folder)");
}

}  // namespace

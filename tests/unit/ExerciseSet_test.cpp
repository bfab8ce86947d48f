// Set files: the reader names the file and what is wrong, the shipped sets read, and every
// exercise they list is one the program reads.
#include "practice/ExerciseSet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "practice/Exercise.h"

namespace {

// Goes two levels up from the fixture folder: /src/tests/fixtures would give /src/assets/sets. A
// trailing slash in ACU_FIXTURE_DIR would use up one of the two steps and lead to the wrong
// folder.
std::filesystem::path SetsFolder() {
  return std::filesystem::path(ACU_FIXTURE_DIR).parent_path().parent_path() / "assets" / "sets";
}

}  // namespace

TEST(ExerciseSet, ReaderNamesTheFileAndWhatIsWrong) {
  // Each pair is the text of a set and the start of the error it must give. Apart from the broken
  // JSON and the bare array, each text has one thing wrong, so the field named cannot be in doubt.
  // The exam values 0 and -1 lie just below their lowest allowed values.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"title": "T", "items": [{"exercise": "a.json"}]})", "set.json: field \"format\": missing"},
      {R"({"format": 2, "title": "T", "items": [{"exercise": "a.json"}]})",
       "set.json: field \"format\": must be 1 (this program reads format 1)"},
      {R"({"format": 1, "title": " ", "items": [{"exercise": "a.json"}]})",
       "set.json: field \"title\": must be text that is not empty"},
      {R"({"format": 1, "title": "T", "items": []})",
       "set.json: field \"items\": empty: a set needs at least one exercise or lesson"},
      {R"({"format": 1, "title": "T", "items": [{"exercise": "a.json", "lesson": "b.json"}]})",
       "set.json: field \"items[0]\": must be an object with either \"exercise\" or \"lesson\" (a "
       "file name)"},
      {R"({"format": 1, "title": "T", "items": [{"lesson": 3}]})",
       "set.json: field \"items[0].lesson\": must be a file name"},
      {R"({"format": 1, "title": "T", "items": [{"lesson": "l.json"}], "exam": {"minutes": 0, "seed": 1}})",
       "set.json: field \"exam.minutes\": must be a whole number from 1 to 600"},
      {R"({"format": 1, "title": "T", "items": [{"lesson": "l.json"}], "exam": {"minutes": 5, "seed": -1}})",
       "set.json: field \"exam.seed\": must be a whole number from 0 to 4294967295"},
      {R"({"format": 1, "title": "T", "items": [{"lesson": "l.json"}], "show flow": "no"})",
       "set.json: field \"show flow\": must be true or false"},
      {"{\"format\": 1,\n \"title\": ", "set.json: line 2, column 9: "},
      {"[1, 2]", "set.json: not a set (the file holds no JSON object)"},
  };
  for (const auto& [text, error] : cases) {
    const TSetRead read = ReadSet(text, "set.json");
    EXPECT_FALSE(read.set.has_value()) << text;
    // Only the start is compared, because the JSON error's entry stops after the position and
    // leaves the parser's own wording open.
    EXPECT_TRUE(read.error.startsWith(error)) << read.error.toStdString();
  }
  // A field the reader does not know must not make the set unreadable.
  const TSetRead good = ReadSet(
      R"({"format": 1, "title": "T", "items": [{"exercise": "e.json"}, {"lesson": "/l.json"}],
          "exam": {"minutes": 5, "seed": 7}, "unknown": 1})",
      "set.json");
  ASSERT_TRUE(good.set.has_value()) << good.error.toStdString();
  ASSERT_EQ(good.set->items.size(), 2u);
  EXPECT_EQ(good.set->items[1].kind, TSetItem::TKind::Lesson);
  EXPECT_EQ(good.set->exam->minutes, 5);
  EXPECT_EQ(good.set->exam->seed, 7u);
  // An item's path is taken from the folder of the set file. The ".." stays in the path as
  // written, a set named without a folder gives "./", and an absolute item path is kept whole.
  EXPECT_EQ(SetItemPath("/sets/s.json", "../e/e.json").Native(), QByteArray("/sets/../e/e.json"));
  EXPECT_EQ(SetItemPath("s.json", "e.json").Native(), QByteArray("./e.json"));
  EXPECT_EQ(SetItemPath("/sets/s.json", "/l.json").Native(), QByteArray("/l.json"));
}

// The shipped sets read, each exercise they list reads, the first course has six exercises and
// the test is an exam.
TEST(ExerciseSet, ShippedSetsListExercisesThatRead) {
  // A directory is listed in no fixed order, so the flags gather what was seen over the whole loop
  // instead of expecting a certain set first.
  int sets = 0;
  bool course = false;
  bool exam = false;
  for (const auto& entry : std::filesystem::directory_iterator(SetsFolder())) {
    const TFileName path = QString::fromStdString(entry.path().string());
    const TSetRead read = ReadSetFile(path);
    // Every entry of the folder must read as a set; a stray file of another kind would end the
    // test here.
    ASSERT_TRUE(read.set.has_value()) << read.error.toStdString();
    ++sets;
    for (const TSetItem& item : read.set->items) {
      // The item's file goes to the exercise reader next, so a lesson in a shipped set has to stop
      // the test before that.
      ASSERT_EQ(item.kind, TSetItem::TKind::Exercise);
      const TExerciseRead exercise = ReadExerciseFile(SetItemPath(path, item.file));
      EXPECT_TRUE(exercise.exercise.has_value()) << exercise.error.toStdString();
    }
    // Both conditions must hold for the same set: six items in an exam do not make it the course.
    course = course || (read.set->items.size() == 6 && !read.set->exam);
    exam = exam || read.set->exam.has_value();
  }
  // Adding or removing a shipped set means changing this count.
  EXPECT_EQ(sets, 2);
  EXPECT_TRUE(course);
  EXPECT_TRUE(exam);
}

/*
 * Helpers shared by the tests: they locate and load fixtures, describe bitmap differences as text
 * for failure messages, and switch the working directory for the length of a scope.
 */
#include "TestSupport.h"

#include <QImage>
#include <sstream>
#include <stdexcept>

std::filesystem::path FixtureDir() { return ACU_FIXTURE_DIR; }
std::filesystem::path RunDir() { return ACU_RUN_DIR; }

void LoadFixtureBitmap(const std::string& name, TBitmap& into) {
  const auto path = FixtureDir() / "raster" / name;
  QImage image(QString::fromStdString(path.string()));
  if (image.isNull()) throw std::runtime_error("cannot read fixture " + path.string());
  into.AssignImage(image);
}

std::string DescribeDifferences(const TBitmap& got, const TBitmap& want, int limit) {
  std::ostringstream out;
  // Must come first: the loops below use the size of `got` for both bitmaps.
  if (got.Width() != want.Width() || got.Height() != want.Height()) {
    out << "size " << got.Width() << "x" << got.Height() << " want " << want.Width() << "x"
        << want.Height();
    return out.str();
  }
  int count = 0;
  for (int y = 0; y < got.Height(); ++y) {
    for (int x = 0; x < got.Width(); ++x) {
      const TColor a = got.Pixel(x, y);
      const TColor b = want.Pixel(x, y);
      if (a == b) continue;
      // Counting goes on past the limit: with 15 differences and a limit of 12, twelve are listed
      // and the last line gives 15.
      if (count < limit) {
        char line[64];
        std::snprintf(line, sizeof line, "(%d,%d) got %06X want %06X\n", x, y, a, b);
        out << line;
      }
      ++count;
    }
  }
  if (count > limit) out << "... " << count << " pixels differ in all\n";
  return out.str();
}

TScopedWorkingDirectory::TScopedWorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

TScopedWorkingDirectory::~TScopedWorkingDirectory() {
  // The overload with an error code does not throw; an exception leaving a destructor would end
  // the test program.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

#pragma once

#include <filesystem>
#include <string>

#include "platform/Bitmap.h"

// Folders the tests read from: the checked-in fixtures and the generated run folder.
std::filesystem::path FixtureDir();
std::filesystem::path RunDir();

// Loads a 24-bit BMP from the fixtures (raster/<name>) into a bitmap.
void LoadFixtureBitmap(const std::string& name, TBitmap& into);

// Lists the pixels where two bitmaps differ ("(x,y) got RRGGBB want RRGGBB"), at most
// `limit` of them; empty when equal. A size mismatch is reported as one line.
std::string DescribeDifferences(const TBitmap& got, const TBitmap& want, int limit = 12);

// Runs a block with the working directory switched to `dir`, restoring it afterwards.
class TScopedWorkingDirectory {
 public:
  explicit TScopedWorkingDirectory(const std::filesystem::path& dir);
  ~TScopedWorkingDirectory();

 private:
  std::filesystem::path previous_;
};

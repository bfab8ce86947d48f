#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Errors.h"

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

// Records the errors a handler guard shows instead of showing a box; `whileOpen`, when set,
// runs as the box's own event loop would (for example a timer tick while it is open).
class TRecordingReporter : public TErrorReporter {
 public:
  void ShowError(const std::string& message) override {
    shown.push_back(message);
    if (whileOpen) whileOpen();
  }

  std::vector<std::string> shown;
  std::function<void()> whileOpen;
};

#include "platform/PictureFile.h"

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Errors.h"

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<std::string_view> SplitPath(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (i > start) parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The entry of `folder` named `part` without regard to case; empty when there is none.
fs::path FindEntry(const fs::path& folder, std::string_view part) {
  std::error_code error;
  const fs::path exact = folder / std::string(part);
  if (fs::exists(exact, error)) return exact;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
       !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, part)) return folder / entry;
  }
  return {};
}

bool HasExtension(std::string_view name, std::string_view extension) {
  return name.size() >= extension.size() &&
         SameIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

std::uint32_t ReadLittleEndian(const QByteArray& data, int offset, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(data[offset + i]);
  }
  return value;
}

// A bitmap file is complete when its header is sound and, for uncompressed pixels, the file
// holds every row the header announces.
bool BitmapComplete(const QByteArray& data) {
  if (data.size() < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t pixelOffset = ReadLittleEndian(data, 10, 4);
  const std::uint32_t headerSize = ReadLittleEndian(data, 14, 4);
  if (headerSize < 40) return true;  // old core header: leave the rest to the decoder
  if (data.size() < 54) return false;
  const auto width = static_cast<std::int32_t>(ReadLittleEndian(data, 18, 4));
  const auto height = static_cast<std::int32_t>(ReadLittleEndian(data, 22, 4));
  const std::uint32_t bitsPerPixel = ReadLittleEndian(data, 28, 2);
  const std::uint32_t compression = ReadLittleEndian(data, 30, 4);
  if (width <= 0 || height == 0 || bitsPerPixel == 0) return false;
  if (compression != 0) return true;
  const std::uint64_t rowBytes = ((std::uint64_t(width) * bitsPerPixel + 31) / 32) * 4;
  const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t(height)) : height;
  return std::uint64_t(pixelOffset) + rowBytes * rows <= std::uint64_t(data.size());
}

[[noreturn]] void FailJpeg(TJpegError error) {
  throw EPlatformError("JPEG error #" + std::to_string(static_cast<int>(error)));
}

QImage DecodeJpeg(const QByteArray& data) {
  const auto byte = [&](int i) { return static_cast<std::uint8_t>(data[i]); };
  if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) FailJpeg(TJpegError::NotJpeg);
  // The end-of-image marker, allowing for padding bytes after it.
  bool ended = false;
  for (int i = data.size() - 2; i >= 2 && i >= data.size() - 64; --i) {
    if (byte(i) == 0xFF && byte(i + 1) == 0xD9) {
      ended = true;
      break;
    }
  }
  if (!ended) FailJpeg(TJpegError::Truncated);
  QImage image = QImage::fromData(data, "JPEG");
  if (image.isNull()) FailJpeg(TJpegError::Undecodable);
  return image;
}

}  // namespace

fs::path ResolveDataFile(std::string_view name) {
  fs::path path;
  for (std::string_view part : SplitPath(name)) {
    fs::path next = FindEntry(path, part);
    if (next.empty()) {
      std::string normalised(name);
      std::replace(normalised.begin(), normalised.end(), '\\', '/');
      return normalised;
    }
    path = std::move(next);
  }
  return path;
}

std::string VariantName(std::string_view name, int factor) {
  const std::size_t lastPart = name.find_last_of("/\\");
  const std::size_t start = lastPart == std::string_view::npos ? 0 : lastPart + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < start) dot = name.size();
  std::string variant(name.substr(0, dot));
  variant += '@' + std::to_string(factor) + 'x';
  variant += name.substr(dot);
  return variant;
}

namespace {

// Reads and decodes one file into `into`, each pixel enlarged `enlargement` times.
void LoadOneFile(std::string_view name, TBitmap& into, int enlargement) {
  const std::string shownName(name);
  const fs::path path = ResolveDataFile(name);
  std::ifstream file(path, std::ios::binary);
  std::error_code error;
  if (!file || fs::is_directory(path, error)) {
    throw EPlatformError("Cannot open file " + shownName);
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw EPlatformError("Cannot open file " + shownName);
  const QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));

  QImage image;
  if (HasExtension(name, ".jpg") || HasExtension(name, ".jpeg")) {
    image = DecodeJpeg(data);
  } else {
    if (!BitmapComplete(data)) throw EPlatformError("Bitmap image is not valid");
    image = QImage::fromData(data, "BMP");
    if (image.isNull()) throw EPlatformError("Bitmap image is not valid");
  }
  into.AssignImage(image, enlargement);
}

bool FileExists(std::string_view name) {
  std::error_code error;
  const fs::path path = ResolveDataFile(name);
  return fs::is_regular_file(path, error);
}

}  // namespace

void LoadPictureFile(std::string_view name, TBitmap& into) {
  const int scale = into.Scale();
  for (int factor = scale; factor > 1; --factor) {
    if (scale % factor != 0) continue;
    const std::string variant = VariantName(name, factor);
    if (FileExists(variant)) {
      LoadOneFile(variant, into, scale / factor);
      return;
    }
  }
  LoadOneFile(name, into, scale);
}

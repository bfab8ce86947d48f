#include "platform/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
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

// The common bitmap, read without a decoder: an information header of 40 bytes, one plane,
// 24 bits per pixel, no compression, complete (BitmapComplete). Its rows are copied straight
// into `into` (blue, green, red in the file; red first in the bitmap); any other bitmap goes
// to the decoder. True when it was read.
bool ReadPlainBitmap(const QByteArray& data, TBitmap& into) {
  if (data.size() < 54 || ReadLittleEndian(data, 14, 4) != 40) return false;
  const std::uint32_t pixelOffset = ReadLittleEndian(data, 10, 4);
  const auto width = static_cast<std::int32_t>(ReadLittleEndian(data, 18, 4));
  const auto height = static_cast<std::int32_t>(ReadLittleEndian(data, 22, 4));
  if (ReadLittleEndian(data, 26, 2) != 1 || ReadLittleEndian(data, 28, 2) != 24 ||
      ReadLittleEndian(data, 30, 4) != 0 || pixelOffset < 54 || width <= 0 || height == 0 ||
      height == std::numeric_limits<std::int32_t>::min())
    return false;
  const int rows = height < 0 ? -height : height;
  const std::uint64_t rowBytes = ((std::uint64_t(width) * 24 + 31) / 32) * 4;
  if (std::uint64_t(pixelOffset) + rowBytes * std::uint64_t(rows) > std::uint64_t(data.size()))
    return false;
  into.SetSize(width, rows);
  const auto* pixels = reinterpret_cast<const std::uint8_t*>(data.constData()) + pixelOffset;
  for (int y = 0; y < rows; ++y) {
    // Rows run bottom-up unless the height is negative.
    const std::uint8_t* from = pixels + rowBytes * std::uint64_t(height > 0 ? rows - 1 - y : y);
    std::uint8_t* to = into.ScanLine(y);
    for (std::int32_t x = 0; x < width; ++x, from += 3, to += 3) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  return true;
}

// Decodes with the named format's reader alone. Left to guess, Qt's image reader loads every
// image format plugin it has (and the libraries behind them) to ask each whether it knows the
// data; the format is known here from the file's name.
QImage DecodeAs(const QByteArray& data, const char* format) {
  QByteArray bytes = data;  // shares the bytes; the buffer only reads them
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

[[noreturn]] void FailJpeg(TJpegError error, std::string_view name) {
  throw EPlatformError("JPEG error #" + std::to_string(static_cast<int>(error)) + ": " +
                       std::string(name));
}

[[noreturn]] void FailBitmap(std::string_view name) {
  throw EPlatformError("Bitmap image is not valid: " + std::string(name));
}

bool IsJpegName(std::string_view name) {
  return HasExtension(name, ".jpg") || HasExtension(name, ".jpeg");
}

QImage DecodeJpeg(const QByteArray& data, std::string_view name) {
  const auto byte = [&](int i) { return static_cast<std::uint8_t>(data[i]); };
  if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) FailJpeg(TJpegError::NotJpeg, name);
  // The end-of-image marker, allowing for padding bytes after it.
  bool ended = false;
  for (int i = data.size() - 2; i >= 2 && i >= data.size() - 64; --i) {
    if (byte(i) == 0xFF && byte(i + 1) == 0xD9) {
      ended = true;
      break;
    }
  }
  if (!ended) FailJpeg(TJpegError::Truncated, name);
  QImage image = DecodeAs(data, "jpeg");
  if (image.isNull()) FailJpeg(TJpegError::Undecodable, name);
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

TDataFile OpenDataFile(std::string_view name, std::int64_t maximumSize) {
  const fs::path path = ResolveDataFile(name);
  // Opened without blocking, so that a FIFO without a writer cannot hold the caller; the open
  // file itself is then checked to be a regular file of a size within the bound.
  TDataFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Descriptor() < 0) return TDataFile(TDataFile::TRefusal::CannotOpen, errno);
  struct stat status {};
  if (::fstat(file.Descriptor(), &status) != 0) {
    return TDataFile(TDataFile::TRefusal::CannotOpen, errno);
  }
  if (!S_ISREG(status.st_mode)) return TDataFile(TDataFile::TRefusal::CannotOpen);
  if (status.st_size > maximumSize) return TDataFile(TDataFile::TRefusal::TooLarge);
  const int flags = ::fcntl(file.Descriptor(), F_GETFL);
  if (flags >= 0) ::fcntl(file.Descriptor(), F_SETFL, flags & ~O_NONBLOCK);
  file.size_ = status.st_size;
  return file;
}

TDataFile::TDataFile(TDataFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      refusal_(other.refusal_),
      systemError_(other.systemError_),
      size_(other.size_) {}

TDataFile::~TDataFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

int TDataFile::Release() { return std::exchange(descriptor_, -1); }

void DecodePicture(std::string_view name, const QByteArray& data, TBitmap& into, int enlargement) {
  QImage image;
  if (IsJpegName(name)) {
    image = DecodeJpeg(data, name);
  } else {
    if (!BitmapComplete(data)) FailBitmap(name);
    if (enlargement <= 1 && ReadPlainBitmap(data, into)) return;
    image = DecodeAs(data, "bmp");
    if (image.isNull()) FailBitmap(name);
  }
  into.AssignImage(image, enlargement);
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

bool FileExists(std::string_view name) {
  std::error_code error;
  const fs::path path = ResolveDataFile(name);
  return fs::is_regular_file(path, error);
}

enum class TWholeRead { Read, Failed, TooLarge };

// Reads an opened file to its end, which may lie beyond the size seen at opening if the file
// grows.
TWholeRead ReadWhole(const TDataFile& file, std::string& bytes) {
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(file.Size()));
  char chunk[16384];
  for (;;) {
    const ssize_t count = ::read(file.Descriptor(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return TWholeRead::Failed;
    if (count == 0) return TWholeRead::Read;
    if (bytes.size() + std::size_t(count) > std::size_t(MaximumDataFileSize))
      return TWholeRead::TooLarge;
    bytes.append(chunk, std::size_t(count));
  }
}

// Reads and decodes one file into `into`, each pixel enlarged `enlargement` times.
void LoadOneFile(std::string_view name, TBitmap& into, int enlargement) {
  const std::string shownName(name);
  const auto refuseAsTooLarge = [&] {
    if (IsJpegName(name)) FailJpeg(TJpegError::Undecodable, name);
    FailBitmap(name);
  };
  TDataFile file = OpenDataFile(name, MaximumDataFileSize);
  if (file.Refusal() == TDataFile::TRefusal::CannotOpen) {
    throw EPlatformError("Cannot open file " + shownName);
  }
  if (file.Refusal() == TDataFile::TRefusal::TooLarge) refuseAsTooLarge();

  std::string bytes;
  switch (ReadWhole(file, bytes)) {
    case TWholeRead::Read: break;
    case TWholeRead::Failed: throw EPlatformError("Cannot open file " + shownName);
    case TWholeRead::TooLarge: refuseAsTooLarge();
  }
  DecodePicture(name, QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), into,
                enlargement);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading ahead

namespace {

// What tells one state of a file from another: the file itself, its size and its last change.
struct TFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t changedSeconds = 0;
  std::int64_t changedNanoseconds = 0;

  bool operator==(const TFileIdentity&) const = default;
};

TFileIdentity IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
          status.st_mtim.tv_nsec};
}

struct TPictureAhead {
  std::string name;
  std::optional<TFileIdentity> identity;  // of the file read; empty when none was read whole
  TBitmap pixels;
  bool taken = false;
};

TPicturesAhead* ActiveReader = nullptr;

}  // namespace

struct TPicturesAhead::Impl {
  std::deque<TPictureAhead> pictures;  // a bitmap does not move: the pictures stay in place
  std::thread reader;
  std::mutex mutex;  // guards joining the reader

  // Waits for the reader, if it still runs.
  void Join() {
    const std::lock_guard lock(mutex);
    if (reader.joinable()) reader.join();
  }
};

TPicturesAhead::TPicturesAhead(std::vector<std::string> names) : impl_(std::make_unique<Impl>()) {
  for (std::string& name : names) impl_->pictures.emplace_back().name = std::move(name);
  const auto readAll = [pictures = &impl_->pictures] {
    for (TPictureAhead& picture : *pictures) {
      if (!HasExtension(picture.name, ".bmp")) continue;
      TDataFile file = OpenDataFile(picture.name, MaximumDataFileSize);
      struct stat status {};
      if (file.Refusal() != TDataFile::TRefusal::None || ::fstat(file.Descriptor(), &status) != 0)
        continue;
      std::string bytes;
      if (ReadWhole(file, bytes) != TWholeRead::Read) continue;
      const QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
      // The size read must be the size the identity names.
      if (qsizetype(status.st_size) != data.size() || !BitmapComplete(data) ||
          !ReadPlainBitmap(data, picture.pixels))
        continue;
      picture.identity = IdentityOf(status);
    }
  };
  try {
    impl_->reader = std::thread(readAll);
  } catch (const std::system_error&) {
    return;  // no thread to be had: every picture is read when it is needed
  }
  ActiveReader = this;
}

TPicturesAhead::~TPicturesAhead() {
  impl_->Join();
  if (ActiveReader == this) ActiveReader = nullptr;
}

bool TPicturesAhead::Take(std::string_view name, TBitmap& into) {
  if (into.Scale() != 1) return false;
  // The names stay as given; only a name read ahead waits for the reader.
  const auto picture =
      std::find_if(impl_->pictures.begin(), impl_->pictures.end(),
                   [&](const TPictureAhead& each) { return !each.taken && each.name == name; });
  if (picture == impl_->pictures.end()) return false;
  impl_->Join();
  picture->taken = true;
  struct stat status {};
  if (!picture->identity || ::stat(ResolveDataFile(name).c_str(), &status) != 0 ||
      IdentityOf(status) != *picture->identity)
    return false;
  into.TakePixels(picture->pixels);
  return true;
}

void LoadPictureFile(std::string_view name, TBitmap& into) {
  if (ActiveReader != nullptr && ActiveReader->Take(name, into)) return;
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

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QByteArray;
class TBitmap;

// Data files are named as the program spells them ("Images\Upper0.jpg", "Images/Motor.bmp"):
// relative to the working directory, either slash separating folders, letter case not
// significant. Returns the existing path that matches, preferring an exact match; when
// nothing matches, the name with its separators turned into '/'.
std::filesystem::path ResolveDataFile(std::string_view name);

// The largest picture or sound file the program reads.
inline constexpr std::int64_t MaximumDataFileSize = std::int64_t{64} * 1024 * 1024;

// A data file opened for reading, or the reason it was refused. Only a regular file is
// opened (a FIFO, a device or a folder is refused without waiting on it), and only one of at
// most the size bound. Owns its descriptor.
class TDataFile {
 public:
  enum class TRefusal { None, CannotOpen, TooLarge };

  explicit TDataFile(int descriptor) : descriptor_(descriptor) {}
  explicit TDataFile(TRefusal refusal, int systemError = 0)
      : refusal_(refusal), systemError_(systemError) {}
  TDataFile(TDataFile&& other) noexcept;
  TDataFile& operator=(TDataFile&&) = delete;
  TDataFile(const TDataFile&) = delete;
  TDataFile& operator=(const TDataFile&) = delete;
  ~TDataFile();

  TRefusal Refusal() const { return refusal_; }
  int Descriptor() const { return descriptor_; }
  // The system's error number when opening failed; 0 when the file is of the wrong kind.
  int SystemError() const { return systemError_; }
  // The size when it was opened.
  std::int64_t Size() const { return size_; }
  // Hands the descriptor over to the caller, who closes it.
  int Release();

 private:
  friend TDataFile OpenDataFile(std::string_view name, std::int64_t maximumSize);
  int descriptor_ = -1;
  TRefusal refusal_ = TRefusal::None;
  int systemError_ = 0;
  std::int64_t size_ = 0;
};

// Opens the data file `name` (resolved as by ResolveDataFile) when it is a regular file of at
// most `maximumSize` bytes; never blocks.
TDataFile OpenDataFile(std::string_view name, std::int64_t maximumSize);

// Reads a picture file into `into`, at the scale of `into`. The kind follows from the
// extension: ".bmp" a bitmap, ".jpg"/".jpeg" a JPEG picture.
// At a scale s above 1 the picture comes from the high-resolution variant named with "@<k>x"
// before the extension ("Images\Motor@2x.bmp"), drawn at k times the resolution: the variant
// of k = s when it exists, else that of the largest k that divides s, enlarged s / k times,
// else the plain file enlarged s times; enlarging repeats each pixel (nearest neighbour).
// A variant that exists but does not decode is an error like any other file's. Raises
// EPlatformError with
//   "Cannot open file <name>"                when the file cannot be opened or read, or is
//                                            not a regular file (a FIFO, a device, a folder),
//   "Bitmap image is not valid: <name>"      when a bitmap does not decode completely,
//   "JPEG error #<n>: <name>"                when a JPEG picture does not decode completely.
// A file larger than MaximumDataFileSize is refused unread with its kind's decoding error.
// `into` is replaced only when the whole file decoded.
void LoadPictureFile(std::string_view name, TBitmap& into);

// Decodes the bytes of the picture file `name` as LoadPictureFile does, with the same errors
// apart from the file ones; each pixel is enlarged `enlargement` times.
void DecodePicture(std::string_view name, const QByteArray& data, TBitmap& into,
                   int enlargement = 1);

// The name of the high-resolution variant of a picture file: "@<factor>x" inserted before the
// extension of the last part of the name ("Images\Upper0.jpg" -> "Images\Upper0@2x.jpg").
std::string VariantName(std::string_view name, int factor);

// The numbers reported in "JPEG error #<n>".
enum class TJpegError : int {
  NotJpeg = 53,     // the data does not start with a start-of-image marker
  Truncated = 67,   // the data ends before the end-of-image marker
  Undecodable = 42  // the decoder rejected the data
};

// Reads picture files on a thread of its own, ahead of the first LoadPictureFile for them, so
// that the reading overlaps other start-up work. Only plain bitmaps (24 bits a pixel, not
// compressed, complete) are read ahead. While the reader lives, the first LoadPictureFile of a
// name it was given, at scale 1, waits for it and takes the pixels read ahead, provided the
// name still leads to the very file that was read, unchanged (the same file, size and time of
// change); in every other case LoadPictureFile reads the file itself, as it would have, with
// the same results and errors. Names are resolved against the working directory when the
// reader starts. One reader at a time.
class TPicturesAhead {
 public:
  explicit TPicturesAhead(std::vector<std::string> names);
  ~TPicturesAhead();  // waits for the thread
  TPicturesAhead(const TPicturesAhead&) = delete;
  TPicturesAhead& operator=(const TPicturesAhead&) = delete;

  // The pixels of `name` read ahead, moved into `into`; false when there are none to take
  // (not read ahead, not a plain bitmap, changed since, or taken already).
  bool Take(std::string_view name, TBitmap& into);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

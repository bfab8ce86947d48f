#pragma once

#include <filesystem>
#include <string_view>

class TBitmap;

// Data files are named as the program spells them ("Images\Upper0.jpg", "Images/Motor.bmp"):
// relative to the working directory, either slash separating folders, letter case not
// significant. Returns the existing path that matches, preferring an exact match; when
// nothing matches, the name with its separators turned into '/'.
std::filesystem::path ResolveDataFile(std::string_view name);

// Reads a picture file into `into`. The kind follows from the extension: ".bmp" a bitmap,
// ".jpg"/".jpeg" a JPEG picture. Raises EPlatformError with
//   "Cannot open file <name>"        when the file cannot be opened or read,
//   "Bitmap image is not valid"      when a bitmap does not decode completely,
//   "JPEG error #<n>"                when a JPEG picture does not decode completely.
// `into` is replaced only when the whole file decoded.
void LoadPictureFile(std::string_view name, TBitmap& into);

// The numbers reported in "JPEG error #<n>".
enum class TJpegError : int {
  NotJpeg = 53,     // the data does not start with a start-of-image marker
  Truncated = 67,   // the data ends before the end-of-image marker
  Undecodable = 42  // the decoder rejected the data
};

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class TBitmap;

// Data files are named as the program spells them ("Images\Upper0.jpg", "Images/Motor.bmp"):
// relative to the working directory, either slash separating folders, letter case not
// significant. Returns the existing path that matches, preferring an exact match; when
// nothing matches, the name with its separators turned into '/'.
std::filesystem::path ResolveDataFile(std::string_view name);

// Reads a picture file into `into`, at the scale of `into`. The kind follows from the
// extension: ".bmp" a bitmap, ".jpg"/".jpeg" a JPEG picture.
// At a scale s above 1 the picture comes from the high-resolution variant named with "@<k>x"
// before the extension ("Images\Motor@2x.bmp"), drawn at k times the resolution: the variant
// of k = s when it exists, else that of the largest k that divides s, enlarged s / k times,
// else the plain file enlarged s times; enlarging repeats each pixel (nearest neighbour).
// A variant that exists but does not decode is an error like any other file's. Raises
// EPlatformError with
//   "Cannot open file <name>"        when the file cannot be opened or read,
//   "Bitmap image is not valid"      when a bitmap does not decode completely,
//   "JPEG error #<n>"                when a JPEG picture does not decode completely.
// `into` is replaced only when the whole file decoded.
void LoadPictureFile(std::string_view name, TBitmap& into);

// The name of the high-resolution variant of a picture file: "@<factor>x" inserted before the
// extension of the last part of the name ("Images\Upper0.jpg" -> "Images\Upper0@2x.jpg").
std::string VariantName(std::string_view name, int factor);

// The numbers reported in "JPEG error #<n>".
enum class TJpegError : int {
  NotJpeg = 53,     // the data does not start with a start-of-image marker
  Truncated = 67,   // the data ends before the end-of-image marker
  Undecodable = 42  // the decoder rejected the data
};

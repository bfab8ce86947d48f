// Fuzz target: the picture decoder path. The bytes are a picture file's content exactly as
// the program reads it; each input is decoded both as a bitmap and as a JPEG picture. A
// decoding error is the expected answer to bad data; anything else (a crash, a sanitizer
// report, an exception of another type) is a finding.
#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "platform/PictureFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const char* name : {"Images\\Fuzz.bmp", "Images\\Fuzz.jpg"}) {
    TBitmap picture;
    try {
      DecodePicture(name, bytes, picture);
    } catch (const EPlatformError&) {
      continue;
    }
    if (picture.Empty()) std::abort();  // a decoded picture always has pixels
    (void)picture.OpaqueRuns();         // what drawing it transparently reads
  }
  return 0;
}

// Picture files, the handler guard and the timer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>

#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/Image.h"
#include "platform/PictureFile.h"
#include "platform/Timer.h"

namespace fs = std::filesystem;

namespace {

class PictureFileTest : public ::testing::Test {
 protected:
  PictureFileTest()
      : folder_(fs::temp_directory_path() / ("acu-pictures-" + std::to_string(::getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "Images");
    directory_ = std::make_unique<TScopedWorkingDirectory>(folder_);
    QImage image(7, 5, QImage::Format_RGB888);
    image.fill(QColor(10, 200, 30));
    image.save("Images/Upper0.jpg", "JPEG", 100);
    image.save("Images/motor.BMP", "BMP");
  }
  ~PictureFileTest() override {
    directory_.reset();
    fs::remove_all(folder_);
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path folder_;
  std::unique_ptr<TScopedWorkingDirectory> directory_;
};

std::string ErrorOf(const std::string& name) {
  TBitmap into;
  try {
    LoadPictureFile(name, into);
  } catch (const EPlatformError& error) {
    return error.what();
  }
  return "";
}

}  // namespace

TEST_F(PictureFileTest, NamesMatchWithoutRegardToCaseOrSlash) {
  for (const char* name : {"Images\\Upper0.jpg", "Images\\upper0.jpg", "images/UPPER0.JPG",
                           "Images/Motor.bmp", "IMAGES\\motor.bmp"}) {
    TBitmap picture;
    EXPECT_NO_THROW(LoadPictureFile(name, picture)) << name;
    EXPECT_EQ(picture.Width(), 7) << name;
    EXPECT_EQ(picture.Height(), 5) << name;
  }
  EXPECT_EQ(ResolveDataFile("images\\MOTOR.bmp"), fs::path("Images/motor.BMP"));
}

TEST_F(PictureFileTest, ErrorsNameTheirCause) {
  const std::string jpeg = Read("Images/Upper0.jpg");
  const std::string bitmap = Read("Images/motor.BMP");
  Write("Images/notjpeg.jpg", "GIF89a and some more bytes");
  Write("Images/cut.jpg", jpeg.substr(0, jpeg.size() / 2));
  Write("Images/cut.bmp", bitmap.substr(0, bitmap.size() - 20));
  Write("Images/text.bmp", "hello");
  Write("Images/empty.jpg", "");
  struct TCase {
    const char* name;
    const char* error;
  };
  const TCase cases[] = {
      {"Images\\Missing.jpg", "Cannot open file Images\\Missing.jpg"},
      {"Nowhere/Motor.bmp", "Cannot open file Nowhere/Motor.bmp"},
      {"Images", "Cannot open file Images"},
      {"Images\\notjpeg.jpg", "JPEG error #53: Images\\notjpeg.jpg"},
      {"Images\\empty.jpg", "JPEG error #53: Images\\empty.jpg"},
      {"Images\\cut.jpg", "JPEG error #67: Images\\cut.jpg"},
      {"Images/cut.bmp", "Bitmap image is not valid: Images/cut.bmp"},
      {"Images\\text.bmp", "Bitmap image is not valid: Images\\text.bmp"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ErrorOf(c.name), c.error) << c.name;
}

// Something other than a regular file in place of a picture, or a file too large to be one, is
// refused at once: nothing waits on a FIFO or reads a device.
TEST_F(PictureFileTest, SpecialAndOversizedFilesAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo("Images/Upper1.jpg", 0600), 0);
  fs::create_symlink("/dev/zero", "Images/Battery.bmp");
  for (const char* name : {"Images/Big.bmp", "Images/Big.jpg"}) {
    std::ofstream{name};
    fs::resize_file(name, MaximumDataFileSize + 1);  // sparse: no disk used
  }
  struct TCase {
    const char* name;
    const char* error;
  };
  const TCase cases[] = {
      {"Images\\Upper1.jpg", "Cannot open file Images\\Upper1.jpg"},
      {"Images\\Battery.bmp", "Cannot open file Images\\Battery.bmp"},
      {"Images\\Big.bmp", "Bitmap image is not valid: Images\\Big.bmp"},
      {"Images\\Big.jpg", "JPEG error #42: Images\\Big.jpg"},
  };
  for (const TCase& c : cases) {
    auto result = std::async(std::launch::async, [&] { return ErrorOf(c.name); });
    if (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
      ADD_FAILURE() << c.name << " was not refused within 100 ms";
      // Let a reader stuck on the FIFO see its end.
      const int writer = ::open("Images/Upper1.jpg", O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    EXPECT_EQ(result.get(), c.error) << c.name;
  }
}

TEST_F(PictureFileTest, PictureIsReplacedOnlyWhenTheWholeFileDecoded) {
  TImage image(nullptr);
  image.LoadFromFile("Images\\Upper0.jpg");
  const std::string jpeg = Read("Images/Upper0.jpg");
  Write("Images/cut.jpg", jpeg.substr(0, jpeg.size() - 10));
  EXPECT_THROW(image.LoadFromFile("Images\\cut.jpg"), EPlatformError);
  EXPECT_THROW(image.LoadFromFile("Images\\gone.jpg"), EPlatformError);
  EXPECT_EQ(image.Picture().Width(), 7);
  EXPECT_NE(image.Picture().Pixel(3, 3), clBlack);
}

// Pictures read ahead are taken only while the name leads to the very file read, unchanged,
// and only once; in every other case a picture is read as without a reader, errors alike.
TEST_F(PictureFileTest, PicturesReadAheadAreTakenOnlyWhileTheFileIsTheOneRead) {
  const std::string bitmap = Read("Images/motor.BMP");
  Write("Images/Plain.bmp", bitmap);
  Write("Images/Changed.bmp", bitmap);
  Write("Images/cut.bmp", bitmap.substr(0, bitmap.size() - 20));
  TBitmap direct;
  LoadPictureFile("Images\\motor.bmp", direct);
  const auto pixelsOf = [](const TBitmap& picture) {
    std::string pixels;
    for (int y = 0; y < picture.Height(); ++y)
      pixels.append(reinterpret_cast<const char*>(picture.ScanLine(y)), picture.Width() * 3);
    return pixels;
  };
  {
    TPicturesAhead ahead({"Images\\motor.bmp", "Images/Plain.bmp", "Images/Changed.bmp",
                          "Images/cut.bmp", "Images/Missing.bmp", "Images\\Upper0.jpg"});
    TBitmap unused;
    EXPECT_FALSE(ahead.Take("Images/Other.bmp", unused));  // not read ahead
    TBitmap taken;
    EXPECT_TRUE(ahead.Take("Images\\motor.bmp", taken));  // waits for the reader
    EXPECT_EQ(pixelsOf(taken), pixelsOf(direct));
    EXPECT_FALSE(ahead.Take("Images\\motor.bmp", taken)) << "taken once";
    // Rewritten after the reader read it (another size, so its identity tells it apart).
    QImage other(4, 4, QImage::Format_RGB888);
    other.fill(QColor(1, 2, 3));
    other.save("Images/Changed.bmp", "BMP");
    TBitmap scaled;
    scaled.SetScale(2);
    EXPECT_FALSE(ahead.Take("Images/Plain.bmp", scaled)) << "only at scale 1";

    // Through LoadPictureFile, which consults the reader.
    TBitmap changed;
    LoadPictureFile("Images/Changed.bmp", changed);
    EXPECT_EQ(changed.Width(), 4);
    EXPECT_EQ(changed.Pixel(1, 1), RGBColour(1, 2, 3));
    EXPECT_EQ(ErrorOf("Images/cut.bmp"), "Bitmap image is not valid: Images/cut.bmp");
    EXPECT_EQ(ErrorOf("Images/Missing.bmp"), "Cannot open file Images/Missing.bmp");
    TBitmap jpeg;
    LoadPictureFile("Images\\Upper0.jpg", jpeg);
    EXPECT_EQ(jpeg.Width(), 7);
  }
  // No reader any more: the file is read.
  TBitmap again;
  LoadPictureFile("Images/Plain.bmp", again);
  EXPECT_EQ(pixelsOf(again), pixelsOf(direct));
}

// At a scale above 1 the "@<k>x" variant is read where it exists (any case, either slash),
// else the largest variant whose factor divides the scale, else the plain file, enlarged to
// make up the rest.
TEST_F(PictureFileTest, ScaledPicturesComeFromVariantsOrAreEnlarged) {
  EXPECT_EQ(VariantName("Images\\Motor.bmp", 2), "Images\\Motor@2x.bmp");
  EXPECT_EQ(VariantName("Images/Upper-1.jpg", 3), "Images/Upper-1@3x.jpg");
  EXPECT_EQ(VariantName("v1.0/Plain", 2), "v1.0/Plain@2x");
  QImage variant(14, 10, QImage::Format_RGB888);
  variant.fill(QColor(200, 10, 10));
  variant.save("Images/MOTOR@2X.bmp", "BMP");
  struct TCase {
    int scale;
    int width;  // 7 plain, 14 the variant
    TColor colour;
  };
  const TColor plain = RGBColour(10, 200, 30);
  const TColor red = RGBColour(200, 10, 10);
  for (const TCase& c :
       {TCase{1, 7, plain}, TCase{2, 14, red}, TCase{3, 21, plain}, TCase{4, 28, red}}) {
    SCOPED_TRACE(c.scale);
    TBitmap picture;
    picture.SetScale(c.scale);
    LoadPictureFile("images\\Motor.bmp", picture);
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.width * 5 / 7);
    EXPECT_EQ(picture.Scale(), c.scale);
    EXPECT_EQ(picture.Pixel(c.width - 1, 0), c.colour);
  }
  // A plain picture enlarged repeats each pixel in a block.
  QImage corner(2, 1, QImage::Format_RGB888);
  corner.setPixelColor(0, 0, QColor(0, 0, 255));
  corner.setPixelColor(1, 0, QColor(255, 255, 255));
  corner.save("Images/corner.bmp", "BMP");
  TBitmap enlarged;
  enlarged.SetScale(3);
  LoadPictureFile("Images/corner.bmp", enlarged);
  EXPECT_EQ(enlarged.Width(), 6);
  EXPECT_EQ(enlarged.Height(), 3);
  EXPECT_EQ(enlarged.Pixel(2, 2), clBlue);
  EXPECT_EQ(enlarged.Pixel(3, 0), clWhite);
  // A variant that does not decode is an error; a missing plain file names the plain file.
  Write("Images/Upper0@2x.jpg", "GIF89a");
  TBitmap broken;
  broken.SetScale(2);
  EXPECT_THROW(LoadPictureFile("Images\\Upper0.jpg", broken), EPlatformError);
  EXPECT_TRUE(broken.Empty());
  try {
    LoadPictureFile("Images\\Gone.bmp", broken);
    ADD_FAILURE() << "no error";
  } catch (const EPlatformError& error) {
    EXPECT_STREQ(error.what(), "Cannot open file Images\\Gone.bmp");
  }
}

namespace {}  // namespace

// The common 24-bit bitmaps are read without the decoder; they must come out exactly as the
// decoder gives them: rows bottom-up or (negative height) top-down, widths that need padding.
TEST(PlainBitmapTest, ReadsAsTheDecoderDoes) {
  const auto bytes = [](const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return data;
  };
  for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(3, 2), QSize(5, 4), QSize(17, 9)}) {
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x * 40, y * 50, 7 + x * y));
    }
    const QByteArray bottomUp = bytes(image);
    ASSERT_EQ(bottomUp.size() > 30 && bottomUp[28] == 24, true) << "a 24-bit file";
    // The same picture stored top-down: rows in the other order and a negative height.
    QByteArray topDown = bottomUp.left(54);
    const int rowBytes = ((size.width() * 3 + 3) / 4) * 4;
    for (int row = size.height() - 1; row >= 0; --row)
      topDown += bottomUp.mid(54 + row * rowBytes, rowBytes);
    const std::int32_t negative = -size.height();
    std::memcpy(topDown.data() + 22, &negative, 4);
    for (const bool fromTop : {false, true}) {
      TBitmap read;
      DecodePicture("picture.bmp", fromTop ? topDown : bottomUp, read);
      TBitmap want;
      want.AssignImage(image);
      EXPECT_EQ(DescribeDifferences(read, want), "")
          << size.width() << "x" << size.height() << (fromTop ? " top-down" : "");
    }
  }
}

TEST(HandlerGuardTest, ErrorsAreShownAndTheProgramCarriesOn) {
  TRecordingReporter reporter;
  THandlerGuard guard(reporter);
  EXPECT_TRUE(guard.Run(THandlerSource::Click, [] {}));
  EXPECT_FALSE(guard.Run(THandlerSource::Click, [] { throw EPlatformError("one"); }));
  EXPECT_FALSE(guard.Run(THandlerSource::Click, [] { throw EPlatformError("one"); }));
  EXPECT_EQ(reporter.shown, (std::vector<std::string>{"one", "one"}));
}

// A timer failing on every tick shows one box, not one per tick, also while the box is waiting
// to be shown or open; once a tick succeeds, a new failure is shown again. A timer's box comes
// from the event loop after its handler has returned; a click's at once.
TEST(HandlerGuardTest, RepeatingTimerErrorsDoNotStackUp) {
  TRecordingReporter reporter;
  THandlerGuard guard(reporter);
  const auto failingTick = [] { throw EPlatformError("Cannot open file Images/Motor.bmp"); };
  bool firstBox = true;
  reporter.whileOpen = [&] {
    // The box's own event loop keeps the timers running.
    if (!firstBox) return;
    firstBox = false;
    for (int i = 0; i < 5; ++i) guard.Run(THandlerSource::StepTimer, failingTick);
    guard.Run(THandlerSource::FrameTimer, [] { throw EPlatformError("other"); });
    guard.Run(THandlerSource::Click, [] { throw EPlatformError("click"); });
  };
  guard.Run(THandlerSource::StepTimer, failingTick);
  EXPECT_TRUE(reporter.shown.empty());
  for (int i = 0; i < 5; ++i) guard.Run(THandlerSource::StepTimer, failingTick);
  QCoreApplication::processEvents();
  for (int i = 0; i < 5; ++i) guard.Run(THandlerSource::StepTimer, failingTick);
  QCoreApplication::processEvents();
  EXPECT_EQ(reporter.shown.size(), 1u);
  guard.Run(THandlerSource::StepTimer, [] {});
  guard.Run(THandlerSource::StepTimer, failingTick);
  QCoreApplication::processEvents();
  EXPECT_EQ(reporter.shown.size(), 2u);
  guard.Run(THandlerSource::Click, [] { throw EPlatformError("click"); });
  EXPECT_EQ(reporter.shown.size(), 3u);
}

// A box still waiting to be shown is dropped with its guard.
TEST(HandlerGuardTest, WaitingBoxGoesWithTheGuard) {
  TRecordingReporter reporter;
  {
    THandlerGuard guard(reporter);
    guard.Run(THandlerSource::FrameTimer, [] { throw EPlatformError("late"); });
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(reporter.shown.empty());
}

TEST(TimerTest, EnablingARunningTimerKeepsItsPhase) {
  TTimer timer(100, false);
  int ticks = 0;
  timer.SetOnTimer([&] { ++ticks; });
  timer.SetEnabled(true);
  QElapsedTimer clock;
  clock.start();
  // Re-enable every 30 ms: a restart each time would never let the 100 ms tick come.
  while (clock.elapsed() < 450) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (clock.elapsed() % 30 < 10) timer.SetEnabled(true);
  }
  EXPECT_GE(ticks, 1);
  timer.SetEnabled(false);
  const int stopped = ticks;
  clock.restart();
  while (clock.elapsed() < 250) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(ticks, stopped);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 100);
}

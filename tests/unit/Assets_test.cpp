// The generated pictures and sounds in the run folder, checked against the geometry the
// program assumes: where wires land, what the program draws over the pictures, where the
// selector hover zones expect each notch's pointer, and how the sounds must be encoded.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/Parts.h"
#include "model/SelectorZones.h"

namespace {

constexpr QRgb Paper = qRgb(255, 255, 170);

QImage LoadPicture(const std::string& name) {
  const auto path = RunDir() / "Images" / name;
  const QImage image(QString::fromStdString(path.string()));
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

double Distance(QRgb one, QRgb two) {
  const double red = qRed(one) - qRed(two);
  const double green = qGreen(one) - qGreen(two);
  const double blue = qBlue(one) - qBlue(two);
  return std::sqrt(red * red + green * green + blue * blue);
}

// Where `colour` lies on the way from `from` to `to` (0 at `from`, 1 at `to`), and how far
// off that straight line it is.
struct TOnLine {
  double share;
  double offLine;
};
TOnLine Project(QRgb colour, QRgb from, QRgb to) {
  const double dr = qRed(to) - qRed(from), dg = qGreen(to) - qGreen(from),
               db = qBlue(to) - qBlue(from);
  const double cr = qRed(colour) - qRed(from), cg = qGreen(colour) - qGreen(from),
               cb = qBlue(colour) - qBlue(from);
  const double share = (cr * dr + cg * dg + cb * db) / (dr * dr + dg * dg + db * db);
  const double er = cr - share * dr, eg = cg - share * dg, eb = cb - share * db;
  return {share, std::sqrt(er * er + eg * eg + eb * eb)};
}

std::string Hex(QRgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFF);
  return text;
}

// ---------------------------------------------------------------------------------------------
// File kinds and sizes

enum class TKind { Bmp24, BaselineJpeg };

struct TPictureCase {
  const char* name;
  TKind kind;
  int minWidth, maxWidth, minHeight, maxHeight;
};

// Bounds follow from where each picture is drawn and what lies around it on the diagram.
constexpr TPictureCase PictureCases[] = {
    {"background.bmp", TKind::Bmp24, 943, 943, 642, 642},
    // Terminals at x 43..75, y 88; neighbouring actuators are 95 pixels apart.
    {"Motor.bmp", TKind::Bmp24, 90, 100, 89, 92},
    // At (30, 560): right edge left of W16/W18 (x 144..), bottom inside the diagram.
    {"Battery.bmp", TKind::Bmp24, 80, 114, 50, 82},
    // At (830, 400): inside the diagram's width, above its caption at y 480.
    {"Compressor.bmp", TKind::Bmp24, 70, 108, 50, 80},
    // At (30, 430): left of W23 (x 128..), above the "Fuse 11" caption at y 493.
    {"Fuses.jpg", TKind::BaselineJpeg, 40, 90, 30, 60},
    {"Upper-4.jpg", TKind::BaselineJpeg, 150, 175, 120, 136},
    {"Upper-3.jpg", TKind::BaselineJpeg, 150, 175, 120, 136},
    {"Upper-2.jpg", TKind::BaselineJpeg, 150, 175, 120, 136},
    {"Upper-1.jpg", TKind::BaselineJpeg, 150, 175, 120, 136},
    {"Upper0.jpg", TKind::BaselineJpeg, 150, 175, 120, 136},
    {"Upper1.jpg", TKind::BaselineJpeg, 150, 175, 120, 136},
    {"Upper2.jpg", TKind::BaselineJpeg, 150, 175, 120, 136},
    {"Upper3.jpg", TKind::BaselineJpeg, 150, 175, 120, 136},
    {"Upper4.jpg", TKind::BaselineJpeg, 150, 175, 120, 136},
    {"Lower0.jpg", TKind::BaselineJpeg, 130, 158, 120, 136},
    {"Lower1.jpg", TKind::BaselineJpeg, 130, 158, 120, 136},
    {"Lower2.jpg", TKind::BaselineJpeg, 130, 158, 120, 136},
    {"Lower3.jpg", TKind::BaselineJpeg, 130, 158, 120, 136},
    {"Lower4.jpg", TKind::BaselineJpeg, 130, 158, 120, 136},
};

// The frame marker of a JPEG: 0xC0 baseline, 0xC2 progressive, ...; 0 if none is found.
int JpegFrameMarker(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 0;
  std::size_t at = 2;
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const int marker = bytes[at + 1];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return marker;
    }
    at += 2 + (static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3]);
  }
  return 0;
}

TEST(AssetPictures, HaveTheirFileKindAndFitTheirPlaceOnTheDiagram) {
  for (const TPictureCase& entry : PictureCases) {
    SCOPED_TRACE(entry.name);
    const auto bytes = ReadBytes(RunDir() / "Images" / entry.name);
    ASSERT_FALSE(bytes.empty()) << "missing";
    if (entry.kind == TKind::Bmp24) {
      ASSERT_GE(bytes.size(), 54u);
      EXPECT_EQ(bytes[0], 'B');
      EXPECT_EQ(bytes[1], 'M');
      EXPECT_EQ(bytes[28] | bytes[29] << 8, 24) << "bits per pixel";
      EXPECT_EQ(bytes[30] | bytes[31] << 8 | bytes[32] << 16 | bytes[33] << 24, 0) << "compression";
    } else {
      EXPECT_EQ(JpegFrameMarker(bytes), 0xC0) << "not a baseline JPEG";
    }
    const QImage image = LoadPicture(entry.name);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), entry.minWidth);
    EXPECT_LE(image.width(), entry.maxWidth);
    EXPECT_GE(image.height(), entry.minHeight);
    EXPECT_LE(image.height(), entry.maxHeight);
  }
}

TEST(AssetPictures, BackgroundIsPlainPaper) {
  const QImage image = LoadPicture("background.bmp");
  ASSERT_FALSE(image.isNull());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ASSERT_EQ(At(image, x, y), Paper) << "at " << x << "," << y;
    }
  }
}

// Opaque pictures lie on the paper: their background must meet it without a visible seam.
TEST(AssetPictures, OpaquePicturesSitOnThePaper) {
  for (const TPictureCase& entry : PictureCases) {
    if (entry.kind != TKind::BaselineJpeg) continue;
    SCOPED_TRACE(entry.name);
    const QImage image = LoadPicture(entry.name);
    ASSERT_FALSE(image.isNull());
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{image.width() - 1, 0}, std::pair{0, image.height() - 1},
          std::pair{image.width() - 1, image.height() - 1}}) {
      EXPECT_LE(Distance(At(image, x, y), Paper), 1.8)
          << Hex(At(image, x, y)) << " at " << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Transparent pictures: the bottom-left pixel's colour is left out when drawn.

class TransparentPicture : public testing::TestWithParam<const char*> {};

// The key colour is a uniform backdrop that no part of the art uses, and the art's anti-aliased
// edges blend into the paper the picture is drawn on, never into the key colour (which would
// leave a coloured fringe on the diagram).
TEST_P(TransparentPicture, KeyIsOnlyBackdropAndEdgesBlendIntoPaper) {
  const QImage image = LoadPicture(GetParam());
  ASSERT_FALSE(image.isNull());
  const QRgb key = At(image, 0, image.height() - 1);
  ASSERT_GT(Distance(key, Paper), 150) << "key " << Hex(key) << " too close to the paper";
  EXPECT_EQ(At(image, 0, 0), key);
  EXPECT_EQ(At(image, image.width() - 1, 0), key);
  EXPECT_EQ(At(image, image.width() - 1, image.height() - 1), key);

  int keyPixels = 0;
  int edgePixels = 0;
  int edgesNearerPaper = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb colour = At(image, x, y);
      if (colour == key) {
        ++keyPixels;
        continue;
      }
      // Art blended over the key would come out near the key colour.
      ASSERT_GT(Distance(colour, key), 96) << Hex(colour) << " at " << x << "," << y;
      // An element drawn in the key colour would leave key-over-paper blends at its edges.
      const TOnLine line = Project(colour, Paper, key);
      ASSERT_FALSE(line.share > 0.08 && line.share < 1.0 && line.offLine < 8)
          << "key-coloured edge " << Hex(colour) << " at " << x << "," << y;
      const bool besideKey = (x > 0 && At(image, x - 1, y) == key) ||
                             (x + 1 < image.width() && At(image, x + 1, y) == key) ||
                             (y > 0 && At(image, x, y - 1) == key) ||
                             (y + 1 < image.height() && At(image, x, y + 1) == key);
      if (besideKey) {
        ++edgePixels;
        if (Distance(colour, Paper) < Distance(colour, key)) ++edgesNearerPaper;
      }
    }
  }
  EXPECT_GT(keyPixels, image.width() * image.height() / 10) << "no transparent backdrop";
  ASSERT_GT(edgePixels, 0);
  // Outline pixels right at the backdrop are partly paper, partly art; most lean to the paper.
  EXPECT_GT(edgesNearerPaper * 10, edgePixels * 7) << edgesNearerPaper << " of " << edgePixels;
}

INSTANTIATE_TEST_SUITE_P(AssetPictures, TransparentPicture,
                         testing::Values("Motor.bmp", "Battery.bmp", "Compressor.bmp"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// What the program draws over the actuator body and where its wires end: the flap and rod in
// x 0..68, y 20..69 on the key colour, and five pins, x 43..75 at y 88, reached by 6-pixel wires
// from below.
TEST(AssetPictures, MotorLeavesTheFlapRoomFreeAndCarriesFivePins) {
  const QImage image = LoadPicture("Motor.bmp");
  ASSERT_FALSE(image.isNull());
  const QRgb key = At(image, 0, image.height() - 1);
  for (int y = 20; y <= 69; ++y) {
    for (int x = 0; x <= 68; ++x) {
      ASSERT_EQ(At(image, x, y), key) << "art in the flap room at " << x << "," << y;
    }
  }
  constexpr int TerminalY = 88;
  constexpr std::array TerminalX{43, 51, 59, 67, 75};
  for (const int x : TerminalX) {
    SCOPED_TRACE("terminal x " + std::to_string(x));
    // A pin from the connector down to the contact point, visible above the wire's end.
    for (int y = TerminalY - 8; y <= TerminalY; ++y) EXPECT_NE(At(image, x, y), key) << "y " << y;
    int left = x;
    int right = x;
    while (left > 0 && At(image, left - 1, TerminalY) != key) --left;
    while (right + 1 < image.width() && At(image, right + 1, TerminalY) != key) ++right;
    EXPECT_GE(right - left + 1, 3) << "pin too thin";
    EXPECT_LE(right - left + 1, 6) << "pin merges with its neighbour";
    EXPECT_EQ(At(image, x + 4, TerminalY), key) << "no gap to the next pin";
  }
  // The pins are the bottom of the body.
  for (int y = TerminalY + 2; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(At(image, x, y), key) << x << "," << y;
  }
}

// Wires W1 (battery + post, from above at diagram x 104, ending at y 565) and W100 (compressor
// clutch, from above at x 850, ending at y 442) land on a terminal, and nothing of the picture
// lies under the incoming wire.
struct TWireLanding {
  const char* picture;
  int wireX;  // picture coordinates
  int endY;
};
constexpr TWireLanding WireLandings[] = {
    {"Battery.bmp", 104 - 30, 565 - 560},
    {"Compressor.bmp", 850 - 830, 442 - 400},
};

TEST(AssetPictures, WiresFromAboveLandOnATerminal) {
  for (const TWireLanding& landing : WireLandings) {
    SCOPED_TRACE(landing.picture);
    const QImage image = LoadPicture(landing.picture);
    ASSERT_FALSE(image.isNull());
    const QRgb key = At(image, 0, image.height() - 1);
    for (int y = landing.endY - 1; y <= landing.endY + 3; ++y) {
      for (int x = landing.wireX - 3; x <= landing.wireX + 3; ++x) {
        EXPECT_NE(At(image, x, y), key) << "no terminal at " << x << "," << y;
      }
    }
    // The wire (6 pixels wide, round end) covers up to 3 pixels above its end point; the
    // picture leaves the column above that free.
    for (int y = 0; y < landing.endY - 4; ++y) {
      for (int x = landing.wireX - 3; x <= landing.wireX + 2; ++x) {
        EXPECT_EQ(At(image, x, y), key) << "art under the wire at " << x << "," << y;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Selector pictures: the pointer of notch n stands where the hover zones of notch n leave a gap.

struct TSelectorCase {
  const char* stem;
  std::span<const selector::TZone> zones;
  int left, top;  // the picture's place on the diagram
  int lowest, highest;
};

const TSelectorCase SelectorCases[] = {
    {"Upper", selector::UpperZones, layout::UpperSwitch.left, layout::UpperSwitch.top, -4, 4},
    {"Lower", selector::LowerZones, layout::LowerSwitch.left, layout::LowerSwitch.top, 0, 4},
};

enum class TAxis { X, Y };

// One turn zone of a notch as the half-plane it is inside the picture: the pointer's tip has to
// lie beyond `limit` (diagram pixels) on the side away from the zone.
struct TZoneSide {
  TAxis axis;
  int limit;
  bool zoneBelow;  // the zone covers the coordinates up to `limit`
};

// A zone's bounds at or next to the picture's own edges only separate the two selectors; the
// one bound inside the picture says which side of the pointer the zone is on.
std::vector<TZoneSide> ZoneSides(const TSelectorCase& selectorCase, const QImage& image,
                                 int notch) {
  const int right = selectorCase.left + image.width() - 1;
  const int bottom = selectorCase.top + image.height() - 1;
  std::vector<TZoneSide> sides;
  for (const selector::TZone& zone : selectorCase.zones) {
    if (zone.notch != notch) continue;
    if (zone.maxX != selector::Open && zone.maxX < right - 1)
      sides.push_back({TAxis::X, zone.maxX, true});
    if (zone.minX != selector::OpenLow && zone.minX > selectorCase.left + 1) {
      sides.push_back({TAxis::X, zone.minX, false});
    }
    if (zone.maxY != selector::Open && zone.maxY < bottom - 1)
      sides.push_back({TAxis::Y, zone.maxY, true});
    if (zone.minY != selector::OpenLow && zone.minY > selectorCase.top + 1) {
      sides.push_back({TAxis::Y, zone.minY, false});
    }
  }
  return sides;
}

bool IsPointerTip(QRgb colour) {
  // The tip's signal orange (255, 122, 0), allowing for JPEG. Red marks blended with the paper
  // never get this little blue at this much green.
  return qRed(colour) >= 215 && qGreen(colour) >= 80 && qGreen(colour) <= 170 &&
         qBlue(colour) <= 50;
}

struct TTip {
  int pixels = 0;
  double x = 0;  // centroid, picture pixels
  double y = 0;
  double spread = 0;  // largest distance of a tip pixel from the centroid
};

TTip FindTip(const QImage& image) {
  TTip tip;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!IsPointerTip(At(image, x, y))) continue;
      ++tip.pixels;
      tip.x += x;
      tip.y += y;
    }
  }
  if (tip.pixels == 0) return tip;
  tip.x /= tip.pixels;
  tip.y /= tip.pixels;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (IsPointerTip(At(image, x, y))) {
        tip.spread = std::max(tip.spread, std::hypot(x - tip.x, y - tip.y));
      }
    }
  }
  return tip;
}

TEST(AssetPictures, SelectorPointerStandsInTheGapOfItsNotchZones) {
  for (const TSelectorCase& selectorCase : SelectorCases) {
    std::vector<TTip> tips;
    QSize size;
    for (int notch = selectorCase.lowest; notch <= selectorCase.highest; ++notch) {
      const std::string name = selectorCase.stem + std::to_string(notch) + ".jpg";
      SCOPED_TRACE(name);
      const QImage image = LoadPicture(name);
      ASSERT_FALSE(image.isNull());
      if (size.isEmpty()) size = image.size();
      EXPECT_EQ(image.size(), size) << "all notches of a selector have one size";

      const TTip tip = FindTip(image);
      ASSERT_GE(tip.pixels, 8) << "no pointer tip found";
      EXPECT_LE(tip.spread, 7.0) << "the tip colour is not one compact tip";
      EXPECT_TRUE(tip.x >= 3 && tip.x <= image.width() - 4 && tip.y >= 3 &&
                  tip.y <= image.height() - 4)
          << "tip at " << tip.x << "," << tip.y;
      tips.push_back(tip);

      const std::vector<TZoneSide> sides = ZoneSides(selectorCase, image, notch);
      ASSERT_FALSE(sides.empty());
      const TAxis axis = sides.front().axis;
      std::optional<int> zoneBelow;  // nearest bound of the zones on the low side
      std::optional<int> zoneAbove;
      for (const TZoneSide& side : sides) {
        ASSERT_EQ(side.axis, axis) << "the zones of one notch bound one coordinate";
        if (side.zoneBelow)
          zoneBelow = std::max(zoneBelow.value_or(side.limit), side.limit);
        else
          zoneAbove = std::min(zoneAbove.value_or(side.limit), side.limit);
      }
      // The tip's coordinate across the zones, in diagram pixels.
      const double across = axis == TAxis::X ? selectorCase.left + tip.x : selectorCase.top + tip.y;
      if (zoneBelow && zoneAbove) {
        EXPECT_NEAR(across, (*zoneBelow + *zoneAbove) / 2.0, 1.5)
            << "zones end at " << *zoneBelow << " and start at " << *zoneAbove;
      } else if (zoneBelow) {
        EXPECT_GE(across, *zoneBelow + 2.0);
        EXPECT_LE(across, *zoneBelow + 12.0) << "tip far from the zone beside it";
      } else {
        EXPECT_LE(across, *zoneAbove - 2.0);
        EXPECT_GE(across, *zoneAbove - 12.0) << "tip far from the zone beside it";
      }
    }
    // Every notch has its own pointer position.
    for (std::size_t one = 0; one < tips.size(); ++one) {
      for (std::size_t other = one + 1; other < tips.size(); ++other) {
        EXPECT_GT(std::hypot(tips[one].x - tips[other].x, tips[one].y - tips[other].y), 8.0)
            << selectorCase.stem << " notches " << selectorCase.lowest + static_cast<int>(one)
            << " and " << selectorCase.lowest + static_cast<int>(other);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// High-resolution variants: "<name>@2x.<ext>" beside every picture, the same layout drawn at
// twice the resolution.

std::string VariantOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "@2x" + name.substr(dot);
}

TEST(AssetPictures, VariantsAreTheSameLayoutAtTwiceTheResolution) {
  for (const TPictureCase& entry : PictureCases) {
    const std::string name = VariantOf(entry.name);
    SCOPED_TRACE(name);
    const auto bytes = ReadBytes(RunDir() / "Images" / name);
    ASSERT_FALSE(bytes.empty()) << "missing";
    if (entry.kind == TKind::Bmp24)
      EXPECT_EQ(bytes[28] | bytes[29] << 8, 24) << "bits per pixel";
    else
      EXPECT_EQ(JpegFrameMarker(bytes), 0xC0) << "not a baseline JPEG";
    const QImage plain = LoadPicture(entry.name);
    const QImage image = LoadPicture(name);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), plain.size() * 2);
    // The variant shows the same picture: shrunk by averaging 2 x 2 blocks it is close to the
    // plain one.
    const QImage shrunk =
        image.scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double total = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x) total += Distance(At(shrunk, x, y), At(plain, x, y));
    EXPECT_LT(total / (plain.width() * plain.height()), 20.0);
    if (entry.kind == TKind::BaselineJpeg) {
      EXPECT_LE(Distance(At(image, 0, 0), Paper), 1.8);
      EXPECT_LE(Distance(At(image, image.width() - 1, image.height() - 1), Paper), 1.8);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AssetVariants, TransparentPicture,
                         testing::Values("Motor@2x.bmp", "Battery@2x.bmp", "Compressor@2x.bmp"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('@'));
                         });

// The actuator's variant at the doubled geometry: the flap room is x 0..137, y 40..139, and the
// pins stand at x 86, 102, 118, 134, 150 down to y 177, with nothing below.
TEST(AssetPictures, MotorVariantLeavesTheDoubledFlapRoomFreeAndCarriesFivePins) {
  const QImage image = LoadPicture("Motor@2x.bmp");
  ASSERT_FALSE(image.isNull());
  const QRgb key = At(image, 0, image.height() - 1);
  for (int y = 40; y <= 139; ++y) {
    for (int x = 0; x <= 137; ++x) {
      ASSERT_EQ(At(image, x, y), key) << "art in the flap room at " << x << "," << y;
    }
  }
  for (const int x : {86, 102, 118, 134, 150}) {
    SCOPED_TRACE("terminal x " + std::to_string(x));
    for (int y = 160; y <= 177; ++y) {
      EXPECT_NE(At(image, x, y), key) << "y " << y;
      EXPECT_NE(At(image, x + 1, y), key) << "y " << y;
    }
    EXPECT_EQ(At(image, x + 8, 176), key) << "no gap to the next pin";
  }
  for (int y = 180; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(At(image, x, y), key) << x << "," << y;
  }
}

// ---------------------------------------------------------------------------------------------
// Sounds

struct TSoundCase {
  const char* name;
  double minSeconds;
  double maxSeconds;
};

constexpr TSoundCase SoundCases[] = {
    {"Switch.wav", 0.080, 0.150},
    {"CLICKERX.WAV", 0.100, 0.200},
    {"Motor.wav", 1.8, 2.2},
};

struct TSound {
  SF_INFO info{};
  std::vector<double> mono;  // channels averaged, full scale 1.0
};

std::optional<TSound> ReadSound(const std::string& name) {
  TSound sound;
  SNDFILE* file = sf_open((RunDir() / name).string().c_str(), SFM_READ, &sound.info);
  if (file == nullptr) return std::nullopt;
  std::vector<double> frames(static_cast<std::size_t>(sound.info.frames * sound.info.channels));
  sf_readf_double(file, frames.data(), sound.info.frames);
  sf_close(file);
  for (sf_count_t frame = 0; frame < sound.info.frames; ++frame) {
    double sum = 0;
    for (int channel = 0; channel < sound.info.channels; ++channel) {
      sum += frames[static_cast<std::size_t>(frame * sound.info.channels + channel)];
    }
    sound.mono.push_back(sum / sound.info.channels);
  }
  return sound;
}

double PeakOf(std::span<const double> samples) {
  double peak = 0;
  for (const double value : samples) peak = std::max(peak, std::abs(value));
  return peak;
}

TEST(AssetSounds, AreShortCleanPcmWavs) {
  for (const TSoundCase& entry : SoundCases) {
    SCOPED_TRACE(entry.name);
    const auto sound = ReadSound(entry.name);
    ASSERT_TRUE(sound) << sf_strerror(nullptr);
    EXPECT_EQ(sound->info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
    EXPECT_EQ(sound->info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    EXPECT_TRUE(sound->info.samplerate == 44100 || sound->info.samplerate == 22050)
        << sound->info.samplerate;
    EXPECT_TRUE(sound->info.channels == 1 || sound->info.channels == 2) << sound->info.channels;
    const double seconds = static_cast<double>(sound->info.frames) / sound->info.samplerate;
    EXPECT_GE(seconds, entry.minSeconds);
    EXPECT_LE(seconds, entry.maxSeconds);

    const std::span<const double> samples = sound->mono;
    ASSERT_GT(samples.size(), 100u);
    const double peak = PeakOf(samples);
    EXPECT_LE(peak, 0.891) << "above -1 dBFS";
    EXPECT_GE(peak, 0.25) << "too quiet";
    // No click where playback starts or stops: silence at both ends, faded over the first and
    // last millisecond.
    const std::size_t millisecond = static_cast<std::size_t>(sound->info.samplerate / 1000);
    EXPECT_LE(std::abs(samples.front()), 0.002);
    EXPECT_LE(std::abs(samples.back()), 0.002);
    EXPECT_LE(PeakOf(samples.first(millisecond)), 0.05 * peak);
    EXPECT_LE(PeakOf(samples.last(millisecond)), 0.05 * peak);
  }
}

double RootMeanSquare(std::span<const double> samples) {
  double sum = 0;
  for (const double value : samples) sum += value * value;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The motor runs steadily between its fades: no gaps, no bursts.
TEST(AssetSounds, MotorRunsSteadily) {
  const auto sound = ReadSound("Motor.wav");
  ASSERT_TRUE(sound);
  const std::span<const double> samples = sound->mono;
  const auto window = static_cast<std::size_t>(sound->info.samplerate / 10);
  const double overall = RootMeanSquare(samples.subspan(window, samples.size() - 2 * window));
  EXPECT_GT(overall, 0.1);
  for (std::size_t start = window; start + 2 * window <= samples.size(); start += window) {
    const double level = RootMeanSquare(samples.subspan(start, window));
    EXPECT_GT(level, overall / 1.6) << "dip at " << start;
    EXPECT_LT(level, overall * 1.6) << "burst at " << start;
  }
}

// The clicks are transients: loud at the snap, then dying away well before the end.
TEST(AssetSounds, ClicksDieAway) {
  for (const char* name : {"Switch.wav", "CLICKERX.WAV"}) {
    SCOPED_TRACE(name);
    const auto sound = ReadSound(name);
    ASSERT_TRUE(sound);
    const std::span<const double> samples = sound->mono;
    const std::size_t tail = samples.size() / 5;
    EXPECT_LT(PeakOf(samples.last(tail)), PeakOf(samples) / 8);
  }
}

}  // namespace

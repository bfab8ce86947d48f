#include "platform/DefaultFont.h"

#include <fontconfig/fontconfig.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <system_error>

namespace {

constexpr const char* CondensedFamily = "DejaVu Sans Condensed";
constexpr int DesignedPixelSize = 11;
constexpr int SmallestPixelSize = 6;

QFont Face(const QString& family, int pixelSize) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  return font;
}

// The face FitDefaultFont chose instead of the condensed one; empty while it has not run or
// found the condensed face.
std::optional<QFont>& FallbackFace() {
  static std::optional<QFont> face;
  return face;
}

}  // namespace

QFont DefaultFont() {
  if (const auto& fallback = FallbackFace()) return *fallback;
  return Face(QString::fromLatin1(CondensedFamily), DesignedPixelSize);
}

bool TextFits(const QFont& font, const TTextRoom& room) {
  // Painted as the canvas paints text, black on white; the ink is every pixel not left white.
  const QString text = QString::fromUtf8(room.text);
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(text) + metrics.maxWidth();
  if (width <= 0 || metrics.height() <= 0) return true;
  QImage image(width, metrics.height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(0, metrics.ascent(), text);
  }
  int inkEnd = 0;  // one past the rightmost inked column
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = image.width() - 1; x >= inkEnd; --x) {
      if (row[x] != qRgb(255, 255, 255)) {
        inkEnd = x + 1;
        break;
      }
    }
  }
  return room.left + inkEnd <= room.limit;
}

QFont FitDefaultFont(std::span<const TTextRoom> rooms) {
  FallbackFace().reset();
  const QFont condensed = DefaultFont();
  if (QFontInfo(condensed).family() == QString::fromLatin1(CondensedFamily)) return condensed;

  // The sans face fontconfig gives; where even its smallest size does not fit, that size.
  QFont chosen;
  for (int pixelSize = DesignedPixelSize; pixelSize >= SmallestPixelSize; --pixelSize) {
    QFont sans = Face(QStringLiteral("Sans Serif"), pixelSize);
    sans.setStyleHint(QFont::SansSerif);
    chosen = sans;
    if (std::all_of(rooms.begin(), rooms.end(),
                    [&](const TTextRoom& room) { return TextFits(sans, room); }))
      break;
  }
  FallbackFace() = chosen;
  return chosen;
}

TFontConfigurationAhead::TFontConfigurationAhead() {
  try {
    reader_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: the first font reads the configuration itself.
  }
}

void TFontConfigurationAhead::Wait() {
  if (reader_.joinable()) reader_.join();
}

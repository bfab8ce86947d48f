#include "platform/DefaultFont.h"

QFont DefaultFont() {
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setPixelSize(11);
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  return font;
}

#pragma once

#include <QColor>

#include "platform/Colour.h"

// A colour value as Qt's painters take it.
inline QColor ToQColor(TColor colour) {
  return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

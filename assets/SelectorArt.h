#pragma once

#include <QImage>
#include <QRgb>

// The selector pictures: a rotary knob over a dial, one picture per notch with the knob's
// pointer on that notch. The notch places come from the hover-zone table the program uses
// (model/SelectorZones.h): where the table leaves a gap between the zones that turn the knob
// down and up, the pointer's tip sits in the middle of that gap.

namespace selectors {

enum class TSelector { Upper, Lower };

constexpr int UpperWidth = 175;  // x 288..462 of the diagram
constexpr int UpperHeight = 136;
constexpr int LowerWidth = 158;  // x 463..620
constexpr int LowerHeight = 136;

// The pointer's tip is painted in this colour and no other part of the picture uses it.
constexpr QRgb PointerTip = qRgb(255, 122, 0);

// The notches of a selector, lowest first.
int LowestNotch(TSelector selector);
int HighestNotch(TSelector selector);

// The finished picture of a selector standing on `notch` (opaque, on the paper colour), drawn
// at `scale` times the resolution (see TArtCanvas). Throws std::logic_error when the zone
// table does not allow a dial of the chosen size.
QImage SelectorPicture(TSelector selector, int notch, int scale = 1);

}  // namespace selectors

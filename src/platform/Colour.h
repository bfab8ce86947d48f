#pragma once

#include <cstdint>

// A colour value laid out as $00BBGGRR: red in the lowest byte, blue in the highest used one.
using TColor = std::uint32_t;

constexpr TColor RGBColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}
constexpr std::uint8_t RedOf(TColor colour) { return colour & 0xFF; }
constexpr std::uint8_t GreenOf(TColor colour) { return (colour >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(TColor colour) { return (colour >> 16) & 0xFF; }

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clPurple = 0x800080;

// The diagram's paper: RGB 255, 255, 170.
constexpr TColor DiagramColour = 0xAAFFFF;

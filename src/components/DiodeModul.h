#pragma once

#include <cstdint>

#include "platform/Colour.h"
#include "platform/Image.h"

// A diode symbol: silver body, black bar (cathode) and triangle (anode), a lead on each side.
// Drawn once, at construction.
class TDiode : public TImage {
 public:
  // ColourMode 0: both leads red, the second running through the triangle up to the bar;
  // 1: red lead on the bar side, black on the triangle side; 2: both black.
  // Orientation 0: horizontal, 20 x 10, bar on the left; 1: vertical, 10 x 20, bar on top.
  TDiode(TImage* owner, std::uint8_t colourMode, std::uint8_t orientation);

  std::uint8_t Orientation() const { return orientation_; }
  virtual void Redraw();

 private:
  std::uint8_t secondLeadStart_ = 12;
  TColor firstLeadColour_ = clBlack;
  TColor secondLeadColour_ = clBlack;
  std::uint8_t orientation_ = 0;
};

#pragma once

#include <cstdint>

#include "platform/Image.h"

// A rotary selector: the picture of its current notch, read from a file by the model, and the
// notch itself. The model reads the picture first and stores the notch after it succeeded.
class TSwitch : public TImage {
 public:
  explicit TSwitch(TImage* owner) : TImage(owner) {}

  std::int16_t Position() const { return position_; }
  void SetPosition(std::int16_t position) { position_ = position; }

 private:
  std::int16_t position_ = 0;
};

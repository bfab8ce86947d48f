#pragma once

#include <cstdint>

#include "platform/Image.h"

// A changeover relay, 32 x 30: coil and contacts black with the moving contact on the
// right-hand terminal in state 1; red and swung over to the left-hand contact otherwise.
class TRelay : public TImage {
 public:
  TRelay(TImage* owner, std::uint8_t state);

  std::uint8_t State() const { return state_; }
  // Store only: the picture shows the old state until the next Redraw().
  void SetState(std::uint8_t state) { state_ = state; }
  virtual void Redraw();

 private:
  std::uint8_t state_ = 1;
};

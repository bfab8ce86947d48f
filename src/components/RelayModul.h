#pragma once

#include <cstdint>
#include <optional>

#include "platform/Image.h"

// A changeover relay, 32 x 30: coil and contacts black with the moving contact on the
// right-hand terminal in state 1; red and swung over to the left-hand contact otherwise. Where
// the coil is told apart from the contact (a relay stuck one way, a coil without current), the
// coil is red while it carries current and black while not, whatever the contact does.
class TRelay : public TImage {
 public:
  TRelay(TImage* owner, std::uint8_t state);

  std::uint8_t State() const { return state_; }
  // Store only: the picture shows the old state until the next Redraw().
  void SetState(std::uint8_t state) { state_ = state; }
  // Store only, likewise: the coil energised or not; nothing: as the contact stands.
  void SetCoil(std::optional<bool> energised) { coil_ = energised; }
  virtual void Redraw();

 private:
  std::uint8_t state_ = 1;
  std::optional<bool> coil_;
};

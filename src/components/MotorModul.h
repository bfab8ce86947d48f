#pragma once

#include <array>
#include <cstdint>

#include "platform/Image.h"

// One servo actuator: the body picture read from "Images/Motor.bmp" with the flap and crank
// rod drawn over it for the current position, the five connector terminals wires attach to,
// and the position and target that stepping works with. Positions 0..9 form one turn of the
// crank; any other position draws the body and the grey resting flap only.
class TMotor : public TImage {
 public:
  static constexpr int TerminalCount = 5;
  // Where terminal k = 1..5 lies from the picture's top-left corner.
  static constexpr int TerminalOffsetX(int k) { return 43 + 8 * (k - 1); }
  static constexpr int TerminalOffsetY = 88;

  // Draws the picture for position 0; raises EPlatformError when the body picture cannot
  // be read.
  TMotor(TImage* owner, std::int16_t left, std::int16_t top);

  // Terminal k = 1..5: x = Left + 43 + 8 (k - 1), y = Top + 88.
  std::int32_t TerminalX(int k) const { return terminalX_[k - 1]; }
  std::int32_t TerminalY() const { return terminalY_; }

  std::int16_t Position() const { return position_; }
  std::int16_t Target() const { return target_; }
  // Store only: no redraw, no range check.
  void SetPosition(std::int16_t position) { position_ = position; }
  void SetTarget(std::int16_t target) { target_ = target; }

  // Rebuilds the picture for the current Position. When the body picture cannot be read the
  // error passes on, the last good picture stays and NeedsRedraw() is true until a redraw
  // succeeds.
  virtual void Redraw();

  // True when the last redraw failed, so the picture may not show the current Position.
  bool NeedsRedraw() const { return needsRedraw_; }

 private:
  std::array<std::int32_t, TerminalCount> terminalX_{};
  std::int32_t terminalY_ = 0;
  std::int16_t target_ = 0;
  std::int16_t position_ = 0;
  bool needsRedraw_ = false;
};

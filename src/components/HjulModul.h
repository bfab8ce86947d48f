#pragma once

#include <cstdint>

#include "platform/Image.h"

// The cam wheels behind the selectors: a 50 x 50 picture of a grey cam shape and hub, drawn
// on request for a notch. A wheel keeps no state; it shows the notch it was last drawn for.
// A notch outside a wheel's range gives the hub alone.
class TWheel : public TImage {
 public:
  explicit TWheel(TImage* owner);
  static constexpr int Size = 50;

 protected:
  // Blanks the picture and sets the brush and pen for the cam shape.
  void BeginRedraw();
  // Draws the hub over the cam shape.
  void DrawHub();
};

// Upper selector wheels, notches -4..4.
class TWheel1 : public TWheel {
 public:
  explicit TWheel1(TImage* owner);
  virtual void Redraw(std::int16_t position);
};

// Draws exactly what TWheel1 draws.
class TWheel2 : public TWheel {
 public:
  explicit TWheel2(TImage* owner);
  virtual void Redraw(std::int16_t position);
};

class TWheel3 : public TWheel {
 public:
  explicit TWheel3(TImage* owner);
  virtual void Redraw(std::int16_t position);
};

class TWheel4 : public TWheel {
 public:
  explicit TWheel4(TImage* owner);
  virtual void Redraw(std::int16_t position);
};

// Lower selector wheel, notches 0..4: the TWheel3 tooth and a pie.
class TLowerWheel : public TWheel {
 public:
  explicit TLowerWheel(TImage* owner);
  virtual void Redraw(std::int16_t position);
};

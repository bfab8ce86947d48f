#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "explore/Connections.h"
#include "explore/CurrentPaths.h"
#include "explore/Diagram.h"
#include "model/FlowRules.h"
#include "platform/Bitmap.h"

// A pinned wire and its highlight: the wires of its current's route at full strength (copied from
// every frame), everything else faded towards the paper (refreshed in bands of rows, all of it
// at once when the pin or the state changes), the pinned wire framed. Once the first highlighted
// frame has been made, updating and highlighting allocate nothing.
class TTrace {
 public:
  explicit TTrace(const TDiagram& diagram);
  TTrace(const TTrace&) = delete;
  TTrace& operator=(const TTrace&) = delete;

  void Pin(int wire);
  void Unpin() { pinned_ = 0; }
  int Pinned() const { return pinned_; }

  // Works out the highlighted wires for the state (the route of the current through the pinned
  // wire); true when the state differs from the one last seen (the explanation then needs
  // rewriting).
  bool Update(const TFlowInputs& inputs, const TConnectionTable& connections);
  bool Highlighted(int wire) const { return highlighted_[wire]; }

  // The frame filter: null when nothing is pinned (the frame is shown as it is), otherwise the
  // highlighted copy of `frame`, which is the diagram at an integer scale (its width over 943).
  const TBitmap* Highlight(const TBitmap& frame);

  // Colour of the frame drawn around the pinned wire.
  static constexpr TColor MarkColour = RGBColour(255, 0, 255);

 private:
  const TDiagram& diagram_;
  int pinned_ = 0;
  bool seen_ = false;
  TFlowInputs lastInputs_{};
  std::array<bool, TDiagram::WireCount + 1> highlighted_{};
  static constexpr int FadeBands = 8;
  bool fullFade_ = true;
  TCurrentFlow flow_;
  TCurrentRoute route_;
  // The controls changed since the last picture: its bright wires are faded again.
  bool refadeShown_ = false;
  // The wires the last picture showed at full strength.
  std::array<bool, TDiagram::WireCount + 1> shownBright_{};
  int band_ = 0;
  TBitmap shown_;
};

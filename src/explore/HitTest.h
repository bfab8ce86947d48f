#pragma once

#include "explore/Diagram.h"
#include "platform/Bitmap.h"

// Which wire body covers each diagram pixel, worked out once by painting every body in the
// frame's draw order with the frame's own pen, so the wire drawn on top wins and every pixel
// of a body (tracer, edge, round end) names its wire.
class THitMap {
 public:
  explicit THitMap(const TDiagram& diagram);
  THitMap(const THitMap&) = delete;
  THitMap& operator=(const THitMap&) = delete;

  // The wire number at a diagram pixel; 0 for none or outside the diagram.
  int WireAt(int x, int y) const;

 private:
  TBitmap map_;
};

// What lies under a diagram pixel: a wire (drawn over every part), else the part drawn last
// there, else bare paper.
struct THit {
  enum class TKind : std::uint8_t { Paper, Wire, Part };
  TKind kind = TKind::Paper;
  int wire = 0;  // Wire: its number
  int part = 0;  // Part: index into TDiagram::parts

  bool operator==(const THit&) const = default;
};

THit HitAt(const TDiagram& diagram, const THitMap& map, int x, int y);

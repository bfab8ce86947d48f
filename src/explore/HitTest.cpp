/*
 * Finds what lies at a diagram pixel by painting each wire's number as a colour into an off-screen
 * bitmap once and reading that pixel back; part boxes are searched only where no wire was painted.
 */
#include "explore/HitTest.h"

#include "model/WireTable.h"
#include "platform/Canvas.h"

THitMap::THitMap(const TDiagram& diagram) : map_(DiagramWidth, DiagramHeight) {
  TCanvas& canvas = map_.Canvas();
  canvas.SetBrushColor(clBlack);
  canvas.FillRect(0, 0, DiagramWidth, DiagramHeight);
  canvas.SetPenWidth(6);
  for (std::uint8_t number : WireDrawOrder) {
    const TWireShape& wire = diagram.Wire(number);
    // W33 is painted (33, 0, 0); the black ground reads back as 0, no wire.
    canvas.SetPenColor(RGBColour(number, 0, 0));
    canvas.MoveTo(wire.x, wire.y);
    canvas.LineTo(wire.EndX(), wire.EndY());
  }
}

int THitMap::WireAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= map_.Width() || y >= map_.Height()) return 0;
  return RedOf(map_.Pixel(x, y));
}

THit HitAt(const TDiagram& diagram, const THitMap& map, int x, int y) {
  if (const int wire = map.WireAt(x, y); wire != 0) return {THit::TKind::Wire, wire, 0};
  // Backwards, so of overlapping parts the later one wins.
  for (int p = static_cast<int>(diagram.parts.size()) - 1; p >= 0; --p) {
    if (diagram.parts[p].box.Contains(x, y)) return {THit::TKind::Part, 0, p};
  }
  return {};
}

// The canvas's hot primitives, against the floor of writing and copying the diagram's
// 943x642x3 buffer with plain memset/memcpy in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace {

constexpr int DiagramWidth = 943;
constexpr int DiagramHeight = 642;

// Sets the lower bound for a whole-buffer fill. One memset from row 0 relies on the rows lying one
// after another in memory, Stride() bytes apart.
void BM_CanvasFloor_MemsetBuffer(benchmark::State& state) {
  TBitmap buffer(DiagramWidth, DiagramHeight);
  const auto bytes = static_cast<std::size_t>(buffer.Stride() * buffer.Height());
  for (auto _ : state) {
    std::memset(buffer.ScanLine(0), 0xAA, bytes);
    // Together these two calls make the compiler treat the buffer as read after each pass;
    // otherwise it could drop the repeated writes.
    benchmark::DoNotOptimize(buffer.ScanLine(321));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CanvasFloor_MemsetBuffer);

// Both bitmaps have the same size, so the byte count taken from one holds for the other.
void BM_CanvasFloor_CopyBuffer(benchmark::State& state) {
  TBitmap from(DiagramWidth, DiagramHeight);
  TBitmap to(DiagramWidth, DiagramHeight);
  const auto bytes = static_cast<std::size_t>(from.Stride() * from.Height());
  for (auto _ : state) {
    std::memcpy(to.ScanLine(0), from.ScanLine(0), bytes);
    benchmark::DoNotOptimize(to.ScanLine(321));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CanvasFloor_CopyBuffer);

void BM_Canvas_FillWholeBitmap(benchmark::State& state) {
  TBitmap buffer(DiagramWidth, DiagramHeight);
  TCanvas& canvas = buffer.Canvas();
  // Set once outside the loop, so only the fill is timed. It covers the same area as the memset
  // floor and can be compared with it directly.
  canvas.SetBrushColor(DiagramColour);
  for (auto _ : state) {
    canvas.FillRect(0, 0, DiagramWidth, DiagramHeight);
    benchmark::DoNotOptimize(buffer.ScanLine(321));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Canvas_FillWholeBitmap);

// One wire body: a 6-pixel pen under a 2-pixel one, 600 pixels long.
void WireBody(benchmark::State& state, int x1, int y1, int x2, int y2) {
  TBitmap buffer(DiagramWidth, DiagramHeight);
  TCanvas& canvas = buffer.Canvas();
  for (auto _ : state) {
    // Each pass changes width and colour, so both must be set again every time and their cost is
    // part of the result. The second MoveTo returns to the start, so the narrow stroke lies along
    // the middle of the wide one.
    canvas.SetPenWidth(6);
    canvas.SetPenColor(clBlue);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    canvas.SetPenWidth(2);
    canvas.SetPenColor(clYellow);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    // Row 300 is crossed by both wires: the horizontal one lies on it and the vertical one runs
    // from 20 to 620.
    benchmark::DoNotOptimize(buffer.ScanLine(300));
    benchmark::ClobberMemory();
  }
}

void BM_Canvas_WireHorizontal600(benchmark::State& state) { WireBody(state, 100, 300, 700, 300); }
BENCHMARK(BM_Canvas_WireHorizontal600);

// As long as the horizontal wire, 620 - 20 = 700 - 100, so the difference between the two results
// comes from direction: many short runs across rows instead of a few long ones.
void BM_Canvas_WireVertical600(benchmark::State& state) { WireBody(state, 400, 20, 400, 620); }
BENCHMARK(BM_Canvas_WireVertical600);

// A 100x100 picture with a uniform background (its bottom-left colour) around a disc.
void BM_Canvas_DrawKeyed100(benchmark::State& state) {
  TBitmap picture(100, 100);
  TCanvas& painter = picture.Canvas();
  painter.SetBrushColor(clWhite);
  painter.FillRect(0, 0, 100, 100);
  painter.SetBrushColor(clSilver);
  // The disc stays 10 pixels clear of the edges, so the bottom-left pixel remains white and serves
  // as the key. About half the picture, roughly 5000 of 10000 pixels, is left to draw.
  painter.Ellipse(10, 10, 90, 90);
  TBitmap buffer(DiagramWidth, DiagramHeight);
  TCanvas& canvas = buffer.Canvas();
  for (auto _ : state) {
    canvas.Draw(400, 300, picture, TTransparency::BottomLeftKey);
    benchmark::DoNotOptimize(buffer.ScanLine(350));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Canvas_DrawKeyed100);

void BM_Canvas_TextOutCached(benchmark::State& state) {
  TBitmap buffer(DiagramWidth, DiagramHeight);
  TCanvas& canvas = buffer.Canvas();
  canvas.SetBrushColor(DiagramColour);
  canvas.TextOut(200, 200, "Motor 3");  // renders and keeps the cell
  for (auto _ : state) {
    // Text and colours must match the call before the loop, or the first pass would time rendering
    // as well.
    canvas.TextOut(200, 200, "Motor 3");
    benchmark::DoNotOptimize(buffer.ScanLine(205));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Canvas_TextOutCached);

}  // namespace

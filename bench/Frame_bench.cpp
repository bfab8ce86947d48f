// Composing one frame, against the floor of clearing the back buffer and copying it once.
#include <benchmark/benchmark.h>

#include <utility>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "platform/Canvas.h"

namespace {

// The argument is the render scale.
void BM_FrameFloor_ClearAndCopy(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  TBitmap buffer(943, 642);
  TBitmap picture(943, 642);
  buffer.SetScale(scale);
  picture.SetScale(scale);
  for (auto _ : state) {
    buffer.Canvas().SetBrushColor(DiagramColour);
    buffer.Canvas().FillRect(0, 0, 943, 642);
    picture.Canvas().CopyRect(0, 0, 943, 642, buffer, 0, 0);
    benchmark::DoNotOptimize(picture.ScanLine(321));
  }
}
BENCHMARK(BM_FrameFloor_ClearAndCopy)->Arg(1)->Arg(2);

// With the program's own pictures, in the rest state (the most common one): only the dashes
// move, so the frame is made from the kept layer below them.
void BM_Frame_Compose(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  TFakeHost host;
  TACUmodell model(host);
  model.SetRenderScale(static_cast<int>(state.range(0)));
  model.Paint();
  for (auto _ : state) {
    model.Paint();
    benchmark::DoNotOptimize(std::as_const(model.Picture()).ScanLine(321));
  }
}
BENCHMARK(BM_Frame_Compose)->Arg(1)->Arg(2);

// The same, with the back buffer touched before every frame, so that every frame is composed
// from the ground up, as after any change of a picture (an actuator's step, a relay, a knob).
void BM_Frame_ComposeWhole(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  TFakeHost host;
  TACUmodell model(host);
  model.SetRenderScale(static_cast<int>(state.range(0)));
  model.Paint();
  for (auto _ : state) {
    model.Buffer->ScanLine(0);
    model.Paint();
    benchmark::DoNotOptimize(std::as_const(model.Picture()).ScanLine(321));
  }
}
BENCHMARK(BM_Frame_ComposeWhole)->Arg(1)->Arg(2);

}  // namespace

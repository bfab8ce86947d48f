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

// Frames with the program's own pictures in the rest state (the most common one), at the
// render scale of the argument. From the ground up, the back buffer is touched before every
// frame, which makes the model compose all of it, as after any change of a picture (an
// actuator's step, a relay, a knob); otherwise only the dashes move and the frame is made from
// the pixels kept beneath them.
void ComposeFrames(benchmark::State& state, bool fromTheGround) {
  TScopedWorkingDirectory directory(RunDir());
  TFakeHost host;
  TACUmodell model(host);
  model.SetRenderScale(static_cast<int>(state.range(0)));
  model.Paint();
  for (auto _ : state) {
    if (fromTheGround) model.Buffer->ScanLine(0);
    model.Paint();
    benchmark::DoNotOptimize(std::as_const(model.Picture()).ScanLine(321));
  }
}

void BM_Frame_Compose(benchmark::State& state) { ComposeFrames(state, false); }
BENCHMARK(BM_Frame_Compose)->Arg(1)->Arg(2);

void BM_Frame_ComposeWhole(benchmark::State& state) { ComposeFrames(state, true); }
BENCHMARK(BM_Frame_ComposeWhole)->Arg(1)->Arg(2);

// What the window waits for at start before it can show the diagram: the model built (its
// pictures read from their files) and its first frame composed, its captions drawn for the
// first time.
void BM_Start_ModelAndFirstFrame(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  TFakeHost host;
  for (auto _ : state) {
    TACUmodell model(host);
    model.Paint();
    benchmark::DoNotOptimize(std::as_const(model.Picture()).ScanLine(321));
  }
}
BENCHMARK(BM_Start_ModelAndFirstFrame)->Unit(benchmark::kMillisecond);

// The model built, without a frame: mostly the reading of its pictures.
void BM_Start_ModelBuilt(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  TFakeHost host;
  for (auto _ : state) {
    TACUmodell model(host);
    benchmark::DoNotOptimize(model.Background.get());
  }
}
BENCHMARK(BM_Start_ModelBuilt)->Unit(benchmark::kMillisecond);

}  // namespace

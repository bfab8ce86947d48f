// A frame with a pinned wire (composing, then the highlighted copy) against a plain frame.
#include <benchmark/benchmark.h>

#include <utility>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "explore/Diagram.h"
#include "explore/Trace.h"
#include "model/ModelUnit.h"

namespace {

// The same work as BM_Frame_Compose, plus asking the (unpinned) trace for a filtered frame.
void BM_Frame_Unpinned(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  TFakeHost host;
  TACUmodell model(host);
  const TDiagram diagram = DiagramOf(TModelUnit(model));
  const TConnectionTable connections = BuildConnections(diagram);
  TTrace trace(diagram);
  model.Paint();
  for (auto _ : state) {
    model.Paint();
    benchmark::DoNotOptimize(trace.Highlight(model.Picture()));
    benchmark::DoNotOptimize(std::as_const(model.Picture()).ScanLine(321));
  }
}
BENCHMARK(BM_Frame_Unpinned);

// W24 pinned at rest: five wires at full strength, the rest faded, the pinned one framed.
void BM_Frame_Pinned(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  TFakeHost host;
  TACUmodell model(host);
  const TDiagram diagram = DiagramOf(TModelUnit(model));
  const TConnectionTable connections = BuildConnections(diagram);
  TTrace trace(diagram);
  trace.Pin(24);
  model.Paint();
  for (auto _ : state) {
    model.Paint();
    trace.Update(model.FlowInputs(), connections);
    const TBitmap* shown = trace.Highlight(model.Picture());
    benchmark::DoNotOptimize(shown->ScanLine(321));
  }
}
BENCHMARK(BM_Frame_Pinned);

// The worst case: the controls change before every frame, so the whole rest is faded anew.
void BM_Frame_PinnedWhileTheStateChanges(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  TFakeHost host;
  TACUmodell model(host);
  const TDiagram diagram = DiagramOf(TModelUnit(model));
  const TConnectionTable connections = BuildConnections(diagram);
  TTrace trace(diagram);
  trace.Pin(24);
  model.Paint();
  for (auto _ : state) {
    model.LowerAirPosition = static_cast<std::uint8_t>((model.LowerAirPosition + 1) % 4);
    model.Paint();
    trace.Update(model.FlowInputs(), connections);
    const TBitmap* shown = trace.Highlight(model.Picture());
    benchmark::DoNotOptimize(shown->ScanLine(321));
  }
}
BENCHMARK(BM_Frame_PinnedWhileTheStateChanges);

}  // namespace

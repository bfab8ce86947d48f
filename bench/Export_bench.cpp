// A picture for paper from the command line: the whole program, started as a teacher starts it
// (`--export OUT.png --scale 4 --legend --caption`), against a start that only prints the
// version (the floor: loading the program); then the picture alone in this process, drawn and
// encoded, to see where the time goes. Run with --benchmark_filter=Export; the command-line
// figures are the median of five runs.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "keep/Picture.h"
#include "model/ACUmodellmodul.h"
#include "model/ModelUnit.h"
#include "platform/DefaultFont.h"
#include "platform/PngWriter.h"

namespace {

void RunProgram(benchmark::State& state, const QStringList& arguments) {
  const QString program = QString::fromStdString((RunDir() / "acu-wiring").string());
  for (auto _ : state) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(RunDir().string()));
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
      state.SkipWithError("the program failed");
      return;
    }
  }
}

void BM_Export_CommandLineScale4(benchmark::State& state) {
  QTemporaryDir folder;
  RunProgram(state,
             {"--export", folder.filePath("sheet.png"), "--scale", "4", "--legend", "--caption"});
}
BENCHMARK(BM_Export_CommandLineScale4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Export_CommandLineFloor(benchmark::State& state) { RunProgram(state, {"--version"}); }
BENCHMARK(BM_Export_CommandLineFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

TPictureOptions Scale4() {
  TPictureOptions options;
  options.scale = 4;
  options.legend = TShow::With;
  options.caption = TShow::With;
  return options;
}

void BM_Export_DrawScale4(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  FitDefaultFont(TACUmodell::TextRooms());
  TFakeHost host;
  TACUmodell model(host);
  TModelUnit unit(model);
  unit.Compose();
  for (auto _ : state) benchmark::DoNotOptimize(RasterPicture(unit, Scale4()).bits());
}
BENCHMARK(BM_Export_DrawScale4)->Unit(benchmark::kMillisecond);

void BM_Export_EncodeScale4(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  FitDefaultFont(TACUmodell::TextRooms());
  TFakeHost host;
  TACUmodell model(host);
  TModelUnit unit(model);
  unit.Compose();
  const QImage image = RasterPicture(unit, Scale4());
  for (auto _ : state) benchmark::DoNotOptimize(EncodePngQuickly(image).data());
}
BENCHMARK(BM_Export_EncodeScale4)->Unit(benchmark::kMillisecond);

// The same picture through Qt's own PNG writer, which tries every filter at zlib's default
// level: what the quick encoder saves.
void BM_Export_EncodeScale4WithQt(benchmark::State& state) {
  TScopedWorkingDirectory directory(RunDir());
  FitDefaultFont(TACUmodell::TextRooms());
  TFakeHost host;
  TACUmodell model(host);
  TModelUnit unit(model);
  unit.Compose();
  const QImage image = RasterPicture(unit, Scale4());
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_Export_EncodeScale4WithQt)->Unit(benchmark::kMillisecond);

}  // namespace

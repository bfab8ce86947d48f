#include "explore/Trace.h"

#include <algorithm>
#include <cstring>

#include "explore/CurrentPaths.h"

namespace {

constexpr int BodyHalf = 3;  // a body reaches 3 pixels either side of its centre line
constexpr int MarkGap = 2;   // the pinned wire's frame lies this far outside its body
constexpr int MarkWidth = 2;

// Three quarters of the way to the paper colour: two byte-wise averages with the paper, 48
// bytes (sixteen pixels) at a time.
void FadeRow(const std::uint8_t* from, std::uint8_t* to, int bytes) {
  typedef std::uint8_t TBytes __attribute__((vector_size(16)));
  const std::uint8_t paper[3] = {RedOf(DiagramColour), GreenOf(DiagramColour),
                                 BlueOf(DiagramColour)};
  std::uint8_t pattern[48];
  for (int i = 0; i < 48; ++i) pattern[i] = paper[i % 3];
  TBytes paperBytes[3];
  std::memcpy(paperBytes, pattern, sizeof paperBytes);
  const auto average = [](TBytes a, TBytes b) { return (a & b) + ((a ^ b) >> 1); };
  int i = 0;
  for (; i + 48 <= bytes; i += 48) {
    for (int k = 0; k < 3; ++k) {
      TBytes block;
      std::memcpy(&block, from + i + 16 * k, 16);
      block = average(average(block, paperBytes[k]), paperBytes[k]);
      std::memcpy(to + i + 16 * k, &block, 16);
    }
  }
  for (; i < bytes; ++i) {
    const int p = paper[i % 3];
    to[i] = static_cast<std::uint8_t>((((from[i] + p) >> 1) + p) >> 1);
  }
}

}  // namespace

TTrace::TTrace(const TDiagram& diagram) : diagram_(diagram) {}

void TTrace::Pin(int wire) {
  pinned_ = wire >= 1 && wire <= TDiagram::WireCount ? wire : 0;
  seen_ = false;
  fullFade_ = true;
}

bool TTrace::Update(const TFlowInputs& inputs, const TConnectionTable& connections) {
  const bool changed = !seen_ || inputs != lastInputs_;
  seen_ = true;
  lastInputs_ = inputs;
  if (!changed) return false;
  refadeShown_ = true;
  highlighted_.fill(false);
  if (pinned_ == 0) return true;
  highlighted_[pinned_] = true;
  FindCurrentFlow(diagram_, connections, inputs, flow_);
  FindRoute(flow_, pinned_, route_);
  for (const TCurrentStep& step : route_) highlighted_[step.wire] = true;
  return true;
}

const TBitmap* TTrace::Highlight(const TBitmap& frame) {
  if (pinned_ == 0 || frame.Empty()) return nullptr;
  const int scale = std::max(1, frame.Width() / DiagramWidth);
  if (shown_.Width() != frame.Width() || shown_.Height() != frame.Height()) {
    shown_.SetSize(frame.Width(), frame.Height());
    fullFade_ = true;
  }
  const int width = frame.Width();
  const int height = frame.Height();
  const TBitmap& source = frame;

  const auto bodyBox = [&](int wire, int grow) {
    const TWireShape& shape = diagram_.Wire(wire);
    const int reach = BodyHalf + grow;
    return TBox{(shape.x - reach) * scale, (shape.y - reach) * scale,
                (shape.EndX() + reach) * scale, (shape.EndY() + reach) * scale};
  };
  const auto clip = [&](TBox box) {
    return TBox{std::clamp(box.left, 0, width), std::clamp(box.top, 0, height),
                std::clamp(box.right, 0, width), std::clamp(box.bottom, 0, height)};
  };
  const auto fadeBox = [&](TBox box) {
    for (int y = box.top; y < box.bottom; ++y) {
      FadeRow(source.ScanLine(y) + box.left * 3, shown_.ScanLine(y) + box.left * 3,
              std::max(0, box.right - box.left) * 3);
    }
  };

  // After a change of the controls the path may have lost wires: what the last picture showed
  // at full strength is faded again at once; the rest follows in bands as ever.
  if (refadeShown_ && !fullFade_) {
    for (int wire = 1; wire <= TDiagram::WireCount; ++wire) {
      if (shownBright_[wire]) fadeBox(clip(bodyBox(wire, 0)));
    }
  }
  refadeShown_ = false;

  // The faded picture: all of it after a change of the pin or the size, otherwise
  // one band of rows per frame, so the faded rest follows the frame within FadeBands frames
  // while each frame stays cheap.
  int from = 0;
  int to = height;
  if (!fullFade_) {
    from = height * band_ / FadeBands;
    to = height * (band_ + 1) / FadeBands;
    band_ = (band_ + 1) % FadeBands;
  }
  fullFade_ = false;
  for (int y = from; y < to; ++y) FadeRow(source.ScanLine(y), shown_.ScanLine(y), width * 3);

  // The path's wires at full strength, copied back from the frame, in the frame's drawing
  // order: where a faded wire is drawn over a bright one (a crossing), its body there is faded
  // like the rest of it.
  std::array<int, TDiagram::WireCount> brightSoFar{};
  int brightCount = 0;
  for (const std::uint8_t wire : WireDrawOrder) {
    if (highlighted_[wire]) {
      const TBox box = clip(bodyBox(wire, 0));
      for (int y = box.top; y < box.bottom; ++y) {
        std::memcpy(shown_.ScanLine(y) + box.left * 3, source.ScanLine(y) + box.left * 3,
                    static_cast<std::size_t>(std::max(0, box.right - box.left)) * 3);
      }
      brightSoFar[brightCount++] = wire;
      continue;
    }
    const TBox over = bodyBox(wire, 0);
    for (int k = 0; k < brightCount; ++k) {
      const TBox under = bodyBox(brightSoFar[k], 0);
      const TBox both{std::max(over.left, under.left), std::max(over.top, under.top),
                      std::min(over.right, under.right), std::min(over.bottom, under.bottom)};
      if (both.left < both.right && both.top < both.bottom) fadeBox(clip(both));
    }
  }

  // A frame around the pinned wire.
  const TBox outer = bodyBox(pinned_, MarkGap + MarkWidth);
  const TBox inner = bodyBox(pinned_, MarkGap);
  const TBox mark = clip(outer);
  for (int y = mark.top; y < mark.bottom; ++y) {
    std::uint8_t* row = shown_.ScanLine(y);
    for (int x = mark.left; x < mark.right; ++x) {
      if (inner.Contains(x, y)) {
        x = std::max(x, inner.right - 1);
        continue;
      }
      row[3 * x] = RedOf(MarkColour);
      row[3 * x + 1] = GreenOf(MarkColour);
      row[3 * x + 2] = BlueOf(MarkColour);
    }
  }
  shownBright_ = highlighted_;
  return &shown_;
}

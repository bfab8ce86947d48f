/*
 * Converts between diagram and widget coordinates and chooses zoom values, without any state.
 * Rounding depends on the purpose: points round down to the pixel that contains them, sizes round
 * up so that nothing is cut off, and rectangle edges go to the nearest pixel.
 */
#include "view/Zoom.h"

#include <algorithm>
#include <cmath>

namespace Zoom {

namespace {

// Absorbs the rounding of a division or product that should give a whole number.
constexpr double Tolerance = 1e-9;

}  // namespace

double Clamped(double zoom) {
  if (!std::isfinite(zoom)) return Actual;
  return std::clamp(zoom, Minimum, Maximum);
}

double In(double zoom) {
  for (double step : Steps) {
    // Relies on Steps rising. The tolerance keeps a zoom that misses its step by a rounding error
    // from getting that same step again.
    if (step > zoom + Tolerance) return step;
  }
  return Clamped(zoom);
}

double Out(double zoom) {
  for (auto step = std::rbegin(Steps); step != std::rend(Steps); ++step) {
    if (*step < zoom - Tolerance) return *step;
  }
  return Clamped(zoom);
}

int ToModel(double widgetCoordinate, double zoom) {
  // A plain cast would turn -0.5 into 0; floor gives -1, so a point just outside the diagram is
  // not taken for its first column.
  return static_cast<int>(std::floor(widgetCoordinate / zoom + Tolerance));
}

QSize ToWidget(QSize modelSize, double zoom) {
  // In floating point 100 * 1.1 comes out slightly above 110; without the tolerance the ceiling
  // would be 111.
  return QSize(static_cast<int>(std::ceil(modelSize.width() * zoom - Tolerance)),
               static_cast<int>(std::ceil(modelSize.height() * zoom - Tolerance)));
}

QRectF ToWidget(const QRectF& modelRect, double zoom) {
  return QRectF(modelRect.x() * zoom, modelRect.y() * zoom, modelRect.width() * zoom,
                modelRect.height() * zoom);
}

QRect ToWidgetPixels(const QRect& modelRect, double zoom) {
  const auto edge = [zoom](int model) { return static_cast<int>(std::lround(model * zoom)); };
  const int left = edge(modelRect.left());
  const int top = edge(modelRect.top());
  // The width is the difference of two rounded edges, so neighbours meet. At zoom 1.5, one-pixel
  // columns at 0 and 1 become 0 to 2 and 2 to 3, with no gap or overlap.
  return QRect(left, top, edge(modelRect.left() + modelRect.width()) - left,
               edge(modelRect.top() + modelRect.height()) - top);
}

double ToFit(QSize viewport, QSize modelSize) {
  if (modelSize.isEmpty() || viewport.isEmpty()) return Actual;
  const double across = double(viewport.width()) / modelSize.width();
  const double down = double(viewport.height()) / modelSize.height();
  // The smaller ratio is the one at which both directions fit.
  return Clamped(std::min(across, down));
}

int RenderScaleFor(double zoom, double devicePixelRatio) {
  // Zoom 1.5 at a device ratio of 1.25 wants 1.875, which rounds up to 2 before the limits apply.
  const double wanted = std::ceil(zoom * devicePixelRatio - Tolerance);
  return static_cast<int>(std::clamp(wanted, 1.0, double(MaximumRenderScale)));
}

}  // namespace Zoom

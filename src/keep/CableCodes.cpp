/*
 * Spreads small cable code plates along the wires and draws them. CodeLabels works out the centres
 * from the wire table alone, without looking for collisions with parts or other labels.
 * PaintCableCodes then needs just that list and a painter in diagram pixels.
 */
#include "keep/CableCodes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "model/CableCode.h"
#include "platform/DefaultFont.h"

namespace {

constexpr double LabelPixelSize = 8;
constexpr double LabelSpacing = 160;  // one label per this much wire, at least one
constexpr double Stagger = 12;        // how far neighbouring wires' labels move apart

QFont LabelFont() {
  QFont font = DefaultFont();
  font.setPixelSize(static_cast<int>(LabelPixelSize));
  font.setBold(true);
  return font;
}

}  // namespace

std::vector<TCodeLabel> CodeLabels() {
  std::vector<TCodeLabel> labels;
  for (int n = 1; n <= WireCount; ++n) {
    const TWireGeometry& wire = WireGeometry(n);
    const double from = wire.Horizontal() ? wire.x : wire.y;
    const double length = std::abs(wire.endCoord - from);
    // This also keeps the clamp below valid: its bounds are in order only with at least 20 pixels
    // of wire per label, and a 24 pixel wire gives -2 to 2.
    if (length < ShortestLabelledWire) continue;
    // Rounded down, so a 400 pixel wire gets two labels, centred 100 and 300 pixels along it
    // before the shift.
    const int count = std::max(1, static_cast<int>(length / LabelSpacing));
    // Staggered by the wire's number: -1, 0, +1 steps, kept inside the wire.
    const double shift =
        std::clamp(Stagger * (n % 3 - 1), -(length / count) / 2 + 10, (length / count) / 2 - 10);
    const QString code = QString::fromStdString(CableCode(wire.colour, wire.tracer));
    for (int k = 0; k < count; ++k) {
      // Counted from the smaller coordinate, so the places hold whichever end the wire starts
      // from.
      const double along =
          std::min(from, double(wire.endCoord)) + length * (k + 0.5) / count + shift;
      const QPointF at = wire.Horizontal() ? QPointF(along, wire.y) : QPointF(wire.x, along);
      labels.push_back({n, at, !wire.Horizontal(), code});
    }
  }
  return labels;
}

void PaintCableCodes(QPainter& painter, const std::vector<TCodeLabel>& labels) {
  painter.save();
  const QFont font = LabelFont();
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const TCodeLabel& label : labels) {
    const double width = metrics.horizontalAdvance(label.code) + 4;
    const double height = metrics.height();
    // Saved for each label, or the shifts and turns would add up from one label to the next.
    painter.save();
    painter.translate(label.at);
    if (label.vertical) painter.rotate(-90);
    const QRectF box(-width / 2, -height / 2, width, height);
    painter.setPen(QPen(Qt::black, 0.6));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 2, 2);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, label.code);
    painter.restore();
  }
  painter.restore();
}

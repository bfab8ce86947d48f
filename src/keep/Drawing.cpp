#include "keep/Drawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "keep/Labels.h"
#include "keep/SvgRecorder.h"
#include "model/CableCode.h"
#include "platform/Bitmap.h"
#include "platform/DefaultFont.h"
#include "platform/QtColour.h"
#include "view/TrackBar.h"

namespace {

constexpr double CaptionPixelSize = 11;

QString Words(const std::string& text) { return QString::fromStdString(text); }

// Composes the unit's frames at `scale` while `use` runs, then at its own scale again.
template <typename Use>
void AtScale(TUnit& unit, int scale, Use&& use) {
  const int own = unit.RenderScale();
  if (scale != own) unit.SetRenderScale(scale);
  use();
  if (scale != own) unit.SetRenderScale(own);
}

// One stroke along a wire in black and white: a line of a colour and width, solid or dashed
// (lengths in diagram pixels).
struct TStroke {
  QColor colour;
  double width;
  std::vector<double> dashes;
  Qt::PenCapStyle cap;
};

std::vector<TStroke> PaperStrokes(const TWireGeometry& wire, bool live) {
  const bool twoColour = wire.colour != wire.tracer;
  if (live) {
    std::vector<TStroke> strokes{{Qt::black, 7, {}, Qt::RoundCap}};
    if (twoColour) strokes.push_back({Qt::white, 2, {2, 2}, Qt::FlatCap});
    return strokes;
  }
  std::vector<TStroke> strokes{{Qt::black, 6, {}, Qt::RoundCap}, {Qt::white, 4, {}, Qt::RoundCap}};
  if (twoColour) strokes.push_back({Qt::black, 2, {2, 2}, Qt::FlatCap});
  return strokes;
}

// Along a wire, for a stroke of a width: where the frame's wire body lies, its edges on the
// pixels' edges (an even width covers y - w/2 .. y + w/2 - 1 across, as the frame's body does;
// an odd one is centred on the wire's pixels).
QLineF WireLine(const TWireGeometry& wire, double width) {
  const double centre = static_cast<int>(width) % 2 == 0 ? 0 : 0.5;
  const QPointF across = wire.Horizontal() ? QPointF(0, centre) : QPointF(centre, 0);
  return {QPointF(wire.x, wire.y) + across, QPointF(wire.EndX(), wire.EndY()) + across};
}

void PaintStroke(QPainter& painter, const QLineF& line, const TStroke& stroke) {
  QPen pen(stroke.colour, stroke.width, Qt::SolidLine, stroke.cap);
  if (!stroke.dashes.empty()) {
    QList<qreal> pattern;
    for (double length : stroke.dashes) pattern.append(length / stroke.width);
    pen.setDashPattern(pattern);
  }
  painter.setPen(pen);
  painter.drawLine(line);
}

// A picture for paper without colour: grey, on white where it shows the diagram's paper, and
// transparent where it was.
QImage GreyPicture(const QImage& picture) {
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb paper = ToQColor(DiagramColour).rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = row[x];
      if ((pixel | 0xff000000u) == paper) {
        row[x] = qRgba(255, 255, 255, qAlpha(pixel));
      } else {
        const int grey = qGray(pixel);
        row[x] = qRgba(grey, grey, grey, qAlpha(pixel));
      }
    }
  }
  return image;
}

// The piece of a picture at `scale` under an area of the diagram, drawn where it lies, each of
// its pixels on one pixel of a raster at that scale.
void PaintPiece(QPainter& painter, const QImage& picture, int scale, const QRect& area) {
  const QRect source =
      QRect(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale)
          .intersected(picture.rect());
  if (source.isEmpty()) return;
  painter.save();
  painter.scale(1.0 / scale, 1.0 / scale);
  painter.drawImage(source.topLeft(), picture, source);
  painter.restore();
}

// The area a wire's body covers, with its round ends.
QRect WireRect(const TWireGeometry& wire) {
  return QRect(QPoint(wire.x - 3, wire.y - 3), QPoint(wire.EndX() + 3, wire.EndY() + 3));
}

QFont CaptionFont() {
  QFont font = DefaultFont();
  font.setPixelSize(static_cast<int>(CaptionPixelSize));
  return font;
}

// The parts' captions: black on paper; over the frame, which holds them as pixels, invisible
// (words to find and read in an SVG or a PDF, no pixel changed in a raster).
void PaintCaptions(QPainter& painter, TInk ink) {
  painter.save();
  painter.setFont(CaptionFont());
  painter.setPen(ink == TInk::Colour ? QColor(0, 0, 0, 0) : QColor(Qt::black));
  const double ascent = QFontMetricsF(painter.font()).ascent();
  const auto write = [&](const TCaption& caption) {
    painter.drawText(QPointF(caption.x, caption.y + ascent), QString::fromUtf8(caption.text));
  };
  // The notice tells how to work the window: not for paper.
  if (ink == TInk::Colour) write(NoticeCaption);
  for (const TPartRow& row : Parts()) {
    for (const TCaption& caption : row.captions) {
      if (caption.text != nullptr) write(caption);
    }
  }
  painter.restore();
}

}  // namespace

QString WireTitle(int n) {
  const TWireGeometry& wire = WireGeometry(n);
  return QString("W%1: %2 (%3)")
      .arg(n)
      .arg(Words(CableName(wire.colour, wire.tracer)), Words(CableCode(wire.colour, wire.tracer)));
}

QString PartGroupId(const TPartRow& row) {
  QString id = "part-";
  for (const QChar letter : QString::fromUtf8(row.name).toLower()) {
    if (letter.isLetterOrNumber()) {
      id += letter;
    } else if (!id.endsWith('-')) {
      id += '-';
    }
  }
  return id;
}

TPartAreas PartAreasOf(const TUnit& unit) {
  TPartAreas areas;
  for (const TPartRow& row : Parts()) {
    const TDiagramArea area = unit.PartArea(row.id);
    areas[static_cast<int>(row.id)] = QRectF(area.x, area.y, area.width, area.height);
  }
  return areas;
}

std::optional<TLabelKind> LabelKindOf(TShow cableCodes, TShow wireNumbers) {
  if (cableCodes == TShow::With && wireNumbers == TShow::With) return TLabelKind::Both;
  if (cableCodes == TShow::With) return TLabelKind::CableCodes;
  if (wireNumbers == TShow::With) return TLabelKind::WireNumbers;
  return std::nullopt;
}

namespace {

// A lever widget set up as the window's, painted once already: a slider's first painting
// draws its ticks in another colour than every painting after it, which is what a window
// shows.
class TPaintedLever {
 public:
  TPaintedLever(TLeverId lever, int position) {
    SetUpLever(widget_, lever);
    widget_.setSliderPosition(position);
    QImage first(widget_.size(), QImage::Format_ARGB32_Premultiplied);
    first.fill(Qt::transparent);
    widget_.render(&first, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  TTrackBar& Widget() { return widget_; }

 private:
  TTrackBar widget_{nullptr};
};

}  // namespace

void PaintLever(QPainter& painter, TLeverId lever, int position) {
  TPaintedLever painted(lever, position);
  painted.Widget().render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

QImage LeverPicture(TLeverId lever, int position, int scale) {
  TPaintedLever painted(lever, position);
  TTrackBar& widget = painted.Widget();
  QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  image.setDevicePixelRatio(1);
  return image;
}

TDrawingScene DrawingSceneOf(TUnit& unit, int scale, TInk ink, TShow cableCodes, TShow wireNumbers,
                             TLiveness liveness) {
  TDrawingScene scene;
  scene.scale = std::clamp(scale, 1, TBitmap::MaxScale);
  scene.ink = ink;
  scene.liveness = liveness;
  scene.cableCodes = ink == TInk::BlackAndWhite ? TShow::With : cableCodes;
  scene.wireNumbers = wireNumbers;
  if (unit.RenderScale() == scene.scale) {
    // The unit's own frame, not copied: the scene is drawn before the unit composes again.
    scene.frame = unit.Picture().WrapAsImage();
  } else {
    AtScale(unit, scene.scale, [&] {
      if (unit.RenderScale() == scene.scale) scene.frame = unit.Picture().WrapAsImage().copy();
    });
  }
  scene.partAreas = PartAreasOf(unit);
  const TUnitState state = unit.State();
  for (const TLeverId lever : {TLeverId::Upper, TLeverId::Lower}) {
    scene.leverPositions[static_cast<int>(lever)] = state.Lever(lever);
    if (ink == TInk::BlackAndWhite) {
      scene.levers[static_cast<int>(lever)] = LeverPicture(lever, state.Lever(lever), scene.scale);
    }
  }
  const TFlowInputs inputs = state.FlowInputs();
  for (int n = 1; n <= WireCount; ++n) scene.flows[n] = FlowOf(inputs, n);
  return scene;
}

void PaintDiagram(QPainter& painter, const TDrawingScene& scene, TDrawingGroups* groups) {
  const bool colour = scene.ink == TInk::Colour;
  const QImage frame = colour ? scene.frame : GreyPicture(scene.frame);
  const int scale = scene.scale;
  painter.save();
  painter.setClipRect(QRectF(0, 0, DiagramWidth, DiagramHeight));
  {
    TGroup paper(groups, "paper");
    if (colour) {
      PaintPiece(painter, frame, scale, QRect(0, 0, DiagramWidth, DiagramHeight));
    } else {
      painter.fillRect(QRectF(0, 0, DiagramWidth, DiagramHeight), Qt::white);
    }
  }
  // Each part over the frame where it lies; the levers, widgets over the diagram, come last.
  const auto paintPart = [&](const TPartRow& row) {
    const QRect area = scene.partAreas[static_cast<int>(row.id)].toRect();
    if (area.isEmpty()) return;
    TGroup part(groups, PartGroupId(row), QString::fromUtf8(row.name));
    // Over the whole frame a piece of it changes nothing: drawn for the groups, or on paper.
    if (!colour || groups != nullptr) PaintPiece(painter, frame, scale, area);
    if (row.kind == TPartKind::Lever) {
      painter.save();
      painter.translate(area.topLeft());
      if (colour) {
        // Drawn by a lever widget straight onto the drawing, as the window's lever is drawn
        // onto the diagram.
        PaintLever(painter, static_cast<TLeverId>(row.index), scene.leverPositions[row.index]);
      } else {
        const QImage& lever = scene.levers[row.index];
        PaintPiece(painter, GreyPicture(lever), scale, QRect(QPoint(0, 0), lever.size() / scale));
      }
      painter.restore();
    }
  };
  {
    TGroup parts(groups, "parts");
    for (const TPartRow& row : Parts()) {
      if (row.kind != TPartKind::Lever) paintPart(row);
    }
  }
  {
    TGroup captions(groups, "captions");
    PaintCaptions(painter, scene.ink);
  }
  {
    TGroup wires(groups, "wires");
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const std::uint8_t n : WireDrawOrder) {
      const TWireGeometry& wire = WireGeometry(n);
      TGroup group(groups, QString("W%1").arg(n), WireTitle(n));
      if (colour) {
        if (groups != nullptr) PaintPiece(painter, frame, scale, WireRect(wire));
        continue;
      }
      const bool live = scene.liveness == TLiveness::Shown && scene.flows[n].live;
      for (const TStroke& stroke : PaperStrokes(wire, live)) {
        PaintStroke(painter, WireLine(wire, stroke.width), stroke);
      }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  if (const std::optional<TLabelKind> kind = LabelKindOf(scene.cableCodes, scene.wireNumbers)) {
    TGroup labels(groups, "labels");
    PaintLabels(painter, PlacedLabels(*kind, scene.partAreas), groups);
  }
  {
    TGroup levers(groups, "levers");
    for (const TPartRow& row : Parts()) {
      if (row.kind == TPartKind::Lever) paintPart(row);
    }
  }
  painter.restore();
}

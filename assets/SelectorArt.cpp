#include "SelectorArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Artwork.h"
#include "model/Parts.h"
#include "model/SelectorZones.h"

namespace selectors {

using namespace artwork;

namespace {

// Where a notch's pointer tip sits, in picture pixels (pixel indices; a .5 lies between two
// pixels), and the direction it points, in degrees clockwise from straight up.
struct TNotchPlace {
  int notch;
  double x;
  double y;
  double angle;
};

// Which way from the dial's centre a notch lies. A notch whose zones bound x sits on the top
// half of the dial; one whose zones bound y on the left or right half.
enum class TDialSide { Left, Top, Right };

struct TNotchSide {
  int notch;
  TDialSide side;
};

// How a selector's dial is laid out in its picture. The tip radius is the distance from the
// knob's centre to the centre of the pointer's coloured tip.
struct TDialLayout {
  int pictureLeft;  // the picture's top-left corner in the diagram
  int pictureTop;
  int width;
  int height;
  double centreX;  // the knob's centre, picture pixels
  double centreY;
  double tipRadius;
  std::span<const TNotchSide> sides;
  std::span<const selector::TZone> zones;
};

constexpr TNotchSide UpperSides[] = {
    {-4, TDialSide::Left}, {-3, TDialSide::Left}, {-2, TDialSide::Left},
    {-1, TDialSide::Top},  {0, TDialSide::Top},   {1, TDialSide::Top},
    {2, TDialSide::Right}, {3, TDialSide::Right}, {4, TDialSide::Right},
};
constexpr TNotchSide LowerSides[] = {
    {0, TDialSide::Top},   {1, TDialSide::Top},   {2, TDialSide::Right},
    {3, TDialSide::Right}, {4, TDialSide::Right},
};

// Centres and radii chosen so that the places the zone table fixes come out evenly spaced
// around the dial as far as the table allows.
TDialLayout Layout(TSelector which) {
  if (which == TSelector::Upper) {
    return {.pictureLeft = layout::UpperSwitch.left,
            .pictureTop = layout::UpperSwitch.top,
            .width = UpperWidth,
            .height = UpperHeight,
            .centreX = 85.5,
            .centreY = 72.0,
            .tipRadius = 38.0,
            .sides = UpperSides,
            .zones = selector::UpperZones};
  }
  return {.pictureLeft = layout::LowerSwitch.left,
          .pictureTop = layout::LowerSwitch.top,
          .width = LowerWidth,
          .height = LowerHeight,
          .centreX = 88.0,
          .centreY = 82.0,
          .tipRadius = 38.0,
          .sides = LowerSides,
          .zones = selector::LowerZones};
}

// An end notch has a zone on one side only; its tip stands this far beyond that zone.
constexpr double EndClearance = 5.0;

enum class TAxis { X, Y };

// The open interval along one axis in which a notch's tip must lie so that it is in none of
// the notch's turn zones, in diagram pixels.
struct TGap {
  TAxis axis;
  std::optional<double> above;  // the tip lies beyond this bound (greater)
  std::optional<double> below;  // the tip lies short of this bound (smaller)
};

TGap GapOf(const TDialLayout& layout, int notch) {
  const int left = layout.pictureLeft;
  const int right = layout.pictureLeft + layout.width - 1;
  const int top = layout.pictureTop;
  const int bottom = layout.pictureTop + layout.height - 1;
  std::optional<TGap> gap;
  const auto add = [&](TAxis axis, std::optional<double> above, std::optional<double> below) {
    if (!gap) gap = TGap{axis, {}, {}};
    if (gap->axis != axis) {
      throw std::logic_error("zones of notch " + std::to_string(notch) + " bound both axes");
    }
    if (above) gap->above = std::max(gap->above.value_or(*above), *above);
    if (below) gap->below = std::min(gap->below.value_or(*below), *below);
  };
  for (const selector::TZone& zone : layout.zones) {
    if (zone.notch != notch) continue;
    // Bounds at or next to the picture's own edges only separate the two selectors.
    int constraints = 0;
    if (zone.maxX != selector::Open && zone.maxX < right - 1) {
      add(TAxis::X, zone.maxX, {});
      ++constraints;
    }
    if (zone.minX != selector::OpenLow && zone.minX > left + 1) {
      add(TAxis::X, {}, zone.minX);
      ++constraints;
    }
    if (zone.maxY != selector::Open && zone.maxY < bottom - 1) {
      add(TAxis::Y, zone.maxY, {});
      ++constraints;
    }
    if (zone.minY != selector::OpenLow && zone.minY > top + 1) {
      add(TAxis::Y, {}, zone.minY);
      ++constraints;
    }
    if (constraints != 1) {
      throw std::logic_error("a zone of notch " + std::to_string(notch) +
                             " does not bound exactly one side");
    }
  }
  if (!gap) throw std::logic_error("no zones for notch " + std::to_string(notch));
  return *gap;
}

std::vector<TNotchPlace> PlacesOf(const TDialLayout& layout) {
  std::vector<TNotchPlace> places;
  for (const TNotchSide& entry : layout.sides) {
    const TGap gap = GapOf(layout, entry.notch);
    double along = 0;
    if (gap.above && gap.below) {
      along = (*gap.above + *gap.below) / 2.0;
    } else if (gap.above) {
      along = *gap.above + EndClearance;
    } else {
      along = *gap.below - EndClearance;
    }
    const double radius = layout.tipRadius;
    TNotchPlace place{entry.notch, 0, 0, 0};
    if (gap.axis == TAxis::X) {
      if (entry.side != TDialSide::Top) throw std::logic_error("x-bounded notch not on top");
      place.x = along - layout.pictureLeft;
      const double offset = place.x - layout.centreX;
      if (std::abs(offset) >= radius) throw std::logic_error("notch outside the dial");
      place.y = layout.centreY - std::sqrt(radius * radius - offset * offset);
    } else {
      if (entry.side == TDialSide::Top) throw std::logic_error("y-bounded notch on top");
      place.y = along - layout.pictureTop;
      const double offset = place.y - layout.centreY;
      if (std::abs(offset) >= radius) throw std::logic_error("notch outside the dial");
      const double across = std::sqrt(radius * radius - offset * offset);
      place.x = layout.centreX + (entry.side == TDialSide::Right ? across : -across);
    }
    place.angle =
        std::atan2(place.x - layout.centreX, layout.centreY - place.y) * 180.0 / std::numbers::pi;
    places.push_back(place);
  }
  for (std::size_t index = 1; index < places.size(); ++index) {
    if (places[index].angle <= places[index - 1].angle) {
      throw std::logic_error("notches do not run clockwise");
    }
  }
  return places;
}

// Palette of the selector pictures.
constexpr QRgb FaceCentre = qRgb(253, 253, 246);
constexpr QRgb FaceRim = qRgb(226, 227, 216);
constexpr QRgb KnobLight = qRgb(112, 116, 124);
constexpr QRgb KnobDark = qRgb(30, 32, 36);
constexpr QRgb CoolBlue = qRgb(28, 92, 196);
constexpr QRgb PaleBlue = qRgb(170, 200, 240);
constexpr QRgb WarmRed = qRgb(206, 36, 30);
constexpr QRgb PaleRed = qRgb(244, 180, 170);
constexpr QRgb Neutral = qRgb(70, 72, 78);
constexpr QRgb HintGrey = qRgb(96, 100, 108);

// Radii of the dial's rings, from the knob's centre, as offsets from the tip radius.
constexpr double NoseBeyondTip = 5.5;
constexpr double TickInnerBeyondTip = 7.5;
constexpr double TickOuterBeyondTip = 12.5;
constexpr double BandBeyondTip = 10.0;
constexpr double FaceBeyondTip = 14.0;
constexpr double LabelBeyondTip = 22.5;

QPointF Polar(const QPointF& centre, double radius, double angleDegrees) {
  const double angle = angleDegrees * std::numbers::pi / 180.0;
  return centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
}

QColor Mix(QRgb from, QRgb to, double share) {
  share = std::clamp(share, 0.0, 1.0);
  return QColor(static_cast<int>(std::lround(qRed(from) + (qRed(to) - qRed(from)) * share)),
                static_cast<int>(std::lround(qGreen(from) + (qGreen(to) - qGreen(from)) * share)),
                static_cast<int>(std::lround(qBlue(from) + (qBlue(to) - qBlue(from)) * share)));
}

QFont LabelFont() {
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  font.setWeight(QFont::Bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QString LabelOf(TSelector which, int notch) {
  if (which == TSelector::Upper && notch < 0) {
    return QString(QChar(0x2212)) + QString::number(-notch);  // a true minus sign
  }
  return QString::number(notch);
}

QRgb LabelColour(TSelector which, int notch) {
  if (which == TSelector::Lower || notch == 0) return Neutral;
  return notch < 0 ? CoolBlue : WarmRed;
}

// Writes the text with the centre of its ink at `centre`.
void CentredText(QPainter& painter, const QPointF& centre, const QString& text) {
  const QFontMetricsF metrics(painter.font());
  const QRectF ink = metrics.tightBoundingRect(text);
  painter.drawText(centre - ink.center(), text);
}

// The notch value at an angle of the dial, interpolated between neighbouring notches.
double NotchAt(const std::vector<TNotchPlace>& places, double angle) {
  for (std::size_t index = 1; index < places.size(); ++index) {
    const TNotchPlace& from = places[index - 1];
    const TNotchPlace& to = places[index];
    if (angle <= to.angle) {
      return from.notch + (angle - from.angle) / (to.angle - from.angle) * (to.notch - from.notch);
    }
  }
  return places.back().notch;
}

// The scale band just inside the ticks: blue for cooling shading to red for heating on the
// upper selector, a wedge that widens with the blower speed on the lower one.
void PaintBand(QPainter& painter, TSelector which, const QPointF& centre, double tipRadius,
               const std::vector<TNotchPlace>& places) {
  const double radius = tipRadius + BandBeyondTip;
  const double first = places.front().angle;
  const double last = places.back().angle;
  constexpr double Step = 0.5;
  for (double angle = first; angle < last; angle += Step) {
    const double end = std::min(angle + Step, last);
    const double value = NotchAt(places, (angle + end) / 2);
    QColor colour;
    double width = 3.0;
    if (which == TSelector::Upper) {
      colour =
          value < 0 ? Mix(PaleBlue, CoolBlue, -value / 4.0) : Mix(PaleRed, WarmRed, value / 4.0);
    } else {
      colour = Mix(qRgb(190, 192, 196), Neutral, value / 4.0);
      width = 1.0 + value * 1.1;
    }
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    QPainterPath arc;
    const QRectF box(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
    // Qt measures arcs counter-clockwise from three o'clock; the dial clockwise from twelve.
    arc.arcMoveTo(box, 90.0 - angle);
    arc.arcTo(box, 90.0 - angle, -(end - angle + 0.15));
    painter.drawPath(arc);
  }
}

void PaintSnowflake(QPainter& painter, const QPointF& centre, double size) {
  painter.setPen(QPen(Colour(CoolBlue), 1.2, Qt::SolidLine, Qt::RoundCap));
  for (int arm = 0; arm < 6; ++arm) {
    const double angle = arm * 60.0;
    const QPointF tip = Polar(centre, size, angle);
    painter.drawLine(centre, tip);
    const QPointF fork = Polar(centre, size * 0.6, angle);
    painter.drawLine(fork, Polar(fork, size * 0.35, angle - 45));
    painter.drawLine(fork, Polar(fork, size * 0.35, angle + 45));
  }
}

void PaintHeatWaves(QPainter& painter, const QPointF& centre, double size) {
  painter.setPen(QPen(Colour(WarmRed), 1.3, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  for (const double offset : {-size * 0.55, 0.0, size * 0.55}) {
    QPainterPath wave;
    const double x = centre.x() + offset;
    wave.moveTo(x, centre.y() + size);
    wave.cubicTo(x - size * 0.35, centre.y() + size * 0.45, x + size * 0.35,
                 centre.y() - size * 0.1, x, centre.y() - size * 0.6);
    painter.drawPath(wave);
  }
  painter.drawLine(QPointF(centre.x() - size, centre.y() + size + 1.5),
                   QPointF(centre.x() + size, centre.y() + size + 1.5));
}

void PaintFan(QPainter& painter, const QPointF& centre, double size) {
  painter.setPen(QPen(Colour(Neutral), 0.8));
  painter.setBrush(Colour(Neutral));
  for (int blade = 0; blade < 3; ++blade) {
    const double angle = blade * 120.0;
    QPainterPath shape;
    shape.moveTo(centre);
    shape.quadTo(Polar(centre, size * 1.05, angle - 30), Polar(centre, size, angle + 10));
    shape.quadTo(Polar(centre, size * 0.55, angle + 30), centre);
    painter.drawPath(shape);
  }
  painter.setBrush(Colour(FaceCentre));
  painter.drawEllipse(centre, size * 0.22, size * 0.22);
}

// Small arrowheads beside the pointer's tip, pointing along the dial towards the notches the
// knob can be turned to: where to point to turn it.
void PaintTurnHints(QPainter& painter, const QPointF& centre, double tipRadius,
                    const std::vector<TNotchPlace>& places, std::size_t current) {
  const double here = places[current].angle;
  const double radius = tipRadius + 0.5;
  constexpr double Base = 8.0;    // degrees from the pointer, clear of its blade
  constexpr double Length = 5.0;  // degrees from base to point
  constexpr double HalfWidth = 2.4;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Colour(HintGrey));
  const auto hint = [&](double towards) {
    const double direction = towards > here ? 1.0 : -1.0;
    const double base = here + direction * Base;
    painter.drawPolygon(QPolygonF({Polar(centre, radius, base + direction * Length),
                                   Polar(centre, radius - HalfWidth, base),
                                   Polar(centre, radius + HalfWidth, base)}));
  };
  if (current > 0) hint(places[current - 1].angle);
  if (current + 1 < places.size()) hint(places[current + 1].angle);
}

void PaintKnob(QPainter& painter, const QPointF& centre, double tipRadius, double angle) {
  // Shadow under the knob.
  const double skirt = tipRadius * 0.68;
  const double cap = skirt - 5.0;
  QRadialGradient shadow(centre + QPointF(1.5, 2), skirt + 3.5);
  shadow.setColorAt(0.75, QColor(0, 0, 0, 70));
  shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shadow);
  painter.drawEllipse(centre + QPointF(1.5, 2), skirt + 3.5, skirt + 3.5);

  // Pointer blade, reaching out from under the knob to the tip.
  const double nose = tipRadius + NoseBeyondTip;
  const double tipBack = tipRadius - NoseBeyondTip;
  QPolygonF blade;
  blade << Polar(centre, skirt - 4, angle - 14)
        << Polar(Polar(centre, tipBack, angle), 3.4, angle - 90) << Polar(centre, nose, angle)
        << Polar(Polar(centre, tipBack, angle), 3.4, angle + 90)
        << Polar(centre, skirt - 4, angle + 14);
  painter.setPen(OutlinePen());
  painter.setBrush(Colour(qRgb(48, 51, 56)));
  painter.drawPolygon(blade);
  // The coloured tip: a diamond centred on the tip place.
  QPolygonF tip;
  tip << Polar(centre, tipBack, angle) << Polar(Polar(centre, tipRadius, angle), 2.5, angle - 90)
      << Polar(centre, nose - 0.6, angle)
      << Polar(Polar(centre, tipRadius, angle), 2.5, angle + 90);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Colour(PointerTip));
  painter.drawPolygon(tip);

  // Skirt with a knurled rim.
  painter.setPen(OutlinePen());
  painter.setBrush(LitDisc(centre, skirt, KnobLight, KnobDark));
  painter.drawEllipse(centre, skirt, skirt);
  painter.setPen(QPen(Colour(qRgb(150, 154, 162), 200), 0.8, Qt::SolidLine, Qt::FlatCap));
  for (int ridge = 0; ridge < 36; ++ridge) {
    const double at = angle + ridge * 10.0 + 5.0;
    painter.drawLine(Polar(centre, skirt - 3.2, at), Polar(centre, skirt - 0.8, at));
  }
  // Cap and the grip ridge across it, along the pointer.
  painter.setPen(OutlinePen(FineLineWidth));
  painter.setBrush(LitDisc(centre, cap, qRgb(96, 100, 108), qRgb(40, 42, 47)));
  painter.drawEllipse(centre, cap, cap);
  QPainterPath ridge;
  const QPointF back = Polar(centre, cap - 1.5, angle + 180);
  const QPointF front = Polar(centre, cap - 1.5, angle);
  ridge.moveTo(Polar(back, 4.2, angle - 90));
  ridge.lineTo(Polar(front, 4.2, angle - 90));
  ridge.lineTo(Polar(front, 4.2, angle + 90));
  ridge.lineTo(Polar(back, 4.2, angle + 90));
  ridge.closeSubpath();
  QLinearGradient lit(Polar(centre, 4.2, angle - 90), Polar(centre, 4.2, angle + 90));
  lit.setColorAt(0.0, Colour(qRgb(150, 155, 164)));
  lit.setColorAt(0.45, Colour(qRgb(104, 108, 116)));
  lit.setColorAt(1.0, Colour(qRgb(46, 48, 53)));
  painter.setPen(OutlinePen(FineLineWidth));
  painter.setBrush(lit);
  painter.drawPath(ridge);
  // White index line along the ridge towards the tip.
  painter.setPen(QPen(Colour(qRgb(250, 250, 246)), 1.6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(Polar(centre, 2.5, angle), Polar(centre, cap - 3.0, angle));
}

}  // namespace

int LowestNotch(TSelector which) { return Layout(which).sides.front().notch; }
int HighestNotch(TSelector which) { return Layout(which).sides.back().notch; }

QImage SelectorPicture(TSelector which, int notch, int scale) {
  const TDialLayout layout = Layout(which);
  const std::vector<TNotchPlace> places = PlacesOf(layout);
  const auto current =
      std::find_if(places.begin(), places.end(),
                   [notch](const TNotchPlace& place) { return place.notch == notch; });
  if (current == places.end()) throw std::logic_error("no such notch");
  const QPointF centre(layout.centreX, layout.centreY);
  const double tipRadius = layout.tipRadius;

  TArtCanvas canvas(layout.width, layout.height, scale);
  {
    auto painter = canvas.Painter();
    QPainter& p = *painter;

    // Dial face.
    const double face = tipRadius + FaceBeyondTip;
    QRadialGradient faceShade(centre, face, centre + QPointF(-face * 0.3, -face * 0.35));
    faceShade.setColorAt(0.0, Colour(FaceCentre));
    faceShade.setColorAt(1.0, Colour(FaceRim));
    p.setPen(OutlinePen());
    p.setBrush(faceShade);
    p.drawEllipse(centre, face, face);
    p.setPen(QPen(Colour(qRgb(200, 201, 190)), FineLineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, face - 2.0, face - 2.0);

    PaintBand(p, which, centre, tipRadius, places);

    // Ticks and labels.
    p.setFont(LabelFont());
    for (const TNotchPlace& place : places) {
      const QColor colour = Colour(LabelColour(which, place.notch));
      p.setPen(QPen(Colour(Ink), 1.4, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(Polar(centre, tipRadius + TickInnerBeyondTip, place.angle),
                 Polar(centre, tipRadius + TickOuterBeyondTip, place.angle));
      p.setPen(colour);
      CentredText(p, Polar(centre, tipRadius + LabelBeyondTip, place.angle),
                  LabelOf(which, place.notch));
    }

    // Symbols of what the selector sets.
    if (which == TSelector::Upper) {
      PaintSnowflake(p, Polar(centre, tipRadius + 4, -152), 5.0);
      PaintHeatWaves(p, Polar(centre, tipRadius + 4, 152), 4.5);
    } else {
      PaintFan(p, Polar(centre, tipRadius + 4, -95), 6.0);
    }

    PaintTurnHints(p, centre, tipRadius, places,
                   static_cast<std::size_t>(current - places.begin()));
    PaintKnob(p, centre, tipRadius, current->angle);
  }
  return FlattenOnPaper(canvas.Image(), TBackground::Paper);
}

}  // namespace selectors

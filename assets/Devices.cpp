#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>

#include "Artwork.h"
#include "Pictures.h"

namespace pictures {

using namespace artwork;

namespace {

// Palette of the device pictures.
constexpr QRgb PlasticLight = qRgb(96, 101, 109);
constexpr QRgb PlasticDark = qRgb(56, 59, 65);
constexpr QRgb CaseLight = qRgb(70, 74, 80);
constexpr QRgb CaseDark = qRgb(34, 36, 40);
constexpr QRgb SteelLight = qRgb(236, 238, 241);
constexpr QRgb SteelMiddle = qRgb(178, 182, 188);
constexpr QRgb SteelDark = qRgb(118, 122, 129);
constexpr QRgb LeadLight = qRgb(206, 208, 212);
constexpr QRgb LeadDark = qRgb(112, 115, 121);
constexpr QRgb BrassLight = qRgb(240, 226, 170);
constexpr QRgb BrassDark = qRgb(156, 132, 70);
constexpr QRgb Copper = qRgb(184, 115, 60);
constexpr QRgb SignalRed = qRgb(204, 38, 34);
constexpr QRgb SignalBlue = qRgb(36, 86, 178);
constexpr QRgb Highlight = qRgb(255, 255, 255);

// A cylinder seen from the side, its axis horizontal: lit from above.
QBrush HorizontalCylinder(const QRectF& area, QRgb light, QRgb middle, QRgb dark) {
  QLinearGradient gradient(area.topLeft(), area.bottomLeft());
  gradient.setColorAt(0.0, Colour(middle));
  gradient.setColorAt(0.28, Colour(light));
  gradient.setColorAt(0.62, Colour(middle));
  gradient.setColorAt(1.0, Colour(dark));
  return QBrush(gradient);
}

// A cylinder seen from the side, its axis vertical: lit from the left.
QBrush VerticalCylinder(const QRectF& area, QRgb light, QRgb dark) {
  QLinearGradient gradient(area.topLeft(), area.topRight());
  gradient.setColorAt(0.0, Colour(dark));
  gradient.setColorAt(0.35, Colour(light));
  gradient.setColorAt(1.0, Colour(dark));
  return QBrush(gradient);
}

// A cross-head screw seen from above.
void Screw(QPainter& painter, const QPointF& centre, double radius) {
  painter.setPen(OutlinePen(FineLineWidth));
  painter.setBrush(LitDisc(centre, radius, SteelLight, SteelDark));
  painter.drawEllipse(centre, radius, radius);
  painter.setPen(QPen(Colour(Ink), 0.7));
  painter.drawLine(centre + QPointF(-radius * 0.55, 0), centre + QPointF(radius * 0.55, 0));
  painter.drawLine(centre + QPointF(0, -radius * 0.55), centre + QPointF(0, radius * 0.55));
}

QFont Face(int pixelSize, QFont::Weight weight) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace

QImage Background(int scale) {
  QImage image(BackgroundWidth * scale, BackgroundHeight * scale, QImage::Format_RGB32);
  image.fill(Paper);
  return image;
}

QImage Motor(int scale) {
  TArtCanvas canvas(MotorWidth, MotorHeight, scale);
  {
    auto painter = canvas.Painter();
    QPainter& p = *painter;

    // Motor can, lying along the top edge above the flap's room; its right end sits in the
    // gearbox.
    const QRectF can(25, 2, 47, 15);
    p.setPen(OutlinePen());
    p.setBrush(HorizontalCylinder(can, SteelLight, SteelMiddle, SteelDark));
    p.drawRoundedRect(can, 2, 2);
    p.setPen(QPen(Colour(SteelDark), FineLineWidth));
    for (const double x : {31.0, 60.0})
      p.drawLine(QPointF(x, can.top() + 1), QPointF(x, can.bottom() - 1));
    // End bell with its bearing and brush terminals.
    const QRectF bell(19, 4.5, 7, 10);
    p.setPen(OutlinePen());
    p.setBrush(
        HorizontalCylinder(bell, qRgb(226, 206, 168), qRgb(190, 160, 112), qRgb(130, 104, 66)));
    p.drawRoundedRect(bell, 1.5, 1.5);
    p.setBrush(HorizontalCylinder(QRectF(15.5, 7.5, 4, 4), SteelLight, SteelMiddle, SteelDark));
    p.drawRect(QRectF(15.5, 7.5, 4, 4));
    p.setPen(QPen(Colour(Copper), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22.5, 4.5), QPointF(22.5, 1.5));
    p.drawLine(QPointF(22.5, 14.5), QPointF(22.5, 17.5));

    // Gearbox housing, right of the flap's room.
    const QRectF housing(70, 7, 28, 66);
    p.setPen(OutlinePen());
    p.setBrush(HorizontalShade(housing, PlasticLight, PlasticDark));
    p.drawRoundedRect(housing, 3, 3);
    // Cover seam and a moulded rib.
    p.setPen(QPen(Colour(qRgb(130, 135, 143)), FineLineWidth));
    p.drawLine(QPointF(71.5, 27.5), QPointF(96.5, 27.5));
    p.setPen(QPen(Colour(qRgb(40, 42, 47)), FineLineWidth));
    p.drawLine(QPointF(71.5, 28.5), QPointF(96.5, 28.5));
    for (const QPointF& centre :
         {QPointF(74.5, 11), QPointF(93.5, 11), QPointF(74.5, 68.5), QPointF(93.5, 68.5)}) {
      Screw(p, centre, 1.9);
    }
    // Output boss: the crank rod's end turns around just left of it.
    const QPointF boss(77.5, 45);
    p.setPen(OutlinePen());
    p.setBrush(LitDisc(boss, 6, qRgb(150, 155, 163), qRgb(70, 74, 80)));
    p.drawEllipse(boss, 6, 6);
    p.setBrush(LitDisc(boss, 3, SteelLight, SteelDark));
    p.drawEllipse(boss, 3, 3);
    p.setPen(QPen(Colour(Ink), 0.9));
    p.drawLine(boss + QPointF(-1.8, -1.2), boss + QPointF(1.8, -1.2));
    // Type plate.
    const QRectF plate(82.5, 35.5, 12, 19);
    p.setPen(QPen(Colour(Ink), FineLineWidth));
    p.setBrush(VerticalShade(plate, qRgb(232, 232, 222), qRgb(196, 198, 190)));
    p.drawRect(plate);
    p.setPen(QPen(Colour(qRgb(110, 112, 116)), 0.7));
    for (const double y : {39.5, 42.5, 45.5, 48.5, 51.5}) {
      p.drawLine(QPointF(84.5, y), QPointF(92.5, y));
    }

    // Connector strip along the bottom, below the flap's room, with the five terminal pins.
    const QRectF strip(37.5, 72.5, 45, 8);
    p.setPen(OutlinePen());
    p.setBrush(VerticalShade(strip, qRgb(74, 77, 84), qRgb(30, 32, 36)));
    p.drawRoundedRect(strip, 1.5, 1.5);
    for (const int x : MotorTerminalX) {
      // With its outline the pin covers exactly pixels x - 2 .. x + 2, rows 80 .. MotorTerminalY.
      const QRectF pin(x - 2.1, 79.9, 4.2, MotorTerminalY + 0.1 - 79.9);
      QLinearGradient metal(pin.topLeft(), pin.topRight());
      metal.setColorAt(0.0, Colour(BrassDark));
      metal.setColorAt(0.4, Colour(BrassLight));
      metal.setColorAt(1.0, Colour(BrassDark));
      p.setPen(QPen(Colour(Ink), FineLineWidth));
      p.setBrush(metal);
      p.drawRect(pin);
    }
  }
  return FlattenOnPaper(canvas.Image(), TBackground::TransparentKey);
}

QImage Battery(int scale) {
  TArtCanvas canvas(BatteryWidth, BatteryHeight, scale);
  {
    auto painter = canvas.Painter();
    QPainter& p = *painter;

    // Ground strap from the minus post to a chassis earth on the left.
    QPainterPath strap;
    strap.moveTo(34, 3);
    strap.lineTo(12, 3);
    strap.quadTo(6, 3, 6, 9);
    strap.lineTo(6, 40);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Colour(Ink), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(strap);
    p.setPen(QPen(Colour(Ink), 1.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0.5, 41), QPointF(11.5, 41));
    p.drawLine(QPointF(2.5, 44.5), QPointF(9.5, 44.5));
    p.drawLine(QPointF(4.5, 48), QPointF(7.5, 48));

    // Case and lid.
    const QRectF body(14, 19, 92, 49);
    p.setPen(OutlinePen());
    p.setBrush(VerticalShade(body, CaseLight, CaseDark));
    p.drawRoundedRect(body, 3, 3);
    const QRectF lid(12, 12.5, 96, 9);
    p.setBrush(VerticalShade(lid, qRgb(104, 109, 117), qRgb(60, 63, 69)));
    p.drawRoundedRect(lid, 2, 2);
    // Vent caps between the posts.
    p.setPen(OutlinePen(FineLineWidth));
    for (const double x : {46.0, 54.0, 62.0}) {
      p.setBrush(LitDisc(QPointF(x, 17), 2.6, qRgb(150, 154, 160), qRgb(62, 65, 70)));
      p.drawEllipse(QPointF(x, 17), 2.6, 2.6);
    }

    // Posts: a coloured collar and a lead terminal cone.
    const auto post = [&p](double centreX, QRgb collar) {
      const QRectF ring(centreX - 7, 9, 14, 4.5);
      p.setPen(OutlinePen(FineLineWidth));
      p.setBrush(HorizontalCylinder(
          ring,
          qRgb(std::min(255, qRed(collar) + 60), std::min(255, qGreen(collar) + 60),
               std::min(255, qBlue(collar) + 60)),
          collar, qRgb(qRed(collar) / 2, qGreen(collar) / 2, qBlue(collar) / 2)));
      p.drawRoundedRect(ring, 1.2, 1.2);
      QPolygonF cone;
      cone << QPointF(centreX - 5, 10) << QPointF(centreX - 4, 2) << QPointF(centreX + 4, 2)
           << QPointF(centreX + 5, 10);
      p.setPen(OutlinePen());
      p.setBrush(VerticalCylinder(QRectF(centreX - 5, 2, 10, 8), LeadLight, LeadDark));
      p.drawPolygon(cone);
    };
    post(34, SignalBlue);
    post(BatteryPlusPostX, SignalRed);
    // Strap clamp on the minus post.
    p.setPen(OutlinePen(FineLineWidth));
    p.setBrush(VerticalCylinder(QRectF(29, 1.5, 10, 4), LeadLight, LeadDark));
    p.drawRoundedRect(QRectF(29, 1.5, 10, 4), 1.2, 1.2);

    // Polarity signs on the case below the posts.
    p.setPen(QPen(Colour(qRgb(240, 80, 70)), 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(BatteryPlusPostX - 4.5, 29), QPointF(BatteryPlusPostX + 4.5, 29));
    p.drawLine(QPointF(BatteryPlusPostX, 24.5), QPointF(BatteryPlusPostX, 33.5));
    p.setPen(QPen(Colour(qRgb(120, 170, 240)), 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(29.5, 29), QPointF(38.5, 29));

    // Label band with the voltage.
    const QRectF label(20, 38, 80, 22);
    p.setPen(QPen(Colour(qRgb(20, 21, 24)), FineLineWidth));
    p.setBrush(VerticalShade(label, qRgb(226, 230, 236), qRgb(186, 192, 200)));
    p.drawRoundedRect(label, 2, 2);
    p.setBrush(Colour(SignalRed));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(20.5, 38.5, 6, 21));
    p.setPen(Colour(Ink));
    p.setFont(Face(15, QFont::Bold));
    p.drawText(QRectF(27, 38, 73, 22), Qt::AlignCenter, "12 V");
  }
  return FlattenOnPaper(canvas.Image(), TBackground::TransparentKey);
}

QImage Fuses(int scale) {
  TArtCanvas canvas(FusesWidth, FusesHeight, scale);
  {
    auto painter = canvas.Painter();
    QPainter& p = *painter;
    // The fuse in use stands over the corner of W3 and W4; its slot's lug runs down to it.
    const double fuseX = 25;

    // Ring lug, mostly under the wires' corner.
    p.setPen(OutlinePen(FineLineWidth));
    p.setBrush(VerticalCylinder(QRectF(fuseX - 2.5, 28, 5, 6), qRgb(236, 200, 150), Copper));
    p.drawRect(QRectF(fuseX - 2.5, 28, 5, 6));
    p.setBrush(LitDisc(QPointF(fuseX, 35), 4.5, BrassLight, BrassDark));
    p.drawEllipse(QPointF(fuseX, 35), 4.5, 4.5);

    // Fuse box: a housing with four slots in a row.
    const QRectF housing(2, 9, 60, 21);
    p.setPen(OutlinePen());
    p.setBrush(VerticalShade(housing, PlasticLight, PlasticDark));
    p.drawRoundedRect(housing, 3, 3);
    const QRectF deck(4.5, 11, 55, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(VerticalShade(deck, qRgb(134, 139, 147), qRgb(96, 101, 109)));
    p.drawRoundedRect(deck, 1.5, 1.5);
    // Mounting screws at the ends.
    for (const double x : {7.0, 57.0}) {
      p.setPen(OutlinePen(FineLineWidth));
      p.setBrush(LitDisc(QPointF(x, 23), 2.0, SteelLight, SteelDark));
      p.drawEllipse(QPointF(x, 23), 2.0, 2.0);
    }
    // Empty slots: dark openings with the two contact holes.
    for (const double x : {13.0, 37.0, 49.0}) {
      p.setPen(QPen(Colour(qRgb(20, 21, 24)), FineLineWidth));
      p.setBrush(Colour(qRgb(26, 27, 30)));
      p.drawRoundedRect(QRectF(x - 4.5, 11.5, 9, 4), 1, 1);
      p.setPen(Qt::NoPen);
      p.setBrush(Colour(BrassDark));
      p.drawRect(QRectF(x - 3, 12.8, 1.6, 1.6));
      p.drawRect(QRectF(x + 1.4, 12.8, 1.6, 1.6));
    }

    // The blade fuse: a red 10 A head with the metal link showing through, standing proud of
    // its slot.
    const QRectF head(fuseX - 8.5, 0.5, 17, 15);
    p.setPen(OutlinePen());
    p.setBrush(VerticalShade(head, qRgb(240, 104, 94), qRgb(170, 26, 24)));
    p.drawRoundedRect(head, 2.5, 2.5);
    p.setPen(
        QPen(Colour(qRgb(255, 226, 190), 220), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath link;
    link.moveTo(fuseX - 4.5, 14);
    link.lineTo(fuseX - 4.5, 10.5);
    link.lineTo(fuseX + 4.5, 10.5);
    link.lineTo(fuseX + 4.5, 14);
    p.drawPath(link);
    p.setPen(Colour(Highlight));
    p.setFont(Face(8, QFont::Bold));
    p.drawText(QRectF(head.left(), 1.0, head.width(), 8.5), Qt::AlignCenter, "10");
    // Grip ridge along the top of the head.
    p.setPen(QPen(Colour(qRgb(255, 190, 180), 200), FineLineWidth));
    p.drawLine(QPointF(head.left() + 2.5, 1.8), QPointF(head.right() - 2.5, 1.8));
  }
  return FlattenOnPaper(canvas.Image(), TBackground::Paper);
}

QImage Compressor(int scale) {
  TArtCanvas canvas(CompressorWidth, CompressorHeight, scale);
  {
    auto painter = canvas.Painter();
    QPainter& p = *painter;

    // Refrigerant ports on top: suction (low side, blue cap) and discharge (high side, red).
    const auto port = [&p](double centreX, QRgb cap, const char* letter) {
      const QRectF stem(centreX - 3.5, 36, 7, 10);
      p.setPen(OutlinePen());
      p.setBrush(VerticalCylinder(stem, SteelLight, SteelDark));
      p.drawRect(stem);
      const QRectF top(centreX - 6, 27, 12, 10);
      p.setBrush(
          VerticalCylinder(top,
                           qRgb(std::min(255, qRed(cap) + 70), std::min(255, qGreen(cap) + 70),
                                std::min(255, qBlue(cap) + 70)),
                           qRgb(qRed(cap) * 2 / 3, qGreen(cap) * 2 / 3, qBlue(cap) * 2 / 3)));
      p.drawRoundedRect(top, 2, 2);
      p.setPen(Colour(Highlight));
      p.setFont(Face(8, QFont::Bold));
      p.drawText(top.adjusted(0, 0, 0, 0), Qt::AlignCenter, letter);
    };
    port(64, SignalBlue, "L");
    port(82, SignalRed, "H");

    // Mounting ear on top.
    p.setPen(OutlinePen());
    p.setBrush(VerticalShade(QRectF(42, 37, 12, 10), SteelMiddle, SteelDark));
    p.drawRoundedRect(QRectF(42, 37, 12, 10), 2.5, 2.5);
    p.setBrush(Colour(qRgb(60, 62, 66)));
    p.drawEllipse(QPointF(48, 41.5), 2, 2);

    // Rear head with its bolts.
    const QRectF rear(92, 46, 14, 30);
    p.setPen(OutlinePen());
    p.setBrush(HorizontalCylinder(rear, SteelLight, SteelMiddle, SteelDark));
    p.drawRoundedRect(rear, 3, 3);
    for (const double y : {50.0, 72.0}) {
      p.setBrush(LitDisc(QPointF(99, y), 1.8, SteelLight, SteelDark));
      p.drawEllipse(QPointF(99, y), 1.8, 1.8);
    }

    // Main body with cooling fins.
    const QRectF body(38, 44, 56, 34);
    p.setBrush(HorizontalCylinder(body, SteelLight, SteelMiddle, SteelDark));
    p.drawRoundedRect(body, 4, 4);
    p.setPen(QPen(Colour(qRgb(128, 132, 139)), FineLineWidth));
    for (double x = 46; x <= 86; x += 5) {
      p.drawLine(QPointF(x, body.top() + 2.5), QPointF(x, body.bottom() - 2.5));
    }
    p.setPen(QPen(Colour(Highlight, 150), FineLineWidth));
    for (double x = 47; x <= 87; x += 5) {
      p.drawLine(QPointF(x, body.top() + 3), QPointF(x, body.top() + 12));
    }

    // Front housing carrying the clutch.
    const QRectF front(27, 48, 13, 27);
    p.setPen(OutlinePen());
    p.setBrush(HorizontalCylinder(front, SteelLight, SteelMiddle, SteelDark));
    p.drawRoundedRect(front, 2, 2);

    // Clutch coil ring and its connector, where W100 ends.
    const QRectF coil(15, 47, 13, 28);
    p.setBrush(HorizontalCylinder(coil, qRgb(150, 118, 80), qRgb(112, 84, 52), qRgb(70, 50, 30)));
    p.drawRoundedRect(coil, 1.5, 1.5);
    const QRectF plug(15.5, 39, 10, 9);
    p.setBrush(VerticalShade(plug, qRgb(78, 81, 88), qRgb(28, 30, 34)));
    p.drawRoundedRect(plug, 1.5, 1.5);

    // Pulley with its belt grooves and the shaft nut.
    const QRectF pulley(3, 42, 12, 37);
    p.setBrush(
        HorizontalCylinder(pulley, qRgb(170, 175, 182), qRgb(104, 108, 115), qRgb(52, 55, 60)));
    p.drawRoundedRect(pulley, 1.5, 1.5);
    p.setPen(QPen(Colour(qRgb(40, 42, 46)), FineLineWidth));
    for (const double x : {5.5, 8.0, 10.5, 13.0}) {
      p.drawLine(QPointF(x, pulley.top() + 1.5), QPointF(x, pulley.bottom() - 1.5));
    }
    p.setPen(OutlinePen());
    p.setBrush(HorizontalCylinder(QRectF(0, 55, 3.5, 11), SteelLight, SteelMiddle, SteelDark));
    p.drawRect(QRectF(0, 55, 3.5, 11));
  }
  return FlattenOnPaper(canvas.Image(), TBackground::TransparentKey);
}

}  // namespace pictures

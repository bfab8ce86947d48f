/*
 * Turns QPainter calls into the text of an SVG document. The recorder's constructor opens the root
 * element in one XML writer and gives that same writer to the paint engine, so group marks and
 * drawn shapes land in the stream in the order of the calls. A painter on the recorder reaches the
 * engine through paintEngine(); the engine remembers the latest transform and reads pen, brush and
 * opacity from the painter at the moment it draws. Finish() closes the root and hands out the
 * bytes, so it has to be the last call.
 */
#include "keep/SvgRecorder.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <QXmlStreamWriter>

namespace {

constexpr const char* XlinkNamespace = "http://www.w3.org/1999/xlink";

// Six significant digits, with a dot as the decimal mark whatever the locale: 0.5 gives "0.5",
// 1234567 gives "1.23457e+06", which SVG also reads as a number.
QString Number(double value) { return QString::number(value, 'g', 6); }

// The alpha is dropped here; callers write it as an opacity attribute of its own.
QString ColourText(const QColor& colour) { return colour.name(QColor::HexRgb); }

// The order is that of SVG's matrix(a b c d e f), so a move by (10, 20) gives "matrix(1 0 0 1 10
// 20)". The perspective terms are not written.
QString MatrixText(const QTransform& t) {
  return QString("matrix(%1 %2 %3 %4 %5 %6)")
      .arg(Number(t.m11()), Number(t.m12()), Number(t.m21()), Number(t.m22()), Number(t.dx()),
           Number(t.dy()));
}

QString PathData(const QPainterPath& path) {
  QString d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    switch (element.type) {
      case QPainterPath::MoveToElement: d += "M"; break;
      case QPainterPath::LineToElement: d += "L"; break;
      case QPainterPath::CurveToElement: d += "C"; break;
      // A cubic curve comes as three elements: one CurveToElement and two of these. Only the first
      // gets a letter, so the six numbers follow one C, as in "M0 0 C1 2 3 4 5 6".
      case QPainterPath::CurveToDataElement: break;
    }
    d += Number(element.x) + " " + Number(element.y) + " ";
  }
  return d.trimmed();
}

}  // namespace

class TSvgPaintEngine : public QPaintEngine {
 public:
  // Claiming AllFeatures makes QPainter hand over transforms, opacity and the like as they are,
  // without emulating them first.
  explicit TSvgPaintEngine(QXmlStreamWriter& xml) : QPaintEngine(AllFeatures), xml_(xml) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  // The transform as the painter gives it to its engine: the world's, and where a widget is
  // drawn into this device, the widget's place too.
  void updateState(const QPaintEngineState& state) override {
    // Only the transform is kept; it stays in force until the painter reports another.
    if (state.state() & DirtyTransform) transform_ = state.transform();
  }
  Type type() const override { return User; }

  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override {
    drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
  }

  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                 Qt::ImageConversionFlags) override {
    // Widened outwards to whole pixels: a source from 0.5 to 9.5 takes the pixels 0 to 10. The
    // copy is skipped when that is the entire image.
    const QRect source = sr.toAlignedRect();
    const QImage shown = source == image.rect() ? image : image.copy(source);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shown.save(&buffer, "PNG");
    // writeEmptyElement leaves the tag open for attributes until the next thing is written, which
    // lets WriteCommon add its own further down.
    xml_.writeEmptyElement("image");
    xml_.writeAttribute("x", Number(r.x()));
    xml_.writeAttribute("y", Number(r.y()));
    xml_.writeAttribute("width", Number(r.width()));
    xml_.writeAttribute("height", Number(r.height()));
    // The picture fills the target rectangle even when its proportions differ, as in QPainter; SVG
    // would otherwise keep the proportions and leave margins.
    xml_.writeAttribute("preserveAspectRatio", "none");
    // With neither pen nor brush this adds just the opacity and the transform.
    WriteCommon(Qt::NoPen, Qt::NoBrush);
    xml_.writeAttribute(XlinkNamespace, "href",
                        "data:image/png;base64," + QString::fromLatin1(png.toBase64()));
  }

  void drawPath(const QPainterPath& path) override {
    const QPen pen = painter()->pen();
    const QBrush brush = painter()->brush();
    // WriteCommon writes no fill when both are absent, and SVG fills in black by default, so such
    // a path must not be written at all.
    if (pen.style() == Qt::NoPen && brush.style() == Qt::NoBrush) return;
    xml_.writeEmptyElement("path");
    xml_.writeAttribute("d", PathData(path));
    // Written in both cases because the defaults differ: odd-even in Qt, nonzero in SVG.
    if (path.fillRule() == Qt::WindingFill)
      xml_.writeAttribute("fill-rule", "nonzero");
    else
      xml_.writeAttribute("fill-rule", "evenodd");
    WriteCommon(pen, brush);
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPainterPath path;
    // Has to come before points[0] is read.
    if (count == 0) return;
    path.moveTo(points[0]);
    for (int i = 1; i < count; ++i) path.lineTo(points[i]);
    if (mode != PolylineMode) path.closeSubpath();
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    // An open line is never filled, but drawPath takes the brush from the painter. The brush is
    // therefore put away for the call and set back afterwards.
    if (mode == PolylineMode) {
      const QBrush brush = painter()->brush();
      painter()->setBrush(Qt::NoBrush);
      drawPath(path);
      painter()->setBrush(brush);
      return;
    }
    drawPath(path);
  }

  void drawTextItem(const QPointF& p, const QTextItem& textItem) override {
    const QString text = textItem.text();
    if (text.isEmpty()) return;
    const QFont font = textItem.font();
    const QColor colour = painter()->pen().color();
    xml_.writeStartElement("text");
    // Keeps leading and repeated spaces, which SVG would otherwise collapse.
    xml_.writeAttribute("xml:space", "preserve");
    // Both Qt and SVG place a text by the left end of its baseline, so the point goes over
    // unchanged.
    xml_.writeAttribute("x", Number(p.x()));
    xml_.writeAttribute("y", Number(p.y()));
    xml_.writeAttribute("font-family", font.family());
    // A font set in points reports no pixel size (-1) and is converted at 96 dots per inch, the
    // resolution metric() reports: 12 points become 16.
    xml_.writeAttribute(
        "font-size", Number(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72));
    if (font.bold()) xml_.writeAttribute("font-weight", "bold");
    xml_.writeAttribute("fill", ColourText(colour));
    // The pen's alpha and the painter's opacity go into one value: 0.5 and 0.5 give 0.25. This is
    // why WriteCommon, which writes them separately, is not used for texts.
    const double opacity = colour.alphaF() * painter()->opacity();
    if (opacity < 1) xml_.writeAttribute("fill-opacity", Number(opacity));
    // Attributes must precede writeCharacters, which closes the start tag.
    WriteTransform();
    xml_.writeCharacters(text);
    xml_.writeEndElement();
  }

 private:
  void WriteTransform() {
    if (!transform_.isIdentity()) xml_.writeAttribute("transform", MatrixText(transform_));
  }

  // The pen, the brush, the opacity and the transform.
  void WriteCommon(const QPen& pen, const QBrush& brush) {
    if (brush.style() == Qt::NoBrush) {
      // A shape with only an outline needs "none" spelled out, or SVG would fill it in black.
      if (pen.style() != Qt::NoPen) xml_.writeAttribute("fill", "none");
    } else {
      xml_.writeAttribute("fill", ColourText(brush.color()));
      if (brush.color().alphaF() < 1) {
        xml_.writeAttribute("fill-opacity", Number(brush.color().alphaF()));
      }
    }
    if (pen.style() != Qt::NoPen) {
      // Qt draws a pen of width 0 one pixel wide, while SVG draws no stroke at all for 0.
      const double width = pen.widthF() > 0 ? pen.widthF() : 1;
      xml_.writeAttribute("stroke", ColourText(pen.color()));
      if (pen.color().alphaF() < 1) {
        xml_.writeAttribute("stroke-opacity", Number(pen.color().alphaF()));
      }
      xml_.writeAttribute("stroke-width", Number(width));
      xml_.writeAttribute("stroke-linecap", pen.capStyle() == Qt::RoundCap    ? "round"
                                            : pen.capStyle() == Qt::SquareCap ? "square"
                                                                              : "butt");
      xml_.writeAttribute("stroke-linejoin", pen.joinStyle() == Qt::RoundJoin   ? "round"
                                             : pen.joinStyle() == Qt::BevelJoin ? "bevel"
                                                                                : "miter");
      if (pen.style() != Qt::SolidLine) {
        QString dashes;
        // Qt measures dashes in pen widths, SVG in user units: a pattern of 4 and 2 with a width
        // of 3 becomes "12 6". The offset below is scaled likewise.
        for (const qreal length : pen.dashPattern()) dashes += Number(length * width) + " ";
        xml_.writeAttribute("stroke-dasharray", dashes.trimmed());
        if (pen.dashOffset() != 0) {
          xml_.writeAttribute("stroke-dashoffset", Number(pen.dashOffset() * width));
        }
      }
    }
    if (painter()->opacity() < 1) xml_.writeAttribute("opacity", Number(painter()->opacity()));
    WriteTransform();
  }

  // Belongs to the recorder's writer_, which is declared before engine_ there, so the engine is
  // destroyed first.
  QXmlStreamWriter& xml_;
  QTransform transform_;
};

// The document as it is written; the engine writes into it.
struct TSvgRecorderWriter {
  // Declared before xml, which is built with its address and writes into it.
  QByteArray bytes;
  QXmlStreamWriter xml{&bytes};
};

TSvgRecorder::TSvgRecorder(QSizeF size, QString title) : size_(size), title_(std::move(title)) {
  writer_ = std::make_unique<TSvgRecorderWriter>();
  QXmlStreamWriter& xml = writer_->xml;
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  // Stays open until Finish(), so that groups and shapes become its children.
  xml.writeStartElement("svg");
  xml.writeDefaultNamespace("http://www.w3.org/2000/svg");
  xml.writeNamespace(XlinkNamespace, "xlink");
  xml.writeAttribute("version", "1.1");
  xml.writeAttribute("width", Number(size_.width()));
  xml.writeAttribute("height", Number(size_.height()));
  // The same numbers as the width and height, which makes one user unit one pixel of the drawing.
  xml.writeAttribute("viewBox",
                     QString("0 0 %1 %2").arg(Number(size_.width()), Number(size_.height())));
  xml.writeTextElement("title", title_);
  engine_ = std::make_unique<TSvgPaintEngine>(xml);
}

// Defined here, where the writer and engine types are complete, as unique_ptr needs for deleting
// them.
TSvgRecorder::~TSvgRecorder() = default;

QPaintEngine* TSvgRecorder::paintEngine() const { return engine_.get(); }

void TSvgRecorder::BeginGroup(const QString& id, const QString& title) {
  QXmlStreamWriter& xml = writer_->xml;
  xml.writeStartElement("g");
  xml.writeAttribute("id", id);
  if (!title.isEmpty()) xml.writeTextElement("title", title);
}

// Closes the innermost open element, so each call must match an earlier BeginGroup; one too many
// would close the root.
void TSvgRecorder::EndGroup() { writer_->xml.writeEndElement(); }

QByteArray TSvgRecorder::Finish() {
  writer_->xml.writeEndDocument();  // closes every element still open
  return writer_->bytes;
}

int TSvgRecorder::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return qRound(size_.width());
    case PdmHeight: return qRound(size_.height());
    // Millimetres at 96 dots per inch: 960 units give 254.
    case PdmWidthMM: return qRound(size_.width() * 25.4 / 96);
    case PdmHeightMM: return qRound(size_.height() * 25.4 / 96);
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
  }
}

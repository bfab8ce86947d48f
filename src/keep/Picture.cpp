#include "keep/Picture.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QXmlStreamWriter>
#include <algorithm>
#include <exception>
#include <set>
#include <string>

#include "explore/Connections.h"
#include "explore/Describe.h"
#include "explore/Diagram.h"
#include "explore/Legend.h"
#include "explore/TraceWords.h"
#include "keep/CableCodes.h"
#include "model/CableCode.h"
#include "platform/Bitmap.h"
#include "platform/DefaultFont.h"
#include "platform/QtColour.h"

namespace {

constexpr double PanelWidth = 420;  // diagram pixels: the legend and caption beside a picture
constexpr double PanelGap = 16;
constexpr double TextPixelSize = 11;

QString Words(const std::string& text) { return QString::fromStdString(text); }

// A description up to its hint on how to work the part.
QString WithoutHint(const std::string& text) { return Words(text.substr(0, text.find("; "))); }

// Composes the unit's frames at `scale` while `use` runs, then at its own scale again.
template <typename Use>
void AtScale(TUnit& unit, int scale, Use&& use) {
  const int own = unit.RenderScale();
  if (scale != own) unit.SetRenderScale(scale);
  use();
  if (scale != own) unit.SetRenderScale(own);
}

QImage FrameImage(const TUnit& unit) { return unit.Picture().WrapAsImage().copy(); }

// ----- The wires as strokes ------------------------------------------------------------------

// One stroke along a wire: a line of a colour and width, solid or dashed (lengths in diagram
// pixels), drawn from the wire's start, or from its far end where `reversed`.
struct TStroke {
  QColor colour;
  double width;
  std::vector<double> dashes;
  Qt::PenCapStyle cap;
  bool reversed = false;
};

std::vector<TStroke> WireStrokes(const TWireGeometry& wire, const TWireFlow& flow, TInk ink) {
  const bool twoColour = wire.colour != wire.tracer;
  if (ink == TInk::BlackAndWhite) {
    // Live: solid black; dead: a hollow tube. A tracer: a dotted line along the middle.
    if (flow.live) {
      std::vector<TStroke> strokes{{Qt::black, 7, {}, Qt::RoundCap}};
      if (twoColour) strokes.push_back({Qt::white, 1.5, {2, 2}, Qt::FlatCap});
      return strokes;
    }
    std::vector<TStroke> strokes{{Qt::black, 6, {}, Qt::RoundCap},
                                 {Qt::white, 4, {}, Qt::RoundCap}};
    if (twoColour) strokes.push_back({Qt::black, 1.5, {2, 2}, Qt::FlatCap});
    return strokes;
  }
  std::vector<TStroke> strokes{{ToQColor(WireColourValue(wire.colour)), 6, {}, Qt::RoundCap},
                               {ToQColor(WireColourValue(wire.tracer)), 2, {}, Qt::RoundCap}};
  if (flow.live) {
    const bool backwards = flow.direction == FlowLeftward || flow.direction == FlowUpward;
    strokes.push_back({ToQColor(flow.colour), 1, {3, 12}, Qt::FlatCap, backwards});
  }
  return strokes;
}

QLineF WireLine(const TWireGeometry& wire, bool reversed) {
  // Through the middle of the wire's pixels.
  const QPointF start(wire.x + 0.5, wire.y + 0.5);
  const QPointF end(wire.EndX() + 0.5, wire.EndY() + 0.5);
  return reversed ? QLineF(end, start) : QLineF(start, end);
}

QString WireTitle(int n, const TWireGeometry& wire) {
  return QString("W%1: %2 (%3)")
      .arg(n)
      .arg(Words(CableName(wire.colour, wire.tracer)))
      .arg(Words(CableCode(wire.colour, wire.tracer)));
}

// ----- What the vector drawing holds ---------------------------------------------------------

struct TScenePart {
  const TPartRow* row;
  QRectF area;   // diagram pixels
  QImage image;  // cut from the frame
  int leverAt;   // a lever's contact y for its position; 0 for other parts
};

struct TSceneText {
  QString text;
  QPointF at;  // the text cell's top-left corner
};

struct TScene {
  std::vector<TScenePart> parts;
  std::vector<TSceneText> captions;
  std::array<TWireFlow, WireCount + 1> flows{};
  std::vector<QString> legend;
  std::vector<QString> caption;
};

TScene SceneOf(const TUnit& unit, const TPictureOptions& options) {
  TScene scene;
  const QImage frame = FrameImage(unit);
  const int scale = unit.RenderScale();
  const TUnitState state = unit.State();
  for (const TPartRow& row : Parts()) {
    const TDiagramArea area = unit.PartArea(row.id);
    if (area.width <= 0 || area.height <= 0) continue;
    const QRect pixels =
        QRect(area.x * scale, area.y * scale, area.width * scale, area.height * scale)
            .intersected(frame.rect());
    int leverAt = 0;
    if (row.kind == TPartKind::Lever) leverAt = layout::LeverContactY[state.levers[row.index]];
    scene.parts.push_back({&row,
                           QRectF(pixels.x() / double(scale), pixels.y() / double(scale),
                                  pixels.width() / double(scale), pixels.height() / double(scale)),
                           frame.copy(pixels), leverAt});
  }
  scene.captions.push_back({NoticeCaption.text, QPointF(NoticeCaption.x, NoticeCaption.y)});
  for (const TPartRow& row : Parts()) {
    for (const TCaption& caption : row.captions) {
      if (caption.text != nullptr) {
        scene.captions.push_back({QString::fromUtf8(caption.text), QPointF(caption.x, caption.y)});
      }
    }
  }
  const TFlowInputs inputs = state.FlowInputs();
  for (int n = 1; n <= WireCount; ++n) scene.flows[n] = FlowOf(inputs, n);
  if (options.legend == TShow::With) scene.legend = LegendLines(unit);
  if (options.caption == TShow::With) scene.caption = CaptionLines(unit, options.pinnedWire);
  return scene;
}

// A part's picture for paper without colour: grey, on white where it shows the diagram's paper.
QImage GreyPicture(const QImage& picture) {
  QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const QRgb paper = ToQColor(DiagramColour).rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] == paper) row[x] = qRgb(255, 255, 255);
    }
  }
  return image.convertToFormat(QImage::Format_Grayscale8);
}

QFont TextFont(double pixelSize) {
  QFont font = DefaultFont();
  font.setPixelSize(std::max(1, static_cast<int>(pixelSize)));
  return font;
}

// ----- Painting ------------------------------------------------------------------------------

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

void PaintLever(QPainter& painter, const TScenePart& part, TInk ink) {
  const QRectF handle(part.area.left() + 6, part.leverAt - 4, part.area.width() - 12, 8);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(ink == TInk::Colour ? QColor(Qt::darkGray) : QColor(Qt::white));
  painter.drawRect(handle);
  painter.setBrush(Qt::NoBrush);
}

// The diagram in diagram pixels: paper, parts, captions, wires, codes.
void PaintDiagram(QPainter& painter, const TScene& scene, const TPictureOptions& options) {
  painter.save();
  painter.setClipRect(QRectF(0, 0, DiagramWidth, DiagramHeight));
  painter.fillRect(QRectF(0, 0, DiagramWidth, DiagramHeight),
                   options.ink == TInk::Colour ? ToQColor(DiagramColour) : QColor(Qt::white));
  for (const TScenePart& part : scene.parts) {
    if (options.ink == TInk::BlackAndWhite) {
      painter.drawImage(part.area, GreyPicture(part.image));
    } else {
      painter.drawImage(part.area, part.image);
    }
    if (part.leverAt != 0) PaintLever(painter, part, options.ink);
  }
  painter.setFont(TextFont(TextPixelSize));
  painter.setPen(Qt::black);
  const double ascent = QFontMetricsF(painter.font()).ascent();
  for (const TSceneText& caption : scene.captions) {
    painter.drawText(caption.at + QPointF(0, ascent), caption.text);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (std::uint8_t n : WireDrawOrder) {
    const TWireGeometry& wire = WireGeometry(n);
    for (const TStroke& stroke : WireStrokes(wire, scene.flows[n], options.ink)) {
      PaintStroke(painter, WireLine(wire, stroke.reversed), stroke);
    }
  }
  if (options.cableCodes == TShow::With || options.ink == TInk::BlackAndWhite) {
    PaintCableCodes(painter, CodeLabels());
  }
  painter.restore();
}

// Paints lines of text wrapped to `width` from `top`; returns the height they took.
double PaintLines(QPainter* painter, const std::vector<QString>& lines, const QFont& font,
                  QPointF topLeft, double width) {
  const QFontMetricsF metrics(font);
  double y = topLeft.y();
  for (const QString& line : lines) {
    const QRectF bounds = metrics.boundingRect(QRectF(topLeft.x(), y, width, 1e6),
                                               Qt::TextWordWrap | Qt::AlignLeft, line);
    if (painter != nullptr) {
      painter->setFont(font);
      painter->setPen(Qt::black);
      painter->drawText(QRectF(topLeft.x(), y, width, bounds.height()),
                        Qt::TextWordWrap | Qt::AlignLeft, line);
    }
    y += std::max(bounds.height(), metrics.lineSpacing()) + metrics.lineSpacing() * 0.3;
  }
  return y - topLeft.y();
}

// Lays lines out in `columns` columns across `room`, each line wrapped to its column and
// moved whole to the next column where it would pass the room's bottom; paints them when
// there is a painter. True when all of them found a place.
bool FlowColumns(QPainter* painter, const std::vector<QString>& lines, const QFont& font,
                 const QRectF& room, int columns, double gap) {
  const QFontMetricsF metrics(font);
  const double width = (room.width() - gap * (columns - 1)) / columns;
  int column = 0;
  double y = room.top();
  for (const QString& line : lines) {
    const double height =
        std::max(metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, line).height(),
                 metrics.lineSpacing());
    if (y + height > room.bottom() && y > room.top()) {
      ++column;
      y = room.top();
    }
    if (column >= columns || y + height > room.bottom()) return false;
    if (painter != nullptr) {
      painter->setFont(font);
      painter->setPen(Qt::black);
      painter->drawText(QRectF(room.left() + column * (width + gap), y, width, height),
                        Qt::TextWordWrap | Qt::AlignLeft, line);
    }
    y += height + metrics.lineSpacing() * 0.3;
  }
  return true;
}

std::vector<QString> PanelLines(const TScene& scene) {
  std::vector<QString> lines = scene.legend;
  if (!lines.empty() && !scene.caption.empty()) lines.emplace_back();
  lines.insert(lines.end(), scene.caption.begin(), scene.caption.end());
  return lines;
}

// Lines wrapped to a width, for the SVG (which has no wrapping of its own).
std::vector<QString> Wrapped(const QString& text, const QFont& font, double width) {
  std::vector<QString> rows;
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    rows.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  if (rows.empty()) rows.emplace_back();
  return rows;
}

// "part-water-tap": a part's name as an SVG id.
QString PartIdText(const TPartRow& row) {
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

QString ColourText(const QColor& colour) { return colour.name(QColor::HexRgb); }

QString Number(double value) { return QString::number(value, 'g', 6); }

}  // namespace

std::optional<TPictureFormat> PictureFormatOf(const TFileName& path) {
  const QString suffix = path.Suffix();
  if (suffix == "png") return TPictureFormat::Png;
  if (suffix == "svg") return TPictureFormat::Svg;
  if (suffix == "pdf") return TPictureFormat::Pdf;
  return std::nullopt;
}

std::vector<QString> LegendLines(const TUnit& unit) {
  // The legend's own words: a line per cable with its code, then the notes (the codes' key
  // among them).
  std::vector<QString> lines;
  for (const TCableUse& use : CableUses(DiagramOf(unit))) lines.push_back(Words(CableText(use)));
  for (const std::string& note : LegendNotes()) lines.push_back(Words(note));
  return lines;
}

std::vector<QString> CaptionLines(const TUnit& unit, int pinnedWire) {
  const TUnitState state = unit.State();
  std::vector<QString> lines;
  lines.push_back(WithoutHint(DescribeSelector(0, state.selectors[0])) + "; " +
                  WithoutHint(DescribeSelector(1, state.selectors[1])) + ".");
  lines.push_back(WithoutHint(DescribeLever(0, state.levers[0])) + "; " +
                  WithoutHint(DescribeLever(1, state.levers[1])) + ".");
  lines.push_back(WithoutHint(DescribeRelay(0, state.relays[0])) + "; " +
                  WithoutHint(DescribeRelay(1, state.relays[1])) + ".");
  const TFlowInputs inputs = state.FlowInputs();
  std::set<int> rulesSeen;
  for (const TFlowRule& rule : FlowRules()) {
    if (!Applies(rule, inputs) || !rulesSeen.insert(rule.number).second) continue;
    QString wires;
    for (const TFlowEntry& entry : rule.entries) wires += QString(" W%1,").arg(entry.wire);
    wires.chop(1);
    lines.push_back(QString("Live path %1 (%2):%3.")
                        .arg(rule.number)
                        .arg(Words(RuleConditionText(rule)), wires));
  }
  QString circuitWires;
  ForEachFlow(inputs, [&](const TFlowEntry& entry) {
    if (inputs.circuit) circuitWires += QString(" W%1,").arg(entry.wire);
  });
  circuitWires.chop(1);
  if (!circuitWires.isEmpty()) {
    lines.push_back("Live wires, as the circuit with its faults decides:" + circuitWires + ".");
  } else if (rulesSeen.empty()) {
    lines.push_back("No wire carries current.");
  }
  if (pinnedWire >= 1 && pinnedWire <= WireCount) {
    const TDiagram diagram = DiagramOf(unit);
    const QStringList explanation =
        Words(ExplainWire(diagram, BuildConnections(diagram), inputs, pinnedWire,
                          state.circuit ? &*state.circuit : nullptr))
            .split('\n');
    lines.push_back(QString("Traced W%1: ").arg(pinnedWire) + explanation.front());
    for (qsizetype i = 1; i < explanation.size(); ++i) lines.push_back(explanation[i]);
  }
  return lines;
}

QImage RasterPicture(TUnit& unit, const TPictureOptions& options) {
  QImage image;
  const int scale = std::clamp(options.scale, 1, TBitmap::MaxScale);
  AtScale(unit, scale, [&] {
    if (unit.RenderScale() == scale) image = FrameImage(unit);
  });
  if (image.isNull()) return image;
  if (options.cableCodes == TShow::With) {
    QPainter painter(&image);
    painter.scale(scale, scale);
    PaintCableCodes(painter, CodeLabels());
  }
  if (options.legend == TShow::Without && options.caption == TShow::Without) return image;

  TScene scene;
  if (options.legend == TShow::With) scene.legend = LegendLines(unit);
  if (options.caption == TShow::With) scene.caption = CaptionLines(unit, options.pinnedWire);
  const std::vector<QString> lines = PanelLines(scene);
  const QFont font = TextFont(TextPixelSize);
  const double panelHeight = PaintLines(nullptr, lines, font, {0, 0}, PanelWidth);
  const int width = static_cast<int>((DiagramWidth + PanelGap * 2 + PanelWidth) * scale);
  const int height =
      static_cast<int>(std::max<double>(DiagramHeight, panelHeight + PanelGap * 2) * scale);
  QImage whole(width, height, QImage::Format_RGB888);
  whole.fill(ToQColor(DiagramColour));
  QPainter painter(&whole);
  painter.drawImage(0, 0, image);
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  PaintLines(&painter, lines, font, {DiagramWidth + PanelGap, PanelGap}, PanelWidth);
  painter.end();
  return whole;
}

QByteArray SvgPicture(TUnit& unit, const TPictureOptions& options) {
  TScene scene;
  AtScale(unit, std::max(unit.RenderScale(), 2), [&] { scene = SceneOf(unit, options); });
  const std::vector<QString> lines = PanelLines(scene);
  const QFont font = TextFont(TextPixelSize);
  const QFontMetricsF metrics(font);
  const bool panel = !lines.empty();
  std::vector<std::vector<QString>> wrapped;
  int rows = 0;
  for (const QString& line : lines) {
    wrapped.push_back(Wrapped(line, font, PanelWidth));
    rows += static_cast<int>(wrapped.back().size());
  }
  const double width = DiagramWidth + (panel ? PanelGap * 2 + PanelWidth : 0);
  const double height =
      std::max<double>(DiagramHeight, PanelGap * 2 + rows * metrics.lineSpacing() * 1.15);
  const bool colour = options.ink == TInk::Colour;

  QByteArray svg;
  QXmlStreamWriter xml(&svg);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement("svg");
  xml.writeDefaultNamespace("http://www.w3.org/2000/svg");
  xml.writeNamespace("http://www.w3.org/1999/xlink", "xlink");
  xml.writeAttribute("version", "1.1");
  xml.writeAttribute("width", Number(width));
  xml.writeAttribute("height", Number(height));
  xml.writeAttribute("viewBox", QString("0 0 %1 %2").arg(Number(width), Number(height)));
  xml.writeTextElement("title", "Climate-control unit wiring");

  xml.writeEmptyElement("rect");
  xml.writeAttribute("id", "paper");
  xml.writeAttribute("width", Number(width));
  xml.writeAttribute("height", Number(height));
  xml.writeAttribute("fill", colour ? ColourText(ToQColor(DiagramColour)) : "#ffffff");

  xml.writeStartElement("g");
  xml.writeAttribute("id", "parts");
  for (const TScenePart& part : scene.parts) {
    xml.writeStartElement("g");
    xml.writeAttribute("id", PartIdText(*part.row));
    xml.writeTextElement("title", QString::fromUtf8(part.row->name));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    (colour ? part.image : GreyPicture(part.image)).save(&buffer, "PNG");
    xml.writeEmptyElement("image");
    xml.writeAttribute("x", Number(part.area.x()));
    xml.writeAttribute("y", Number(part.area.y()));
    xml.writeAttribute("width", Number(part.area.width()));
    xml.writeAttribute("height", Number(part.area.height()));
    xml.writeAttribute("preserveAspectRatio", "none");
    xml.writeAttribute("http://www.w3.org/1999/xlink", "href",
                       "data:image/png;base64," + QString::fromLatin1(png.toBase64()));
    if (part.leverAt != 0) {
      xml.writeEmptyElement("rect");
      xml.writeAttribute("x", Number(part.area.left() + 6));
      xml.writeAttribute("y", Number(part.leverAt - 4));
      xml.writeAttribute("width", Number(part.area.width() - 12));
      xml.writeAttribute("height", "8");
      xml.writeAttribute("fill", colour ? "#808080" : "#ffffff");
      xml.writeAttribute("stroke", "#000000");
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();

  const auto writeText = [&](const QString& text, QPointF cellTopLeft) {
    xml.writeStartElement("text");
    xml.writeAttribute("x", Number(cellTopLeft.x()));
    xml.writeAttribute("y", Number(cellTopLeft.y() + metrics.ascent()));
    xml.writeCharacters(text);
    xml.writeEndElement();
  };
  xml.writeStartElement("g");
  xml.writeAttribute("id", "captions");
  xml.writeAttribute("font-family", font.family());
  xml.writeAttribute("font-size", Number(font.pixelSize()));
  for (const TSceneText& caption : scene.captions) writeText(caption.text, caption.at);
  xml.writeEndElement();

  xml.writeStartElement("g");
  xml.writeAttribute("id", "wires");
  xml.writeAttribute("fill", "none");
  for (std::uint8_t n : WireDrawOrder) {
    const TWireGeometry& wire = WireGeometry(n);
    xml.writeStartElement("g");
    xml.writeAttribute("id", QString("W%1").arg(n));
    xml.writeTextElement("title", WireTitle(n, wire));
    for (const TStroke& stroke : WireStrokes(wire, scene.flows[n], options.ink)) {
      const QLineF line = WireLine(wire, stroke.reversed);
      xml.writeEmptyElement("path");
      xml.writeAttribute("d", QString("M %1 %2 L %3 %4")
                                  .arg(Number(line.x1()), Number(line.y1()), Number(line.x2()),
                                       Number(line.y2())));
      xml.writeAttribute("stroke", ColourText(stroke.colour));
      xml.writeAttribute("stroke-width", Number(stroke.width));
      xml.writeAttribute("stroke-linecap", stroke.cap == Qt::RoundCap ? "round" : "butt");
      if (!stroke.dashes.empty()) {
        QString dashes;
        for (double length : stroke.dashes) dashes += Number(length) + " ";
        xml.writeAttribute("stroke-dasharray", dashes.trimmed());
      }
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();

  if (options.cableCodes == TShow::With || !colour) {
    xml.writeStartElement("g");
    xml.writeAttribute("id", "cable-codes");
    xml.writeAttribute("font-family", font.family());
    xml.writeAttribute("font-size", "8");
    xml.writeAttribute("font-weight", "bold");
    xml.writeAttribute("text-anchor", "middle");
    xml.writeAttribute("dominant-baseline", "central");
    for (const TCodeLabel& label : CodeLabels()) {
      xml.writeStartElement("g");
      xml.writeAttribute("transform", QString("translate(%1 %2)%3")
                                          .arg(Number(label.at.x()), Number(label.at.y()),
                                               label.vertical ? " rotate(-90)" : ""));
      const double labelWidth = label.code.size() * 5.5 + 4;
      xml.writeEmptyElement("rect");
      xml.writeAttribute("x", Number(-labelWidth / 2));
      xml.writeAttribute("y", "-5");
      xml.writeAttribute("width", Number(labelWidth));
      xml.writeAttribute("height", "10");
      xml.writeAttribute("rx", "2");
      xml.writeAttribute("fill", "#ffffff");
      xml.writeAttribute("stroke", "#000000");
      xml.writeAttribute("stroke-width", "0.6");
      xml.writeTextElement("text", label.code);
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }

  if (panel) {
    xml.writeStartElement("g");
    xml.writeAttribute("id", "legend-and-caption");
    xml.writeAttribute("font-family", font.family());
    xml.writeAttribute("font-size", Number(font.pixelSize()));
    // A text element per row: renderers without multi-line text show them all.
    double y = PanelGap;
    for (const std::vector<QString>& line : wrapped) {
      for (const QString& row : line) {
        writeText(row, QPointF(DiagramWidth + PanelGap, y));
        y += metrics.lineSpacing();
      }
      y += metrics.lineSpacing() * 0.15 * static_cast<double>(line.size());
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return svg;
}

void PaintPage(QPainter& painter, const QRectF& page, TUnit& unit, const TPictureOptions& options) {
  TScene scene;
  AtScale(unit, std::max(unit.RenderScale(), 3), [&] { scene = SceneOf(unit, options); });
  const bool texts = !scene.legend.empty() || !scene.caption.empty();
  double zoom = page.width() / DiagramWidth;
  if (texts) zoom = std::min(zoom, page.height() * 0.6 / DiagramHeight);
  zoom = std::min(zoom, page.height() / DiagramHeight);
  const QSizeF diagram(DiagramWidth * zoom, DiagramHeight * zoom);

  painter.save();
  painter.translate(page.left() + (page.width() - diagram.width()) / 2, page.top());
  painter.scale(zoom, zoom);
  PaintDiagram(painter, scene, options);
  painter.restore();
  if (!texts) return;

  // Below the diagram in four columns, read down one and on at the top of the next as in a
  // newspaper, in the largest type that fits (a column holds about 40 characters at the
  // start): the legend, then the caption.
  constexpr int ColumnCount = 4;
  const double gap = page.width() / 50;
  const QRectF room(page.left(), page.top() + diagram.height() + gap, page.width(),
                    page.height() - diagram.height() - gap);
  const double column = (room.width() - gap * (ColumnCount - 1)) / ColumnCount;
  const std::vector<QString> lines = PanelLines(scene);
  double pixelSize = column / 25;
  while (pixelSize > 4 &&
         !FlowColumns(nullptr, lines, TextFont(pixelSize), room, ColumnCount, gap)) {
    pixelSize *= 0.93;
  }
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  FlowColumns(&painter, lines, TextFont(pixelSize), room, ColumnCount, gap);
  painter.restore();
}

QString WritePicture(TUnit& unit, const TFileName& path, const TPictureOptions& options) {
  const QString name = path.ShownBase();
  const auto failed = [&](const QString& what) {
    return QString("Cannot export the picture \"%1\": %2.").arg(name, what);
  };
  const std::optional<TPictureFormat> format = PictureFormatOf(path);
  if (!format) return failed("its name must end in .png, .svg or .pdf");
  // Drawn in memory first; the file is written in one piece.
  QByteArray bytes;
  QBuffer memory(&bytes);
  memory.open(QIODevice::WriteOnly);
  try {
    switch (*format) {
      case TPictureFormat::Png: {
        const QImage image = RasterPicture(unit, options);
        if (image.isNull()) return failed("the diagram could not be drawn at that scale");
        if (!image.save(&memory, "PNG")) return failed("the picture could not be written");
        break;
      }
      case TPictureFormat::Svg: bytes = SvgPicture(unit, options); break;
      case TPictureFormat::Pdf: {
        QPdfWriter writer(&memory);
        writer.setTitle("Climate-control unit wiring");
        writer.setCreator("acu-wiring");
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(300);
        QPainter painter(&writer);
        PaintPage(painter, QRectF(0, 0, writer.width(), writer.height()), unit, options);
        painter.end();
        break;
      }
    }
  } catch (const std::exception& error) {
    return failed(QString::fromUtf8(error.what()));
  }
  memory.close();
  const QString error = WriteUserFile(path, bytes);
  if (!error.isEmpty()) return failed(error);
  return {};
}

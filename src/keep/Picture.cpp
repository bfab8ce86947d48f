/*
 * Turns the unit's state into a raster image, an SVG document or a painted page. Each route takes
 * a scene from SceneFor and a flat list of text lines from TextsOf and PanelLines. RasterPicture
 * and SvgPicture put the lines in a panel right of the diagram; PaintPage sets them in columns
 * below it. WritePicture chooses the route by the file name and gathers the bytes in memory before
 * WriteUserFile gets them. Each text layout is measured and painted by one function, a null
 * painter meaning measure only.
 */
#include "keep/Picture.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <string>

#include "explore/Connections.h"
#include "explore/CurrentPaths.h"
#include "explore/Describe.h"
#include "explore/Diagram.h"
#include "explore/Legend.h"
#include "explore/TraceWords.h"
#include "keep/SvgRecorder.h"
#include "model/CableCode.h"
#include "platform/Bitmap.h"
#include "platform/DefaultFont.h"
#include "platform/PngWriter.h"
#include "platform/QtColour.h"

namespace {

constexpr double PanelWidth = 420;  // diagram pixels: the legend and caption beside a picture
constexpr double PanelGap = 16;
constexpr double TextPixelSize = 11;

QString Words(const std::string& text) { return QString::fromStdString(text); }

// A description up to its hint on how to work the part.
QString WithoutHint(const std::string& text) { return Words(text.substr(0, text.find("; "))); }

// The size is cut to whole pixels, so 11.9 gives 11, and held at 1 or more because QFont does not
// accept a pixel size of zero or less.
QFont TextFont(double pixelSize) {
  QFont font = DefaultFont();
  font.setPixelSize(std::max(1, static_cast<int>(pixelSize)));
  return font;
}

// The legend's and the caption's lines, as the options ask for them.
struct TTexts {
  std::vector<QString> legend;
  std::vector<QString> caption;
};

TTexts TextsOf(const TUnit& unit, const TPictureOptions& options) {
  TTexts texts;
  if (options.legend == TShow::With) {
    texts.legend = LegendLines(
        unit, options.ink == TInk::Colour ? TLegendPage::Colour : TLegendPage::BlackAndWhite,
        options.wireNumbers);
  }
  if (options.caption == TShow::With) texts.caption = CaptionLines(unit, options.pinnedWire);
  return texts;
}

TDrawingScene SceneFor(TUnit& unit, const TPictureOptions& options, int scale) {
  return DrawingSceneOf(unit, scale, options.ink, options.cableCodes, options.wireNumbers);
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
    // An entry takes at least one line's spacing, which keeps the blank separator from PanelLines
    // visible, plus 0.3 of a line as a gap. With a spacing of 14, a two-line entry 28 high moves y
    // on by 32.2.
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
  // The gaps lie between the columns, one fewer than the columns: a room 1000 wide with four
  // columns and a gap of 20 gives (1000 - 60) / 4 = 235 each.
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
    // Fails when the columns are used up or a single line is taller than the room; a null painter
    // finds this out before anything is painted.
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

std::vector<QString> PanelLines(const TTexts& texts) {
  std::vector<QString> lines = texts.legend;
  // The blank line is added just when both texts exist, so an empty result still means that there
  // is no text at all, which BesideSize, PaintBeside and PaintDiagramPage test for.
  if (!lines.empty() && !texts.caption.empty()) lines.emplace_back();
  lines.insert(lines.end(), texts.caption.begin(), texts.caption.end());
  return lines;
}

QColor PaperColour(TInk ink) { return ink == TInk::Colour ? ToQColor(DiagramColour) : Qt::white; }

// The picture's size in diagram pixels: the diagram, and the panel beside it when there are
// lines for it.
QSizeF BesideSize(const std::vector<QString>& lines) {
  if (lines.empty()) return {DiagramWidth, DiagramHeight};
  // A measuring pass with the font and width that PaintBeside uses; if the two differed, the text
  // could run past the bottom of the picture.
  const double panelHeight =
      PaintLines(nullptr, lines, TextFont(TextPixelSize), {0, 0}, PanelWidth);
  return {DiagramWidth + PanelGap * 2 + PanelWidth,
          std::max<double>(DiagramHeight, panelHeight + PanelGap * 2)};
}

// The diagram with the legend and the caption beside it, in diagram pixels.
void PaintBeside(QPainter& painter, const TDrawingScene& scene, const std::vector<QString>& lines,
                 QSizeF size, TDrawingGroups* groups) {
  // The ground has to go down before the diagram, because it covers the whole picture, the
  // diagram's area included.
  if (!lines.empty()) painter.fillRect(QRectF(QPointF(0, 0), size), PaperColour(scene.ink));
  PaintDiagram(painter, scene, groups);
  if (lines.empty()) return;
  TGroup panel(groups, "legend-and-caption");
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  PaintLines(&painter, lines, TextFont(TextPixelSize), {DiagramWidth + PanelGap, PanelGap},
             PanelWidth);
  painter.restore();
}

}  // namespace

std::optional<TPictureFormat> PictureFormatOf(const TFileName& path) {
  const QString suffix = path.Suffix();
  if (suffix == "png") return TPictureFormat::Png;
  if (suffix == "svg") return TPictureFormat::Svg;
  if (suffix == "pdf") return TPictureFormat::Pdf;
  return std::nullopt;
}

std::vector<QString> LegendLines(const TUnit& unit, TLegendPage page, TShow wireNumbers) {
  // The legend's own words: a line per cable with its code, then the notes for the page (the
  // codes' key among them).
  std::vector<QString> lines;
  for (const TCableUse& use : CableUses(DiagramOf(unit))) lines.push_back(Words(CableText(use)));
  for (const std::string& note : LegendNotes(page)) lines.push_back(Words(note));
  if (wireNumbers == TShow::With) {
    lines.emplace_back("W1 to W100 on the wires: the wires' numbers, as the caption names them.");
  }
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
  if (inputs.circuit)
    lines.emplace_back("Faults are in: the circuit with its faults decides which wires are live.");
  // Each live path by where it goes and the way it runs: from the wire that ends where no live
  // wire takes its current on, back to where it is fed.
  const TDiagram diagram = DiagramOf(unit);
  const TConnectionTable connections = BuildConnections(diagram);
  const TCurrentFlow flow = CurrentFlowOf(diagram, connections, inputs);
  // Marks the wires already named in a path, by wire number; element 0 stays unused. What is live
  // but unmarked goes into the "Also live" line.
  std::array<bool, WireCount + 1> told{};
  for (int n = 1; n <= WireCount; ++n) {
    // Looks for the ends of the current: a live wire that passes it on is named on the way to an
    // end, or else in the rest below.
    if (!flow.live[n] || !flow.to[n].empty()) continue;
    const TCurrentRoute route = RouteThrough(flow, n);
    if (route.count == 0) continue;
    QString wires;
    for (const TCurrentStep& step : route) {
      if (!wires.isEmpty()) wires += " \u2192 ";
      // A step names the part crossed before its wire; a negative part means none. Steps (-1, W3)
      // and (a part, W12) read "W3 → the part's name → W12".
      if (step.part >= 0) wires += Words(diagram.parts[step.part].name) + " \u2192 ";
      wires += QString("W%1").arg(step.wire);
      told[step.wire] = true;
    }
    lines.push_back(QString("Live to %1, from %2: %3.")
                        .arg(Words(DestinationsText(diagram, connections, flow, n)),
                             Words(SourcesText(diagram, connections, flow, route.steps[0].wire)),
                             wires));
  }
  QString others;
  for (int n = 1; n <= WireCount; ++n) {
    // One route is told for an end, so live wires off that route, such as those of another branch,
    // are gathered here: "W4, W9".
    if (flow.live[n] && !told[n]) others += QString(others.isEmpty() ? "W%1" : ", W%1").arg(n);
  }
  if (!others.isEmpty()) lines.push_back("Also live: " + others + ".");
  bool anyLive = false;
  for (int n = 1; n <= WireCount; ++n) anyLive = anyLive || flow.live[n];
  if (!anyLive) lines.emplace_back("No wire is live.");
  if (pinnedWire >= 1 && pinnedWire <= WireCount) {
    // The explanation in words; the rules' numbers are the program's, not the reader's.
    static const QRegularExpression ruleNumber(" \\(rule \\d+\\)");
    // Removes marks such as " (rule 12)", then splits the text into lines. The first joins the
    // "Traced" heading; split yields at least one piece, so front() has something to return.
    const QStringList explanation = Words(ExplainWire(diagram, connections, inputs, pinnedWire,
                                                      state.circuit ? &*state.circuit : nullptr))
                                        .remove(ruleNumber)
                                        .split('\n');
    lines.push_back(QString("Traced W%1: ").arg(pinnedWire) + explanation.front());
    for (qsizetype i = 1; i < explanation.size(); ++i) lines.push_back(explanation[i]);
  }
  return lines;
}

QImage RasterPicture(TUnit& unit, const TPictureOptions& options) {
  const int scale = std::clamp(options.scale, 1, TBitmap::MaxScale);
  const TDrawingScene scene = SceneFor(unit, options, scale);
  // A null image tells the caller that there was no frame to paint; WritePicture turns it into a
  // message.
  if (scene.frame.isNull()) return {};
  const std::vector<QString> lines = PanelLines(TextsOf(unit, options));
  const QSizeF size = BesideSize(lines);
  QImage image(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale),
               QImage::Format_RGB888);
  image.fill(PaperColour(options.ink));
  QPainter painter(&image);
  painter.scale(scale, scale);
  PaintBeside(painter, scene, lines, size, nullptr);
  painter.end();
  return image;
}

QByteArray SvgPicture(TUnit& unit, const TPictureOptions& options) {
  const TDrawingScene scene = SceneFor(unit, options, std::max(unit.RenderScale(), 2));
  const std::vector<QString> lines = PanelLines(TextsOf(unit, options));
  const QSizeF size = BesideSize(lines);
  TSvgRecorder recorder(size, "Climate-control unit wiring");
  QPainter painter(&recorder);
  PaintBeside(painter, scene, lines, size, &recorder);
  painter.end();
  return recorder.Finish();
}

void PaintDiagramPage(QPainter& painter, const QRectF& page, const TDrawingScene& scene,
                      const std::vector<QString>& lines) {
  const bool texts = !lines.empty();
  // The smallest limit wins. A page of 3000 x 2000 and a diagram of 1000 x 800 give 3 by width,
  // 1.5 by the 60 % of the height allowed beside texts, and 2.5 by the full height: zoom 1.5, a
  // diagram of 1500 x 1200.
  double zoom = page.width() / DiagramWidth;
  if (texts) zoom = std::min(zoom, page.height() * 0.6 / DiagramHeight);
  zoom = std::min(zoom, page.height() / DiagramHeight);
  const QSizeF diagram(DiagramWidth * zoom, DiagramHeight * zoom);

  painter.save();
  // Moved before scaling, so the offset counts in page units: (3000 - 1500) / 2 = 750 centres that
  // diagram across the page, at its top.
  painter.translate(page.left() + (page.width() - diagram.width()) / 2, page.top());
  painter.scale(zoom, zoom);
  PaintDiagram(painter, scene, nullptr);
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
  // Starts at a 25th of the column, then shrinks by 7 % until a measuring pass fits or the size is
  // down to 4, which ends the loop however long the text is. A column of 705 starts at 28.2, then
  // tries about 26.2 and 24.4.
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

// Serves both the PDF and the print preview. The options' scale plays no part: the scene is
// composed at the unit's render scale, or at 3 if that is lower.
void PaintPage(QPainter& painter, const QRectF& page, TUnit& unit, const TPictureOptions& options) {
  PaintDiagramPage(painter, page, SceneFor(unit, options, std::max(unit.RenderScale(), 3)),
                   PanelLines(TextsOf(unit, options)));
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
  // Used by the PDF writer, which needs a device to write to; the other formats assign `bytes`
  // directly.
  QBuffer memory(&bytes);
  memory.open(QIODevice::WriteOnly);
  try {
    switch (*format) {
      case TPictureFormat::Png: {
        const QImage image = RasterPicture(unit, options);
        if (image.isNull()) return failed("the diagram could not be drawn at that scale");
        bytes = EncodePngQuickly(image);
        if (bytes.isEmpty()) return failed("the picture could not be encoded");
        break;
      }
      case TPictureFormat::Svg: bytes = SvgPicture(unit, options); break;
      case TPictureFormat::Pdf: {
        QPdfWriter writer(&memory);
        writer.setTitle("Climate-control unit wiring");
        writer.setCreator("acu-wiring");
        // Page size, orientation and resolution come before the painter, as the writer's width and
        // height in pixels, passed to PaintPage below, follow from them.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(300);
        QPainter painter(&writer);
        PaintPage(painter, QRectF(0, 0, writer.width(), writer.height()), unit, options);
        // Ending the painter completes the PDF in the buffer; the bytes are not whole before that.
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

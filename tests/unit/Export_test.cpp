// Pictures of the unit: the PNG is the frame, the SVG a drawing with every wire named, the
// command line gives what the window gives; the cable codes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <set>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/FileMenu.h"
#include "app/Un_Main.h"
#include "explore/Describe.h"
#include "explore/Explorer.h"
#include "explore/Legend.h"
#include "keep/Drawing.h"
#include "keep/Labels.h"
#include "keep/Picture.h"
#include "keep/PictureDialogs.h"
#include "keep/StateFile.h"
#include "model/CableCode.h"
#include "model/ModelUnit.h"
#include "platform/Bitmap.h"
#include "platform/PngWriter.h"
#include "platform/QtColour.h"
#include "view/ModelView.h"
#include "view/ZoomArea.h"

namespace {

QImage FrameOf(const TUnit& unit) { return unit.Picture().WrapAsImage().copy(); }

struct TSvgWire {
  QString title;
  int paths = 0;
  int images = 0;
};

// What an SVG holds: the wire groups by id with their titles and paths, the part groups'
// titles, and every text (a text's rows joined by spaces).
struct TSvgContents {
  std::map<QString, TSvgWire> wires;
  std::set<QString> partTitles;
  std::vector<QString> texts;
};

TSvgContents ReadSvg(const QByteArray& svg) {
  TSvgContents contents;
  QXmlStreamReader xml(svg);
  QString wire;         // the wire group we are in
  bool inPart = false;  // in a part group, before its title
  QString text;
  int textDepth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QString id = xml.attributes().value("id").toString();
      if (xml.name() == u"g" && id.size() > 1 && id[0] == 'W' && id.mid(1).toInt() > 0) {
        wire = id;
        contents.wires[wire];
      } else if (xml.name() == u"g" && id.startsWith("part-")) {
        inPart = true;
      } else if (xml.name() == u"title" && !wire.isEmpty()) {
        contents.wires[wire].title = xml.readElementText();
      } else if (xml.name() == u"title" && inPart) {
        contents.partTitles.insert(xml.readElementText());
        inPart = false;
      } else if (xml.name() == u"path" && !wire.isEmpty()) {
        ++contents.wires[wire].paths;
      } else if (xml.name() == u"image" && !wire.isEmpty()) {
        ++contents.wires[wire].images;
      } else if (xml.name() == u"text") {
        ++textDepth;
        text.clear();
      } else if (xml.name() == u"tspan" && !text.isEmpty()) {
        text += ' ';
      }
    } else if (xml.isCharacters() && textDepth > 0) {
      text += xml.text().toString();
    } else if (xml.isEndElement()) {
      if (xml.name() == u"g") wire.clear();
      if (xml.name() == u"text" && --textDepth == 0) contents.texts.push_back(text);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return contents;
}

// A text wrapped over rows is found in the rows read in order.
bool SomeTextHolds(const TSvgContents& svg, const QString& wanted) {
  QString all;
  for (const QString& text : svg.texts) all += text + ' ';
  return all.simplified().contains(wanted.simplified());
}

}  // namespace

// The PNG is the window's diagram: the frame and the two levers over it, as the window shows
// them, at every lever position.
TEST(Export, APngAtScaleOneIsTheWindowsDiagramPixelForPixel) {
  TDataFolder data;
  TScopedWorkingDirectory directory(data.Path());
  TRecordingReporter reporter;
  TfrmMain window(reporter, TAudioOutput::Silent);
  window.FileMenu().CableCodesAction().setChecked(false);
  TUnit& unit = *window.Unit();
  // A slider's first painting differs from every later one: the window has been painted.
  window.ZoomArea().Content().grab();
  QTemporaryDir folder;
  const QString path = folder.filePath("window.png");
  const QRect diagram(0, 0, DiagramWidth, DiagramHeight);
  for (const auto& [upper, lower] : {std::pair{0, 0}, std::pair{2, 3}, std::pair{3, 1}}) {
    unit.MoveLever(TLeverId::Upper, upper);
    unit.MoveLever(TLeverId::Lower, lower);
    unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
    unit.Step();
    ASSERT_EQ(WritePicture(unit, path, TPictureOptions{}).toStdString(), "");
    const QImage shown = window.ZoomArea().Content().grab(diagram).toImage();
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB888),
              shown.convertToFormat(QImage::Format_RGB888))
        << "levers at " << upper << " and " << lower;
    // Outside the levers, the frame itself.
    QImage masked = QImage(path).convertToFormat(QImage::Format_RGB888);
    QImage frame = FrameOf(unit);
    QPainter maskWritten(&masked);
    QPainter maskFrame(&frame);
    for (const TPartId lever : {TPartId::UpperLever, TPartId::LowerLever}) {
      const QRect area(Part(lever).left, Part(lever).top, Part(lever).width, Part(lever).height);
      maskWritten.fillRect(area, Qt::black);
      maskFrame.fillRect(area, Qt::black);
    }
    maskWritten.end();
    maskFrame.end();
    EXPECT_EQ(masked, frame);
  }

  // At scale 2 the frame composed at that scale; the unit keeps its own scale.
  const QImage frame = FrameOf(unit);
  TPictureOptions twice;
  twice.scale = 2;
  const QImage large = RasterPicture(unit, twice);
  EXPECT_EQ(large.size(), frame.size() * 2);
  EXPECT_EQ(unit.RenderScale(), 1);
  EXPECT_EQ(FrameOf(unit), frame);

  // The legend and caption go beside the diagram, which stays as it was.
  TPictureOptions beside;
  beside.legend = TShow::With;
  beside.caption = TShow::With;
  const QImage withPanel = RasterPicture(unit, beside);
  EXPECT_GT(withPanel.width(), frame.width());
  EXPECT_EQ(withPanel.copy(diagram), RasterPicture(unit, {}));
}

// In colour each wire's group holds its piece of the window's picture; in black and white its
// marks for paper as paths (body and inside, a tracer's dots).
TEST(Export, AnSvgNamesEveryWireAndPartAndHoldsTheLegend) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  unit.Compose();
  for (const TInk ink : {TInk::Colour, TInk::BlackAndWhite}) {
    TPictureOptions options;
    options.legend = TShow::With;
    options.caption = TShow::With;
    options.pinnedWire = 44;
    options.ink = ink;
    const TSvgContents svg = ReadSvg(SvgPicture(unit, options));

    ASSERT_EQ(svg.wires.size(), static_cast<std::size_t>(WireCount));
    for (int n = 1; n <= WireCount; ++n) {
      const auto wire = svg.wires.find(QString("W%1").arg(n));
      ASSERT_NE(wire, svg.wires.end()) << n;
      const TWireGeometry& geometry = WireGeometry(n);
      EXPECT_EQ(wire->second.title,
                QString("W%1: %2 (%3)")
                    .arg(n)
                    .arg(QString::fromStdString(CableName(geometry.colour, geometry.tracer)),
                         QString::fromStdString(CableCode(geometry.colour, geometry.tracer))));
      if (ink == TInk::Colour) {
        EXPECT_EQ(wire->second.images, 1) << n;
      } else {
        EXPECT_GE(wire->second.paths, 1) << n;
      }
    }
    for (const TPartRow& row : Parts()) {
      if (unit.PartArea(row.id).width > 0) {
        EXPECT_TRUE(svg.partTitles.count(row.name)) << row.name;
      }
    }
    const TLegendPage page =
        ink == TInk::Colour ? TLegendPage::Colour : TLegendPage::BlackAndWhite;
    for (const std::string& note : LegendNotes(page)) {
      EXPECT_TRUE(SomeTextHolds(svg, QString::fromStdString(note))) << note;
    }
    for (const QString& line : CaptionLines(unit, 44)) {
      EXPECT_TRUE(SomeTextHolds(svg, line)) << line.toStdString();
    }
    // The captions are words to find in both; the notice, how to work the window, only over
    // the window's picture.
    EXPECT_TRUE(SomeTextHolds(svg, Part(TPartId::WaterTap).captions[0].text));
    EXPECT_EQ(SomeTextHolds(svg, NoticeCaption.text), ink == TInk::Colour);
  }
  EXPECT_EQ(unit.RenderScale(), 1);
}

// The quick PNG encoder gives back every pixel, from either format a picture is drawn in.
TEST(PngWriter, DecodesToThePicturePixelForPixel) {
  QImage picture(37, 11, QImage::Format_RGB888);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 7, y * 23, (x ^ y) * 5));
  }
  for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32,
                                      QImage::Format_ARGB32_Premultiplied}) {
    const QImage given = picture.convertToFormat(format);
    const QImage read = QImage::fromData(EncodePngQuickly(given), "PNG");
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB888), picture) << format;
  }
  EXPECT_TRUE(EncodePngQuickly(QImage()).isEmpty());
}

TEST(Export, EachFormatIsWrittenAsItsNameSaysAndABadNameIsRefused) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  unit.Compose();
  QTemporaryDir folder;
  const std::pair<const char*, QByteArray> formats[] = {
      {"a.png", "\x89PNG"}, {"b.SVG", "<?xml"}, {"c.pdf", "%PDF"}};
  for (const auto& [name, opening] : formats) {
    for (const TInk ink : {TInk::Colour, TInk::BlackAndWhite}) {
      TPictureOptions options;
      options.ink = ink;
      options.cableCodes = TShow::With;
      ASSERT_EQ(WritePicture(unit, folder.filePath(name), options).toStdString(), "") << name;
      QFile file(folder.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_TRUE(file.read(8).startsWith(opening)) << name;
    }
  }
  const QString refused = WritePicture(unit, folder.filePath("d.gif"), {});
  EXPECT_NE(refused.toStdString().find("\"d.gif\""), std::string::npos);
  EXPECT_NE(refused.toStdString().find(".png, .svg or .pdf"), std::string::npos);
  const QString unwritable = WritePicture(unit, "/nonexistent/folder/e.png", {});
  EXPECT_NE(unwritable.toStdString().find("\"e.png\""), std::string::npos);
}

TEST(Export, TheCommandLineGivesWhatTheWindowGives) {
  TDataFolder data;
  TScopedWorkingDirectory directory(data.Path());
  TRecordingReporter reporter;
  QTemporaryDir folder;
  TSavedState saved;
  {
    TModelFixture fixture;
    TModelUnit unit(*fixture.model);
    unit.TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
    unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
    unit.MoveLever(TLeverId::Upper, 3);
    unit.Step();
    saved.unit = unit.State();
  }
  saved.pinnedWire = 44;
  const QString state = folder.filePath("sheet.acu-state");
  ASSERT_EQ(WriteStateFile(state, saved).toStdString(), "");

  for (const QStringList& extra :
       {QStringList{}, QStringList{"--scale", "2", "--legend", "--caption", "--cable-codes"}}) {
    const QString fromCommandLine = folder.filePath("command-line.png");
    const TCommandLine commandLine = ParseCommandLine(
        QStringList{"acu-wiring", "--state", state, "--export", fromCommandLine} + extra);
    ASSERT_EQ(commandLine.error.toStdString(), "");
    ASSERT_EQ(ExportWithoutWindow(commandLine), 0);

    TfrmMain window(reporter, TAudioOutput::Silent);
    ASSERT_TRUE(window.FileMenu().OpenState(state));
    const QString fromWindow = folder.filePath("window.png");
    TPictureOptions options = commandLine.options;
    options.pinnedWire = window.Explorer()->Pinned();
    ASSERT_TRUE(window.FileMenu().ExportPicture(fromWindow, options));
    EXPECT_EQ(QImage(fromCommandLine), QImage(fromWindow)) << extra.join(' ').toStdString();
  }
  EXPECT_TRUE(reporter.shown.empty());
}

TEST(Export, TheCommandLineSaysWhatIsWrong) {
  const std::pair<QStringList, const char*> cases[] = {
      {{"--export", "a.png", "--scale", "5"}, "--scale must be a whole number from 1 to 4"},
      {{"--export", "a.png", "--scale", "two"}, "--scale must be a whole number"},
      {{"--legend"}, "--legend needs --export"},
      {{"one.acu-state", "two.acu-state"}, "give one state file"},
      {{"--state", "a", "b"}, "give one state file"},
      {{"--colour"}, "colour"},
  };
  for (const auto& [arguments, says] : cases) {
    const TCommandLine commandLine = ParseCommandLine(QStringList{"acu-wiring"} + arguments);
    EXPECT_NE(commandLine.error.toStdString().find(says), std::string::npos)
        << arguments.join(' ').toStdString() << ": " << commandLine.error.toStdString();
  }
  const TCommandLine fine = ParseCommandLine(QStringList{"acu-wiring", "kept.acu-state"});
  EXPECT_EQ(fine.error.toStdString(), "");
  EXPECT_EQ(fine.stateFile.Shown().toStdString(), "kept.acu-state");
  EXPECT_TRUE(fine.exportFile.IsEmpty());
  // A state file that cannot be read ends the export with a failure, writing nothing.
  QTemporaryDir folder;
  const TCommandLine missing = ParseCommandLine(QStringList{
      "acu-wiring", "--state", "/nonexistent/x.acu-state", "--export", folder.filePath("x.png")});
  EXPECT_EQ(ExportWithoutWindow(missing), 1);
  EXPECT_FALSE(QFile::exists(folder.filePath("x.png")));
}

// What the command line cannot follow it refuses in one line, rather than doing something
// else (a window that never shows, the last of two values, an option left unused).
TEST(Export, TheCommandLineRefusesEmptyRepeatedAndUnusedOptions) {
  const std::pair<std::vector<QByteArray>, const char*> cases[] = {
      {{"--export", ""}, "--export is given an empty value"},
      {{"--export="}, "--export is given an empty value"},
      {{"--state", "", "--export", "a.png"}, "--state is given an empty value"},
      {{""}, "the state file's name is empty"},
      {{"--lesson="}, "--lesson is given an empty value"},
      {{"--scale", "2", "--scale", "3", "--export", "a.png"}, "--scale is given more than once"},
      {{"--export", "a.png", "--export", "b.png"}, "--export is given more than once"},
      {{"--state", "a", "--state=b"}, "--state is given more than once"},
      {{"--legend", "--legend", "--export", "a.png"}, "--legend is given more than once"},
      {{"--export", "x.png", "--lesson", "/nonexistent.json"}, "--lesson starts in the window"},
      {{"--exercise", "e.json", "--export", "x.pdf"}, "--exercise starts in the window"},
      {{"--export", "x.svg", "--scale", "2"}, "--scale is for a PNG"},
      {{"--legend=yes", "--export", "x.png"}, "Unexpected value after '--legend'."},
      {{"--export"}, "Missing value after '--export'."},
      {{"-x"}, "Unknown option 'x'."},
      {{"--sc\xffle", "2"}, "Unknown option 'sc\\xffle'."},
  };
  for (const auto& [arguments, says] : cases) {
    std::vector<QByteArray> all{"acu-wiring"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const TCommandLine commandLine = ParseCommandLine(all);
    EXPECT_EQ(commandLine.error.left(static_cast<qsizetype>(std::strlen(says))).toStdString(), says)
        << commandLine.error.toStdString();
    EXPECT_EQ(ExportWithoutWindow(commandLine), UsageStatus) << says;
  }
  // What it can follow: names as the system gives them, byte for byte; -- ends the options;
  // help and version.
  const QByteArray odd = "\xff\xfe-latin1-\xe9.acu-state";
  const TCommandLine named = ParseCommandLine(std::vector<QByteArray>{
      "acu-wiring", "--state=" + odd, "--export", "\xe9t\xe9-\xff.png", "--scale=2"});
  EXPECT_EQ(named.error.toStdString(), "");
  EXPECT_EQ(named.ask, TCommandLine::TAsk::Export);
  EXPECT_EQ(named.stateFile.Native(), odd);
  EXPECT_EQ(named.exportFile.Native(), QByteArray("\xe9t\xe9-\xff.png"));
  EXPECT_EQ(named.options.scale, 2);
  const TCommandLine dashed =
      ParseCommandLine(std::vector<QByteArray>{"acu-wiring", "--", "--odd name.acu-state"});
  EXPECT_EQ(dashed.error.toStdString(), "");
  EXPECT_EQ(dashed.stateFile.Native(), QByteArray("--odd name.acu-state"));
  EXPECT_EQ(ParseCommandLine(QStringList{"acu-wiring", "-h"}).ask, TCommandLine::TAsk::Help);
  EXPECT_EQ(ParseCommandLine(QStringList{"acu-wiring", "--version"}).ask,
            TCommandLine::TAsk::Version);
  EXPECT_NE(CommandLineHelp().indexOf("Exit status"), -1);
}

TEST(CableCodes, OneLetterEachNoneSharedAndTheTracerAfterASlash) {
  std::set<char> letters;
  for (std::uint8_t colour : CableLetterOrder) letters.insert(CableLetter(colour));
  EXPECT_EQ(letters.size(), std::size(CableLetterOrder));
  const std::tuple<std::uint8_t, std::uint8_t, const char*> cases[] = {
      {WireBlack, WireBlack, "B"},   {WireBlue, WireBlue, "U"},    {WireBrown, WireBrown, "N"},
      {WireRed, WireYellow, "R/Y"},  {WireBlue, WireBlack, "U/B"}, {WireYellow, WirePurple, "Y/P"},
      {WireBlack, WireWhite, "B/W"}, {WireRed, WireGreen, "R/G"},
  };
  for (const auto& [colour, tracer, code] : cases) EXPECT_EQ(CableCode(colour, tracer), code);
}

// Every wire carries its label, readable (the plate at least 9 pixels high at 100 %), and no
// label overlaps another, a part or a caption, for each kind of label.
TEST(Labels, EveryWireLabelledNoneOverlapping) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  const TPartAreas parts = PartAreasOf(unit);
  const std::vector<QRectF> obstacles = LabelObstacles(parts);
  for (const TLabelKind kind : {TLabelKind::CableCodes, TLabelKind::WireNumbers, TLabelKind::Both}) {
    const std::vector<TWireLabel>& labels = PlacedLabels(kind, parts);
    std::set<int> unlabelled;
    for (int n = 1; n <= WireCount; ++n) unlabelled.insert(n);
    for (const TWireLabel& label : labels) unlabelled.erase(label.wire);
    EXPECT_EQ(unlabelled, std::set<int>{});
    ASSERT_EQ(labels.size(), static_cast<std::size_t>(WireCount));
    EXPECT_EQ(OverlappingPairs(labels), 0);
    int leaders = 0;
    for (int n = 1; n <= WireCount; ++n) {
      const TWireLabel& label = labels[n - 1];
      const TWireGeometry& wire = WireGeometry(n);
      const QString code = QString::fromStdString(CableCode(wire.colour, wire.tracer));
      const QString text = kind == TLabelKind::CableCodes    ? code
                           : kind == TLabelKind::WireNumbers ? QString("W%1").arg(n)
                                                             : QString("W%1 %2").arg(n).arg(code);
      EXPECT_EQ(label.wire, n);
      EXPECT_EQ(label.text, text);
      EXPECT_GE(std::min(label.box.width(), label.box.height()), 9.0) << n;
      EXPECT_TRUE(QRectF(0, 0, DiagramWidth, DiagramHeight).contains(label.box)) << n;
      for (const QRectF& obstacle : obstacles) {
        EXPECT_FALSE(label.box.intersects(obstacle)) << "W" << n << " over a part or caption";
      }
      // On its wire, or joined to it by a leader that starts on it.
      const QPointF on = label.leader ? label.leaderLine.p1() : label.centre;
      const double across = wire.Horizontal() ? std::abs(on.y() - wire.y - 0.5)
                                              : std::abs(on.x() - wire.x - 0.5);
      EXPECT_LE(across, 0.01) << n;
      leaders += label.leader ? 1 : 0;
    }
    EXPECT_LT(leaders, WireCount / 2);
  }
}

// The codes are drawn over the view; the frame stays as it was.
TEST(CableCodes, ShownOnTheViewNeverInTheFrame) {
  TDataFolder data;
  TScopedWorkingDirectory directory(data.Path());
  TRecordingReporter reporter;
  TfrmMain window(reporter, TAudioOutput::Silent);
  window.FileMenu().CableCodesAction().setChecked(false);
  window.Unit()->Compose();
  const QImage frame = FrameOf(*window.Unit());
  const QImage plain = window.View().grab().toImage();
  window.FileMenu().CableCodesAction().setChecked(true);
  window.Unit()->Compose();
  EXPECT_EQ(FrameOf(*window.Unit()), frame);
  EXPECT_NE(window.View().grab().toImage(), plain);
  window.FileMenu().CableCodesAction().setChecked(false);
}

namespace {

// The page of a drawing painted on an image the diagram's size, without the texts.
QImage PaintedPage(TUnit& unit, TInk ink) {
  QImage page(DiagramWidth, DiagramHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  TPictureOptions options;
  options.ink = ink;
  PaintPage(painter, QRectF(page.rect()), unit, options);
  return page;
}

// The first wire at least `length` long that is live (or dead) in the unit's state.
int WireThatIs(const TUnit& unit, bool live, int length) {
  for (int n = 1; n <= WireCount; ++n) {
    const TWireGeometry& wire = WireGeometry(n);
    const int along = std::abs(wire.endCoord - (wire.Horizontal() ? wire.x : wire.y));
    if (along >= length && FlowOf(unit.State().FlowInputs(), n).live == live) return n;
  }
  return 0;
}

// How dark a wire is drawn: the mean grey (0 black .. 255 white) of the 5 pixels across its
// middle, over 20 pixels from 30 % along it or the first such run clear of the labels.
double Darkness(const QImage& page, int n) {
  const TWireGeometry& wire = WireGeometry(n);
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  const std::vector<TWireLabel>& labels = PlacedLabels(TLabelKind::CableCodes, PartAreasOf(unit));
  const int from = wire.Horizontal() ? wire.x : wire.y;
  int start = from + (wire.endCoord - from) * 3 / 10;
  const auto under = [&](int along) {
    const QPointF at = wire.Horizontal() ? QPointF(along, wire.y) : QPointF(wire.x, along);
    return std::any_of(labels.begin(), labels.end(), [&](const TWireLabel& label) {
      return label.box.adjusted(-3, -3, 3, 3).contains(at);
    });
  };
  while (under(start) || under(start + 19)) ++start;
  double sum = 0;
  int count = 0;
  for (int along = start; along < start + 20; ++along) {
    for (int across = -2; across <= 2; ++across) {
      const QRgb pixel = wire.Horizontal() ? page.pixel(along, wire.y + across)
                                           : page.pixel(wire.x + across, along);
      sum += qGray(pixel);
      ++count;
    }
  }
  return sum / count;
}

}  // namespace

// On paper without colour: nothing coloured, and a live wire is drawn solid black where a dead
// one is a hollow outline; in colour the wire's own colours show.
TEST(Print, ABlackAndWhitePageHasNoColourAndTellsLiveFromDead) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  unit.Compose();
  const int live = WireThatIs(unit, true, 100);
  const int dead = WireThatIs(unit, false, 100);
  ASSERT_NE(live, 0);
  ASSERT_NE(dead, 0);

  const QImage grey = PaintedPage(unit, TInk::BlackAndWhite);
  int coloured = 0;
  for (int y = 0; y < grey.height(); ++y) {
    for (int x = 0; x < grey.width(); ++x) {
      const QRgb pixel = grey.pixel(x, y);
      coloured += qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel);
    }
  }
  EXPECT_EQ(coloured, 0);
  EXPECT_LT(Darkness(grey, live), 80) << "W" << live;
  EXPECT_GT(Darkness(grey, dead), 130) << "W" << dead;

  // In colour a wire's insulation shows beside its tracer.
  const QImage colour = PaintedPage(unit, TInk::Colour);
  const TWireGeometry& wire = WireGeometry(dead);
  const QPoint beside =
      wire.Horizontal() ? QPoint(wire.x + 40, wire.y + 2) : QPoint(wire.x + 2, wire.y + 40);
  EXPECT_EQ(QColor(colour.pixel(beside)), ToQColor(WireColourValue(wire.colour))) << "W" << dead;
  EXPECT_EQ(unit.RenderScale(), 1);
}

// The print preview paints its pages (in colour and in black and white) and closes.
TEST(Print, ThePreviewPaintsAndCloses) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  unit.Compose();
  int toggled = 0;
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(preview, nullptr);
    for (QAction* action : preview->findChildren<QAction*>()) {
      if (action->text() != "Black and white") continue;
      action->toggle();
      ++toggled;
    }
    preview->reject();
  });
  PrintWithPreview(nullptr, unit, {});
  EXPECT_EQ(toggled, 1);
}

// Edit > Copy picture puts the window's diagram on the clipboard, with the codes when they
// are shown.
TEST(Export, CopyPictureGivesTheDiagramAsShown) {
  TDataFolder data;
  TScopedWorkingDirectory directory(data.Path());
  TRecordingReporter reporter;
  TfrmMain window(reporter, TAudioOutput::Silent);
  window.FileMenu().CableCodesAction().setChecked(false);
  window.FileMenu().WireNumbersAction().setChecked(false);
  window.Unit()->TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
  window.Unit()->Compose();
  window.ZoomArea().Content().grab();  // a slider's first painting differs from later ones
  const QImage shown =
      window.ZoomArea().Content().grab(QRect(0, 0, DiagramWidth, DiagramHeight)).toImage();
  window.FileMenu().CopyAction().trigger();
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888),
            shown.convertToFormat(QImage::Format_RGB888));
  for (QAction* labels : {&window.FileMenu().CableCodesAction(), &window.FileMenu().WireNumbersAction()}) {
    labels->setChecked(true);
    window.FileMenu().CopyAction().trigger();
    const QImage withLabels = QApplication::clipboard()->image();
    EXPECT_EQ(withLabels.size(), shown.size());
    EXPECT_NE(withLabels.convertToFormat(QImage::Format_RGB888),
              shown.convertToFormat(QImage::Format_RGB888));
    // What the view shows with the labels over it.
    EXPECT_EQ(withLabels.convertToFormat(QImage::Format_RGB888),
              window.ZoomArea()
                  .Content()
                  .grab(QRect(0, 0, DiagramWidth, DiagramHeight))
                  .toImage()
                  .convertToFormat(QImage::Format_RGB888));
    labels->setChecked(false);
  }
}

// --check-exercise reads the file and answers by its exit status: fair, unfair (the warning on
// the standard output), or a file it cannot read; given with anything else, it is refused.
TEST(Export, TheCommandLineChecksAnExercise) {
  QTemporaryDir folder;
  const QString unfair = folder.filePath("relay-coil.json");
  QFile file(unfair);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter"],
                 "faults": [{"kind": "relay coil open", "part": "Relay 2"}],
                 "start": {"upper selector": 3}})");
  file.close();
  const std::filesystem::path shipped =
      std::filesystem::path(ACU_FIXTURE_DIR).parent_path().parent_path() / "assets" / "exercises" /
      "07-cold-on-red.json";
  const std::pair<QStringList, int> cases[] = {
      {{QString::fromStdString(shipped.string())}, 0},
      {{unfair}, UnfairStatus},
      {{folder.filePath("none.json")}, FailedStatus},
  };
  for (const auto& [arguments, status] : cases) {
    const TCommandLine commandLine =
        ParseCommandLine(QStringList{"acu-wiring", "--check-exercise"} + arguments);
    EXPECT_EQ(commandLine.ask, TCommandLine::TAsk::CheckExercise);
    EXPECT_EQ(CheckExerciseWithoutWindow(commandLine), status) << arguments.join(' ').toStdString();
  }
  const TCommandLine both =
      ParseCommandLine(QStringList{"acu-wiring", "--check-exercise", unfair, "--exercise", unfair});
  EXPECT_EQ(both.error.toStdString(), "--check-exercise is given alone, not with --exercise");
  EXPECT_EQ(CheckExerciseWithoutWindow(both), UsageStatus);
}

namespace {

// A page of the drawing in one of the legend's inks, painted on an image the diagram's size.
QImage DrawingPage(TUnit& unit, TLegendPage page) {
  const TInk ink = page == TLegendPage::Colour ? TInk::Colour : TInk::BlackAndWhite;
  const TLiveness liveness =
      page == TLegendPage::Worksheet ? TLiveness::Hidden : TLiveness::Shown;
  const TDrawingScene scene =
      DrawingSceneOf(unit, 1, ink, TShow::Without, TShow::Without, liveness);
  QImage image(DiagramWidth, DiagramHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintDiagram(painter, scene, nullptr);
  return image;
}

// The pixels along a wire's centre line and at `across` beside it, clear of the ends and of
// the labels (each wire's cable code).
std::vector<QRgb> AlongWire(const QImage& page, int n, int across = 0) {
  static const std::vector<TWireLabel>& labels = [] {
    TModelFixture fixture;
    TModelUnit unit(*fixture.model);
    return std::ref(PlacedLabels(TLabelKind::CableCodes, PartAreasOf(unit)));
  }();
  const TWireGeometry& wire = WireGeometry(n);
  std::vector<QRgb> pixels;
  const int from = wire.Horizontal() ? wire.x : wire.y;
  for (int along = from + 8; along < wire.endCoord - 8; ++along) {
    const QPoint at = wire.Horizontal() ? QPoint(along, wire.y + across)
                                        : QPoint(wire.x + across, along);
    const bool covered = std::any_of(labels.begin(), labels.end(), [&](const TWireLabel& label) {
      return label.box.adjusted(-4, -4, 4, 4).contains(at) ||
             (label.leader && QRectF(label.leaderLine.p1(), label.leaderLine.p2())
                                  .normalized()
                                  .adjusted(-3, -3, 3, 3)
                                  .contains(at));
    });
    // Where another wire crosses, its body lies on top.
    bool crossed = false;
    for (int m = 1; m <= WireCount && !crossed; ++m) {
      const TWireGeometry& other = WireGeometry(m);
      if (m == n || other.Horizontal() == wire.Horizontal()) continue;
      crossed = QRect(QPoint(other.x - 5, other.y - 5), QPoint(other.EndX() + 5, other.EndY() + 5))
                    .contains(at);
    }
    if (!covered && !crossed) pixels.push_back(page.pixel(at));
  }
  return pixels;
}

bool IsWireLive(const TUnit& unit, int n) { return FlowOf(unit.State().FlowInputs(), n).live; }

int Length(int n) {
  const TWireGeometry& wire = WireGeometry(n);
  return wire.endCoord - (wire.Horizontal() ? wire.x : wire.y);
}

// Wires of the unit's state that are live (or dead), of one or two colours, long enough to
// look at.
std::vector<int> WiresThat(const TUnit& unit, bool live, std::optional<bool> twoColour) {
  std::vector<int> wires;
  for (int n = 1; n <= WireCount; ++n) {
    const TWireGeometry& wire = WireGeometry(n);
    if (Length(n) < 60 || IsWireLive(unit, n) != live) continue;
    if (twoColour && (wire.colour != wire.tracer) != *twoColour) continue;
    wires.push_back(n);
  }
  return wires;
}

int Count(const std::vector<QRgb>& pixels, const std::function<bool(QRgb)>& is) {
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), is));
}
bool Dark(QRgb pixel) { return qGray(pixel) < 70; }
bool Light(QRgb pixel) { return qGray(pixel) > 190; }
// Changes between dark and light along a line of pixels.
int Alternations(const std::vector<QRgb>& pixels) {
  int changes = 0;
  for (std::size_t i = 1; i < pixels.size(); ++i) changes += Dark(pixels[i]) != Dark(pixels[i - 1]);
  return changes;
}

using TMarkCheck = bool (*)(const QImage& page, const TUnit& unit);

// What each line of a legend claims, looked for on the page (or, for the words about the
// cables, in the diagram's table).
const std::pair<const char*, TMarkCheck> MarkChecks[] = {
    {"Dashes: a live wire",
     [](const QImage& page, const TUnit& unit) {
       // Every long live wire shows its dash colour along its middle; no dead one does.
       for (int n : WiresThat(unit, true, std::nullopt)) {
         const QRgb dash = ToQColor(FlowOf(unit.State().FlowInputs(), n).colour).rgb();
         const std::vector<QRgb> middle = AlongWire(page, n);
         if (middle.size() >= 30 &&
             Count(middle, [&](QRgb p) { return (p | 0xff000000u) == dash; }) < 2)
           return false;
       }
       return !WiresThat(unit, true, std::nullopt).empty();
     }},
    {"Yellow dashes on most wires",
     [](const QImage&, const TUnit&) {
       // Black exactly where the tracer is yellow or white, yellow elsewhere, in every rule.
       for (const TFlowRule& rule : FlowRules()) {
         for (const TFlowEntry& entry : rule.entries) {
           const TWireGeometry& wire = WireGeometry(entry.wire);
           const bool pale = wire.tracer == WireYellow || wire.tracer == WireWhite;
           if (entry.colour != (pale ? clBlack : clYellow)) return false;
         }
       }
       return true;
     }},
    {"A wire without dashes is dead",
     [](const QImage&, const TUnit&) {
       // In every state the rules draw: a live wire without a dash is one the line names.
       const std::vector<int> named = LiveWiresWithoutDashes();
       for (int upper = -4; upper <= 4; ++upper) {
         for (int lower = 0; lower <= 4; ++lower) {
           for (int levers = 0; levers < 16; ++levers) {
             const TUnitState state = ControlState(upper, lower, levers % 4, levers / 4);
             for (int n = 1; n <= WireCount; ++n) {
               if (FlowOf(state.FlowInputs(), n).live && WireDashCount(n) == 0 &&
                   std::find(named.begin(), named.end(), n) == named.end())
                 return false;
             }
           }
         }
       }
       return true;
     }},
    {"Upper selector",
     [](const QImage& page, const TUnit& unit) {
       const TDiagramArea a = unit.PartArea(TPartId::UpperSelector);
       return page.copy(a.x, a.y, a.width, a.height).convertToFormat(QImage::Format_Grayscale8) !=
              QImage(a.width, a.height, QImage::Format_Grayscale8);
     }},
    {"Lower selector",
     [](const QImage& page, const TUnit& unit) {
       const TDiagramArea a = unit.PartArea(TPartId::LowerSelector);
       int dark = 0;
       for (int y = a.y; y < a.y + a.height; ++y)
         for (int x = a.x; x < a.x + a.width; ++x) dark += Dark(page.pixel(x, y));
       return dark > 100;
     }},
    {"Air levers",
     [](const QImage& page, const TUnit&) {
       // Each lever's groove runs down its middle.
       for (const TPartId lever : {TPartId::UpperLever, TPartId::LowerLever}) {
         const TPartRow& row = Part(lever);
         int marked = 0;
         for (int y = row.top + 20; y < row.top + row.height - 20; ++y) {
           bool groove = false;
           for (int x = row.left + 10; x < row.left + row.width - 10; ++x) {
             groove = groove || qGray(page.pixel(x, y)) < 225;
           }
           marked += groove;
         }
         if (marked < row.height / 2) return false;
       }
       return true;
     }},
    {"Cable codes:",
     [](const QImage&, const TUnit& unit) {
       // The legend's rows name each cable by its code.
       for (const TCableUse& use : CableUses(DiagramOf(unit))) {
         if (CableText(use).find("(" + CableCode(use.colour, use.tracer) + ")") ==
             std::string::npos)
           return false;
       }
       return true;
     }},
    {"Letters on the wires",
     [](const QImage& page, const TUnit& unit) {
       // Each wire's code on a white plate: ink and paper inside every plate.
       QImage labelled = page;
       QPainter painter(&labelled);
       const std::vector<TWireLabel>& labels =
           PlacedLabels(TLabelKind::CableCodes, PartAreasOf(unit));
       painter.end();
       for (const TWireLabel& label : labels) {
         const QRect box = label.box.toRect().adjusted(1, 1, -1, -1);
         int dark = 0;
         int light = 0;
         for (int y = box.top(); y <= box.bottom(); ++y) {
           for (int x = box.left(); x <= box.right(); ++x) {
             dark += Dark(page.pixel(x, y));
             light += Light(page.pixel(x, y));
           }
         }
         if (dark < 4 || light < box.width() * box.height() / 3) return false;
       }
       return true;
     }},
    {"Solid black",
     [](const QImage& page, const TUnit& unit) {
       for (int n : WiresThat(unit, true, false)) {
         const std::vector<QRgb> middle = AlongWire(page, n);
         if (Count(middle, Dark) < static_cast<int>(middle.size()) * 9 / 10) return false;
       }
       return !WiresThat(unit, true, false).empty();
     }},
    {"Hollow, a black outline white inside",
     [](const QImage& page, const TUnit& unit) {
       for (int n : WiresThat(unit, false, std::nullopt)) {
         const std::vector<QRgb> middle = AlongWire(page, n, 1);  // beside a tracer's dots
         const std::vector<QRgb> edge = AlongWire(page, n, -3);
         if (Count(middle, Light) < static_cast<int>(middle.size()) * 9 / 10 ||
             Count(edge, Dark) < static_cast<int>(edge.size()) * 9 / 10)
           return false;
       }
       return !WiresThat(unit, false, std::nullopt).empty();
     }},
    {"Dotted along the middle",
     [](const QImage& page, const TUnit& unit) {
       // Dots along every two-colour wire; none along a one-colour wire.
       for (const bool live : {true, false}) {
         for (int n : WiresThat(unit, live, true)) {
           const std::vector<QRgb> middle = AlongWire(page, n);
           if (middle.size() >= 30 && Alternations(middle) < static_cast<int>(middle.size()) / 4)
             return false;
         }
         for (int n : WiresThat(unit, live, false)) {
           if (Alternations(AlongWire(page, n)) > 2) return false;
         }
       }
       return true;
     }},
    {"Every wire is drawn hollow",
     [](const QImage& page, const TUnit& unit) {
       for (const bool live : {true, false}) {
         for (int n : WiresThat(unit, live, false)) {
           if (Count(AlongWire(page, n), Light) < static_cast<int>(AlongWire(page, n).size()) * 9 / 10)
             return false;
         }
       }
       return true;
     }},
};

}  // namespace

// Every line of a legend for paper names a mark its page draws, and the page draws it; none
// tells how to work the window.
TEST(Legend, EachLineOnPaperIsTrueOfItsPage) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  unit.TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
  unit.Compose();
  for (const TLegendPage page : {TLegendPage::Colour, TLegendPage::BlackAndWhite,
                                 TLegendPage::Worksheet}) {
    const QImage drawn = DrawingPage(unit, page);
    for (const std::string& line : LegendNotes(page)) {
      int checked = 0;
      for (const auto& [phrase, check] : MarkChecks) {
        if (line.rfind(phrase, 0) != 0) continue;
        ++checked;
        EXPECT_TRUE(check(drawn, unit)) << static_cast<int>(page) << ": " << line;
      }
      EXPECT_EQ(checked, 1) << "a legend line no check reads: " << line;
      for (const char* screenWord : {"Point", "point at", "click", "Escape", "drag", "arrow key"}) {
        EXPECT_EQ(line.find(screenWord), std::string::npos) << line;
      }
    }
  }
  // The colour legend's marks are not on a black-and-white page: its check tells them apart.
  const QImage paper = DrawingPage(unit, TLegendPage::BlackAndWhite);
  EXPECT_FALSE(MarkChecks[0].second(paper, unit));
  EXPECT_FALSE(MarkChecks[8].second(DrawingPage(unit, TLegendPage::Worksheet), unit));
}

// The caption names the live paths by where they run, in the current's order, never by the
// program's rule numbers; every live wire is in it.
TEST(Caption, NamesEveryLivePathInWords) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  const std::pair<int, int> settings[] = {{0, 0}, {-2, 1}, {3, 4}, {4, 2}};
  for (const auto& [upper, lower] : settings) {
    unit.Restore(ControlState(upper, lower, 1, 2));
    const std::vector<QString> lines = CaptionLines(unit, 44);
    QString all;
    for (const QString& line : lines) {
      all += line + '\n';
      EXPECT_FALSE(line.contains(QRegularExpression("\\brule\\b|[Pp]ath \\d"))) << line.toStdString();
    }
    for (int n = 1; n <= WireCount; ++n) {
      if (!FlowOf(unit.State().FlowInputs(), n).live) continue;
      EXPECT_TRUE(all.contains(QRegularExpression(QString("\\bW%1\\b").arg(n))))
          << "W" << n << " at " << upper << ", " << lower;
    }
    for (const QString& line : lines) {
      if (!line.startsWith("Live to ")) continue;
      // "Live to <where>, from <where>: W1 → W2 → Fuse 11 → W3.": wires, with the parts between.
      const QString route = line.section(": ", -1);
      EXPECT_TRUE(route.startsWith('W') && route.endsWith('.')) << line.toStdString();
    }
  }
}

namespace {

// The plates of the labels in an SVG: each group "label-W<n>"'s first path, its corners
// through its transform, as a box in the drawing's units.
std::map<int, QRectF> SvgLabelPlates(const QByteArray& svg) {
  std::map<int, QRectF> plates;
  QXmlStreamReader xml(svg);
  int wire = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"g") {
      const QString id = xml.attributes().value("id").toString();
      wire = id.startsWith("label-W") ? id.mid(7).toInt() : 0;
    } else if (xml.isStartElement() && xml.name() == u"path" && wire != 0 &&
               !plates.count(wire) && xml.attributes().value("fill") == u"#ffffff") {
      QTransform transform;
      const QString matrix = xml.attributes().value("transform").toString();
      if (matrix.startsWith("matrix(")) {
        const QStringList m = matrix.mid(7).chopped(1).split(' ');
        transform = QTransform(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble(),
                               m[4].toDouble(), m[5].toDouble());
      }
      const QStringList numbers = xml.attributes()
                                      .value("d")
                                      .toString()
                                      .split(QRegularExpression("[^-0-9.e]+"), Qt::SkipEmptyParts);
      QPolygonF corners;
      for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
        corners << transform.map(QPointF(numbers[i].toDouble(), numbers[i + 1].toDouble()));
      }
      plates[wire] = corners.boundingRect();
    }
  }
  EXPECT_FALSE(xml.hasError());
  return plates;
}

}  // namespace

// Read back from the exported SVG: every wire carries its label, and no two plates overlap.
TEST(Labels, TheSvgHasAPlateOnEveryWireAndNoneOverlap) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  unit.Compose();
  for (const auto& [codes, numbers] : {std::pair{TShow::With, TShow::Without},
                                       std::pair{TShow::Without, TShow::With},
                                       std::pair{TShow::With, TShow::With}}) {
    TPictureOptions options;
    options.cableCodes = codes;
    options.wireNumbers = numbers;
    const std::map<int, QRectF> plates = SvgLabelPlates(SvgPicture(unit, options));
    ASSERT_EQ(plates.size(), static_cast<std::size_t>(WireCount));
    for (auto a = plates.begin(); a != plates.end(); ++a) {
      EXPECT_GE(std::min(a->second.width(), a->second.height()), 9.0) << "W" << a->first;
      for (auto b = std::next(a); b != plates.end(); ++b) {
        EXPECT_FALSE(a->second.intersects(b->second)) << "W" << a->first << " and W" << b->first;
      }
    }
  }
}

// Wire numbers, like the codes, are drawn over the view; the frame stays as it was.
TEST(Labels, WireNumbersShownOnTheViewNeverInTheFrame) {
  TDataFolder data;
  TScopedWorkingDirectory directory(data.Path());
  TRecordingReporter reporter;
  TfrmMain window(reporter, TAudioOutput::Silent);
  window.FileMenu().WireNumbersAction().setChecked(false);
  window.Unit()->Compose();
  const QImage frame = FrameOf(*window.Unit());
  const QImage plain = window.View().grab().toImage();
  window.FileMenu().WireNumbersAction().setChecked(true);
  window.Unit()->Compose();
  EXPECT_EQ(FrameOf(*window.Unit()), frame);
  EXPECT_NE(window.View().grab().toImage(), plain);
  window.FileMenu().WireNumbersAction().setChecked(false);
}

// The levers in an SVG are drawn where the window has them: every piece of each lever's group
// lies on its rectangle.
TEST(Export, AnSvgDrawsTheLeversWhereTheyAre) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  unit.MoveLever(TLeverId::Upper, 2);
  unit.Compose();
  const QByteArray svg = SvgPicture(unit, {});
  for (const TPartId lever : {TPartId::UpperLever, TPartId::LowerLever}) {
    const TPartRow& row = Part(lever);
    const QRectF area(row.left, row.top, row.width, row.height);
    QXmlStreamReader xml(svg);
    bool inside = false;
    int depth = 0;
    int pieces = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"g") {
        if (inside) ++depth;
        if (xml.attributes().value("id") == PartGroupId(row)) inside = true;
      } else if (xml.isEndElement() && xml.name() == u"g" && inside) {
        if (depth-- == 0) inside = false;
      } else if (xml.isStartElement() && inside &&
                 (xml.name() == u"image" || xml.name() == u"path")) {
        const QXmlStreamAttributes a = xml.attributes();
        QTransform transform;
        const QString matrix = a.value("transform").toString();
        if (matrix.startsWith("matrix(")) {
          const QStringList m = matrix.mid(7).chopped(1).split(' ');
          transform = QTransform(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(),
                                 m[3].toDouble(), m[4].toDouble(), m[5].toDouble());
        }
        if (xml.name() != u"image") continue;
        const QRectF box = transform.mapRect(QRectF(a.value("x").toDouble(), a.value("y").toDouble(),
                                                    a.value("width").toDouble(),
                                                    a.value("height").toDouble()));
        EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(box))
            << row.name << ": a piece at " << box.x() << ", " << box.y();
        ++pieces;
      }
    }
    EXPECT_GE(pieces, 2) << row.name;  // the frame under it, and the lever
  }
}

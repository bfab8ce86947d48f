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
#include <QXmlStreamReader>
#include <filesystem>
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

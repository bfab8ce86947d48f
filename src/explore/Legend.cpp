/*
 * Turns the diagram's cables and the rule table into the legend's rows and notes. The cable rows
 * come from counting the colour pairs of the wires; the notes are fixed texts chosen by page, with
 * the list of short wires and the cable letters worked out on each call so that they follow the
 * tables. The widget is built from both in one pass, for the screen page only, and nothing here
 * keeps state between calls.
 */
#include "explore/Legend.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "explore/Describe.h"
#include "model/CableCode.h"
#include "model/FlowRules.h"
#include "model/WireTable.h"
#include "platform/QtColour.h"

namespace {

constexpr int CableIconWidth = 44;
constexpr int CableIconHeight = 14;

// A short piece of cable, drawn like the diagram's wire: a 6-pixel body with a 2-pixel tracer,
// on the diagram's paper.
QIcon CableIcon(std::uint8_t colour, std::uint8_t tracer) {
  QPixmap piece(CableIconWidth, CableIconHeight);
  piece.fill(ToQColor(DiagramColour));
  QPainter painter(&piece);
  const int y = CableIconHeight / 2;
  // The round caps add 3 pixels at each end, so the body drawn from x = 4 to 40 covers about 1 to
  // 43 and stays inside the 44-pixel icon.
  painter.setPen(QPen(ToQColor(WireColourValue(colour)), 6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(4, y, CableIconWidth - 4, y);
  // Drawn after the body so that it lies on top; where both colours are the same it leaves no
  // stripe.
  painter.setPen(QPen(ToQColor(WireColourValue(tracer)), 2, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(4, y, CableIconWidth - 4, y);
  return QIcon(piece);
}

// The wires in "W33, W41, W59 and W90" form.
std::string WireList(const std::vector<int>& wires) {
  std::string text;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    // The joiner goes before each wire but the first, and is " and " only before the last: two
    // wires give "W33 and W41", one gives "W33", an empty list an empty text.
    if (i > 0) text += i + 1 == wires.size() ? " and " : ", ";
    text += "W" + std::to_string(wires[i]);
  }
  return text;
}

}  // namespace

std::string CableText(const TCableUse& use) {
  return CableName(use.colour, use.tracer) + " (" + CableCode(use.colour, use.tracer) +
         ") \u2013 " + std::to_string(use.wires) + (use.wires == 1 ? " wire" : " wires");
}

// The opening words "Cable codes: " are cut off by length in two of the pages of LegendNotes, so a
// change to them must be made there as well.
std::string CableCodesNote() {
  std::string letters;
  for (const std::uint8_t colour : CableLetterOrder) {
    letters += (letters.empty() ? "" : ", ") + std::string(1, CableLetter(colour)) + " " +
               ColourName(colour);
  }
  return "Cable codes: " + letters + "; a tracer after a slash (R/Y: red with yellow tracer).";
}

// Goes by the rule table and not by the present state of the controls, so the answer is the same
// whatever the user has set. Wires come out in ascending order.
std::vector<int> LiveWiresWithoutDashes() {
  std::vector<int> wires;
  for (int n = 1; n <= WireCount; ++n) {
    if (WireDashCount(n) > 0) continue;
    // A wire that no rule lists is left out even when it is too short for a dash: it is never live
    // under the rules, so the missing dash misleads nobody.
    const bool everLive =
        std::any_of(FlowRules().begin(), FlowRules().end(), [n](const TFlowRule& rule) {
          return std::any_of(rule.entries.begin(), rule.entries.end(),
                             [n](const TFlowEntry& entry) { return entry.wire == n; });
        });
    if (everLive) wires.push_back(n);
  }
  return wires;
}

std::vector<TCableUse> CableUses(const TDiagram& diagram) {
  // The map keeps its keys sorted by colour, then tracer, and that order is what settles ties
  // after the sort below.
  std::map<std::pair<int, int>, int> counts;
  for (int n = 1; n <= TDiagram::WireCount; ++n) {
    ++counts[{diagram.Wire(n).colour, diagram.Wire(n).tracer}];
  }
  std::vector<TCableUse> uses;
  for (const auto& [cable, count] : counts) {
    uses.push_back(
        {static_cast<std::uint8_t>(cable.first), static_cast<std::uint8_t>(cable.second), count});
  }
  // The sort must be stable. With counts (0,2): 5, (1,1): 9 and (3,0): 5, the result is (1,1),
  // (0,2), (3,0); a plain sort could swap the two fives.
  std::stable_sort(uses.begin(), uses.end(),
                   [](const TCableUse& a, const TCableUse& b) { return a.wires > b.wires; });
  return uses;
}

std::vector<std::string> LegendNotes(TLegendPage page) {
  const std::string shortWires = WireList(LiveWiresWithoutDashes());
  switch (page) {
    // The only page that tells how to point, click and drag, since those do nothing on paper. Its
    // notes on the marks otherwise match the colour page.
    case TLegendPage::Screen:
      return {
          "Dashes: a live wire, fed from the battery. They run the way the current flows, or "
          "would flow where the wire ends at an open contact or a blocking diode.",
          "Yellow dashes on most wires; black ones where the tracer is yellow or white, so they "
          "stay visible. Both mean the same.",
          "A wire without dashes is dead now, except " + shortWires +
              ": too short to show a dash. Point at a wire to read whether it is live.",
          "Upper selector: temperature, cooling below 0, heating above; click beside its notch "
          "to turn it.",
          "Lower selector: five settings, 0 to 4; click beside its notch to turn it.",
          "Air levers: In (pushed) to Out (pulled); drag, click the track or use the arrow keys.",
          "Point at anything to name it; click a wire to trace it, Escape to stop.",
          CableCodesNote(),
      };
    case TLegendPage::Colour:
      return {
          "Dashes: a live wire, fed from the battery. They run the way the current flows, or "
          "would flow where the wire ends at an open contact or a blocking diode.",
          "Yellow dashes on most wires; black ones where the tracer is yellow or white, so they "
          "stay visible. Both mean the same.",
          "A wire without dashes is dead, except " + shortWires + ": too short to show a dash.",
          "Upper selector: temperature, cooling below 0, heating above.",
          "Lower selector: five settings, 0 to 4.",
          "Air levers: In (pushed) to Out (pulled).",
          CableCodesNote(),
      };
    // The last note reuses the cable codes under another heading: substr drops the 13 characters
    // of "Cable codes: " and keeps the letters and the tracer example.
    case TLegendPage::BlackAndWhite:
      return {
          "Solid black: a live wire, fed from the battery (current flows in it, or would where "
          "it ends at an open contact or a blocking diode).",
          "Hollow, a black outline white inside: a dead wire.",
          "Dotted along the middle: a cable with a tracer of another colour (white dots on a "
          "live wire, black on a dead one).",
          "Upper selector: temperature, cooling below 0, heating above.",
          "Lower selector: five settings, 0 to 4.",
          "Air levers: In (pushed) to Out (pulled).",
          "Letters on the wires: " + CableCodesNote().substr(std::string("Cable codes: ").size()),
      };
    // Says nothing of how a live wire looks, because on this page finding the live wires is the
    // reader's task.
    case TLegendPage::Worksheet:
      return {
          "Every wire is drawn hollow, a black outline white inside: which are live is for you "
          "to find.",
          "Dotted along the middle: a cable with a tracer of another colour.",
          "Upper selector: temperature, cooling below 0, heating above.",
          "Lower selector: five settings, 0 to 4.",
          "Air levers: In (pushed) to Out (pulled).",
          "Letters on the wires: " + CableCodesNote().substr(std::string("Cable codes: ").size()),
      };
  }
  return {};
}

// The caller owns the returned widget, and through it everything inside: the layout is installed
// on it, and adding the list and labels to that layout makes them its children.
std::unique_ptr<QWidget> NewLegend(const TDiagram& diagram) {
  auto legend = std::make_unique<QWidget>();
  legend->setObjectName("legend");
  auto* layout = new QVBoxLayout(legend.get());
  auto* cables = new QListWidget;
  cables->setObjectName("legendCables");
  cables->setAccessibleName("Cables");
  cables->setIconSize(QSize(CableIconWidth, CableIconHeight));
  // The list can be reached with the Tab key but a click does not move the focus to it.
  cables->setFocusPolicy(Qt::TabFocus);
  cables->setSelectionMode(QAbstractItemView::NoSelection);
  cables->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cables->setStyleSheet("QListWidget { background: " + ToQColor(DiagramColour).name() + "; }");
  // The rows must be in the list before its height is fixed, which is the first row's height times
  // the row count plus the frame at top and bottom: 12 rows of 20 pixels with a 1-pixel frame give
  // 242. This takes all rows to be equally tall. The list owns the items it is given.
  for (const TCableUse& use : CableUses(diagram)) {
    cables->addItem(new QListWidgetItem(CableIcon(use.colour, use.tracer),
                                        QString::fromStdString(CableText(use))));
  }
  // Every row shows: the list is as tall as its rows, the legend's scroll area scrolls.
  cables->setFixedHeight(cables->sizeHintForRow(0) * cables->count() + 2 * cables->frameWidth());
  layout->addWidget(cables);
  for (const std::string& note : LegendNotes()) {
    auto* label = new QLabel(QString::fromStdString(note));
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  // Takes up spare height, so the notes stay together under the cables when the legend is taller
  // than its contents.
  layout->addStretch(1);
  legend->setMinimumWidth(280);
  return legend;
}

#include "explore/Legend.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "explore/Describe.h"
#include "model/WireTable.h"
#include "platform/QtColour.h"

namespace {

// The cables, each drawn like a piece of the diagram's wire: a 6-pixel body with a 2-pixel
// tracer, on the diagram's paper.
class TCableList : public QWidget {
 public:
  explicit TCableList(std::vector<TCableUse> uses) : uses_(std::move(uses)) {
    setMinimumSize(260, RowHeight * static_cast<int>(uses_.size()) + 8);
    setObjectName("legendCables");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(DiagramColour));
    for (int row = 0; row < static_cast<int>(uses_.size()); ++row) {
      const TCableUse& use = uses_[row];
      const int y = 4 + row * RowHeight + RowHeight / 2;
      painter.setPen(QPen(ToQColor(WireColourValue(use.colour)), 6, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(12, y, 52, y);
      painter.setPen(QPen(ToQColor(WireColourValue(use.tracer)), 2, Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(12, y, 52, y);
      painter.setPen(Qt::black);
      painter.drawText(
          QRect(64, y - RowHeight / 2, width() - 68, RowHeight), Qt::AlignVCenter,
          QString::fromStdString(CableName(use.colour, use.tracer)) +
              QString(" \u2013 %1 wire%2").arg(use.wires).arg(use.wires == 1 ? "" : "s"));
    }
  }

 private:
  static constexpr int RowHeight = 18;
  std::vector<TCableUse> uses_;
};

}  // namespace

std::vector<TCableUse> CableUses(const TDiagram& diagram) {
  std::map<std::pair<int, int>, int> counts;
  for (int n = 1; n <= TDiagram::WireCount; ++n) {
    ++counts[{diagram.Wire(n).colour, diagram.Wire(n).tracer}];
  }
  std::vector<TCableUse> uses;
  for (const auto& [cable, count] : counts) {
    uses.push_back(
        {static_cast<std::uint8_t>(cable.first), static_cast<std::uint8_t>(cable.second), count});
  }
  std::stable_sort(uses.begin(), uses.end(),
                   [](const TCableUse& a, const TCableUse& b) { return a.wires > b.wires; });
  return uses;
}

std::vector<std::string> LegendNotes() {
  return {
      "Dashes: current. They run along a live wire in the direction the current flows.",
      "Yellow dashes on most wires; black ones where the tracer is yellow or white, so they "
      "stay visible. Both mean the same.",
      "A wire without dashes carries no current now.",
      "Upper selector: temperature, cooling below 0, heating above; click beside its notch to "
      "turn it.",
      "Lower selector: five settings, 0 to 4; click beside its notch to turn it.",
      "Air levers: In (pushed) to Out (pulled); drag, click the track or use the arrow keys.",
      "Point at anything to name it; click a wire to trace it, Escape to stop.",
  };
}

std::unique_ptr<QWidget> NewLegend(const TDiagram& diagram) {
  auto legend = std::make_unique<QWidget>();
  legend->setObjectName("legend");
  auto* layout = new QVBoxLayout(legend.get());
  layout->addWidget(new TCableList(CableUses(diagram)));
  for (const std::string& note : LegendNotes()) {
    auto* label = new QLabel(QString::fromStdString(note));
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  layout->addStretch(1);
  legend->setMinimumWidth(280);
  return legend;
}

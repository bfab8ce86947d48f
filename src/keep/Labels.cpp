/*
 * Finds a readable place for one label per wire and draws the result. For each wire it lists
 * possible places, on the wire or beside it with a leader line, drops those that hit a part or a
 * caption, and prices the rest. A greedy pass then picks a place per wire, and a few further
 * rounds move labels that still overlap. Placing is costly, so the result is kept per label kind
 * and handed out again on later calls; painting works from the finished list alone.
 */
#include "keep/Labels.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "keep/SvgRecorder.h"
#include "model/CableCode.h"
#include "model/WireTable.h"
#include "platform/DefaultFont.h"

namespace {

constexpr double CaptionPixelSize = 11;  // the frame's captions
// Added to the width only; the plate's height is the font's own line height.
constexpr double Padding = 2;            // between a label's text and its plate's edge
constexpr double AlongStep = 4;          // between candidate places along a wire
constexpr double WireClearance = 3;      // half a wire body
constexpr std::array<double, 8> LeaderDistances{8, 14, 22, 32, 44, 60, 80, 110};
constexpr int ImprovementRounds = 8;
// Bounds the work in Place, where every kept candidate is compared with every chosen label.
constexpr std::size_t KeptCandidates = 60;  // per wire, the cheapest

// Costs of a candidate: overlapping a label already placed outweighs everything else.
constexpr double OverlapCost = 1000;
// On-wire places cost under 0.5 plus 2 per covered wire, and the cheapest leader costs 12.8, so a
// leader wins only once the wire's own places cover about seven others or meet labels.
constexpr double LeaderCost = 12;         // a label beside its wire rather than on it
constexpr double CoveredWireCost = 2;     // each other wire a plate covers
constexpr double LeaderCrossingCost = 4;  // a leader line under another label

QFont LabelFont() {
  QFont font = DefaultFont();
  font.setPixelSize(LabelPixelSize);
  font.setBold(true);
  return font;
}

QString LabelText(TLabelKind kind, int n) {
  const TWireGeometry& wire = WireGeometry(n);
  const QString code = QString::fromStdString(CableCode(wire.colour, wire.tracer));
  const QString number = QString("W%1").arg(n);
  switch (kind) {
    case TLabelKind::CableCodes: return code;
    case TLabelKind::WireNumbers: return number;
    case TLabelKind::Both: return number + " " + code;
  }
  // Reached only by a value outside the enumerators.
  return code;
}

// Widened on all sides because a wire is a line without thickness, and an empty rectangle
// intersects nothing. A horizontal wire from (10, 50) to (60, 50) becomes (7, 47) to (63, 53).
QRectF WireBody(const TWireGeometry& wire) {
  return QRectF(QPointF(wire.x - WireClearance, wire.y - WireClearance),
                QPointF(wire.EndX() + WireClearance, wire.EndY() + WireClearance));
}

// Where a line from `from` towards a rectangle's centre leaves the rectangle.
QPointF EdgeTowards(const QRectF& box, QPointF from) {
  const QPointF centre = box.center();
  const QPointF d = from - centre;
  const double sx =
      d.x() == 0 ? std::numeric_limits<double>::infinity() : (box.width() / 2) / std::abs(d.x());
  const double sy =
      d.y() == 0 ? std::numeric_limits<double>::infinity() : (box.height() / 2) / std::abs(d.y());
  // The smaller factor is the side met first. For a box 40 by 10 and a point 30 above its centre,
  // sx is infinite and sy is 5/30, which gives the middle of the top edge. The 1.0 returns the
  // point itself when it lies inside the box.
  return centre + d * std::min({sx, sy, 1.0});
}

// Two plates overlap, or come closer than a pixel.
bool Overlap(const QRectF& a, const QRectF& b) {
  // Growing one box is enough: a gap of 0.4 counts as an overlap, one of 0.6 does not.
  return a.adjusted(-0.5, -0.5, 0.5, 0.5).intersects(b);
}

bool LineCrosses(const QLineF& line, const QRectF& box) {
  // Sampled: the leaders are short.
  for (int k = 1; k < 10; ++k) {
    // Nine inner points are tested, not the ends, so a box clipped between two samples goes
    // unnoticed; the result only feeds a small cost.
    if (box.contains(line.pointAt(k / 10.0))) return true;
  }
  return false;
}

// A possible place with the cost it has by itself; what it costs next to other labels depends on
// their current places and is added by CostAmong.
struct TCandidate {
  TWireLabel label;
  double cost = 0;
};

// Returns the places for one wire's label, cheapest first; the list is empty when nothing fits,
// and the wire then gets no label.
std::vector<TCandidate> CandidatesFor(int n, const QString& text, const QFontMetricsF& metrics,
                                      const std::vector<QRectF>& obstacles) {
  const TWireGeometry& wire = WireGeometry(n);
  const double width = metrics.horizontalAdvance(text) + 2 * Padding;
  const double height = metrics.height();
  const bool horizontal = wire.Horizontal();
  const double from = horizontal ? wire.x : wire.y;
  const double length = wire.endCoord - from;
  const QRectF diagram(1, 1, DiagramWidth - 2, DiagramHeight - 2);
  // Leaving the diagram or touching an obstacle rules a place out, while covering another wire
  // only makes it dearer.
  const auto allowed = [&](const QRectF& box) {
    if (!diagram.contains(box)) return false;
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const QRectF& obstacle) { return Overlap(box, obstacle); });
  };
  const auto coveredWires = [&](const QRectF& box) {
    int count = 0;
    for (int m = 1; m <= WireCount; ++m) {
      if (m != n && Overlap(box, WireBody(WireGeometry(m)))) ++count;
    }
    return count;
  };
  const auto point = [&](double along) {
    // Half a pixel moves the point from the pixel's corner to its middle.
    return horizontal ? QPointF(along + 0.5, wire.y + 0.5) : QPointF(wire.x + 0.5, along + 0.5);
  };

  std::vector<TCandidate> candidates;
  // On the wire, written along it, clear of its ends (where it joins others).
  const double room = length - 6;
  // Three pixels stay free at each end. A 30 pixel plate on a 40 pixel wire has centres at 18 and
  // 22, so two places are tried.
  if (width <= room) {
    for (double along = from + 3 + width / 2; along <= from + length - 3 - width / 2;
         along += AlongStep) {
      TWireLabel label;
      label.wire = n;
      label.text = text;
      label.centre = point(along);
      label.vertical = !horizontal;
      // The box is kept as it lies on the page, so a vertical label swaps width and height;
      // PaintLabels swaps them back.
      label.box = horizontal ? QRectF(0, 0, width, height) : QRectF(0, 0, height, width);
      label.box.moveCenter(label.centre);
      if (!allowed(label.box)) continue;
      // Below 0.5 in effect, so it only decides between places that cover equally many wires.
      const double offCentre = std::abs(along - (from + length / 2)) / std::max(length, 1.0);
      candidates.push_back({label, offCentre + CoveredWireCost * coveredWires(label.box)});
    }
  }
  // Beside it, written across the page, with a leader line to a point on it: at a few
  // distances in sixteen directions, the plate's nearest edge that far from the point.
  for (const double at : {0.5, 0.25, 0.75, 0.0, 1.0}) {
    const QPointF on = point(from + length * at);
    for (const double distance : LeaderDistances) {
      for (int direction = 0; direction < 16; ++direction) {
        const double angle = direction * M_PI / 8;
        // The cosine of a right angle comes out as a tiny number rather than zero, hence the 1e-9
        // tests below.
        const QPointF unit(std::cos(angle), std::sin(angle));
        // Out to where the plate's edge lies `distance` from the point.
        const double toEdge =
            std::min(std::abs(unit.x()) < 1e-9 ? 1e9 : (width / 2) / std::abs(unit.x()),
                     std::abs(unit.y()) < 1e-9 ? 1e9 : (height / 2) / std::abs(unit.y()));
        TWireLabel label;
        label.wire = n;
        label.text = text;
        // Straight right with a 40 pixel plate, toEdge is 20, so a distance of 8 puts the centre
        // 28 from the point.
        label.centre = on + unit * (distance + toEdge);
        label.box = QRectF(0, 0, width, height);
        label.box.moveCenter(label.centre);
        if (!allowed(label.box) || Overlap(label.box, WireBody(wire))) continue;
        label.leader = true;
        label.leaderLine = QLineF(on, EdgeTowards(label.box, on));
        // Covered wires count double here. From the wire's middle at distance 22, over one other
        // wire, the cost is 12 + 2.2 + 0 + 4 = 18.2.
        const double cost = LeaderCost + distance / 10 + std::abs(at - 0.5) * 2 +
                            CoveredWireCost * 2 * coveredWires(label.box);
        candidates.push_back({label, cost});
      }
    }
  }
  // The best few are enough to choose from.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TCandidate& a, const TCandidate& b) { return a.cost < b.cost; });
  if (candidates.size() > KeptCandidates) candidates.resize(KeptCandidates);
  return candidates;
}

// The cost of a candidate among the labels chosen for the other wires.
double CostAmong(const TCandidate& candidate, const std::vector<const TCandidate*>& chosen,
                 int self) {
  double cost = candidate.cost;
  for (const TCandidate* other : chosen) {
    // Wires not yet placed are null during the first pass, and the wire's own current label must
    // not count against its new one.
    if (other == nullptr || other->label.wire == self) continue;
    if (Overlap(candidate.label.box, other->label.box)) cost += OverlapCost;
    if (candidate.label.leader && LineCrosses(candidate.label.leaderLine, other->label.box))
      cost += LeaderCrossingCost;
    if (other->label.leader && LineCrosses(other->label.leaderLine, candidate.label.box))
      cost += LeaderCrossingCost;
  }
  return cost;
}

std::vector<TWireLabel> Place(TLabelKind kind, const TPartAreas& parts) {
  const QFontMetricsF metrics(LabelFont());
  const std::vector<QRectF> obstacles = LabelObstacles(parts);
  std::vector<std::vector<TCandidate>> candidates(WireCount + 1);
  for (int n = 1; n <= WireCount; ++n) {
    candidates[n] = CandidatesFor(n, LabelText(kind, n), metrics, obstacles);
  }
  std::vector<int> order;
  for (int n = 1; n <= WireCount; ++n) {
    if (!candidates[n].empty()) order.push_back(n);
  }
  // Wires with the fewest places choose first, while the most room is left; ties stay in wire
  // order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return candidates[a].size() < candidates[b].size(); });
  // These point into `candidates`, whose lists must not change from here on.
  std::vector<const TCandidate*> chosen(WireCount + 1, nullptr);
  const auto choose = [&](int n) {
    const TCandidate* best = nullptr;
    double bestCost = std::numeric_limits<double>::infinity();
    for (const TCandidate& candidate : candidates[n]) {
      const double cost = CostAmong(candidate, chosen, n);
      // Strictly less, so on a tie the candidate earlier in the sorted list wins.
      if (cost < bestCost) {
        bestCost = cost;
        best = &candidate;
      }
    }
    chosen[n] = best;
  };
  for (const int n : order) choose(n);
  for (int round = 0; round < ImprovementRounds; ++round) {
    bool moved = false;
    for (const int n : order) {
      const TCandidate* before = chosen[n];
      // The difference is what the neighbours add. Leader crossings add at most 8 per other label,
      // so with a hundred wires they cannot trigger a new choice by themselves.
      if (CostAmong(*before, chosen, n) - before->cost < OverlapCost) continue;
      choose(n);
      moved = moved || chosen[n] != before;
    }
    // Costs between two labels are the same from either side, so a new choice does not raise the
    // total; the rounds stop early once no label moves.
    if (!moved) break;
  }
  std::vector<TWireLabel> labels;
  for (int n = 1; n <= WireCount; ++n) {
    if (chosen[n] != nullptr) labels.push_back(chosen[n]->label);
  }
  return labels;
}

}  // namespace

std::vector<QRectF> LabelObstacles(const TPartAreas& parts) {
  std::vector<QRectF> obstacles;
  for (const QRectF& area : parts) {
    // Parts without an area block nothing.
    if (!area.isEmpty()) obstacles.push_back(area);
  }
  QFont font = DefaultFont();
  font.setPixelSize(static_cast<int>(CaptionPixelSize));
  const QFontMetricsF metrics(font);
  const auto add = [&](const TCaption& caption) {
    // `limit` is an x coordinate, so a caption's box ends there even when its text measures wider.
    const double width = std::min<double>(
        metrics.horizontalAdvance(QString::fromUtf8(caption.text)), caption.limit - caption.x);
    obstacles.emplace_back(caption.x, caption.y, width, metrics.height());
  };
  add(NoticeCaption);
  for (const TPartRow& row : Parts()) {
    for (const TCaption& caption : row.captions) {
      if (caption.text != nullptr) add(caption);
    }
  }
  return obstacles;
}

// `parts` matters only on the first call for a kind; later calls return that first result whatever
// areas they pass. The reference stays valid when other kinds are added, since a map does not move
// its entries.
const std::vector<TWireLabel>& PlacedLabels(TLabelKind kind, const TPartAreas& parts) {
  // The diagram does not change: each kind is placed once.
  static std::map<TLabelKind, std::vector<TWireLabel>> placed;
  const auto found = placed.find(kind);
  if (found != placed.end()) return found->second;
  return placed.emplace(kind, Place(kind, parts)).first->second;
}

int OverlappingPairs(std::span<const TWireLabel> labels) {
  int pairs = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Starting after i counts each pair once: three labels that all overlap give 3.
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      if (Overlap(labels[i].box, labels[j].box)) ++pairs;
    }
  }
  return pairs;
}

void PaintLabels(QPainter& painter, std::span<const TWireLabel> labels, TDrawingGroups* groups) {
  painter.save();
  const QFont font = LabelFont();
  painter.setFont(font);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const TWireLabel& label : labels) {
    TGroup group(groups, QString("label-W%1").arg(label.wire), label.text);
    // Drawn before the plate, so the plate covers the line's end; the dot marks the point on the
    // wire.
    if (label.leader) {
      painter.setPen(QPen(Qt::black, 0.8));
      painter.setBrush(Qt::black);
      painter.drawLine(label.leaderLine);
      painter.drawEllipse(label.leaderLine.p1(), 1.3, 1.3);
    }
    painter.save();
    painter.translate(label.centre);
    if (label.vertical) painter.rotate(-90);
    // The painter is already turned, so a vertical label's box of 12 by 40 must be drawn as 40 by
    // 12 to land on the area that was checked.
    const QSizeF size = label.vertical ? label.box.size().transposed() : label.box.size();
    const QRectF plate(QPointF(-size.width() / 2, -size.height() / 2), size);
    painter.setPen(QPen(Qt::black, 0.6));
    painter.setBrush(Qt::white);
    painter.drawRect(plate);
    painter.setPen(Qt::black);
    painter.drawText(plate, Qt::AlignCenter, label.text);
    painter.restore();
  }
  painter.restore();
}

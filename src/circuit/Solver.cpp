#include "circuit/Solver.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <limits>

#include "circuit/PartEnds.h"
#include "circuit/Values.h"

namespace {

using TMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// The sparse LDL^T factorisation on a matrix whose rows are already in elimination order. The
// public factorize() copies the matrix into a new one on every call; the pattern and order
// here never change, so the steps that reuse the solver's own storage are called directly.
class TFactor : public Eigen::SimplicialLDLT<TMatrix, Eigen::Upper, Eigen::NaturalOrdering<int>> {
 public:
  void Analyse(const TMatrix& upper) { analyzePattern_preordered(upper, true); }
  void Factor(const TMatrix& upper) { factorize_preordered<true>(upper); }
};

// Where an element stamps its conductance: the value slots of (from, from), (to, to) and the
// pair; -1 where an end is on ground.
struct TSlots {
  int from = -1;
  int to = -1;
  int pair = -1;
  int fromRow = -1;  // the matrix rows of its ends
  int toRow = -1;
};

constexpr double Tiny = 1e-6;

}  // namespace

struct TSolver::TImpl {
  int nodes = 0;
  std::vector<int> row;  // by node: its matrix row
  TMatrix matrix;
  std::vector<TSlots> slots;         // by element
  std::vector<int> diagonal;         // by node
  std::array<int, 2> extra{-1, -1};  // a probe's pair of nodes the pattern holds besides
  TFactor factor;
  Eigen::VectorXd rhs;
  Eigen::VectorXd x;

  // Per solve.
  std::vector<std::uint8_t> broken;   // by element: open by a fault
  std::vector<std::uint8_t> shorted;  // by element: a shorted diode
  std::vector<std::uint8_t> on;       // by element: a diode conducting
  std::vector<double> ohms;           // by element
  std::vector<int> shorts;            // nodes shorted to ground
  std::array<int, 2> forcedRelay{};   // -1 free, 0 released, 1 pulled in
  std::array<bool, 2> coilOpen{};
  std::array<bool, ActuatorCount> seized{};
  std::vector<int> parent;  // by node, and ground last: floating nodes
  // The walk from the battery: by node, the elements a walk may cross from it (start..end in
  // `steps`), and the queue it works through.
  struct TStep {
    int element;
    int other;
    bool forward;  // from the element's `from` end to its `to` end
  };
  std::vector<int> stepStart;
  std::vector<TStep> steps;
  std::vector<int> queue;
  TSolution solution;

  void BuildWalk(const TCircuit& circuit);
  void Walk(const TCircuit& circuit, bool batteryIn);

  void BuildPattern(const TCircuit& circuit);
  int Slot(int a, int b) const;

  int Find(int n) {
    while (parent[n] != n) n = parent[n] = parent[parent[n]];
    return n;
  }
};

namespace {

int SlotOf(const TMatrix& matrix, int rowIndex, int column) {
  for (TMatrix::InnerIterator it(matrix, column); it; ++it) {
    if (it.row() == rowIndex) return static_cast<int>(&it.value() - matrix.valuePtr());
  }
  return -1;
}

int RelayIndex(TPartId part) { return part == TPartId::Relay1 ? 0 : 1; }

}  // namespace

void TSolver::TImpl::BuildPattern(const TCircuit& circuit) {
  const auto elements = circuit.Elements();
  std::vector<Eigen::Triplet<double, int>> pattern;
  auto add = [&](int a, int b) {
    const int ra = row[a];
    const int rb = row[b];
    pattern.emplace_back(std::min(ra, rb), std::max(ra, rb), 0.0);
  };
  for (int node = 0; node < nodes; ++node) {
    add(node, node);
    add(node, circuit.BatteryNode());
  }
  for (const TElement& element : elements) {
    if (element.from >= 0 && element.to >= 0) add(element.from, element.to);
  }
  if (extra[0] >= 0 && extra[1] >= 0) add(extra[0], extra[1]);
  matrix.resize(nodes, nodes);
  matrix.setFromTriplets(pattern.begin(), pattern.end());
  matrix.makeCompressed();
  diagonal.resize(nodes);
  for (int node = 0; node < nodes; ++node) diagonal[node] = Slot(node, node);
  slots.resize(elements.size());
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const TElement& element = elements[e];
    TSlots& s = slots[e];
    if (element.from >= 0) {
      s.from = diagonal[element.from];
      s.fromRow = row[element.from];
    }
    if (element.to >= 0) {
      s.to = diagonal[element.to];
      s.toRow = row[element.to];
    }
    if (element.from >= 0 && element.to >= 0 && element.from != element.to) {
      s.pair = Slot(element.from, element.to);
    }
  }
  factor.Analyse(matrix);
}

void TSolver::TImpl::BuildWalk(const TCircuit& circuit) {
  const auto elements = circuit.Elements();
  std::vector<std::vector<TStep>> by(nodes);
  for (int e = 0; e < static_cast<int>(elements.size()); ++e) {
    const TElement& element = elements[e];
    if (element.from < 0 || element.to < 0) continue;
    switch (element.kind) {
      case TElementKind::Fuse:
      case TElementKind::Wire:
      case TElementKind::Contact:
      case TElementKind::Diode:
      case TElementKind::ActuatorInput:
        by[element.from].push_back({e, element.to, true});
        by[element.to].push_back({e, element.from, false});
        break;
      default: break;  // a coil, a motor, the clutch and the battery pass no feed on
    }
  }
  stepStart.assign(nodes + 1, 0);
  for (int node = 0; node < nodes; ++node) {
    stepStart[node + 1] = stepStart[node] + static_cast<int>(by[node].size());
    steps.insert(steps.end(), by[node].begin(), by[node].end());
  }
  queue.assign(nodes, 0);
}

// Which nodes the battery feeds: a walk from its positive terminal across the fuse, the wire
// pieces and the contacts that conduct, and across a diode (or an actuator's input) from anode
// to cathode only, a shorted one both ways, an open one not at all. By node, the number of
// elements crossed to reach it, or -1.
void TSolver::TImpl::Walk(const TCircuit& circuit, bool batteryIn) {
  const auto elements = circuit.Elements();
  std::fill(solution.reach.begin(), solution.reach.end(), -1);
  if (!batteryIn) return;
  int head = 0;
  int tail = 0;
  const int start = circuit.BatteryNode();
  solution.reach[start] = 0;
  queue[tail++] = start;
  while (head < tail) {
    const int node = queue[head++];
    for (int i = stepStart[node]; i < stepStart[node + 1]; ++i) {
      const TStep& step = steps[i];
      if (solution.reach[step.other] >= 0) continue;
      const TElementKind kind = elements[step.element].kind;
      bool passes = solution.conducting[step.element] != 0;
      if (kind == TElementKind::Diode || kind == TElementKind::ActuatorInput) {
        passes = broken[step.element] == 0 && (step.forward || shorted[step.element] != 0);
      }
      if (!passes) continue;
      solution.reach[step.other] = solution.reach[node] + 1;
      queue[tail++] = step.other;
    }
  }
}

int TSolver::TImpl::Slot(int a, int b) const {
  const int ra = row[a];
  const int rb = row[b];
  return SlotOf(matrix, std::min(ra, rb), std::max(ra, rb));
}

TSolver::TSolver(const TCircuit& circuit) : circuit_(circuit), impl_(std::make_unique<TImpl>()) {
  TImpl& m = *impl_;
  m.nodes = circuit.NodeCount();
  const int n = m.nodes;
  const int battery = circuit.BatteryNode();
  const auto elements = circuit.Elements();

  // The elimination order: minimum degree over the elements' pattern, with the battery's node
  // last (a probe may join any node to it, which then fills nothing).
  std::vector<Eigen::Triplet<double, int>> pattern;
  for (int node = 0; node < n; ++node) pattern.emplace_back(node, node, 1.0);
  for (const TElement& element : elements) {
    if (element.from < 0 || element.to < 0 || element.from == element.to) continue;
    pattern.emplace_back(element.from, element.to, 1.0);
    pattern.emplace_back(element.to, element.from, 1.0);
  }
  TMatrix full(n, n);
  full.setFromTriplets(pattern.begin(), pattern.end());
  Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> inverse;
  Eigen::AMDOrdering<int> ordering;
  ordering(full, inverse);
  std::vector<int> order;
  for (int i = 0; i < inverse.indices().size(); ++i) {
    if (inverse.indices()(i) != battery) order.push_back(inverse.indices()(i));
  }
  order.push_back(battery);
  m.row.assign(n, 0);
  for (int i = 0; i < n; ++i) m.row[order[i]] = i;

  m.BuildPattern(circuit);
  m.BuildWalk(circuit);
  m.rhs.setZero(n);
  m.x.setZero(n);

  const std::size_t count = elements.size();
  m.broken.assign(count, 0);
  m.shorted.assign(count, 0);
  m.on.assign(count, 0);
  m.ohms.assign(count, 0.0);
  m.shorts.reserve(64);
  m.parent.resize(n + 1);
  TSolution& solution = m.solution;
  solution.voltage.assign(n, 0.0);
  solution.floating.assign(n, 0);
  solution.reach.assign(n, -1);
  solution.current.assign(count, 0.0);
  solution.conducting.assign(count, 0);
}

TSolver::~TSolver() = default;

namespace {

// Whether a contact is closed by the controls and relays.
bool Closed(const TElement& element, const TUnitState& state, const std::array<bool, 2>& relays) {
  auto bit = [&](int index) {
    return index >= 0 && index < 16 && (element.closedAt & (1u << index)) != 0;
  };
  switch (element.switchedBy) {
    case TSwitchedBy::UpperSelector: return bit(state.Selector(TSelectorId::Upper) + 4);
    case TSwitchedBy::LowerSelector: return bit(state.Selector(TSelectorId::Lower) + 4);
    case TSwitchedBy::UpperLever: return bit(state.Lever(TLeverId::Upper));
    case TSwitchedBy::LowerLever: return bit(state.Lever(TLeverId::Lower));
    case TSwitchedBy::Relay:
      return (element.closedAt &
              (relays[RelayIndex(element.part)] ? ClosedEnergised : ClosedReleased)) != 0;
  }
  return false;
}

}  // namespace

const TSolution& TSolver::Solve(const TUnitState& state, std::span<const TFault> faults,
                                TBattery battery, const TProbeLoad& probe) {
  TImpl& m = *impl_;
  const auto elements = circuit_.Elements();
  const int count = static_cast<int>(elements.size());
  const int n = m.nodes;
  TSolution& solution = m.solution;

  // The faults.
  std::fill(m.broken.begin(), m.broken.end(), 0);
  std::fill(m.shorted.begin(), m.shorted.end(), 0);
  for (int e = 0; e < count; ++e) m.ohms[e] = elements[e].ohms;
  m.shorts.clear();
  m.forcedRelay = {-1, -1};
  m.coilOpen = {false, false};
  m.seized.fill(false);
  for (const TFault& fault : faults) {
    if (!FaultMisfit(fault).empty()) continue;
    const int middle = OnWire(fault.kind) ? circuit_.WireMiddle(fault.wire) : -1;
    switch (fault.kind) {
      case TFaultKind::OpenWire: m.broken[middle] = 1; break;
      case TFaultKind::HighResistance: m.ohms[middle] += fault.ohms; break;
      case TFaultKind::ShortToGround:
        if (m.shorts.size() < m.shorts.capacity()) m.shorts.push_back(elements[middle].to);
        break;
      case TFaultKind::BlownFuse: m.broken[circuit_.FuseElement()] = 1; break;
      case TFaultKind::RelayStuckOpen: m.forcedRelay[RelayIndex(fault.part)] = 0; break;
      case TFaultKind::RelayStuckClosed: m.forcedRelay[RelayIndex(fault.part)] = 1; break;
      case TFaultKind::RelayCoilOpen: {
        m.coilOpen[RelayIndex(fault.part)] = true;
        m.broken[circuit_.ElementOf(fault.part, TElementKind::RelayCoil)] = 1;
        break;
      }
      case TFaultKind::DiodeOpen:
        m.broken[circuit_.ElementOf(fault.part, TElementKind::Diode)] = 1;
        break;
      case TFaultKind::DiodeShorted: {
        const int diode = circuit_.ElementOf(fault.part, TElementKind::Diode);
        m.shorted[diode] = 1;
        m.ohms[diode] = nominal::ShortedDiodeOhms;
        break;
      }
      case TFaultKind::ActuatorSeized: {
        m.seized[ActuatorIndex(fault.part)] = true;
        m.ohms[circuit_.ElementOf(fault.part, TElementKind::Motor)] = nominal::SeizedMotorOhms;
        break;
      }
      case TFaultKind::ContactOpen:
        m.broken[circuit_.ContactOf(fault.part, fault.contact)] = 1;
        break;
    }
  }

  // Start: the relays as the state has them, every diode off, the fuse as it is. A diode
  // conducts once its anode stands a forward drop above its cathode; one started conducting
  // could hold a node it does not feed at a drop above ground by the leak's current alone.
  std::array<bool, 2> relays{};
  for (int r = 0; r < 2; ++r) {
    relays[r] = m.forcedRelay[r] >= 0 ? m.forcedRelay[r] == 1 : state.relays[r] == 0;
  }
  std::fill(m.on.begin(), m.on.end(), 0);
  bool fuseBlown = m.broken[circuit_.FuseElement()] != 0;
  const bool batteryIn = battery == TBattery::Connected;
  const bool probeIn = probe.node >= 0 && probe.node < n && probe.reference < n &&
                       probe.ohms > 0.0 && probe.node != probe.reference;
  // A probe between two nodes the pattern does not join: the pattern grows by that pair.
  int probePair = -1;
  if (probeIn && probe.reference >= 0) {
    probePair = m.Slot(probe.node, probe.reference);
    if (probePair < 0) {
      m.extra = {probe.node, probe.reference};
      m.BuildPattern(circuit_);
      probePair = m.Slot(probe.node, probe.reference);
    }
  }

  double* values = m.matrix.valuePtr();
  const int nonZeros = static_cast<int>(m.matrix.nonZeros());
  solution.rounds = 0;
  for (int round = 0; round < 64; ++round) {
    ++solution.rounds;
    // Stamp.
    std::fill(values, values + nonZeros, 0.0);
    m.rhs.setZero();
    for (int node = 0; node < n; ++node) values[m.diagonal[node]] += nominal::LeakSiemens;
    for (int e = 0; e < count; ++e) {
      const TElement& element = elements[e];
      bool conducts = m.broken[e] == 0;
      double source = 0.0;  // volts in series, driving current from `from` to `to`
      switch (element.kind) {
        case TElementKind::Battery:
          conducts = batteryIn;
          source = element.volts;
          break;
        case TElementKind::Fuse: conducts = !fuseBlown; break;
        case TElementKind::Contact: conducts = conducts && Closed(element, state, relays); break;
        case TElementKind::Diode:
        case TElementKind::ActuatorInput:
          if (m.shorted[e] == 0) {
            conducts = conducts && m.on[e] != 0;
            source = element.volts;
          }
          break;
        default: break;
      }
      solution.conducting[e] = conducts ? 1 : 0;
      if (!conducts) continue;
      const double g = 1.0 / m.ohms[e];
      const TSlots& s = m.slots[e];
      if (s.from >= 0) values[s.from] += g;
      if (s.to >= 0) values[s.to] += g;
      if (s.pair >= 0) values[s.pair] -= g;
      // The source: current g * source flows through the element against the drop.
      if (source != 0.0) {
        if (s.fromRow >= 0) m.rhs[s.fromRow] += g * source;
        if (s.toRow >= 0) m.rhs[s.toRow] -= g * source;
      }
    }
    for (int node : m.shorts) values[m.diagonal[node]] += 1.0 / nominal::ShortOhms;
    if (probeIn) {
      const double g = 1.0 / probe.ohms;
      values[m.diagonal[probe.node]] += g;
      m.rhs[m.row[probe.node]] += g * probe.volts;
      if (probe.reference >= 0) {
        values[m.diagonal[probe.reference]] += g;
        values[probePair] -= g;
        m.rhs[m.row[probe.reference]] -= g * probe.volts;
      }
    }
    m.factor.Factor(m.matrix);
    m.x = m.factor.solve(m.rhs);
    for (int node = 0; node < n; ++node) solution.voltage[node] = m.x[m.row[node]];

    // Currents, and what they change.
    bool changed = false;  // a diode turned on or off
    bool rewired = false;  // a relay moved, or the fuse blew
    std::array<int, 2> pulls{-1, -1};  // a relay's coil would pull it in (1) or let it go (0)
    for (int e = 0; e < count; ++e) {
      const TElement& element = elements[e];
      if (solution.conducting[e] == 0) {
        solution.current[e] = 0.0;
      } else {
        double drop = solution.Volts(element.from) - solution.Volts(element.to);
        if (element.kind == TElementKind::Battery) drop -= element.volts;
        if ((element.kind == TElementKind::Diode || element.kind == TElementKind::ActuatorInput) &&
            m.shorted[e] == 0)
          drop -= element.volts;
        solution.current[e] = drop / m.ohms[e];
      }
      switch (element.kind) {
        case TElementKind::Diode:
        case TElementKind::ActuatorInput: {
          if (m.broken[e] != 0 || m.shorted[e] != 0) break;
          const double across = solution.Volts(element.from) - solution.Volts(element.to);
          if (m.on[e] != 0 && solution.current[e] < -Tiny) {
            m.on[e] = 0;
            changed = true;
          } else if (m.on[e] == 0 && across > element.volts + Tiny) {
            m.on[e] = 1;
            changed = true;
          }
          break;
        }
        case TElementKind::RelayCoil: {
          const int r = RelayIndex(element.part);
          if (m.forcedRelay[r] >= 0) break;
          const double volts = solution.current[e] * element.ohms;
          if (!relays[r] && volts >= nominal::RelayPullInVolts) {
            pulls[r] = 1;
          } else if (relays[r] && volts <= nominal::RelayDropOutVolts) {
            pulls[r] = 0;
          }
          break;
        }
        default: break;
      }
    }
    // The relays move, and the fuse blows, by a round whose diodes have settled only: a round
    // with a diode still conducting the wrong way, or not yet conducting, may show voltages and
    // currents no circuit would have.
    for (int r = 0; r < 2 && !changed; ++r) {
      if (pulls[r] < 0) continue;
      relays[r] = pulls[r] == 1;
      rewired = true;
    }
    const int fuse = circuit_.FuseElement();
    if (!changed && !rewired && !fuseBlown &&
        std::abs(solution.current[fuse]) > nominal::FuseRatingAmps) {
      fuseBlown = true;
      rewired = true;
    }
    // Where a contact moved or the fuse blew, the diodes start again from off: one left
    // conducting from before could hold a node the new circuit no longer feeds.
    if (rewired) std::fill(m.on.begin(), m.on.end(), 0);
    if (!changed && !rewired) break;
  }

  // What the solution shows besides the numbers.
  solution.relayEnergised = relays;
  solution.fuseBlown = fuseBlown;
  solution.clutchEngaged = false;
  solution.motorDriven.fill(false);
  solution.motorVolts.fill(0.0);
  solution.fedPosition.fill(-1);
  std::array<double, ActuatorCount> fedAmps{};
  for (int e = 0; e < count; ++e) {
    const TElement& element = elements[e];
    if (element.kind == TElementKind::Clutch) {
      solution.clutchEngaged = solution.current[e] * element.ohms >= nominal::ClutchPullInVolts;
    }
    if (element.kind == TElementKind::Motor) {
      const int a = ActuatorIndex(element.part);
      solution.motorVolts[a] = solution.current[e] * m.ohms[e];
      solution.motorDriven[a] = !m.seized[a] && solution.motorVolts[a] >= nominal::MotorStallVolts;
    }
    if (element.kind == TElementKind::ActuatorInput && solution.current[e] > nominal::LiveAmps) {
      const int a = ActuatorIndex(element.part);
      if (solution.current[e] <= fedAmps[a]) continue;
      fedAmps[a] = solution.current[e];
      solution.fedPosition[a] =
          static_cast<std::int8_t>(part_ends::TerminalPosition(element.part, element.number));
    }
  }
  solution.probeAmps = 0.0;
  if (probeIn) {
    solution.probeAmps =
        (solution.Volts(probe.node) - solution.Volts(probe.reference) - probe.volts) / probe.ohms;
  }

  // Floating nodes: those no conducting element joins to ground (the last entry); a probe's
  // own load does not count.
  for (int node = 0; node <= n; ++node) m.parent[node] = node;
  auto join = [&](int a, int b) {
    const int ra = m.Find(a < 0 ? n : a);
    const int rb = m.Find(b < 0 ? n : b);
    m.parent[ra] = rb;
  };
  for (int e = 0; e < count; ++e) {
    if (solution.conducting[e] != 0) join(elements[e].from, elements[e].to);
  }
  for (int node : m.shorts) join(node, GroundNode);
  const int ground = m.Find(n);
  for (int node = 0; node < n; ++node) solution.floating[node] = m.Find(node) != ground ? 1 : 0;
  m.Walk(circuit_, batteryIn);
  return solution;
}

double TSolver::Resistance(const TUnitState& state, std::span<const TFault> faults, int a, int b) {
  if (a >= impl_->nodes || b >= impl_->nodes || a < GroundNode || b < GroundNode) {
    return std::numeric_limits<double>::infinity();
  }
  // Put the faults in (and the solver's per-element state with them) by a solve without the
  // battery; then stamp the passive circuit alone.
  Solve(state, faults, TBattery::Disconnected);
  TImpl& m = *impl_;
  const auto elements = circuit_.Elements();
  const int count = static_cast<int>(elements.size());
  std::array<bool, 2> relays{};
  for (int r = 0; r < 2; ++r) relays[r] = m.forcedRelay[r] == 1;
  double* values = m.matrix.valuePtr();
  std::fill(values, values + m.matrix.nonZeros(), 0.0);
  for (int node = 0; node < m.nodes; ++node) values[m.diagonal[node]] += nominal::LeakSiemens;
  for (int e = 0; e < count; ++e) {
    const TElement& element = elements[e];
    if (m.broken[e] != 0) continue;
    bool conducts = true;
    switch (element.kind) {
      case TElementKind::Battery: conducts = false; break;
      case TElementKind::Contact: conducts = Closed(element, state, relays); break;
      case TElementKind::Diode:
      case TElementKind::ActuatorInput: conducts = m.shorted[e] != 0; break;
      default: break;
    }
    if (!conducts) continue;
    const double g = 1.0 / m.ohms[e];
    const TSlots& s = m.slots[e];
    if (s.from >= 0) values[s.from] += g;
    if (s.to >= 0) values[s.to] += g;
    if (s.pair >= 0) values[s.pair] -= g;
  }
  for (int node : m.shorts) values[m.diagonal[node]] += 1.0 / nominal::ShortOhms;
  m.factor.Factor(m.matrix);
  m.rhs.setZero();
  if (a >= 0) m.rhs[m.row[a]] += 1.0;
  if (b >= 0) m.rhs[m.row[b]] -= 1.0;
  m.x = m.factor.solve(m.rhs);
  const double va = a >= 0 ? m.x[m.row[a]] : 0.0;
  const double vb = b >= 0 ? m.x[m.row[b]] : 0.0;
  return va - vb;
}

double TSolution::WireAmps(const TCircuit& circuit, int wire) const {
  double amps = 0.0;
  for (int piece : circuit.WirePieces(wire)) {
    if (std::abs(current[piece]) > std::abs(amps)) amps = current[piece];
  }
  return amps;
}

void WiresCarryingCurrent(const TCircuit& circuit, const TSolution& solution,
                          std::vector<TLiveWire>& into) {
  into.clear();
  for (int wire = 1; wire <= WireCount; ++wire) {
    const double amps = solution.WireAmps(circuit, wire);
    if (std::abs(amps) <= nominal::LiveAmps) continue;
    const bool horizontal = WireGeometry(wire).Horizontal();
    const TFlowDirection direction = horizontal ? (amps > 0 ? FlowRightward : FlowLeftward)
                                                : (amps > 0 ? FlowDownward : FlowUpward);
    into.push_back({wire, direction, std::abs(amps)});
  }
}

void LiveWires(const TCircuit& circuit, const TSolution& solution, std::vector<TLiveWire>& into) {
  into.clear();
  const auto elements = circuit.Elements();
  for (int wire = 1; wire <= WireCount; ++wire) {
    const bool horizontal = WireGeometry(wire).Horizontal();
    const double amps = solution.WireAmps(circuit, wire);
    const auto pieces = circuit.WirePieces(wire);
    bool forward = amps > 0;
    if (std::abs(amps) <= nominal::LiveAmps) {
      bool whole = true;
      for (int piece : pieces) whole = whole && solution.conducting[piece] != 0;
      const int start = elements[pieces.front()].from;
      const int end = elements[pieces.back()].to;
      if (!whole || !solution.Fed(start)) continue;
      forward = solution.reach[start] <= solution.reach[end];
    }
    const TFlowDirection direction = horizontal ? (forward ? FlowRightward : FlowLeftward)
                                                : (forward ? FlowDownward : FlowUpward);
    into.push_back({wire, direction, std::abs(amps) > nominal::LiveAmps ? std::abs(amps) : 0.0});
  }
}

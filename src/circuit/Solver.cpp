#include "circuit/Solver.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <limits>

#include "circuit/PartEnds.h"
#include "circuit/Values.h"

// How the solver is laid out: each element kind says in one row of KindRows how it stamps
// itself into the matrix (on the bench, and under an ohmmeter), what its current changes after
// a solve, what the solution shows of it and whether the battery's feed crosses it. A fault is
// one row of FaultRows: the element it lies on and how it edits that element for the solve.
// Solve and Resistance stamp through the same function, Stamp.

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

int RelayIndex(TPartId part) { return part == TPartId::Relay1 ? 0 : 1; }

// An element as one solve has it: the circuit's element with the faults' edits, and what the
// rounds of the solve change in it.
struct TLive {
  double ohms = 0.0;
  double source = 0.0;        // this round: volts in series, driving current from `from` to `to`
  std::uint8_t broken = 0;    // open: a broken wire or coil, a blown fuse, an open contact or diode
  std::uint8_t bypassed = 0;  // a shorted diode: a resistance both ways, no drop
  std::uint8_t seized = 0;    // a motor that cannot turn
  std::int8_t held = -1;      // a coil's relay stuck released (0) or pulled in (1)
  std::uint8_t on = 0;        // a diode conducting
  // An actuator's input whose terminal's position the actuator stands at: the contact inside
  // the actuator that opens there has stopped the motor.
  std::uint8_t parked = 0;
};

// One round's conditions, the same for every element.
struct TRound {
  const TUnitState& state;
  std::array<bool, 2> relays;  // pulled in
  bool batteryIn;
};

// Whether an element conducts in a round, and the source in series with it.
struct TStamp {
  bool conducts;
  double source;
};

// An element's voltage (from `from` to `to`) and current after a solve.
struct TReading {
  double across;
  double amps;
};

// What a round's currents would change, element by element.
struct TChanges {
  bool diodes = false;               // a diode turned on or off
  std::array<int, 2> pulls{-1, -1};  // a relay's coil would pull it in (1) or let it go (0)
  TLive* blowing = nullptr;          // a fuse carrying more than its rating
};

// Room for the solution's summary, element by element.
struct TShowing {
  std::array<double, ActuatorCount> fedAmps{};
};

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

// Stamps.

// A resistance, unless a fault broke it.
TStamp Intact(const TElement&, const TLive& live, const TRound&) { return {live.broken == 0, 0.0}; }

// The battery: its EMF behind its internal resistance, while it is connected.
TStamp BatteryOnBench(const TElement& element, const TLive&, const TRound& round) {
  return {round.batteryIn, element.volts};
}

// An ohmmeter is used with the battery out of the circuit.
TStamp Out(const TElement&, const TLive&, const TRound&) { return {false, 0.0}; }

// A contact closes by the controls or its relay (those a round has; at rest for a meter,
// unless stuck).
TStamp SwitchedContact(const TElement& element, const TLive& live, const TRound& round) {
  return {live.broken == 0 && Closed(element, round.state, round.relays), 0.0};
}

// A diode (or an actuator's input): its forward drop behind its small resistance while it
// conducts; a shorted one is a resistance both ways.
TStamp DiodeOnBench(const TElement& element, const TLive& live, const TRound&) {
  if (live.bypassed != 0) return {live.broken == 0, 0.0};
  return {live.broken == 0 && live.on != 0, element.volts};
}

// A meter's few tenths of a volt do not open a diode; a shorted one conducts.
TStamp DiodeUnderMeter(const TElement&, const TLive& live, const TRound&) {
  return {live.broken == 0 && live.bypassed != 0, 0.0};
}

// An actuator's input: its steering diode behind the contact that opens at its terminal's
// position.
TStamp InputOnBench(const TElement& element, const TLive& live, const TRound& round) {
  if (live.parked != 0) return {false, 0.0};
  return DiodeOnBench(element, live, round);
}
TStamp InputUnderMeter(const TElement& element, const TLive& live, const TRound& round) {
  if (live.parked != 0) return {false, 0.0};
  return DiodeUnderMeter(element, live, round);
}

// After a solve: what an element's current changes.

// A diode conducts once its anode stands a forward drop above its cathode, and stops once its
// current would run backwards.
void DiodeTurns(const TElement& element, TLive& live, const TReading& reading, const TRound&,
                TChanges& changes) {
  if (live.broken != 0 || live.bypassed != 0 || live.parked != 0) return;
  if (live.on != 0 && reading.amps < -Tiny) {
    live.on = 0;
    changes.diodes = true;
  } else if (live.on == 0 && reading.across > element.volts + Tiny) {
    live.on = 1;
    changes.diodes = true;
  }
}

// A relay pulls in above its coil's pull-in voltage, drops out below its drop-out voltage and
// keeps its state between; a stuck one stays as it is.
void CoilMovesRelay(const TElement& element, TLive& live, const TReading& reading,
                    const TRound& round, TChanges& changes) {
  if (live.held >= 0) return;
  const int r = RelayIndex(element.part);
  const double volts = reading.amps * element.ohms;
  if (!round.relays[r] && volts >= nominal::RelayPullInVolts) {
    changes.pulls[r] = 1;
  } else if (round.relays[r] && volts <= nominal::RelayDropOutVolts) {
    changes.pulls[r] = 0;
  }
}

// A fuse blows above its rating.
void FuseBlows(const TElement&, TLive& live, const TReading& reading, const TRound&,
               TChanges& changes) {
  if (live.broken == 0 && std::abs(reading.amps) > nominal::FuseRatingAmps) changes.blowing = &live;
}

// What the solution shows of an element.

void ClutchEngages(const TElement& element, const TLive&, double amps, TSolution& solution,
                   TShowing&) {
  solution.clutchEngaged = amps * element.ohms >= nominal::ClutchPullInVolts;
}

void MotorTurns(const TElement& element, const TLive& live, double amps, TSolution& solution,
                TShowing&) {
  const int a = ActuatorIndex(element.part);
  solution.motorVolts[a] = amps * live.ohms;
  solution.motorDriven[a] = live.seized == 0 && solution.motorVolts[a] >= nominal::MotorStallVolts;
}

// An actuator's fed terminal: the one whose input carries most current.
void InputFeeds(const TElement& element, const TLive&, double amps, TSolution& solution,
                TShowing& showing) {
  if (amps <= nominal::LiveAmps) return;
  const int a = ActuatorIndex(element.part);
  if (amps <= showing.fedAmps[a]) return;
  showing.fedAmps[a] = amps;
  solution.fedPosition[a] =
      static_cast<std::int8_t>(part_ends::TerminalPosition(element.part, element.number));
}

// Whether the battery's feed crosses an element, from its `from` end to its `to` end
// (forward) or back.

bool WhileConducting(const TLive&, bool conducting, bool) { return conducting; }

// From anode to cathode only, a shorted diode both ways, an open one not at all; into an
// actuator's motor only while the contact of its terminal's position is closed.
bool AnodeToCathode(const TLive& live, bool, bool forward) {
  return live.broken == 0 && live.parked == 0 && (forward || live.bypassed != 0);
}

using TStampOf = TStamp (*)(const TElement&, const TLive&, const TRound&);
using TSettleOf = void (*)(const TElement&, TLive&, const TReading&, const TRound&, TChanges&);
using TShowOf = void (*)(const TElement&, const TLive&, double, TSolution&, TShowing&);
using TFeedOf = bool (*)(const TLive&, bool conducting, bool forward);

struct TKindRow {
  TElementKind kind;
  TStampOf stamp;    // on the bench
  TStampOf meter;    // under an ohmmeter: the battery out, relays at rest unless stuck
  TSettleOf settle;  // after a solve, or nothing
  TShowOf show;      // in the solution's summary, or nothing
  TFeedOf feed;      // nothing: the feed stops here (a coil, a motor, the clutch, the battery)
};

constexpr int ElementKindCount = static_cast<int>(TElementKind::Clutch) + 1;

constexpr std::array<TKindRow, ElementKindCount> KindRows{{
    // kind, stamp, meter, settle, show, feed
    {TElementKind::Battery, BatteryOnBench, Out, nullptr, nullptr, nullptr},
    {TElementKind::Fuse, Intact, Intact, FuseBlows, nullptr, WhileConducting},
    {TElementKind::Wire, Intact, Intact, nullptr, nullptr, WhileConducting},
    {TElementKind::Contact, SwitchedContact, SwitchedContact, nullptr, nullptr, WhileConducting},
    {TElementKind::RelayCoil, Intact, Intact, CoilMovesRelay, nullptr, nullptr},
    {TElementKind::Diode, DiodeOnBench, DiodeUnderMeter, DiodeTurns, nullptr, AnodeToCathode},
    {TElementKind::ActuatorInput, InputOnBench, InputUnderMeter, DiodeTurns, InputFeeds,
     AnodeToCathode},
    {TElementKind::Motor, Intact, Intact, nullptr, MotorTurns, nullptr},
    {TElementKind::Clutch, Intact, Intact, nullptr, ClutchEngages, nullptr},
}};

constexpr bool RowsInKindOrder() {
  for (int k = 0; k < ElementKindCount; ++k) {
    if (static_cast<int>(KindRows[k].kind) != k) return false;
  }
  return true;
}
static_assert(RowsInKindOrder(), "KindRows: one row per element kind, in the enum's order");

const TKindRow& RowOf(TElementKind kind) { return KindRows[static_cast<int>(kind)]; }

// Faults: where a fault lies, and how it edits the element there.

using TPlaceOf = int (*)(const TCircuit&, const TFault&);

int WireMiddle(const TCircuit& circuit, const TFault& fault) {
  return circuit.WireMiddle(fault.wire);
}
int TheFuse(const TCircuit& circuit, const TFault&) { return circuit.FuseElement(); }
int CoilOf(const TCircuit& circuit, const TFault& fault) {
  return circuit.ElementOf(fault.part, TElementKind::RelayCoil);
}
int DiodeOf(const TCircuit& circuit, const TFault& fault) {
  return circuit.ElementOf(fault.part, TElementKind::Diode);
}
int MotorOf(const TCircuit& circuit, const TFault& fault) {
  return circuit.ElementOf(fault.part, TElementKind::Motor);
}
int ContactOf(const TCircuit& circuit, const TFault& fault) {
  return circuit.ContactOf(fault.part, fault.contact);
}

struct TEdit {
  bool breaks = false;     // it no longer conducts
  bool addsOhms = false;   // the fault's ohms in series with it
  double ohms = 0.0;       // its ohms become these (0: as they are)
  bool grounds = false;    // its `to` node shorted to ground
  std::int8_t holds = -1;  // a coil's relay held released (0) or pulled in (1)
  bool bypasses = false;   // a diode conducting both ways, without its drop
  bool seizes = false;     // a motor that cannot turn
};

struct TFaultRow {
  TFaultKind kind;
  TPlaceOf at;
  TEdit edit;
};

constexpr std::array<TFaultRow, FaultKindCount> FaultRows{{
    {TFaultKind::OpenWire, WireMiddle, {.breaks = true}},
    {TFaultKind::HighResistance, WireMiddle, {.addsOhms = true}},
    {TFaultKind::ShortToGround, WireMiddle, {.grounds = true}},
    {TFaultKind::BlownFuse, TheFuse, {.breaks = true}},
    {TFaultKind::RelayStuckOpen, CoilOf, {.holds = 0}},
    {TFaultKind::RelayStuckClosed, CoilOf, {.holds = 1}},
    {TFaultKind::RelayCoilOpen, CoilOf, {.breaks = true}},
    {TFaultKind::DiodeOpen, DiodeOf, {.breaks = true}},
    {TFaultKind::DiodeShorted, DiodeOf, {.ohms = nominal::ShortedDiodeOhms, .bypasses = true}},
    {TFaultKind::ActuatorSeized, MotorOf, {.ohms = nominal::SeizedMotorOhms, .seizes = true}},
    {TFaultKind::ContactOpen, ContactOf, {.breaks = true}},
}};

constexpr bool FaultRowsInKindOrder() {
  for (int k = 0; k < FaultKindCount; ++k) {
    if (static_cast<int>(FaultRows[k].kind) != k) return false;
  }
  return true;
}
static_assert(FaultRowsInKindOrder(), "FaultRows: one row per fault kind, in the enum's order");

enum class TMode : std::uint8_t { Bench, Meter };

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
  std::array<int, 2> coils{-1, -1};  // the relays' coils
  std::vector<int> settling;         // the elements whose kind settles after a solve
  std::vector<int> showing;          // those the solution's summary shows
  std::vector<int> inputs;           // the actuators' inputs
  std::vector<std::int8_t> positions;  // by element: an input's terminal's position

  // Per solve.
  std::vector<TLive> live;            // by element
  std::vector<int> shorts;            // nodes shorted to ground
  std::vector<std::uint8_t> metered;  // by element: conducting under an ohmmeter
  std::vector<int> parent;            // by node, and ground last: floating nodes
  // The walk from the battery: by node, the elements a walk may cross from it (start..end in
  // `steps`), and the queue it works through.
  struct TStep {
    int element;
    int other;
    bool forward;  // from the element's `from` end to its `to` end
    TFeedOf feed;
  };
  std::vector<int> stepStart;
  std::vector<TStep> steps;
  std::vector<int> queue;
  TSolution solution;

  void BuildWalk(const TCircuit& circuit);
  void Walk(const TCircuit& circuit, bool batteryIn);

  void BuildPattern(const TCircuit& circuit);
  int Slot(int a, int b) const;

  // The elements as the faults leave them for a solve.
  void PutIn(const TCircuit& circuit, std::span<const TFault> faults);
  // The actuators' inputs whose terminal's position the actuator stands at in `state`.
  void Park(const TCircuit& circuit, const TUnitState& state);
  // The relays at the start of a solve: held by a fault, else as `state` has them (nothing:
  // at rest, as an ohmmeter finds them).
  std::array<bool, 2> Relays(const TUnitState* state) const;
  // Every node's leak, each element as its kind stamps it in `mode`, the shorts to ground;
  // by element, whether it conducts into `conducting`.
  void Stamp(const TCircuit& circuit, const TRound& round, TMode mode,
             std::vector<std::uint8_t>& conducting);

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
    const TFeedOf feed = RowOf(element.kind).feed;
    if (element.from < 0 || element.to < 0 || feed == nullptr) continue;
    by[element.from].push_back({e, element.to, true, feed});
    by[element.to].push_back({e, element.from, false, feed});
  }
  stepStart.assign(nodes + 1, 0);
  for (int node = 0; node < nodes; ++node) {
    stepStart[node + 1] = stepStart[node] + static_cast<int>(by[node].size());
    steps.insert(steps.end(), by[node].begin(), by[node].end());
  }
  queue.assign(nodes, 0);
}

// Which nodes the battery feeds: a walk from its positive terminal across the elements whose
// kind passes the feed on. By node, the number of elements crossed to reach it, or -1.
void TSolver::TImpl::Walk(const TCircuit& circuit, bool batteryIn) {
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
      if (!step.feed(live[step.element], solution.conducting[step.element] != 0, step.forward)) {
        continue;
      }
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

void TSolver::TImpl::PutIn(const TCircuit& circuit, std::span<const TFault> faults) {
  const auto elements = circuit.Elements();
  for (std::size_t e = 0; e < elements.size(); ++e) live[e] = TLive{elements[e].ohms};
  shorts.clear();
  for (const TFault& fault : faults) {
    if (!FaultMisfit(fault).empty()) continue;
    const TFaultRow& row = FaultRows[static_cast<int>(fault.kind)];
    const int e = row.at(circuit, fault);
    if (e < 0) continue;
    const TEdit& edit = row.edit;
    TLive& element = live[e];
    if (edit.breaks) element.broken = 1;
    if (edit.addsOhms) element.ohms += fault.ohms;
    if (edit.ohms > 0.0) element.ohms = edit.ohms;
    if (edit.grounds && shorts.size() < shorts.capacity()) shorts.push_back(elements[e].to);
    if (edit.holds >= 0) element.held = edit.holds;
    if (edit.bypasses) element.bypassed = 1;
    if (edit.seizes) element.seized = 1;
  }
}

void TSolver::TImpl::Park(const TCircuit& circuit, const TUnitState& state) {
  for (int e : inputs) {
    const int at = state.positions[ActuatorIndex(circuit.Element(e).part)];
    live[e].parked = at == positions[e] ? 1 : 0;
  }
}

std::array<bool, 2> TSolver::TImpl::Relays(const TUnitState* state) const {
  std::array<bool, 2> relays{};
  for (int r = 0; r < 2; ++r) {
    const int held = live[coils[r]].held;
    relays[r] = held >= 0 ? held == 1 : state != nullptr && state->relays[r] == 0;
  }
  return relays;
}

void TSolver::TImpl::Stamp(const TCircuit& circuit, const TRound& round, TMode mode,
                           std::vector<std::uint8_t>& conducting) {
  const auto elements = circuit.Elements();
  const int count = static_cast<int>(elements.size());
  double* values = matrix.valuePtr();
  std::fill(values, values + matrix.nonZeros(), 0.0);
  rhs.setZero();
  for (int node = 0; node < nodes; ++node) values[diagonal[node]] += nominal::LeakSiemens;
  const bool meter = mode == TMode::Meter;
  for (int e = 0; e < count; ++e) {
    const TElement& element = elements[e];
    const TKindRow& kind = RowOf(element.kind);
    TLive& here = live[e];
    const TStamp stamp = (meter ? kind.meter : kind.stamp)(element, here, round);
    conducting[e] = stamp.conducts ? 1 : 0;
    here.source = stamp.conducts ? stamp.source : 0.0;
    if (!stamp.conducts) continue;
    const double g = 1.0 / here.ohms;
    const TSlots& s = slots[e];
    if (s.from >= 0) values[s.from] += g;
    if (s.to >= 0) values[s.to] += g;
    if (s.pair >= 0) values[s.pair] -= g;
    // The source: current g * source flows through the element against the drop.
    if (stamp.source != 0.0) {
      if (s.fromRow >= 0) rhs[s.fromRow] += g * stamp.source;
      if (s.toRow >= 0) rhs[s.toRow] -= g * stamp.source;
    }
  }
  for (int node : shorts) values[diagonal[node]] += 1.0 / nominal::ShortOhms;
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
  m.coils = {circuit.ElementOf(TPartId::Relay1, TElementKind::RelayCoil),
             circuit.ElementOf(TPartId::Relay2, TElementKind::RelayCoil)};
  for (int e = 0; e < static_cast<int>(count); ++e) {
    if (RowOf(elements[e].kind).settle != nullptr) m.settling.push_back(e);
    if (RowOf(elements[e].kind).show != nullptr) m.showing.push_back(e);
    if (elements[e].kind == TElementKind::ActuatorInput) m.inputs.push_back(e);
  }
  m.live.assign(count, TLive{});
  m.positions.assign(count, -1);
  for (int e : m.inputs) {
    m.positions[e] = static_cast<std::int8_t>(
        part_ends::TerminalPosition(elements[e].part, elements[e].number));
  }
  m.metered.assign(count, 0);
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

const TSolution& TSolver::Solve(const TUnitState& state, std::span<const TFault> faults,
                                TBattery battery, const TProbeLoad& probe) {
  TImpl& m = *impl_;
  const auto elements = circuit_.Elements();
  const int count = static_cast<int>(elements.size());
  const int n = m.nodes;
  TSolution& solution = m.solution;

  // Start: the faults in, the relays as the state has them, every diode off. A diode conducts
  // once its anode stands a forward drop above its cathode; one started conducting could hold
  // a node it does not feed at a drop above ground by the leak's current alone.
  m.PutIn(circuit_, faults);
  m.Park(circuit_, state);
  TRound round{state, m.Relays(&state), battery == TBattery::Connected};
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

  solution.rounds = 0;
  for (int turn = 0; turn < 64; ++turn) {
    ++solution.rounds;
    m.Stamp(circuit_, round, TMode::Bench, solution.conducting);
    if (probeIn) {
      double* values = m.matrix.valuePtr();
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
    for (int e = 0; e < count; ++e) {
      const TElement& element = elements[e];
      const TLive& here = m.live[e];
      solution.current[e] =
          solution.conducting[e] == 0
              ? 0.0
              : (solution.Volts(element.from) - solution.Volts(element.to) - here.source) /
                    here.ohms;
    }
    TChanges changes;
    for (int e : m.settling) {
      const TElement& element = elements[e];
      const TReading reading{solution.Volts(element.from) - solution.Volts(element.to),
                             solution.current[e]};
      RowOf(element.kind).settle(element, m.live[e], reading, round, changes);
    }
    // The relays move, and the fuse blows, by a round whose diodes have settled only: a round
    // with a diode still conducting the wrong way, or not yet conducting, may show voltages and
    // currents no circuit would have.
    bool rewired = false;  // a relay moved, or the fuse blew
    for (int r = 0; r < 2 && !changes.diodes; ++r) {
      if (changes.pulls[r] < 0) continue;
      round.relays[r] = changes.pulls[r] == 1;
      rewired = true;
    }
    if (!changes.diodes && !rewired && changes.blowing != nullptr) {
      changes.blowing->broken = 1;
      rewired = true;
    }
    // Where a contact moved or the fuse blew, the diodes start again from off: one left
    // conducting from before could hold a node the new circuit no longer feeds.
    if (rewired) {
      for (TLive& here : m.live) here.on = 0;
    }
    if (!changes.diodes && !rewired) break;
  }

  // What the solution shows besides the numbers.
  solution.relayEnergised = round.relays;
  solution.fuseBlown = m.live[circuit_.FuseElement()].broken != 0;
  solution.clutchEngaged = false;
  solution.motorDriven.fill(false);
  solution.motorVolts.fill(0.0);
  solution.fedPosition.fill(-1);
  TShowing showing;
  for (int e : m.showing) {
    const TElement& element = elements[e];
    RowOf(element.kind).show(element, m.live[e], solution.current[e], solution, showing);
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
  m.Walk(circuit_, round.batteryIn);
  // An actuator standing where its fed terminal drives it draws nothing: its position is that
  // terminal's.
  for (int e : m.inputs) {
    const TElement& element = elements[e];
    const int a = ActuatorIndex(element.part);
    if (solution.fedPosition[a] < 0 && m.live[e].parked != 0 && m.live[e].broken == 0 &&
        solution.Fed(element.from)) {
      solution.fedPosition[a] = m.positions[e];
    }
  }
  return solution;
}

double TSolver::Resistance(const TUnitState& state, std::span<const TFault> faults, int a, int b) {
  std::vector<double> ohms;
  const std::pair<int, int> pair{a, b};
  Resistances(state, faults, std::span(&pair, 1), ohms);
  return ohms.front();
}

void TSolver::Resistances(const TUnitState& state, std::span<const TFault> faults,
                          std::span<const std::pair<int, int>> pairs, std::vector<double>& ohms) {
  // The passive circuit with its faults, the battery out and the relays at rest unless stuck;
  // a unit current in at `a` and out at `b` sets the voltage between them to the resistance.
  // The last solve's result stays as it was.
  TImpl& m = *impl_;
  m.PutIn(circuit_, faults);
  m.Park(circuit_, state);
  const TRound round{state, m.Relays(nullptr), false};
  m.Stamp(circuit_, round, TMode::Meter, m.metered);
  m.factor.Factor(m.matrix);
  ohms.clear();
  for (const auto& [a, b] : pairs) {
    if (a >= m.nodes || b >= m.nodes || a < GroundNode || b < GroundNode) {
      ohms.push_back(std::numeric_limits<double>::infinity());
      continue;
    }
    m.rhs.setZero();
    if (a >= 0) m.rhs[m.row[a]] += 1.0;
    if (b >= 0) m.rhs[m.row[b]] -= 1.0;
    m.x = m.factor.solve(m.rhs);
    const double va = a >= 0 ? m.x[m.row[a]] : 0.0;
    const double vb = b >= 0 ? m.x[m.row[b]] : 0.0;
    ohms.push_back(va - vb);
  }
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

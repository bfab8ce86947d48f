// The circuit behind the diagram: its shape, the healthy circuit against the documented dashes,
// the faults, and the probes' readings.
#include "circuit/Circuit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "practice/Exercise.h"
#include "circuit/Faults.h"
#include "circuit/Follow.h"
#include "circuit/Probes.h"
#include "circuit/Solver.h"
#include "model/FlowRules.h"
#include "model/ModelUnit.h"

namespace {

const TCircuit& Circuit() {
  static const TCircuit circuit;
  return circuit;
}

int Node(const char* name) {
  const auto node = Circuit().PointNamed(name);
  EXPECT_TRUE(node.has_value()) << name;
  return node.value_or(GroundNode);
}

// A state of the controls, with the relays where the selectors' turns leave them: relay 1 is
// pulled in on the cooling notches (upper selector below 0); relay 2 on the heating notches
// (above 0), and on notch 0 while the lower selector is past 0. Every turn of the selector
// table keeps this so (upper -1 to 0 releases relay 1, then pulls relay 2 in if the lower
// selector is past 0; 0 to -1 pulls relay 1 in and releases relay 2; 0 to 1 pulls relay 2 in;
// 1 to 0 releases it with the lower selector at 0; lower 0 to 1 pulls it in with relay 1
// released; lower 1 to 0 releases it with the upper selector at 0 or below), so these are the
// only relay states the flow rules can meet; the levers move freely in every one.
TUnitState StateOf(int upper, int lower, int upperLever = 0, int lowerLever = 0) {
  return ControlState(upper, lower, upperLever, lowerLever);
}

std::map<int, int> LiveMap(const TSolution& solution) {
  std::vector<TLiveWire> live;
  WiresCarryingCurrent(Circuit(), solution, live);
  std::map<int, int> wires;
  for (const TLiveWire& wire : live) wires[wire.wire] = wire.direction;
  return wires;
}

TFault WireFault(TFaultKind kind, int wire, double ohms = nominal::HighResistanceOhms) {
  TFault fault;
  fault.kind = kind;
  fault.wire = wire;
  fault.ohms = ohms;
  return fault;
}

TFault PartFault(TFaultKind kind, TPartId part, int contact = 0) {
  TFault fault;
  fault.kind = kind;
  fault.part = part;
  fault.contact = contact;
  return fault;
}

}  // namespace

// Every node the geometry and the part table make is reached by at least two element ends: a
// wire end that met nothing, or a part contact put on the wrong end, would leave one dangling.
TEST(Circuit, EveryNodeJoinsTwoElements) {
  const TCircuit& circuit = Circuit();
  std::vector<int> ends(circuit.NodeCount(), 0);
  for (const TElement& element : circuit.Elements()) {
    if (element.from >= 0) ++ends[element.from];
    if (element.to >= 0) ++ends[element.to];
  }
  const int spare = Node("Relay 1, contact 87");  // no wire leaves it
  for (int node = 0; node < circuit.NodeCount(); ++node) {
    if (node == spare) continue;
    EXPECT_GE(ends[node], 2) << circuit.NodeName(node);
  }
  // Joins read off the drawing: a T, a corner, a diode between two nets, a crossing that is
  // not a join.
  EXPECT_NE(Node("W25, left end"), Node("W22, upper end")) << "W25 ends on W22, between its ends";
  EXPECT_NE(Node("W25, left end"), Node("W22, lower end"));
  // W22: from its upper end to W25's join, on to its middle (where a fault lies), on to its
  // lower end.
  EXPECT_EQ(Circuit().WirePieces(22).size(), 3u);
  EXPECT_EQ(Node("W24, left end"), Node("W23, lower end"));
  EXPECT_EQ(Node("Diode 3, cathode"), Node("W22, lower end"));
  EXPECT_EQ(Node("W39, upper end"), Node("W36, right end"));
  EXPECT_EQ(Node("Upper quantity, terminal 1"), Node("W22, upper end"));
  EXPECT_EQ(Node("Relay 1, contact 87a"), Node("W59, left end"));
  EXPECT_NE(Node("Relay 2, contact 86"), Node("W59, left end"));
  for (const TProbePoint& point : circuit.Points()) {
    if (point.name == "W16, upper end" || point.name == "W16, lower end") {
      EXPECT_NE(point.node, Node("W4, left end"));
    }
  }
  std::printf("circuit: %d nodes, %zu elements, %zu named points\n", circuit.NodeCount(),
              circuit.Elements().size(), circuit.Points().size());
}

// The relays where the agreement below assumes them: turning the selectors on the model, one
// notch at a time through every pair of notches from both sides, leaves the relays after each
// turn where ControlState puts them, and the circuit, started from them, keeps them.
TEST(Circuit, TurnsLeaveTheRelaysWhereTheCircuitKeepsThem) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  TSolver solver(Circuit());
  std::set<std::pair<int, int>> visited;
  auto turn = [&](TSelectorId selector, TNotchDirection direction) {
    unit.TurnSelector(selector, direction);
    const TUnitState state = unit.State();
    const int upper = state.Selector(TSelectorId::Upper);
    const int lower = state.Selector(TSelectorId::Lower);
    visited.insert({upper, lower});
    EXPECT_EQ(state.relays, ControlState(upper, lower).relays) << upper << "/" << lower;
    const TSolution& solution = solver.Solve(state, {});
    EXPECT_EQ(solution.relayEnergised[0], state.relays[0] == 0) << upper << "/" << lower;
    EXPECT_EQ(solution.relayEnergised[1], state.relays[1] == 0) << upper << "/" << lower;
  };
  auto sweep = [&](TSelectorId selector, int notches) {
    for (int i = 0; i < notches; ++i) turn(selector, TNotchDirection::Higher);
    for (int i = 0; i < notches; ++i) turn(selector, TNotchDirection::Lower);
  };
  for (int i = 0; i < 4; ++i) turn(TSelectorId::Upper, TNotchDirection::Lower);
  for (int upper = -4; upper <= 4; ++upper) {
    sweep(TSelectorId::Lower, 4);
    if (upper < 4) turn(TSelectorId::Upper, TNotchDirection::Higher);
  }
  for (int i = 0; i < 8; ++i) turn(TSelectorId::Upper, TNotchDirection::Lower);
  for (int lower = 0; lower <= 4; ++lower) {
    sweep(TSelectorId::Upper, 8);
    if (lower < 4) turn(TSelectorId::Lower, TNotchDirection::Higher);
  }
  EXPECT_EQ(visited.size(), 45u);
}

// The healthy circuit against the documented dashes, in every state the flow rules can meet
// (9 upper notches x 5 lower notches x 4 x 4 lever positions, the relays as the turns leave
// them). The live wires (carrying current, or fed from the battery to a dead end: an open
// contact, a blocking diode, relay 1's contact 87) are the drawn ones, running the drawn way;
// a wire that carries current is drawn, the way it flows; and every drawn wire without current
// names the open contact, the diode or the terminal of an actuator standing there, where it
// ends.
TEST(Circuit, HealthyCircuitCarriesTheDocumentedDashes) {
  TSolver solver(Circuit());
  std::vector<TLiveWire> live;
  TOutcomeRoom room;
  int states = 0;
  int agreeing = 0;
  int drawnRuns = 0;
  int carrying = 0;
  for (int upper = -4; upper <= 4; ++upper) {
    for (int lower = 0; lower <= 4; ++lower) {
      for (int upperLever = 0; upperLever < 4; ++upperLever) {
        for (int lowerLever = 0; lowerLever < 4; ++lowerLever) {
          const TUnitState state = StateOf(upper, lower, upperLever, lowerLever);
          const TSolution& solution = solver.Solve(state, {});
          std::map<int, int> drawn;
          ForEachFlow(state.FlowInputs(),
                      [&](const TFlowEntry& entry) { drawn[entry.wire] = entry.direction; });
          const std::string where = "U " + std::to_string(upper) + ", L " + std::to_string(lower) +
                                    ", A " + std::to_string(upperLever) + ", Q " +
                                    std::to_string(lowerLever);
          EXPECT_EQ(solution.relayEnergised[0], state.relays[0] == 0) << where;
          EXPECT_EQ(solution.relayEnergised[1], state.relays[1] == 0) << where;
          ++states;
          drawnRuns += static_cast<int>(drawn.size());
          LiveWires(Circuit(), solution, live);
          std::map<int, int> found;
          for (const TLiveWire& wire : live) {
            found[wire.wire] = wire.direction;
            carrying += wire.amps > 0.0 ? 1 : 0;
            if (wire.amps > 0.0) continue;
            const TStopKind stop = StopOf(Circuit(), solution, wire.wire, room).kind;
            EXPECT_TRUE(stop == TStopKind::OpenContact || stop == TStopKind::Diode ||
                        stop == TStopKind::Arrived)
                << "W" << wire.wire << " ends nowhere named, " << where;
          }
          EXPECT_EQ(found, drawn) << where;
          agreeing += found == drawn ? 1 : 0;
          for (const auto& [wire, direction] : LiveMap(solution)) {
            EXPECT_EQ(drawn.count(wire) ? drawn[wire] : -1, direction)
                << "W" << wire << " carries current, " << where;
          }
        }
      }
    }
  }
  EXPECT_EQ(states, 720);
  EXPECT_EQ(agreeing, states);
  std::printf("agreement: %d of %d states wire for wire, %d drawn runs (%d carrying current)\n",
              agreeing, states, drawnRuns, carrying);
}

// The terminal each actuator's fed input stands for, against the targets the controls give on
// the sound unit, in all 720 states: the levers set, then the lower selector turned, then the
// upper one. Every actuator has exactly one fed terminal in each, and its motor turns exactly
// while the actuator stands away from that terminal's position.
TEST(Circuit, AFedTerminalDrivesItsActuatorWhereTheControlsDo) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  TSolver solver(Circuit());
  int states = 0;
  for (int upper = -4; upper <= 4; ++upper) {
    for (int lower = 0; lower <= 4; ++lower) {
      for (int upperLever = 0; upperLever < 4; ++upperLever) {
        for (int lowerLever = 0; lowerLever < 4; ++lowerLever) {
          unit.Restore(StateOf(0, 0));
          unit.MoveLever(TLeverId::Upper, upperLever);
          unit.MoveLever(TLeverId::Lower, lowerLever);
          for (int i = 0; i < lower; ++i)
            unit.TurnSelector(TSelectorId::Lower, TNotchDirection::Higher);
          for (int i = 0; i < std::abs(upper); ++i) {
            unit.TurnSelector(TSelectorId::Upper,
                              upper < 0 ? TNotchDirection::Lower : TNotchDirection::Higher);
          }
          const TUnitState state = unit.State();
          const TSolution& solution = solver.Solve(state, {});
          ++states;
          for (TPartId actuator : AllActuators) {
            // The right recirculation flap has no target of its own: it turns with the left.
            const TPartId leader = actuator == TPartId::RightRecirculationFlap
                                       ? TPartId::LeftRecirculationFlap
                                       : actuator;
            EXPECT_EQ(solution.fedPosition[ActuatorIndex(actuator)], state.Target(leader))
                << Part(actuator).name << ", U " << upper << ", L " << lower << ", A " << upperLever
                << ", Q " << lowerLever;
            EXPECT_EQ(solution.motorDriven[ActuatorIndex(actuator)],
                      state.positions[ActuatorIndex(actuator)] != state.Target(leader))
                << Part(actuator).name;
          }
        }
      }
    }
  }
  EXPECT_EQ(states, 720);
}

// A fault changes the dashes only where it changes what flows or what the battery feeds: every
// single fault against the sound circuit, on the selectors' 45 states with the levers in, half
// out and out (all 720 with ACU_FULL_SWEEP set). On the way: no node stands above the
// battery's EMF, and every node the battery does not feed stands at 0 V.
TEST(Circuit, AFaultChangesTheDashesOnlyWhereItChangesCurrentOrFeed) {
  const bool full = std::getenv("ACU_FULL_SWEEP") != nullptr;
  const std::vector<TFault> faults = EverySingleFault();
  TSolver sound(Circuit());
  TSolver faulty(Circuit());
  std::vector<TLiveWire> before;
  std::vector<TLiveWire> after;
  long solves = 0;
  long changed = 0;
  long unexplained = 0;
  double highest = 0.0;
  double unfedHighest = 0.0;
  const auto elements = Circuit().Elements();
  for (int upper = -4; upper <= 4; ++upper) {
    for (int lower = 0; lower <= 4; ++lower) {
      for (int upperLever = 0; upperLever < 4; ++upperLever) {
        for (int lowerLever = 0; lowerLever < 4; ++lowerLever) {
          const bool sampled = (upperLever == 0 && lowerLever == 0) ||
                               (upperLever == 2 && lowerLever == 1) ||
                               (upperLever == 3 && lowerLever == 3);
          if (!full && !sampled) continue;
          const TUnitState state = StateOf(upper, lower, upperLever, lowerLever);
          const TSolution& a = sound.Solve(state, {});
          LiveWires(Circuit(), a, before);
          std::array<int, WireCount + 1> was{};
          for (const TLiveWire& wire : before) was[wire.wire] = wire.direction + 1;
          for (const TFault& fault : faults) {
            const std::array<TFault, 1> one{fault};
            const TSolution& b = faulty.Solve(state, one);
            ++solves;
            for (int node = 0; node < Circuit().NodeCount(); ++node) {
              highest = std::max(highest, b.Volts(node));
              if (!b.Fed(node)) unfedHighest = std::max(unfedHighest, std::abs(b.Volts(node)));
            }
            LiveWires(Circuit(), b, after);
            std::array<int, WireCount + 1> is{};
            for (const TLiveWire& wire : after) is[wire.wire] = wire.direction + 1;
            for (int wire = 1; wire <= WireCount; ++wire) {
              if (was[wire] == is[wire]) continue;
              ++changed;
              const auto pieces = Circuit().WirePieces(wire);
              const int start = elements[pieces.front()].from;
              const int end = elements[pieces.back()].to;
              bool whole = true;
              bool wasWhole = true;
              for (int piece : pieces) {
                whole = whole && b.conducting[piece] != 0;
                wasWhole = wasWhole && a.conducting[piece] != 0;
              }
              const bool explained =
                  std::abs(a.WireAmps(Circuit(), wire) - b.WireAmps(Circuit(), wire)) >
                      nominal::LiveAmps ||
                  whole != wasWhole || a.Fed(start) != b.Fed(start) ||
                  (a.reach[start] <= a.reach[end]) != (b.reach[start] <= b.reach[end]);
              if (!explained) {
                ++unexplained;
                ADD_FAILURE() << DescribeFault(fault) << " changes W" << wire << " at U " << upper
                              << ", L " << lower;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(unexplained, 0);
  EXPECT_LE(highest, nominal::BatteryVolts + 1e-9);
  EXPECT_LT(unfedHighest, 0.005);
  std::printf(
      "fault sweep: %zu faults, %ld solves, %ld dash changes, %ld unexplained; highest node "
      "%.3f V, highest unfed node %.6f V\n",
      faults.size(), solves, changed, unexplained, highest, unfedHighest);
}

// The meters as a workshop's: a dead terminal reads 0.00 V, an open contact the supply across
// it, a blown fuse OL, a good diode its forward drop one way and OL the other, a clamp the
// current, a short in the middle of its wire.
TEST(Circuit, MetersReadLikeAWorkshopMeter) {
  TSolver solver(Circuit());
  const TUnitState rest = StateOf(0, 0);
  const TBench connected{rest, {}, TBattery::Connected};
  const TBench disconnected{rest, {}, TBattery::Disconnected};
  auto volts = [&](const TBench& bench, const char* plus, const char* minus) {
    return VoltmeterWords(Voltmeter(solver, bench, Node(plus), Node(minus)));
  };
  // At rest relay 2 is released: the water tap's terminal 1 is fed through 87a, terminal 5 not.
  EXPECT_EQ(volts(connected, "Water tap, terminal 5", "Ground"), "0.00 V");
  EXPECT_EQ(volts(connected, "Relay 1, contact 87", "Ground"), "0.00 V");
  // Cam wheel 4's contact for notches 1..4 is open at rest; relay 2's coil is its load.
  const double across =
      Voltmeter(solver, connected, Node("Cam wheel 4, feed"), Node("Cam wheel 4, contact 2")).volts;
  EXPECT_NEAR(across, 12.5, 0.15) << "an open contact with a load beyond reads the supply";
  const double closed =
      Voltmeter(solver, connected, Node("Relay 2, contact 30"), Node("Relay 2, contact 87a")).volts;
  EXPECT_LT(closed, 0.05) << "a closed one carrying current, almost nothing";

  const std::array<TFault, 1> blown{PartFault(TFaultKind::BlownFuse, TPartId::Fuse)};
  const TBench fuseOut{rest, blown, TBattery::Disconnected};
  EXPECT_EQ(OhmmeterWords(Ohmmeter(solver, fuseOut, Node("Fuse 11, battery side"),
                                   Node("Fuse 11, load side"))),
            "OL");
  EXPECT_LT(
      Ohmmeter(solver, disconnected, Node("Fuse 11, battery side"), Node("Fuse 11, load side"))
          .ohms,
      0.01);

  // Diode 4 has no other path between its ends; tested in the circuit, the others read the
  // forward drops of a parallel path the wrong way round (1.41 V: two diodes), as a real
  // meter's diode test would.
  const int anode = Node("Diode 4, anode");
  const int cathode = Node("Diode 4, cathode");
  const TDiodeTestReading forward = DiodeTest(solver, disconnected, anode, cathode);
  EXPECT_EQ(forward.kind, TDiodeTestReading::TKind::Volts);
  EXPECT_NEAR(forward.volts, nominal::DiodeDropVolts, 0.05);
  EXPECT_EQ(DiodeTestWords(DiodeTest(solver, disconnected, cathode, anode)), "OL");
  const std::array<TFault, 1> open{PartFault(TFaultKind::DiodeOpen, TPartId::Diode4)};
  EXPECT_EQ(DiodeTestWords(DiodeTest(solver, {rest, open, TBattery::Disconnected}, anode, cathode)),
            "OL");
  EXPECT_EQ(DiodeTestWords(DiodeTest(solver, connected, anode, cathode)), "Disconnect battery");

  // The clutch draws about 3.4 A on a cooling notch; nothing on the heating side.
  const TBench cooling{StateOf(-2, 0), {}, TBattery::Connected};
  EXPECT_NEAR(ClampAmps(solver, cooling, 100), nominal::BatteryVolts / nominal::ClutchOhms, 0.3);
  EXPECT_EQ(ClampWords(ClampAmps(solver, connected, 100)), "0.00 A");
  EXPECT_EQ(ClampWords(3.4449), "3.4 A");
  EXPECT_EQ(ClampWords(0.4512), "0.45 A");
  EXPECT_EQ(ClampWords(-12.6), "-13 A");

  // A short lies in its wire's middle: both ends read the same to ground.
  const std::array<TFault, 1> shorted{WireFault(TFaultKind::ShortToGround, 65)};
  const TBench shortBench{rest, shorted, TBattery::Disconnected};
  const double fromStart = Ohmmeter(solver, shortBench, Node("W65, upper end"), GroundNode).ohms;
  const double fromEnd = Ohmmeter(solver, shortBench, Node("W65, lower end"), GroundNode).ohms;
  EXPECT_NEAR(fromStart, fromEnd, 0.002);
  EXPECT_NEAR(fromStart, nominal::ShortOhms, 0.01);
}

// Each fault kind's effect on what flows, which relays pull in, the clutch and the motors, with
// every actuator on its way (at 9, a position no terminal stands for), so that each fed
// terminal draws current.
TEST(Circuit, FaultsChangeWhatFlows) {
  using K = TFaultKind;
  const auto StateOf = [](int upper, int lower, int upperLever = 0) {
    TUnitState state = ControlState(upper, lower, upperLever);
    state.positions.fill(9);
    return state;
  };
  using P = TPartId;
  struct TCase {
    TFault fault;
    TUnitState state;
    std::vector<int> live;  // wires that must carry current
    std::vector<int> dead;  // wires that must not
    std::array<bool, 2> relays;
    bool clutch;
  } const cases[] = {
      {WireFault(K::OpenWire, 10), StateOf(0, 0), {4, 85}, {10, 82, 83, 84}, {false, false}, false},
      {WireFault(K::OpenWire, 99), StateOf(-2, 0), {69, 65}, {99, 100}, {true, false}, false},
      {WireFault(K::ShortToGround, 24), StateOf(0, 0), {}, {1, 4, 24, 85}, {false, false}, false},
      {PartFault(K::BlownFuse, P::Fuse), StateOf(-2, 2), {}, {1, 4, 99}, {false, false}, false},
      {PartFault(K::RelayStuckClosed, P::Relay2),
       StateOf(0, 0),
       {79, 80, 81},
       {82, 83, 84},
       {false, true},
       false},
      {PartFault(K::RelayStuckOpen, P::Relay2),
       StateOf(2, 0),
       {82, 83, 84, 76},
       {79, 80, 81},
       {false, false},
       false},
      {PartFault(K::RelayCoilOpen, P::Relay2),
       StateOf(2, 0),
       {82, 83, 84},
       {76, 79},
       {false, false},
       false},
      // Relay 1 cannot pull in, so the lower wheel's feed reaches relay 2 on a cooling notch.
      {PartFault(K::RelayCoilOpen, P::Relay1),
       StateOf(-2, 2),
       {77, 78, 76, 79},
       {71, 82},
       {false, true},
       true},
      {PartFault(K::DiodeOpen, P::Diode5), StateOf(0, 0), {64, 74}, {63}, {false, false}, false},
      // Shorted, diode 7 lets cam wheel 3's notch-0 feed back to relay 1, the compressor and
      // the bull's-eye flap's terminal 5.
      {PartFault(K::DiodeShorted, P::Diode7),
       StateOf(0, 0),
       {73, 72, 71, 65, 100},
       {},
       {true, false},
       true},
      {PartFault(K::ActuatorSeized, P::UpperTemperature),
       StateOf(0, 0),
       {52, 53},
       {},
       {false, false},
       false},
      {PartFault(K::ContactOpen, P::Wheel3, 4),
       StateOf(0, 0),
       {5, 8},
       {7, 52, 53},
       {false, false},
       false},
      {PartFault(K::ContactOpen, P::UpperLever, 0),
       StateOf(0, 0),
       {12, 63},
       {15, 22, 23, 24},
       {false, false},
       false},
  };
  TSolver solver(Circuit());
  for (const TCase& c : cases) {
    const std::string what = DescribeFault(c.fault);
    ASSERT_EQ(FaultMisfit(c.fault), "") << what;
    const std::array<TFault, 1> faults{c.fault};
    const TSolution& solution = solver.Solve(c.state, faults);
    const std::map<int, int> live = LiveMap(solution);
    for (int wire : c.live) EXPECT_EQ(live.count(wire), 1u) << what << ": W" << wire;
    for (int wire : c.dead) EXPECT_EQ(live.count(wire), 0u) << what << ": W" << wire;
    EXPECT_EQ(solution.relayEnergised, c.relays) << what;
    EXPECT_EQ(solution.clutchEngaged, c.clutch) << what;
  }
  // A short to ground blows the fuse; a seized actuator draws current but does not turn.
  const std::array<TFault, 1> shorted{WireFault(K::ShortToGround, 24)};
  EXPECT_TRUE(solver.Solve(StateOf(0, 0), shorted).fuseBlown);
  EXPECT_FALSE(solver.Solve(StateOf(0, 2, 1), shorted).fuseBlown) << "W24 is dead at lever 1";
  const std::array<TFault, 1> seized{PartFault(K::ActuatorSeized, P::UpperTemperature)};
  EXPECT_FALSE(solver.Solve(StateOf(0, 0), seized).motorDriven[ActuatorIndex(P::UpperTemperature)]);
  EXPECT_TRUE(solver.Solve(StateOf(0, 0), {}).motorDriven[ActuatorIndex(P::UpperTemperature)]);
}

// Readings: (fault, controls, where the leads go) -> what the tool shows.
TEST(Circuit, ProbeReadings) {
  using K = TFaultKind;
  enum class TTool { Lamp, LampToBattery, Volts, Ohms };
  struct TCase {
    const char* what;
    std::vector<TFault> faults;
    TUnitState state;
    TBattery battery;
    TTool tool;
    const char* a;
    const char* b;        // the voltmeter's black lead, the ohmmeter's second lead
    const char* reading;  // the lamp's words, or the meter's when `near` is negative
    double near = -1.0;   // a meter reading within `within` of this
    double within = 0.0;
  };
  const TBattery in = TBattery::Connected;
  const TBattery out = TBattery::Disconnected;
  const TCase cases[] = {
      {"across an open wire in a live path: the supply",
       {WireFault(K::OpenWire, 99)},
       StateOf(-2, 0),
       in,
       TTool::Volts,
       "W99, left end",
       "W99, right end",
       "",
       12.5,
       0.2},
      {"the same wire healthy: the clutch's 3.4 A drops a tenth of a volt",
       {},
       StateOf(-2, 0),
       in,
       TTool::Volts,
       "W99, left end",
       "W99, right end",
       "",
       0.1,
       0.03},
      {"past a blown fuse the lamp stays off",
       {PartFault(K::BlownFuse, TPartId::Fuse)},
       StateOf(0, 0),
       in,
       TTool::Lamp,
       "W4, right end",
       "",
       "off"},
      {"past a blown fuse, at a terminal",
       {PartFault(K::BlownFuse, TPartId::Fuse)},
       StateOf(0, 0),
       in,
       TTool::Lamp,
       "Upper quantity, terminal 1",
       "",
       "off"},
      {"before a blown fuse the lamp lights",
       {PartFault(K::BlownFuse, TPartId::Fuse)},
       StateOf(0, 0),
       in,
       TTool::Lamp,
       "Fuse 11, battery side",
       "",
       "on"},
      {"past a blown fuse the voltmeter reads no supply, as a number",
       {PartFault(K::BlownFuse, TPartId::Fuse)},
       StateOf(0, 0),
       in,
       TTool::Volts,
       "W4, right end",
       "Ground",
       "0.00 V"},
      {"a live terminal lights the lamp",
       {},
       StateOf(0, 0, 3),
       in,
       TTool::Lamp,
       "Upper quantity, terminal 5",
       "",
       "on"},
      {"a high resistance dims it",
       {WireFault(K::HighResistance, 16, 20.0)},
       StateOf(0, 0, 3),
       in,
       TTool::Lamp,
       "Upper quantity, terminal 5",
       "",
       "dim"},
      {"and drops volts across itself",
       {WireFault(K::HighResistance, 16, 20.0)},
       StateOf(0, 0, 3),
       in,
       TTool::Volts,
       "W16, lower end",
       "W16, upper end",
       "",
       5.3,
       0.5},
      {"across a closed lever contact carrying current",
       {},
       StateOf(0, 0),
       in,
       TTool::Volts,
       "Upper air lever, feed",
       "Upper air lever, contact for position 0",
       "",
       0.0,
       0.05},
      {"across a closed relay contact carrying current",
       {},
       StateOf(0, 0),
       in,
       TTool::Volts,
       "Relay 2, contact 30",
       "Relay 2, contact 87a",
       "",
       0.0,
       0.05},
      {"the lamp to battery + finds a load's ground",
       {},
       StateOf(0, 0),
       in,
       TTool::LampToBattery,
       "Compressor",
       "",
       "on"},
      {"a point no wire leaves reads what the meter pulls it to",
       {},
       StateOf(0, 0),
       in,
       TTool::Volts,
       "Relay 1, contact 87",
       "Ground",
       "0.00 V"},
      {"the ohmmeter refuses with the battery connected",
       {},
       StateOf(0, 0),
       in,
       TTool::Ohms,
       "W24, left end",
       "W24, right end",
       "Disconnect battery"},
      {"a healthy wire",
       {},
       StateOf(0, 0),
       out,
       TTool::Ohms,
       "W24, left end",
       "W24, right end",
       "",
       0.01,
       0.005},
      {"a broken wire",
       {WireFault(K::OpenWire, 24)},
       StateOf(0, 0),
       out,
       TTool::Ohms,
       "W24, left end",
       "W24, right end",
       "OL"},
      {"relay 2's coil",
       {},
       StateOf(0, 0),
       out,
       TTool::Ohms,
       "Relay 2, contact 86",
       "Ground",
       "",
       80.0,
       0.5},
      {"relay 2's coil, broken",
       {PartFault(K::RelayCoilOpen, TPartId::Relay2)},
       StateOf(0, 0),
       out,
       TTool::Ohms,
       "Relay 2, contact 86",
       "Ground",
       "OL"},
      {"a closed cam contact",
       {},
       StateOf(0, 0),
       out,
       TTool::Ohms,
       "Cam wheel 3, feed",
       "W53, lower end",
       "",
       0.05,
       0.01},
      {"an open cam contact",
       {PartFault(K::ContactOpen, TPartId::Wheel3, 4)},
       StateOf(0, 0),
       out,
       TTool::Ohms,
       "Cam wheel 3, feed",
       "W53, lower end",
       "OL"},
      // The solver's leaks keep nodes from floating; side by side they come to about 10 Mohm,
      // which no meter on the car would show.
      {"a point that only the nodes' leaks join to ground",
       {PartFault(K::RelayCoilOpen, TPartId::Relay2)},
       StateOf(3, 0),
       out,
       TTool::Ohms,
       "Battery +",
       "Ground",
       "OL"},
  };
  TSolver solver(Circuit());
  for (const TCase& c : cases) {
    const TBench bench{c.state, c.faults, c.battery};
    const int a = Node(c.a);
    std::string words;
    double value = 0.0;
    switch (c.tool) {
      case TTool::Lamp:
        words = LampWords(TestLamp(solver, bench, a, TLampReference::Ground));
        break;
      case TTool::LampToBattery:
        words = LampWords(TestLamp(solver, bench, a, TLampReference::BatteryPositive));
        break;
      case TTool::Volts: {
        const TVoltmeterReading reading = Voltmeter(solver, bench, a, Node(c.b));
        words = VoltmeterWords(reading);
        value = reading.volts;
        break;
      }
      case TTool::Ohms: {
        const TOhmmeterReading reading = Ohmmeter(solver, bench, a, Node(c.b));
        words = OhmmeterWords(reading);
        value = reading.ohms;
        break;
      }
    }
    if (c.near >= 0.0) {
      EXPECT_NEAR(value, c.near, c.within) << c.what << " (" << words << ")";
    } else {
      EXPECT_EQ(words, c.reading) << c.what;
    }
  }
}

// Faults by their names, and places that do not fit them.
TEST(Circuit, FaultNamesAndPlaces) {
  for (int k = 0; k < FaultKindCount; ++k) {
    const auto kind = static_cast<TFaultKind>(k);
    EXPECT_EQ(FaultKindNamed(FaultKindName(kind)), kind);
  }
  EXPECT_FALSE(FaultKindNamed("flat tyre").has_value());
  EXPECT_EQ(WireByName("W24"), 24);
  for (const char* bad : {"W0", "W101", "W", "W2x", "W024"}) {
    EXPECT_FALSE(WireByName(bad).has_value()) << bad;
  }
  EXPECT_EQ(PartByName("Cam wheel 3"), TPartId::Wheel3);
  using K = TFaultKind;
  const struct {
    TFault fault;
    const char* misfit;
    const char* words;
  } cases[] = {
      {WireFault(K::OpenWire, 24), "", "W24: open wire"},
      {WireFault(K::HighResistance, 5, 20.0), "", "W5: high resistance (20 ohm)"},
      {WireFault(K::OpenWire, 101), "W101 does not exist", "W101: open wire"},
      {WireFault(K::HighResistance, 5, -1.0), "a high resistance needs a positive number of ohms",
       "W5: high resistance (-1 ohm)"},
      {PartFault(K::RelayStuckClosed, TPartId::Relay2), "", "Relay 2: stuck closed"},
      {PartFault(K::DiodeOpen, TPartId::Relay2), "Relay 2 is not a diode", "Relay 2: open"},
      {PartFault(K::ContactOpen, TPartId::Wheel3, 2), "", "Cam wheel 3, contact 2: contact open"},
      {PartFault(K::ContactOpen, TPartId::Wheel3, 9), "Cam wheel 3 has no contact 9",
       "Cam wheel 3: contact open"},
      {PartFault(K::ContactOpen, TPartId::Relay1, 1), "Relay 1 is not a cam wheel or an air lever",
       "Relay 1: contact open"},
      {PartFault(K::ActuatorSeized, TPartId::WaterTap), "", "Water tap: seized"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FaultMisfit(c.fault), c.misfit) << c.words;
    EXPECT_EQ(DescribeFault(c.fault), c.words);
  }
}

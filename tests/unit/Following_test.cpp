// The unit following the circuit with faults in: the frame's dashes, the relays, the actuators
// and the compressor as the circuit decides them, the words that tell of them, and the way back
// to the rules alone.
#include "circuit/Follow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "circuit/Circuit.h"
#include "practice/Exercise.h"
#include "circuit/Probes.h"
#include "explore/Connections.h"
#include "explore/Describe.h"
#include "explore/Diagram.h"
#include "explore/TraceWords.h"
#include "model/FlowRules.h"
#include "model/ModelUnit.h"

namespace {

const TCircuit& Circuit() {
  static const TCircuit circuit;
  return circuit;
}

std::vector<TColor> Pixels(const TBitmap& bitmap) {
  std::vector<TColor> pixels;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.Pixel(x, y));
  }
  return pixels;
}

// A circuit that decides just what the rules do.
class TRulesCircuit : public TUnitCircuit {
 public:
  TCircuitOutcome Decide(const TUnitState& state) override {
    TCircuitOutcome outcome;
    TUnitState rules = state;
    rules.circuit.reset();
    ForEachFlow(rules.FlowInputs(), [&outcome](const TFlowEntry& entry) {
      outcome.dashes[entry.wire] = static_cast<std::uint8_t>(entry.direction + 1);
    });
    outcome.relayEnergised = {state.relays[0] == 0, state.relays[1] == 0};
    outcome.coilEnergised = outcome.relayEnergised;
    outcome.motorDriven.fill(true);
    outcome.clutchEngaged = rules.CompressorRunning();
    return outcome;
  }
};

TFault WireFault(TFaultKind kind, int wire) {
  TFault fault;
  fault.kind = kind;
  fault.wire = wire;
  return fault;
}

TFault PartFault(TFaultKind kind, TPartId part) {
  TFault fault;
  fault.kind = kind;
  fault.part = part;
  return fault;
}

// Whether another wire's line passes within `reach` pixels of a point.
bool NearAnotherWire(int wire, int x, int y, int reach) {
  for (int other = 1; other <= WireCount; ++other) {
    if (other == wire) continue;
    const TWireGeometry& w = WireGeometry(other);
    const int x0 = std::min(w.x, w.EndX()) - reach;
    const int x1 = std::max(w.x, w.EndX()) + reach;
    const int y0 = std::min(w.y, w.EndY()) - reach;
    const int y1 = std::max(w.y, w.EndY()) + reach;
    if (x >= x0 && x <= x1 && y >= y0 && y <= y1) return true;
  }
  return false;
}

// The pixels of a wire's dash colour on its centre line, away from every other wire.
int DashPixels(const TBitmap& frame, int wire) {
  TColor colour = clBlack;
  for (const TFlowEntry& entry : DashOrder()) {
    if (entry.wire == wire) colour = entry.colour;
  }
  const TWireGeometry& w = WireGeometry(wire);
  int count = 0;
  const int from = w.Horizontal() ? std::min(w.x, w.endCoord) : std::min(w.y, w.endCoord);
  const int to = w.Horizontal() ? std::max(w.x, w.endCoord) : std::max(w.y, w.endCoord);
  for (int along = from; along <= to; ++along) {
    const int x = w.Horizontal() ? along : w.x;
    const int y = w.Horizontal() ? w.y : along;
    if (NearAnotherWire(wire, x, y, 5)) continue;
    if (frame.Pixel(x, y) == colour) ++count;
  }
  return count;
}

std::vector<int> DashedWires(const TUnitState& state) {
  std::vector<int> wires;
  ForEachFlow(state.FlowInputs(), [&wires](const TFlowEntry& entry) { wires.push_back(entry.wire); });
  std::sort(wires.begin(), wires.end());
  return wires;
}

}  // namespace

// A circuit that decides what the rules decide draws, pixel for pixel, the frame of the rules:
// the circuit's dashes take the road the rules' dashes take, in their colours and order.
TEST(Following, ACircuitThatAgreesWithTheRulesDrawsTheirFrame) {
  TModelFixture f;
  TModelUnit unit(*f.model);
  TRulesCircuit rules;
  for (int upper = -4; upper <= 4; ++upper) {
    for (int lower = 0; lower <= 4; ++lower) {
      for (int levers : {0, 1, 2, 3}) {
        unit.Restore(ControlState(upper, lower, levers, 3 - levers));
        f.model->Paint();
        const std::vector<TColor> alone = Pixels(unit.Picture());
        unit.FollowCircuit(&rules);
        EXPECT_TRUE(unit.State().circuit.has_value());
        ASSERT_EQ(Pixels(unit.Picture()), alone) << upper << "/" << lower << "/" << levers;
        unit.FollowCircuit(nullptr);
        EXPECT_FALSE(unit.State().circuit.has_value());
        ASSERT_EQ(Pixels(unit.Picture()), alone) << upper << "/" << lower << "/" << levers;
      }
    }
  }
}

// (faults, controls) -> the wires dashed and not, the relays, the compressor: what the model
// shows, in its state and in the frame's pixels, is what the circuit decides.
TEST(Following, TheFrameAndTheRelaysFollowTheCircuit) {
  using K = TFaultKind;
  using P = TPartId;
  struct TCase {
    const char* what;
    std::vector<TFault> faults;
    int upper, lower;
    std::vector<int> dead;  // dashed by the rules, not by the circuit with the faults
    std::vector<int> live;
    std::array<std::uint8_t, 2> relays;  // 0 energised, 1 released
    bool compressor;
  };
  const std::vector<TCase> cases = {
      {"no fault", {}, -2, 0, {}, {1, 45, 99, 100}, {0, 1}, true},
      // The battery's side of a blown fuse stays live; so does a wire fed up to a break.
      {"blown fuse", {PartFault(K::BlownFuse, P::Fuse)}, -2, 0, {3, 45, 99, 100}, {1, 2},
       {1, 1}, false},
      {"short to ground blows the fuse", {WireFault(K::ShortToGround, 24)}, 0, 0, {3, 12, 32},
       {1, 2}, {1, 1}, false},
      {"open feed to the clutch", {WireFault(K::OpenWire, 100)}, -2, 0, {100}, {1, 45, 99},
       {0, 1}, false},
      {"open wire W22", {WireFault(K::OpenWire, 22)}, -1, 0, {22}, {1, 25, 26, 48, 99}, {0, 1},
       true},
      {"relay 1 stuck open", {PartFault(K::RelayStuckOpen, P::Relay1)}, -2, 0, {}, {1, 100},
       {1, 1}, true},
      // Dashes where the rules draw none: the stuck relay feeds W81, the released one W82.
      {"relay 2 stuck closed", {PartFault(K::RelayStuckClosed, P::Relay2)}, 0, 0, {}, {81},
       {1, 0}, false},
      // Fed up to the broken coil: live, though no current flows.
      {"relay 2 coil open", {PartFault(K::RelayCoilOpen, P::Relay2)}, 2, 0, {81},
       {60, 61, 62, 82}, {1, 1}, false},
  };
  TModelFixture f;
  TModelUnit unit(*f.model);
  TSolver solver(Circuit());
  TCircuitFollower follower(solver);
  for (const TCase& c : cases) {
    follower.SetFaults(c.faults);
    unit.Restore(ControlState(c.upper, c.lower));
    unit.FollowCircuit(&follower);
    const TUnitState state = unit.State();
    ASSERT_TRUE(state.circuit.has_value()) << c.what;
    // The state's dashes are the solver's live wires, each its way.
    const TSolution& solution = solver.Solve(state, follower.BenchFaults());
    std::vector<TLiveWire> live;
    LiveWires(Circuit(), solution, live);
    std::vector<int> solved;
    for (const TLiveWire& wire : live) {
      solved.push_back(wire.wire);
      EXPECT_EQ(state.circuit->dashes[wire.wire], wire.direction + 1) << c.what << " W" << wire.wire;
    }
    EXPECT_EQ(DashedWires(state), solved) << c.what;
    for (int wire : c.dead) {
      EXPECT_EQ(state.circuit->dashes[wire], 0) << c.what << " W" << wire;
      EXPECT_EQ(DashPixels(unit.Picture(), wire), 0) << c.what << " W" << wire;
    }
    for (int wire : c.live) {
      EXPECT_NE(state.circuit->dashes[wire], 0) << c.what << " W" << wire;
      EXPECT_GT(DashPixels(unit.Picture(), wire), 0) << c.what << " W" << wire;
    }
    EXPECT_EQ(state.relays, c.relays) << c.what;
    EXPECT_EQ(state.CompressorRunning(), c.compressor) << c.what;
    unit.FollowCircuit(nullptr);
  }
}

// A relay's picture shows its coil red while the coil carries current and its contact red and
// swung over while pulled in; a stuck relay or a broken coil shows the two apart.
TEST(Following, RelayPicturesShowTheCoilAndTheContactApart) {
  using K = TFaultKind;
  using P = TPartId;
  struct TCase {
    const char* what;
    std::vector<TFault> faults;
    int upper;
    P relay;
    bool coil;
    bool contact;
  };
  const TCase cases[] = {
      {"sound, pulled in", {}, -2, P::Relay1, true, true},
      {"stuck closed with no voltage on its coil",
       {PartFault(K::RelayStuckClosed, P::Relay1)},
       0,
       P::Relay1,
       false,
       true},
      {"stuck open with its coil fed",
       {PartFault(K::RelayStuckOpen, P::Relay2)},
       2,
       P::Relay2,
       true,
       false},
      {"a broken coil carries nothing",
       {PartFault(K::RelayCoilOpen, P::Relay2)},
       3,
       P::Relay2,
       false,
       false},
  };
  TModelFixture f;
  TModelUnit unit(*f.model);
  TSolver solver(Circuit());
  TCircuitFollower follower(solver);
  for (const TCase& c : cases) {
    follower.SetFaults(c.faults);
    unit.Restore(ControlState(c.upper, 0));
    unit.FollowCircuit(&follower);
    const TPartRow& row = Part(c.relay);
    const TColor coil = unit.Picture().Pixel(row.left + 4, row.top + 7);       // a turn
    const TColor contact = unit.Picture().Pixel(row.left + 25, row.top + 22);  // either way
    EXPECT_EQ(coil, c.coil ? clRed : clBlack) << c.what;
    EXPECT_EQ(contact, c.contact ? clRed : clBlack) << c.what;
    unit.FollowCircuit(nullptr);
  }
}

// An actuator steps only while its motor gets current: a seized one stays, the others arrive
// and stepping stops; mended, it goes on to its target. Behind a blown fuse nothing moves, and
// the two recirculation flaps move only together.
TEST(Following, ActuatorsStepOnlyWhileTheirMotorsAreDriven) {
  TModelFixture f;
  TModelUnit unit(*f.model);
  TSolver solver(Circuit());
  TCircuitFollower follower(solver);
  unit.Restore(ControlState(0, 0));
  follower.SetFaults({PartFault(TFaultKind::ActuatorSeized, TPartId::UpperTemperature)});
  unit.FollowCircuit(&follower);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  for (int tick = 0; tick < 30 && unit.State().stepping; ++tick) unit.Step();
  TUnitState state = unit.State();
  EXPECT_FALSE(state.stepping) << "a seized actuator holds nothing up";
  EXPECT_FALSE(f.host.timerEnabled);
  EXPECT_EQ(state.Target(TPartId::UpperTemperature), 2);
  EXPECT_EQ(state.Position(TPartId::UpperTemperature), 0);
  EXPECT_EQ(state.Position(TPartId::WaterTap), 5);

  follower.SetFaults({});
  unit.FollowCircuit(&follower);
  EXPECT_TRUE(unit.State().stepping);
  for (int tick = 0; tick < 30 && unit.State().stepping; ++tick) unit.Step();
  EXPECT_EQ(unit.State().Position(TPartId::UpperTemperature), 2);

  follower.SetFaults({PartFault(TFaultKind::BlownFuse, TPartId::Fuse)});
  unit.FollowCircuit(&follower);
  const TUnitState before = unit.State();
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  for (int tick = 0; tick < 30; ++tick) unit.Step();
  state = unit.State();
  EXPECT_EQ(state.positions, before.positions);
  EXPECT_NE(state.targets, before.targets);
  EXPECT_EQ(state.relays, (std::array<std::uint8_t, 2>{1, 1}));

  // The recirculation flaps move as one: the right one seized holds the left one too.
  follower.SetFaults({PartFault(TFaultKind::ActuatorSeized, TPartId::RightRecirculationFlap)});
  unit.Restore(ControlState(0, 0));
  unit.FollowCircuit(&follower);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  for (int tick = 0; tick < 30 && unit.State().stepping; ++tick) unit.Step();
  state = unit.State();
  EXPECT_EQ(state.Target(TPartId::LeftRecirculationFlap), 5);
  EXPECT_EQ(state.Position(TPartId::LeftRecirculationFlap), 0);
  EXPECT_EQ(state.Position(TPartId::RightRecirculationFlap), 0);
  follower.SetFaults({});
  unit.FollowCircuit(&follower);
  for (int tick = 0; tick < 30 && unit.State().stepping; ++tick) unit.Step();
  EXPECT_EQ(unit.State().Position(TPartId::LeftRecirculationFlap), 5);
  EXPECT_EQ(unit.State().Position(TPartId::RightRecirculationFlap), 5);
}

// Actuators go where their fed terminal drives them, played as a user turns the knob: relay 2
// stuck open feeds only the water tap's terminal 1, so the tap stays at 0 through 2 -> 0 -> 2;
// stuck closed, only terminal 5, so it stays at 5 on 0. A high resistance in the upper
// quantity's feed leaves its motor a part of its voltage: it gets there, slower.
TEST(Following, ActuatorsFollowTheirFedTerminal) {
  TModelFixture f;
  TModelUnit unit(*f.model);
  TSolver solver(Circuit());
  TCircuitFollower follower(solver);
  auto settle = [&] {
    int ticks = 0;
    for (; ticks < 60 && unit.State().stepping; ++ticks) unit.Step();
    return ticks;
  };
  auto turn = [&](int notches) {
    for (int i = 0; i < std::abs(notches); ++i) {
      unit.TurnSelector(TSelectorId::Upper,
                        notches < 0 ? TNotchDirection::Lower : TNotchDirection::Higher);
    }
    settle();
  };
  const struct {
    TFaultKind kind;
    int tap;  // where the water tap stands through the turns
  } relayCases[] = {{TFaultKind::RelayStuckOpen, 0}, {TFaultKind::RelayStuckClosed, 5}};
  for (const auto& c : relayCases) {
    unit.Restore(ControlState(0, 0));
    follower.SetFaults({PartFault(c.kind, TPartId::Relay2)});
    unit.FollowCircuit(&follower);
    unit.Restore(SettledUnder(unit.State()));
    for (int notches : {2, -2, 2, -2}) {
      turn(notches);
      EXPECT_EQ(unit.State().Position(TPartId::WaterTap), c.tap) << FaultKindName(c.kind);
      EXPECT_EQ(unit.State().Target(TPartId::WaterTap), c.tap) << FaultKindName(c.kind);
    }
    unit.FollowCircuit(nullptr);
  }

  // The upper quantity: sound, and with 30 ohm in W16 (its feed at lever position 3).
  int ticks[2] = {};
  for (int faulty = 0; faulty < 2; ++faulty) {
    unit.Restore(ControlState(0, 0));
    TFault resistance = WireFault(TFaultKind::HighResistance, 16);
    resistance.ohms = 30.0;
    follower.SetFaults(faulty ? std::vector<TFault>{resistance} : std::vector<TFault>{});
    unit.FollowCircuit(&follower);
    unit.MoveLever(TLeverId::Upper, 3);
    ticks[faulty] = settle();
    EXPECT_EQ(unit.State().Position(TPartId::UpperQuantity), 3) << faulty;
    unit.FollowCircuit(nullptr);
  }
  EXPECT_EQ(ticks[0], 4);  // three steps, and the tick that finds it there
  EXPECT_GE(ticks[1], 2 * ticks[0]) << "it creeps";
  std::printf("upper quantity 0 -> 3: %d ticks sound, %d with 30 ohm in W16\n", ticks[0],
              ticks[1]);
}

// A short blows the fuse, and the fuse stays blown whatever the knob is turned back to, until
// the faults are put in again; the ohmmeter then reads it open.
TEST(Following, ABlownFuseStaysBlown) {
  TModelFixture f;
  TModelUnit unit(*f.model);
  TSolver solver(Circuit());
  TCircuitFollower follower(solver);
  unit.Restore(ControlState(0, 0));
  const std::vector<TFault> shorted{WireFault(TFaultKind::ShortToGround, 65)};
  follower.SetFaults(shorted);
  unit.FollowCircuit(&follower);
  EXPECT_NE(unit.State().circuit->dashes[3], 0) << "the cold side is not fed at 0";
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Lower);
  EXPECT_EQ(unit.State().circuit->dashes[3], 0) << "blown at -2";
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  unit.TurnSelector(TSelectorId::Upper, TNotchDirection::Higher);
  EXPECT_EQ(unit.State().circuit->dashes[3], 0) << "still blown back at 0";
  ASSERT_EQ(follower.BenchFaults().size(), 2u);
  EXPECT_EQ(follower.BenchFaults().back().kind, TFaultKind::BlownFuse);
  const TBench bench{unit.State(), follower.BenchFaults(), TBattery::Disconnected};
  EXPECT_EQ(OhmmeterWords(Ohmmeter(solver, bench, *Circuit().PointNamed("Fuse 11, battery side"),
                                   *Circuit().PointNamed("Fuse 11, load side"))),
            "OL");
  follower.SetFaults(shorted);  // a new fuse
  unit.FollowCircuit(&follower);
  EXPECT_NE(unit.State().circuit->dashes[3], 0);
  unit.FollowCircuit(nullptr);
}

// Mended (settled once on the sound circuit, then let go), the unit is exactly as if no fault
// had been in: its state and its frame.
TEST(Following, MendedTheUnitIsAsIfNoFaultHadBeenIn) {
  TModelFixture f;
  TModelUnit unit(*f.model);
  TSolver solver(Circuit());
  TCircuitFollower follower(solver);
  for (const TUnitState& start : {ControlState(-3, 2, 1, 2), ControlState(0, 1), ControlState(3, 0)}) {
    // Where the controls' turns leave the actuators: their targets and positions are the ones
    // the fed terminals stand for.
    unit.Restore(start);
    unit.FollowCircuit(&follower);
    unit.Restore(SettledUnder(unit.State()));
    unit.FollowCircuit(nullptr);
    f.model->Paint();
    const TUnitState sound = unit.State();
    const std::vector<TColor> frame = Pixels(unit.Picture());
    // (An open feed to the clutch, so that the faults show in the cooling state too.)
    follower.SetFaults({PartFault(TFaultKind::RelayStuckClosed, TPartId::Relay1),
                        PartFault(TFaultKind::RelayCoilOpen, TPartId::Relay2),
                        WireFault(TFaultKind::OpenWire, 100)});
    unit.FollowCircuit(&follower);
    EXPECT_NE(Pixels(unit.Picture()), frame);
    follower.SetFaults({});
    unit.FollowCircuit(&follower);
    unit.FollowCircuit(nullptr);
    EXPECT_EQ(unit.State(), sound);
    EXPECT_EQ(Pixels(unit.Picture()), frame);
  }
}

// What the status bar and the trace say follows the circuit: a wire the rules would feed but
// the faults cut off carries no current, and the compressor stands.
TEST(Following, TheWordsFollowTheCircuit) {
  TModelFixture f;
  TModelUnit unit(*f.model);
  TSolver solver(Circuit());
  TCircuitFollower follower(solver);
  follower.SetFaults({WireFault(TFaultKind::OpenWire, 100)});
  unit.Restore(ControlState(-2, 0));
  unit.FollowCircuit(&follower);
  const TUnitState state = unit.State();
  const TDiagram diagram = DiagramOf(unit);
  const TConnectionTable connections = BuildConnections(diagram);
  EXPECT_EQ(DescribePart(state, TPartId::Compressor), "Compressor: stopped, its clutch not engaged");
  EXPECT_EQ(ExplainWire(diagram, connections, state.FlowInputs(), 100),
            "W100 is dead now: the battery does not feed it, as the circuit with its faults "
            "decides.");
  // A live wire carries current, or is fed up to where something lets none through.
  const std::pair<int, const char*> live[] = {
      {45, "W45 is live now: current flows in it from the battery, as the circuit with its "
           "faults decides.\nPath from feed to return: "},
      {53, "W53 is live now: fed from the battery, it ends at Cam wheel 3's contact 4, which is "
           "open, so no current flows in it, as the circuit with its faults decides.\nPath from "
           "feed to return: "},
  };
  for (const auto& [wire, says] : live) {
    const std::string words =
        ExplainWire(diagram, connections, state.FlowInputs(), wire, &*state.circuit);
    EXPECT_EQ(words.rfind(says, 0), 0u) << words;
  }
  const std::string hover =
      DescribeWire(diagram, connections, state.FlowInputs(), 53, &*state.circuit);
  EXPECT_NE(hover.find("; fed, but no current flows in it: it ends at Cam wheel 3's contact 4, "
                       "which is open"),
            std::string::npos)
      << hover;
  // Where the far end stops, in words, for each kind of stop.
  const std::pair<TWireStop, const char*> stops[] = {
      {{TStopKind::OpenContact, TPartId::Relay2, 2}, "Relay 2's contact 30 to 87a, which is open"},
      {{TStopKind::OpenContact, TPartId::UpperLever, 2},
       "Upper air lever's contact for position 2, which is open"},
      {{TStopKind::Diode, TPartId::Diode7, 0}, "Diode 7, which lets no current through that way"},
      {{TStopKind::Terminal, TPartId::WaterTap, 1},
       "Water tap's terminal 1, which lets no current in now"},
      {{TStopKind::Arrived, TPartId::WaterTap, 5},
       "Water tap's terminal 5, whose position the actuator has reached"},
      {{TStopKind::BrokenCoil, TPartId::Relay1, 0}, "Relay 1's coil, which is broken"},
      {{TStopKind::BrokenWire, TPartId::Battery, 52}, "a break in W52"},
      {{TStopKind::BlownFuse, TPartId::Fuse, 0}, "Fuse 11, which is blown"},
  };
  for (const auto& [stop, says] : stops) EXPECT_EQ(StopWords(stop), says);
  EXPECT_FALSE(FlowOf(state.FlowInputs(), 100).live);
  EXPECT_TRUE(FlowOf(state.FlowInputs(), 45).live);
}

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "circuit/Circuit.h"
#include "circuit/Faults.h"
#include "model/Unit.h"

// Solving the circuit: node voltages and element currents for a state of the controls and a
// list of faults, by modified nodal analysis. Every element is a conductance, and the battery
// and the conducting diodes a conductance with a source beside it; diodes (and the actuators'
// inputs) are piecewise linear, on or off, and the relays pull in or drop out by their coils'
// voltage: the solve repeats until none of these changes. An open contact, a blown fuse or a
// broken wire is a missing element; every node has a tiny leak to ground, so a node nothing
// reaches stays solvable, at 0 V. Besides the numbers, a walk from the battery finds the nodes
// it feeds.

enum class TBattery : std::uint8_t { Connected, Disconnected };

// A probe's own load put into the circuit for one solve: a test lamp between a node and ground
// or the battery's positive terminal, a meter's input; with `volts`, a meter's own source in
// series, driving current out into `node`.
struct TProbeLoad {
  int node = GroundNode;
  int reference = GroundNode;  // GroundNode, or any other node
  double ohms = 0.0;
  double volts = 0.0;
};

struct TSolution {
  std::vector<double> voltage;           // by node, against ground
  std::vector<std::uint8_t> floating;    // by node: no conducting path to ground
  // By node: how many elements the battery's feed crosses to reach it, or -1 where it does not
  // (see TSolver: the walk).
  std::vector<int> reach;
  std::vector<double> current;           // by element, from its `from` to its `to`
  std::vector<std::uint8_t> conducting;  // by element: closed, intact, switched on
  std::array<bool, 2> relayEnergised{};  // Relay 1, Relay 2
  bool fuseBlown = false;                // blown as a fault, or by a short's current
  bool clutchEngaged = false;
  // An actuator's motor gets current and can turn; the voltage across it; the position its fed
  // terminal drives it to (the terminal whose input carries most current), or -1.
  std::array<bool, ActuatorCount> motorDriven{};
  std::array<double, ActuatorCount> motorVolts{};
  std::array<std::int8_t, ActuatorCount> fedPosition{};
  double probeAmps = 0.0;  // through the probe's load, from its node to its reference
  int rounds = 0;          // solves until the diodes and relays settled

  // The current along Wn, from its start (left or upper end) to its far end: that of the
  // piece carrying most, where joins split it.
  double WireAmps(const TCircuit& circuit, int wire) const;
  double Volts(int node) const { return node == GroundNode ? 0.0 : voltage[node]; }
  bool Floating(int node) const { return node != GroundNode && floating[node] != 0; }
  bool Fed(int node) const { return node != GroundNode && reach[node] >= 0; }
};

// A wire carrying current, and which way along it.
struct TLiveWire {
  int wire;
  TFlowDirection direction;
  double amps;
};

// The wires carrying more than nominal::LiveAmps, by number.
void WiresCarryingCurrent(const TCircuit& circuit, const TSolution& solution,
                          std::vector<TLiveWire>& into);

// The live wires, by number: those carrying current, the way it flows, and besides them those
// the battery feeds whole (every piece conducting, its ends fed) though no current flows in
// them, running from the end the feed reaches first: the way the current would flow. `amps`
// is 0 for these.
void LiveWires(const TCircuit& circuit, const TSolution& solution, std::vector<TLiveWire>& into);

class TSolver {
 public:
  explicit TSolver(const TCircuit& circuit);
  ~TSolver();
  TSolver(const TSolver&) = delete;
  TSolver& operator=(const TSolver&) = delete;

  // Solves for a state and its faults. The result lives in the solver until the next solve;
  // once the buffers are warm, a solve allocates nothing. The relays start from the state's
  // and keep it while their coils' voltage lies between drop-out and pull-in.
  const TSolution& Solve(const TUnitState& state, std::span<const TFault> faults,
                         TBattery battery = TBattery::Connected, const TProbeLoad& probe = {});

  // The resistance between two nodes as an ohmmeter sees it, with the battery out of the
  // circuit: relays released (unless stuck), diodes not conducting (a meter's few tenths of a
  // volt do not open them), contacts as the controls set them. Above
  // nominal::OhmmeterLimitOhms: no path.
  double Resistance(const TUnitState& state, std::span<const TFault> faults, int a, int b);
  // The same between each pair of nodes, into `ohms` (one per pair), the circuit stamped and
  // factored once for them all.
  void Resistances(const TUnitState& state, std::span<const TFault> faults,
                   std::span<const std::pair<int, int>> pairs, std::vector<double>& ohms);

  const TCircuit& Circuit() const { return circuit_; }

 private:
  struct TImpl;
  const TCircuit& circuit_;
  std::unique_ptr<TImpl> impl_;
};

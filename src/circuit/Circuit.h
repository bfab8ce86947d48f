#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Parts.h"
#include "model/WireTable.h"

// The circuit behind the diagram, as data: nodes (wire ends, joins, actuator terminals, part
// contacts) and the elements between them. The nodes come from the wires' geometry; the
// elements from the parts table and the table of part contacts in PartEnds.h. Built once;
// never changes. Ground is not a node: an element's end on ground is GroundNode.

constexpr int GroundNode = -1;

enum class TElementKind : std::uint8_t {
  Battery,        // from: the positive terminal; to: ground
  Fuse,           // from: battery side; to: load side
  Wire,           // one piece of a wire between two joins, from its start side
  Contact,        // a contact of a cam wheel, an air lever or a relay
  RelayCoil,      // from: contact 86; to: ground
  Diode,          // from: anode; to: cathode
  ActuatorInput,  // from: the terminal; to: the motor (a steering diode and the terminal's contact)
  Motor,          // from: the motor's feed; to: ground
  Clutch,         // the compressor's clutch coil; to: ground
};

// What closes a contact.
enum class TSwitchedBy : std::uint8_t {
  UpperSelector,
  LowerSelector,
  UpperLever,
  LowerLever,
  Relay
};

// For a relay's contacts: closed while released (87a) or while pulled in (87).
constexpr std::uint16_t ClosedReleased = 1;
constexpr std::uint16_t ClosedEnergised = 2;

struct TElement {
  TElementKind kind;
  int from;
  int to;
  double ohms;
  double volts = 0.0;  // the battery's EMF, a diode's forward drop
  TPartId part = TPartId::Battery;
  int wire = 0;    // Wire: its number
  int number = 0;  // Contact: its number on its part (from 1); ActuatorInput: the terminal
  TSwitchedBy switchedBy = TSwitchedBy::Relay;
  // Contact: selectors: bit (notch + 4); levers: bit (position); relays: ClosedReleased or
  // ClosedEnergised.
  std::uint16_t closedAt = 0;
  std::string name;  // "W24", "Relay 2, contact 30 to 87", "Cam wheel 3, contact 3"
};

// A place a probe can touch, named for people: "W24, left end", "Upper quantity, terminal 1",
// "Relay 2, contact 87", "Battery +", "Ground". Several names may share a node.
struct TProbePoint {
  std::string name;
  int node;  // GroundNode for "Ground"
};

class TCircuit {
 public:
  TCircuit();

  int NodeCount() const { return nodeCount_; }
  std::span<const TElement> Elements() const { return elements_; }
  const TElement& Element(int e) const { return elements_[e]; }
  std::span<const TProbePoint> Points() const { return points_; }
  // The node of a point by its name, or nothing.
  std::optional<int> PointNamed(std::string_view name) const;
  // The first name of a node ("Ground" for GroundNode).
  const std::string& NodeName(int node) const;

  int BatteryElement() const { return battery_; }
  int BatteryNode() const { return elements_[battery_].from; }
  int FuseElement() const { return fuse_; }
  // Wn's pieces, in order along it from its start; the piece that ends at its middle, where a
  // fault on the wire lies (an open or a high resistance in that piece, a short at its end).
  std::span<const int> WirePieces(int wire) const { return wirePieces_[wire]; }
  int WireMiddle(int wire) const { return wireMiddle_[wire]; }
  // The element of a part: its coil, its motor, its clutch, its diode; or -1.
  int ElementOf(TPartId part, TElementKind kind) const;
  // A contact of a part by its number (from 1), or -1.
  int ContactOf(TPartId part, int number) const;
  int ContactCount(TPartId part) const;
  // An actuator terminal's node, or -1 where no wire reaches it.
  int TerminalNode(TPartId actuator, int terminal) const;
  // The elements with an end on a node.
  std::span<const int> ElementsAt(int node) const {
    return std::span<const int>(nodeElements_)
        .subspan(nodeStart_[node], nodeStart_[node + 1] - nodeStart_[node]);
  }

 private:
  int AddElement(TElement element);

  int nodeCount_ = 0;
  std::vector<TElement> elements_;
  std::vector<TProbePoint> points_;
  std::vector<std::string> nodeNames_;
  std::array<std::vector<int>, WireCount + 1> wirePieces_{};
  std::array<int, WireCount + 1> wireMiddle_{};
  std::array<std::array<int, 6>, ActuatorCount> terminals_{};
  int battery_ = -1;
  int fuse_ = -1;
  std::vector<int> nodeStart_;  // by node, and one past the last: where its elements start
  std::vector<int> nodeElements_;
};

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "circuit/Values.h"
#include "model/Parts.h"
#include "model/WireTable.h"

// The faults that can be put into the circuit, each on a named wire or part.
enum class TFaultKind : std::uint8_t {
  OpenWire,          // a wire broken in its middle
  HighResistance,    // a corroded or half-broken wire: `ohms` in series, in its middle
  ShortToGround,     // a wire's insulation chafed through to the body, in its middle
  BlownFuse,         // the fuse
  RelayStuckOpen,    // a relay that never pulls in (30 stays on 87a)
  RelayStuckClosed,  // a relay that never drops out (30 stays on 87)
  RelayCoilOpen,     // a relay whose coil is broken
  DiodeOpen,
  DiodeShorted,
  ActuatorSeized,  // an actuator whose motor cannot turn (it still draws current)
  ContactOpen,     // a cam wheel's or an air lever's contact that never closes
};
constexpr int FaultKindCount = 11;

struct TFault {
  TFaultKind kind = TFaultKind::OpenWire;
  int wire = 0;                               // the wire faults: Wn
  TPartId part = TPartId::Fuse;               // the part faults
  int contact = 0;                            // ContactOpen: the contact's number on its part
  double ohms = nominal::HighResistanceOhms;  // HighResistance

  bool operator==(const TFault&) const = default;
};

// Whether a fault of this kind lies on a wire (else on a part).
bool OnWire(TFaultKind kind);

// The kinds' names in files and messages ("open wire", "relay stuck closed", ...), and back.
const char* FaultKindName(TFaultKind kind);
std::optional<TFaultKind> FaultKindNamed(std::string_view name);

// A part and a wire by any name a file may use (model/Names.h): "Relay 2", "WaterTap", "W24".
std::optional<TPartId> PartByName(std::string_view name);
std::optional<int> WireByName(std::string_view name);

// What is wrong with a fault's place in the circuit ("W101 does not exist", "Diode 3 is not
// a relay"), or empty when it fits.
std::string FaultMisfit(const TFault& fault);

// The fault in words: "W24: open wire", "Relay 2: stuck closed", "Cam wheel 3, contact 2:
// contact open", "W5: high resistance (20 ohm)".
std::string DescribeFault(const TFault& fault);

// Every single fault the circuit can have: what a mechanic must tell apart. A high resistance
// is taken at `ohms`.
std::vector<TFault> EverySingleFault(double ohms = nominal::HighResistanceOhms);

// Two faults name the same thing going wrong in the same place (a high resistance's ohms
// aside): what a mechanic's call is checked against.
bool SameFault(const TFault& a, const TFault& b);

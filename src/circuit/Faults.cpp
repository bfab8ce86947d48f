/*
 * Names and describes faults, checks that they fit the circuit, and lists the ones that do. One
 * table with a row per fault kind supplies the names, separates wire faults from part faults and
 * gives the part kind required. FaultMisfit is the judge of place: EverySingleFault keeps the part
 * faults it passes, and DescribeFault asks it before wording a contact. The functions share no
 * changing state, but the table lookup is unchecked, so a kind from a doubtful source must go
 * through FaultMisfit first.
 */
#include "circuit/Faults.h"

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

#include "circuit/PartEnds.h"
#include "model/Names.h"

namespace {

struct TKindRow {
  TFaultKind kind;
  const char* name;
  // ContactOpen is the one row with false here and no part kind either, so it must be dealt with
  // before `part` is read.
  bool onWire;
  // The part kind a part fault must lie on; a contact's (a cam wheel's or an air lever's) is
  // checked on its own.
  std::optional<TPartKind> part;
};

// The rows stand in the enum's order, because RowOf indexes by the enum's value. Raising
// FaultKindCount without adding a row would leave an empty one at the end, with a null name for
// FaultKindNamed to compare against.
constexpr std::array<TKindRow, FaultKindCount> KindRows{{
    {TFaultKind::OpenWire, "open wire", true, std::nullopt},
    {TFaultKind::HighResistance, "high resistance", true, std::nullopt},
    {TFaultKind::ShortToGround, "short to ground", true, std::nullopt},
    {TFaultKind::BlownFuse, "blown fuse", false, TPartKind::Fuse},
    {TFaultKind::RelayStuckOpen, "relay stuck open", false, TPartKind::Relay},
    {TFaultKind::RelayStuckClosed, "relay stuck closed", false, TPartKind::Relay},
    {TFaultKind::RelayCoilOpen, "relay coil open", false, TPartKind::Relay},
    {TFaultKind::DiodeOpen, "diode open", false, TPartKind::Diode},
    {TFaultKind::DiodeShorted, "diode shorted", false, TPartKind::Diode},
    {TFaultKind::ActuatorSeized, "actuator seized", false, TPartKind::Actuator},
    {TFaultKind::ContactOpen, "contact open", false, std::nullopt},
}};

const TKindRow& RowOf(TFaultKind kind) { return KindRows[static_cast<int>(kind)]; }

const char* PartKindWords(TPartKind kind) {
  switch (kind) {
    case TPartKind::Fuse: return "the fuse";
    case TPartKind::Relay: return "a relay";
    case TPartKind::Diode: return "a diode";
    case TPartKind::Actuator: return "an actuator";
    default: return "a cam wheel or an air lever";
  }
}

}  // namespace

bool OnWire(TFaultKind kind) { return RowOf(kind).onWire; }

const char* FaultKindName(TFaultKind kind) { return RowOf(kind).name; }

std::optional<TFaultKind> FaultKindNamed(std::string_view name) {
  for (const TKindRow& row : KindRows) {
    if (name == row.name) return row.kind;
  }
  return std::nullopt;
}

std::optional<TPartId> PartByName(std::string_view name) { return PartNamed(name); }

std::optional<int> WireByName(std::string_view name) { return WireNamed(name); }

// The checks run in a needed order: the kind's range before OnWire indexes the table with it, and
// the part's range before Part looks it up.
std::string FaultMisfit(const TFault& fault) {
  if (static_cast<int>(fault.kind) >= FaultKindCount) return "unknown fault kind";
  if (OnWire(fault.kind)) {
    if (fault.wire < 1 || fault.wire > WireCount) {
      return "W" + std::to_string(fault.wire) + " does not exist";
    }
    // Written as a negation so that NaN is refused too: it fails `> 0.0`, while infinity passes
    // that and fails isfinite.
    if (fault.kind == TFaultKind::HighResistance &&
        !(fault.ohms > 0.0 && std::isfinite(fault.ohms)))
      return "a high resistance needs a positive number of ohms";
    return {};
  }
  if (static_cast<int>(fault.part) >= PartCount) return "no such part";
  const TPartRow& part = Part(fault.part);
  if (fault.kind == TFaultKind::ContactOpen) {
    if (part.kind != TPartKind::CamWheel && part.kind != TPartKind::Lever) {
      return std::string(part.name) + " is not " + PartKindWords(TPartKind::CamWheel);
    }
    // Levers number their contacts from 0, cam wheels from 1: with a count of 4, a lever has 0 to
    // 3 and a cam wheel 1 to 4.
    const bool lever = part.kind == TPartKind::Lever;
    const int count = part_ends::SwitchContactCount(fault.part);
    const bool exists = lever ? fault.contact >= 0 && fault.contact < count
                              : fault.contact >= 1 && fault.contact <= count;
    if (!exists) {
      return std::string(part.name) + " has no contact " + std::to_string(fault.contact);
    }
    return {};
  }
  // Wire faults and ContactOpen have returned by now, and the remaining rows all name a part kind,
  // so the optional holds a value.
  const TPartKind wanted = *RowOf(fault.kind).part;
  if (part.kind != wanted) return std::string(part.name) + " is not " + PartKindWords(wanted);
  return {};
}

std::string DescribeFault(const TFault& fault) {
  std::ostringstream words;
  if (OnWire(fault.kind)) {
    words << 'W' << fault.wire << ": " << FaultKindName(fault.kind);
    if (fault.kind == TFaultKind::HighResistance) words << " (" << fault.ohms << " ohm)";
    return words.str();
  }
  if (fault.kind == TFaultKind::ContactOpen) {
    // A contact that does not fit is described by its part's name alone, so ContactWords is asked
    // only about contacts that exist.
    words << (FaultMisfit(fault).empty() ? part_ends::ContactWords(fault.part, fault.contact)
                                         : std::string(Part(fault.part).name))
          << ": contact open";
    return words.str();
  }
  std::string kind = FaultKindName(fault.kind);
  // "Relay 2: stuck closed" rather than "Relay 2: relay stuck closed".
  for (const char* prefix : {"relay ", "diode ", "actuator "}) {
    if (kind.rfind(prefix, 0) == 0) kind.erase(0, std::string(prefix).size());
  }
  words << Part(fault.part).name << ": " << kind;
  return words.str();
}

// Looser than TFault's ==, which compares all fields: W5 at 20 ohm and W5 at 50 ohm are the same
// fault here.
bool SameFault(const TFault& a, const TFault& b) {
  if (a.kind != b.kind) return false;
  if (OnWire(a.kind)) return a.wire == b.wire;
  if (a.kind == TFaultKind::ContactOpen) return a.part == b.part && a.contact == b.contact;
  return a.part == b.part;
}

// Every single fault the circuit can have: what a mechanic must tell apart. A high resistance
// is taken at the ohms the meter would show.
std::vector<TFault> EverySingleFault(double ohms) {
  std::vector<TFault> faults;
  for (int wire = 1; wire <= WireCount; ++wire) {
    for (TFaultKind kind :
         {TFaultKind::OpenWire, TFaultKind::HighResistance, TFaultKind::ShortToGround}) {
      TFault fault;
      fault.kind = kind;
      fault.wire = wire;
      fault.ohms = ohms;
      faults.push_back(fault);
    }
  }
  // Each part is tried with each part fault and FaultMisfit sifts them: a relay keeps three kinds,
  // a diode two.
  for (const TPartRow& row : Parts()) {
    for (int k = 0; k < FaultKindCount; ++k) {
      TFault fault;
      fault.kind = static_cast<TFaultKind>(k);
      fault.part = row.id;
      if (OnWire(fault.kind)) continue;
      if (fault.kind == TFaultKind::ContactOpen) {
        // The range 0 to 8 spans both ways of numbering. A cam wheel with more than 8 contacts, or
        // a lever with more than 9, would need a higher limit.
        for (int contact = 0; contact <= 8; ++contact) {
          fault.contact = contact;
          if (FaultMisfit(fault).empty()) faults.push_back(fault);
        }
      } else if (FaultMisfit(fault).empty()) {
        faults.push_back(fault);
      }
    }
  }
  return faults;
}

/*
 * Builds the sentences shown for a wire, a part or bare paper, keeping no state between calls.
 * DescribeHit chooses the branch: a wire goes to DescribeWire, or to DescribeWireUnseen when the
 * flow is hidden, and a part goes to DescribePart, which hands the kinds that move or switch to
 * their own functions. Small helpers supply the colour, direction, notch and relay words, so one
 * state reads alike in each sentence that names it. For a live wire, the dashes say that it is
 * live and which way they run, while a circuit verdict, if given, can add that no current flows in
 * it.
 */
#include "explore/Describe.h"

#include "explore/CurrentPaths.h"
#include "model/CableCode.h"
#include "model/WireTable.h"

std::string ColourName(std::uint8_t code) {
  switch (code) {
    case WireBlack: return "black";
    case WireWhite: return "white";
    case WirePurple: return "purple";
    case WireBlue: return "blue";
    case WireBrown: return "brown";
    case WireRed: return "red";
    case WireGreen: return "green";
    case WireYellow: return "yellow";
    // The code is promoted to int here, so it prints as a number and not as a character: 200 gives
    // "colour 200".
    default: return "colour " + std::to_string(code);
  }
}

std::string CableName(std::uint8_t colour, std::uint8_t tracer) {
  if (colour == tracer) return "plain " + ColourName(colour);
  return ColourName(colour) + " with " + ColourName(tracer) + " tracer";
}

const char* DirectionName(std::uint8_t direction) {
  switch (direction) {
    case FlowLeftward: return "leftward";
    case FlowRightward: return "rightward";
    case FlowUpward: return "upward";
    case FlowDownward: return "downward";
    default: return "nowhere";
  }
}

// Scans the flow entries for this wire. Without a match the default stays, with live false; were
// two entries to match, the later would win.
TWireFlow FlowOf(const TFlowInputs& inputs, int wire) {
  TWireFlow flow;
  ForEachFlow(inputs, [&](const TFlowEntry& entry) {
    if (entry.wire == wire) flow = {true, entry.colour, entry.direction};
  });
  return flow;
}

// What `number` means depends on the kind: a contact, a terminal or, for a broken wire, the wire
// itself. The part is looked up before the kind is tested, so stop.part must be a valid id even
// where the words don't use it.
std::string StopWords(const TWireStop& stop) {
  const std::string part = Part(stop.part).name;
  const std::string number = std::to_string(stop.number);
  switch (stop.kind) {
    case TStopKind::None: return {};
    case TStopKind::OpenContact:
      switch (Part(stop.part).kind) {
        case TPartKind::Relay:
          // Contact number 1 is named 87 and any other number 87a, so number 2 on Relay 2 gives
          // "Relay 2's contact 30 to 87a, which is open".
          return part + "'s contact 30 to " + (stop.number == 1 ? "87" : "87a") + ", which is open";
        case TPartKind::Lever:
          return part + "'s contact for position " + number + ", which is open";
        default: return part + "'s contact " + number + ", which is open";
      }
    case TStopKind::Diode: return part + ", which lets no current through that way";
    case TStopKind::Terminal:
      return part + "'s terminal " + number + ", which lets no current in now";
    case TStopKind::Arrived:
      return part + "'s terminal " + number + ", whose position the actuator has reached";
    case TStopKind::BrokenCoil: return part + "'s coil, which is broken";
    case TStopKind::BrokenWire: return "a break in W" + number;
    case TStopKind::BlownFuse: return part + ", which is blown";
  }
  // Reached only by a value outside the kinds listed above. DescribeWire treats the empty text
  // like TStopKind::None.
  return {};
}

// `wire` indexes several arrays unchecked, so it must lie in 1 to WireCount. A null `circuit`
// means there is no verdict, and the sentence then rests on the dashes alone.
std::string DescribeWire(const TDiagram& diagram, const TConnectionTable& connections,
                         const TFlowInputs& inputs, int wire, const TCircuitOutcome* circuit) {
  const TWireShape& shape = diagram.Wire(wire);
  const TWireFlow flow = FlowOf(inputs, wire);
  std::string text = "W" + std::to_string(wire) + ": " + CableName(shape.colour, shape.tracer) +
                     " (" + CableCode(shape.colour, shape.tracer) + ")";
  const auto& ends = connections.ends[wire];
  if (flow.live) {
    // A wire can have a flow entry and still be too short for a dash; naming a colour and
    // direction would then describe something nobody can see.
    if (WireDashCount(wire) == 0) {
      text += "; live (too short to show a dash)";
    } else {
      text += std::string("; live, ") + (flow.colour == clBlack ? "black" : "yellow") +
              " dashes running " + DirectionName(flow.direction);
    }
    // Works out the flow of the whole diagram for this one wire, on each call. Only live wires
    // need it, since a dead one is described by what its two ends meet.
    const TCurrentFlow current = CurrentFlowOf(diagram, connections, inputs);
    text += "; from " + SourcesText(diagram, connections, current, wire) + " to " +
            DestinationsText(diagram, connections, current, wire);
    // Being live comes from the flow rules and carrying from the circuit's verdict, so a wire can
    // be live and carry nothing.
    if (circuit != nullptr && !circuit->carrying[wire]) {
      const std::string stop = StopWords(circuit->stops[wire]);
      text += stop.empty() ? "; fed, but no current flows in it"
                           : "; fed, but no current flows in it: it ends at " + stop;
    }
  } else {
    text += "; dead; between " + DescribeEnd(diagram, ends[0]) + " and " +
            DescribeEnd(diagram, ends[1]);
  }
  return text;
}

// Takes no flow inputs, so the text can't depend on whether the wire is live. It names both ends
// by geometry, as DescribeWire does for a dead wire.
std::string DescribeWireUnseen(const TDiagram& diagram, const TConnectionTable& connections,
                               int wire) {
  const TWireShape& shape = diagram.Wire(wire);
  const auto& ends = connections.ends[wire];
  return "W" + std::to_string(wire) + ": " + CableName(shape.colour, shape.tracer) + " (" +
         CableCode(shape.colour, shape.tracer) + "); between " + DescribeEnd(diagram, ends[0]) +
         " and " + DescribeEnd(diagram, ends[1]) + "; " + FlowHiddenWords;
}

std::string SelectorNotchWords(int selector, std::int16_t notch) {
  const std::string number = std::to_string(notch);
  if (selector != 0) return number + " of 4";
  // The sign stays in the first number and is dropped in the second: notch -2 gives "-2 (cooling,
  // 2 of 4)".
  if (notch < 0) return number + " (cooling, " + std::to_string(-notch) + " of 4)";
  if (notch > 0) return number + " (heating, " + number + " of 4)";
  return "0 (neutral)";
}

// Only 1 is tested, so any other value reads as energised. DescribeRelay makes the same test for
// the contact's side, and the two must agree.
const char* RelayStateWord(std::uint8_t state) { return state == 1 ? "released" : "energised"; }

std::string DescribeSelector(int selector, std::int16_t notch) {
  const std::string how = "; point just beside the notch, towards the next one, and click";
  return std::string(Part(selector == 0 ? TPartId::UpperSelector : TPartId::LowerSelector).name) +
         ": at " + SelectorNotchWords(selector, notch) + how;
}

bool MovesWithLeftFlap(int actuator) {
  return ActuatorId(actuator) == TPartId::RightRecirculationFlap;
}

std::string DescribeActuator(int actuator, std::int16_t position, std::int16_t target) {
  std::string words =
      std::string(ActuatorName(actuator)) + ": position " + std::to_string(position);
  // Tested before position and target are compared, so that a difference between them never reads
  // as "moving to" for this flap.
  if (MovesWithLeftFlap(actuator)) return words + ", " + MovesWithLeftFlapWords;
  if (position == target) return words + ", at rest";
  return words + ", moving to " + std::to_string(target);
}

std::string DescribeRelay(int relay, std::uint8_t state) {
  const std::string name = std::string(Part(relay == 0 ? TPartId::Relay1 : TPartId::Relay2).name) +
                           ": " + RelayStateWord(state);
  if (state == 1) return name + ", the moving contact on the right-hand contact";
  return name + ", the moving contact over on the left-hand contact";
}

std::string DescribeLever(int lever, std::uint8_t position) {
  std::string words =
      std::string(Part(lever == 0 ? TPartId::UpperLever : TPartId::LowerLever).name) + ": ";
  // Only the end positions 0 and 3 have words of their own; position 1 gives "part way (position 1
  // of 3)".
  if (position == 0)
    words += "pushed in";
  else if (position == 3)
    words += "pulled out";
  else
    words += "part way";
  return words + " (position " + std::to_string(position) +
         " of 3); drag it, click its track or use the arrow keys";
}

// `part` is an index into diagram.parts, as a hit reports it, not a TPartId. It must be in range,
// as the lookup is unchecked.
std::string DescribePart(const TDiagram& diagram, const TUnitState& state, int part) {
  return DescribePart(state, diagram.parts[part].id);
}

std::string DescribePart(const TUnitState& state, TPartId part) {
  const TPartRow& p = Part(part);
  const std::string name = p.name;
  switch (p.kind) {
    case TPartKind::Actuator:
      return DescribeActuator(p.index, state.Position(p.id), state.Target(p.id)) +
             "; a servo actuator with five terminals";
    case TPartKind::Relay: return DescribeRelay(p.index, state.relays[p.index]);
    case TPartKind::Selector: return DescribeSelector(p.index, state.selectors[p.index]);
    case TPartKind::Lever: return DescribeLever(p.index, state.levers[p.index]);
    case TPartKind::CamWheel: {
      // Wheels with index 0 to 3 belong to the upper selector and the rest to the lower. Index 5
      // thus takes selector 1, whose notch reads as a plain "2 of 4" without heating or cooling.
      const bool upper = p.index < 4;
      return name + ": a cam disc turned by the " + (upper ? "upper" : "lower") +
             " selector, now at " + SelectorNotchWords(upper ? 0 : 1, state.WheelNotch(p.index)) +
             "; its contacts switch the wires that meet it";
    }
    case TPartKind::Diode:
      return name +
             ": lets current pass one way only, from the triangle (anode) to the bar "
             "(cathode)";
    case TPartKind::Battery: return "Battery: 12 volts, feeds every live wire through Fuse 11";
    case TPartKind::Fuse: return "Fuse 11: protects the unit's feed from the battery";
    case TPartKind::FuseBox: return "Fuse box: the unit is fed through its fuse 11";
    case TPartKind::Compressor:
      // With a circuit verdict the words speak of the clutch; without one they name the wire that
      // feeds the compressor.
      if (state.circuit) {
        return state.CompressorRunning() ? "Compressor: running, its clutch engaged"
                                         : "Compressor: stopped, its clutch not engaged";
      }
      return std::string("Compressor: ") +
             (state.CompressorRunning()
                  ? "running, fed through W" + std::to_string(CompressorFeedWire)
                  : std::string("stopped"));
  }
  // Kinds without a case above are described by their name alone.
  return name;
}

std::string DescribeHit(const TDiagram& diagram, const TConnectionTable& connections,
                        const TUnitState& state, const THit& hit, TFlowShown flow) {
  switch (hit.kind) {
    case THit::TKind::Wire:
      if (flow == TFlowShown::Hidden) return DescribeWireUnseen(diagram, connections, hit.wire);
      // The optional verdict becomes a plain pointer into `state`, null when there is none, and is
      // used only during this call.
      return DescribeWire(diagram, connections, state.FlowInputs(), hit.wire,
                          state.circuit ? &*state.circuit : nullptr);
    case THit::TKind::Part: return DescribePart(diagram, state, hit.part);
    case THit::TKind::Paper: break;
  }
  return PaperHint;
}

#pragma once

// What assistive technology sees of the main window's own controls: the diagram with its
// parts as children, and the two air levers with their positions in words.
//
// The diagram (role Canvas, "Wiring diagram") has these children, in this order:
//   0, 1    the upper and lower selector (Dial; a value: the notch, and its words)
//   2..10   the nine actuators (StaticText; name "Water tap: position 3, target 5", the
//           part's name as the status bar gives it)
//   11, 12  the two relays (StaticText; "Relay 2: energised")
//   13      the wires (List "Wires" of 100 ListItems "Wire 54: yellow with white tracer,
//           live"; each with the action "Trace", which pins its trace)
//   14..    the other parts in the parts table's order: the battery, the fuse box, Fuse 11,
//           the compressor, the five cam wheels and the seven diodes (StaticText; the name
//           with its state where it has one, "Cam wheel 1: at 0 (neutral)"; the description
//           says what the part does)
// The parts are read from the model whenever they are asked for; without a model the diagram
// has no children.
#include <array>

#include "model/Parts.h"

namespace accessibility {

constexpr int UpperKnobIndex = 0;
constexpr int LowerKnobIndex = 1;
constexpr int FirstActuatorIndex = 2;
constexpr int FirstRelayIndex = 11;
constexpr int WireListIndex = 13;
constexpr int FirstOtherPartIndex = 14;
// The parts the diagram's children 14.. stand for: those without a child of their own kind
// above (and the levers, which are controls of the window).
constexpr bool IsOtherPart(const TPartRow& part) {
  return part.kind != TPartKind::Actuator && part.kind != TPartKind::Relay &&
         part.kind != TPartKind::Selector && part.kind != TPartKind::Lever;
}
inline constexpr auto OtherParts = [] {
  constexpr int count = [] {
    int n = 0;
    for (const TPartRow& part : Parts()) n += IsOtherPart(part) ? 1 : 0;
    return n;
  }();
  std::array<TPartId, count> ids{};
  int k = 0;
  for (const TPartRow& part : Parts()) {
    if (IsOtherPart(part)) ids[k++] = part.id;
  }
  return ids;
}();
constexpr int DiagramChildCount = FirstOtherPartIndex + static_cast<int>(OtherParts.size());

// Makes the interfaces above the ones Qt hands out for the diagram view and the levers. Call
// before those widgets are made: an interface, once handed out, stays for the widget's life.
void InstallAccessibleFactory();

}  // namespace accessibility

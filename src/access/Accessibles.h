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
//           live")
// The parts are read from the model whenever they are asked for; without a model the diagram
// has no children.
namespace accessibility {

constexpr int UpperKnobIndex = 0;
constexpr int LowerKnobIndex = 1;
constexpr int FirstActuatorIndex = 2;
constexpr int FirstRelayIndex = 11;
constexpr int WireListIndex = 13;
constexpr int DiagramChildCount = 14;

// Makes the interfaces above the ones Qt hands out for the diagram view and the levers. Call
// before those widgets are made: an interface, once handed out, stays for the widget's life.
void InstallAccessibleFactory();

}  // namespace accessibility

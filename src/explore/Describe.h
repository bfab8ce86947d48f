#pragma once

#include <cstdint>
#include <string>

#include "explore/Connections.h"
#include "explore/Diagram.h"
#include "explore/HitTest.h"
#include "model/FlowRules.h"
#include "model/Unit.h"

// Words for what the diagram shows, from the model's state alone (no widgets): for the status
// bar, tool tips, the trace panel and assistive technology.

// "red", "yellow", ...; "colour N" for a code no wire uses.
std::string ColourName(std::uint8_t code);
// "red with yellow tracer"; a cable whose tracer matches its insulation is "plain green".
std::string CableName(std::uint8_t colour, std::uint8_t tracer);
// "leftward", "rightward", "upward", "downward".
const char* DirectionName(std::uint8_t direction);

// The dash run a wire carries in a state, if any.
struct TWireFlow {
  bool live = false;
  TColor colour = clYellow;
  std::uint8_t direction = 0;
};
TWireFlow FlowOf(const TFlowInputs& inputs, int wire);

// "W30: red with green tracer; live, yellow dashes running rightward; from W29 to Right
// recirculation flap, terminal 1": where the current comes from and where it goes. A live
// wire too short for a dash is "live (too short to show a dash)". Under a circuit with faults
// (`circuit`, its verdict), a live wire that carries no current says where it ends.
std::string DescribeWire(const TDiagram& diagram, const TConnectionTable& connections,
                         const TFlowInputs& inputs, int wire,
                         const TCircuitOutcome* circuit = nullptr);

// "W30: red with green tracer (R/G); between X and Y; the flow is hidden in this exercise":
// the wire without a word of whether it is live, for an exercise that hides the flow.
std::string DescribeWireUnseen(const TDiagram& diagram, const TConnectionTable& connections,
                               int wire);
inline constexpr const char* FlowHiddenWords = "the flow is hidden in this exercise";

// Where a live wire that carries no current ends, in words: "Cam wheel 3's contact 3, which is
// open"; empty for TStopKind::None.
std::string StopWords(const TWireStop& stop);

// A selector's notch in words, the number with its meaning, the same wherever a notch is
// named: "1 (heating, 1 of 4)", "0 (neutral)", "-2 (cooling, 2 of 4)" for the upper one (0);
// "2 of 4" for the lower one (1).
std::string SelectorNotchWords(int selector, std::int16_t notch);
// A relay's state in one word: "energised" in state 0 (drawn red, the moving contact swung
// over to the left-hand contact), "released" in state 1.
const char* RelayStateWord(std::uint8_t state);

// "Upper selector: at 1 (heating, 1 of 4)"; "Lower selector: at 2 of 4".
std::string DescribeSelector(int selector, std::int16_t notch);
// The right recirculation flap has no target of its own: it shows the left flap's position.
bool MovesWithLeftFlap(int actuator);
inline constexpr const char* MovesWithLeftFlapWords = "moves with the left flap";
// "Water tap: position 3, moving to 5" or "Water tap: position 3, at rest";
// "Right recirculation flap: position 5, moves with the left flap".
std::string DescribeActuator(int actuator, std::int16_t position, std::int16_t target);
// "Relay 2: energised, the moving contact over on the left-hand contact".
std::string DescribeRelay(int relay, std::uint8_t state);
// "Upper air lever: pushed in (position 0 of 3)".
std::string DescribeLever(int lever, std::uint8_t position);

// Any part of the diagram in its present state, with a hint how to work it where it has one.
std::string DescribePart(const TDiagram& diagram, const TUnitState& state, int part);
std::string DescribePart(const TUnitState& state, TPartId part);

// What the pointer is over; over bare paper a short hint. With the flow hidden, a wire is
// described without whether it is live.
enum class TFlowShown : std::uint8_t { Shown, Hidden };
std::string DescribeHit(const TDiagram& diagram, const TConnectionTable& connections,
                        const TUnitState& state, const THit& hit,
                        TFlowShown flow = TFlowShown::Shown);

inline constexpr const char* PaperHint =
    "Point at a wire or a part to name it; click a wire to trace why it is live.";

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/FlowRules.h"

class TACUmodell;

// A box of diagram pixels: left and top inside, right and bottom outside.
struct TBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  // Pixels from (x, y) to the nearest pixel of the box along the farther axis (0 inside).
  int DistanceTo(int x, int y) const;
};

enum class TPartKind : std::uint8_t {
  Actuator,
  Relay,
  Diode,
  CamWheel,
  Selector,
  Lever,
  Battery,
  Fuse,
  FuseBox,
  Compressor,
};

// The nine actuators, in the order the frame draws them.
enum TActuatorIndex : std::uint8_t {
  SuctionValveIndex,
  UpperQuantityIndex,
  LeftFlapIndex,
  UpperTemperatureIndex,
  BullsEyeIndex,
  WaterTapIndex,
  LowerTemperatureIndex,
  LowerQuantityIndex,
  RightFlapIndex,
  ActuatorCount,
};

// One part of the diagram where a pointer can rest and wire ends can meet. `index` counts
// within its kind from 0 (actuators as TActuatorIndex; relays, diodes and wheels by number
// less one; selectors and levers 0 upper, 1 lower).
struct TPart {
  TPartKind kind;
  int index;
  std::string name;
  TBox box;
};

// One wire's geometry and cable colours, as the model holds them.
struct TWireShape {
  bool horizontal = true;
  int x = 0;
  int y = 0;
  int endCoord = 0;
  std::uint8_t colour = 0;
  std::uint8_t tracer = 0;

  int EndX() const { return horizontal ? endCoord : x; }
  int EndY() const { return horizontal ? y : endCoord; }
};

struct TTerminal {
  int actuator;  // TActuatorIndex
  int number;    // 1..5
  int x;
  int y;
};

// The fixed drawing: wires, parts (in the order the frame draws them, later on top) and the
// actuators' terminals. Read once from the model; never changes.
struct TDiagram {
  static constexpr int WireCount = 100;
  std::array<TWireShape, WireCount + 1> wires{};  // wires[n] is Wn; wires[0] unused
  std::vector<TPart> parts;
  std::vector<TTerminal> terminals;

  const TWireShape& Wire(int n) const { return wires[n]; }
};

// What changes while the model runs: the flow rules' inputs, both relays, every actuator.
struct TCircuitState {
  TFlowInputs inputs{0, 0, 1, 0, 0};
  std::array<std::uint8_t, 2> relays{1, 1};
  std::array<std::int16_t, ActuatorCount> positions{};
  std::array<std::int16_t, ActuatorCount> targets{};
};

TDiagram DiagramOf(const TACUmodell& model);
TCircuitState StateOf(const TACUmodell& model);

// The actuators' names as a reader would say them ("Water tap").
const char* ActuatorName(int actuator);

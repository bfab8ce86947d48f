#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "model/FlowRules.h"
#include "model/FrameLayers.h"
#include "model/Parts.h"
#include "model/UnitEvents.h"

class TBitmap;

// The two selectors, and the two ways a selector turns: towards its lower or higher notches.
enum class TSelectorId : std::uint8_t { Upper, Lower };
enum class TNotchDirection : std::int8_t { Lower = -1, Higher = 1 };
enum class TLeverId : std::uint8_t { Upper, Lower };

// One value for every actuator.
template <typename T>
constexpr std::array<T, ActuatorCount> EachActuator(T value) {
  std::array<T, ActuatorCount> values{};
  values.fill(value);
  return values;
}

// What stops the current at the far end of a live wire that carries none: a part's open
// contact (its number on the part: a cam wheel's 1.., an air lever's position, a relay's 1 for
// 30 to 87 and 2 for 30 to 87a), a diode the current would cross the wrong way (or an open
// one), an actuator's terminal that lets none in (`number`: the terminal) or whose position the
// actuator has reached (the contact inside it that opens there has stopped its motor), a relay's
// broken coil, a wire broken by a fault (`number`: the wire), the blown fuse.
enum class TStopKind : std::uint8_t {
  None,
  OpenContact,
  Diode,
  Terminal,
  Arrived,
  BrokenCoil,
  BrokenWire,
  BlownFuse
};
struct TWireStop {
  TStopKind kind = TStopKind::None;
  TPartId part = TPartId::Battery;
  std::uint8_t number = 0;

  bool operator==(const TWireStop&) const = default;
};

// What a circuit behind the diagram decides for the unit while faults are in it: which wires
// are live and which way (and of those, which carry current, and where the others end), which
// relays pull in, which actuators' motors get current, and whether the compressor's clutch is
// engaged.
struct TCircuitOutcome {
  TCircuitDashes dashes{};
  std::array<bool, WireCount + 1> carrying{};
  std::array<TWireStop, WireCount + 1> stops{};
  std::array<bool, 2> relayEnergised{};  // Relay 1, Relay 2: where the contact stands
  std::array<bool, 2> coilEnergised{};   // whether the coil carries current enough to hold it
  std::array<bool, ActuatorCount> motorDriven{};
  bool clutchEngaged = false;
  // By actuator: the position its fed terminal drives it to, where the circuit says (-1: the
  // target stays the controls' own); and how fast its motor turns, in percent of its pace on a
  // sound circuit (a motor at half its voltage steps at half pace).
  std::array<std::int8_t, ActuatorCount> fedPosition = EachActuator<std::int8_t>(-1);
  std::array<std::uint8_t, ActuatorCount> pacePercent = EachActuator<std::uint8_t>(100);

  bool operator==(const TCircuitOutcome&) const = default;
};

struct TUnitState;

// Who decides for the unit while it follows a circuit (see TUnit::FollowCircuit).
class TUnitCircuit {
 public:
  virtual ~TUnitCircuit() = default;
  // What the circuit decides in this state, its relays starting from the state's own.
  virtual TCircuitOutcome Decide(const TUnitState& state) = 0;
};

// The state of the unit now, as a value: everything that changes while the model runs.
struct TUnitState {
  std::array<std::int16_t, 2> selectors{};              // by TSelectorId: upper -4..4, lower 0..4
  std::array<std::uint8_t, 2> levers{};                 // by TLeverId: 0 pushed in .. 3 pulled out
  std::array<std::uint8_t, 2> relays{1, 1};             // Relay 1, Relay 2: 0 energised, 1 released
  std::array<std::int16_t, ActuatorCount> positions{};  // by ActuatorIndex, ring 0..9
  std::array<std::int16_t, ActuatorCount> targets{};
  bool stepping = false;  // the actuators are being stepped towards their targets
  // While the unit follows a circuit: what it decided last.
  std::optional<TCircuitOutcome> circuit;

  std::int16_t Selector(TSelectorId selector) const {
    return selectors[static_cast<int>(selector)];
  }
  std::uint8_t Lever(TLeverId lever) const { return levers[static_cast<int>(lever)]; }
  std::int16_t Position(TPartId actuator) const { return positions[ActuatorIndex(actuator)]; }
  std::int16_t Target(TPartId actuator) const { return targets[ActuatorIndex(actuator)]; }
  // The notch a cam wheel (Cam wheel 1..4: index 0..3, the lower one 4) shows: its selector's.
  std::int16_t WheelNotch(int wheel) const { return selectors[wheel < 4 ? 0 : 1]; }
  // What the current-flow rules read.
  TFlowInputs FlowInputs() const {
    TFlowInputs inputs{selectors[0], selectors[1], relays[1], levers[0], levers[1]};
    if (circuit) {
      inputs.circuit = true;
      inputs.dashes = circuit->dashes;
    }
    return inputs;
  }
  // The compressor runs while its clutch is engaged: by the rules, while its feed is live.
  bool CompressorRunning() const;

  bool operator==(const TUnitState&) const = default;
};

// The controls at these notches and positions, with the relays where the selectors' turns
// leave them: relay 1 pulled in on the cooling notches (upper selector below 0), relay 2 on
// the heating notches and on notch 0 while the lower selector is past 0. The actuators stand
// at rest.
inline TUnitState ControlState(int upper, int lower, int upperLever = 0, int lowerLever = 0) {
  TUnitState state;
  state.selectors = {static_cast<std::int16_t>(upper), static_cast<std::int16_t>(lower)};
  state.levers = {static_cast<std::uint8_t>(upperLever), static_cast<std::uint8_t>(lowerLever)};
  const bool relay1 = upper < 0;
  const bool relay2 = upper > 0 || (upper == 0 && lower > 0);
  state.relays = {static_cast<std::uint8_t>(relay1 ? 0 : 1),
                  static_cast<std::uint8_t>(relay2 ? 0 : 1)};
  return state;
}

// The unit as everything beside the model sees it: its state now, where its parts lie, the
// last frame composed, and the few things anyone may do to it. Nothing else of the model is
// read or written from outside. The model's own face is TModelUnit; the window hands out one
// that runs every command through its handler guard and shows its result.
class TUnit {
 public:
  virtual ~TUnit() = default;

  virtual TUnitState State() const = 0;
  // Where a part lies, in diagram pixels: its place from the parts table, and the size of its
  // picture (or the table's size for the parts drawn without one).
  virtual TDiagramArea PartArea(TPartId part) const = 0;

  // The last frame: the diagram's Width() x Height() pixels at RenderScale() screen pixels
  // each, and what the last frame changed in it.
  virtual const TBitmap& Picture() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int RenderScale() const = 0;
  virtual bool WholePictureChanged() const = 0;
  virtual std::span<const TDiagramArea> ChangedAreas() const = 0;

  // Commands. A selector turns one notch (false, changing nothing, at an end notch); a lever
  // moves to a position (0..3), as its own change notification does; the pointer moves or
  // clicks at diagram pixels; one stepping tick; the present frame composed again without
  // moving the dashes on; frames composed at another render scale (1..4).
  virtual bool TurnSelector(TSelectorId selector, TNotchDirection direction) = 0;
  virtual void MoveLever(TLeverId lever, int position) = 0;
  virtual void PointerMove(int x, int y) = 0;
  virtual void Click() = 0;
  virtual void Step() = 0;
  virtual void Compose() = 0;
  virtual void SetRenderScale(int scale) = 0;
  // Puts the unit exactly into a state: the selectors at their notches (pictures and cam
  // wheels), the levers, the relays, every actuator at its position with its target, and the
  // frame composed again. Stepping goes on where a target differs from its position or the
  // state says it is on; no sound plays. Values out of range are brought to the nearest one in
  // range.
  virtual void Restore(const TUnitState& state) = 0;

  // Listeners told of every change, in the order they began to listen: the event log, a
  // lesson, practice, each attached and detached on its own. With none the model works as
  // without them. Listening twice, or stopping without listening, changes nothing.
  virtual void Listen(TUnitObserver* /*listener*/) {}
  virtual void StopListening(TUnitObserver* /*listener*/) {}

  // Follows a circuit (null: the rules alone, as without one). While it follows, after every
  // change of the selectors, the levers or the circuit the unit asks it what it decides: the
  // relays take its verdict, the frame's dashes are its live wires, and an actuator steps
  // towards its target only while its motor gets current. The frame is composed again at
  // once. Going back to the rules alone leaves the relays as they stand.
  virtual void FollowCircuit(TUnitCircuit* circuit) = 0;
};

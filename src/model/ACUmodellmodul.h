#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "components/BryterModul.h"
#include "components/DiodeModul.h"
#include "components/HjulModul.h"
#include "components/MotorModul.h"
#include "components/RelayModul.h"
#include "model/FrameLayers.h"
#include "model/ModelHost.h"
#include "model/Parts.h"
#include "model/SelectorZones.h"
#include "model/Unit.h"
#include "model/WireTable.h"
#include "platform/Bitmap.h"
#include "platform/Image.h"
#include "platform/TextRoom.h"

// One straight wire of the diagram: a horizontal or vertical segment from (X, Y) to the far
// end EndCoord (x for a horizontal wire, y for a vertical one; always beyond the start), in
// insulation colour Colour with a tracer line in colour Tracer (both colour codes).
class TWire {
 public:
  TWire(TBitmap& bitmap, std::uint8_t orientation, std::int32_t x, std::int32_t y,
        std::int32_t endCoord, std::uint8_t colour, std::uint8_t tracer, std::uint8_t style)
      : Bitmap(bitmap),
        Orientation(orientation),
        X(x),
        Y(y),
        EndCoord(endCoord),
        Colour(colour),
        Tracer(tracer),
        Style(style) {}

  static constexpr std::uint8_t Horizontal = WireHorizontal;
  static constexpr std::uint8_t Vertical = WireVertical;

  TBitmap& Bitmap;
  std::uint8_t Orientation;
  std::int32_t X;
  std::int32_t Y;
  std::int32_t EndCoord;
  std::uint8_t Colour;
  std::uint8_t Tracer;
  std::uint8_t Style;
};

struct TFlowInputs;

// Observes the model's members being made and released (tests count them). A member is named
// as in the model ("Buffer", "Relay2"); wires as "W" with their number in `index`.
class TLifetimeLog {
 public:
  virtual ~TLifetimeLog() = default;
  virtual void Created(std::string_view member, int index) = 0;
  virtual void Released(std::string_view member, int index) = 0;
};

// The model of the climate unit's wiring: every component, every wire, the layout that
// places them, the back buffer in which frames are composed, and the pointer state of the
// selectors. Its own picture (TImage::Picture) holds the last frame composed.
class TACUmodell : public TImage {
 public:
  static constexpr int WireCount = ::WireCount;
  static constexpr int BufferWidth = DiagramWidth;
  static constexpr int BufferHeight = DiagramHeight;
  // The diagram's background picture, the largest file the model reads.
  static constexpr const char* BackgroundFile = "Images\\background.bmp";

  // Builds the whole model. A picture that cannot be read raises EPlatformError after every
  // member made so far has been released.
  explicit TACUmodell(TModelHost& host, TLifetimeLog* lifetimeLog = nullptr);
  ~TACUmodell() override;

  // Composes one frame in Buffer and copies it into the model's picture.
  void Paint();
  // Composes the present frame again without moving the dashes on (a change shown at once
  // while the animation stands still).
  void ComposeFrame();
  // What the last frame changed in the model's picture: all of it, or only the listed areas
  // (diagram pixels), where dashes moved while nothing beneath them changed.
  bool WholePictureChanged() const { return layers_.WholeChanged(); }
  std::span<const TDiagramArea> ChangedAreas() const { return layers_.Changed(); }
  // Every text a frame writes, with the room the layout leaves it.
  static std::span<const TTextRoom> TextRooms();

  // The scale frames are composed at (1..4): Buffer, the model's picture and every member's
  // picture hold scale x scale pixels for each diagram pixel; places, sizes and pointer
  // coordinates stay in diagram pixels. Setting a new scale reads the picture files again at
  // that scale, redraws every component from its current state and, when a frame had been
  // composed, composes the current one again at the new scale (the flow phase stays). A
  // picture that cannot be read raises EPlatformError and leaves the model at its old scale.
  void SetRenderScale(int scale);
  int RenderScale() const { return Buffer->Scale(); }

  // Pointer handlers of the selector pictures.
  void ModelMouseMove(int x, int y);
  void ModelClick();
  // Turns a selector one notch without the pointer (keyboard, mouse wheel): exactly the turn a
  // click in the zone beside the current notch on that side makes, with its sounds, relays,
  // targets, stepping and errors. Returns false, changing nothing, at an end notch. The
  // pointer's armed click (ClickArmed, HotZone) is left as it is.
  bool TurnSelector(TSelectorId selector, TNotchDirection direction);
  // The picture file a selector shows at a notch (upper -4..4, lower 0..4; others are brought
  // into range).
  static const char* SelectorPictureFile(TSelectorId selector, std::int16_t notch);
  // Puts the model exactly into a state (TUnit::Restore): both selector pictures are read
  // first, so that one that cannot be read (EPlatformError) leaves the model as it was.
  void Restore(const TUnitState& state);

  // Stepping: one tick of the step timer, and switching the timer on.
  void StepActuators();
  void StartStepping();

  // The air levers' change notifications: the lever now stands at `leverPosition`; its stored
  // position (UpperAirPosition, LowerAirPosition) is brought up to it.
  void PushPullUpperAirChange(int leverPosition);
  void PushPullLowerAirChange(int leverPosition);
  // True from StartStepping until a tick finds every actuator at its target.
  bool Stepping() const { return stepping_; }

  // The unit's state now, as everything beside the model reads it.
  TUnitState State() const;
  // Follows a circuit (TUnit::FollowCircuit; null: the rules alone).
  void FollowCircuit(TUnitCircuit* circuit);

  // The listeners told of every change (TUnit::Listen), and the model's clock
  // (model/UnitEvents.h).
  void Listen(TUnitObserver* listener);
  void StopListening(TUnitObserver* listener);
  std::int64_t Time() const { return time_; }

  // Painting one wire's body and one wire's dashes into the wire's bitmap.
  void DrawWire(const TWire& wire);
  void DrawFlow(const TWire& wire, TColor flowColour, std::uint8_t direction);

  // What the current-flow rules read now: the selectors' notches, relay 2 and the levers.
  TFlowInputs FlowInputs() const;

  // Wire n = 1..100.
  TWire& Wire(int n) { return *W[n - 1]; }

  // The member that holds a part's picture; null for the parts without one (the levers and
  // the fuse) and for a member not made yet.
  TImage* PartImage(TPartId part) const;
  // An actuator by its part id.
  TMotor& Actuator(TPartId actuator) const;

  std::unique_ptr<TBitmap> Buffer;
  std::unique_ptr<TImage> Compressor;
  std::unique_ptr<TImage> Battery;
  std::unique_ptr<TImage> Fuses;
  std::unique_ptr<TImage> Background;
  std::uint8_t FlowPhase = 0;
  bool ClickArmed = false;
  std::uint8_t HotZone = 0;
  std::int32_t DiodeRowY = 0;
  std::int32_t DiodeColumnX = 0;
  std::int32_t Diode6Y = 0;
  std::int32_t Diode7Y = 0;
  std::int32_t Wheel1X = 0;
  std::int32_t Wheel2X = 0;
  std::int32_t Wheel3X = 0;
  std::int32_t Wheel4X = 0;
  std::int32_t LowerWheelX = 0;
  std::int32_t Diode4Y = 0;
  std::int32_t Diode2Y = 0;
  std::int32_t BusY = 0;
  std::unique_ptr<TMotor> SuctionThrottlingValve;
  std::unique_ptr<TMotor> LeftRecirculationFlap;
  std::unique_ptr<TMotor> RightRecirculationFlap;
  std::unique_ptr<TMotor> UpperTemperature;
  std::unique_ptr<TMotor> BullsEyesFlap;
  std::unique_ptr<TMotor> WaterTap;
  std::unique_ptr<TMotor> LowerTemperature;
  std::unique_ptr<TMotor> LowerQuantity;
  std::unique_ptr<TMotor> UpperQuantity;
  std::unique_ptr<TSwitch> UpperSwitch;
  std::unique_ptr<TSwitch> LowerSwitch;
  std::unique_ptr<TWheel1> Wheel1;
  std::unique_ptr<TWheel2> Wheel2;
  std::unique_ptr<TWheel3> Wheel3;
  std::unique_ptr<TWheel4> Wheel4;
  std::unique_ptr<TLowerWheel> LowerWheel;
  std::unique_ptr<TDiode> Diode5;
  std::unique_ptr<TDiode> Diode6;
  std::unique_ptr<TDiode> Diode7;
  std::unique_ptr<TDiode> Diode1;
  std::unique_ptr<TDiode> Diode4;
  std::unique_ptr<TDiode> Diode2;
  std::unique_ptr<TDiode> Diode3;
  std::unique_ptr<TRelay> Relay1;
  std::unique_ptr<TRelay> Relay2;
  std::array<std::unique_ptr<TWire>, WireCount> W;  // W[0] is W1
  // The levers' positions (0 pushed in .. 3 pulled out), written only by their change handlers.
  std::uint8_t UpperAirPosition = 0;
  std::uint8_t LowerAirPosition = 0;

 private:
  void Build();
  void CreateWires();
  void ReleaseMembers();
  void TurnUpper(const selector::TZone& zone);
  void TurnLower(const selector::TZone& zone);
  // Calls `use` with the member that holds a part's picture (the levers and the fuse have none).
  template <typename Use>
  void WithPartMember(TPartId part, Use&& use);

  template <typename T, typename... Args>
  void Make(std::unique_ptr<T>& member, std::string_view name, int index, Args&&... args);
  template <typename T>
  void Release(std::unique_ptr<T>& member, std::string_view name, int index = 0);

  TModelHost& host_;
  TLifetimeLog* lifetimeLog_;
  bool stepping_ = false;

  // Telling the observer (model/Events.cpp); each does nothing without one.
  using TTargets = std::array<std::int16_t, ActuatorCount>;
  void Note(TUnitEventKind kind, TPartId part, int from, int to, int target = 0,
            TSound sound = TSound::Switch);
  // Asks the host for a sound, asked for by a change of `cause`, and tells the observer.
  void Play(TSound sound, TPartId cause);
  TTargets Targets() const;
  // The targets and relays that differ from before, in the parts table's order.
  void NoteTargets(const TTargets& before);
  void NoteRelays(std::uint8_t relay1Before, std::uint8_t relay2Before);
  // One tick's stepping of an actuator from `from` to `to` towards `target`.
  void NoteStep(TPartId actuator, std::int16_t from, std::int16_t to, std::int16_t target);
  std::vector<TUnitObserver*> listeners_;
  std::int64_t time_ = 0;
  // Following a circuit (model/Following.cpp): asks it what it decides now, and the relays
  // take its verdict; false where nothing is followed.
  bool Settle();
  // Where an actuator is going: while a circuit is followed, the position its fed terminal
  // stands for; else (or where no terminal is fed) its target.
  std::int16_t Goal(TPartId actuator) const;
  TUnitCircuit* circuit_ = nullptr;
  TCircuitOutcome outcome_;
  // By actuator, while a circuit is followed: the pace its motor has built up towards the next
  // step, in percent (a step at 100).
  std::array<int, ActuatorCount> progress_{};
  // The actuators that have left their place and not yet arrived.
  std::array<bool, ActuatorCount> moving_{};
  TFrameLayers layers_;
};

template <typename T, typename... Args>
inline void TACUmodell::Make(std::unique_ptr<T>& member, std::string_view name, int index,
                             Args&&... args) {
  member = std::make_unique<T>(std::forward<Args>(args)...);
  if (lifetimeLog_) lifetimeLog_->Created(name, index);
}

template <typename T>
inline void TACUmodell::Release(std::unique_ptr<T>& member, std::string_view name, int index) {
  if (!member) return;
  member.reset();
  if (lifetimeLog_) lifetimeLog_->Released(name, index);
}

// Construction, layout and release of the model.
#include "model/ACUmodellmodul.h"

#include <type_traits>
#include <utility>

#include "platform/Errors.h"

namespace {

// True when a member (a std::unique_ptr) holds a T.
template <typename T, typename Member>
constexpr bool MemberHolds =
    std::is_base_of_v<T, typename std::remove_cvref_t<Member>::element_type>;

// The order the model releases the parts that hold pictures: the order of its members.
constexpr TPartId ReleaseOrder[] = {
    TPartId::SuctionThrottlingValve,
    TPartId::LeftRecirculationFlap,
    TPartId::RightRecirculationFlap,
    TPartId::UpperTemperature,
    TPartId::BullsEyesFlap,
    TPartId::WaterTap,
    TPartId::LowerTemperature,
    TPartId::LowerQuantity,
    TPartId::UpperQuantity,
    TPartId::UpperSelector,
    TPartId::LowerSelector,
    TPartId::Wheel1,
    TPartId::Wheel2,
    TPartId::Wheel3,
    TPartId::Wheel4,
    TPartId::LowerWheel,
    TPartId::Diode5,
    TPartId::Diode6,
    TPartId::Diode7,
    TPartId::Diode1,
    TPartId::Diode4,
    TPartId::Diode2,
    TPartId::Diode3,
    TPartId::Relay1,
    TPartId::Relay2,
    TPartId::FuseBox,
    TPartId::Battery,
    TPartId::Compressor,
};

// The order it makes the cam wheels and the diodes.
constexpr TPartId WheelCreationOrder[] = {TPartId::Wheel1, TPartId::Wheel2, TPartId::Wheel3,
                                          TPartId::Wheel4, TPartId::LowerWheel};
// Numbers run upward here, while ReleaseOrder lets the diodes go as 5, 6, 7, 1, 4, 2, 3. The
// lifetime log sees both orders, so neither table can be derived from the other.
constexpr TPartId DiodeCreationOrder[] = {TPartId::Diode1, TPartId::Diode2, TPartId::Diode3,
                                          TPartId::Diode4, TPartId::Diode5, TPartId::Diode6,
                                          TPartId::Diode7};

}  // namespace

// C++ runs no destructor for an object whose constructor throws, so the catch block does the
// destructor's work: it releases what Build had made, in the model's own order and with the log
// told, and passes the same exception on.
TACUmodell::TACUmodell(TModelHost& host, TLifetimeLog* lifetimeLog)
    : TImage(nullptr), host_(host), lifetimeLog_(lifetimeLog) {
  try {
    Build();
  } catch (...) {
    ReleaseMembers();
    throw;
  }
}

// The members would free themselves, but in reverse order of declaration and without telling the
// log. Releasing them here first leaves them null, so their own destructors find nothing to do.
TACUmodell::~TACUmodell() { ReleaseMembers(); }

// Hands over the unique_ptr itself, by reference and with its own type, so a caller can fill, read
// or reset it. `use` is compiled once for each member type, even those a caller never reaches at
// run time; callers that can handle only some types guard their body with `if constexpr`.
template <typename Use>
void TACUmodell::WithPartMember(TPartId part, Use&& use) {
  switch (part) {
    case TPartId::SuctionThrottlingValve: use(this->SuctionThrottlingValve); return;
    case TPartId::UpperQuantity: use(this->UpperQuantity); return;
    case TPartId::LeftRecirculationFlap: use(this->LeftRecirculationFlap); return;
    case TPartId::UpperTemperature: use(this->UpperTemperature); return;
    case TPartId::BullsEyesFlap: use(this->BullsEyesFlap); return;
    case TPartId::WaterTap: use(this->WaterTap); return;
    case TPartId::LowerTemperature: use(this->LowerTemperature); return;
    case TPartId::LowerQuantity: use(this->LowerQuantity); return;
    case TPartId::RightRecirculationFlap: use(this->RightRecirculationFlap); return;
    case TPartId::Relay1: use(this->Relay1); return;
    case TPartId::Relay2: use(this->Relay2); return;
    case TPartId::UpperSelector: use(this->UpperSwitch); return;
    case TPartId::LowerSelector: use(this->LowerSwitch); return;
    case TPartId::Battery: use(this->Battery); return;
    case TPartId::FuseBox: use(this->Fuses); return;
    case TPartId::Compressor: use(this->Compressor); return;
    case TPartId::Wheel1: use(this->Wheel1); return;
    case TPartId::Wheel2: use(this->Wheel2); return;
    case TPartId::Wheel3: use(this->Wheel3); return;
    case TPartId::Wheel4: use(this->Wheel4); return;
    case TPartId::LowerWheel: use(this->LowerWheel); return;
    case TPartId::Diode1: use(this->Diode1); return;
    case TPartId::Diode2: use(this->Diode2); return;
    case TPartId::Diode3: use(this->Diode3); return;
    case TPartId::Diode4: use(this->Diode4); return;
    case TPartId::Diode5: use(this->Diode5); return;
    case TPartId::Diode6: use(this->Diode6); return;
    case TPartId::Diode7: use(this->Diode7); return;
    // These parts have no member, so `use` is not called and a caller's preset result stands, as
    // the null in PartImage does.
    case TPartId::UpperLever:
    case TPartId::LowerLever:
    case TPartId::Fuse: return;
  }
}

TImage* TACUmodell::PartImage(TPartId part) const {
  TImage* image = nullptr;
  // WithPartMember is not const because Build and ReleaseMembers change members through it. The
  // lambda here only reads the pointer, so the cast changes nothing in the model.
  const_cast<TACUmodell*>(this)->WithPartMember(part,
                                                [&image](auto& member) { image = member.get(); });
  return image;
}

// The part must be one of the actuators, and already made: the pointer is dereferenced and cast to
// TMotor with no check.
TMotor& TACUmodell::Actuator(TPartId actuator) const {
  return static_cast<TMotor&>(*PartImage(actuator));
}

void TACUmodell::Build() {
  // Layout values.
  Diode2Y = layout::Diode2Y;
  Diode4Y = layout::Diode4Y;
  Wheel1X = layout::Wheel1X;
  Wheel2X = layout::Wheel2X;
  Wheel3X = layout::Wheel3X;
  Wheel4X = layout::Wheel4X;
  LowerWheelX = layout::LowerWheelX;
  DiodeRowY = layout::DiodeRowY;
  Diode7Y = layout::Diode7Y;
  Diode6Y = layout::Diode6Y;
  BusY = layout::BusY;

  Make(Buffer, "Buffer", 0, BufferWidth, BufferHeight);

  Make(Background, "Background", 0, this);
  Background->LoadFromFile(BackgroundFile);
  // The model takes its size from the background, so the picture has to be loaded before this
  // line.
  SetSize(Background->Picture().Width(), Background->Picture().Height());

  Make(Battery, "Battery", 0, this);
  Battery->SetTransparent(true);
  Battery->LoadFromFile("Images\\Battery.bmp");

  Make(Fuses, "Fuses", 0, this);
  Fuses->LoadFromFile("Images\\Fuses.jpg");

  Make(Compressor, "Compressor", 0, this);
  Compressor->SetTransparent(true);
  Compressor->LoadFromFile("Images\\Compressor.bmp");

  // The actuators are placed through their constructor, with the position from the parts table.
  // The `if constexpr` keeps Make with these motor arguments from being compiled for members such
  // as the TImage ones, whose constructor takes no position.
  for (TPartId id : AllActuators) {
    WithPartMember(id, [&](auto& member) {
      if constexpr (MemberHolds<TMotor, decltype(member)>) {
        const TPartRow& row = Part(id);
        Make(member, row.member, 0, this, static_cast<std::int16_t>(row.left),
             static_cast<std::int16_t>(row.top));
      }
    });
  }

  const auto place = [](TImage& image, TPartId id) {
    image.SetLeft(Part(id).left);
    image.SetTop(Part(id).top);
  };
  Make(UpperSwitch, "UpperSwitch", 0, this);
  place(*UpperSwitch, TPartId::UpperSelector);
  UpperSwitch->LoadFromFile("Images\\upper0.jpg");
  // Both selectors start at notch 0, and the picture loaded just above is the one for that notch;
  // picture and position have to agree.
  UpperSwitch->SetPosition(0);
  Make(LowerSwitch, "LowerSwitch", 0, this);
  place(*LowerSwitch, TPartId::LowerSelector);
  LowerSwitch->LoadFromFile("Images\\lower0.jpg");
  LowerSwitch->SetPosition(0);

  for (TPartId id : WheelCreationOrder) {
    WithPartMember(id, [&](auto& member) {
      // Each wheel has a class of its own. MemberHolds accepts them through their common base
      // TWheel, while Make still creates the exact class the member is declared with.
      if constexpr (MemberHolds<TWheel, decltype(member)>) {
        Make(member, Part(id).member, 0, this);
        place(*member, id);
      }
    });
  }

  // Read from a terminal of the bull's eyes flap, so this has to come after the loop that makes
  // the actuators; before it BullsEyesFlap is null.
  DiodeColumnX = BullsEyesFlap->TerminalX(5) - 75;

  constexpr std::uint8_t Horizontal = 0;
  constexpr std::uint8_t Vertical = 1;
  constexpr std::uint8_t RedBarBlackTriangle = 1;
  // Diodes 1, 3 and 5 stand upright; the others lie.
  for (TPartId id : DiodeCreationOrder) {
    const bool upright = id == TPartId::Diode1 || id == TPartId::Diode3 || id == TPartId::Diode5;
    WithPartMember(id, [&](auto& member) {
      if constexpr (MemberHolds<TDiode, decltype(member)>) {
        Make(member, Part(id).member, 0, this, RedBarBlackTriangle,
             upright ? Vertical : Horizontal);
        place(*member, id);
      }
    });
  }

  Make(Relay1, "Relay1", 0, this, std::uint8_t{1});
  place(*Relay1, TPartId::Relay1);
  Make(Relay2, "Relay2", 0, this, std::uint8_t{1});
  place(*Relay2, TPartId::Relay2);

  CreateWires();
}

// Serves both the destructor and a constructor that failed halfway. Release skips a null member,
// so parts that were never made are neither freed nor logged, and a second call does nothing.
void TACUmodell::ReleaseMembers() {
  // Wires are numbered from 1 but stored from 0, so W1 is W[0]. A wire holds its bitmap by
  // reference, so the wires go before the buffer and the pictures.
  for (int n = 1; n <= WireCount; ++n) Release(W[n - 1], "W", n);
  Release(Buffer, "Buffer");
  Release(Background, "Background");
  for (TPartId id : ReleaseOrder) {
    WithPartMember(id, [&](auto& member) { Release(member, Part(id).member); });
  }
}

// The flag is set before the host is asked for its timer, so Stepping() already answers true
// during that call.
void TACUmodell::StartStepping() {
  stepping_ = true;
  host_.SetStepTimerEnabled(true);
}

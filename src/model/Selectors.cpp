// Turning the selectors: the pointer arms a turn beside the current notch, a click performs it;
// the keyboard and the wheel ask for the same turns by direction.
#include <span>

#include "model/ACUmodellmodul.h"
#include "model/SelectorZones.h"

namespace {

enum class TUpperRelayChange : std::uint8_t {
  None,
  Relay1OnThenRelay2OffIfLowerPastZero,  // set Relay1 to 1; then, if LowerSwitch > 0, Relay2 to 0
  Relay1OffThenRelay2On,                 // set Relay1 to 0, then Relay2 to 1
  Relay2Off,                             // set Relay2 to 0
  Relay2OnIfLowerAtZero,                 // if LowerSwitch = 0, set Relay2 to 1
};

enum class TSoundOrder : std::uint8_t { MotorThenSwitch, SwitchThenMotor };

struct TUpperTurn {
  std::int16_t now;
  std::uint8_t hotZone;
  std::int16_t turnsTo;
  TUpperRelayChange relays;
  TSoundOrder sounds;
};

using enum TUpperRelayChange;
using enum TSoundOrder;

// clang-format off
constexpr TUpperTurn UpperTurns[] = {
  // now  hot  to  relay changes                          sounds
  {  -4,   1, -3, None,                                   MotorThenSwitch },
  {  -3,   0, -4, None,                                   MotorThenSwitch },
  {  -3,   2, -2, None,                                   MotorThenSwitch },
  {  -2,   1, -3, None,                                   MotorThenSwitch },
  {  -2,   3, -1, None,                                   MotorThenSwitch },
  {  -1,   2, -2, None,                                   MotorThenSwitch },
  {  -1,   4,  0, Relay1OnThenRelay2OffIfLowerPastZero,   MotorThenSwitch },
  {   0,   3, -1, Relay1OffThenRelay2On,                  SwitchThenMotor },
  {   0,   5,  1, Relay2Off,                              SwitchThenMotor },
  {   1,   4,  0, Relay2OnIfLowerAtZero,                  SwitchThenMotor },
  {   1,   6,  2, None,                                   SwitchThenMotor },
  {   2,   5,  1, None,                                   SwitchThenMotor },
  {   2,   7,  3, None,                                   SwitchThenMotor },
  {   3,   6,  2, None,                                   SwitchThenMotor },
  {   3,   8,  4, None,                                   SwitchThenMotor },
  {   4,   7,  3, None,                                   SwitchThenMotor },
};

// Targets stored by an upper turn, by the notch turned to.
constexpr std::int16_t Unchanged = -1;
constexpr std::int16_t ByLowerSwitch = -2;  // 0 if the lower selector is at 0, else 5

struct TUpperNotch {
  std::int16_t notch;
  const char* pictureFile;
  std::int16_t upperQuantity, upperTemperature, suctionThrottlingValve, bullsEyesFlap,
      waterTap, leftRecirculationFlap;
};

constexpr TUpperNotch UpperNotches[] = {
  // notch picture                UpperQ.    UpperT. Suction BullsEye WaterTap      LeftRecirc.
  {  -4, "Images\\Upper-4.jpg",  0,         0,      5,      5,       0,            5 },
  {  -3, "Images\\Upper-3.jpg",  0,         0,      2,      5,       0,            5 },
  {  -2, "Images\\Upper-2.jpg",  0,         0,      1,      5,       0,            5 },
  {  -1, "Images\\Upper-1.jpg",  0,         0,      0,      5,       0,            5 },
  {   0, "Images\\Upper0.jpg",   Unchanged, 0,      0,      0,       ByLowerSwitch, 0 },
  {   1, "Images\\Upper1.jpg",   Unchanged, 1,      0,      0,       5,            0 },
  {   2, "Images\\Upper2.jpg",   Unchanged, 2,      0,      0,       5,            0 },
  {   3, "Images\\Upper3.jpg",   Unchanged, 3,      0,      0,       5,            0 },
  {   4, "Images\\Upper4.jpg",   Unchanged, 4,      0,      0,       5,            0 },
};

enum class TLowerRelayChange : std::uint8_t {
  NoRelayChange,
  Relay2OffIfRelay1On,      // if Relay1's State is 1, set Relay2 to 0
  Relay2OnIfUpperNotAbove,  // if UpperSwitch <= 0, set Relay2 to 1
};

enum class TWaterTapChange : std::uint8_t {
  NotStored,
  FiveIfUpperAtOrAbove0,    // 5 if UpperSwitch >= 0; otherwise not stored
  FiveIfUpperAbove0Else0,   // 5 if UpperSwitch > 0, else 0
};

struct TLowerTurn {
  std::int16_t now;
  std::uint8_t hotZone;
  std::int16_t turnsTo;
  TLowerRelayChange relay;
  TWaterTapChange waterTap;
};

using enum TLowerRelayChange;
using enum TWaterTapChange;

constexpr TLowerTurn LowerTurns[] = {
  // now  hot  to  relay change                 WaterTap target
  {   0,  10,  1, Relay2OffIfRelay1On,          FiveIfUpperAtOrAbove0  },
  {   1,   9,  0, Relay2OnIfUpperNotAbove,      FiveIfUpperAbove0Else0 },
  {   1,  11,  2, NoRelayChange,                NotStored              },
  {   2,  10,  1, NoRelayChange,                NotStored              },
  {   2,  12,  3, NoRelayChange,                NotStored              },
  {   3,  11,  2, NoRelayChange,                NotStored              },
  {   3,  13,  4, NoRelayChange,                NotStored              },
  {   4,  12,  3, NoRelayChange,                NotStored              },
};

constexpr const char* LowerPictureFiles[] = {
  "Images\\Lower0.jpg", "Images\\Lower1.jpg", "Images\\Lower2.jpg", "Images\\Lower3.jpg",
  "Images\\Lower4.jpg",
};
// clang-format on

void StoreTarget(TMotor& actuator, std::int16_t target) {
  if (target != Unchanged) actuator.SetTarget(target);
}

}  // namespace

void TACUmodell::ModelMouseMove(int x, int y) {
  host_.SetCursor(TCursorShape::Arrow);
  ClickArmed = false;
  const selector::TZone* zone =
      selector::ZoneAt(UpperSwitch->Position(), LowerSwitch->Position(), x, y);
  if (zone == nullptr) return;
  host_.SetCursor(TCursorShape::Hand);
  HotZone = zone->hotZone;
  ClickArmed = true;
}

void TACUmodell::ModelClick() {
  if (!ClickArmed) return;
  TurnUpper(UpperSwitch->Position(), HotZone);
  TurnLower(LowerSwitch->Position(), HotZone);
}

bool TACUmodell::TurnSelector(TSelectorId selector, TNotchDirection direction) {
  const bool upper = selector == TSelectorId::Upper;
  const std::int16_t now = upper ? UpperSwitch->Position() : LowerSwitch->Position();
  const int wanted = now + static_cast<int>(direction);
  const std::span<const selector::TZone> zones =
      upper ? std::span<const selector::TZone>(selector::UpperZones)
            : std::span<const selector::TZone>(selector::LowerZones);
  for (const selector::TZone& zone : zones) {
    if (zone.notch != now || zone.turnsTo != wanted) continue;
    if (upper) {
      TurnUpper(now, zone.hotZone);
    } else {
      TurnLower(now, zone.hotZone);
    }
    return true;
  }
  return false;
}

void TACUmodell::TurnUpper(std::int16_t now, std::uint8_t hotZone) {
  const TUpperTurn* turn = nullptr;
  for (const TUpperTurn& row : UpperTurns) {
    if (row.now == now && row.hotZone == hotZone) turn = &row;
  }
  if (turn == nullptr) return;
  const TUpperNotch& notch = UpperNotches[turn->turnsTo + 4];

  // The picture is read before the wheels turn, so a picture that cannot be read leaves the
  // wheels showing the notch the selector still stands on.
  UpperSwitch->LoadFromFile(notch.pictureFile);
  Wheel1->Redraw(turn->turnsTo);
  Wheel2->Redraw(turn->turnsTo);
  Wheel3->Redraw(turn->turnsTo);
  Wheel4->Redraw(turn->turnsTo);
  UpperSwitch->SetPosition(turn->turnsTo);

  switch (turn->relays) {
    case Relay1OnThenRelay2OffIfLowerPastZero:
      Relay1->SetState(1);
      if (LowerSwitch->Position() > 0) Relay2->SetState(0);
      break;
    case Relay1OffThenRelay2On:
      Relay1->SetState(0);
      Relay2->SetState(1);
      break;
    case Relay2Off: Relay2->SetState(0); break;
    case Relay2OnIfLowerAtZero:
      if (LowerSwitch->Position() == 0) Relay2->SetState(1);
      break;
    case TUpperRelayChange::None: break;
  }

  StoreTarget(*UpperQuantity, notch.upperQuantity);
  StoreTarget(*UpperTemperature, notch.upperTemperature);
  StoreTarget(*SuctionThrottlingValve, notch.suctionThrottlingValve);
  StoreTarget(*BullsEyesFlap, notch.bullsEyesFlap);
  StoreTarget(*WaterTap, notch.waterTap == ByLowerSwitch
                             ? std::int16_t(LowerSwitch->Position() == 0 ? 0 : 5)
                             : notch.waterTap);
  StoreTarget(*LeftRecirculationFlap, notch.leftRecirculationFlap);

  if (turn->sounds == MotorThenSwitch) {
    host_.PlaySound(TSound::Motor);
    host_.PlaySound(TSound::Switch);
  } else {
    host_.PlaySound(TSound::Switch);
    host_.PlaySound(TSound::Motor);
  }
  StartStepping();
}

void TACUmodell::TurnLower(std::int16_t now, std::uint8_t hotZone) {
  const TLowerTurn* turn = nullptr;
  for (const TLowerTurn& row : LowerTurns) {
    if (row.now == now && row.hotZone == hotZone) turn = &row;
  }
  if (turn == nullptr) return;

  LowerSwitch->LoadFromFile(LowerPictureFiles[turn->turnsTo]);
  LowerSwitch->SetPosition(turn->turnsTo);

  switch (turn->relay) {
    case Relay2OffIfRelay1On:
      if (Relay1->State() == 1) Relay2->SetState(0);
      break;
    case Relay2OnIfUpperNotAbove:
      if (UpperSwitch->Position() <= 0) Relay2->SetState(1);
      break;
    case NoRelayChange: break;
  }

  LowerTemperature->SetTarget(turn->turnsTo);

  switch (turn->waterTap) {
    case FiveIfUpperAtOrAbove0:
      if (UpperSwitch->Position() >= 0) WaterTap->SetTarget(5);
      break;
    case FiveIfUpperAbove0Else0: WaterTap->SetTarget(UpperSwitch->Position() > 0 ? 5 : 0); break;
    case NotStored: break;
  }

  LowerWheel->Redraw(turn->turnsTo);
  host_.PlaySound(TSound::Switch);
  host_.PlaySound(TSound::Motor);
  StartStepping();
}

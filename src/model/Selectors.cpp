// Turning the selectors: the pointer arms a turn beside the current notch, a click performs it;
// the keyboard and the wheel ask for the same turns by direction.
#include <algorithm>
#include <span>

#include "model/ACUmodellmodul.h"
#include "model/SelectorZones.h"

namespace {

// clang-format off
// Targets stored by an upper turn, by the notch turned to.
constexpr std::int16_t Unchanged = -1;
// Both markers are negative, so they cannot be mistaken for a target in the table, which is 0 or
// more. StoreTarget knows only Unchanged; TurnUpper must resolve this one before it calls it.
constexpr std::int16_t ByLowerSwitch = -2;  // 0 if the lower selector is at 0, else 5

struct TUpperNotch {
  std::int16_t notch;
  const char* pictureFile;
  // The rows below are filled by position, so the order of these fields must match the table's
  // columns.
  std::int16_t upperQuantity, upperTemperature, suctionThrottlingValve, bullsEyesFlap,
      waterTap, leftRecirculationFlap;
};

// Rows are picked by place, notch + 4, not by searching the notch column: notch -3 is row 1. They
// must therefore run from -4 to 4 without a gap.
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

// The index is the lower notch itself, 0 to 4.
constexpr const char* LowerPictureFiles[] = {
  "Images\\Lower0.jpg", "Images\\Lower1.jpg", "Images\\Lower2.jpg", "Images\\Lower3.jpg",
  "Images\\Lower4.jpg",
};
// clang-format on

using namespace selector;

void StoreTarget(TMotor& actuator, std::int16_t target) {
  if (target != Unchanged) actuator.SetTarget(target);
}

}  // namespace

// A notch out of range gives the picture of the nearest end, so the index stays inside the table:
// an upper notch of 7 is taken as 4, row 8.
const char* TACUmodell::SelectorPictureFile(TSelectorId selector, std::int16_t notch) {
  if (selector == TSelectorId::Upper) {
    return UpperNotches[std::clamp<int>(notch, -4, 4) + 4].pictureFile;
  }
  return LowerPictureFiles[std::clamp<int>(notch, 0, 4)];
}

// Each move disarms first and arms again only over a zone. HotZone keeps its old value off the
// zones, which does no harm because ModelClick looks at ClickArmed before it.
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

// A hot zone stands for the notch turned to. With the upper selector at 0 and the pointer at (380,
// 500), hot zone 5 is armed and a click turns to 1. A second click without a move does nothing, as
// no zone of notch 1 has hot zone 5.
void TACUmodell::ModelClick() {
  if (!ClickArmed) return;
  // The armed zone of the selector's present notch; a zone of the other selector does nothing.
  for (const TZone& zone : UpperZones) {
    if (zone.notch == UpperSwitch->Position() && zone.hotZone == HotZone) {
      TurnUpper(zone);
      break;
    }
  }
  for (const TZone& zone : LowerZones) {
    if (zone.notch == LowerSwitch->Position() && zone.hotZone == HotZone) {
      TurnLower(zone);
      break;
    }
  }
}

// Needs no armed zone: it looks for the row that leads from the present notch to the next one in
// the given direction. Past an end there is none, so a step up from upper notch 4 wants 5 and
// returns false with nothing changed.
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
      TurnUpper(zone);
    } else {
      TurnLower(zone);
    }
    return true;
  }
  return false;
}

void TACUmodell::TurnUpper(const selector::TZone& zone) {
  const TZone* turn = &zone;
  const TUpperNotch& notch = UpperNotches[turn->turnsTo + 4];
  // The old values are taken before anything changes, since the notes further down report each
  // change against them.
  const std::int16_t was = UpperSwitch->Position();
  const std::uint8_t relay1Was = Relay1->State();
  const std::uint8_t relay2Was = Relay2->State();
  const TTargets targetsWere = Targets();

  // The picture is read before the wheels turn, so a picture that cannot be read leaves the
  // wheels showing the notch the selector still stands on.
  UpperSwitch->LoadFromFile(notch.pictureFile);
  Wheel1->Redraw(turn->turnsTo);
  Wheel2->Redraw(turn->turnsTo);
  Wheel3->Redraw(turn->turnsTo);
  Wheel4->Redraw(turn->turnsTo);
  UpperSwitch->SetPosition(turn->turnsTo);
  Note(TUnitEventKind::SelectorTurned, TPartId::UpperSelector, was, turn->turnsTo);
  for (TPartId wheel : {TPartId::Wheel1, TPartId::Wheel2, TPartId::Wheel3, TPartId::Wheel4}) {
    Note(TUnitEventKind::WheelChanged, wheel, was, turn->turnsTo);
  }

  // Turning from -1 to 0 with the lower selector at 2 sets Relay1 to 1 and Relay2 to 0; with the
  // lower selector at 0, this step leaves Relay2 alone.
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
    case None: break;
  }
  // Settle comes before NoteRelays, so the relays are compared with their old states only after it
  // has run.
  Settle();
  NoteRelays(relay1Was, relay2Was);

  StoreTarget(*UpperQuantity, notch.upperQuantity);
  StoreTarget(*UpperTemperature, notch.upperTemperature);
  StoreTarget(*SuctionThrottlingValve, notch.suctionThrottlingValve);
  StoreTarget(*BullsEyesFlap, notch.bullsEyesFlap);
  // Turning to 0 stores 5 with the lower selector at 3, and 0 with it at 0. TurnLower keeps to the
  // same rule while the upper selector stands at 0.
  StoreTarget(*WaterTap, notch.waterTap == ByLowerSwitch
                             ? std::int16_t(LowerSwitch->Position() == 0 ? 0 : 5)
                             : notch.waterTap);
  StoreTarget(*LeftRecirculationFlap, notch.leftRecirculationFlap);
  NoteTargets(targetsWere);

  if (turn->sounds == MotorThenSwitch) {
    Play(TSound::Motor, TPartId::UpperSelector);
    Play(TSound::Switch, TPartId::UpperSelector);
  } else {
    Play(TSound::Switch, TPartId::UpperSelector);
    Play(TSound::Motor, TPartId::UpperSelector);
  }
  StartStepping();
}

// Follows the order of TurnUpper, except that the wheel is redrawn near the end. The picture is
// loaded first here too, so if that throws, the position, relays and targets are still as they
// were.
void TACUmodell::TurnLower(const selector::TZone& zone) {
  const TZone* turn = &zone;
  const std::int16_t was = LowerSwitch->Position();
  const std::uint8_t relay1Was = Relay1->State();
  const std::uint8_t relay2Was = Relay2->State();
  const TTargets targetsWere = Targets();

  LowerSwitch->LoadFromFile(LowerPictureFiles[turn->turnsTo]);
  LowerSwitch->SetPosition(turn->turnsTo);
  Note(TUnitEventKind::SelectorTurned, TPartId::LowerSelector, was, turn->turnsTo);

  // Only turns between 0 and 1 touch Relay2. Going up to 1 clears it if Relay1 is at 1; going back
  // to 0 sets it if the upper selector is at 0 or below.
  switch (turn->relay) {
    case Relay2OffIfRelay1On:
      if (Relay1->State() == 1) Relay2->SetState(0);
      break;
    case Relay2OnIfUpperNotAbove:
      if (UpperSwitch->Position() <= 0) Relay2->SetState(1);
      break;
    case NoRelayChange: break;
  }
  Settle();
  NoteRelays(relay1Was, relay2Was);

  // The lower notch number is itself the target: notch 3 stores 3.
  LowerTemperature->SetTarget(turn->turnsTo);

  switch (turn->waterTap) {
    case FiveIfUpperAtOrAbove0:
      if (UpperSwitch->Position() >= 0) WaterTap->SetTarget(5);
      break;
    // Reached on the turn from 1 to 0: the upper selector at 2 gives 5, at 0 or below it gives 0.
    case FiveIfUpperAbove0Else0: WaterTap->SetTarget(UpperSwitch->Position() > 0 ? 5 : 0); break;
    case NotStored: break;
  }
  NoteTargets(targetsWere);

  LowerWheel->Redraw(turn->turnsTo);
  Note(TUnitEventKind::WheelChanged, TPartId::LowerWheel, was, turn->turnsTo);
  Play(TSound::Switch, TPartId::LowerSelector);
  Play(TSound::Motor, TPartId::LowerSelector);
  StartStepping();
}

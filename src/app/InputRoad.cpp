/*
 * Forwards the unit's whole interface to the model's own unit, so callers can hold this object as
 * if it were the unit. Commands go through Run, which adds the handler guard and the null check;
 * turns, lever moves, clicks, restores and circuit changes then call inputHandled_. Reads and
 * listener registration bypass the guard.
 */
#include "app/InputRoad.h"

#include <utility>

#include "platform/Bitmap.h"

TInputRoad::TInputRoad(THandlerGuard& guard, std::function<TUnit*()> unit,
                       std::function<void()> inputHandled)
    : guard_(guard), unit_(std::move(unit)), inputHandled_(std::move(inputHandled)) {}

// The source is asked at each call, so a unit replaced or released since is never used from a
// stale pointer.
TUnit& TInputRoad::Unit() const { return *unit_(); }

void TInputRoad::Run(THandlerSource source, const std::function<void(TUnit&)>& command) {
  guard_.Run(source, [&] {
    // With no unit the command is skipped without an error.
    if (TUnit* unit = unit_()) command(*unit);
  });
}

// Reading: only while there is a unit (the rooms ask their unit source first).
TUnitState TInputRoad::State() const { return Unit().State(); }
TDiagramArea TInputRoad::PartArea(TPartId part) const { return Unit().PartArea(part); }
const TBitmap& TInputRoad::Picture() const { return Unit().Picture(); }
int TInputRoad::Width() const { return Unit().Width(); }
int TInputRoad::Height() const { return Unit().Height(); }
int TInputRoad::RenderScale() const { return Unit().RenderScale(); }
bool TInputRoad::WholePictureChanged() const { return Unit().WholePictureChanged(); }
std::span<const TDiagramArea> TInputRoad::ChangedAreas() const { return Unit().ChangedAreas(); }

bool TInputRoad::TurnSelector(TSelectorId selector, TNotchDirection direction) {
  bool turned = false;
  Run(THandlerSource::Click, [&](TUnit& unit) { turned = unit.TurnSelector(selector, direction); });
  // Stays false when there is no unit or the command throws, so only a turn that took effect is
  // reported.
  if (turned) inputHandled_();
  return turned;
}

void TInputRoad::MoveLever(TLeverId lever, int position) {
  Run(lever == TLeverId::Upper ? THandlerSource::UpperLever : THandlerSource::LowerLever,
      [&](TUnit& unit) { unit.MoveLever(lever, position); });
  // Called even if the move failed, so that the window can bring its lever back to the unit's
  // position.
  inputHandled_();
}

void TInputRoad::PointerMove(int x, int y) {
  // Pointer moves, steps and composing do not count as handled input, so inputHandled_ is not
  // called for them.
  Run(THandlerSource::PointerMove, [&](TUnit& unit) { unit.PointerMove(x, y); });
}

void TInputRoad::Click() {
  Run(THandlerSource::Click, [](TUnit& unit) { unit.Click(); });
  inputHandled_();
}

void TInputRoad::Step() {
  Run(THandlerSource::StepTimer, [](TUnit& unit) { unit.Step(); });
}

void TInputRoad::Compose() {
  Run(THandlerSource::Paint, [](TUnit& unit) { unit.Compose(); });
}

void TInputRoad::SetRenderScale(int scale) {
  Run(THandlerSource::Paint, [&](TUnit& unit) { unit.SetRenderScale(scale); });
}

void TInputRoad::Restore(const TUnitState& state) {
  Run(THandlerSource::Menu, [&](TUnit& unit) { unit.Restore(state); });
  inputHandled_();
}

void TInputRoad::FollowCircuit(TUnitCircuit* circuit) {
  Run(THandlerSource::Menu, [&](TUnit& unit) { unit.FollowCircuit(circuit); });
  inputHandled_();
}

void TInputRoad::Listen(TUnitObserver* listener) {
  if (TUnit* unit = unit_()) unit->Listen(listener);
}

void TInputRoad::StopListening(TUnitObserver* listener) {
  if (TUnit* unit = unit_()) unit->StopListening(listener);
}

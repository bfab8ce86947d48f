// The model's face: every command and the state go straight to the model.
#include "model/ModelUnit.h"

#include "model/ACUmodellmodul.h"

TUnitState TModelUnit::State() const { return model_.State(); }

// A width in the parts table decides the area; without one the picture's size does, divided by its
// scale to give diagram pixels: 80 pixels at scale 2 count as 40. A part with neither gets an
// empty area at its place.
TDiagramArea TModelUnit::PartArea(TPartId part) const {
  const TPartRow& row = Part(part);
  if (row.width > 0) return {row.left, row.top, row.width, row.height};
  const TImage* image = model_.PartImage(part);
  if (image == nullptr) return {row.left, row.top, 0, 0};
  const TBitmap& picture = image->Picture();
  return {row.left, row.top, picture.Width() / picture.Scale(), picture.Height() / picture.Scale()};
}

const TBitmap& TModelUnit::Picture() const { return model_.Picture(); }
int TModelUnit::Width() const { return model_.Width(); }
int TModelUnit::Height() const { return model_.Height(); }
int TModelUnit::RenderScale() const { return model_.RenderScale(); }
bool TModelUnit::WholePictureChanged() const { return model_.WholePictureChanged(); }
std::span<const TDiagramArea> TModelUnit::ChangedAreas() const { return model_.ChangedAreas(); }

bool TModelUnit::TurnSelector(TSelectorId selector, TNotchDirection direction) {
  return model_.TurnSelector(selector, direction);
}

// Any lever other than Upper moves the lower one, and the position is passed on unchecked.
void TModelUnit::MoveLever(TLeverId lever, int position) {
  if (lever == TLeverId::Upper) {
    model_.PushPullUpperAirChange(position);
  } else {
    model_.PushPullLowerAirChange(position);
  }
}

void TModelUnit::PointerMove(int x, int y) { model_.ModelMouseMove(x, y); }
void TModelUnit::Click() { model_.ModelClick(); }
void TModelUnit::Step() { model_.StepActuators(); }
// Composes with the dashes at their present phase; the phase advances in TACUmodell::Paint, which
// is not called here.
void TModelUnit::Compose() { model_.ComposeFrame(); }
void TModelUnit::SetRenderScale(int scale) { model_.SetRenderScale(scale); }
void TModelUnit::Listen(TUnitObserver* listener) { model_.Listen(listener); }
void TModelUnit::StopListening(TUnitObserver* listener) { model_.StopListening(listener); }
void TModelUnit::Restore(const TUnitState& state) { model_.Restore(state); }
// Null ends the following: the model clears the circuit's outcome and starts stepping again if an
// actuator is short of its target.
void TModelUnit::FollowCircuit(TUnitCircuit* circuit) { model_.FollowCircuit(circuit); }

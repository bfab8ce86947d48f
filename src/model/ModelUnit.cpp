// The model's face: the one place outside the model's own handlers that reads its members.
#include "model/ModelUnit.h"

#include "model/ACUmodellmodul.h"

TUnitState TModelUnit::State() const {
  TUnitState state;
  state.selectors = {model_.UpperSwitch->Position(), model_.LowerSwitch->Position()};
  state.levers = {model_.UpperAirPosition, model_.LowerAirPosition};
  state.relays = {model_.Relay1->State(), model_.Relay2->State()};
  for (TPartId id : AllActuators) {
    const TMotor& actuator = model_.Actuator(id);
    state.positions[ActuatorIndex(id)] = actuator.Position();
    state.targets[ActuatorIndex(id)] = actuator.Target();
  }
  state.stepping = model_.Stepping();
  return state;
}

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
void TModelUnit::Compose() { model_.ComposeFrame(); }
void TModelUnit::SetRenderScale(int scale) { model_.SetRenderScale(scale); }
void TModelUnit::Observe(TUnitObserver* observer) { model_.Observe(observer); }
void TModelUnit::Restore(const TUnitState& state) { model_.Restore(state); }

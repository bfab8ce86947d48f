#include "model/Setting.h"

namespace {

// The most turns a selector's travel takes: from -4 to 4.
constexpr int WholeTravel = 8;

}  // namespace

void TurnSelectorTo(TUnit& unit, TSelectorId selector, int notch) {
  for (int turn = 0; turn < WholeTravel; ++turn) {
    const int now = unit.State().Selector(selector);
    if (now == notch) break;
    if (!unit.TurnSelector(selector,
                           now < notch ? TNotchDirection::Higher : TNotchDirection::Lower))
      break;
  }
}

void StepUntilStill(TUnit& unit, int ticks) {
  for (int tick = 0; tick < ticks && unit.State().stepping; ++tick) unit.Step();
}

void BringToSetting(TUnit& unit, const TUnitState& setting, int ticks) {
  for (TSelectorId selector : {TSelectorId::Upper, TSelectorId::Lower}) {
    TurnSelectorTo(unit, selector, setting.Selector(selector));
  }
  for (TLeverId lever : {TLeverId::Upper, TLeverId::Lower}) {
    if (unit.State().Lever(lever) != setting.Lever(lever))
      unit.MoveLever(lever, setting.Lever(lever));
  }
  StepUntilStill(unit, ticks);
}

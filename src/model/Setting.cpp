/*
 * Decides every turn, lever move and tick from a fresh State() of the unit, so a setting already
 * partly reached takes only the commands still needed. The controls are set first and the
 * actuators stepped afterwards.
 */
#include "model/Setting.h"

#include "model/Names.h"

void TurnSelectorTo(TUnit& unit, TSelectorId selector, int notch) {
  // At most the selector's whole travel, whatever the unit answers.
  const TPartId part =
      selector == TSelectorId::Upper ? TPartId::UpperSelector : TPartId::LowerSelector;
  const int travel = ControlHighest(part) - ControlLowest(part);
  for (int turn = 0; turn < travel; ++turn) {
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
  // The levers follow the selectors because the upper lever starts the actuators only while the
  // upper selector stands at 0 or above.
  for (TLeverId lever : {TLeverId::Upper, TLeverId::Lower}) {
    if (unit.State().Lever(lever) != setting.Lever(lever))
      unit.MoveLever(lever, setting.Lever(lever));
  }
  StepUntilStill(unit, ticks);
}

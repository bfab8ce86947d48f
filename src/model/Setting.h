#pragma once

#include "model/Unit.h"

// Bringing the unit to a setting through its own commands, as a user's clicks would: what
// lessons, practice and the state files use to set the controls.

// Turns a selector notch by notch towards `notch`, at most its whole travel, stopping where the
// unit refuses a turn.
void TurnSelectorTo(TUnit& unit, TSelectorId selector, int notch);

// The selectors, then the levers, to a state's; then steps until the actuators stop (at most
// `ticks` step ticks).
void BringToSetting(TUnit& unit, const TUnitState& setting, int ticks);

// Steps until the actuators stop, at most `ticks` step ticks.
void StepUntilStill(TUnit& unit, int ticks);

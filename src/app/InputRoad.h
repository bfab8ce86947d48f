#pragma once

#include <functional>

#include "model/Unit.h"
#include "platform/Errors.h"

// The one road by which anything outside the model acts on the unit: clicks, pointer moves,
// keys, the wheel, the levers (and whatever acts for the user later). Every command runs in
// the window's handler guard, so an error is shown and the program carries on; a command that
// may have changed the unit is then reported as an input handled (the window shows it at once
// while the animation is paused, and its levers follow the unit). Reading passes straight to
// the unit.
class TInputRoad : public TUnit {
 public:
  // `unit` gives the model's own face (null while there is no model); `inputHandled` runs
  // after every turn, lever move and click.
  TInputRoad(THandlerGuard& guard, std::function<TUnit*()> unit,
             std::function<void()> inputHandled);

  TUnitState State() const override;
  TDiagramArea PartArea(TPartId part) const override;
  const TBitmap& Picture() const override;
  int Width() const override;
  int Height() const override;
  int RenderScale() const override;
  bool WholePictureChanged() const override;
  std::span<const TDiagramArea> ChangedAreas() const override;

  bool TurnSelector(TSelectorId selector, TNotchDirection direction) override;
  void MoveLever(TLeverId lever, int position) override;
  void PointerMove(int x, int y) override;
  void Click() override;
  void Step() override;
  void Compose() override;
  void SetRenderScale(int scale) override;
  void Restore(const TUnitState& state) override;
  void Listen(TUnitObserver* listener) override;
  void StopListening(TUnitObserver* listener) override;
  void FollowCircuit(TUnitCircuit* circuit) override;

 private:
  TUnit& Unit() const;
  // Runs a command on the unit, when there is one, in the guard.
  void Run(THandlerSource source, const std::function<void(TUnit&)>& command);

  THandlerGuard& guard_;
  std::function<TUnit*()> unit_;
  std::function<void()> inputHandled_;
};

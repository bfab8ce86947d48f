/*
 * Adapts a TACUmodell to the TUnit interface, so that code holding a TUnit reaches the model
 * through virtual calls. It keeps no state besides a reference, so several of these on one model
 * all show the same unit.
 */
#pragma once

#include "model/Unit.h"

// Declared only, as a reference needs no more; the source file includes the full class.
class TACUmodell;

// The model's own face: reads its state and gives its commands straight to it, with no guard.
class TModelUnit : public TUnit {
 public:
  explicit TModelUnit(TACUmodell& model) : model_(model) {}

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
  // Not owned: the model must outlive this object.
  TACUmodell& model_;
};

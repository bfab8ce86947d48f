#pragma once

#include <functional>
#include <memory>

#include "view/PaceController.h"
#include "view/SoundGate.h"
#include "view/ViewSettings.h"

class QAction;
class QMenu;
class QObject;
class QWidget;
class TTimer;
class TZoomArea;

// The View menu: the pace of the animation (pause and resume, a single step, slow motion),
// sound on and off, and the zoom. Its keys are window-wide, so a focused control does not
// take them, and they act whatever control holds the keyboard, also where the window's
// shortcuts do not reach (a window that has the keyboard without being the active one, as
// without a window manager). Slow motion, sound and zoom are remembered (TViewSettings);
// every start runs.
class TViewControls {
 public:
  struct TParts {
    TTimer& stepTimer;
    TTimer& frameTimer;
    TSoundGate::TPlayerOf playerOf;
    TZoomArea& zoomArea;
    // Composes the present frame again without moving the animation on (the dashes stay
    // where they are), so that a change made while paused shows.
    std::function<void()> recomposeFrame;
  };

  // Fills the menu and applies the remembered settings.
  TViewControls(QMenu& menu, TParts parts);
  TViewControls(const TViewControls&) = delete;
  TViewControls& operator=(const TViewControls&) = delete;

  TPaceController& Pace() { return pace_; }
  TSoundGate& Sounds() { return sounds_; }

  // The user changed something in the model (a knob, a lever): shown at once while paused.
  void InputHandled();

  // A control that may hold the keyboard: the View keys pressed on it act as the menu's.
  void TakeKeysFrom(QWidget& control);

  QAction& PauseAction() const { return *pause_; }
  QAction& StepAction() const { return *step_; }
  QAction& SlowMotionAction() const { return *slowMotion_; }
  QAction& SoundAction() const { return *sound_; }
  QAction& ZoomInAction() const { return *zoomIn_; }
  QAction& ZoomOutAction() const { return *zoomOut_; }
  QAction& ActualSizeAction() const { return *actualSize_; }
  QAction& FitToWindowAction() const { return *fitToWindow_; }

 private:
  void SetPaused(bool paused);
  void SetZoom(double zoom);

  // Triggers the enabled action one of whose keys the key press is; true when one was.
  bool TriggerByKey(int key, int modifiers);

  TParts parts_;
  std::unique_ptr<QObject> keyFilter_;
  TPaceController pace_;
  TSoundGate sounds_;
  TViewSettings settings_;
  QAction* pause_ = nullptr;
  QAction* step_ = nullptr;
  QAction* slowMotion_ = nullptr;
  QAction* sound_ = nullptr;
  QAction* zoomIn_ = nullptr;
  QAction* zoomOut_ = nullptr;
  QAction* actualSize_ = nullptr;
  QAction* fitToWindow_ = nullptr;
};

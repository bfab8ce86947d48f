/*
 * Fills the View menu and wires its actions to the pace controller, the sound gate and the zoom
 * area, saving slow motion, sound and zoom as they change. Keys reach the actions in two ways:
 * through Qt's window shortcuts, and through an event filter on the controls that looks a key
 * press up in the same shortcut lists. Pausing goes through SetPaused, which keeps timers, sounds
 * and menu in step. The constructor creates all actions first and applies the loaded settings
 * last, so the handlers find every member in place.
 */
#include "view/ViewControls.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QWidget>

#include "view/Zoom.h"
#include "view/ZoomArea.h"

namespace {

constexpr const char* PauseText = "Pause";
constexpr const char* ResumeText = "Resume";

QAction* AddAction(QMenu& menu, const char* text, const QList<QKeySequence>& keys) {
  QAction* action = menu.addAction(text);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  return action;
}

// Hands the key presses that reach a control to the View menu's actions.
class TKeyFilter : public QObject {
 public:
  explicit TKeyFilter(std::function<bool(int key, int modifiers)> trigger)
      : trigger_(std::move(trigger)) {}

 protected:
  // Returning true ends the event here, so a key that matched a shortcut does not reach the
  // control as well.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return trigger_(key->key(), static_cast<int>(key->modifiers()));
  }

 private:
  std::function<bool(int, int)> trigger_;
};

}  // namespace

// parts_ is declared before pace_ and sounds_ and so is initialised first; they must read the
// member, because the parameter has been moved from.
TViewControls::TViewControls(QMenu& menu, TParts parts)
    : parts_(std::move(parts)),
      pace_(parts_.stepTimer, parts_.frameTimer),
      sounds_(parts_.playerOf),
      settings_(TViewSettings::Load()) {
  pause_ = AddAction(menu, PauseText, {QKeySequence(Qt::Key_Space)});
  QObject::connect(pause_, &QAction::triggered, [this] { SetPaused(!pace_.Paused()); });
  step_ = AddAction(menu, "Step", {QKeySequence(Qt::Key_Period)});
  // Matches the pace controller's initial running state; afterwards SetPaused keeps the two
  // together.
  step_->setEnabled(false);
  QObject::connect(step_, &QAction::triggered, [this] { pace_.Step(); });
  slowMotion_ = AddAction(menu, "Slow motion", {QKeySequence(Qt::Key_S)});
  slowMotion_->setCheckable(true);
  QObject::connect(slowMotion_, &QAction::toggled, [this](bool slow) {
    pace_.SetSlowMotion(slow);
    settings_.slowMotion = slow;
    settings_.Save();
  });
  sound_ = AddAction(menu, "Sound", {QKeySequence(Qt::Key_M)});
  sound_->setCheckable(true);
  // Checked before the handler is connected, so this default does not overwrite the stored choice.
  sound_->setChecked(true);
  QObject::connect(sound_, &QAction::toggled, [this](bool on) {
    sounds_.SetSoundOn(on);
    settings_.soundOn = on;
    settings_.Save();
  });

  menu.addSeparator();
  // Ctrl with the equals key lets the plus key work without Shift on keyboards where the two share
  // a key.
  zoomIn_ = AddAction(menu, "Zoom in",
                      {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  QObject::connect(zoomIn_, &QAction::triggered,
                   [this] { SetZoom(Zoom::In(parts_.zoomArea.Zoom())); });
  zoomOut_ = AddAction(menu, "Zoom out", {QKeySequence(QKeySequence::ZoomOut)});
  QObject::connect(zoomOut_, &QAction::triggered,
                   [this] { SetZoom(Zoom::Out(parts_.zoomArea.Zoom())); });
  actualSize_ = AddAction(menu, "Actual size", {QKeySequence(Qt::CTRL | Qt::Key_0)});
  QObject::connect(actualSize_, &QAction::triggered, [this] { SetZoom(Zoom::Actual); });
  fitToWindow_ = AddAction(menu, "Fit to window", {QKeySequence(Qt::CTRL | Qt::Key_F)});
  QObject::connect(fitToWindow_, &QAction::triggered,
                   [this] { SetZoom(parts_.zoomArea.FitZoom()); });

  // The remembered choices; toggling the actions applies them (and saves them unchanged).
  slowMotion_->setChecked(settings_.slowMotion);
  // toggled comes only when the state differs: a remembered "on" changes nothing here, while "off"
  // runs the handler and reaches the gate.
  sound_->setChecked(settings_.soundOn);
  // Set on the area directly, since SetZoom would write the settings straight back.
  parts_.zoomArea.SetZoom(settings_.zoom);
}

void TViewControls::TakeKeysFrom(QWidget& control) {
  // One filter, made on first use and owned here, serves all controls. Qt drops a destroyed filter
  // from the objects it was installed on.
  if (!keyFilter_) {
    keyFilter_ = std::make_unique<TKeyFilter>(
        [this](int key, int modifiers) { return TriggerByKey(key, modifiers); });
  }
  control.installEventFilter(keyFilter_.get());
}

bool TViewControls::TriggerByKey(int key, int modifiers) {
  // The number-pad flag is dropped, so that keys there match the same shortcuts.
  const Qt::KeyboardModifiers held =
      Qt::KeyboardModifiers(modifiers) & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
  // A key that needs Shift on some keyboards ("+") matches with or without it.
  const QKeySequence pressed[] = {
      QKeySequence(QKeyCombination(held, Qt::Key(key))),
      QKeySequence(QKeyCombination(held & ~Qt::ShiftModifier, Qt::Key(key)))};
  // The second form also lets Shift+S find the plain S of slow motion.
  for (QAction* action :
       {pause_, step_, slowMotion_, sound_, zoomIn_, zoomOut_, actualSize_, fitToWindow_}) {
    for (const QKeySequence& shortcut : action->shortcuts()) {
      if (shortcut != pressed[0] && shortcut != pressed[1]) continue;
      // A disabled action still counts as found: the period key does nothing while the animation
      // runs, yet it is not passed on to the control.
      if (action->isEnabled()) action->trigger();
      return true;
    }
  }
  return false;
}

// While running this does nothing; an empty recomposeFrame is allowed.
void TViewControls::InputHandled() {
  if (pace_.Paused() && parts_.recomposeFrame) parts_.recomposeFrame();
}

void TViewControls::SetPaused(bool paused) {
  pace_.SetPaused(paused);
  sounds_.SetPaused(paused);
  // The text names what the next press will do, not the present state.
  pause_->setText(paused ? ResumeText : PauseText);
  step_->setEnabled(paused);
}

void TViewControls::SetZoom(double zoom) {
  parts_.zoomArea.SetZoom(zoom);
  // Read back from the area, so that the zoom in effect is saved rather than the one asked for.
  settings_.zoom = parts_.zoomArea.Zoom();
  settings_.Save();
}

/*
 * Offers each event of the view and the watched controls to the attached listeners, kept in an
 * array whose slots follow the order table. The object is a child of the view, which therefore
 * owns and deletes it.
 */
#include "view/ViewInput.h"

#include <QWidget>
#include <algorithm>

namespace {

// A listener missing from the table gives the table's size, one past the last slot. The assertions
// below rule that out, so Attach can index with the result unchecked.
constexpr std::size_t PlaceOf(TViewListener listener) {
  for (std::size_t index = 0; index < std::size(ViewListenerOrder); ++index)
    if (ViewListenerOrder[index] == listener) return index;
  return std::size(ViewListenerOrder);
}

// Every listener has exactly one place in the order.
static_assert(PlaceOf(TViewListener::ProbeTool) < std::size(ViewListenerOrder));
static_assert(PlaceOf(TViewListener::Explorer) < std::size(ViewListenerOrder));
static_assert(PlaceOf(TViewListener::Keyboard) < std::size(ViewListenerOrder));

}  // namespace

TViewInput::TViewInput(QWidget& view) : QObject(&view) { view.installEventFilter(this); }

void TViewInput::Attach(TViewListener place, QObject& listener) {
  listeners_[PlaceOf(place)] = &listener;
}

void TViewInput::WatchControl(QWidget& control) {
  // A QPointer turns null when its control is destroyed, so a new control at the same address is
  // not mistaken for one already watched.
  if (std::find(controls_.begin(), controls_.end(), &control) != controls_.end()) return;
  controls_.emplace_back(&control);
  control.installEventFilter(this);
}

bool TViewInput::eventFilter(QObject* watched, QEvent* event) {
  // A copy: a listener may attach another while it handles the event.
  const auto listeners = listeners_;
  // A listener destroyed by an earlier one during this event is null here and is skipped.
  for (const QPointer<QObject>& listener : listeners)
    if (listener && listener->eventFilter(watched, event)) return true;
  return false;
}

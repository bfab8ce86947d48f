/*
 * Widens a window to make room for a panel and undoes that later; the caller keeps the returned
 * size between the two calls.
 */
#include "view/PanelRoom.h"

#include <QScreen>
#include <QWidget>

namespace {

bool KeepsItsSize(const QWidget& window) {
  return window.isMaximized() || window.isFullScreen() || !window.isVisible();
}

}  // namespace

QSize GrowWindow(QWidget& window, QSize extra) {
  if (KeepsItsSize(window)) return {};
  const QSize before = window.size();
  QSize size = before + extra;
  if (const QScreen* screen = window.screen()) {
    // The old size is applied last, so a window larger than the screen does not shrink. A width of
    // 1000 plus 300 on a 1200 screen gives 1200, and 200 is returned.
    size = size.boundedTo(screen->availableGeometry().size()).expandedTo(before);
  }
  window.resize(size);
  return size - before;
}

void GiveRoomBack(QWidget& window, QSize& added) {
  const QSize giving = added;
  // Cleared before the early return, so a window that keeps its size now is not shrunk by this
  // amount later.
  added = {};
  if ((giving.width() <= 0 && giving.height() <= 0) || KeepsItsSize(window)) return;
  window.resize(window.size() - giving);
}

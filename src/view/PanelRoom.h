#pragma once

#include <QSize>

class QWidget;

// A panel (a trace, a legend, a lesson) takes its room beside or below the diagram, not from
// it: the window grows by the panel's size while it shows, as far as the screen allows, and
// gives exactly that back when it goes. A maximized, full-screen or hidden window keeps its
// size.

// Grows `window` by `extra` and returns what it added.
QSize GrowWindow(QWidget& window, QSize extra);
// Takes back what GrowWindow added, and forgets it.
void GiveRoomBack(QWidget& window, QSize& added);

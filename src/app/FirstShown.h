#pragma once

#include <QWidget>
#include <functional>

// Runs `work` once, in the event loop's turn after `window` first appeared on the screen (its
// first expose, by which it has been mapped and painted); or after `latestMs` if no expose comes
// by then (a window started minimised, a platform without expose events). For work the window
// does not need in order to show itself, so that it does not hold up the first picture.
void AfterFirstShown(QWidget& window, std::function<void()> work, int latestMs = 2000);

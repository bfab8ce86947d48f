/*
 * Reads and writes the View menu choices through a default-constructed QSettings. Its storage
 * place follows the application's organization and application names, so these must be set before
 * Load runs.
 */
#include "view/ViewSettings.h"

#include <QSettings>

#include "view/Zoom.h"

namespace {

constexpr const char* ZoomKey = "view/zoom";
constexpr const char* SlowMotionKey = "view/slowMotion";
constexpr const char* SoundOnKey = "view/soundOn";

}  // namespace

TViewSettings TViewSettings::Load() {
  const QSettings settings;
  TViewSettings loaded;
  bool isNumber = false;
  const double zoom = settings.value(ZoomKey, loaded.zoom).toDouble(&isNumber);
  // Stored text that is no number leaves the default; a number outside the zoom range is clamped.
  if (isNumber) loaded.zoom = Zoom::Clamped(zoom);
  loaded.slowMotion = settings.value(SlowMotionKey, loaded.slowMotion).toBool();
  loaded.soundOn = settings.value(SoundOnKey, loaded.soundOn).toBool();
  return loaded;
}

void TViewSettings::Save() const {
  QSettings settings;
  settings.setValue(ZoomKey, zoom);
  settings.setValue(SlowMotionKey, slowMotion);
  settings.setValue(SoundOnKey, soundOn);
}

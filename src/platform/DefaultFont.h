#pragma once

#include <QFont>
#include <span>
#include <thread>

#include "platform/TextRoom.h"

// The program's default face, the one place that says which face and pixel size its text
// uses: a condensed sans at 11 pixels, narrow enough that the diagram's captions and the About
// page's lines fit where they are placed; or, after FitDefaultFont found that face missing,
// the face and size it chose.
QFont DefaultFont();

// Checks the face the font system actually gives for the condensed sans. Where it is another
// face (fontconfig falls back to a wider one), chooses the plain sans face at the largest
// pixel size, 11 down to 6, at which every text of `rooms` fits its room, and makes that the
// default face from then on. Call once at start-up, before any text is measured or drawn.
// Returns the default face.
QFont FitDefaultFont(std::span<const TTextRoom> rooms);

// Reads the system's font configuration (fontconfig's, on which Qt's font database stands) on
// a thread of its own, so that it is ready by the time the first font is needed: made first
// thing at start-up, while the application connects to the display, and waited for before the
// first font is used (FitDefaultFont). Reading it takes as long as a tenth of the program's
// start. Fontconfig reads its configuration once, whichever thread asks first; a thread that
// asks meanwhile waits for it.
class TFontConfigurationAhead {
 public:
  TFontConfigurationAhead();
  ~TFontConfigurationAhead() { Wait(); }
  TFontConfigurationAhead(const TFontConfigurationAhead&) = delete;
  TFontConfigurationAhead& operator=(const TFontConfigurationAhead&) = delete;

  void Wait();

 private:
  std::thread reader_;
};

// True when the ink of the room's text, drawn in `font` at the room's left edge, ends before
// the room's limit.
bool TextFits(const QFont& font, const TTextRoom& room);

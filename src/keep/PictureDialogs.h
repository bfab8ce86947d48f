#pragma once

#include <optional>

#include "keep/Picture.h"

class QWidget;

// Asks how to export a picture in a format: the scale (PNG only), the legend, the caption,
// the cable codes and black-and-white ink. Empty when cancelled.
std::optional<TPictureOptions> AskPictureOptions(QWidget* parent, TPictureFormat format,
                                                 const TPictureOptions& initial);

// Prints the unit's drawing with the legend and the caption through the print preview, whose
// tool bar offers a black-and-white choice (also taken when the printer is set to grey).
// The preview comes from the print module, loaded at the first print; without it raises
// EPlatformError saying why.
void PrintWithPreview(QWidget* parent, TUnit& unit, const TPictureOptions& initial);

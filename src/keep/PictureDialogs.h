#pragma once

#include <functional>
#include <optional>

#include "keep/Picture.h"
#include "platform/PrintPreview.h"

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

// Pages to print: how many, and how each is painted (into its printable area at the painter's
// origin, in the ink chosen).
struct TPages {
  const char* documentName = "";
  TPrintInk startInk = TPrintInk::Colour;
  int count = 1;
  std::function<void(QPainter& painter, const QRectF& page, TPrintInk ink, int index)> paint;
};
// Prints them through the print preview (the print module, loaded at the first print); without
// it raises EPlatformError saying why.
void PrintPages(QWidget* parent, const TPages& pages);

/*
 * Loads a holder's picture and draws it.
 */
#include "platform/Image.h"

#include "platform/Canvas.h"
#include "platform/PictureFile.h"

void TImage::LoadFromFile(std::string_view name) {
  LoadPictureFile(name, picture_);
  // Set last, so a load that throws leaves the earlier name in place.
  fileName_.assign(name);
}

void TImage::DrawInto(TCanvas& canvas, int x, int y) const {
  if (picture_.Empty()) return;
  canvas.Draw(x, y, picture_, transparent_ ? TTransparency::BottomLeftKey : TTransparency::Opaque);
}

#include "platform/Image.h"

#include "platform/Canvas.h"
#include "platform/PictureFile.h"

void TImage::LoadFromFile(std::string_view name) { LoadPictureFile(name, picture_); }

void TImage::DrawInto(TCanvas& canvas, int x, int y) const {
  if (picture_.Empty()) return;
  canvas.Draw(x, y, picture_, transparent_ ? TTransparency::BottomLeftKey : TTransparency::Opaque);
}

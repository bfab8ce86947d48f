#include "model/FrameLayers.h"

#include <algorithm>

#include "platform/Canvas.h"

namespace {

// Room for the marks of the busiest state of the controls, so that frames do not allocate.
constexpr std::size_t MarkRoom = 128;

}  // namespace

std::vector<std::int64_t>& TFrameLayers::NewKey() {
  key_.clear();
  return key_;
}

bool TFrameLayers::Begin(TBitmap& buffer) {
  const int scale = buffer.Scale();
  const bool fromTheGround =
      !belowMarksValid_ || key_ != lastKey_ || buffer.Version() != bufferVersion_ ||
      belowMarks_.Width() != buffer.Width() || belowMarks_.Height() != buffer.Height() ||
      belowMarks_.Scale() != scale;
  key_.swap(lastKey_);
  // Both lists keep room for a whole key, so that the next frames do not allocate.
  if (key_.capacity() < lastKey_.size()) key_.reserve(lastKey_.size());
  bufferWidth_ = buffer.Width() / scale;
  bufferHeight_ = buffer.Height() / scale;
  fromTheGround_ = fromTheGround;
  if (marks_.capacity() < MarkRoom) {
    marks_.reserve(MarkRoom);
    lastMarks_.reserve(MarkRoom);
    changed_.reserve(2 * MarkRoom);
  }
  if (fromTheGround) {
    belowMarksValid_ = false;
    lastMarks_.clear();
  } else {
    TCanvas& canvas = buffer.Canvas();
    for (const TDiagramArea& area : lastMarks_)
      canvas.CopyRect(area.x, area.y, area.width, area.height, belowMarks_, area.x, area.y);
  }
  marks_.clear();
  return fromTheGround;
}

void TFrameLayers::KeepBelowMarks(const TBitmap& buffer) {
  if (!fromTheGround_) return;
  if (belowMarks_.Scale() != buffer.Scale()) belowMarks_.SetScale(buffer.Scale());
  if (belowMarks_.Width() != buffer.Width() || belowMarks_.Height() != buffer.Height())
    belowMarks_.SetSize(buffer.Width(), buffer.Height());
  TCanvas& canvas = belowMarks_.Canvas();
  for (const TDiagramArea& area : marks_)
    canvas.CopyRect(area.x, area.y, area.width, area.height, buffer, area.x, area.y);
  belowMarksValid_ = true;
}

void TFrameLayers::Mark(TDiagramArea area) {
  const int left = std::max(area.x, 0);
  const int top = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, bufferWidth_);
  const int bottom = std::min(area.y + area.height, bufferHeight_);
  if (right <= left || bottom <= top) return;
  marks_.push_back({left, top, right - left, bottom - top});
}

void TFrameLayers::AddChanged(const TDiagramArea& area) {
  if (std::find(changed_.begin(), changed_.end(), area) == changed_.end()) changed_.push_back(area);
}

void TFrameLayers::Finish(const TBitmap& buffer, TBitmap& picture, int width, int height) {
  changed_.clear();
  wholeChanged_ = fromTheGround_ || &picture != picture_ || picture.Version() != pictureVersion_;
  TCanvas& canvas = picture.Canvas();
  if (wholeChanged_) {
    canvas.CopyRect(0, 0, width, height, buffer, 0, 0);
  } else {
    for (const TDiagramArea& area : lastMarks_) AddChanged(area);
    for (const TDiagramArea& area : marks_) AddChanged(area);
    for (const TDiagramArea& area : changed_)
      canvas.CopyRect(area.x, area.y, area.width, area.height, buffer, area.x, area.y);
  }
  lastMarks_.swap(marks_);
  marks_.clear();
  picture_ = &picture;
  pictureVersion_ = picture.Version();
  bufferVersion_ = buffer.Version();
}

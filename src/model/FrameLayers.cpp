/*
 * Draws a frame either afresh or by putting back the pixels saved from under the last marks. Begin
 * chooses by comparing key, buffer version, size and scale, and leaves its verdict in
 * fromTheGround_ for KeepBelowMarks and Finish. Finish records the versions and marks that the
 * next frame is compared with, so the calls depend on their order.
 */
#include "model/FrameLayers.h"

#include <algorithm>
#include <cstring>

#include "platform/Canvas.h"

namespace {

// Room for the marks of the busiest state of the controls, so that frames do not allocate.
constexpr std::size_t MarkRoom = 128;

}  // namespace

std::vector<std::int64_t>& TFrameLayers::NewKey() {
  key_.clear();
  return key_;
}

namespace {

// An area in the buffer's own pixels.
struct TPixelArea {
  int x, y, width, height;
};

TPixelArea Scaled(const TDiagramArea& area, int scale) {
  return {area.x * scale, area.y * scale, area.width * scale, area.height * scale};
}

}  // namespace

bool TFrameLayers::Begin(TBitmap& buffer) {
  const int scale = buffer.Scale();
  const bool fromTheGround = !belowMarksValid_ || key_ != lastKey_ ||
                             buffer.Version() != bufferVersion_ || keptWidth_ != buffer.Width() ||
                             keptHeight_ != buffer.Height() || keptScale_ != scale;
  // Swapping makes this frame's key the one to compare next time without copying it; key_ then
  // holds the older key until NewKey clears it.
  key_.swap(lastKey_);
  // Both lists keep room for a whole key, so that the next frames do not allocate.
  if (key_.capacity() < lastKey_.size()) key_.reserve(lastKey_.size());
  bufferWidth_ = buffer.Width() / scale;
  bufferHeight_ = buffer.Height() / scale;
  fromTheGround_ = fromTheGround;
  if (marks_.capacity() < MarkRoom) {
    marks_.reserve(MarkRoom);
    lastMarks_.reserve(MarkRoom);
    keptAreas_.reserve(MarkRoom);
    // Twice the room, since changed_ takes both the old marks and the new.
    changed_.reserve(2 * MarkRoom);
  }
  if (fromTheGround) {
    // Stays false until KeepBelowMarks has saved afresh, so a frame abandoned in between is
    // followed by another full one.
    belowMarksValid_ = false;
    lastMarks_.clear();
  } else {
    // The bytes have no index: areas must be walked in the order they were saved. Overlapping
    // areas do no harm, as all were saved before a mark was drawn.
    const std::uint8_t* from = belowMarks_.data();
    for (const TDiagramArea& kept : keptAreas_) {
      const TPixelArea area = Scaled(kept, keptScale_);
      const std::size_t bytes = static_cast<std::size_t>(area.width) * 3;
      for (int row = 0; row < area.height; ++row, from += bytes)
        std::memcpy(buffer.ScanLine(area.y + row) + area.x * 3, from, bytes);
    }
  }
  marks_.clear();
  return fromTheGround;
}

void TFrameLayers::KeepBelowMarks(const TBitmap& buffer) {
  if (!fromTheGround_) return;
  const int scale = buffer.Scale();
  std::size_t bytes = 0;
  for (const TDiagramArea& mark : marks_) {
    const TPixelArea area = Scaled(mark, scale);
    bytes += static_cast<std::size_t>(area.width) * area.height * 3;
  }
  // Diagram pixels grow by the scale in both directions, at 3 bytes each: 100 of them at scale 2
  // need 1200 bytes.
  const auto room = static_cast<std::size_t>(std::max<std::int64_t>(roomPixels_, 0)) * scale *
                    scale * 3;
  if (belowMarks_.capacity() < std::max(bytes, room)) belowMarks_.reserve(std::max(bytes, room));
  belowMarks_.resize(bytes);
  std::uint8_t* to = belowMarks_.data();
  for (const TDiagramArea& mark : marks_) {
    const TPixelArea area = Scaled(mark, scale);
    const std::size_t rowBytes = static_cast<std::size_t>(area.width) * 3;
    for (int row = 0; row < area.height; ++row, to += rowBytes)
      std::memcpy(to, buffer.ScanLine(area.y + row) + area.x * 3, rowBytes);
  }
  keptAreas_.assign(marks_.begin(), marks_.end());
  keptScale_ = scale;
  keptWidth_ = buffer.Width();
  keptHeight_ = buffer.Height();
  belowMarksValid_ = true;
}

void TFrameLayers::Mark(TDiagramArea area) {
  // Clipping keeps the row copies inside the buffer: x -6 with width 20 becomes x 0 with width 14.
  const int left = std::max(area.x, 0);
  const int top = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, bufferWidth_);
  const int bottom = std::min(area.y + area.height, bufferHeight_);
  if (right <= left || bottom <= top) return;
  const TDiagramArea clipped{left, top, right - left, bottom - top};
  if (std::find(marks_.begin(), marks_.end(), clipped) == marks_.end()) marks_.push_back(clipped);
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
    // The old marks' areas are copied too, or dashes that have moved on would stay in the picture.
    for (const TDiagramArea& area : lastMarks_) AddChanged(area);
    for (const TDiagramArea& area : marks_) AddChanged(area);
    for (const TDiagramArea& area : changed_)
      canvas.CopyRect(area.x, area.y, area.width, area.height, buffer, area.x, area.y);
  }
  lastMarks_.swap(marks_);
  marks_.clear();
  picture_ = &picture;
  // Read after the copying, so that this frame's own writes do not pass for outside ones.
  pictureVersion_ = picture.Version();
  bufferVersion_ = buffer.Version();
}

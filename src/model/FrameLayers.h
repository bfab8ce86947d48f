#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bitmap.h"

// A rectangle of the diagram, in diagram pixels.
struct TDiagramArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const TDiagramArea&) const = default;
};

// Makes a frame that differs from the last one only in where its moving marks (the flow
// dashes) stand, without composing it from the ground up. Once a frame has been composed, it
// keeps what lies under the marks; as long as nothing the frame is drawn from has changed but
// the marks' phase, the next frame puts those pixels back, the new marks are drawn, and only
// the marks' areas are copied into the picture. It tells which areas a frame changed, so that
// a view can show only those again.
//
// One frame:
//   1. fill NewKey() with every value the frame is drawn from, the marks' phase aside (which
//      marks there are included), in a fixed order;
//   2. Begin(buffer): true when the frame must be drawn from the ground up (the first frame,
//      a value changed, or the buffer was resized or written from outside); then draw
//      everything below the marks into the buffer;
//   3. Mark every area the frame's marks may touch (the same areas as long as the key stays);
//   4. KeepBelowMarks(buffer), then draw the marks into the buffer;
//   5. Finish(buffer, picture, ...) copies what changed into the picture.
// A frame composed this way is the same, pixel for pixel, as one composed from the ground up,
// provided every mark lies inside the areas marked for it.
//
// What lies under the marks is kept area by area, packed, so that it takes the memory of the
// marks and not of a whole frame. ReserveBelowMarks tells how much room the busiest frame
// needs, so that frames after the first at a scale do not allocate.
class TFrameLayers {
 public:
  // Cleared, to be filled before Begin. Keeps its room from frame to frame.
  std::vector<std::int64_t>& NewKey();
  bool Begin(TBitmap& buffer);
  // Room for what lies under the marks of the busiest frame: the diagram pixels of every area
  // that can be marked, each counted once. Reserved at the next frame from the ground up.
  void ReserveBelowMarks(std::int64_t diagramPixels) { roomPixels_ = diagramPixels; }
  // Areas are clipped to the buffer; empty ones are dropped, and an area marked again in the
  // same frame is kept once.
  void Mark(TDiagramArea area);
  // After a frame from the ground up, keeps what lies in the marked areas before the marks are
  // drawn; otherwise does nothing.
  void KeepBelowMarks(const TBitmap& buffer);
  // Copies the changes of this frame from the buffer into the picture: the whole of
  // width x height diagram pixels after a frame from the ground up or when the picture was
  // resized or written from outside since the last frame, else the areas of the old and the
  // new marks.
  void Finish(const TBitmap& buffer, TBitmap& picture, int width, int height);

  // What the last Finish changed in the picture: the whole of it, or the listed areas.
  bool WholeChanged() const { return wholeChanged_; }
  std::span<const TDiagramArea> Changed() const { return changed_; }

  // Bytes kept from under the marks, and the room reserved for them.
  std::size_t KeptBytes() const { return belowMarks_.size(); }
  std::size_t KeptRoom() const { return belowMarks_.capacity(); }

 private:
  void AddChanged(const TDiagramArea& area);

  std::vector<std::int64_t> key_;
  std::vector<std::int64_t> lastKey_;
  // The buffer's pixels under keptAreas_, area after area, each row by row, as they were
  // before the marks were drawn; valid while belowMarksValid_.
  std::vector<std::uint8_t> belowMarks_;
  std::vector<TDiagramArea> keptAreas_;
  int keptScale_ = 0;  // the buffer's scale and size (its own pixels) when they were kept
  int keptWidth_ = 0;
  int keptHeight_ = 0;
  std::int64_t roomPixels_ = 0;
  bool belowMarksValid_ = false;
  bool fromTheGround_ = true;
  int bufferWidth_ = 0;  // diagram pixels
  int bufferHeight_ = 0;
  std::uint64_t bufferVersion_ = 0;
  std::uint64_t pictureVersion_ = 0;
  const TBitmap* picture_ = nullptr;
  std::vector<TDiagramArea> marks_;
  std::vector<TDiagramArea> lastMarks_;
  std::vector<TDiagramArea> changed_;
  bool wholeChanged_ = true;
};

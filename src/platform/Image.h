#pragma once

#include <string>
#include <string_view>

#include "platform/Bitmap.h"

// A picture holder: a place (Left, Top), a size, and one picture. The diagram's components
// and fixed pictures are image holders owned by the model; they are never placed on a window,
// the frame copies their pictures into its back buffer.
class TImage {
 public:
  explicit TImage(TImage* owner) : owner_(owner) {}
  virtual ~TImage() = default;
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;

  TImage* Owner() const { return owner_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  void SetLeft(int left) { left_ = left; }
  void SetTop(int top) { top_ = top; }

  // The holder's own size; independent of the picture's size.
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // When set, drawing leaves out the pixels that have the colour of the picture's bottom-left
  // pixel, whichever bitmap the holder holds at the time.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }

  TBitmap& Picture() { return picture_; }
  const TBitmap& Picture() const { return picture_; }

  // Replaces the picture with the file's content, read at the picture's scale; on any error
  // the picture is kept and the error (EPlatformError) passes to the caller.
  void LoadFromFile(std::string_view name);
  // The name of the file the picture was last read from; empty when none was.
  const std::string& FileName() const { return fileName_; }

  // Draws the picture into `canvas` with its top-left corner at (x, y), honouring Transparent.
  void DrawInto(TCanvas& canvas, int x, int y) const;

 private:
  TImage* owner_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool transparent_ = false;
  TBitmap picture_;
  std::string fileName_;
};

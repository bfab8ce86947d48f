/*
 * Checks the bitmap's pixel memory: row layout, access outside the edges, resizing, copying,
 * conversion from Qt images, the scale factor, and the QImage and canvas that work on the same
 * memory. Each test builds its own bitmaps, changes them through one path and reads them back, in
 * places through another, such as writing with SetPixel and reading raw bytes from ScanLine. Sizes
 * are in the bitmap's own pixels, so they grow with the scale.
 */
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "platform/Canvas.h"

namespace {

TEST(Bitmap, RowsAreTopDownRgbPaddedToFourBytes) {
  struct TLayout {
    int width;
    std::ptrdiff_t stride;
  };
  // A row takes 3 bytes per pixel, rounded up to a multiple of four: width 5 needs 15 bytes and
  // gets 16, width 943 needs 2829 and gets 2832, while width 4 needs exactly 12 and gets no
  // padding.
  for (const TLayout layout : {TLayout{1, 4}, TLayout{4, 12}, TLayout{5, 16}, TLayout{943, 2832}}) {
    SCOPED_TRACE(layout.width);
    TBitmap bitmap(layout.width, 3);
    EXPECT_EQ(bitmap.Stride(), layout.stride);
    EXPECT_EQ(bitmap.ScanLine(2) - bitmap.ScanLine(0), 2 * layout.stride);
  }
  TBitmap bitmap(2, 2);
  bitmap.SetPixel(1, 1, RGBColour(10, 20, 30));
  const std::uint8_t* pixel = bitmap.ScanLine(1) + 3;
  EXPECT_EQ(pixel[0], 10);
  EXPECT_EQ(pixel[1], 20);
  EXPECT_EQ(pixel[2], 30);
  EXPECT_EQ(bitmap.Pixel(1, 1), RGBColour(10, 20, 30));
}

TEST(Bitmap, PixelAccessOutsideIsIgnored) {
  TBitmap bitmap(3, 2);
  bitmap.SetPixel(0, 0, clWhite);
  // The first four points lie one step past each edge of the 3 by 2 bitmap. Reading there gives
  // black even straight after a white write, and the checks below show that the pixels inside kept
  // their colours.
  for (const auto& [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {-100000, 100000}}) {
    bitmap.SetPixel(x, y, clWhite);
    EXPECT_EQ(bitmap.Pixel(x, y), clBlack);
  }
  EXPECT_EQ(bitmap.Pixel(0, 0), clWhite);
  EXPECT_EQ(bitmap.Pixel(2, 1), clBlack);
}

TEST(Bitmap, SetSizeGivesBlackPixelsAndEmptySizesAreEmpty) {
  TBitmap bitmap(4, 4);
  bitmap.SetPixel(1, 1, clWhite);
  bitmap.SetSize(6, 5);
  EXPECT_EQ(bitmap.Width(), 6);
  EXPECT_EQ(bitmap.Height(), 5);
  EXPECT_EQ(bitmap.Pixel(1, 1), clBlack);
  for (const auto& [width, height] : {std::pair{0, 5}, {5, 0}, {-3, 4}}) {
    bitmap.SetSize(width, height);
    EXPECT_TRUE(bitmap.Empty());
  }
  EXPECT_TRUE(TBitmap().Empty());
}

TEST(Bitmap, AssignCopiesSizeAndPixels) {
  TBitmap source(3, 2);
  source.SetPixel(2, 1, clRed);
  TBitmap copy(10, 10);
  copy.Assign(source);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Height(), 2);
  EXPECT_EQ(copy.Pixel(2, 1), clRed);
  // Changing the source after the copy shows that Assign took its own pixels instead of sharing
  // memory.
  source.SetPixel(2, 1, clBlue);
  EXPECT_EQ(copy.Pixel(2, 1), clRed);
}

TEST(Bitmap, AssignImageConvertsAnyFormat) {
  for (const QImage::Format format :
       {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_BGR888,
        QImage::Format_RGB16}) {
    SCOPED_TRACE(static_cast<int>(format));
    QImage image(5, 3, format);
    image.fill(QColor(255, 255, 170));
    image.setPixelColor(4, 0, QColor(255, 0, 0));
    image.setPixelColor(0, 2, QColor(0, 0, 255));
    TBitmap bitmap;
    bitmap.AssignImage(image);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.Pixel(4, 0), clRed);
    EXPECT_EQ(bitmap.Pixel(0, 2), clBlue);
    if (format != QImage::Format_RGB16) {  // 16 bits cannot hold the paper colour exactly
      EXPECT_EQ(bitmap.Pixel(2, 1), DiagramColour);
    }
  }
  QImage indexed(2, 1, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(0, 128, 0), qRgb(128, 0, 128)});
  // The pixels use the table's entries in reverse order, so a conversion that ignored the indexes
  // would give the wrong colours.
  indexed.setPixel(0, 0, 1);
  indexed.setPixel(1, 0, 0);
  TBitmap bitmap;
  bitmap.AssignImage(indexed);
  EXPECT_EQ(bitmap.Pixel(0, 0), clPurple);
  EXPECT_EQ(bitmap.Pixel(1, 0), clGreen);
}

TEST(Bitmap, ScaleKeepsThePartOfTheDiagramCovered) {
  TBitmap bitmap(20, 10);
  EXPECT_EQ(bitmap.Scale(), 1);
  bitmap.SetScale(2);
  EXPECT_EQ(bitmap.Width(), 40);
  EXPECT_EQ(bitmap.Height(), 20);
  bitmap.SetScale(3);
  EXPECT_EQ(bitmap.Width(), 60);
  bitmap.SetScale(9);  // clamped
  // The widths fix this limit: 80 over the unscaled 20 makes it 4.
  EXPECT_EQ(bitmap.Scale(), TBitmap::MaxScale);
  EXPECT_EQ(bitmap.Width(), 80);
  bitmap.SetScale(0);
  EXPECT_EQ(bitmap.Scale(), 1);
  EXPECT_EQ(bitmap.Width(), 20);
  TBitmap copy;
  bitmap.SetScale(2);
  copy.Assign(bitmap);
  EXPECT_EQ(copy.Scale(), 2);
  EXPECT_EQ(copy.Width(), 40);
}

TEST(Bitmap, WrapAsImageSharesTheMemory) {
  TBitmap bitmap(7, 3);
  QImage image = bitmap.WrapAsImage();
  EXPECT_EQ(image.format(), QImage::Format_RGB888);
  EXPECT_EQ(image.constBits(), bitmap.ScanLine(0));
  EXPECT_EQ(image.bytesPerLine(), bitmap.Stride());
  bitmap.SetPixel(6, 2, clYellow);
  EXPECT_EQ(image.pixelColor(6, 2), QColor(255, 255, 0));
  {
    // The painter lives in its own block so that it has finished with the image before the bitmap
    // is read.
    QPainter painter(&image);
    painter.fillRect(0, 0, 1, 1, QColor(0, 128, 0));
  }
  EXPECT_EQ(bitmap.Pixel(0, 0), clGreen);
}

TEST(Bitmap, TheCanvasStaysValidWhenThePixelsAreReallocated) {
  TBitmap bitmap(2, 2);
  TCanvas& canvas = bitmap.Canvas();
  EXPECT_EQ(&bitmap.Canvas(), &canvas);
  bitmap.SetSize(40, 30);
  canvas.SetBrushColor(clSilver);
  canvas.FillRect(0, 0, 40, 30);
  EXPECT_EQ(bitmap.Pixel(39, 29), clSilver);
  TBitmap other(5, 5);
  bitmap.Assign(other);
  canvas.FillRect(0, 0, 40, 30);
  EXPECT_EQ(bitmap.Pixel(4, 4), clSilver);
  EXPECT_EQ(&bitmap.Canvas(), &canvas);
}

}  // namespace

#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <vector>

#include "view/ScreenCopy.h"
#include "view/ViewInput.h"

class QPainter;
class TUnit;
class TBitmap;

// Shows the unit's picture (the last frame composed) and passes pointer movements and clicks
// to the model. Painting only shows the picture; it never composes a frame.
//
// Features beside the model plug in here without changing the frame itself:
// - a frame filter may show another picture of the same size in place of the frame (for
//   example a highlighted copy); it returns null to show the frame as it is;
// - overlays paint on the screen over the shown picture, never into the frame; their painter
//   is set up in model pixels;
// - ToModel and FromModel map between this widget's points and the model's pixels, so
//   everything that reads the pointer works in model pixels.
//
// The picture is shown at a zoom (the widget is then the model's size times the zoom). The
// model may render its picture at a whole scale factor (its picture is then that many times
// the model's size); the view asks for the factor that suits the zoom and the screen, and shows
// whatever picture it has: 1:1 where the picture's pixels are the screen's, otherwise filtered
// (smoothly, or by whole pixel repetition for a whole enlargement).
class TModelView : public QWidget {
 public:
  using TFrameFilter = std::function<const TBitmap*(const TBitmap& frame)>;
  using TOverlay = std::function<void(QPainter& painter)>;

  explicit TModelView(QWidget* parent);

  void SetUnit(TUnit* unit);
  // Pointer handlers; positions are model pixels.
  void SetOnMouseMove(std::function<void(int x, int y)> handler) { onMove_ = std::move(handler); }
  void SetOnClick(std::function<void(int x, int y)> handler) { onClick_ = std::move(handler); }

  // The model's picture changed: shows it again; where it is shown unfiltered, only the areas
  // the frame changed. At actual size, where a widget lies above this one (the levers) and
  // the picture beneath it is as it was, the screen is left as it is, so that the widget need
  // not be painted again.
  void PictureChanged();

  // Who hears the pointer and the keys here first (view/ViewInput.h): the rooms beside the
  // model attach to it rather than filtering this widget themselves.
  TViewInput& Input() { return *input_; }

  void SetFrameFilter(TFrameFilter filter);
  void AddOverlay(TOverlay overlay);

  // The model pixel under a point of this widget, and a model rectangle in this widget.
  QPoint ToModel(QPointF at) const;
  QRectF FromModel(const QRectF& rect) const;

  // Zoom: widget pixels per model pixel. Does not resize the widget (its container does).
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  // Told the render scale (1..4) the model's picture should have for the present zoom and
  // screen, whenever that changes; the picture shown until then is filtered to fit.
  void SetOnRenderScaleWanted(std::function<void(int scale)> handler) {
    onRenderScaleWanted_ = std::move(handler);
  }
  int RenderScaleWanted() const { return renderScaleWanted_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TUnit* unit_ = nullptr;
  TViewInput* input_ = nullptr;  // a child of this widget
  bool pressed_ = false;
  std::function<void(int, int)> onMove_;
  std::function<void(int, int)> onClick_;
  TFrameFilter frameFilter_;
  std::vector<TOverlay> overlays_;

  void CheckRenderScale();
  // True when the picture is shown unfiltered, each of its pixels on one pixel of the screen
  // and a whole number of them across a pixel of this widget: it is then shown by block
  // copies from the screen-format copy, only where a frame changed it.
  bool ShowsPicturePixels() const;
  // The areas the last frame changed, in this widget's pixels, widened by `margin`, gathered
  // into a few rectangles.
  QRegion ZoomedBounds(int margin);
  // True when the picture under a rectangle differs from what it was at the last call for
  // that rectangle (or there was none); remembers it.
  bool ChangedUnder(const QRect& rect, std::size_t index);

  // The picture's pixels under the widgets above this one, as last shown.
  struct TCovered {
    QRect rect;
    std::vector<unsigned char> pixels;
  };
  std::vector<TCovered> covered_;

  // The picture in the screen's pixel format, for showing it pixel for pixel.
  TScreenCopy screenCopy_;
  // A frame's changed areas in this widget's pixels (ZoomedBounds).
  std::vector<TDiagramArea> zoomedAreas_;

  double zoom_ = 1.0;
  int renderScaleWanted_ = 1;
  std::function<void(int)> onRenderScaleWanted_;
};

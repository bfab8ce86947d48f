#pragma once

#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <functional>
#include <vector>

// A scroll area that shows one content widget at a zoom. The content is the model's size times
// the zoom, centred in the viewport when it is smaller and scrollable when it is larger. Widgets
// placed on the content with a rectangle in model pixels scale with the zoom and keep their
// places. At zoom 1 the content and everything placed on it have exactly their model geometry.
class TZoomArea : public QScrollArea {
 public:
  TZoomArea(QWidget* parent, QSize modelSize);

  // The widget that the placed widgets are children of.
  QWidget& Content() const { return *content_; }

  // Places a child of Content() at a model rectangle, now and at every zoom; placing it again
  // moves it.
  void Place(QWidget* child, const QRect& modelRect);

  double Zoom() const { return zoom_; }
  // Zooms (brought into Zoom::Minimum..Maximum) about the model point at the viewport's
  // centre, which stays there where the scroll range allows. Tells the zoom handler.
  void SetZoom(double zoom);
  // The zoom at which the whole model shows without scroll bars.
  double FitZoom() const;
  void SetOnZoomChanged(std::function<void(double zoom)> handler) {
    onZoomChanged_ = std::move(handler);
  }

  // The content at the present zoom: the size in which the window shows it all.
  QSize sizeHint() const override;

 private:
  struct TPlacement {
    QWidget* widget;
    QRect modelRect;
  };

  void Layout();

  QWidget* content_ = nullptr;
  QSize modelSize_;
  double zoom_ = 1.0;
  std::vector<TPlacement> placements_;
  std::function<void(double)> onZoomChanged_;
};

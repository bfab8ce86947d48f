/*
 * Sizes a content widget, and the widgets placed on it, to a model at a zoom. Placements keep
 * their rectangles in model pixels, and each layout converts them afresh, so rounding does not
 * build up over zoom changes. SetZoom stores the factor, lays everything out, then moves the
 * scroll bars and tells the handler.
 */
#include "view/ZoomArea.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "view/Zoom.h"

TZoomArea::TZoomArea(QWidget* parent, QSize modelSize)
    : QScrollArea(parent), modelSize_(modelSize) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);  // the Tab chain runs through the levers and the knobs only
  setAlignment(Qt::AlignCenter);
  setWidgetResizable(false);
  // The space around a content smaller than the viewport is the window's own colour.
  viewport()->setBackgroundRole(QPalette::Window);
  content_ = new QWidget;
  setWidget(content_);  // the area owns it
  Layout();
}

void TZoomArea::Place(QWidget* child, const QRect& modelRect) {
  const auto placed = std::find_if(placements_.begin(), placements_.end(),
                                   [child](const TPlacement& p) { return p.widget == child; });
  if (placed != placements_.end()) {
    placed->modelRect = modelRect;
  } else {
    placements_.push_back({child, modelRect});
  }
  child->setGeometry(Zoom::ToWidgetPixels(modelRect, zoom_));
}

void TZoomArea::SetZoom(double zoom) {
  zoom = Zoom::Clamped(zoom);
  if (zoom == zoom_) return;
  const QPointF viewportCentre = QRectF(viewport()->rect()).center();
  // Taken before the layout, while position and zoom still match. With a viewport 400 wide and the
  // content at x = -100, zoom 1 gives model x 300; at zoom 2 the bar goes to 600 - 200 = 400.
  const QPointF modelCentre = (viewportCentre - QPointF(content_->pos())) / zoom_;
  zoom_ = zoom;
  Layout();
  // Read again because the layout can show or hide scroll bars, which resizes the viewport.
  const QPointF newCentre = QRectF(viewport()->rect()).center();
  horizontalScrollBar()->setValue(
      static_cast<int>(std::lround(modelCentre.x() * zoom_ - newCentre.x())));
  verticalScrollBar()->setValue(
      static_cast<int>(std::lround(modelCentre.y() * zoom_ - newCentre.y())));
  if (onZoomChanged_) onZoomChanged_(zoom_);
}

double TZoomArea::FitZoom() const { return Zoom::ToFit(maximumViewportSize(), modelSize_); }

QSize TZoomArea::sizeHint() const {
  const int frame = 2 * frameWidth();
  return Zoom::ToWidget(modelSize_, zoom_) + QSize(frame, frame);
}

void TZoomArea::Layout() {
  content_->resize(Zoom::ToWidget(modelSize_, zoom_));
  for (const TPlacement& placement : placements_) {
    placement.widget->setGeometry(Zoom::ToWidgetPixels(placement.modelRect, zoom_));
  }
  updateGeometry();
}

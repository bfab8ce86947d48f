/*
 * Draws the model's current picture, or a filtered one, with the overlays on top in the order they
 * were added, and turns mouse events into model coordinates for the handlers. The setters only
 * store and ask for a repaint.
 */
#include "app/ModelView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "model/ACUmodellmodul.h"

TModelView::TModelView(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends moves only while a button is held.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TModelView::SetModel(TACUmodell* model) {
  model_ = model;
  update();
}

void TModelView::SetFrameFilter(TFrameFilter filter) {
  frameFilter_ = std::move(filter);
  update();
}

void TModelView::AddOverlay(TOverlay overlay) {
  overlays_.push_back(std::move(overlay));
  update();
}

QPoint TModelView::ToModel(QPointF at) const {
  // Floor, not a plain cast: -0.5 must give -1, outside the picture, where a cast would give 0.
  return QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

QRectF TModelView::FromModel(const QRectF& rect) const { return rect; }

void TModelView::paintEvent(QPaintEvent* event) {
  if (model_ == nullptr || model_->Picture().Empty()) return;
  TBitmap* shown = frameFilter_ ? frameFilter_(model_->Picture()) : nullptr;
  // A filter may return null to leave the model's own picture showing.
  if (shown == nullptr) shown = &model_->Picture();
  QPainter painter(this);
  const QImage frame = shown->WrapAsImage();
  painter.drawImage(event->rect().topLeft(), frame, event->rect());
  for (const TOverlay& overlay : overlays_) {
    // Keeps one overlay's pen or transform from reaching the next.
    painter.save();
    overlay(painter);
    painter.restore();
  }
}

void TModelView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = ToModel(event->position());
  if (onMove_) onMove_(at.x(), at.y());
}

void TModelView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void TModelView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  // Cleared before the position test, so a release outside the view cancels the click.
  pressed_ = false;
  if (!rect().contains(event->position().toPoint()) || !onClick_) return;
  const QPoint at = ToModel(event->position());
  onClick_(at.x(), at.y());
}

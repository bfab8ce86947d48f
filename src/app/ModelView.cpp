#include "app/ModelView.h"

#include <QMouseEvent>
#include <QPainter>

#include "model/ACUmodellmodul.h"

TModelView::TModelView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TModelView::SetModel(TACUmodell* model) {
  model_ = model;
  update();
}

void TModelView::paintEvent(QPaintEvent* event) {
  if (model_ == nullptr || model_->Picture().Empty()) return;
  QPainter painter(this);
  const QImage frame = model_->Picture().WrapAsImage();
  painter.drawImage(event->rect().topLeft(), frame, event->rect());
}

void TModelView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (onMove_) onMove_(at.x(), at.y());
}

void TModelView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void TModelView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (rect().contains(event->position().toPoint()) && onClick_) onClick_();
}

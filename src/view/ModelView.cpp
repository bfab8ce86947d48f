/*
 * Puts a picture composed elsewhere on the screen, repainting as little as it can, and turns
 * pointer events into model pixels for the handlers. After each new frame PictureChanged works out
 * which region differs and asks Qt to repaint it; paintEvent then either copies blocks from
 * screenCopy_ or scales the picture, and lets the overlays draw on top. Both ask
 * ShowsPicturePixels which way applies. PictureChanged must follow every frame, because the unit's
 * changed areas are what keep screenCopy_ and covered_ in step with the picture.
 */
#include "view/ModelView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "model/Unit.h"
#include "view/Zoom.h"

TModelView::TModelView(QWidget* parent) : QWidget(parent), input_(new TViewInput(*this)) {
  // Without tracking, Qt sends move events only while a button is held.
  setMouseTracking(true);
  // Every paint covers the whole dirty rectangle, so nothing beneath needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TModelView::SetUnit(TUnit* unit) {
  unit_ = unit;
  // The copy holds the former unit's pixels, so it must not be updated in part from the new unit's
  // changed areas.
  screenCopy_.Invalidate();
  update();
}

bool TModelView::ShowsPicturePixels() const {
  // A filter rules out block copies even when it returns null, as the copy follows only the unit's
  // own picture.
  if (unit_ == nullptr || frameFilter_ || unit_->Picture().Empty()) return false;
  const double ratio = devicePixelRatioF();
  const double width = unit_->Width() * zoom_;
  const double height = unit_->Height() * zoom_;
  // A model 800 wide at zoom 1.25 on a screen of ratio 2 is 1000 widget pixels, so a picture 2000
  // wide passes. A ratio of 1.5 never does.
  return ratio == std::round(ratio) && width == std::round(width) && height == std::round(height) &&
         std::abs(width * ratio - unit_->Picture().Width()) < 1e-9;
}

void TModelView::PictureChanged() {
  if (!ShowsPicturePixels()) {
    // Neither store is kept up to date while the picture is scaled, so both are dropped and start
    // anew when block copies resume.
    covered_.clear();
    screenCopy_.Invalidate();
    // Smoothing rounds a little differently where a repaint starts, so a smoothed picture is
    // shown again whole; a picture whose pixels map onto whole screen pixels, in part.
    const bool hasPicture = unit_ != nullptr && !unit_->Picture().Empty();
    const double enlargement =
        hasPicture ? zoom_ * devicePixelRatioF() * unit_->Width() / unit_->Picture().Width() : 0.0;
    const bool whole =
        !hasPicture || enlargement < 1.0 || std::abs(enlargement - std::round(enlargement)) > 1e-9;
    // Without a unit `whole` is true, so the test ends before unit_ is used.
    if (whole || frameFilter_ || unit_->WholePictureChanged()) {
      update();
      return;
    }
    update(ZoomedBounds(2));
    return;
  }
  const bool whole = unit_->WholePictureChanged();
  // The copy is brought up to date before any repaint is asked for, since paintEvent draws from
  // it.
  screenCopy_.Update(unit_->Picture(), unit_->ChangedAreas(), whole);
  QRegion shown = whole ? QRegion(rect()) : ZoomedBounds(0);
  // ChangedUnder reads the picture at widget coordinates, which works only when one widget pixel
  // is one picture pixel.
  if (zoom_ != 1.0 || unit_->Picture().Width() != unit_->Width()) {
    covered_.clear();
    if (!shown.isEmpty()) update(shown);
    return;
  }
  // Siblings after this one in the list are stacked above it.
  const QObjectList& siblings = parentWidget()->children();
  std::size_t index = 0;
  for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
    const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
    if (sibling == nullptr || !sibling->isVisible()) continue;
    const QRect under = sibling->geometry().intersected(rect());
    // The index counts visible siblings only. If one is shown or hidden the others move to another
    // slot, where a different rectangle counts as changed.
    if (!ChangedUnder(under, index++)) shown -= under;
  }
  if (!shown.isEmpty()) update(shown);
}

QRegion TModelView::ZoomedBounds(int margin) {
  // Bands of BandRows rows of the screen's pixels.
  const int bandRows = std::max(1, static_cast<int>(BandRows / devicePixelRatioF()));
  // At zoom 1 the model's areas already are widget pixels, so the conversion is skipped.
  if (zoom_ == 1.0 && margin == 0) return BandedBounds(unit_->ChangedAreas(), rect(), bandRows);
  zoomedAreas_.clear();
  for (const TDiagramArea& area : unit_->ChangedAreas()) {
    // toAlignedRect rounds outwards, so a partly touched pixel is included: x 3, width 1 at zoom
    // 1.5 spans 4.5 to 6 and becomes x 4, width 2.
    const QRect rect = FromModel(QRectF(area.x, area.y, area.width, area.height))
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin);
    zoomedAreas_.push_back({rect.x(), rect.y(), rect.width(), rect.height()});
  }
  return BandedBounds(zoomedAreas_, rect(), bandRows);
}

bool TModelView::ChangedUnder(const QRect& rect, std::size_t index) {
  if (covered_.size() <= index) covered_.resize(index + 1);
  TCovered& covered = covered_[index];
  const TBitmap& picture = unit_->Picture();
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width()) * 3;
  const std::size_t bytes = rowBytes * static_cast<std::size_t>(std::max(rect.height(), 0));
  // Must be decided before the next two lines overwrite the remembered rectangle and size.
  bool changed = covered.rect != rect || covered.pixels.size() != bytes;
  covered.rect = rect;
  covered.pixels.resize(bytes);
  // Does not stop at the first difference, because every changed row must be stored for the next
  // comparison.
  for (int row = 0; row < rect.height(); ++row) {
    const unsigned char* now = picture.ScanLine(rect.top() + row) + rect.left() * 3;
    unsigned char* before = covered.pixels.data() + row * rowBytes;
    if (std::memcmp(now, before, rowBytes) != 0) {
      changed = true;
      std::memcpy(before, now, rowBytes);
    }
  }
  return changed;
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
  return QPoint(Zoom::ToModel(at.x(), zoom_), Zoom::ToModel(at.y(), zoom_));
}

QRectF TModelView::FromModel(const QRectF& rect) const { return Zoom::ToWidget(rect, zoom_); }

void TModelView::SetZoom(double zoom) {
  zoom = Zoom::Clamped(zoom);
  // Compared after clamping, so asking for more than the limit when already there does nothing.
  if (zoom == zoom_) return;
  zoom_ = zoom;
  update();
  CheckRenderScale();
}

void TModelView::CheckRenderScale() {
  const int wanted = Zoom::RenderScaleFor(zoom_, devicePixelRatioF());
  if (wanted == renderScaleWanted_) return;
  // Stored before the call is queued, so further paints in the meantime do not queue it again.
  renderScaleWanted_ = wanted;
  // Not from inside a paint event: the model may compose a new picture.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (onRenderScaleWanted_) onRenderScaleWanted_(renderScaleWanted_);
      },
      Qt::QueuedConnection);
}

void TModelView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect dirty = event->rect();
  if (unit_ == nullptr || unit_->Picture().Empty()) {
    painter.fillRect(dirty, palette().window());
    return;
  }
  const TBitmap* shown = frameFilter_ ? frameFilter_(unit_->Picture()) : nullptr;
  if (shown == nullptr) shown = &unit_->Picture();
  const double ratio = devicePixelRatioF();
  if (shown == &unit_->Picture() && ShowsPicturePixels()) {
    const QImage& frame = screenCopy_.Of(*shown);
    // With a ratio of 2, the widget rectangle at (10, 5) of 30 by 20 is read from (20, 10), 60 by
    // 40, in the picture.
    const double k = std::round(ratio);  // picture pixels per pixel of this widget
    for (const QRect& rect : event->region()) {
      painter.drawImage(QRectF(rect), frame,
                        QRectF(rect.x() * k, rect.y() * k, rect.width() * k, rect.height() * k));
    }
  } else {
    QImage frame = shown->WrapAsImage();
    // Screen pixels per picture pixel.
    const double enlargement = zoom_ * ratio * unit_->Width() / frame.width();
    const QRectF shownRect(0, 0, unit_->Width() * zoom_, unit_->Height() * zoom_);
    // Keeps the clip and the smoothing hint from reaching the overlays.
    painter.save();
    // Rounding may leave a strip of the widget that the picture does not wholly cover.
    const QRect covered(0, 0, static_cast<int>(std::floor(shownRect.width())),
                        static_cast<int>(std::floor(shownRect.height())));
    for (const QRect& strip : QRegion(dirty) - covered) {
      painter.fillRect(strip, palette().window());
    }
    painter.setClipRegion(event->region());
    if (std::abs(enlargement - 1.0) < 1e-9) {
      // The picture's pixels are the screen's.
      frame.setDevicePixelRatio(ratio);
      painter.drawImage(QPointF(0, 0), frame);
    } else {
      const bool wholeEnlargement =
          enlargement > 1.0 && std::abs(enlargement - std::round(enlargement)) < 1e-9;
      painter.setRenderHint(QPainter::SmoothPixmapTransform, !wholeEnlargement);
      painter.drawImage(shownRect, frame);
    }
    painter.restore();
  }
  painter.setTransform(QTransform::fromScale(zoom_, zoom_));
  for (const TOverlay& overlay : overlays_) {
    painter.save();
    overlay(painter);
    painter.restore();
  }
  // Checked here as well as in SetZoom, since the device's pixel ratio can change without the zoom
  // changing.
  CheckRenderScale();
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
  // Cleared before the position is tested, so a press dragged out of the widget is over and gives
  // no click.
  pressed_ = false;
  if (!rect().contains(event->position().toPoint()) || !onClick_) return;
  const QPoint at = ToModel(event->position());
  onClick_(at.x(), at.y());
}

#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <memory>

// Marks in a drawing: what the painter draws between BeginGroup and EndGroup belongs to one
// thing of the diagram (a wire, a part, the legend). A device that keeps no groups ignores
// them; the drawing passes null then.
class TDrawingGroups {
 public:
  virtual ~TDrawingGroups() = default;
  // `title` may be empty.
  virtual void BeginGroup(const QString& id, const QString& title) = 0;
  virtual void EndGroup() = 0;
};

// Opens a group for the lifetime of this value, where there are groups.
class TGroup {
 public:
  TGroup(TDrawingGroups* groups, const QString& id, const QString& title = {}) : groups_(groups) {
    if (groups_ != nullptr) groups_->BeginGroup(id, title);
  }
  ~TGroup() {
    if (groups_ != nullptr) groups_->EndGroup();
  }
  TGroup(const TGroup&) = delete;
  TGroup& operator=(const TGroup&) = delete;

 private:
  TDrawingGroups* groups_;
};

class TSvgPaintEngine;
struct TSvgRecorderWriter;

// A paint device that writes what a QPainter draws on it as an SVG document: pictures as
// embedded PNGs, lines, shapes and paths as paths with their pen and brush, texts as text
// elements (so that they can be found and read), each in the groups the drawing marks (an
// element <g> with its id and a <title>). A text drawn with a fully transparent pen is kept as
// invisible text: words laid over a picture that holds them as pixels.
class TSvgRecorder : public QPaintDevice, public TDrawingGroups {
 public:
  // The document's size in its own units (one unit a pixel of the drawing).
  TSvgRecorder(QSizeF size, QString title);
  ~TSvgRecorder() override;
  TSvgRecorder(const TSvgRecorder&) = delete;
  TSvgRecorder& operator=(const TSvgRecorder&) = delete;

  QPaintEngine* paintEngine() const override;
  void BeginGroup(const QString& id, const QString& title) override;
  void EndGroup() override;

  // The document, once the painter has ended; the recorder takes nothing more after it.
  QByteArray Finish();

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSizeF size_;
  QString title_;
  std::unique_ptr<TSvgRecorderWriter> writer_;
  std::unique_ptr<TSvgPaintEngine> engine_;
};

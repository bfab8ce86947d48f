#include "explore/Explorer.h"

#include <QDockWidget>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

#include "explore/Describe.h"
#include "explore/Legend.h"
#include "explore/TraceWords.h"
#include "view/ModelView.h"

namespace {
constexpr const char* LegendVisibleKey = "view/legendVisible";
constexpr int RefreshInterval = 250;  // milliseconds
}  // namespace

TExplorer::TExplorer(QMainWindow& window, TModelView& view, QMenu& viewMenu, TUnitSource unit)
    : QObject(nullptr),
      window_(window),
      view_(view),
      unit_(std::move(unit)),
      diagram_(DiagramOf(*unit_())),
      trace_(diagram_) {
  status_ = new QLabel(QString::fromUtf8(PaperHint));
  status_->setObjectName("hoverStatus");
  window.statusBar()->addWidget(status_, 1);
  window.statusBar()->setSizeGripEnabled(false);

  explanation_ = new QLabel;
  explanation_->setObjectName("traceExplanation");
  explanation_->setWordWrap(true);
  explanation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  explanation_->setMargin(6);
  explanation_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  explanation_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Room for the longest explanation (the cooling circuit's path) across the diagram's width.
  explanation_->setFixedHeight(explanation_->fontMetrics().lineSpacing() * 5 +
                               2 * explanation_->margin());
  traceDock_ = new QDockWidget("Trace", &window);
  traceDock_->setObjectName("traceDock");
  traceDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  traceDock_->setWidget(explanation_);
  window.addDockWidget(Qt::BottomDockWidgetArea, traceDock_);
  traceDock_->hide();

  legendDock_ = new QDockWidget("Legend", &window);
  legendDock_->setObjectName("legendDock");
  legendDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                           QDockWidget::DockWidgetFloatable);
  window.addDockWidget(Qt::RightDockWidgetArea, legendDock_);
  const bool legendVisible = QSettings().value(LegendVisibleKey, false).toBool();
  if (legendVisible) BuildLegend();
  legendDock_->setVisible(legendVisible);
  QAction* legendAction = legendDock_->toggleViewAction();
  legendAction->setText("Legend");
  legendAction->setChecked(legendVisible);  // the dock was never shown: tell its action
  viewMenu.addSeparator();
  viewMenu.addAction(legendAction);
  // Follows the user's showing and hiding (menu or the dock's close button), not the window's.
  connect(legendAction, &QAction::toggled, this, [this](bool shown) {
    if (shown) BuildLegend();
    QSettings().setValue(LegendVisibleKey, shown);
  });

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
  connect(escape, &QShortcut::activated, this, [this] { Unpin(); });

  // What the pointer rests on can change under it (a lever moved by keyboard, an actuator
  // stepping): name it afresh now and then while the pointer is over the diagram.
  refresh_ = new QTimer(this);
  refresh_->setInterval(RefreshInterval);
  connect(refresh_, &QTimer::timeout, this, [this] {
    if (!view_.underMouse()) {
      refresh_->stop();
      return;
    }
    if (pointerX_ >= 0) PointerAt(pointerX_, pointerY_);
  });

  view_.installEventFilter(this);
}

void TExplorer::BuildLegend() {
  if (legendBuilt_) return;
  legendBuilt_ = true;
  // Scrolled, so that the legend never makes the window taller than the diagram needs.
  auto* legendScroll = new QScrollArea;
  legendScroll->setWidgetResizable(true);
  legendScroll->setWidget(NewLegend(diagram_).release());
  legendScroll->setMinimumWidth(legendScroll->widget()->minimumWidth() + 24);
  legendDock_->setWidget(legendScroll);
}

const TConnectionTable& TExplorer::Connections() {
  if (!connections_) connections_ = std::make_unique<TConnectionTable>(BuildConnections(diagram_));
  return *connections_;
}

THit TExplorer::HitAt(int x, int y) {
  if (!hitMap_) hitMap_ = std::make_unique<THitMap>(diagram_);
  return ::HitAt(diagram_, *hitMap_, x, y);
}

void TExplorer::ShowTrace() {
  if (trace_.Pinned() == 0) {
    view_.SetFrameFilter(nullptr);
    return;
  }
  view_.SetFrameFilter([this](const TBitmap& frame) -> const TBitmap* {
    const TUnit* unit = unit_();
    if (unit == nullptr || trace_.Pinned() == 0) return nullptr;
    if (trace_.Update(unit->State().FlowInputs())) {
      QMetaObject::invokeMethod(
          this, [this] { RefreshExplanation(); }, Qt::QueuedConnection);
    }
    return trace_.Highlight(frame);
  });
}

TExplorer::~TExplorer() {
  view_.SetFrameFilter(nullptr);
  view_.removeEventFilter(this);
}

QString TExplorer::DescribeAt(int x, int y) {
  const TUnit* unit = unit_();
  if (unit == nullptr) return {};
  return QString::fromStdString(DescribeHit(diagram_, Connections(), unit->State(), HitAt(x, y)));
}

void TExplorer::PointerAt(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  const QString text = DescribeAt(x, y);
  if (status_->text() != text) status_->setText(text);
}

void TExplorer::ClickAt(int x, int y) {
  if (KnobClickArea.Contains(x, y)) return;
  const THit hit = HitAt(x, y);
  if (hit.kind == THit::TKind::Wire) {
    trace_.Pin(hit.wire);
  } else if (hit.kind == THit::TKind::Paper) {
    if (trace_.Pinned() == 0) return;
    trace_.Unpin();
  } else {
    return;
  }
  RefreshExplanation();
  ShowTrace();
}

void TExplorer::Unpin() {
  if (trace_.Pinned() == 0) return;
  trace_.Unpin();
  RefreshExplanation();
  ShowTrace();
}

QString TExplorer::StatusText() const { return status_->text(); }
QString TExplorer::Explanation() const { return explanation_->text(); }

void TExplorer::RefreshExplanation() {
  const TUnit* unit = unit_();
  if (trace_.Pinned() == 0 || unit == nullptr) {
    explanation_->clear();
    if (traceDock_->isVisible()) {
      traceDock_->hide();
      ResizeForTrace(traceHeight_);
      traceHeight_ = 0;
    }
    return;
  }
  explanation_->setText(QString::fromStdString(
      ExplainWire(diagram_, Connections(), unit->State().FlowInputs(), trace_.Pinned())));
  traceDock_->setWindowTitle(
      QString("Trace of W%1 (Escape or a click on bare paper ends it)").arg(trace_.Pinned()));
  if (!traceDock_->isVisible()) {
    traceDock_->show();
    traceHeight_ = ResizeForTrace(0);
  }
  if (pointerX_ >= 0) PointerAt(pointerX_, pointerY_);
}

int TExplorer::ResizeForTrace(int shrink) {
  // The panel takes its room below the diagram, not from it: the window grows to what the
  // diagram and the panel need while it shows (as far as the screen allows) and gives that
  // height back after.
  if (window_.isMaximized() || window_.isFullScreen() || !window_.isVisible()) return 0;
  const QSize before = window_.size();
  QSize size = shrink > 0 ? before - QSize(0, shrink) : before.expandedTo(window_.sizeHint());
  if (const QScreen* screen = window_.screen()) {
    size = size.boundedTo(screen->availableGeometry().size());
  }
  window_.resize(size);
  return size.height() - before.height();
}

bool TExplorer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &view_) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      const QPoint at = view_.ToModel(static_cast<QMouseEvent*>(event)->position());
      PointerAt(at.x(), at.y());
      if (!refresh_->isActive()) refresh_->start();
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && view_.rect().contains(mouse->position().toPoint())) {
        const QPoint at = view_.ToModel(mouse->position());
        ClickAt(at.x(), at.y());
      }
      break;
    }
    case QEvent::ToolTip: {
      // Over bare paper the status bar's hint is enough.
      const auto* help = static_cast<QHelpEvent*>(event);
      const QPoint at = view_.ToModel(help->pos());
      if (HitAt(at.x(), at.y()).kind == THit::TKind::Paper) {
        QToolTip::hideText();
      } else {
        QToolTip::showText(help->globalPos(), DescribeAt(at.x(), at.y()), &view_);
      }
      return true;
    }
    default: break;
  }
  return false;
}

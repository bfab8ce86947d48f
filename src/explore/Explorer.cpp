/*
 * Links the pointer, the keyboard and the menu to the status line, the wire trace and the legend.
 * eventFilter turns positions in the view into model pixels and passes them to PointerAt, ClickAt
 * or a tool tip, which find the wire or part through HitAt. Pinning or unpinning a wire changes
 * trace_ first, then calls RefreshExplanation for the dock and ShowTrace for the picture. While a
 * wire is pinned, a frame filter highlights it in the frames and asks for a new explanation when
 * the trace changes.
 */
#include "explore/Explorer.h"

#include <QDockWidget>
#include <QHelpEvent>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QApplication>
#include <QScreen>
#include <algorithm>

#include "explore/Describe.h"
#include "explore/Legend.h"
#include "explore/TraceWords.h"
#include "model/Names.h"
#include "view/ModelView.h"
#include "view/PanelRoom.h"

namespace {
// The key the legend's state is saved under; under another key the saved choice would no longer be
// found.
constexpr const char* LegendVisibleKey = "view/legendVisible";
constexpr int RefreshInterval = 250;  // milliseconds
}  // namespace

// The source must yield a unit here, since the diagram is read from it at once; later calls allow
// for null. Members initialise in the order the class declares them, so unit_ has to come before
// diagram_, and diagram_ before trace_.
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
  // The label's width hint is ignored, so a long explanation wraps instead of widening the window.
  explanation_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Room for the longest explanation (the cooling circuit's path) across the diagram's width.
  explanation_->setFixedHeight(explanation_->fontMetrics().lineSpacing() * 5 +
                               2 * explanation_->margin());
  traceDock_ = new QDockWidget("Trace", &window);
  traceDock_->setObjectName("traceDock");
  // The user can neither close nor move this dock: RefreshExplanation alone shows and hides it,
  // which keeps it in step with the pinned wire.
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
  // Built now only if it was open last time; otherwise the first toggle builds it.
  if (legendVisible) BuildLegend();
  legendDock_->setVisible(legendVisible);
  QAction* legendAction = legendDock_->toggleViewAction();
  legendAction->setText("Legend");
  legendAction->setChecked(legendVisible);  // the dock was never shown: tell its action
  viewMenu.addSeparator();
  viewMenu.addAction(legendAction);
  QAction* traceAction = viewMenu.addAction("Trace a wire\u2026");
  traceAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(traceAction, &QAction::triggered, this, [this] { AskWhichWireToTrace(); });
  // Follows the user's showing and hiding (menu or the dock's close button), not the window's.
  connect(legendAction, &QAction::toggled, this, [this](bool shown) {
    // Connected after setChecked above, so restoring the saved state neither resizes the window
    // nor writes the setting again.
    if (shown) {
      BuildLegend();
      // Measured after BuildLegend, so that the hint counts the contents. The room gained is kept
      // in legendRoom_, to be handed back on hiding.
      legendRoom_ = GrowWindow(window_, QSize(legendDock_->sizeHint().width(), 0));
    } else {
      GiveRoomBack(window_, legendRoom_);
    }
    QSettings().setValue(LegendVisibleKey, shown);
  });

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
  connect(escape, &QShortcut::activated, this, [this] { Unpin(); });

  // What the pointer rests on can change under it (a lever moved by keyboard, an actuator
  // stepping): name it afresh now and then while the pointer is over the diagram.
  refresh_ = new QTimer(this);
  refresh_->setInterval(RefreshInterval);
  connect(refresh_, &QTimer::timeout, this, [this] {
    // The timer stops itself once the pointer has left; the next mouse move over the view starts
    // it again in eventFilter.
    if (!view_.underMouse()) {
      refresh_->stop();
      return;
    }
    if (pointerX_ >= 0) PointerAt(pointerX_, pointerY_);
  });

  // Comes after the label, the docks and the timer are made, because eventFilter uses them.
  view_.Input().Attach(TViewListener::Explorer, *this);
}

void TExplorer::BuildLegend() {
  if (legendBuilt_) return;
  legendBuilt_ = true;
  // Scrolled, so that the legend never makes the window taller than the diagram needs.
  auto* legendScroll = new QScrollArea;
  legendScroll->setWidgetResizable(true);
  // The cable list inside is the legend's Tab stop; the notes are plain text.
  legendScroll->setFocusPolicy(Qt::NoFocus);
  legendScroll->setAccessibleName("Legend");
  // The scroll area takes ownership of the released legend in setWidget, and the dock in turn owns
  // the scroll area.
  legendScroll->setWidget(NewLegend(diagram_).release());
  legendScroll->setMinimumWidth(legendScroll->widget()->minimumWidth() + 24);
  legendDock_->setWidget(legendScroll);
}

// Built on first use and then kept, which holds good because the diagram never changes. HitAt
// treats its map the same way.
const TConnectionTable& TExplorer::Connections() {
  if (!connections_) connections_ = std::make_unique<TConnectionTable>(BuildConnections(diagram_));
  return *connections_;
}

THit TExplorer::HitAt(int x, int y) {
  if (!hitMap_) hitMap_ = std::make_unique<THitMap>(diagram_);
  // The :: is needed: the member of the same name would hide the free function.
  return ::HitAt(diagram_, *hitMap_, x, y);
}

// Installs or removes the frame filter to match trace_, so it has to be called after each change
// between pinned and unpinned.
void TExplorer::ShowTrace() {
  if (trace_.Pinned() == 0) {
    view_.SetFrameFilter(nullptr);
    return;
  }
  view_.SetFrameFilter([this](const TBitmap& frame) -> const TBitmap* {
    const TUnit* unit = unit_();
    // Asked again at each frame, because the unit or the pin may have gone since the filter was
    // installed.
    if (unit == nullptr || trace_.Pinned() == 0) return nullptr;
    if (trace_.Update(unit->State().FlowInputs(), Connections())) {
      // Queued, so that the label, the dock and the window size change only after this frame has
      // been dealt with. With `this` as context, a call still waiting is dropped if the explorer
      // is destroyed.
      QMetaObject::invokeMethod(
          this, [this] { RefreshExplanation(); }, Qt::QueuedConnection);
    }
    return trace_.Highlight(frame);
  });
}

// The frame filter captures `this`, so it must be taken off the view before the explorer goes. The
// view therefore has to outlive the explorer.
TExplorer::~TExplorer() {
  view_.SetFrameFilter(nullptr);
  view_.removeEventFilter(this);
}

QString TExplorer::DescribeAt(int x, int y) {
  const TUnit* unit = unit_();
  if (unit == nullptr) return {};
  return QString::fromStdString(DescribeHit(diagram_, Connections(), unit->State(), HitAt(x, y),
                                            FlowHidden() ? TFlowShown::Hidden
                                                         : TFlowShown::Shown));
}

// Keeps the position, so that the timer and RefreshExplanation can describe the same spot again
// when the state changes under a resting pointer.
void TExplorer::PointerAt(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  const QString text = DescribeAt(x, y);
  if (status_->text() != text) status_->setText(text);
}

void TExplorer::ClickAt(int x, int y) {
  // A click in this area is meant for a knob and must not also pin or unpin a wire.
  if (KnobClickArea.Contains(x, y)) return;
  const THit hit = HitAt(x, y);
  // With the flow hidden, a trace would give the answer away: any trace ends, but the wire is
  // still reported as picked.
  if (hit.kind == THit::TKind::Wire && FlowHidden()) {
    Unpin();
    if (onPicked_) onPicked_(hit.wire, std::nullopt);
    return;
  }
  if (hit.kind == THit::TKind::Wire) {
    trace_.Pin(hit.wire);
  } else if (hit.kind == THit::TKind::Paper) {
    if (trace_.Pinned() == 0) return;
    trace_.Unpin();
  } else {
    // A part is reported with wire 0 and its id, and a pinned trace stays as it is.
    if (onPicked_) onPicked_(0, diagram_.parts[static_cast<std::size_t>(hit.part)].id);
    return;
  }
  RefreshExplanation();
  ShowTrace();
  // Reported last, so that the listener finds the trace and its explanation already up to date.
  if (hit.kind == THit::TKind::Wire && onPicked_) onPicked_(hit.wire, std::nullopt);
}

void TExplorer::AskWhichWireToTrace() {
  QStringList wires;
  for (int n = 1; n <= TDiagram::WireCount; ++n) {
    const TWireShape& wire = diagram_.Wire(n);
    wires << QString("W%1: %2").arg(n).arg(
        QString::fromStdString(CableName(wire.colour, wire.tracer)));
  }
  bool chosen = false;
  // The list counts from 0 and wires from 1: a pinned W54 selects row 53, and with nothing pinned,
  // max(0, 1) - 1 selects row 0, W1.
  const int current = std::max(trace_.Pinned(), 1) - 1;
  const QString answer = QInputDialog::getItem(
      &window_, "Trace a wire", "Wire (type its number or pick it from the list):", wires, current,
      true, &chosen);
  if (!chosen) return;
  // "54", "W54" or "W54: yellow with white tracer".
  const std::optional<int> wire = WireNamed(answer.section(':', 0, 0).toStdString());
  if (!wire) {
    QMessageBox::information(&window_, "Trace a wire",
                             QString("There is no wire \"%1\": the wires are W1 to W%2.")
                                 .arg(answer.left(40))
                                 .arg(TDiagram::WireCount));
    return;
  }
  PinWire(*wire);
  // Reported even when the flow is hidden, where PinWire ends the trace instead of starting one,
  // just as a click on a wire does.
  if (onPicked_) onPicked_(*wire, std::nullopt);
}

// The control has to be in controls_ too, since eventFilter ignores widgets it doesn't find there.
// The pointer is not owned.
void TExplorer::WatchControl(QWidget& control) {
  controls_.push_back(&control);
  view_.Input().WatchControl(control);
}

void TExplorer::Unpin() {
  if (trace_.Pinned() == 0) return;
  // Must come first: both calls below read Pinned() to decide what to show.
  trace_.Unpin();
  RefreshExplanation();
  ShowTrace();
}

void TExplorer::PinWire(int wire) {
  // A number outside the wires, 0 included, ends the current trace instead of leaving it.
  if (wire < 1 || wire > TDiagram::WireCount || FlowHidden()) {
    Unpin();
    return;
  }
  trace_.Pin(wire);
  RefreshExplanation();
  ShowTrace();
}

// Works on a tip already on screen, so call it after showText. QToolTip gives no access to its
// widget, hence the search of the top-level widgets by Qt's own object name.
void TExplorer::KeepTipOffKnobs() {
  QWidget* tip = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "qtooltip_label" && widget->isVisible()) tip = widget;
  }
  if (tip == nullptr) return;
  const QRectF knobs = view_.FromModel(QRectF(KnobClickArea.left, KnobClickArea.top,
                                              KnobClickArea.right - KnobClickArea.left,
                                              KnobClickArea.bottom - KnobClickArea.top));
  const QRect area(view_.mapToGlobal(knobs.topLeft().toPoint()),
                   view_.mapToGlobal(knobs.bottomRight().toPoint()));
  if (!tip->geometry().intersects(area)) return;
  const QRect screen = tip->screen() != nullptr ? tip->screen()->availableGeometry() : QRect();
  int top = area.bottom() + 2;
  // Below the knobs by choice, above them if the screen ends too soon. With the area from 650 to
  // 700 and a tip 40 high, top is 702; if the screen ends at 739, 742 is too far and the tip goes
  // to 608.
  if (!screen.isNull() && top + tip->height() > screen.bottom()) top = area.top() - 2 - tip->height();
  tip->move(tip->x(), top);
}

QString TExplorer::StatusText() const { return status_->text(); }
QString TExplorer::Explanation() const { return explanation_->text(); }

void TExplorer::RefreshExplanation() {
  const TUnit* unit = unit_();
  if (trace_.Pinned() == 0 || unit == nullptr) {
    explanation_->clear();
    // The visibility test pairs each growth of the window with one return of the room, however
    // often this runs.
    if (traceDock_->isVisible()) {
      traceDock_->hide();
      GiveRoomBack(window_, traceRoom_);
    }
    return;
  }
  // Held in a local, since the pointer to its circuit passed below must stay valid during the
  // call.
  const TUnitState state = unit->State();
  explanation_->setText(QString::fromStdString(
      ExplainWire(diagram_, Connections(), state.FlowInputs(), trace_.Pinned(),
                  state.circuit ? &*state.circuit : nullptr)));
  traceDock_->setWindowTitle(
      QString("Trace of W%1 (Escape or a click on bare paper ends it)").arg(trace_.Pinned()));
  if (!traceDock_->isVisible()) {
    traceDock_->show();
    traceRoom_ = GrowWindow(window_, QSize(0, traceDock_->sizeHint().height()));
  }
  // The state may have changed along with the trace, so the status line is renewed too.
  if (pointerX_ >= 0) PointerAt(pointerX_, pointerY_);
}

bool TExplorer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &view_) {
    // A control over the diagram: named like the part it stands for, by its place.
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr ||
        std::find(controls_.begin(), controls_.end(), control) == controls_.end())
      return false;
    // Uses the control's centre, not the pointer, taken from the control through the screen to the
    // view and then to model pixels, so the whole control is named as one part.
    const QPoint centre =
        view_.ToModel(view_.mapFromGlobal(control->mapToGlobal(control->rect().center())));
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::MouseMove: PointerAt(centre.x(), centre.y()); break;
      case QEvent::ToolTip:
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           DescribeAt(centre.x(), centre.y()), control);
        return true;
      default: break;
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::MouseMove: {
      const QPoint at = view_.ToModel(static_cast<QMouseEvent*>(event)->position());
      PointerAt(at.x(), at.y());
      if (!refresh_->isActive()) refresh_->start();
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Acts on release, and only inside the view, so dragging out before letting go cancels the
      // click.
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
        // The tip goes as soon as the pointer moves on, and never lies over the places where
        // a click turns a knob: a click there must reach the knob.
        const QRect still(help->pos() - QPoint(TipReach, TipReach),
                          QSize(2 * TipReach + 1, 2 * TipReach + 1));
        QToolTip::showText(help->globalPos(), DescribeAt(at.x(), at.y()), &view_, still);
        KeepTipOffKnobs();
      }
      // The tip has been dealt with, so the event stops here; the other events return false and
      // still reach the view.
      return true;
    }
    default: break;
  }
  return false;
}

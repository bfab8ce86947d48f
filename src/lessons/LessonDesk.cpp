/*
 * Runs two dock panels beside the diagram: a list of what the unit did, and a player that leads
 * the learner through a lesson. Unit events pass through log_ to Happened, which queues them and
 * tells the current run at once; Flush later brings the list, the outlines and the step's state up
 * to date from the event loop. OpenLesson creates run_, ShowStep presents a step, and
 * RefreshStepState follows whatever may have changed its progress. run_ is null while no lesson is
 * open, so handlers and delayed calls test it first. AttachLog must come before anything that
 * relies on events, overlays or the outline timer.
 */
#include "lessons/LessonDesk.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "explore/Trace.h"
#include "lessons/LessonFile.h"
#include "model/WireTable.h"
#include "platform/Errors.h"
#include "platform/QtColour.h"
#include "view/ModelView.h"
#include "view/PanelRoom.h"

namespace {

// ShowStep writes both keys and FillLessonsMenu reads them to offer the Continue entry, so they
// have to change together.
constexpr const char* LessonFileKey = "lessons/file";
constexpr const char* LessonStepKey = "lessons/step";
constexpr int OutlineMs = 1500;      // how long the parts of the last change stay outlined
constexpr int MaxShownLines = 2000;  // lines the panel keeps; the log keeps more
constexpr int FadeAlpha = 191;       // three quarters of the way to the paper, as a trace fades
constexpr int OutlineGap = 3;
constexpr int WireReach = 5;
constexpr int SpotRadius = 5;  // the ring that marks where a click turns a knob the wanted way
constexpr int CaptionHeight = 14;
constexpr int PanelMinimumWidth = 250;  // a highlighted wire stays bright this far either side of its line

// At least one pixel each way, so that a part without extent still gives a rectangle: a 0 by 0
// area becomes 1 by 1, and 7 by 7 once widened by OutlineGap.
QRect PartRect(const TUnit& unit, TPartId part) {
  const TDiagramArea area = unit.PartArea(part);
  return QRect(area.x, area.y, std::max(area.width, 1), std::max(area.height, 1));
}

// A caption stores where it starts and the x it may reach, not a width: from 40 with limit 95 the
// rectangle is 55 wide. A limit at or before the start gives 1.
QRect CaptionRect(const TCaption& caption) {
  return QRect(caption.x, caption.y, std::max(caption.limit - caption.x, 1), CaptionHeight);
}

// What a highlight outlines for a part: its place, and for a part drawn without a picture of
// its own (the fuse, a point on a wire) its caption too, so that the outline frames something
// that shows.
QRect HighlightRect(const TUnit& unit, TPartId part) {
  QRect rect = PartRect(unit, part).adjusted(-OutlineGap, -OutlineGap, OutlineGap, OutlineGap);
  if (Part(part).member[0] != '\0') return rect;
  for (const TCaption& caption : Part(part).captions) {
    if (caption.text != nullptr) rect |= CaptionRect(caption).adjusted(-1, -1, 1, 1);
  }
  return rect;
}

// Both corners count as inside, so a level wire from 50, 80 to 120, 80 gives x 45 to 125 and y 75
// to 85. The end must not lie left of or above the start by more than the reach allows, or the
// rectangle would be empty.
QRect WireRect(int wire) {
  const TWireGeometry& shape = WireGeometry(wire);
  return QRect(QPoint(shape.x - WireReach, shape.y - WireReach),
               QPoint(shape.EndX() + WireReach, shape.EndY() + WireReach));
}

}  // namespace

// Sets up the docks and menu entries but leaves the panels' contents, the log and the overlays
// until they are wanted. The unit is asked for through unit_ at each use and may be null, so each
// caller tests the result. The desk has no QObject parent; its owner must delete it.
TLessonDesk::TLessonDesk(TPlaces places, TUnitSource unit, TGuarded guarded, QString lessonsFolder)
    : QObject(nullptr),
      window_(places.window),
      view_(places.view),
      helpMenu_(places.helpMenu),
      unit_(std::move(unit)),
      guarded_(std::move(guarded)),
      lessonsFolder_(std::move(lessonsFolder)) {
  // What happened: made now (a dock and its action), filled only once it is shown.
  happenedDock_ = new QDockWidget("What happened", &window_);
  // QMainWindow tells docks apart by object name when it saves and restores its layout, so the
  // name should stay as it is.
  happenedDock_->setObjectName("happenedDock");
  happenedDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                             QDockWidget::DockWidgetFloatable);
  window_.addDockWidget(Qt::RightDockWidgetArea, happenedDock_);
  // Hidden before the toggled handler is connected below, so that this first hide does not ask
  // GiveRoomBack for room that was never taken.
  happenedDock_->hide();
  QAction* happenedAction = happenedDock_->toggleViewAction();
  happenedAction->setText("What happened");
  places.viewMenu.addAction(happenedAction);
  connect(happenedAction, &QAction::toggled, this, [this](bool shown) {
    if (shown) {
      BuildHappened();
      happenedRoom_ = GrowWindow(window_, QSize(happenedDock_->sizeHint().width(), 0));
    } else {
      GiveRoomBack(window_, happenedRoom_);
    }
  });

  lessonDock_ = new QDockWidget("Lesson", &window_);
  lessonDock_->setObjectName("lessonDock");
  // Not closable from its title bar: the panel goes away through CloseLesson, which also ends the
  // run and gives the window's extra width back.
  lessonDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  window_.addDockWidget(Qt::RightDockWidgetArea, lessonDock_);
  lessonDock_->hide();

  // File > Open lesson..., above the menu's last entry (Close).
  QAction* open = openAction_ = new QAction("Open lesson\u2026", &places.fileMenu);
  open->setObjectName("openLesson");
  // With an empty menu `last` is null; insertAction then appends the entry, and no separator is
  // added. Otherwise the order becomes the new entry, a separator, then the old last entry.
  QAction* last = places.fileMenu.actions().isEmpty() ? nullptr : places.fileMenu.actions().last();
  places.fileMenu.insertAction(last, open);
  if (last != nullptr) places.fileMenu.insertSeparator(last);
  connect(open, &QAction::triggered, this, [this] {
    const QString path = QFileDialog::getOpenFileName(&window_, "Open lesson", lessonsFolder_,
                                                      "Lessons (*.json);;All files (*)");
    if (!path.isEmpty()) guarded_([&] { OpenLesson(path); });
  });
  lessonsMenu_ = helpMenu_.addMenu("Lessons");
  lessonsMenu_->setObjectName("lessonsMenu");
  // The lessons' titles are read when the menu opens, not at start.
  connect(lessonsMenu_, &QMenu::aboutToShow, this, [this] { FillLessonsMenu(); });
}

// EndRun comes first so that a lesson still open is reported like any other. The unit must then
// drop log_, a member of this desk, or it would go on telling an observer that no longer exists.
TLessonDesk::~TLessonDesk() {
  EndRun();
  if (attached_) {
    if (TUnit* unit = unit_()) unit->StopListening(&log_);
  }
  // The panels and menu entries belong to the window; they go with the desk.
  for (QObject* object :
       std::initializer_list<QObject*>{happenedDock_, lessonDock_, lessonsMenu_, openAction_}) {
    object->deleteLater();
  }
}

// Can be called any number of times: each half does its work once, guarded by its own flag.
// Without a unit it returns with both flags unset, so a later call tries again.
void TLessonDesk::AttachLog() {
  if (!attached_) {
    TUnit* unit = unit_();
    if (unit == nullptr) return;
    attached_ = true;
    log_.AddListener([this](const TUnitEvent& event) { Happened(event); });
    unit->Listen(&log_);
  }
  if (!overlaysAdded_) {
    overlaysAdded_ = true;
    // The view keeps its overlays for good; they draw nothing once this desk is gone.
    const QPointer<TLessonDesk> desk(this);
    view_.AddOverlay([desk](QPainter& painter) {
      if (desk) desk->PaintLessonHighlight(painter);
    });
    view_.AddOverlay([desk](QPainter& painter) {
      if (desk) desk->PaintOutline(painter);
    });
    view_.AddOverlay([desk](QPainter& painter) {
      if (desk) desk->PaintSpot(painter);
    });
    outlineTimer_ = new QTimer(this);
    outlineTimer_->setSingleShot(true);
    connect(outlineTimer_, &QTimer::timeout, this, [this] {
      outlined_.clear();
      view_.update();
    });
  }
}

// ----- What happened ------------------------------------------------------------------------

void TLessonDesk::BuildHappened() {
  AttachLog();
  if (happenedList_ != nullptr) return;
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  happenedList_ = new QListWidget;
  happenedList_->setObjectName("happenedList");
  happenedList_->setAccessibleName("What happened");
  happenedList_->setMinimumWidth(300);
  layout->addWidget(happenedList_, 1);
  happenedLive_ = new QLabel;
  happenedLive_->setObjectName("happenedLive");
  // One line on the screen (the newest); the screen reader is given all the new lines.
  happenedLive_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  happenedLive_->setAccessibleName("Nothing yet");
  layout->addWidget(happenedLive_);
  auto* buttons = new QHBoxLayout;
  auto* exportButton = new QPushButton("&Export\u2026");
  exportButton->setObjectName("happenedExport");
  auto* clearButton = new QPushButton("C&lear");
  clearButton->setObjectName("happenedClear");
  buttons->addWidget(exportButton);
  buttons->addWidget(clearButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  happenedDock_->setWidget(panel);
  connect(exportButton, &QPushButton::clicked, this, [this] { ExportCsv(); });
  connect(clearButton, &QPushButton::clicked, this, [this] {
    log_.Clear();
    happenedList_->clear();
  });
  for (const TUnitEvent& event : log_.Events()) {
    happenedList_->addItem(
        QString::fromStdString(TimeWords(event.time) + "  " + EventWords(event)));
  }
}

// Writes the whole log, which can reach further back than the list, as the list is cut to
// MaxShownLines. A failed write is thrown inside guarded_, like the other errors raised here for
// the user.
void TLessonDesk::ExportCsv() {
  const QString path = QFileDialog::getSaveFileName(&window_, "Export what happened",
                                                    QDir::homePath() + "/what-happened.csv",
                                                    "Comma-separated values (*.csv)");
  if (path.isEmpty()) return;
  guarded_([&] {
    const std::string csv = log_.Csv();
    const QString error = WriteUserFile(path, QByteArrayView(csv.data(), csv.size()));
    if (!error.isEmpty()) {
      throw EPlatformError(QString("%1: cannot be written (%2)").arg(path, error).toStdString());
    }
  });
}

// Many events can come from one handler, yet a single Flush is queued for them: after the first,
// flushQueued_ turns the others back once they are noted. Three events in a row give three entries
// in pending_ and one update of the panel. The run is told at once, and what it shows waits for
// Flush.
void TLessonDesk::Happened(const TUnitEvent& event) {
  // Told from inside the model's handler: only noted here, shown from the event loop.
  pending_.push_back(event);
  if (run_) run_->Happened(event);
  if (flushQueued_) return;
  flushQueued_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Flush(); }, Qt::QueuedConnection);
}

void TLessonDesk::Flush() {
  flushQueued_ = false;
  // Everything below relies on at least one event, as both lines.back() and pending_.back() are
  // taken.
  if (pending_.empty()) return;
  const bool showing = happenedList_ != nullptr && happenedDock_->isVisible();
  if (happenedList_ != nullptr) {
    QStringList lines;
    for (const TUnitEvent& event : pending_) {
      const QString words = QString::fromStdString(EventWords(event));
      happenedList_->addItem(QString::fromStdString(TimeWords(event.time)) + "  " + words);
      lines << words;
    }
    while (happenedList_->count() > MaxShownLines) {
      // takeItem hands the item over to the caller, so the unique_ptr is what deletes it.
      std::unique_ptr<QListWidgetItem> oldest(happenedList_->takeItem(0));
    }
    happenedList_->scrollToBottom();
    if (showing) Announce(*happenedLive_, lines.join(". "), lines.back());
  }
  // The parts of the last change, outlined for a moment while the panel is open.
  if (showing) {
    outlined_.clear();
    // Events with the same model time count as one change. With times 1200, 1400 and 1400 waiting,
    // the parts of the last two are outlined and those of the first are not.
    const std::int64_t last = pending_.back().time;
    for (const TUnitEvent& event : pending_) {
      if (event.time != last) continue;
      for (TPartId part : EventParts(event)) outlined_.push_back(part);
    }
    // Starting a running timer begins its wait anew, so during a burst the outline lasts until
    // OutlineMs after the latest flush.
    outlineTimer_->start(OutlineMs);
    view_.update();
  }
  pending_.clear();
  // The run heard of these events in Happened already; here the panel catches up with what it made
  // of them.
  if (run_) RefreshStepState();
}

// The label can show less than is read out: `text` becomes the accessible name and `shown` the
// visible words. A null `shown` means that both are the same. The event goes to sink_ too, when
// one is set, before Qt passes it on.
void TLessonDesk::Announce(QLabel& label, const QString& text, const QString& shown) {
  label.setText(shown.isNull() ? text : shown);
  label.setAccessibleName(text);
  QAccessibleEvent event(&label, QAccessible::NameChanged);
  if (sink_) sink_(event);
  QAccessible::updateAccessibility(&event);
}

void TLessonDesk::PaintOutline(QPainter& painter) {
  const TUnit* unit = unit_();
  if (unit == nullptr || outlined_.empty()) return;
  painter.setPen(QPen(ToQColor(TTrace::MarkColour), 2));
  painter.setBrush(Qt::NoBrush);
  for (TPartId part : outlined_) {
    painter.drawRect(
        PartRect(*unit, part).adjusted(-OutlineGap, -OutlineGap, OutlineGap, OutlineGap));
  }
}

// ----- The lesson player --------------------------------------------------------------------

void TLessonDesk::BuildLessonPanel() {
  // stepTitle_ doubles as the sign that the panel exists; the same widgets then serve each lesson
  // opened later.
  if (stepTitle_ != nullptr) return;
  auto* panel = new QWidget;
  panel->setObjectName("lessonPanel");
  auto* layout = new QVBoxLayout(panel);
  counter_ = new QLabel;
  counter_->setObjectName("lessonCounter");
  stepTitle_ = new QLabel;
  stepTitle_->setObjectName("lessonStepTitle");
  QFont bold = stepTitle_->font();
  bold.setBold(true);
  stepTitle_->setFont(bold);
  stepTitle_->setWordWrap(true);
  stepText_ = new QLabel;
  stepText_->setObjectName("lessonStepText");
  stepText_->setWordWrap(true);
  stepText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  stepText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  stepText_->setFocusPolicy(Qt::StrongFocus);
  stepState_ = new QLabel;
  stepState_->setObjectName("lessonStepState");
  stepState_->setWordWrap(true);
  layout->addWidget(counter_);
  layout->addWidget(stepTitle_);
  layout->addWidget(stepText_, 1);
  layout->addWidget(stepState_);
  auto* buttons = new QHBoxLayout;
  back_ = new QPushButton("&Back");
  next_ = new QPushButton("&Next");
  skip_ = new QPushButton("S&kip");
  close_ = new QPushButton("&Close lesson");
  for (QPushButton* button : {back_, next_, skip_, close_}) buttons->addWidget(button);
  back_->setObjectName("lessonBack");
  next_->setObjectName("lessonNext");
  skip_->setObjectName("lessonSkip");
  close_->setObjectName("lessonClose");
  layout->addLayout(buttons);
  panel->setMinimumWidth(PanelMinimumWidth);
  lessonDock_->setWidget(panel);
  connect(back_, &QPushButton::clicked, this, [this] { Back(); });
  connect(next_, &QPushButton::clicked, this, [this] { Next(); });
  connect(skip_, &QPushButton::clicked, this, [this] { Skip(); });
  connect(close_, &QPushButton::clicked, this, [this] { CloseLesson(); });
}

// Throws when the file cannot be read as a lesson or the unit has faults, so the menu handlers
// call it inside guarded_. Both checks come before EndRun: a lesson that fails to open leaves the
// one in progress untouched.
void TLessonDesk::OpenLesson(const TFileName& path, int step) {
  TUnit* unit = unit_();
  if (unit == nullptr) return;
  TLessonRead read = ReadLessonFile(path);
  if (!read.lesson) throw EPlatformError(read.error.toStdString());
  // What a lesson says is true of the sound unit only.
  if (unit->State().circuit) {
    throw EPlatformError(
        "Lessons show the unit without faults: end the exercise and mend the faults first "
        "(Practice menu)");
  }
  AttachLog();
  BuildLessonPanel();
  // The old run must end before lessonPath_ and runTime_ are set for the new one, as EndRun puts
  // both into the old lesson's result.
  EndRun();
  run_ = std::make_unique<TLessonRun>(std::move(*read.lesson), *unit);
  runTime_.start();
  lessonPath_ = QFile::decodeName(path.Absolute().Native());
  lessonDock_->setWindowTitle("Lesson: " + QString::fromStdString(run_->Lesson().title));
  // Only a hidden panel makes the window grow. Opening a second lesson over the first keeps the
  // earlier lessonRoom_, which CloseLesson gives back once.
  if (!lessonDock_->isVisible()) {
    lessonDock_->show();
    lessonRoom_ = GrowWindow(window_, QSize(lessonDock_->sizeHint().width(), 0));
    // Once laid out: where the screen kept the window from growing enough, the panel narrows
    // so that the diagram still shows whole beside it.
    QTimer::singleShot(0, this, [this] { FitBeside(); });
  }
  // Muted events do not reach Happened either, so the run is not told of the changes that bring
  // the unit to its starting state. Back, Next and Skip mute the log for the same reason.
  log_.SetMuted(true);
  run_->Begin(step);
  log_.SetMuted(false);
  ShowStep();
}

// Takes from the panel what the diagram lacks, down to the panel's minimum. If the diagram wants
// 900 and has 820, a 340 wide panel goes to 260, or stops at its minimum size hint if that is
// larger. A floating panel takes no room from the diagram and is left alone.
void TLessonDesk::FitBeside() {
  QWidget* diagram = window_.centralWidget();
  if (diagram == nullptr || !lessonDock_->isVisible() || lessonDock_->isFloating()) return;
  const int shortfall = diagram->sizeHint().width() - diagram->width();
  if (shortfall <= 0) return;
  const int width = std::max(lessonDock_->minimumSizeHint().width(), lessonDock_->width() - shortfall);
  window_.resizeDocks({lessonDock_}, {width}, Qt::Horizontal);
}

void TLessonDesk::EndRun() {
  if (!run_) return;
  TLessonResult result = run_->Result();
  result.file = lessonPath_;
  result.seconds = runTime_.isValid() ? static_cast<double>(runTime_.elapsed()) / 1000.0 : 0.0;
  // run_ is emptied before the callback, so code called from there finds no lesson open and cannot
  // have this one reported twice. The run itself lives on until the function returns.
  std::unique_ptr<TLessonRun> ended = std::move(run_);
  if (onLessonEnded_) onLessonEnded_(result);
}

void TLessonDesk::CloseLesson() {
  EndRun();
  lessonDock_->hide();
  GiveRoomBack(window_, lessonRoom_);
  view_.update();
}

// Returns the words to show the user, or an empty string when no lesson was open. The promise to
// continue rests on the settings ShowStep wrote, which closing does not erase.
QString TLessonDesk::GiveWayToFaults() {
  if (!run_) return {};
  CloseLesson();
  return "The lesson is closed, as lessons show the unit without faults; Help > Lessons "
         "continues it once the faults are mended.";
}

void TLessonDesk::Back() {
  if (!run_ || run_->StepIndex() == 0) return;
  log_.SetMuted(true);
  guarded_([this] { run_->Back(); });
  log_.SetMuted(false);
  ShowStep();
}

// On the last step the same button finishes the lesson, and nothing happens if Finish declines.
// CloseLesson clears run_, so nothing may use it afterwards. On other steps `next` stays false
// unless the run really moved on, and the present step is then left as shown.
void TLessonDesk::Next() {
  if (!run_) return;
  if (run_->AtLastStep()) {
    if (run_->Finish()) CloseLesson();
    return;
  }
  log_.SetMuted(true);
  bool next = false;
  guarded_([&] { next = run_->Next(); });
  log_.SetMuted(false);
  if (next) ShowStep();
}

void TLessonDesk::Skip() {
  if (!run_ || run_->AtLastStep()) return;
  log_.SetMuted(true);
  guarded_([this] { run_->Skip(); });
  log_.SetMuted(false);
  ShowStep();
}

// The same click is an answer in a step that asks for a wire and a plain pick in the others. A
// pick is no event of the unit, so no Flush follows and the state is refreshed here.
void TLessonDesk::WirePicked(int wire) {
  if (!run_) return;
  if (run_->Step().wait.kind == TWaitKind::WireQuestion) {
    run_->AnswerWire(wire);
  } else {
    run_->PickedWire(wire);
  }
  RefreshStepState();
}

void TLessonDesk::PartPicked(TPartId part) {
  if (!run_) return;
  run_->PickedPart(part);
  RefreshStepState();
}

// Where to click next for the step's wanted notch: a Control wait names it, otherwise the step's
// answer does. Only one notch is marked at a time: with the knob at 2 and 5 wanted, direction is 1
// and the spot is the one that turns to 3. There is none for a lever, once the step is reached, or
// when the knob stands right.
std::optional<QPoint> TLessonDesk::MarkedSpot() const {
  const TUnit* unit = unit_();
  if (unit == nullptr || !run_ || run_->Reached()) return std::nullopt;
  const TLessonStep& step = run_->Step();
  const TControlValue* wanted = step.wait.kind == TWaitKind::Control ? &step.wait.control
                                : step.answer                        ? &*step.answer
                                                                     : nullptr;
  if (wanted == nullptr || (wanted->control != TPartId::UpperSelector &&
                            wanted->control != TPartId::LowerSelector))
    return std::nullopt;
  const TUnitState state = unit->State();
  const int now = ControlValue(state, wanted->control);
  if (now == wanted->value) return std::nullopt;
  const std::optional<TSpot> spot = TurnSpot(state, wanted->control, now < wanted->value ? 1 : -1,
                                             unit->PartArea(wanted->control));
  if (!spot) return std::nullopt;
  return QPoint(spot->x, spot->y);
}

void TLessonDesk::PaintSpot(QPainter& painter) {
  const std::optional<QPoint> spot = MarkedSpot();
  if (!spot) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  // The white ring is 4 wide and the coloured one over it 2, which leaves a white edge of 1 on
  // either side, so the mark stands out from dark lines beneath.
  painter.setPen(QPen(Qt::white, 4));
  painter.drawEllipse(*spot, SpotRadius, SpotRadius);
  painter.setPen(QPen(ToQColor(TTrace::MarkColour), 2));
  painter.drawEllipse(*spot, SpotRadius, SpotRadius);
  painter.restore();
}

// Needs an open run; the callers see to that. Each showing gets a new number in showing_, which is
// how a delayed action knows whether its step is still the one on display.
void TLessonDesk::ShowStep() {
  const TLessonStep& step = run_->Step();
  ++showing_;
  stepTitle_->setText(QString::fromStdString(step.title));
  stepText_->setAccessibleDescription(QString::fromStdString(step.text));
  Announce(*counter_, QString::fromStdString(run_->Counter()));
  // The step's title and text are read out as it is shown.
  Announce(*stepText_, QString::fromStdString(step.title + ". " + step.text),
           QString::fromStdString(step.text));
  // Before RefreshStepState, which enables or disables the new buttons according to whether the
  // step is reached.
  BuildChoices();
  stepText_->setFocus(Qt::OtherFocusReason);
  QSettings settings;
  // Saved at each step rather than at closing, so the place is kept however the lesson ends.
  settings.setValue(LessonFileKey, lessonPath_);
  settings.setValue(LessonStepKey, run_->StepIndex());
  if (step.action) {
    const int shown = showing_;
    QTimer::singleShot(step.pauseMs, this, [this, shown] {
      // If the step was shown as number 4 and the learner went on during the pause, showing_ is 5
      // by now and the action is dropped. Closing the lesson drops it too, as run_ is null.
      if (!run_ || shown != showing_) return;
      // Not muted, unlike the moves between steps: what the action sets off is logged, listed and
      // told to the run.
      guarded_([this] { run_->PerformAction(); });
      RefreshStepState();
    });
  }
  RefreshStepState();
  view_.update();
}

// Can be called at any time, as it works everything out afresh from the run. One message wins, in
// this order: controls moved, step reached, the reply to an answer, the nudge, plain waiting. A
// reached step with a reply shows both, the reply first.
void TLessonDesk::RefreshStepState() {
  if (!run_) return;
  const TLessonStep& step = run_->Step();
  QString state;
  const bool reached = run_->Reached();
  const QString answer = QString::fromStdString(run_->AnswerWords());
  if (run_->Moved()) {
    state = "You have moved the controls since this step was shown, so what it says may not "
            "hold now: Back and then Next bring the unit back to it.";
  } else if (reached) {
    state = run_->AtLastStep() ? "Done: Finish ends the lesson." : "Done: go on with Next.";
    if (!answer.isEmpty()) state = answer + " " + state;
  } else if (!answer.isEmpty()) {
    state = answer;
  } else if (run_->Nudged() && !step.nudge.empty()) {
    state = QString::fromStdString(step.nudge);
  } else {
    state = "Waiting for you to do this.";
  }
  // This runs after each flush and pick, so an unchanged message is not announced again; a screen
  // reader would otherwise repeat it with each event.
  if (stepState_->text() != state) Announce(*stepState_, state);
  back_->setEnabled(run_->StepIndex() > 0);
  next_->setEnabled(reached);
  // The last step's button keeps Alt+N.
  next_->setText(run_->AtLastStep() ? "Fi&nish" : "&Next");
  skip_->setEnabled(!run_->AtLastStep());
  if (choices_ != nullptr) choices_->setEnabled(!reached);
  view_.update();
}

void TLessonDesk::BuildChoices() {
  if (choices_ != nullptr) {
    // deleteLater keeps the old widget alive until the event loop runs again, so it is hidden now
    // to keep it from showing beside the new choices.
    choices_->hide();
    choices_->deleteLater();
    choices_ = nullptr;
  }
  const TLessonWait& wait = run_->Step().wait;
  if (wait.kind != TWaitKind::Choice) return;
  choices_ = new QWidget;
  choices_->setObjectName("lessonChoices");
  auto* layout = new QVBoxLayout(choices_);
  layout->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < wait.choices.size(); ++i) {
    auto* button = new QPushButton(QString::fromStdString(wait.choices[i].text));
    button->setObjectName(QString("lessonChoice%1").arg(i + 1));
    layout->addWidget(button);
    // The index is captured by value, as the loop is long over when a click comes. Choose counts
    // from 0 and the object names from 1: clicking lessonChoice1 calls Choose(0).
    connect(button, &QPushButton::clicked, this, [this, i] {
      if (!run_) return;
      run_->Choose(static_cast<int>(i));
      RefreshStepState();
    });
  }
  // The cast relies on BuildLessonPanel giving the panel a QVBoxLayout. Inserting at the place of
  // stepState_ puts the choices between the step's text and its state, and makes the panel their
  // parent.
  auto* panel = static_cast<QVBoxLayout*>(lessonDock_->widget()->layout());
  panel->insertWidget(panel->indexOf(stepState_), choices_);
}

// Fades the diagram instead of painting the highlighted parts: the clip is the whole diagram less
// the bright region, and one translucent fill in the paper's colour covers what is left. A step
// without parts and wires leaves the diagram as it is.
void TLessonDesk::PaintLessonHighlight(QPainter& painter) {
  const TUnit* unit = unit_();
  if (unit == nullptr || !run_) return;
  const TLessonStep& step = run_->Step();
  if (step.parts.empty() && step.wires.empty()) return;
  QRegion bright;
  for (TPartId part : step.parts) {
    bright += HighlightRect(*unit, part);
    // Its captions stay as bright as the part.
    for (const TCaption& caption : Part(part).captions) {
      if (caption.text != nullptr) bright += CaptionRect(caption);
    }
  }
  for (int wire : step.wires) bright += WireRect(wire);
  const QRect diagram(0, 0, unit->Width(), unit->Height());
  painter.save();
  painter.setClipRegion(QRegion(diagram) - bright, Qt::IntersectClip);
  QColor paper = ToQColor(DiagramColour);
  paper.setAlpha(FadeAlpha);
  painter.fillRect(diagram, paper);
  // The clip must go before the outlines are drawn, or they would be cut away wherever they run
  // inside the bright region. Wires stay bright but get no outline.
  painter.restore();
  painter.setPen(QPen(ToQColor(TTrace::MarkColour), 2));
  painter.setBrush(Qt::NoBrush);
  for (TPartId part : step.parts) painter.drawRect(HighlightRect(*unit, part));
}

// ----- Help > Lessons -----------------------------------------------------------------------

QStringList TLessonDesk::ShippedLessons() const {
  QStringList files;
  const QDir folder(lessonsFolder_);
  for (const QString& name : folder.entryList({"*.json"}, QDir::Files, QDir::Name)) {
    files << folder.absoluteFilePath(name);
  }
  return files;
}

// Built anew at each opening, so it follows changes in the folder and in the saved place. A last
// lesson that is gone or cannot be read gets no Continue entry. Steps are saved from 0 and shown
// from 1: a saved 2 reads "at step 3".
void TLessonDesk::FillLessonsMenu() {
  lessonsMenu_->clear();
  const QSettings settings;
  const QString last = settings.value(LessonFileKey).toString();
  if (!last.isEmpty() && QFileInfo::exists(last)) {
    const int step = settings.value(LessonStepKey, 0).toInt();
    const TLessonRead read = ReadLessonFile(last);
    if (read.lesson) {
      QAction* resume = lessonsMenu_->addAction(QString("Continue \u201c%1\u201d at step %2")
                                                    .arg(QString::fromStdString(read.lesson->title))
                                                    .arg(step + 1));
      connect(resume, &QAction::triggered, this,
              [this, last, step] { guarded_([&] { OpenLesson(last, step); }); });
      lessonsMenu_->addSeparator();
    }
  }
  for (const QString& path : ShippedLessons()) {
    const TLessonRead read = ReadLessonFile(path);
    // A file that cannot be read stays in the menu under its file name; choosing it makes
    // OpenLesson throw the reason.
    const QString title =
        read.lesson ? QString::fromStdString(read.lesson->title) : QFileInfo(path).fileName();
    QAction* action = lessonsMenu_->addAction(title);
    connect(action, &QAction::triggered, this,
            [this, path] { guarded_([&] { OpenLesson(path); }); });
  }
  if (lessonsMenu_->isEmpty()) lessonsMenu_->addAction("No lessons found")->setEnabled(false);
}

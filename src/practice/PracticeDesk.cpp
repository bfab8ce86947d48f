/*
 * Runs fault-finding attempts on the diagram: the Practice menu, the docked panel, probe clicks on
 * the view, and the walk through a set of exercises and lessons. An exercise from a file, from a
 * set or made of faults put in by hand begins in Start, and a running attempt ends in Finish.
 * Between them Probe, TakeHint and CallFault hand the mechanic's work to attempt_, then refill the
 * panel from it and announce the outcome. walk_ holds the set in progress and the place in it. The
 * panel has to be built before anything can be announced.
 */
#include "practice/PracticeDesk.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "circuit/Circuit.h"
#include "circuit/Follow.h"
#include "circuit/ProbePick.h"
#include "circuit/Probes.h"
#include "circuit/Solver.h"
#include "explore/Diagram.h"
#include "explore/HitTest.h"
#include "platform/Errors.h"
#include "platform/QtColour.h"
#include "practice/ClassResultsDialog.h"
#include "practice/ExerciseSet.h"
#include "practice/Fairness.h"
#include "practice/Learner.h"
#include "practice/PracticeDialogs.h"
#include "view/ModelView.h"
#include "view/PanelRoom.h"

// Builds the menu and connects it; the panel waits for BuildPanel. Work that can throw runs inside
// run_. An entry that first needs an answer, such as opening an exercise, calls its Ask method
// directly, and that method enters run_ once the answer is in. attempt_ is given a function that
// asks unit_ again at each call, not a pointer, so it gets the unit of the moment.
TPracticeDesk::TPracticeDesk(TPlaces places, TUnitSource unit, TRun run)
    : window_(places.window),
      view_(places.view),
      unit_(std::move(unit)),
      run_(std::move(run)),
      attempt_([this] { return unit_(); }) {
  menu_ = new QMenu("&Practice", &window_);
  menu_->setObjectName("practiceMenu");
  window_.menuBar()->insertMenu(places.before.menuAction(), menu_);
  open_ = menu_->addAction("&Open exercise\u2026");
  openSet_ = menu_->addAction("Open &set\u2026");
  nextInSet_ = menu_->addAction("Ne&xt in set");
  faultsAction_ = menu_->addAction("Put in &faults\u2026");
  menu_->addSeparator();
  toolGroup_ = new QActionGroup(menu_);
  toolGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  // The index into these names is cast to TTool below and throughout the class, so their order
  // must follow the enum's. A tool added to one and not the other would put the wrong label on an
  // action.
  const char* toolNames[ToolCount] = {"Test &lamp", "&Voltmeter", "O&hmmeter", "&Ammeter (clamp)",
                                      "Diode &test"};
  for (int t = 0; t < ToolCount; ++t) {
    tools_[t] = menu_->addAction(toolNames[t]);
    tools_[t]->setCheckable(true);
    toolGroup_->addAction(tools_[t]);
    // triggered comes from the user's choice and not from setChecked(), so SetTool, Start and
    // Finish can change the check marks without calling themselves back. Choosing the checked tool
    // again unchecks it, which the group's optional exclusion allows, and SetTool then gets an
    // empty optional: the tool is put down.
    connect(tools_[t], &QAction::triggered, this, [this, t](bool checked) {
      run_([&] { SetTool(checked ? std::optional(static_cast<TTool>(t)) : std::nullopt); });
    });
  }
  probe_ = menu_->addAction("&Probe a point\u2026");
  battery_ = menu_->addAction("&Disconnect battery");
  battery_->setCheckable(true);
  menu_->addSeparator();
  hint_ = menu_->addAction("H&int");
  call_ = menu_->addAction("&Call the fault\u2026");
  end_ = menu_->addAction("&End exercise");
  mend_ = menu_->addAction("&Mend the faults");
  menu_->addSeparator();
  learner_ = menu_->addAction("Lear&ner\u2026");
  resultsFolder_ = menu_->addAction("&Results folder\u2026");
  classResults_ = menu_->addAction("Class res&ults\u2026");

  // Keys for the mechanic's work; ending and mending are left to the menu.
  const auto key = [](QAction* action, Qt::Key letter) {
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | letter));
  };
  key(open_, Qt::Key_O);
  key(tools_[static_cast<int>(TTool::TestLamp)], Qt::Key_L);
  key(tools_[static_cast<int>(TTool::Voltmeter)], Qt::Key_V);
  key(tools_[static_cast<int>(TTool::Ohmmeter)], Qt::Key_H);
  key(tools_[static_cast<int>(TTool::Ammeter)], Qt::Key_A);
  key(tools_[static_cast<int>(TTool::DiodeTest)], Qt::Key_T);
  key(probe_, Qt::Key_P);
  key(battery_, Qt::Key_D);
  key(hint_, Qt::Key_I);
  key(call_, Qt::Key_C);

  connect(open_, &QAction::triggered, this, [this] { AskExercise(); });
  connect(faultsAction_, &QAction::triggered, this, [this] { AskFaults(); });
  connect(openSet_, &QAction::triggered, this, [this] { AskSet(); });
  connect(nextInSet_, &QAction::triggered, this, [this] { run_([this] { NextInSet(); }); });
  connect(probe_, &QAction::triggered, this, [this] { AskProbe(); });
  connect(battery_, &QAction::triggered, this, [this](bool checked) {
    run_([&] { SetBattery(checked ? TBattery::Disconnected : TBattery::Connected); });
  });
  connect(hint_, &QAction::triggered, this, [this] { run_([this] { TakeHint(); }); });
  connect(call_, &QAction::triggered, this, [this] { AskCall(); });
  connect(end_, &QAction::triggered, this, [this] { run_([this] { EndExercise(); }); });
  connect(mend_, &QAction::triggered, this, [this] { run_([this] { MendFaults(); }); });
  connect(learner_, &QAction::triggered, this, [this] { ChangeLearner(); });
  connect(resultsFolder_, &QAction::triggered, this, [this] { AskResultsFolder(); });
  // The folder is read at the click, so one chosen since the menu was built is the one shown.
  connect(classResults_, &QAction::triggered, this,
          [this] { ShowClassResults(&window_, {ResultsFolder()}, run_); });
  RefreshActions();
}

TPracticeDesk::~TPracticeDesk() = default;

// Takes out the faults that stay in after an attempt, for study, and repaints so that their red
// marks go. It does nothing during an attempt, where it would remove what the learner is looking
// for.
void TPracticeDesk::MendFaults() {
  if (Running()) return;
  attempt_.TakeFaultsOut();
  battery_->setChecked(false);
  view_.update();
  RefreshActions();
  Announce("Faults mended");
}

void TPracticeDesk::ShowPointer() {
  view_.setCursor(Probing() ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Draws over the view in three layers: the covered flow dashes, the clutch sign, and the fault
// marks. The early return below must restore the painter like the normal end, or the changed pen
// and render hint would leak into later painting.
void TPracticeDesk::PaintOverlay(QPainter& painter) const {
  const TUnit* unit = unit_();
  if (!attempt_.Following() || unit == nullptr) return;
  painter.save();
  // Flow hidden while the attempt runs: each wire's tracer drawn again over its dashes (the
  // dashes run along the tracer's line, up to 3 pixels past its ends), on the screen only.
  if (FlowHidden()) {
    constexpr int Past = 3;
    for (int n = 1; n <= WireCount; ++n) {
      const TWireGeometry& wire = WireGeometry(n);
      const QColor tracer = ToQColor(WireColourValue(wire.tracer));
      // A wire may run either way, so the smaller coordinate is the start. A horizontal wire from
      // x = 100 to endCoord = 40 gives from = 40 - 3 = 37 and length = 60 + 6 = 66, which covers
      // 37 to 103.
      const int from = (wire.Horizontal() ? std::min(wire.x, wire.endCoord)
                                          : std::min(wire.y, wire.endCoord)) -
                       Past;
      const int length =
          std::abs(wire.endCoord - (wire.Horizontal() ? wire.x : wire.y)) + 2 * Past;
      painter.fillRect(wire.Horizontal() ? QRectF(from, wire.y - 1, length, 2)
                                         : QRectF(wire.x - 1, from, 2, length),
                       tracer);
    }
  }
  painter.setRenderHint(QPainter::Antialiasing);
  // The compressor's clutch, beside its caption: a green disc engaged, a grey ring released.
  const TCaption& caption = Part(TPartId::Compressor).captions[0];
  const QPointF clutch(caption.x + 70, caption.y + 7);
  if (unit->State().CompressorRunning()) {
    painter.setPen(QPen(QColor(0, 110, 0), 1));
    painter.setBrush(QColor(0, 170, 0));
  } else {
    painter.setPen(QPen(QColor(110, 110, 110), 1.5));
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawEllipse(clutch, 4.5, 4.5);
  // The marks below give the answer away, so a running attempt stops here. The clutch is drawn
  // before this point because the driver can notice it during the attempt too.
  if (Running()) {
    painter.restore();
    return;
  }
  painter.setPen(QPen(QColor(220, 0, 0), 2));
  painter.setBrush(Qt::NoBrush);
  for (const TFault& fault : attempt_.Faults()) {
    if (OnWire(fault.kind)) {
      // The fault lies in the wire's middle.
      const TWireGeometry wire = WireGeometry(fault.wire);
      // Half the sum of the two ends, divided by 2.0 to keep half pixels: ends at 100 and 205 put
      // the cross at 152.5.
      const QPointF at((wire.x + wire.EndX()) / 2.0, (wire.y + wire.EndY()) / 2.0);
      painter.drawLine(at + QPointF(-5, -5), at + QPointF(5, 5));
      painter.drawLine(at + QPointF(-5, 5), at + QPointF(5, -5));
      painter.drawEllipse(at, 8, 8);
    } else {
      const TDiagramArea area = unit->PartArea(fault.part);
      painter.drawRect(QRectF(area.x - 3, area.y - 3, area.width + 6, area.height + 6));
    }
  }
  painter.restore();
}

// Prepares the diagram for probing, once: the hit map marks the work as done, and without that
// test each attempt would attach the filter and add the overlay again. With no unit it returns
// with nothing set, so a later call tries again. The diagram is the one of the unit present at
// that moment, and PointAt uses it together with the hit map.
void TPracticeDesk::BuildLookup() {
  if (hitMap_) return;
  const TUnit* unit = unit_();
  if (unit == nullptr) return;
  diagram_ = std::make_unique<TDiagram>(DiagramOf(*unit));
  hitMap_ = std::make_unique<THitMap>(*diagram_);
  view_.Input().Attach(TViewListener::ProbeTool, *this);
  view_.AddOverlay([this](QPainter& painter) { PaintOverlay(painter); });
}

// ----- Starting and ending -------------------------------------------------------------------

void TPracticeDesk::OpenExercise(const TFileName& path, std::optional<unsigned> draw) {
  // The file and the unit are checked before the set is left, so a file that cannot be read leaves
  // a set in progress, and its attempt, as they were.
  TExerciseRead read = ReadExerciseFile(path);
  if (!read.exercise) throw EPlatformError(read.error.toStdString());
  if (unit_() == nullptr) throw EPlatformError("There is no diagram to practise on");
  // An exercise of one's own choosing leaves a set being walked through.
  if (walk_) LeaveSet();
  // A given draw makes the choice of faults repeatable; without one it is random. The faults are
  // drawn before the exercise is moved into Start.
  const unsigned pick = draw ? *draw : QRandomGenerator::global()->generate();
  std::vector<TFault> faults = read.exercise->FaultsFor(pick);
  Start(std::move(*read.exercise), std::move(faults), path.ShownBase());
}

// ----- Sets ----------------------------------------------------------------------------------

void TPracticeDesk::OpenSet(const TFileName& path) {
  TSetRead read = ReadSetFile(path);
  if (!read.set) throw EPlatformError(read.error.toStdString());
  if (unit_() == nullptr) throw EPlatformError("There is no diagram to practise on");
  // Asked before anything is ended, so that cancelling the question leaves the current set and
  // attempt as they are.
  if (!Learner()) return;
  if (walk_) LeaveSet();
  // Has to come before walk_ is filled: Finish adds its result to walk_ when there is one, and an
  // attempt from outside the set would be listed in its summary.
  if (Running()) Finish(TAttempt::TEnd::GivenUp);
  // The place starts at -1 because NextInSet steps forward before it reads an item, which lands it
  // on item 0.
  walk_ = TSetWalk{std::move(*read.set), path, -1, {}};
  NextInSet();
}

// Words for the current place, counted from one: at = 1 in a set of five gives "Exercise 2 of 5".
// It is empty without a set or before the first item. It indexes the items unchecked at the upper
// end, so it must not be called once `at` has passed the last one.
QString TPracticeDesk::SetPlaceWords() const {
  if (!walk_ || walk_->at < 0) return {};
  const TSetItem& item = walk_->set.items[walk_->at];
  return QString("%1 %2 of %3")
      .arg(item.kind == TSetItem::TKind::Lesson ? "Lesson" : "Exercise")
      .arg(walk_->at + 1)
      .arg(walk_->set.items.size());
}

// Moves the set one item on and opens it. A running attempt is finished before `at` changes,
// because Finish labels its result with SetPlaceWords(). In a set of three items `at` goes from -1
// through 0, 1 and 2; the next step makes it 3, and the set ends.
void TPracticeDesk::NextInSet() {
  if (!walk_) return;
  if (Running()) Finish(TAttempt::TEnd::GivenUp);
  // Faults left in from the last exercise go before the next item.
  attempt_.TakeFaultsOut();
  ++walk_->at;
  const TExerciseSet& set = walk_->set;
  if (walk_->at >= static_cast<int>(set.items.size())) {
    EndSet();
    return;
  }
  const TSetItem& item = set.items[walk_->at];
  const TFileName path = SetItemPath(walk_->file, item.file);
  const QString where = QString::fromStdString(set.title) + ": " + SetPlaceWords();
  if (item.kind == TSetItem::TKind::Lesson) {
    // A set may begin with a lesson, before any attempt has built the panel, and Announce drops
    // its text when there is no panel. The set stays on this item until Next in set is chosen
    // again; the lesson's end does not move it.
    BuildPanel();
    RefreshActions();
    if (!openLesson_) {
      Announce(where + ". Lessons cannot be opened here; Practice > Next in set goes on.");
      return;
    }
    openLesson_(path);
    Announce(where + ". When the lesson is done, Practice > Next in set goes on.");
    return;
  }
  TExerciseRead read = ReadExerciseFile(path);
  // The place has already moved to this item, so choosing Next in set again passes over the file
  // that could not be read. The actions are refreshed first because the throw skips Start, which
  // would do it.
  if (!read.exercise) {
    RefreshActions();
    throw EPlatformError(read.error.toStdString() + " (Practice > Next in set goes on)");
  }
  TExercise exercise = std::move(*read.exercise);
  const bool exam = set.exam.has_value();
  // Under exam conditions everyone gets the same fault, and there are no hints.
  const unsigned pick = exam ? set.exam->seed : QRandomGenerator::global()->generate();
  std::vector<TFault> faults = exercise.FaultsFor(pick);
  if (exam) exercise.hints.clear();
  // A set can hide the flow but not bring it back: an exercise whose own showFlow is false keeps
  // it.
  if (!set.showFlow || exam) exercise.showFlow = false;
  Start(std::move(exercise), std::move(faults), path.ShownBase(),
        TAttemptPlace{QString::fromStdString(set.title), walk_->at + 1,
                      static_cast<int>(set.items.size()), exam});
}

// Closes the set and shows the collected results as one message. The summary is put together
// first, since it reads walk_.
void TPracticeDesk::EndSet() {
  if (!walk_) return;
  QString summary = QString("Set finished: %1").arg(QString::fromStdString(walk_->set.title));
  for (const QString& result : walk_->results) summary += "\n\n" + result;
  // Dropped before RefreshPanel, which would otherwise ask SetPlaceWords() for the item at a place
  // past the end. With walk_ empty the panel hides the set's line, and Next in set is disabled.
  walk_.reset();
  countdown_.reset();
  RefreshPanel();
  RefreshActions();
  Announce(summary.section('\n', 0, 0));
  ShowMessage(summary);
}

void TPracticeDesk::LeaveSet() {
  if (!walk_) return;
  // Under exam conditions the faults of the set's attempts are told when it ends, or is left.
  if (Running()) Finish(TAttempt::TEnd::GivenUp);
  EndSet();
}

void TPracticeDesk::PutInFaults(const std::vector<TFault>& faults) {
  if (faults.empty()) return;
  // The whole list is checked before anything changes, so one misfit refuses them all and leaves
  // no part of them in.
  for (const TFault& fault : faults) {
    const std::string misfit = FaultMisfit(fault);
    if (!misfit.empty()) throw EPlatformError(misfit);
  }
  // Nothing shows or changes an attempt's faults while it runs.
  if (Running()) throw EPlatformError("Faults cannot be put in while an attempt runs: end it first");
  if (unit_() == nullptr) throw EPlatformError("There is no diagram to practise on");
  // Hand-placed faults are wrapped in an exercise of their own, so Start and the panel need no
  // special case. All tools are allowed, and the start setting is the unit's state at this moment.
  TExercise exercise;
  exercise.title = "Faults put in by hand";
  exercise.complaint = "The teacher has put in faults. Find them.";
  exercise.faults = faults;
  exercise.tools.fill(true);
  exercise.start = unit_()->State();
  Start(std::move(exercise), faults, TAttempt::ByHand);
}

void TPracticeDesk::Start(TExercise exercise, std::vector<TFault> faults, const QString& fileName,
                          TAttemptPlace place) {
  // Results are written under the learner's name: no attempt without one.
  const std::optional<TLearner> learner = Learner();
  // Nothing has changed up to here, so a cancelled question leaves a running attempt going.
  // Further down the order matters: the old attempt is finished before SetRecordTo, and so ends
  // with the record target it was started with.
  if (!learner) return;
  attempt_.Circuit();
  BuildLookup();
  BuildPanel();
  // An attempt still running ends as one given up; faults left in from the last are taken out.
  if (Running()) Finish(TAttempt::TEnd::GivenUp);
  attempt_.TakeFaultsOut();
  redLead_ = -1;
  battery_->setChecked(false);
  tool_.reset();
  for (QAction* action : tools_) action->setChecked(false);
  // Called before the new attempt starts; the words it returns are kept and added to the end of
  // the announcement.
  const QString givenWay = beforeFaults_ ? beforeFaults_() : QString();
  attempt_.SetRecordTo({*learner, ResultsFolder(), ComputerName()});
  // Only an exam's attempt gets a time limit; 0 means none. The minutes come from the set, and the
  // place is read here because the call below moves it away.
  const int minutes = place.exam && walk_ && walk_->set.exam ? walk_->set.exam->minutes : 0;
  attempt_.Start(std::move(exercise), std::move(faults), fileName, std::move(place));
  if (minutes > 0) StartCountdown(minutes);
  // RefreshPanel does not touch the result label, so the last attempt's result would stay on show
  // during this one.
  result_->clear();
  result_->setAccessibleName(QString());
  // A panel that was hidden takes room from the diagram, so the window is asked to grow by the
  // panel's width and the separator. With a size hint of 240, the minimum of 260 and a separator
  // of 5, that is 265. A panel already on show asks for nothing, or the window would widen with
  // each attempt.
  if (!dock_->isVisible()) {
    dock_->show();
    const int separator = window_.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent);
    GrowWindow(window_,
               QSize(std::max(dock_->sizeHint().width(), dock_->minimumWidth()) + separator, 0));
  }
  dock_->raise();
  RefreshPanel();
  RefreshActions();
  QString announced = "Exercise: " + QString::fromStdString(Exercise()->title) + ". " +
                      QString::fromStdString(Exercise()->complaint);
  if (!givenWay.isEmpty()) announced += " " + givenWay;
  Announce(announced);
}

// Fixes the moment the time is up and ticks once a second. The time left is worked out from that
// moment, not by counting ticks, so late ticks do not lengthen the attempt. UTC keeps a change to
// or from summer time out of the sum. The direct first tick fills the label at once instead of
// after a second.
void TPracticeDesk::StartCountdown(int minutes) {
  deadline_ = QDateTime::currentDateTimeUtc().addSecs(minutes * 60LL);
  countdown_ = std::make_unique<QTimer>();
  countdown_->setInterval(1000);
  connect(countdown_.get(), &QTimer::timeout, this, [this] { run_([this] { CountdownTick(); }); });
  countdown_->start();
  CountdownTick();
}

void TPracticeDesk::CountdownTick() {
  if (!Running() || !countdown_) return;
  const qint64 left = QDateTime::currentDateTimeUtc().secsTo(deadline_);
  if (left <= 0) {
    Finish(TAttempt::TEnd::TimeUp);
    return;
  }
  // Minutes, then seconds padded to two digits: 125 seconds left gives 125 / 60 = 2 and 125 % 60 =
  // 5, shown as "2:05".
  timeLeft_->setText(QString("Time left: %1:%2").arg(left / 60).arg(left % 60, 2, 10, QChar('0')));
  if (left == 60) Announce("One minute left");
}

void TPracticeDesk::EndExercise() {
  if (Running()) Finish(TAttempt::TEnd::GivenUp);
}

// Ends the running attempt, whatever the reason; callers check Running() first. It puts the tool
// down, has attempt_ close and score the attempt, notes the result in the set if there is one,
// then shows it. The exercise is still read after attempt_.Finish, for its title and by
// RefreshPanel.
void TPracticeDesk::Finish(TAttempt::TEnd end) {
  tool_.reset();
  ShowPointer();
  redLead_ = -1;
  for (QAction* action : tools_) action->setChecked(false);
  countdown_.reset();
  const bool exam = attempt_.Place().exam;
  const TAttempt::TResult result = attempt_.Finish(end);
  QString text = result.text;
  if (walk_) {
    walk_->results << QString("%1 (%2): %3")
                          .arg(SetPlaceWords(), QString::fromStdString(Exercise()->title),
                               result.revealed);
    // In a set of three, at = 1 still has an item after it (2 < 3), while at = 2 does not (3 < 3
    // fails), and the text says that the next step ends the set.
    text += "\n\n" + QString(walk_->at + 1 < static_cast<int>(walk_->set.items.size())
                                  ? "Practice > Next in set goes on."
                                  : "Practice > Next in set ends the set.");
  }
  // Under exam conditions nothing marks where the faults lay until the set ends.
  if (exam) attempt_.TakeFaultsOut();
  RefreshPanel();
  result_->setText(text);
  result_->setAccessibleName(result.scoreText);
  RefreshActions();
  view_.update();
  Announce(end == TAttempt::TEnd::TimeUp ? "Time is up. " + result.announcement
                                         : result.announcement);
  // The window is going, so no box is opened on it. Results that could not be written are not
  // dropped here: MayClose asks about them after this call.
  if (end == TAttempt::TEnd::WindowClosed) return;
  ShowMessage(text);
  // Said in the window's error box; the attempt's end (and whatever follows it) goes on.
  if (!result.unwritten.isEmpty()) {
    // Thrown inside run_ and not from Finish itself, since an exception leaving Finish would skip
    // the caller's next steps, such as NextInSet opening the following item.
    run_([&] { throw EPlatformError(result.unwritten.toStdString()); });
  }
}

// ----- The learner and the results ----------------------------------------------------------

std::optional<TLearner> TPracticeDesk::Learner() {
  // learnerAsk_, when set, takes the place of the remembered learner and the dialog. An empty
  // answer means the question was cancelled, and callers then start or record nothing.
  if (learnerAsk_) return learnerAsk_();
  return LearnerAskingOnce(&window_);
}

void TPracticeDesk::ChangeLearner() {
  const std::optional<TLearner> learner =
      AskLearner(&window_, RememberedLearner().value_or(TLearner{}));
  if (!learner) return;
  RememberLearner(*learner);
  // An attempt running goes on, and is written for the learner who finishes it.
  TRecordTo to = attempt_.RecordTo();
  // An empty folder means there is no record target to correct; Start or RecordLessonRun fills one
  // in when it is needed. Otherwise the learner alone is replaced and the rest of the target
  // stays.
  if (!to.folder.isEmpty()) {
    to.learner = *learner;
    attempt_.SetRecordTo(to);
  }
  Announce("Learner: " + learner->name);
}

void TPracticeDesk::AskResultsFolder() {
  const QString folder = QFileDialog::getExistingDirectory(
      &window_, "Results folder (every learner's results file goes here)", ResultsFolder());
  if (folder.isEmpty()) return;
  SetResultsFolder(folder);
  TRecordTo to = attempt_.RecordTo();
  // The setting serves attempts started from now on; the target already handed to attempt_ is a
  // separate copy and has to be changed too, or a running attempt would still be written to the
  // old folder.
  if (!to.folder.isEmpty()) {
    to.folder = folder;
    attempt_.SetRecordTo(to);
  }
}

void TPracticeDesk::RecordLessonRun(const QString& file, const QString& title, int stepsDone,
                                    int steps, int questionsRight, int questionsWrong,
                                    double seconds, bool completed) {
  const std::optional<TLearner> learner = Learner();
  if (!learner) return;
  // While an attempt runs, its record target is left alone and the lesson's line goes to that same
  // target. Replacing it here could move the attempt's own result elsewhere.
  if (!Running()) attempt_.SetRecordTo({*learner, ResultsFolder(), ComputerName()});
  TResultLine line = LessonResultLine(file, title, stepsDone, steps, questionsRight,
                                      questionsWrong, seconds, completed);
  // A lesson of the set being walked through is written as part of it.
  if (walk_ && walk_->at >= 0 && walk_->set.items[walk_->at].kind == TSetItem::TKind::Lesson) {
    line.set = QString::fromStdString(walk_->set.title);
    line.setPlace = walk_->at + 1;
    line.setLength = static_cast<int>(walk_->set.items.size());
    line.exam = walk_->set.exam.has_value();
  }
  const QString unwritten = attempt_.Write(line);
  if (!unwritten.isEmpty()) run_([&] { throw EPlatformError(unwritten.toStdString()); });
}

// Says whether the window may close, asking up to two questions. Saying no to the first keeps the
// attempt running. After a yes the attempt is finished for good, so saying no to the second keeps
// the window and the unwritten results, but does not bring the attempt back. question_, when set,
// answers in place of the message box, whose default button is Cancel.
bool TPracticeDesk::MayClose() {
  const auto ask = [this](const QString& text) {
    if (question_) return question_(text);
    return QMessageBox::question(&window_, "Practice", text,
                                 QMessageBox::Close | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Close;
  };
  if (Running()) {
    if (!ask("An attempt is running. Close the window and write it down as left unfinished?"))
      return false;
    Finish(TAttempt::TEnd::WindowClosed);
  }
  // Results that could not be written are not given up without a word.
  const QString unwritten = attempt_.WriteKept();
  if (unwritten.isEmpty()) return true;
  return ask(unwritten + "\n\nClose anyway? They will be lost.");
}

// ----- Probing -------------------------------------------------------------------------------

void TPracticeDesk::SetTool(std::optional<TTool> tool) {
  // A tool asked for outside an attempt, or not allowed by the exercise, is treated as no tool, so
  // the one in hand is put down as well. The order of the test matters: Exercise() is read only
  // when an attempt runs.
  if (tool && (!Running() || !Exercise()->Allows(*tool))) tool.reset();
  tool_ = tool;
  // A red lead already placed belongs to the earlier tool; kept, it would make the next click the
  // second point of a measurement the user did not begin.
  redLead_ = -1;
  for (int t = 0; t < ToolCount; ++t) tools_[t]->setChecked(tool && static_cast<int>(*tool) == t);
  ShowPointer();
  if (tool && *tool == TTool::Ammeter) {
    Announce("Ammeter: click a wire to put the clamp round it");
  } else if (tool && *tool != TTool::TestLamp) {
    Announce(ToolWords(*tool) +
             ": click the red lead's point, then the black lead's "
             "(bare paper: ground)");
  }
}

void TPracticeDesk::SetBattery(TBattery battery) {
  attempt_.SetBattery(battery);
  // The check mark is set here too, so that it agrees when the call does not come from the menu.
  battery_->setChecked(battery == TBattery::Disconnected);
  if (Running()) {
    RefreshPanel();
    Announce(battery == TBattery::Disconnected ? "Battery disconnected" : "Battery connected");
  }
}

// Turns a place in diagram coordinates into the number of a circuit point. Bare paper gives -1, as
// does having no unit to build the hit map from; callers take a negative number as "no point".
int TPracticeDesk::PointAt(int x, int y) {
  BuildLookup();
  if (!hitMap_) return -1;
  const THit hit = HitAt(*diagram_, *hitMap_, x, y);
  switch (hit.kind) {
    case THit::TKind::Wire: return PointOnWire(Circuit(), hit.wire, x, y);
    case THit::TKind::Part: return PointOnPart(Circuit(), diagram_->parts[hit.part].id, x, y);
    case THit::TKind::Paper: break;
  }
  return -1;
}

// Turns clicks into probes. The test lamp and the clamp need one click, and a click that hits no
// point is ignored. The other tools need two, with redLead_ holding the first between clicks: a
// click on point 7 stores 7, and a following click on bare paper probes from 7 to ground. Bare
// paper as the first click does nothing.
void TPracticeDesk::ClickAt(int x, int y) {
  if (!Running() || !tool_) return;
  int point = PointAt(x, y);
  if (*tool_ == TTool::TestLamp || *tool_ == TTool::Ammeter) {
    if (point >= 0) Probe(*tool_, point, attempt_.GroundPoint());
    return;
  }
  if (redLead_ < 0) {
    if (point < 0) return;
    redLead_ = point;
    Announce("Red lead on " + attempt_.PointName(point) + "; now the black lead's point");
    return;
  }
  if (point < 0) point = attempt_.GroundPoint();
  const int red = redLead_;
  // Cleared before the probe, so that if Probe throws, the next click starts a new measurement
  // with the red lead.
  redLead_ = -1;
  Probe(*tool_, red, point);
}

// Takes one reading, for clicks and for the dialog alike, and returns its words. When attempt_
// gives no reading, the result is an empty string and the panel stays as it was.
QString TPracticeDesk::Probe(TTool tool, int point, int second) {
  const std::optional<TAttempt::TReading> reading = attempt_.Probe(tool, point, second);
  if (!reading) return {};
  RefreshPanel();
  Announce(reading->text);
  return reading->text;
}

// ----- Hints and the call --------------------------------------------------------------------

void TPracticeDesk::TakeHint() {
  if (!Running()) return;
  const std::optional<THint> hint = attempt_.TakeHint();
  if (!hint) {
    Announce("No more hints");
    return;
  }
  RefreshPanel();
  // Taking the last hint leaves none, and this disables the Hint action.
  RefreshActions();
  Announce("Hint: " + QString::fromStdString(hint->text));
}

// Passes the learner's call to attempt_ and announces the verdict. It returns true when the fault
// is one of those put in, even if it was found before, and false for a wrong call or when no
// attempt runs.
bool TPracticeDesk::CallFault(const TFault& fault) {
  if (!Running()) return false;
  const TAttempt::TCallResult call = attempt_.Call(fault);
  const QString named = QString::fromStdString(DescribeFault(fault));
  // Finish makes its own announcement and fills the panel, so the messages below are for attempts
  // that go on. AllFound stays in the switch to cover the enum, though it does not get that far.
  if (call.call == TAttempt::TCall::AllFound) {
    Finish(TAttempt::TEnd::AllFound);
    return true;
  }
  RefreshPanel();
  switch (call.call) {
    case TAttempt::TCall::Wrong:
      Announce(QString("Not the fault: %1. A wrong call halves the score.").arg(named));
      return false;
    case TAttempt::TCall::Again:
      Announce(QString("%1 is found already.").arg(named));
      return true;
    case TAttempt::TCall::Found:
    case TAttempt::TCall::AllFound: break;
  }
  // Counts the faults not yet found: flags of true, false, false give 2, announced as "2 faults
  // left to find".
  const auto left = std::count(attempt_.Found().begin(), attempt_.Found().end(), false);
  Announce(QString("Found: %1%2. %3 left to find.")
               .arg(named,
                    call.proven ? QString()
                                : QString(", but no reading you took tells it apart: accepted "
                                          "as unproven, without efficiency points"))
               .arg(left == 1 ? QString("One fault") : QString("%1 faults").arg(left)));
  return true;
}

// ----- Dialogs -------------------------------------------------------------------------------

void TPracticeDesk::AskExercise() {
  // The dialog starts in the folder "exercises" under the directory the program was started in or
  // has since changed to. A cancelled dialog gives an empty path.
  const QString folder = QDir::current().absoluteFilePath("exercises");
  const QString path = QFileDialog::getOpenFileName(&window_, "Open exercise", folder,
                                                    "Exercises (*.json);;All files (*)");
  if (path.isEmpty()) return;
  run_([&] { OpenExercise(path); });
}

void TPracticeDesk::AskSet() {
  const QString folder = QDir::current().absoluteFilePath("sets");
  const QString path = QFileDialog::getOpenFileName(&window_, "Open set", folder,
                                                    "Sets (*.json);;All files (*)");
  if (path.isEmpty()) return;
  run_([&] { OpenSet(path); });
}

void TPracticeDesk::AskFaults() {
  if (Running()) return;
  // Faults still in from the last attempt are handed to the dialog as the present choice. An empty
  // optional means cancelled, which is not the same as an empty list; PutInFaults ignores the
  // latter.
  const auto faults = AskFaultsToPutIn(&window_, attempt_.Faults(),
                                       SymptomFaults(QDir::current().absoluteFilePath("exercises")));
  if (!faults) return;
  run_([&] { PutInFaults(*faults); });
}

void TPracticeDesk::AskProbe() {
  if (!Running()) return;
  // The way to probe without clicking the diagram: the dialog gives both points at once, so
  // redLead_ plays no part. The tool in hand is passed along. Exercise() may be dereferenced
  // because an attempt runs.
  const auto choice = AskProbePoints(&window_, Circuit(), *Exercise(), tool_);
  if (!choice) return;
  run_([&] { Probe(choice->tool, choice->point, choice->second); });
}

void TPracticeDesk::AskCall() {
  if (!Running()) return;
  const auto fault = AskFaultToCall(&window_);
  if (!fault) return;
  // An exam's countdown can end the attempt while the dialog is open, so CallFault tests Running()
  // again and does not rely on the test above.
  run_([&] { CallFault(*fault); });
}

// ----- The panel -----------------------------------------------------------------------------

void TPracticeDesk::BuildPanel() {
  // Builds the panel on first need and then keeps it; a null dock_ stands for "not built", and the
  // label pointers are usable only after this. A second run would add another dock and another
  // menu entry.
  if (dock_ != nullptr) return;
  dock_ = new QDockWidget("Practice", &window_);
  dock_->setObjectName("practiceDock");
  dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                     QDockWidget::DockWidgetClosable);
  auto* panel = new QWidget;
  panel->setObjectName("practicePanel");
  auto* layout = new QVBoxLayout(panel);
  // Makes a label and adds it to the layout at once, so the order of the calls is the order on the
  // panel. The text can be selected, to copy a reading or a result.
  auto label = [&](const char* name) {
    auto* made = new QLabel(panel);
    made->setObjectName(name);
    made->setWordWrap(true);
    made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    made->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(made);
    return made;
  };
  setPlace_ = label("practiceSetPlace");
  timeLeft_ = label("practiceTimeLeft");
  title_ = label("practiceTitle");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  complaint_ = label("practiceComplaint");
  toolsText_ = label("practiceTools");
  layout->addWidget(new QLabel("Readings:", panel));
  readingList_ = new QListWidget(panel);
  readingList_->setObjectName("practiceReadings");
  readingList_->setAccessibleName("Readings");
  // The list alone has a stretch factor, so spare height goes to the readings and not to the
  // labels.
  layout->addWidget(readingList_, 1);
  callsText_ = label("practiceCalls");
  hintsText_ = label("practiceHints");
  result_ = label("practiceResult");
  live_ = label("practiceLive");
  live_->setAccessibleDescription("The last reading or message");
  dock_->setWidget(panel);
  dock_->setMinimumWidth(260);
  window_.addDockWidget(Qt::RightDockWidgetArea, dock_);
  menu_->addSeparator();
  menu_->addAction(dock_->toggleViewAction());
}

// Fills the panel afresh from attempt_ and walk_ and keeps no copy of its own, so it can be called
// after any change. The result, the last message and the digits of the time left are set
// elsewhere. Before the panel is built or an exercise is started, it does nothing.
void TPracticeDesk::RefreshPanel() {
  const TExercise* exercise = Exercise();
  if (dock_ == nullptr || exercise == nullptr) return;
  title_->setText(QString::fromStdString(exercise->title));
  setPlace_->setVisible(walk_.has_value());
  if (walk_) {
    setPlace_->setText(QString::fromStdString(walk_->set.title) + ": " + SetPlaceWords() +
                       (attempt_.Place().exam ? " (exam)" : ""));
  }
  timeLeft_->setVisible(countdown_ != nullptr);
  complaint_->setText("The owner says: \u201c" + QString::fromStdString(exercise->complaint) +
                      "\u201d");
  QStringList allowed;
  for (int t = 0; t < ToolCount; ++t) {
    if (exercise->Allows(static_cast<TTool>(t))) allowed << ToolName(static_cast<TTool>(t));
  }
  toolsText_->setText(
      "Tools allowed: " + (allowed.isEmpty() ? "none" : allowed.join(", ")) +
      "\nBattery: " + (attempt_.Battery() == TBattery::Connected ? "connected" : "disconnected") +
      (attempt_.Unfair().isEmpty()
           ? QString()
           : QString("\nFor the teacher: with these tools, a fault this exercise "
                     "puts in cannot be told apart at the start setting; the "
                     "result will name it.")));
  // The list is rebuilt whole, which loses its scroll position; scrolling down brings the newest
  // reading into view.
  readingList_->clear();
  readingList_->addItems(attempt_.Readings());
  if (readingList_->count() > 0) readingList_->scrollToBottom();
  const QStringList calls = attempt_.Calls();
  callsText_->setText(calls.isEmpty() ? QString("Calls: none")
                                      : QString("Calls:\n") + calls.join("\n"));
  const QStringList hints = attempt_.HintTexts();
  hintsText_->setText(hints.isEmpty()
                          ? QString("Hints taken: none")
                          : QString("Hints taken (%1 points):\n").arg(attempt_.HintCost()) +
                                hints.join("\n"));
}

// Enables the actions that make sense at this moment. It has to be called after an attempt starts
// or ends, a set is opened or left, a hint is taken or faults are mended, because nothing here
// follows those changes by itself.
void TPracticeDesk::RefreshActions() {
  const bool on = Running();
  for (int t = 0; t < ToolCount; ++t) {
    // `on` is tested first because there may be no exercise to ask: the constructor calls this
    // before any attempt.
    tools_[t]->setEnabled(on && Exercise()->Allows(static_cast<TTool>(t)));
  }
  probe_->setEnabled(on);
  battery_->setEnabled(on);
  hint_->setEnabled(attempt_.HintsLeft());
  call_->setEnabled(on);
  end_->setEnabled(on);
  mend_->setEnabled(!on && Following());
  open_->setEnabled(unit_() != nullptr);
  openSet_->setEnabled(unit_() != nullptr);
  nextInSet_->setEnabled(walk_.has_value());
  // The teacher's tool, outside attempts only: it would show the faults.
  faultsAction_->setEnabled(unit_() != nullptr && !on);
}

// Shows a message in the panel's last line and has it spoken. Changing a label's text need not
// make a screen reader speak, so the text is also set as the accessible name and a name change is
// sent for it. sink_, when set, sees the event first. Without a panel the text is dropped.
void TPracticeDesk::Announce(const QString& text) {
  if (live_ == nullptr) return;
  live_->setText(text);
  live_->setAccessibleName(text);
  QAccessibleEvent event(live_, QAccessible::NameChanged);
  if (sink_) sink_(event);
  QAccessible::updateAccessibility(&event);
}

void TPracticeDesk::ShowMessage(const QString& text) {
  if (message_) {
    message_(text);
    return;
  }
  auto* box =
      new QMessageBox(QMessageBox::Information, "Practice", text, QMessageBox::Ok, &window_);
  box->setObjectName("practiceResultBox");
  box->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, where exec() would wait for the answer, so Finish and its callers go
  // on while the box is on show. The box deletes itself when closed.
  box->open();
}

// With a probe tool in hand, a click on the diagram is a probe: neither the explorer nor the
// model sees it.
bool TPracticeDesk::eventFilter(QObject* watched, QEvent* event) {
  auto* control = qobject_cast<QWidget*>(watched);
  const bool over = control != nullptr &&
                    std::find(controls_.begin(), controls_.end(), control) != controls_.end();
  // Returning false lets the event go on to its usual receiver. That is the case for other
  // objects, outside an attempt and with no tool in hand, when clicks work the diagram as usual.
  if ((watched != &view_ && !over) || !Running() || !tool_) return false;
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
      event->type() != QEvent::MouseButtonDblClick)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    // The probe is made on release, and only if the press was seen here too; a release whose press
    // came before the tool was picked does nothing. A double click comes as press, release, double
    // click, release: the first release probes and clears pressed_, so the last one does not probe
    // again.
    pressed_ = true;
  } else if (event->type() == QEvent::MouseButtonRelease && pressed_) {
    pressed_ = false;
    // A click on a control comes in that control's own coordinates; it goes by way of the screen
    // into the view's, and ToModel then turns it into diagram coordinates.
    const QPointF onView =
        over ? QPointF(view_.mapFromGlobal(control->mapToGlobal(mouse->position().toPoint())))
             : mouse->position();
    const QPoint at = view_.ToModel(onView);
    // run_ also keeps an exception from passing out through Qt's event handling, which does not
    // support that.
    run_([&] { ClickAt(at.x(), at.y()); });
  }
  return true;
}

// Lets clicks on a control lying over the view count as probes. The pointer is not owned and
// serves only for comparison with the watched object in eventFilter.
void TPracticeDesk::WatchControl(QWidget& control) {
  controls_.push_back(&control);
  view_.Input().WatchControl(control);
}

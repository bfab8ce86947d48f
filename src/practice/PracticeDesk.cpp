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
#include <QVBoxLayout>
#include <algorithm>

#include "practice/PracticeDialogs.h"
#include "circuit/Circuit.h"
#include "practice/Fairness.h"
#include "circuit/Follow.h"
#include "circuit/ProbePick.h"
#include "circuit/Probes.h"
#include "circuit/Solver.h"
#include "explore/Diagram.h"
#include "explore/HitTest.h"
#include "platform/Errors.h"
#include "view/ModelView.h"
#include "view/PanelRoom.h"

namespace {

// Stepping ticks allowed for the actuators to reach the starting state's positions.
constexpr int MostStartSteps = 2000;

QString CsvField(const QString& text) {
  if (!text.contains(',') && !text.contains('"') && !text.contains('\n')) return text;
  QString quoted = text;
  quoted.replace("\"", "\"\"");
  return "\"" + quoted + "\"";
}

QString ToolWords(TTool tool) {
  QString name = ToolName(tool);
  name[0] = name[0].toUpper();
  return name;
}

// Turns the selectors and moves the levers to a state's, then steps until the actuators stop.
void DriveTo(TUnit& unit, const TUnitState& start) {
  for (TSelectorId selector : {TSelectorId::Upper, TSelectorId::Lower}) {
    for (int turn = 0; turn < 16; ++turn) {
      const int now = unit.State().Selector(selector);
      const int want = start.Selector(selector);
      if (now == want) break;
      if (!unit.TurnSelector(selector,
                             now < want ? TNotchDirection::Higher : TNotchDirection::Lower))
        break;
    }
  }
  for (TLeverId lever : {TLeverId::Upper, TLeverId::Lower}) {
    if (unit.State().Lever(lever) != start.Lever(lever)) unit.MoveLever(lever, start.Lever(lever));
  }
  for (int tick = 0; tick < MostStartSteps && unit.State().stepping; ++tick) unit.Step();
}

int GroundPoint(const TCircuit& circuit) {
  const auto points = circuit.Points();
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (points[i].name == "Ground") return i;
  }
  return -1;
}

}  // namespace

QString AttemptsHeader() { return "exercise,started,seconds,probes,calls,hints,score"; }

QString AttemptLine(const TAttemptRecord& record) {
  return QStringList{CsvField(record.exercise),       record.started.toUTC().toString(Qt::ISODate),
                     QString::number(record.seconds), QString::number(record.probes),
                     QString::number(record.calls),   QString::number(record.hints),
                     QString::number(record.score)}
      .join(',');
}

TPractice::TPractice(TPlaces places, TUnitSource unit, TRun run)
    : window_(places.window), view_(places.view), unit_(std::move(unit)), run_(std::move(run)) {
  menu_ = new QMenu("&Practice", &window_);
  menu_->setObjectName("practiceMenu");
  window_.menuBar()->insertMenu(places.before.menuAction(), menu_);
  open_ = menu_->addAction("&Open exercise\u2026");
  faultsAction_ = menu_->addAction("Put in &faults\u2026");
  menu_->addSeparator();
  toolGroup_ = new QActionGroup(menu_);
  toolGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const char* toolNames[ToolCount] = {"Test &lamp", "&Voltmeter", "O&hmmeter", "&Ammeter (clamp)",
                                      "Diode &test"};
  for (int t = 0; t < ToolCount; ++t) {
    tools_[t] = menu_->addAction(toolNames[t]);
    tools_[t]->setCheckable(true);
    toolGroup_->addAction(tools_[t]);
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
  connect(probe_, &QAction::triggered, this, [this] { AskProbe(); });
  connect(battery_, &QAction::triggered, this, [this](bool checked) {
    run_([&] { SetBattery(checked ? TBattery::Disconnected : TBattery::Connected); });
  });
  connect(hint_, &QAction::triggered, this, [this] { run_([this] { TakeHint(); }); });
  connect(call_, &QAction::triggered, this, [this] { AskCall(); });
  connect(end_, &QAction::triggered, this, [this] { run_([this] { EndExercise(); }); });
  connect(mend_, &QAction::triggered, this, [this] { run_([this] { MendFaults(); }); });
  RefreshActions();
}

TPractice::~TPractice() {
  // A last try for attempts that could not be written; there is no one left to tell.
  (void)WriteKeptAttempts();
  // The unit must not be left asking a circuit that is gone.
  if (following_) {
    if (TUnit* unit = unit_()) unit->FollowCircuit(nullptr);
  }
}

const TCircuit& TPractice::Circuit() {
  if (!circuit_) {
    circuit_ = std::make_unique<TCircuit>();
    solver_ = std::make_unique<TSolver>(*circuit_);
    follower_ = std::make_unique<TCircuitFollower>(*solver_);
  }
  return *circuit_;
}

void TPractice::Follow() {
  TUnit* unit = unit_();
  if (unit == nullptr) return;
  Circuit();
  follower_->SetFaults(faults_);
  follower_->SetBattery(batteryState_);
  unit->FollowCircuit(follower_.get());
  following_ = true;
}

void TPractice::MendFaults() {
  if (running_) return;
  TakeFaultsOut();
  RefreshActions();
  Announce("Faults mended");
}

void TPractice::TakeFaultsOut() {
  if (!following_) return;
  if (TUnit* unit = unit_()) {
    // Settled once on the sound circuit, so that the relays stand as the rules have them.
    follower_->SetFaults({});
    follower_->SetBattery(TBattery::Connected);
    unit->FollowCircuit(follower_.get());
    unit->FollowCircuit(nullptr);
  }
  following_ = false;
  faults_.clear();
  batteryState_ = TBattery::Connected;
  battery_->setChecked(false);
  view_.update();
}

void TPractice::ShowPointer() { view_.setCursor(Probing() ? Qt::CrossCursor : Qt::ArrowCursor); }

void TPractice::PaintOverlay(QPainter& painter) const {
  const TUnit* unit = unit_();
  if (!following_ || unit == nullptr) return;
  painter.save();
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
  if (running_) {
    painter.restore();
    return;
  }
  painter.setPen(QPen(QColor(220, 0, 0), 2));
  painter.setBrush(Qt::NoBrush);
  for (const TFault& fault : faults_) {
    if (OnWire(fault.kind)) {
      // The fault lies in the wire's middle.
      const TWireGeometry wire = WireGeometry(fault.wire);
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

void TPractice::BuildLookup() {
  if (hitMap_) return;
  const TUnit* unit = unit_();
  if (unit == nullptr) return;
  diagram_ = std::make_unique<TDiagram>(DiagramOf(*unit));
  hitMap_ = std::make_unique<THitMap>(*diagram_);
  view_.installEventFilter(this);
  view_.AddOverlay([this](QPainter& painter) { PaintOverlay(painter); });
}

// ----- Starting and ending -------------------------------------------------------------------

void TPractice::OpenExercise(const TFileName& path, std::optional<unsigned> draw) {
  TExerciseRead read = ReadExerciseFile(path);
  if (!read.exercise) throw EPlatformError(read.error.toStdString());
  if (unit_() == nullptr) throw EPlatformError("There is no diagram to practise on");
  const unsigned pick = draw ? *draw : QRandomGenerator::global()->generate();
  std::vector<TFault> faults = read.exercise->FaultsFor(pick);
  Start(std::move(*read.exercise), std::move(faults), path.ShownBase());
}

void TPractice::PutInFaults(const std::vector<TFault>& faults) {
  if (faults.empty()) return;
  for (const TFault& fault : faults) {
    const std::string misfit = FaultMisfit(fault);
    if (!misfit.empty()) throw EPlatformError(misfit);
  }
  if (running_) {
    faults_ = faults;
    Follow();
    Announce(QString("Faults put in: %1").arg(faults.size()));
    return;
  }
  if (unit_() == nullptr) throw EPlatformError("There is no diagram to practise on");
  TExercise exercise;
  exercise.title = "Faults put in by hand";
  exercise.complaint = "The teacher has put in faults. Find them.";
  exercise.faults = faults;
  exercise.tools.fill(true);
  exercise.start = unit_()->State();
  Start(std::move(exercise), faults, "(by hand)");
}

void TPractice::Start(TExercise exercise, std::vector<TFault> faults, const QString& fileName) {
  TUnit* unit = unit_();
  Circuit();
  BuildLookup();
  BuildPanel();
  // An attempt still running ends as one given up; faults left in from the last are taken out.
  if (running_) Finish(false);
  TakeFaultsOut();
  exercise_ = std::move(exercise);
  faults_ = std::move(faults);
  fileName_ = fileName;
  running_ = true;
  attempt_ = TAttemptTally{};
  calls_ = 0;
  readings_.clear();
  hintTexts_.clear();
  lastScore_.reset();
  redLead_ = -1;
  batteryState_ = TBattery::Connected;
  battery_->setChecked(false);
  tool_.reset();
  for (QAction* action : tools_) action->setChecked(false);
  started_ = QDateTime::currentDateTimeUtc();
  const QString givenWay = beforeFaults_ ? beforeFaults_() : QString();
  unfair_.clear();
  if (fileName != "(by hand)") {
    for (const TLookAlikes& lookAlikes : CheckFairness(*solver_, *exercise_)) {
      unfair_ << QString::fromStdString(FairnessWords(*exercise_, lookAlikes));
    }
  }
  // The controls are set on the sound unit; then the faults go in.
  DriveTo(*unit, exercise_->start);
  Follow();
  // The car has been driven with its faults: every actuator that can stands where they leave
  // it, so the complaint shows at once.
  unit->Restore(SettledUnder(unit->State()));
  result_->clear();
  result_->setAccessibleName(QString());
  if (!dock_->isVisible()) {
    dock_->show();
    const int separator = window_.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent);
    GrowWindow(window_,
               QSize(std::max(dock_->sizeHint().width(), dock_->minimumWidth()) + separator, 0));
  }
  dock_->raise();
  RefreshPanel();
  RefreshActions();
  QString announced = "Exercise: " + QString::fromStdString(exercise_->title) + ". " +
                      QString::fromStdString(exercise_->complaint);
  if (!givenWay.isEmpty()) announced += " " + givenWay;
  Announce(announced);
}

void TPractice::EndExercise() {
  if (running_) Finish(false);
}

void TPractice::Finish(bool solved) {
  running_ = false;
  tool_.reset();
  ShowPointer();
  redLead_ = -1;
  for (QAction* action : tools_) action->setChecked(false);
  attempt_.end = unit_() != nullptr ? unit_()->State() : exercise_->start;
  attempt_.battery = batteryState_;
  const int score = solved ? Score(*exercise_, attempt_) : 0;
  lastScore_ = score;
  QStringList revealed;
  for (const TFault& fault : faults_) revealed << QString::fromStdString(DescribeFault(fault));
  const QString scoreText = QString("Score: %1 of 100").arg(score);
  QString text = scoreText + "\n" + (solved ? "Fault found: " : "Not found. The fault was: ") +
                 revealed.join("; ");
  text += QString("\nProbes (%1):").arg(attempt_.probes);
  for (const QString& reading : readings_) text += "\n  " + reading;
  if (!unfair_.isEmpty()) text += "\nFor the teacher: " + unfair_.join("\n");
  result_->setText(text);
  result_->setAccessibleName(scoreText);
  const QString unwritten =
      WriteAttempt({fileName_, started_, started_.secsTo(QDateTime::currentDateTimeUtc()),
                    attempt_.probes, calls_, static_cast<int>(attempt_.hintsTaken.size()), score});
  RefreshActions();
  view_.update();
  Announce(scoreText + ". " + (solved ? "Fault found: " : "The fault was: ") + revealed.join("; "));
  ShowMessage(text);
  // Said in the window's error box; the attempt's end (and whatever follows it) goes on.
  if (!unwritten.isEmpty()) run_([&] { throw EPlatformError(unwritten.toStdString()); });
}

QString TPractice::WriteAttempt(const TAttemptRecord& record) {
  unwritten_.push_back(AttemptLine(record).toUtf8() + "\n");
  return WriteKeptAttempts();
}

QString TPractice::WriteKeptAttempts() {
  if (unwritten_.empty()) return {};
  const QString path = AttemptsFile();
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray header = AttemptsHeader().toUtf8() + "\n";
  while (!unwritten_.empty()) {
    const QString error = AppendUserLine(path, header, unwritten_.front());
    if (!error.isEmpty()) {
      return QString("%1: cannot be written (%2). %3 kept, to be written with the next attempt.")
          .arg(path, error,
               unwritten_.size() == 1 ? QString("The attempt is")
                                      : QString("%1 attempts are").arg(unwritten_.size()));
    }
    unwritten_.erase(unwritten_.begin());
  }
  return {};
}

QString TPractice::AttemptsFile() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .absoluteFilePath("attempts.csv");
}

// ----- Probing -------------------------------------------------------------------------------

void TPractice::SetTool(std::optional<TTool> tool) {
  if (tool && (!running_ || !exercise_->Allows(*tool))) tool.reset();
  tool_ = tool;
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

void TPractice::SetBattery(TBattery battery) {
  batteryState_ = battery;
  battery_->setChecked(battery == TBattery::Disconnected);
  if (following_) Follow();
  if (running_) {
    RefreshPanel();
    Announce(battery == TBattery::Disconnected ? "Battery disconnected" : "Battery connected");
  }
}

int TPractice::PointAt(int x, int y) {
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

void TPractice::ClickAt(int x, int y) {
  if (!running_ || !tool_) return;
  int point = PointAt(x, y);
  if (*tool_ == TTool::TestLamp || *tool_ == TTool::Ammeter) {
    if (point >= 0) Probe(*tool_, point, GroundPoint(Circuit()));
    return;
  }
  if (redLead_ < 0) {
    if (point < 0) return;
    redLead_ = point;
    Announce("Red lead on " + PointName(point) + "; now the black lead's point");
    return;
  }
  if (point < 0) point = GroundPoint(Circuit());
  const int red = redLead_;
  redLead_ = -1;
  Probe(*tool_, red, point);
}

QString TPractice::PointName(int point) const {
  if (!circuit_ || point < 0 || point >= static_cast<int>(circuit_->Points().size())) return {};
  return QString::fromStdString(circuit_->Points()[point].name);
}

QString TPractice::Probe(TTool tool, int point, int second) {
  if (!running_ || !exercise_->Allows(tool)) return {};
  const TCircuit& circuit = Circuit();
  const auto points = circuit.Points();
  const int count = static_cast<int>(points.size());
  if (point < 0 || point >= count) return {};
  if (second < 0 || second >= count) second = GroundPoint(circuit);
  const TUnit* unit = unit_();
  if (unit == nullptr) return {};
  const TBench bench{unit->State(), follower_->BenchFaults(), batteryState_};
  const int a = points[point].node;
  const int b = points[second].node;
  QString text;
  bool counts = true;
  switch (tool) {
    case TTool::TestLamp: {
      const bool toPlus = points[second].name == "Battery +";
      const TLampReading reading = TestLamp(
          *solver_, bench, a, toPlus ? TLampReference::BatteryPositive : TLampReference::Ground);
      text = QString("Test lamp, %1 to %2: %3")
                 .arg(PointName(point), QString(toPlus ? "Battery +" : "ground"),
                      QString(LampWords(reading)));
      break;
    }
    case TTool::Voltmeter:
      text = QString("Voltmeter, red on %1, black on %2: %3")
                 .arg(PointName(point), PointName(second),
                      QString::fromStdString(VoltmeterWords(Voltmeter(*solver_, bench, a, b))));
      break;
    case TTool::Ohmmeter: {
      const TOhmmeterReading reading = Ohmmeter(*solver_, bench, a, b);
      counts = reading.kind != TOhmmeterReading::TKind::Refused;
      text = QString("Ohmmeter, %1 to %2: %3")
                 .arg(PointName(point), PointName(second),
                      QString::fromStdString(OhmmeterWords(reading)));
      break;
    }
    case TTool::Ammeter: {
      // The clamp goes round the wire the point lies on.
      const std::string& name = points[point].name;
      const std::optional<int> wire = WireByName(name.substr(0, name.find(',')));
      if (!wire) {
        text = "The clamp goes round a wire: choose a point on a wire";
        counts = false;
        break;
      }
      text = QString("Ammeter, clamp on W%1: %2")
                 .arg(*wire)
                 .arg(QString::fromStdString(ClampWords(ClampAmps(*solver_, bench, *wire))));
      break;
    }
    case TTool::DiodeTest: {
      const TDiodeTestReading reading = DiodeTest(*solver_, bench, a, b);
      counts = reading.kind != TDiodeTestReading::TKind::Refused;
      text = QString("Diode test, red on %1, black on %2: %3")
                 .arg(PointName(point), PointName(second),
                      QString::fromStdString(DiodeTestWords(reading)));
      break;
    }
  }
  if (counts) {
    ++attempt_.probes;
    readings_ << text;
  }
  RefreshPanel();
  Announce(text);
  return text;
}

// ----- Hints and the call --------------------------------------------------------------------

void TPractice::TakeHint() {
  if (!running_) return;
  const int next = static_cast<int>(attempt_.hintsTaken.size());
  if (next >= static_cast<int>(exercise_->hints.size())) {
    Announce("No more hints");
    return;
  }
  const THint& hint = exercise_->hints[next];
  attempt_.hintsTaken.push_back(next);
  hintTexts_ << QString("%1 (costs %2)").arg(QString::fromStdString(hint.text)).arg(hint.cost);
  RefreshPanel();
  RefreshActions();
  Announce("Hint: " + QString::fromStdString(hint.text));
}

bool TPractice::CallFault(const TFault& fault) {
  if (!running_) return false;
  ++calls_;
  for (const TFault& in : faults_) {
    if (SameFault(in, fault)) {
      Finish(true);
      return true;
    }
  }
  ++attempt_.wrongCalls;
  const QString text = QString("Not the fault: %1. A wrong call halves the score.")
                           .arg(QString::fromStdString(DescribeFault(fault)));
  readings_ << "Called " + QString::fromStdString(DescribeFault(fault)) + ": wrong";
  RefreshPanel();
  Announce(text);
  return false;
}

// ----- Dialogs -------------------------------------------------------------------------------

void TPractice::AskExercise() {
  const QString folder = QDir::current().absoluteFilePath("exercises");
  const QString path = QFileDialog::getOpenFileName(&window_, "Open exercise", folder,
                                                    "Exercises (*.json);;All files (*)");
  if (path.isEmpty()) return;
  run_([&] { OpenExercise(path); });
}

void TPractice::AskFaults() {
  const auto faults = AskFaultsToPutIn(&window_, faults_);
  if (!faults) return;
  run_([&] { PutInFaults(*faults); });
}

void TPractice::AskProbe() {
  if (!running_) return;
  const auto choice = AskProbePoints(&window_, Circuit(), *exercise_, tool_);
  if (!choice) return;
  run_([&] { Probe(choice->tool, choice->point, choice->second); });
}

void TPractice::AskCall() {
  if (!running_) return;
  const auto fault = AskFaultToCall(&window_);
  if (!fault) return;
  run_([&] { CallFault(*fault); });
}

// ----- The panel -----------------------------------------------------------------------------

void TPractice::BuildPanel() {
  if (dock_ != nullptr) return;
  dock_ = new QDockWidget("Practice", &window_);
  dock_->setObjectName("practiceDock");
  dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                     QDockWidget::DockWidgetClosable);
  auto* panel = new QWidget;
  panel->setObjectName("practicePanel");
  auto* layout = new QVBoxLayout(panel);
  auto label = [&](const char* name) {
    auto* made = new QLabel(panel);
    made->setObjectName(name);
    made->setWordWrap(true);
    made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    made->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(made);
    return made;
  };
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
  layout->addWidget(readingList_, 1);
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

void TPractice::RefreshPanel() {
  if (dock_ == nullptr || !exercise_) return;
  title_->setText(QString::fromStdString(exercise_->title));
  complaint_->setText("The owner says: \u201c" + QString::fromStdString(exercise_->complaint) +
                      "\u201d");
  QStringList allowed;
  for (int t = 0; t < ToolCount; ++t) {
    if (exercise_->Allows(static_cast<TTool>(t))) allowed << ToolName(static_cast<TTool>(t));
  }
  toolsText_->setText(
      "Tools allowed: " + (allowed.isEmpty() ? "none" : allowed.join(", ")) +
      "\nBattery: " + (batteryState_ == TBattery::Connected ? "connected" : "disconnected") +
      (unfair_.isEmpty() ? QString()
                         : QString("\nFor the teacher: with these tools, a fault this exercise "
                                   "puts in cannot be told apart at the start setting; the "
                                   "result will name it.")));
  readingList_->clear();
  readingList_->addItems(readings_);
  if (readingList_->count() > 0) readingList_->scrollToBottom();
  int cost = 0;
  for (int index : attempt_.hintsTaken) cost += exercise_->hints[index].cost;
  hintsText_->setText(hintTexts_.isEmpty() ? QString("Hints taken: none")
                                           : QString("Hints taken (%1 points):\n").arg(cost) +
                                                 hintTexts_.join("\n"));
}

void TPractice::RefreshActions() {
  const bool on = running_;
  for (int t = 0; t < ToolCount; ++t) {
    tools_[t]->setEnabled(on && exercise_->Allows(static_cast<TTool>(t)));
  }
  probe_->setEnabled(on);
  battery_->setEnabled(on);
  hint_->setEnabled(on && attempt_.hintsTaken.size() < exercise_->hints.size());
  call_->setEnabled(on);
  end_->setEnabled(on);
  mend_->setEnabled(!on && following_);
  open_->setEnabled(unit_() != nullptr);
  faultsAction_->setEnabled(unit_() != nullptr);
}

void TPractice::Announce(const QString& text) {
  if (live_ == nullptr) return;
  live_->setText(text);
  live_->setAccessibleName(text);
  QAccessibleEvent event(live_, QAccessible::NameChanged);
  if (sink_) sink_(event);
  QAccessible::updateAccessibility(&event);
}

void TPractice::ShowMessage(const QString& text) {
  if (message_) {
    message_(text);
    return;
  }
  auto* box =
      new QMessageBox(QMessageBox::Information, "Practice", text, QMessageBox::Ok, &window_);
  box->setObjectName("practiceResultBox");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// With a probe tool in hand, a click on the diagram is a probe: neither the explorer nor the
// model sees it.
bool TPractice::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &view_ || !running_ || !tool_) return false;
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
      event->type() != QEvent::MouseButtonDblClick)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    pressed_ = true;
  } else if (event->type() == QEvent::MouseButtonRelease && pressed_) {
    pressed_ = false;
    const QPoint at = view_.ToModel(mouse->position());
    run_([&] { ClickAt(at.x(), at.y()); });
  }
  return true;
}

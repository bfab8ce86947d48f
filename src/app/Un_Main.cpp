#include "app/Un_Main.h"

#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>

#include "access/Accessibles.h"
#include "access/DiagramAccess.h"
#include "app/AboutUnit.h"
#include "app/FileMenu.h"
#include "practice/PracticeDesk.h"
#include "explore/Explorer.h"
#include "lessons/LessonDesk.h"
#include "model/ACUmodellmodul.h"
#include "model/ModelUnit.h"
#include "platform/DefaultFont.h"
#include "platform/QtColour.h"
#include "view/ModelView.h"
#include "view/TrackBar.h"
#include "view/ViewControls.h"
#include "view/ZoomArea.h"

namespace {

// The diagram's size when there is no model to give it.
constexpr int DefaultClientWidth = DiagramWidth;
constexpr int DefaultClientHeight = DiagramHeight;

}  // namespace

TfrmMain::TfrmMain(TErrorReporter& reporter, TAudioOutput audioOutput)
    : guard_(reporter),
      road_(
          guard_, [this]() -> TUnit* { return modelUnit_.get(); }, [this] { InputHandled(); }) {
  accessibility::InstallAccessibleFactory();  // before the controls it describes are made
  setWindowTitle(Title);
  setFont(DefaultFont());

  // The diagram and the levers sit on a client area that the zoom scales and scrolls.
  zoomArea_ = new TZoomArea(this, QSize(DefaultClientWidth, DefaultClientHeight));
  setCentralWidget(zoomArea_);
  QWidget* client = &zoomArea_->Content();
  view_ = new TModelView(client);
  zoomArea_->Place(view_, QRect(0, 0, DefaultClientWidth, DefaultClientHeight));
  view_->SetOnMouseMove([this](int x, int y) { road_.PointerMove(x, y); });
  // A click acts where it is, even when the pointer's last move went to another window (a tool
  // tip over the diagram).
  view_->SetOnClick([this](int x, int y) {
    road_.PointerMove(x, y);
    road_.Click();
  });

  // Controls in the order of the window's description.
  Timer1_ = std::make_unique<TTimer>(StepIntervalMs, false);
  SoundSwitch_ = std::make_unique<TMediaPlayer>("Switch.wav", audioOutput);
  Timer2_ = std::make_unique<TTimer>(70, false);

  // A desktop's global menu bar is found on the session bus. With no session bus to reach
  // there is none, and looking would cost an attempt to start a bus at every start.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  }
  Fil1_ = menuBar()->addMenu("&File");
  Close1_ = Fil1_->addAction("Close");
  View1_ = menuBar()->addMenu("&View");
  PushPullUpperAir_ = new TTrackBar(client);
  SetUpLever(*PushPullUpperAir_, TLeverId::Upper);
  PushPullLowerAir_ = new TTrackBar(client);
  SetUpLever(*PushPullLowerAir_, TLeverId::Lower);
  Help1_ = menuBar()->addMenu("&Help");
  Aboutthemodel1_ = Help1_->addAction("About the model");
  SoundMotor_ = std::make_unique<TMediaPlayer>("Motor.wav", audioOutput);
  SoundInOut_ = std::make_unique<TMediaPlayer>("CLICKERX.WAV", audioOutput);

  PushPullUpperAir_->SetOnChange([this] { PushPullUpperAirChange(); });
  PushPullLowerAir_->SetOnChange([this] { PushPullLowerAirChange(); });
  connect(Close1_, &QAction::triggered, this, [this] { Close1Click(); });
  connect(Aboutthemodel1_, &QAction::triggered, this, [this] { Aboutthemodel1Click(); });
  Timer1_->SetOnTimer([this] { Timer1Timer(); });
  Timer2_->SetOnTimer([this] { Timer2Timer(); });

  // The window is loaded: the players open their files; a failure means no window.
  SoundSwitch_->Open();
  SoundMotor_->Open();
  SoundInOut_->Open();

  SetUpView();
  FormCreate();
  SetUpAccess();
  AttachExplorer();
  AttachLessons();
  AttachPractice();
  fileMenu_ = new TFileMenu({*this, *Fil1_, Close1_, *View1_, guard_, [this] { return Unit(); },
                             [this] { return Explorer(); }, *view_, *viewControls_, *zoomArea_});
  Timer2_->SetEnabled(true);
  // As large as the diagram at its zoom needs, as far as the screen allows.
  resize(sizeHint().boundedTo(screen()->availableGeometry().size()));
}

TfrmMain::~TfrmMain() {
  Timer1_->SetEnabled(false);
  Timer2_->SetEnabled(false);
  ReleaseModel();
}

void TfrmMain::ReleaseModel() {
  lessons_.reset();  // a lesson still open tells its result while practice is still there
  practice_.reset();
  explorer_.reset();
  view_->SetUnit(nullptr);
  modelUnit_.reset();
  Model_.reset();
}

void TfrmMain::FormCreate() {
  QPalette palette = centralWidget()->palette();
  palette.setColor(QPalette::Window, ToQColor(DiagramColour));
  centralWidget()->setPalette(palette);
  centralWidget()->setAutoFillBackground(true);

  guard_.Run(THandlerSource::Menu, [this] {
    Model_ = std::make_unique<TACUmodell>(*this);
    modelUnit_ = std::make_unique<TModelUnit>(*Model_);
    zoomArea_->Place(view_, QRect(0, 0, Model_->Width(), Model_->Height()));
    view_->SetUnit(&road_);
  });
  view_->lower();
}

void TfrmMain::SetUpAccess() {
  // Tab runs from the upper lever (which has the focus at start) to the lower lever and on
  // to the diagram, where the two knobs are two stops.
  setTabOrder(PushPullUpperAir_, PushPullLowerAir_);
  setTabOrder(PushPullLowerAir_, view_);
  PushPullUpperAir_->setFocus();

  auto* access = new TDiagramAccess(*view_, [this] { return Unit(); });  // owned by view_
  access->AddLever(*PushPullUpperAir_);
  access->AddLever(*PushPullLowerAir_);

  // The View keys act whichever of these holds the keyboard.
  for (QWidget* control : {static_cast<QWidget*>(PushPullUpperAir_),
                           static_cast<QWidget*>(PushPullLowerAir_), static_cast<QWidget*>(view_)})
    viewControls_->TakeKeysFrom(*control);

  PushPullUpperAir_->setAccessibleName(Part(TPartId::UpperLever).name);
  PushPullLowerAir_->setAccessibleName(Part(TPartId::LowerLever).name);
  view_->setAccessibleName("Wiring diagram");
  const std::pair<QWidget*, const char*> helps[] = {
      {PushPullUpperAir_, accessibility::UpperLeverHelp},
      {PushPullLowerAir_, accessibility::LowerLeverHelp},
      {view_, accessibility::DiagramHelp}};
  // Read out as the control's description, and shown by Shift+F1 (no tooltips: a tooltip
  // would cover the diagram where the pointer rests). On the diagram, Shift+F1 shows the help
  // of the knob that has the keyboard.
  for (const auto& [control, help] : helps) {
    control->setAccessibleDescription(help);
    if (control != view_) control->setWhatsThis(help);
  }
}

void TfrmMain::FormClose() {
  if (!Model_) return;
  ReleaseModel();
}

void TfrmMain::FormPaint() {
  guard_.Run(THandlerSource::Paint, [this] {
    if (Model_) Model_->Paint();
  });
}

void TfrmMain::Timer1Timer() {
  guard_.Run(THandlerSource::StepTimer, [this] {
    if (Model_) Model_->StepActuators();
  });
}

void TfrmMain::Timer2Timer() {
  guard_.Run(THandlerSource::FrameTimer, [this] {
    if (Model_) Model_->Paint();
  });
}

void TfrmMain::PushPullUpperAirChange() {
  road_.MoveLever(TLeverId::Upper, PushPullUpperAir_->Position());
}

void TfrmMain::PushPullLowerAirChange() {
  road_.MoveLever(TLeverId::Lower, PushPullLowerAir_->Position());
}

void TfrmMain::Close1Click() { close(); }

void TfrmMain::Aboutthemodel1Click() {
  // Made at the first showing rather than at start: its page costs as much as a tenth of the
  // window's start. The window owns it then.
  if (dlgAbout_ == nullptr) dlgAbout_ = new TdlgAbout(this);
  dlgAbout_->exec();
}

TMediaPlayer& TfrmMain::Player(TSound sound) {
  switch (sound) {
    case TSound::Switch: return *SoundSwitch_;
    case TSound::Motor: return *SoundMotor_;
    case TSound::InOut: break;
  }
  return *SoundInOut_;
}

// Sounds and the step timer go through the View menu's pace and sound switches.
void TfrmMain::PlaySound(TSound sound) { viewControls_->Sounds().Play(sound); }
void TfrmMain::StopSound(TSound sound) { viewControls_->Sounds().Stop(sound); }
void TfrmMain::RewindSound(TSound sound) { viewControls_->Sounds().Rewind(sound); }
void TfrmMain::SetStepTimerEnabled(bool enabled) {
  viewControls_->Pace().SetStepTimerEnabled(enabled);
}

void TfrmMain::SetCursor(TCursorShape shape) {
  if (practice_ && practice_->Probing()) {
    view_->setCursor(Qt::CrossCursor);
    return;
  }
  view_->setCursor(shape == TCursorShape::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfrmMain::PictureChanged() { view_->PictureChanged(); }

void TfrmMain::closeEvent(QCloseEvent* event) {
  // An attempt running is left only when the learner says so, and is written down.
  if (practice_ && !practice_->MayClose()) {
    event->ignore();
    return;
  }
  // A lesson open as the window closes ends here, and tells its result.
  if (lessons_) lessons_->EndLessonRun();
  FormClose();
  Timer1_->SetEnabled(false);
  Timer2_->SetEnabled(false);
  event->accept();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shownOnce_) {
    shownOnce_ = true;
    FormPaint();
  }
}

// Inspection beside the model: the status bar and tool tips name what is under the pointer, a
// click on a wire traces it, View > Legend shows the cables. Only with a model to inspect.
void TfrmMain::AttachExplorer() {
  if (!Model_) return;
  explorer_ = std::make_unique<TExplorer>(*this, *view_, *View1_,
                                          [this]() -> const TUnit* { return Unit(); });
  explorer_->WatchControl(*PushPullUpperAir_);
  explorer_->WatchControl(*PushPullLowerAir_);
  if (auto* access = view_->findChild<TDiagramAccess*>(QString(), Qt::FindDirectChildrenOnly)) {
    access->SetOnTraceWire([this](int wire) {
      if (explorer_) explorer_->PinWire(wire);
    });
  }
}

// ----- The View menu: pace, sound and zoom -------------------------------------------------

void TfrmMain::SetUpView() {
  zoomArea_->Place(PushPullUpperAir_, PushPullUpperAir_->geometry());
  zoomArea_->Place(PushPullLowerAir_, PushPullLowerAir_->geometry());
  zoomArea_->SetOnZoomChanged([this](double zoom) { view_->SetZoom(zoom); });
  // The model composes its frames at the whole scale the zoom and the screen need.
  view_->SetOnRenderScaleWanted([this](int scale) { road_.SetRenderScale(scale); });
  viewControls_ = std::make_unique<TViewControls>(
      *View1_,
      TViewControls::TParts{*Timer1_, *Timer2_,
                            [this](TSound sound) -> TMediaPlayer& { return Player(sound); },
                            *zoomArea_, [this] { RecomposeFrame(); }});
}

void TfrmMain::InputHandled() {
  if (const TUnit* unit = Unit()) {
    // The levers show the unit's positions (a command may have come from elsewhere); setting
    // them does not notify their change handlers.
    const TUnitState state = unit->State();
    const std::pair<TTrackBar*, std::uint8_t> levers[] = {
        {PushPullUpperAir_, state.Lever(TLeverId::Upper)},
        {PushPullLowerAir_, state.Lever(TLeverId::Lower)}};
    for (const auto& [lever, position] : levers) {
      if (lever->Position() == position || lever->isSliderDown()) continue;
      const QSignalBlocker quiet(lever);
      lever->setSliderPosition(position);
    }
  }
  if (viewControls_) viewControls_->InputHandled();
}

void TfrmMain::RecomposeFrame() { road_.Compose(); }

// ----- Lessons -----------------------------------------------------------------------------

void TfrmMain::AttachLessons() {
  if (!Model_) return;
  lessons_ = std::make_unique<TLessonDesk>(
      TLessonDesk::TPlaces{*this, *view_, *Fil1_, *View1_, *Help1_},
      [this]() -> TUnit* { return Unit(); },
      [this](const std::function<void()>& command) { guard_.Run(THandlerSource::Menu, command); },
      QDir::current().absoluteFilePath("lessons"));
  if (explorer_) {
    explorer_->SetOnPicked([this](int wire, std::optional<TPartId> part) {
      if (!lessons_) return;
      if (part) {
        lessons_->PartPicked(*part);
      } else {
        lessons_->WirePicked(wire);
      }
    });
  }
}

void TfrmMain::OpenLesson(const TFileName& path) {
  if (!lessons_) return;
  guard_.Run(THandlerSource::Menu, [&] { lessons_->OpenLesson(path); });
}

// ----- Practice ----------------------------------------------------------------------------

void TfrmMain::AttachPractice() {
  if (!Model_) return;
  practice_ = std::make_unique<TPracticeDesk>(
      TPracticeDesk::TPlaces{*this, *view_, *Help1_}, [this]() -> TUnit* { return Unit(); },
      [this](const std::function<void()>& command) { guard_.Run(THandlerSource::Menu, command); });
  practice_->WatchControl(*PushPullUpperAir_);
  practice_->WatchControl(*PushPullLowerAir_);
  practice_->SetBeforeFaults([this] {
    // A trace shows the live path: it goes when the faults go in (the exercise may hide the
    // flow).
    if (explorer_) explorer_->Unpin();
    return lessons_ ? lessons_->GiveWayToFaults() : QString();
  });
  // While an attempt hides the flow, neither the hover, the trace nor a screen reader tells a
  // live wire from a dead one.
  const auto flowHidden = [this] { return practice_ && practice_->FlowHidden(); };
  if (explorer_) explorer_->SetFlowHidden(flowHidden);
  if (auto* access = view_->findChild<TDiagramAccess*>(QString(), Qt::FindDirectChildrenOnly))
    access->SetFlowHidden(flowHidden);
  practice_->SetOpenLesson([this](const TFileName& path) {
    if (lessons_) lessons_->OpenLesson(path);
  });
  // Every lesson run ends as a line in the learner's results, beside the attempts.
  if (lessons_) {
    lessons_->SetOnLessonEnded([this](const TLessonResult& result) {
      if (!practice_) return;
      practice_->RecordLessonRun(result.file, result.title, result.stepsDone, result.steps,
                                 result.questionsRight, result.questionsWrong, result.seconds,
                                 result.completed);
    });
  }
}

void TfrmMain::OpenExercise(const TFileName& path) {
  if (!practice_) return;
  guard_.Run(THandlerSource::Menu, [&] { practice_->OpenExercise(path); });
}

void TfrmMain::OpenSet(const TFileName& path) {
  if (!practice_) return;
  guard_.Run(THandlerSource::Menu, [&] { practice_->OpenSet(path); });
}

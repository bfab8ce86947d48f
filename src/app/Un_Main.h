#pragma once

#include <QMainWindow>
#include <cstdint>
#include <memory>

#include "app/InputRoad.h"
#include "model/ModelHost.h"
#include "platform/Errors.h"
#include "platform/UserFile.h"
#include "platform/MediaPlayer.h"
#include "platform/Timer.h"

class QAction;
class QMenu;
class TACUmodell;
class TModelView;
class TTrackBar;
class TViewControls;
class TZoomArea;
class TdlgAbout;
class TExplorer;
class TModelUnit;
class TFileMenu;
class TLessonDesk;
class TPracticeDesk;

// The main window: the diagram, the two air levers, the three sound players, the step and
// frame timers, and the menu.
class TfrmMain : public QMainWindow, public TModelHost {
 public:
  static constexpr const char* Title = "Orvelle Tarnwick 1 ACU Wiring";

  // Opens the three sounds (an EPlatformError passes on: no window then), then runs
  // FormCreate, which builds the model; a model that cannot be built is reported through
  // `reporter` and the window comes up without a diagram.
  TfrmMain(TErrorReporter& reporter, TAudioOutput audioOutput = TAudioOutput::Automatic);
  ~TfrmMain() override;

  // The dialog Help > About shows; without one set, the window makes its own at the first
  // showing.
  void SetAboutDialog(TdlgAbout* dialog) { dlgAbout_ = dialog; }

  // Handlers.
  void FormCreate();
  void FormClose();
  void FormPaint();
  void Timer1Timer();
  void Timer2Timer();
  void PushPullUpperAirChange();
  void PushPullLowerAirChange();
  void Close1Click();
  void Aboutthemodel1Click();

  // TModelHost.
  void PlaySound(TSound sound) override;
  void StopSound(TSound sound) override;
  void RewindSound(TSound sound) override;
  void SetStepTimerEnabled(bool enabled) override;
  void SetCursor(TCursorShape shape) override;
  void PictureChanged() override;

  TACUmodell* Model() const { return Model_.get(); }
  // The unit as the rooms beside the model see it, every command on the one guarded road;
  // null while there is no model.
  TUnit* Unit() { return Model_ ? &road_ : nullptr; }
  TTimer& Timer1() { return *Timer1_; }
  TTimer& Timer2() { return *Timer2_; }
  TTrackBar& PushPullUpperAir() { return *PushPullUpperAir_; }
  TTrackBar& PushPullLowerAir() { return *PushPullLowerAir_; }
  TMediaPlayer& Player(TSound sound);
  TModelView& View() { return *view_; }
  // Null when there is no model.
  TExplorer* Explorer() const { return explorer_.get(); }
  TViewControls& ViewControls() { return *viewControls_; }
  TZoomArea& ZoomArea() { return *zoomArea_; }
  // What happened and the lessons; null when there is no model.
  TLessonDesk* Lessons() const { return lessons_.get(); }
  // Opens a lesson file (a file that cannot be used is reported, and nothing changes).
  void OpenLesson(const TFileName& path);
  // The Practice menu and panel (fault-finding exercises); null when there is no model.
  TPracticeDesk* Practice() const { return practice_.get(); }
  // Opens an exercise file (a file that cannot be used is reported, and nothing changes).
  void OpenExercise(const TFileName& path);
  // Opens a set of exercises and lessons and walks through it (reported likewise).
  void OpenSet(const TFileName& path);
  // File > state files, export and print; Edit > Copy picture; View > Cable codes.
  TFileMenu& FileMenu() { return *fileMenu_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The keyboard and assistive-technology wiring of the levers and the diagram.
  void SetUpAccess();

  THandlerGuard guard_;
  std::unique_ptr<TTimer> Timer1_;
  std::unique_ptr<TMediaPlayer> SoundSwitch_;
  std::unique_ptr<TTimer> Timer2_;
  QMenu* Fil1_ = nullptr;
  QAction* Close1_ = nullptr;
  TTrackBar* PushPullUpperAir_ = nullptr;
  TTrackBar* PushPullLowerAir_ = nullptr;
  QMenu* View1_ = nullptr;
  QMenu* Help1_ = nullptr;
  QAction* Aboutthemodel1_ = nullptr;
  std::unique_ptr<TMediaPlayer> SoundMotor_;
  std::unique_ptr<TMediaPlayer> SoundInOut_;
  std::unique_ptr<TACUmodell> Model_;
  std::unique_ptr<TModelUnit> modelUnit_;
  TInputRoad road_;

  TModelView* view_ = nullptr;
  TdlgAbout* dlgAbout_ = nullptr;
  bool shownOnce_ = false;

  // Inspection: hover names, traces, legend.
  void AttachExplorer();
  std::unique_ptr<TExplorer> explorer_;
  // View > What happened, Help > Lessons, File > Open lesson.
  void AttachLessons();
  std::unique_ptr<TLessonDesk> lessons_;
  // Practice: exercises, faults and probes.
  void AttachPractice();
  std::unique_ptr<TPracticeDesk> practice_;
  // The View menu (pace, sound, zoom).
  void SetUpView();
  // An input changed the unit: shown at once while paused; the levers show the unit's.
  void InputHandled();
  void ReleaseModel();
  void RecomposeFrame();
  TZoomArea* zoomArea_ = nullptr;
  std::unique_ptr<TViewControls> viewControls_;
  TFileMenu* fileMenu_ = nullptr;  // owned by the window
};

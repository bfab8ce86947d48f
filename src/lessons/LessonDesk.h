#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lessons/EventLog.h"
#include "lessons/LessonRun.h"
#include "model/Unit.h"
#include "platform/UserFile.h"

class QAccessibleEvent;
class QAction;
class QDockWidget;
class QLabel;
class QListWidget;
class QMainWindow;
class QMenu;
class QPainter;
class QPushButton;
class QTimer;
class TModelView;

// The lessons beside the diagram:
// - View > What happened: the unit's events in words, newest last, the parts of the last change
//   outlined on the screen for a moment, exported as comma-separated values, and each new line
//   given to the screen reader as a live text;
// - a lesson player: the step's title and text, "Step 3 of 9", Back / Next / Skip / Close, the
//   step's parts and wires shown at full strength while the rest of the diagram fades; Help >
//   Lessons lists the lessons shipped in the lessons folder, File > Open lesson... opens one;
//   the last lesson and step are remembered.
// The event log is attached to the unit only once one of them is first used; until then the
// unit runs as without it. Nothing is drawn into the frame: the outlines and the fading are
// overlays of the view.
class TLessonDesk : public QObject {
 public:
  using TUnitSource = std::function<TUnit*()>;
  // Runs a command of the menu or the panels so that an error it raises is shown.
  using TGuarded = std::function<void(const std::function<void()>& command)>;

  struct TPlaces {
    QMainWindow& window;
    TModelView& view;
    QMenu& fileMenu;
    QMenu& viewMenu;
    QMenu& helpMenu;
  };

  TLessonDesk(TPlaces places, TUnitSource unit, TGuarded guarded, QString lessonsFolder);
  ~TLessonDesk() override;

  // Reads a lesson and shows its step `step` (0: from the lesson's start, which drives the
  // unit there). A file that cannot be used raises EPlatformError with the reader's message
  // and changes nothing.
  void OpenLesson(const TFileName& path, int step = 0);
  void CloseLesson();
  // Faults are going in: an open lesson, true of the sound unit only, is closed (its step stays
  // remembered for Help > Lessons). Returns what to tell the user; empty when none was open.
  QString GiveWayToFaults();

  TEventLog& Log() { return log_; }
  TLessonRun* Run() { return run_.get(); }
  QDockWidget& HappenedDock() { return *happenedDock_; }
  QDockWidget& LessonDock() { return *lessonDock_; }
  // The shipped lessons' files, in the order Help > Lessons lists them.
  QStringList ShippedLessons() const;

  // The accessibility events of the live texts also go to `sink` whenever one is set (tests
  // record them).
  void SetEventSink(std::function<void(QAccessibleEvent& event)> sink) { sink_ = std::move(sink); }

  // The panel's buttons, as the keyboard and the pointer work them.
  void Back();
  void Next();
  void Skip();

  // The learner traced or clicked a wire (1..100), or clicked a part: a step may wait for it,
  // or ask which wire.
  void WirePicked(int wire);
  void PartPicked(TPartId part);

  // Ends the lesson run, if one is open, and tells its result; the panel stays as it is (the
  // window is closing).
  void EndLessonRun() { EndRun(); }

  // Told once per lesson run when it ends: finished, closed, replaced by another lesson, given
  // way to faults, or the window closing.
  void SetOnLessonEnded(std::function<void(const TLessonResult&)> handler) {
    onLessonEnded_ = std::move(handler);
  }

  // Where the marked spot of a nudge lies (diagram pixels), when the step wants a selector
  // turned and is not reached; empty otherwise.
  std::optional<QPoint> MarkedSpot() const;

 private:
  void AttachLog();
  void BuildHappened();
  void BuildLessonPanel();
  void FillLessonsMenu();
  void Happened(const TUnitEvent& event);
  // Shows what arrived since the last call: new lines, the outline, the step's state.
  void Flush();
  void ShowStep();
  void RefreshStepState();
  void BuildChoices();
  // Ends the present run, if any, and tells its result.
  void EndRun();
  void PaintSpot(QPainter& painter);
  // Narrows the lesson panel where the diagram beside it does not show whole.
  void FitBeside();
  void ExportCsv();
  void PaintOutline(QPainter& painter);
  void PaintLessonHighlight(QPainter& painter);
  // Gives a live text a new name, read out by screen readers; the label shows `shown`, or
  // the text itself.
  void Announce(QLabel& label, const QString& text, const QString& shown = QString());
  // A panel takes its room beside the diagram, not from it: the window grows while the panel
  // shows, as far as the screen allows (GrowWindow in view/PanelRoom.h), and GiveRoomBack gives
  // back what it added.

  QMainWindow& window_;
  TModelView& view_;
  QMenu& helpMenu_;
  TUnitSource unit_;
  TGuarded guarded_;
  QString lessonsFolder_;

  TEventLog log_;
  bool attached_ = false;
  bool overlaysAdded_ = false;
  std::vector<TUnitEvent> pending_;
  bool flushQueued_ = false;

  QDockWidget* happenedDock_ = nullptr;
  QListWidget* happenedList_ = nullptr;
  QLabel* happenedLive_ = nullptr;
  std::vector<TPartId> outlined_;
  QTimer* outlineTimer_ = nullptr;
  QSize happenedRoom_;

  std::unique_ptr<TLessonRun> run_;
  QString lessonPath_;
  int showing_ = 0;  // counts the steps shown, so that a pending action knows its step
  QDockWidget* lessonDock_ = nullptr;
  QSize lessonRoom_;
  QLabel* stepTitle_ = nullptr;
  QLabel* stepText_ = nullptr;
  QLabel* stepState_ = nullptr;
  QLabel* counter_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* skip_ = nullptr;
  QPushButton* close_ = nullptr;
  QWidget* choices_ = nullptr;  // the buttons of a multiple-choice question
  QElapsedTimer runTime_;
  std::function<void(const TLessonResult&)> onLessonEnded_;
  QMenu* lessonsMenu_ = nullptr;
  QAction* openAction_ = nullptr;
  std::function<void(QAccessibleEvent& event)> sink_;
};

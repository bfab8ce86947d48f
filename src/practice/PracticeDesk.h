#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "practice/Attempt.h"
#include "practice/ExerciseSet.h"
#include "practice/Results.h"

class QAction;
class QDockWidget;
class QLabel;
class QListWidget;
class QMainWindow;
class QMenu;
class QAccessibleEvent;
class QPainter;
class QActionGroup;
class QTimer;
class TCircuit;
class TModelView;
struct TDiagram;
class THitMap;

// The Practice desk: fault-finding attempts (TAttempt) shown in the window. The Practice menu
// opens an exercise, puts faults in by hand, offers the probe tools, the battery switch, hints,
// calling the fault and ending; the Practice panel shows the complaint, the tools, the readings
// and, at the end, the score, the fault and the probes. Nothing of it is drawn into the frame,
// and nothing is built (no circuit, no hit map, no panel) until the first exercise starts;
// until then clicks on the diagram go where they always went.
class TPracticeDesk : public QObject {
 public:
  struct TPlaces {
    QMainWindow& window;
    TModelView& view;
    QMenu& before;  // the Practice menu goes in front of this one (Help)
  };
  using TUnitSource = std::function<TUnit*()>;
  using TRun = std::function<void(const std::function<void()>&)>;
  using TEventSink = std::function<void(QAccessibleEvent& event)>;
  using TMessageSink = std::function<void(const QString& text)>;

  TPracticeDesk(TPlaces places, TUnitSource unit, TRun run);
  ~TPracticeDesk() override;

  // Opens an exercise and starts it; `draw` picks the fault of a "one at random" list (none:
  // at random). A file that cannot be used raises EPlatformError naming it, and changes nothing.
  void OpenExercise(const TFileName& path, std::optional<unsigned> draw = std::nullopt);
  // Opens a set (docs/sets.md) and walks through it: its first item starts at once; each
  // exercise's end offers the next (Practice > Next in set), and the last one's end the set's
  // summary. A file that cannot be used raises EPlatformError naming it, and changes nothing.
  void OpenSet(const TFileName& path);
  // The next item of the set being walked through (the attempt running ends as given up).
  void NextInSet();
  // Where the set stands: "Exercise 3 of 8" ("" outside a set).
  QString SetPlaceWords() const;
  bool InSet() const { return walk_.has_value(); }
  // How a set's lesson is opened (the window's lessons); without one, a lesson is skipped.
  void SetOpenLesson(std::function<void(const TFileName&)> open) { openLesson_ = std::move(open); }
  void AskSet();

  // Starts a practice of its own on these faults, every tool allowed (a teacher's tool: refused
  // while an attempt runs, whose faults nothing shows or changes).
  void PutInFaults(const std::vector<TFault>& faults);
  bool Running() const { return attempt_.Running(); }
  // The attempt running hides the flow (its exercise or set says "show flow": false, or an
  // exam): nothing on screen may tell a live wire from a dead one then.
  bool FlowHidden() const {
    return Running() && Exercise() != nullptr && !Exercise()->showFlow;
  }
  const TExercise* Exercise() const { return attempt_.Exercise(); }
  const std::vector<TFault>& Faults() const { return attempt_.Faults(); }
  // The attempt the desk shows.
  TAttempt& Attempt() { return attempt_; }

  // The tool a click on the diagram uses (none: clicks act as without practice).
  void SetTool(std::optional<TTool> tool);
  std::optional<TTool> Tool() const { return tool_; }
  // A probe tool is in hand: the pointer over the diagram is a cross.
  bool Probing() const { return attempt_.Running() && tool_.has_value(); }
  void SetBattery(TBattery battery);

  // The probe point under a diagram pixel (an index into the circuit's points), or -1.
  int PointAt(int x, int y);
  // A click with the present tool at a diagram pixel: the test lamp reads at once (to ground);
  // the meters take the red lead's point, then the black lead's (bare paper: ground).
  void ClickAt(int x, int y);
  // Takes a reading: the test lamp on `point` (to ground, or to the battery's positive
  // terminal with `second` naming "Battery +"), a meter between `point` and `second`. Returns
  // the reading in words, as the panel shows it; empty when the tool is not allowed.
  QString Probe(TTool tool, int point, int second);
  void TakeHint();
  // Calls a fault: true when it is one of the faults put in; the call of the last of them
  // ends the attempt.
  bool CallFault(const TFault& fault);
  // Ends the attempt (each fault found scores its share; none found, 0). The faults stay in, now shown where
  // they are, until they are mended.
  void EndExercise();
  // Takes the faults out after an attempt: the unit goes back to the rules alone.
  void MendFaults();
  // Whether the unit follows the circuit with the faults in.
  bool Following() const { return attempt_.Following(); }

  const TCircuit& Circuit() { return attempt_.Circuit(); }
  QMenu& Menu() { return *menu_; }
  QDockWidget* Dock() const { return dock_; }
  QLabel* Live() const { return live_; }
  QStringList Readings() const { return attempt_.Readings(); }
  std::optional<int> LastScore() const { return attempt_.LastScore(); }
  // The results file of the present learner on this computer (docs/results.md); "" before
  // a learner is known.
  QString ResultsFile() const { return attempt_.ResultsFile(); }

  // Who is practising: the learner remembered for this user account, asked for once when
  // Practice first needs it (`ask` replaces the question, for tests and for the window).
  using TLearnerAsk = std::function<std::optional<TLearner>()>;
  void SetLearnerAsk(TLearnerAsk ask) { learnerAsk_ = std::move(ask); }
  // The learner, asking where none is known; nothing when the question was cancelled.
  std::optional<TLearner> Learner();
  // Practice > Learner…: asks again (with the present answers filled in).
  void ChangeLearner();
  // Practice > Results folder…: where every learner's results file goes on this account.
  void AskResultsFolder();
  // A lesson's run, written to the learner's results file like an attempt (asks for the
  // learner where none is known). What went wrong is said in the error box.
  void RecordLessonRun(const QString& file, const QString& title, int stepsDone, int steps,
                       int questionsRight, int questionsWrong, double seconds, bool completed);
  // The window is about to close: with an attempt running, asks whether to leave it (then it
  // is written down as left by closing the window). True when the window may close.
  bool MayClose();
  using TQuestion = std::function<bool(const QString& text)>;
  // How MayClose asks (by default a box with Close and Cancel).
  void SetQuestion(TQuestion question) { question_ = std::move(question); }

  void SetEventSink(TEventSink sink) { sink_ = std::move(sink); }
  // Where the end's message goes (by default a box that does not hold up the window).
  void SetMessageSink(TMessageSink sink) { message_ = std::move(sink); }
  // Asked as an attempt starts, before its faults go in; what it answers (if anything) is said
  // after the complaint. The window closes an open lesson there.
  using TBeforeFaults = std::function<QString()>;
  void SetBeforeFaults(TBeforeFaults ask) { beforeFaults_ = std::move(ask); }

  // A control over the diagram (an air lever): with a probe tool in hand, a click on it probes
  // the diagram beneath, as a click on the diagram does.
  void WatchControl(QWidget& control);

  // Dialogs behind the menu.
  void AskExercise();
  void AskFaults();
  void AskProbe();
  void AskCall();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanel();
  void BuildLookup();
  // Starts an attempt (ending one still running as given up) and shows it.
  void Start(TExercise exercise, std::vector<TFault> faults, const QString& fileName,
             TAttemptPlace place = {});
  // Ends a running attempt, shows its result and says it.
  void Finish(TAttempt::TEnd end);
  void RefreshPanel();
  void EndSet();
  void LeaveSet();
  void StartCountdown(int minutes);
  void CountdownTick();
  void RefreshActions();
  void Announce(const QString& text);
  void ShowMessage(const QString& text);
  void ShowPointer();
  // While faults are in: the compressor's clutch engaged or not and, once the faults are
  // revealed, marks where they are.
  void PaintOverlay(QPainter& painter) const;

  QMainWindow& window_;
  TModelView& view_;
  TUnitSource unit_;
  TRun run_;
  TEventSink sink_;
  TMessageSink message_;
  TBeforeFaults beforeFaults_;
  TLearnerAsk learnerAsk_;
  std::function<void(const TFileName&)> openLesson_;
  // A set being walked through: the set, its file, the item at hand, the results so far
  // (with their faults, told at the end).
  struct TSetWalk {
    TExerciseSet set;
    TFileName file;
    int at = -1;
    QStringList results;
  };
  std::optional<TSetWalk> walk_;
  std::unique_ptr<QTimer> countdown_;
  QDateTime deadline_;
  TQuestion question_;
  TAttempt attempt_;

  QMenu* menu_ = nullptr;
  QAction* open_ = nullptr;
  QAction* openSet_ = nullptr;
  QAction* nextInSet_ = nullptr;
  QAction* faultsAction_ = nullptr;
  QActionGroup* toolGroup_ = nullptr;
  std::array<QAction*, ToolCount> tools_{};
  QAction* battery_ = nullptr;
  QAction* probe_ = nullptr;
  QAction* hint_ = nullptr;
  QAction* call_ = nullptr;
  QAction* end_ = nullptr;
  QAction* mend_ = nullptr;
  QAction* learner_ = nullptr;
  QAction* resultsFolder_ = nullptr;
  QAction* classResults_ = nullptr;

  QDockWidget* dock_ = nullptr;
  QLabel* setPlace_ = nullptr;
  QLabel* timeLeft_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* complaint_ = nullptr;
  QLabel* toolsText_ = nullptr;
  QListWidget* readingList_ = nullptr;
  QLabel* callsText_ = nullptr;
  QLabel* hintsText_ = nullptr;
  QLabel* result_ = nullptr;
  QLabel* live_ = nullptr;

  std::unique_ptr<TDiagram> diagram_;
  std::unique_ptr<THitMap> hitMap_;

  std::vector<QWidget*> controls_;
  std::optional<TTool> tool_;
  int redLead_ = -1;  // the meter's first point, while it waits for the second
  bool pressed_ = false;
};

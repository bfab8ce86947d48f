#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "explore/Connections.h"
#include "explore/Diagram.h"
#include "explore/HitTest.h"
#include "explore/Trace.h"
#include "model/SelectorZones.h"
#include "model/Unit.h"

class QDockWidget;
class QLabel;
class QTimer;
class QMainWindow;
class QMenu;
class TModelView;

// Lets the user ask the diagram what it shows: names what is under the pointer in the status
// bar and in a tool tip, pins a wire on click to trace why it is live (highlight over the frame
// and a panel of explanation), and offers a legend of the cables under View > Legend. It only
// reads the unit; the frames the model composes are unchanged. What only a hover, a trace or
// the legend needs (the connection table, the hit map, the legend's widgets) is made when it
// is first needed.
class TExplorer : public QObject {
 public:
  using TUnitSource = std::function<const TUnit*()>;

  // `unit` gives the window's unit (null once it is gone); it must exist now, since the
  // parts' places are read once here.
  TExplorer(QMainWindow& window, TModelView& view, QMenu& viewMenu, TUnitSource unit);
  ~TExplorer() override;

  // Pointer handlers, in model pixels.
  void PointerAt(int x, int y);
  void ClickAt(int x, int y);
  void Unpin();
  // Asks which wire to trace: its number, or picked from the list of all of them.
  void AskWhichWireToTrace();
  // A control lying over the diagram (an air lever): hovering it names it like a part.
  void WatchControl(QWidget& control);
  // Pins wire n (1..100) as a click on it does; any other number unpins. For the keyboard,
  // the wire list, assistive technology and saved states.
  void PinWire(int wire);

  int Pinned() const { return trace_.Pinned(); }
  // Told when the user traces a wire (a click on it, or the wire asked for) or clicks a part:
  // the wire's number and no part, or 0 and the part.
  void SetOnPicked(std::function<void(int wire, std::optional<TPartId> part)> handler) {
    onPicked_ = std::move(handler);
  }
  // Asked before anything tells whether a wire is live: while it says the flow is hidden, a
  // wire is named without it and no wire is traced (a trace shows the live path).
  void SetFlowHidden(std::function<bool()> hidden) { flowHidden_ = std::move(hidden); }
  QString StatusText() const;
  QString Explanation() const;
  QDockWidget& LegendDock() { return *legendDock_; }

  // Where clicks turn the selector knobs; a click there never pins or unpins.
  static constexpr TBox KnobClickArea{selector::AreaLeft, selector::AreaTop,
                                      selector::AreaRight + 1, selector::AreaBottom + 1};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString DescribeAt(int x, int y);
  const TConnectionTable& Connections();
  THit HitAt(int x, int y);
  void BuildLegend();
  void RefreshExplanation();
  // Shows the trace's highlight in place of the frame while a wire is pinned; with nothing
  // pinned the view has no frame filter at all.
  void ShowTrace();
  // Moves a tool tip shown over the diagram off the knobs' click places.
  void KeepTipOffKnobs();
  static constexpr int TipReach = 6;  // the tip goes once the pointer moves this far

  QMainWindow& window_;
  TModelView& view_;
  std::vector<QWidget*> controls_;
  TUnitSource unit_;
  TDiagram diagram_;
  std::unique_ptr<TConnectionTable> connections_;
  std::unique_ptr<THitMap> hitMap_;
  TTrace trace_;
  QLabel* status_ = nullptr;
  QLabel* explanation_ = nullptr;
  QDockWidget* traceDock_ = nullptr;
  QDockWidget* legendDock_ = nullptr;
  bool legendBuilt_ = false;
  QTimer* refresh_ = nullptr;  // runs only while the pointer is over the diagram
  QSize traceRoom_;   // what the trace panel added to the window's size
  QSize legendRoom_;  // what the legend added
  std::function<void(int wire, std::optional<TPartId> part)> onPicked_;
  std::function<bool()> flowHidden_;
  bool FlowHidden() const { return flowHidden_ && flowHidden_(); }
  int pointerX_ = -1;
  int pointerY_ = -1;
};

/*
 * Presents the diagram view and the air levers to assistive technology through Qt's accessibility
 * interfaces. The factory makes an interface for a widget, and the diagram's interface makes its
 * parts on first request, registers them with Qt and keeps their ids. Texts, values and rectangles
 * are read from the unit and the view at the time of asking, so a part keeps no copy of the state.
 * Knob turns and wire traces go back through TDiagramAccess, the path the keyboard uses too. The
 * parts refer to the diagram's interface, so its destructor deletes them.
 */
#include "access/Accessibles.h"

#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <array>

#include "access/AccessTexts.h"
#include "access/DiagramAccess.h"
#include "explore/Describe.h"
#include "model/Names.h"
#include "view/ModelView.h"
#include "view/TrackBar.h"

namespace accessibility {

namespace {

// Serves both as the name offered and as the name compared in doAction, so the two cannot drift
// apart.
const QString TraceAction = QStringLiteral("Trace");

QString Words(const std::string& text) { return QString::fromStdString(text); }

// The screen rectangle of a rectangle of model pixels.
QRect ScreenRect(const TModelView& view, const QRect& model) {
  // toAlignedRect rounds outwards, so a part scaled to fractional pixels is still wholly covered.
  // Only the corner is mapped to the screen; the size carries over.
  const QRect local = view.FromModel(QRectF(model)).toAlignedRect();
  return QRect(view.mapToGlobal(local.topLeft()), local.size());
}

// The diagram view: its parts are its children.
class TDiagramAccessible : public QAccessibleWidget {
 public:
  explicit TDiagramAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::Canvas) {}
  ~TDiagramAccessible() override;
  // The ids in children_ are owned by this object. A copy would delete the same children a second
  // time.
  TDiagramAccessible(const TDiagramAccessible&) = delete;
  TDiagramAccessible& operator=(const TDiagramAccessible&) = delete;

  // The view's keyboard and accessibility helper, or null before it is attached.
  TDiagramAccess* Access() const {
    // Looked up at each call instead of being stored, because Qt may ask for this interface before
    // the helper has been attached to the view.
    return widget()->findChild<TDiagramAccess*>(QString(), Qt::FindDirectChildrenOnly);
  }
  // Null both without a helper and when the helper has no unit. Callers test this one result for
  // both cases.
  TUnit* Unit() const {
    const TDiagramAccess* access = Access();
    return access != nullptr ? access->Unit() : nullptr;
  }

  QString text(QAccessible::Text kind) const override;
  // Falls to 0 when the unit goes. As child() checks its index against this count, it then refuses
  // every index, even for parts already made.
  int childCount() const override { return Unit() != nullptr ? DiagramChildCount : 0; }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

 private:
  // Registered ids in child order, 0 for a child not made yet. Mutable because the const child()
  // fills it on demand. Ids are kept, not pointers, since Qt's cache owns the registered
  // interfaces.
  mutable std::array<QAccessible::Id, DiagramChildCount> children_{};
};

// A part of the diagram. It has no object of its own; it reads the unit whenever asked and is
// valid while the unit exists.
class TPartAccessible : public QAccessibleInterface {
 public:
  // The two arguments are the same object for the diagram's direct children. They differ for a
  // wire, whose parent is the wire list while its data still come through the diagram.
  TPartAccessible(const TDiagramAccessible& diagram, QAccessibleInterface& parent)
      : diagram_(diagram), parent_(parent) {}

  // Checks the diagram first: Unit() goes through its widget, which must still exist.
  bool isValid() const override { return diagram_.isValid() && Unit() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return diagram_.window(); }
  QAccessibleInterface* parent() const override { return &parent_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invalid = !isValid();
    return state;
  }
  // Worked out anew at each call, so it follows scrolling, zooming and moving of the window.
  // Without a unit it is empty and contains no point, so a hit test passes over the part.
  QRect rect() const override {
    const TDiagramAccess* access = diagram_.Access();
    if (access == nullptr || Unit() == nullptr) return {};
    return ScreenRect(access->View(), ModelRect(*Unit()));
  }

  // The part's place in diagram pixels.
  virtual QRect ModelRect(const TUnit& unit) const = 0;

 protected:
  TDiagramAccess* Access() const { return diagram_.Access(); }
  TUnit* Unit() const { return diagram_.Unit(); }

 private:
  // Plain references: a part must not outlive the diagram or its parent. The destructors of the
  // diagram and the wire list see to that by deleting their children.
  const TDiagramAccessible& diagram_;
  QAccessibleInterface& parent_;
};

// A selector knob: a dial whose value is its notch.
class TKnobAccessible : public TPartAccessible,
                        public QAccessibleValueInterface,
                        public QAccessibleActionInterface {
 public:
  TKnobAccessible(const TDiagramAccessible& diagram, QAccessibleInterface& parent, TSelectorId knob)
      : TPartAccessible(diagram, parent), knob_(knob) {}

  // The cast to the exact base matters. With several bases each has its own address inside the
  // object, and the caller turns the void pointer straight back into the interface it asked for.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }
  QAccessible::Role role() const override { return QAccessible::Dial; }
  QString text(QAccessible::Text kind) const override {
    const bool upper = knob_ == TSelectorId::Upper;
    switch (kind) {
      case QAccessible::Name: return Part(Control()).name;
      case QAccessible::Value:
        // Notch() dereferences the unit, so this test has to come first. The name and the help
        // need no unit.
        if (Unit() == nullptr) return {};
        return Words(upper ? UpperSelectorValueText(Notch()) : LowerSelectorValueText(Notch()));
      case QAccessible::Description:
      case QAccessible::Help: return upper ? UpperSelectorHelp : LowerSelectorHelp;
      default: return {};
    }
  }
  // Keyboard focus belongs to the view, and the two knobs share it. A knob counts as focused only
  // while the view has the focus and the helper names this knob, so at most one of them does.
  QAccessible::State state() const override {
    QAccessible::State state = TPartAccessible::state();
    const TDiagramAccess* access = Access();
    state.focusable = true;
    state.focused =
        access != nullptr && access->View().hasFocus() && access->FocusedKnob() == knob_;
    return state;
  }
  QRect ModelRect(const TUnit&) const override {
    const TDiagramAccess* access = Access();
    return access != nullptr ? access->KnobRect(knob_) : QRect();
  }

  // QAccessibleValueInterface.
  QVariant currentValue() const override { return Unit() != nullptr ? Notch() : QVariant(); }
  // Turns the knob notch by notch, each turn as its keys make it, until it stands on the
  // value or a turn fails.
  void setCurrentValue(const QVariant& value) override {
    // From notch -1 to a wanted 2 this makes three single turns upwards: 0, 1, 2. The unit and the
    // notch are read again before each turn, and a turn that returns false ends the loop, so a
    // notch the knob cannot reach does not keep it running.
    TDiagramAccess* access = Access();
    const int wanted = value.toInt();
    while (access != nullptr && Unit() != nullptr && Notch() != wanted) {
      const auto direction = wanted > Notch() ? TNotchDirection::Higher : TNotchDirection::Lower;
      if (!access->Turn(knob_, direction)) break;
    }
  }
  // The limits come from the control, not from the unit's state, so they are available without a
  // unit.
  QVariant maximumValue() const override { return ControlHighest(Control()); }
  QVariant minimumValue() const override { return ControlLowest(Control()); }
  QVariant minimumStepSize() const override { return 1; }

  // QAccessibleActionInterface.
  QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
  // One action is one notch. A turn the unit refuses leaves the knob where it is, and the caller
  // is not told.
  void doAction(const QString& name) override {
    TDiagramAccess* access = Access();
    if (access == nullptr) return;
    if (name == increaseAction()) access->Turn(knob_, TNotchDirection::Higher);
    if (name == decreaseAction()) access->Turn(knob_, TNotchDirection::Lower);
  }
  // These must match the arrow keys in TDiagramAccess::ViewKey, where Right and Up turn higher and
  // Left and Down turn lower.
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == increaseAction()) return {"Right", "Up"};
    if (name == decreaseAction()) return {"Left", "Down"};
    return {};
  }

 private:
  // Needs a unit; callers check for one first.
  int Notch() const { return Unit()->State().Selector(knob_); }
  TPartId Control() const {
    return knob_ == TSelectorId::Upper ? TPartId::UpperSelector : TPartId::LowerSelector;
  }

  TSelectorId knob_;
};

// An actuator or a relay: a text that names the part and says its state.
class TStatusAccessible : public TPartAccessible {
 public:
  enum class TKind { Actuator, Relay };
  TStatusAccessible(const TDiagramAccessible& diagram, QAccessibleInterface& parent, TKind kind,
                    int n)
      : TPartAccessible(diagram, parent), kind_(kind), n_(n) {}

  QAccessible::Role role() const override { return QAccessible::StaticText; }
  // The name carries the state as well, as in "Relay 2: energised", because static text is usually
  // read out by its name. A change of state therefore changes the name, which is why
  // TDiagramAccess::Refresh reports it as NameChanged.
  QString text(QAccessible::Text kind) const override {
    if (Unit() == nullptr) return {};
    switch (kind) {
      case QAccessible::Name: return Words(Name() + ": " + Value());
      case QAccessible::Value: return Words(Value());
      default: return {};
    }
  }
  QRect ModelRect(const TUnit& unit) const override {
    const TDiagramArea area = unit.PartArea(Id());
    return QRect(area.x, area.y, area.width, area.height);
  }

 private:
  // n_ counts from 0 within its kind, so relay 0 is Relay1 and relay 1 is Relay2.
  TPartId Id() const {
    if (kind_ == TKind::Actuator) return ActuatorId(n_);
    return n_ == 0 ? TPartId::Relay1 : TPartId::Relay2;
  }
  std::string Name() const { return Part(Id()).name; }
  // Needs a unit, as it reads the state without a check; text() returns early when there is none.
  std::string Value() const {
    const TUnitState state = Unit()->State();
    if (kind_ == TKind::Actuator) return ActuatorValueText(state, n_);
    return RelayValueText(state.relays[n_]);
  }

  TKind kind_;
  int n_;  // actuator 0..8 or relay 0..1
};

// A part that only shows its state or what it does: the battery, the fuses, the compressor,
// the cam wheels and the diodes.
class TOtherPartAccessible : public TPartAccessible {
 public:
  TOtherPartAccessible(const TDiagramAccessible& diagram, QAccessibleInterface& parent,
                       TPartId part)
      : TPartAccessible(diagram, parent), part_(part) {}

  QAccessible::Role role() const override { return QAccessible::StaticText; }
  // The name gives the part with its state, and the description is built from the same unit at the
  // time of asking, so both follow the model.
  QString text(QAccessible::Text kind) const override {
    if (Unit() == nullptr) return {};
    switch (kind) {
      case QAccessible::Name: return Words(OtherPartName(Unit()->State(), part_));
      case QAccessible::Description: return Words(DescribePart(Unit()->State(), part_));
      default: return {};
    }
  }
  QRect ModelRect(const TUnit& unit) const override {
    const TDiagramArea area = unit.PartArea(part_);
    return QRect(area.x, area.y, area.width, area.height);
  }

 private:
  TPartId part_;
};

// One wire in the list of wires; its action pins its trace.
class TWireAccessible : public TPartAccessible, public QAccessibleActionInterface {
 public:
  TWireAccessible(const TDiagramAccessible& diagram, QAccessibleInterface& parent, int number)
      : TPartAccessible(diagram, parent), number_(number) {}

  // Only actions are offered here: a wire has no value to set, and its live state is told in its
  // name.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }
  QStringList actionNames() const override { return {TraceAction}; }
  // The action's name is just one word, so this sentence tells the user what it will show. An
  // unknown name gets an empty text.
  QString localizedActionDescription(const QString& name) const override {
    return name == TraceAction ? QString("Shows why the wire is live and the path of its current")
                               : QString();
  }
  // Names other than the offered one are ignored, and so is a request made while no helper is
  // attached.
  void doAction(const QString& name) override {
    if (TDiagramAccess* access = Access(); access != nullptr && name == TraceAction)
      access->TraceWire(number_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  QAccessible::Role role() const override { return QAccessible::ListItem; }
  // A wire answers only for its name. The hidden-flow test comes before the live state is worked
  // out, so an exercise that hides the flow does not give it away through the screen reader.
  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name || Unit() == nullptr) return {};
    if (const TDiagramAccess* access = Access(); access != nullptr && access->FlowHidden())
      return Words(WireTextUnseen(number_));
    // The whole set is worked out for each name asked. Index 0 of the set is unused, so the wire's
    // number serves as the index without shifting.
    const bool live = LiveWires(Unit()->State())[number_];
    return Words(WireText(number_, live));
  }
  // A wire is a thin line, so its rectangle is widened to a band six pixels across. QRect includes
  // both corner points: a horizontal wire at y = 100 covers rows 97 to 102. A vertical one is
  // widened in x the same way.
  QRect ModelRect(const TUnit&) const override {
    const TWireGeometry& wire = WireGeometry(number_);
    if (wire.Horizontal()) {
      return QRect(QPoint(wire.x, wire.y - 3), QPoint(wire.endCoord, wire.y + 2));
    }
    return QRect(QPoint(wire.x - 3, wire.y), QPoint(wire.x + 2, wire.endCoord));
  }

 private:
  int number_;  // 1..100
};

// The list of the hundred wires.
class TWireListAccessible : public TPartAccessible {
 public:
  using TPartAccessible::TPartAccessible;
  // The wires hold a reference to this list as their parent, so they go with it. Slots still 0
  // were never asked for and have nothing to delete.
  ~TWireListAccessible() override {
    for (QAccessible::Id id : wires_) {
      if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
  }
  // A copy would hold the same ids and delete the wires twice.
  TWireListAccessible(const TWireListAccessible&) = delete;
  TWireListAccessible& operator=(const TWireListAccessible&) = delete;

  QAccessible::Role role() const override { return QAccessible::List; }
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? QString("Wires") : QString();
  }
  int childCount() const override { return Unit() != nullptr ? WireCount : 0; }
  // Makes a wire on first request and hands out the registered one after that, so a client that
  // asks twice gets the same object. Indices count from 0 and wires from 1: index 53 is wire 54.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (wires_[index] == 0) {
      auto* wire =
          new TWireAccessible(Diagram(), *const_cast<TWireListAccessible*>(this), index + 1);
      wires_[index] = QAccessible::registerAccessibleInterface(wire);
    }
    return QAccessible::accessibleInterface(wires_[index]);
  }
  // Compares ids, so it finds only wires that child() has already made; for others it returns -1.
  // The test for 0 keeps an empty slot from counting as a match.
  int indexOfChild(const QAccessibleInterface* child) const override {
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    for (int index = 0; index < WireCount; ++index) {
      if (wires_[index] == id && id != 0) return index;
    }
    return -1;
  }
  // The list spans the whole diagram, since its wires run all over it. TDiagramAccessible::childAt
  // has to skip it for that reason.
  QRect ModelRect(const TUnit& unit) const override {
    return QRect(0, 0, unit.Width(), unit.Height());
  }

 private:
  // The base keeps its diagram reference private, so this goes by way of the parent. The cast
  // holds because TDiagramAccessible::child, which makes the list, passes itself as the parent; a
  // list placed under another parent would break it.
  const TDiagramAccessible& Diagram() const {
    return *static_cast<const TDiagramAccessible*>(parent());
  }

  // Registered ids by wire number less one, 0 for a wire not made yet.
  mutable std::array<QAccessible::Id, WireCount> wires_{};
};

// Defined here, but the work is the same as in the wire list: the parts refer to this object and
// must go before it does. Deleting the list deletes its wires in turn.
TDiagramAccessible::~TDiagramAccessible() {
  for (QAccessible::Id id : children_) {
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
  }
}

// The widget's own texts come first. Once TDiagramAccess has set the help of the focused knob as
// the view's What's This text, that is the Help given; DiagramHelp fills in while it is empty.
QString TDiagramAccessible::text(QAccessible::Text kind) const {
  QString text = QAccessibleWidget::text(kind);
  if (!text.isEmpty()) return text;
  if (kind == QAccessible::Name) return "Wiring diagram";
  if (kind == QAccessible::Description || kind == QAccessible::Help) return DiagramHelp;
  return text;
}

// Chooses the kind of part by index. The branches run in ascending order, so each needs to test
// only its upper end: index 5 is actuator 3, index 12 relay 1, index 13 the wire list and index 14
// the first of OtherParts. A new kind of child means changing this chain together with the index
// constants.
QAccessibleInterface* TDiagramAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  if (children_[index] == 0) {
    // The parts keep a non-const parent to return from parent(), while Qt declares child() const.
    auto& self = *const_cast<TDiagramAccessible*>(this);
    QAccessibleInterface* part = nullptr;
    if (index == UpperKnobIndex || index == LowerKnobIndex) {
      part = new TKnobAccessible(*this, self,
                                 index == UpperKnobIndex ? TSelectorId::Upper : TSelectorId::Lower);
    } else if (index < FirstRelayIndex) {
      part = new TStatusAccessible(*this, self, TStatusAccessible::TKind::Actuator,
                                   index - FirstActuatorIndex);
    } else if (index < WireListIndex) {
      part = new TStatusAccessible(*this, self, TStatusAccessible::TKind::Relay,
                                   index - FirstRelayIndex);
    } else if (index == WireListIndex) {
      part = new TWireListAccessible(*this, self);
    } else {
      part = new TOtherPartAccessible(*this, self, OtherParts[index - FirstOtherPartIndex]);
    }
    // Registering hands the new part to Qt's cache; the id kept here is what the destructor later
    // deletes it by.
    children_[index] = QAccessible::registerAccessibleInterface(part);
  }
  return QAccessible::accessibleInterface(children_[index]);
}

// Knows only direct children already made. A wire gives -1 here, because it belongs to the wire
// list.
int TDiagramAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
  for (int index = 0; index < DiagramChildCount; ++index) {
    if (children_[index] == id && id != 0) return index;
  }
  return -1;
}

QAccessibleInterface* TDiagramAccessible::childAt(int x, int y) const {
  // The parts; the wires lie under and between them.
  for (int index = 0; index < childCount(); ++index) {
    // The list's rectangle covers the whole diagram, so it would take each point before the parts
    // that follow it in child order were tried.
    if (index == WireListIndex) continue;
    QAccessibleInterface* part = child(index);
    // The coordinates are screen pixels, as is rect(). Where parts overlap, the first in child
    // order wins.
    if (part != nullptr && part->rect().contains(x, y)) return part;
  }
  return nullptr;
}

// The counterpart of the knob's focused state: it follows the same two facts, the view's focus and
// the helper's focused knob, so the two answers agree.
QAccessibleInterface* TDiagramAccessible::focusChild() const {
  const TDiagramAccess* access = Access();
  if (access == nullptr || !widget()->hasFocus() || Unit() == nullptr) return nullptr;
  return child(access->FocusedKnob() == TSelectorId::Upper ? UpperKnobIndex : LowerKnobIndex);
}

// An air lever: a slider whose value is also said in words.
class TLeverAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TLeverAccessible(QAbstractSlider* lever)
      : QAccessibleWidget(lever, QAccessible::Slider) {}

  // Other interface types are left to QAccessibleWidget, so whatever it offers for a widget stays
  // available.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text kind) const override {
    // sliderPosition, not value: during a drag with tracking switched off the two differ, and the
    // words should match where the lever is seen.
    if (kind == QAccessible::Value) return Words(LeverValueText(Lever().sliderPosition()));
    return QAccessibleWidget::text(kind);
  }

  QVariant currentValue() const override { return Lever().sliderPosition(); }
  // Moves the lever as a drag to that position would, so its change handler runs.
  void setCurrentValue(const QVariant& value) override { Lever().setSliderPosition(value.toInt()); }
  QVariant maximumValue() const override { return Lever().maximum(); }
  QVariant minimumValue() const override { return Lever().minimum(); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  // The cast is sound because the constructor takes nothing but a QAbstractSlider.
  QAbstractSlider& Lever() const { return *static_cast<QAbstractSlider*>(widget()); }
};

// Goes by the object's type and ignores the class name Qt passes in. Null means that this factory
// has no answer, and Qt then goes on to its other factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* view = dynamic_cast<TModelView*>(object)) return new TDiagramAccessible(view);
  if (auto* lever = dynamic_cast<TTrackBar*>(object)) return new TLeverAccessible(lever);
  return nullptr;
}

}  // namespace

// Qt asks its factories from the last installed back to the first, so this one answers before
// those installed earlier.
void InstallAccessibleFactory() { QAccessible::installFactory(Factory); }

}  // namespace accessibility

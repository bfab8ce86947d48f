/*
 * Builds the modal dialogs that ask for faults to put in, a fault to call and the points to probe,
 * and reads exercise files for a list of symptoms. Both fault dialogs hold a TFaultEditor, which
 * turns its fields into a fault or a reason why they cannot be one. A refused entry shows that
 * reason in the dialog's error label and leaves the dialog open. Each dialog lives on the stack of
 * its function, which waits in exec() and gives nothing back when the dialog is cancelled.
 */
#include "practice/PracticeDialogs.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "circuit/Circuit.h"
#include "circuit/PartEnds.h"
#include "model/Parts.h"

namespace {

// A list to choose from that also takes a typed name (completed from the list).
QComboBox* NameChooser(QWidget* parent, const QStringList& names) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  // Text typed and confirmed with Enter is not added to the list, so the list holds only the names
  // given here. Callers look the typed text up themselves.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(names);
  combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
  combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  return combo;
}

// A row of a form: the label (with its Alt letter) names the field, also for screen readers,
// which otherwise read an editable field by its text. The field's own editor (an editable
// list's or a spin box's line) gets the name too.
void AddLabelledRow(QFormLayout& form, const QString& label, QWidget* field) {
  form.addRow(label, field);
  QString name = label;
  // "Con&tact:" is shown with t as its Alt letter and is read out as "Contact".
  name.remove('&');
  if (name.endsWith(':')) name.chop(1);
  field->setAccessibleName(name);
  for (QLineEdit* line : field->findChildren<QLineEdit*>()) line->setAccessibleName(name);
}

// OK and Cancel with texts of our own: a desktop's theme may give Cancel an Alt letter that
// another field of the dialog already has.
QDialogButtonBox* DialogButtons(QWidget* parent, const QString& ok) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parent);
  buttons->button(QDialogButtonBox::Ok)->setText(ok);
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
  return buttons;
}

// A fault's kind, place, contact and ohms, with the message of what does not fit.
class TFaultEditor : public QWidget {
 public:
  // PutIn shows the resistance row. Call leaves it out, so a high resistance that is called
  // carries the value the hidden field starts with.
  enum class TUse : std::uint8_t { PutIn, Call };

  TFaultEditor(QWidget* parent, TUse use) : QWidget(parent) {
    auto* form = new QFormLayout(this);
    kind_ = new QComboBox(this);
    kind_->setObjectName("faultKind");
    // Kinds go in by number, so a row's index is the TFaultKind value. KindChanged, Fault and Show
    // cast between the two and depend on this order.
    for (int k = 0; k < FaultKindCount; ++k)
      kind_->addItem(FaultKindName(static_cast<TFaultKind>(k)));
    place_ = NameChooser(this, {});
    place_->setObjectName("faultPlace");
    contact_ = new QSpinBox(this);
    contact_->setObjectName("faultContact");
    // A first range only: PlaceChanged sets the real one once a cam wheel or a lever is chosen.
    contact_->setRange(1, 9);
    ohms_ = new QDoubleSpinBox(this);
    ohms_->setObjectName("faultOhms");
    ohms_->setRange(0.1, 100000.0);
    ohms_->setDecimals(1);
    ohms_->setValue(nominal::HighResistanceOhms);
    ohms_->setSuffix(" ohm");
    AddLabelledRow(*form, "Fault &kind:", kind_);
    AddLabelledRow(*form, "&Wire or part:", place_);
    AddLabelledRow(*form, "Con&tact:", contact_);
    if (use == TUse::PutIn)
      AddLabelledRow(*form, "Re&sistance:", ohms_);
    else
      ohms_->hide();
    contactLabel_ = form->labelForField(contact_);
    // Null for a call, where the resistance field was never given a row; KindChanged checks for
    // that.
    ohmsLabel_ = form->labelForField(ohms_);
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
    connect(place_, &QComboBox::currentTextChanged, this, [this] { PlaceChanged(); });
    // The place list is still empty here and the kind's rows went in before the signals were
    // connected, so this call does the first filling.
    KindChanged();
  }

  QComboBox& Kind() { return *kind_; }
  QComboBox& Place() { return *place_; }

  // Shows this fault in the fields.
  void Show(const TFault& fault) {
    // The order matters. Setting the kind refills the places, and setting the place sets the
    // contact range; only then can the contact go in. A lever's contact 0 set while the range is
    // still 1 to 9 would become 1.
    kind_->setCurrentIndex(static_cast<int>(fault.kind));
    place_->setCurrentText(OnWire(fault.kind) ? QString("W%1").arg(fault.wire)
                                              : QString(Part(fault.part).name));
    if (fault.kind == TFaultKind::ContactOpen) contact_->setValue(fault.contact);
    if (fault.kind == TFaultKind::HighResistance) ohms_->setValue(fault.ohms);
  }

  // The fault, or the reason it cannot be one.
  std::optional<TFault> Fault(QString& error) const {
    // Reads the fields in steps: the kind decides whether the place is looked up as a wire or as a
    // part, then the contact and ohms are taken only for the kinds that use them. `error` is
    // written only when nothing is returned.
    TFault fault;
    fault.kind = static_cast<TFaultKind>(kind_->currentIndex());
    const std::string place = place_->currentText().trimmed().toStdString();
    if (OnWire(fault.kind)) {
      const auto wire = WireByName(place);
      if (!wire) {
        error =
            QString("\"%1\" is not a wire (W1 to W%2)").arg(place_->currentText()).arg(WireCount);
        return std::nullopt;
      }
      fault.wire = *wire;
    } else {
      const auto part = PartByName(place);
      if (!part) {
        error = QString("\"%1\" is not a part of the diagram").arg(place_->currentText());
        return std::nullopt;
      }
      fault.part = *part;
    }
    // The contact field keeps its number while disabled, so other kinds get 0 here instead of a
    // leftover value.
    fault.contact = fault.kind == TFaultKind::ContactOpen ? contact_->value() : 0;
    if (fault.kind == TFaultKind::HighResistance) fault.ohms = ohms_->value();
    // Checked last, because it judges the whole fault: a known place may still not suit the kind
    // or the contact. An empty answer means that it fits.
    const std::string misfit = FaultMisfit(fault);
    if (!misfit.empty()) {
      error = QString::fromStdString(misfit);
      return std::nullopt;
    }
    return fault;
  }

 private:
  // Refills the places for the new kind and enables only the fields that kind uses. The place is
  // kept if the new list has it: W12 stays when going from one wire fault to another, but gives
  // way to the first part when the new kind sits on a part.
  void KindChanged() {
    const auto kind = static_cast<TFaultKind>(kind_->currentIndex());
    // Taken before clear(), which empties the edit line too.
    const QString typed = place_->currentText();
    place_->clear();
    QStringList names;
    if (OnWire(kind)) {
      for (int n = 1; n <= WireCount; ++n) names << QString("W%1").arg(n);
    } else {
      for (const TPartRow& row : Parts()) names << row.name;
    }
    place_->addItems(names);
    const int again = place_->findText(typed);
    if (again >= 0) place_->setCurrentIndex(again);
    const bool contact = kind == TFaultKind::ContactOpen;
    contact_->setEnabled(contact);
    if (contactLabel_ != nullptr) contactLabel_->setEnabled(contact);
    const bool ohms = kind == TFaultKind::HighResistance;
    ohms_->setEnabled(ohms);
    if (ohmsLabel_ != nullptr) ohmsLabel_->setEnabled(ohms);
    PlaceChanged();
  }

  // The contacts the chosen part has: a cam wheel's from 1, an air lever's one for each
  // position from 0.
  void PlaceChanged() {
    const auto part = PartByName(place_->currentText().trimmed().toStdString());
    // This runs on each change of the text, so a half-typed name or a wire is normal here and
    // leaves the contact range as it was.
    if (!part) return;
    const TPartKind kind = Part(*part).kind;
    if (kind != TPartKind::CamWheel && kind != TPartKind::Lever) return;
    const int count = part_ends::SwitchContactCount(*part);
    // With four contacts a lever takes 0 to 3 and a cam wheel 1 to 4. setRange also pulls a number
    // outside the new range to its nearest end.
    if (kind == TPartKind::Lever) {
      contact_->setRange(0, count - 1);
    } else {
      contact_->setRange(1, count);
    }
  }

  QComboBox* kind_ = nullptr;
  QComboBox* place_ = nullptr;
  QSpinBox* contact_ = nullptr;
  QDoubleSpinBox* ohms_ = nullptr;
  QWidget* contactLabel_ = nullptr;
  QWidget* ohmsLabel_ = nullptr;
};

// Starts empty; long reasons wrap instead of widening the dialog.
QLabel* ErrorLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName("dialogError");
  label->setWordWrap(true);
  return label;
}

}  // namespace

// Goes through the folder's .json files in name order and skips those that give no exercise. An
// exercise with several faults adds one entry for each, all under its title; a folder with no such
// files gives an empty list.
std::vector<TSymptomFault> SymptomFaults(const QString& exercisesFolder) {
  std::vector<TSymptomFault> named;
  const QDir folder(exercisesFolder);
  for (const QString& file : folder.entryList({"*.json"}, QDir::Files, QDir::Name)) {
    const TExerciseRead read = ReadExerciseFile(folder.absoluteFilePath(file));
    if (!read.exercise) continue;
    for (const TFault& fault : read.exercise->faults) {
      named.push_back({QString::fromStdString(read.exercise->title), fault});
    }
  }
  return named;
}

// Works on a copy of `current`, so cancelling changes nothing. What comes back is the whole new
// list, the faults already there included, and it is never empty.
std::optional<std::vector<TFault>> AskFaultsToPutIn(QWidget* parent,
                                                    const std::vector<TFault>& current,
                                                    const std::vector<TSymptomFault>& symptoms) {
  QDialog dialog(parent);
  dialog.setObjectName("putInFaults");
  dialog.setWindowTitle("Put in faults");
  auto* layout = new QVBoxLayout(&dialog);
  // A fault by the symptom it gives (as the shipped exercises name them), or by kind and place.
  auto* bySymptom = new QComboBox(&dialog);
  bySymptom->setObjectName("faultSymptom");
  bySymptom->addItem("(choose by kind and place below)");
  for (const TSymptomFault& named : symptoms) {
    bySymptom->addItem(QString("%1: %2").arg(named.symptom,
                                             QString::fromStdString(DescribeFault(named.fault))));
  }
  auto* symptomForm = new QFormLayout;
  AddLabelledRow(*symptomForm, "By s&ymptom:", bySymptom);
  layout->addLayout(symptomForm);
  auto* editor = new TFaultEditor(&dialog, TFaultEditor::TUse::PutIn);
  QObject::connect(bySymptom, &QComboBox::currentIndexChanged, &dialog, [&](int index) {
    // Row 0 is the "choose below" line, so row 1 stands for symptoms[0]. Going back to row 0
    // leaves the fields as they are.
    if (index >= 1 && index <= static_cast<int>(symptoms.size())) {
      editor->Show(symptoms[static_cast<std::size_t>(index - 1)].fault);
    }
  });
  auto* add = new QPushButton("&Add", &dialog);
  add->setObjectName("faultAdd");
  auto* list = new QListWidget(&dialog);
  list->setObjectName("faultList");
  list->setAccessibleName("Faults put in");
  auto* remove = new QPushButton("&Remove", &dialog);
  remove->setObjectName("faultRemove");
  QLabel* error = ErrorLabel(&dialog);
  auto* buttons = DialogButtons(&dialog, "OK");
  layout->addWidget(editor);
  layout->addWidget(add);
  layout->addWidget(new QLabel("Faults put in:", &dialog));
  layout->addWidget(list);
  layout->addWidget(remove);
  layout->addWidget(error);
  layout->addWidget(buttons);

  std::vector<TFault> faults = current;
  // Rebuilds the list in the order of `faults`, so a row number is also an index into the vector,
  // which Remove relies on. OK is off while there are no faults.
  auto refresh = [&] {
    list->clear();
    for (const TFault& fault : faults) list->addItem(QString::fromStdString(DescribeFault(fault)));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!faults.empty());
  };
  refresh();
  QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
    QString why;
    if (const auto fault = editor->Fault(why)) {
      faults.push_back(*fault);
      error->clear();
      refresh();
    } else {
      error->setText(why);
    }
  });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
    const int row = list->currentRow();
    // currentRow() is -1 when no row is chosen.
    if (row < 0 || row >= static_cast<int>(faults.size())) return;
    faults.erase(faults.begin() + row);
    refresh();
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted || faults.empty()) return std::nullopt;
  return faults;
}

// Closes with Call only once the fields make a fault that fits. Whether it is one of the faults
// put in is not judged here.
std::optional<TFault> AskFaultToCall(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("callFault");
  dialog.setWindowTitle("Call the fault");
  auto* layout = new QVBoxLayout(&dialog);
  auto* editor = new TFaultEditor(&dialog, TFaultEditor::TUse::Call);
  QLabel* error = ErrorLabel(&dialog);
  auto* buttons = DialogButtons(&dialog, "&Call");
  layout->addWidget(editor);
  layout->addWidget(error);
  layout->addWidget(buttons);
  std::optional<TFault> called;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    QString why;
    // Set afresh at each press, so a refused try leaves nothing behind from an earlier one.
    called = editor->Fault(why);
    if (called)
      dialog.accept();
    else
      error->setText(why);
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  editor->Kind().setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return called;
}

// Writes to the first letter, so the tool's name must not be empty.
QString ToolWords(TTool tool) {
  QString name = ToolName(tool);
  name[0] = name[0].toUpper();
  return name;
}

// The points chosen come back as indices into circuit.Points(), the red lead's first. `tool` is
// the one selected at the start, if the exercise allows it; otherwise the first allowed tool is.
std::optional<TProbeChoice> AskProbePoints(QWidget* parent, const TCircuit& circuit,
                                           const TExercise& exercise, std::optional<TTool> tool) {
  QDialog dialog(parent);
  dialog.setObjectName("probePoint");
  dialog.setWindowTitle("Probe a point");
  auto* form = new QFormLayout(&dialog);
  auto* tools = new QComboBox(&dialog);
  tools->setObjectName("probeTool");
  for (int t = 0; t < ToolCount; ++t) {
    if (!exercise.Allows(static_cast<TTool>(t))) continue;
    // Tools that are not allowed get no row, so a row number is not a tool number and the tool's
    // own number goes along as data. If tool 0 is barred, tool 1 sits in row 0 with data 1.
    tools->addItem(ToolWords(static_cast<TTool>(t)), t);
    if (tool && static_cast<int>(*tool) == t) tools->setCurrentIndex(tools->count() - 1);
  }
  QStringList names;
  // Names keep the order of the circuit's points, so a name's place in this list is the point's
  // index.
  for (const TProbePoint& point : circuit.Points()) names << QString::fromStdString(point.name);
  QComboBox* first = NameChooser(&dialog, names);
  first->setObjectName("probeFirst");
  // Left blank so that a point has to be named; otherwise the first in the list would be measured
  // unasked.
  first->setCurrentIndex(-1);
  QComboBox* second = NameChooser(&dialog, names);
  second->setObjectName("probeSecond");
  second->setCurrentIndex(static_cast<int>(names.indexOf("Ground")));
  QLabel* error = ErrorLabel(&dialog);
  auto* buttons = DialogButtons(&dialog, "&Measure");
  // The tool first, in the form and in the Tab order; the point has the keyboard at the start.
  AddLabelledRow(*form, "&Tool:", tools);
  AddLabelledRow(*form, "&Point (red lead; the clamp: a point on its wire):", first);
  AddLabelledRow(*form, "&Second point (black lead; the lamp's clip: Ground or Battery +):",
                 second);
  form->addRow(error);
  form->addRow(buttons);

  std::optional<TProbeChoice> choice;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    const int a = static_cast<int>(names.indexOf(first->currentText().trimmed()));
    const int b = static_cast<int>(names.indexOf(second->currentText().trimmed()));
    // Checked before the points, because an empty list has no current data and toInt() would turn
    // that into tool 0.
    if (tools->count() == 0) {
      error->setText("This exercise allows no tool");
    } else if (a < 0) {
      error->setText(QString("\"%1\" is not a point of the circuit").arg(first->currentText()));
    } else if (b < 0) {
      error->setText(QString("\"%1\" is not a point of the circuit").arg(second->currentText()));
    } else {
      choice = TProbeChoice{static_cast<TTool>(tools->currentData().toInt()), a, b};
      dialog.accept();
    }
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  first->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return choice;
}

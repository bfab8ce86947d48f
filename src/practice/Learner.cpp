// The learner and the results folder, remembered per user account; the dialog that asks.
#include "practice/Learner.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// The keys the learner's three fields and the folder are stored under. A renamed key finds nothing
// of what was stored under the old one: the learner would be asked for again, or the folder would
// fall back to the default.
constexpr const char* NameKey = "practice/learnerName";
constexpr const char* EmailKey = "practice/learnerEmail";
constexpr const char* IdKey = "practice/learnerId";
constexpr const char* FolderKey = "practice/resultsFolder";

}  // namespace

// A key that has no stored value reads as an empty string, so a first run gives a learner of three
// empty fields. Complete() decides whether what was read is enough to count as remembered.
std::optional<TLearner> RememberedLearner() {
  const QSettings settings;
  TLearner learner{settings.value(NameKey).toString(), settings.value(EmailKey).toString(),
                   settings.value(IdKey).toString()};
  if (!learner.Complete()) return std::nullopt;
  return learner;
}

// Writes the three fields together, so an ID cleared in the dialog is cleared in the settings too.
// Nothing is checked here: a learner that is not complete is stored, and RememberedLearner then
// reports none.
void RememberLearner(const TLearner& learner) {
  QSettings settings;
  settings.setValue(NameKey, learner.name.trimmed());
  settings.setValue(EmailKey, learner.email.trimmed());
  settings.setValue(IdKey, learner.id.trimmed());
}

std::optional<TLearner> AskLearner(QWidget* parent, const TLearner& current) {
  QDialog dialog(parent);
  dialog.setObjectName("learnerDialog");
  dialog.setWindowTitle("Who is practising");
  auto* layout = new QVBoxLayout(&dialog);
  auto* intro = new QLabel(
      "Your results are written under your name, so that your teacher can find them. "
      "Give your name and your e-mail address or your school's ID number.",
      &dialog);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  const auto field = [&](const char* object, const QString& label, const QString& value) {
    auto* edit = new QLineEdit(value, &dialog);
    edit->setObjectName(object);
    edit->setMaxLength(200);
    form->addRow(label, edit);
    // The accessible name is the label without its mnemonic and colon: "&E-mail address:" gives
    // "E-mail address". remove() changes the string it is called on, hence the copy.
    QString name = label;
    edit->setAccessibleName(name.remove('&').remove(':'));
    return edit;
  };
  QLineEdit* name = field("learnerName", "&Name:", current.name);
  QLineEdit* email = field("learnerEmail", "&E-mail address:", current.email);
  QLineEdit* id = field("learnerId", "School &ID number:", current.id);
  auto* error = new QLabel(&dialog);
  error->setObjectName("dialogError");
  error->setWordWrap(true);
  layout->addWidget(error);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
  layout->addWidget(buttons);
  std::optional<TLearner> given;
  // A problem is shown in the dialog, which stays open with what was typed. `given` is filled just
  // before accept(), so it holds the trimmed fields that passed the check.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    const TLearner learner{name->text().trimmed(), email->text().trimmed(), id->text().trimmed()};
    const QString problem = learner.Problem();
    if (!problem.isEmpty()) {
      error->setText(problem);
      error->setAccessibleName(problem);
      return;
    }
    given = learner;
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  name->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return given;
}

std::optional<TLearner> LearnerAskingOnce(QWidget* parent) {
  if (std::optional<TLearner> learner = RememberedLearner()) return learner;
  std::optional<TLearner> learner = AskLearner(parent, TLearner{});
  // A cancelled question stores nothing, so it is put again at the next call.
  if (learner) RememberLearner(*learner);
  return learner;
}

QString ResultsFolder() {
  const QString set = QSettings().value(FolderKey).toString();
  if (!set.isEmpty()) return set;
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void SetResultsFolder(const QString& folder) {
  QSettings settings;
  // Removing the key lets ResultsFolder() work out the default at each call instead of storing a
  // path.
  if (folder.isEmpty()) {
    settings.remove(FolderKey);
  } else {
    settings.setValue(FolderKey, folder);
  }
}

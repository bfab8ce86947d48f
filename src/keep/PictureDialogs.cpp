/*
 * Asks for picture options and sends pages to the print preview. PrintWithPreview wraps the unit's
 * drawing in a TPages whose paint function calls PaintPage; PrintPages copies a TPages into a
 * TPrintJob and runs it in the separately loaded print module, so other drawings can be printed
 * the same way. AskPictureOptions stands apart and gives back an edited copy of the options it was
 * shown.
 */
#include "keep/PictureDialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRectF>
#include <QSpinBox>

#include "platform/Errors.h"
#include "platform/PrintPreview.h"
#include "platform/PrivateModule.h"

std::optional<TPictureOptions> AskPictureOptions(QWidget* parent, TPictureFormat format,
                                                 const TPictureOptions& initial) {
  // The dialog is a local and owns the widgets put into its layout, so they go with it when the
  // function returns.
  QDialog dialog(parent);
  dialog.setWindowTitle("Picture options");
  auto* form = new QFormLayout(&dialog);
  auto* scale = new QSpinBox;
  scale->setRange(1, 4);
  scale->setValue(initial.scale);
  scale->setSuffix(" \u00D7");
  scale->setEnabled(format == TPictureFormat::Png);
  scale->setAccessibleName("Scale");
  form->addRow("&Scale:", scale);
  const auto addCheck = [&](const char* text, bool checked) {
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    form->addRow(box);
    return box;
  };
  QCheckBox* legend = addCheck("With the &legend", initial.legend == TShow::With);
  QCheckBox* caption = addCheck("With a &caption in words", initial.caption == TShow::With);
  QCheckBox* codes = addCheck("With the cable c&odes", initial.cableCodes == TShow::With);
  QCheckBox* numbers = addCheck("With the wire &numbers", initial.wireNumbers == TShow::With);
  QCheckBox* blackAndWhite = addCheck("&Black and white", initial.ink == TInk::BlackAndWhite);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;

  // Starts from the caller's options so that what the form does not offer, the pinned wire, is
  // carried over.
  TPictureOptions options = initial;
  options.scale = scale->value();
  options.legend = legend->isChecked() ? TShow::With : TShow::Without;
  options.caption = caption->isChecked() ? TShow::With : TShow::Without;
  options.cableCodes = codes->isChecked() ? TShow::With : TShow::Without;
  options.wireNumbers = numbers->isChecked() ? TShow::With : TShow::Without;
  options.ink = blackAndWhite->isChecked() ? TInk::BlackAndWhite : TInk::Colour;
  return options;
}

void PrintPages(QWidget* parent, const TPages& pages) {
  const TPrivateModuleEntry entry = PrivateModuleEntry(PrintModuleName, PrintModuleEntry);
  if (entry.address == nullptr) {
    throw EPlatformError("Printing is not available: the print module cannot be loaded: " +
                         entry.error);
  }
  TPrintJob job;
  job.parent = parent;
  job.documentName = pages.documentName;
  job.title = "Print";
  job.startInk = pages.startInk;
  job.pageCount = pages.count;
  job.paintPage = pages.paint;
  // The address is that of a function returning the object that prints; the cast holds as long as
  // the module exports it with the type TPrintModuleEntry.
  reinterpret_cast<TPrintModuleEntry>(entry.address)()->Run(job);
}

void PrintWithPreview(QWidget* parent, TUnit& unit, const TPictureOptions& initial) {
  TPages pages;
  pages.documentName = "Climate-control unit wiring";
  pages.startInk =
      initial.ink == TInk::BlackAndWhite ? TPrintInk::BlackAndWhite : TPrintInk::Colour;
  // Refers to `unit` and `initial` rather than copying them, so it must not be called once this
  // function has returned.
  pages.paint = [&](QPainter& painter, const QRectF& page, TPrintInk ink, int) {
    TPictureOptions options = initial;
    // Paper gets both texts whatever the initial options say.
    options.legend = TShow::With;
    options.caption = TShow::With;
    if (ink == TPrintInk::BlackAndWhite) options.ink = TInk::BlackAndWhite;
    PaintPage(painter, QRectF(0, 0, page.width(), page.height()), unit, options);
  };
  PrintPages(parent, pages);
}

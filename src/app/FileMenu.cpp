/*
 * Builds the window's menu commands for saving, restoring, exporting, copying and printing, and
 * carries them out. The Ask methods only put up dialogs and hand the chosen path to the public
 * methods, which do the work and can also be called without a dialog. The unit and the explorer
 * are fetched anew for each command and checked for null, since either may be absent. Failures
 * come back from the readers and writers as text and go through Report to the handler guard, and
 * the folder of the last file used is shared by the file dialogs.
 */
#include "app/FileMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

#include "app/WorksheetSource.h"
#include "explore/Explorer.h"
#include "keep/Labels.h"
#include "keep/PictureDialogs.h"
#include "platform/Errors.h"
#include "view/ModelView.h"
#include "view/ViewControls.h"
#include "view/ZoomArea.h"

namespace {

constexpr const char* CableCodesKey = "view/cableCodes";
constexpr const char* WireNumbersKey = "view/wireNumbers";
constexpr const char* StateFilter = "State files (*.acu-state *.json);;All files (*)";
constexpr const char* StateSuffix = "acu-state";
constexpr const char* PictureFilter =
    "PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)";

// The owner deletes the action. An empty key leaves it without a shortcut.
QAction* NewAction(QObject* owner, const char* text, const QKeySequence& key) {
  auto* action = new QAction(text, owner);
  if (!key.isEmpty()) action->setShortcut(key);
  return action;
}

}  // namespace

TFileMenu::TFileMenu(TParts parts)
    : QObject(&parts.window),
      parts_(parts),
      folder_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {
  open_ = NewAction(this, "&Open state\u2026", QKeySequence::Open);
  save_ = NewAction(this, "&Save state\u2026", QKeySequence::Save);
  export_ = NewAction(this, "&Export picture\u2026", QKeySequence(Qt::CTRL | Qt::Key_E));
  print_ = NewAction(this, "&Print\u2026", QKeySequence::Print);
  printWorksheet_ = NewAction(this, "Print &worksheet\u2026", QKeySequence());
  QAction* end = parts_.fileMenuEnd;
  // Each insertion goes directly before `end`, so the calls run in menu order: open and save, a
  // separator, the three picture and print actions, a separator, then `end` itself.
  parts_.fileMenu.insertActions(end, {open_, save_});
  parts_.fileMenu.insertSeparator(end);
  parts_.fileMenu.insertActions(end, {export_, print_, printWorksheet_});
  parts_.fileMenu.insertSeparator(end);

  // Edit sits between File and View.
  auto* editMenu = new QMenu("&Edit", &parts_.window);
  parts_.window.menuBar()->insertMenu(parts_.viewMenu.menuAction(), editMenu);
  copy_ = NewAction(this, "&Copy picture", QKeySequence::Copy);
  editMenu->addAction(copy_);

  cableCodes_ = NewAction(this, "Cable c&odes", QKeySequence());
  cableCodes_->setCheckable(true);
  // The remembered value is set before the toggled handler is connected, so restoring it neither
  // writes the setting back nor asks for a repaint.
  cableCodes_->setChecked(QSettings().value(CableCodesKey, false).toBool());
  parts_.viewMenu.addAction(cableCodes_);
  wireNumbers_ = NewAction(this, "&Wire numbers", QKeySequence());
  wireNumbers_->setCheckable(true);
  wireNumbers_->setChecked(QSettings().value(WireNumbersKey, false).toBool());
  parts_.viewMenu.addAction(wireNumbers_);
  // The labels over the view (never in the frame), placed once for the diagram.
  parts_.view.AddOverlay([this](QPainter& painter) {
    // The overlay runs at each paint of the view, long after this constructor, so it asks for the
    // unit then instead of keeping a pointer that may have gone.
    const TUnit* unit = parts_.unit();
    const std::optional<TLabelKind> kind = LabelKindOf(
        CableCodesShown() ? TShow::With : TShow::Without,
        wireNumbers_->isChecked() ? TShow::With : TShow::Without);
    // No kind means that neither switch asks for labels, and nothing is drawn.
    if (unit != nullptr && kind) PaintLabels(painter, PlacedLabels(*kind, PartAreasOf(*unit)));
  });

  connect(open_, &QAction::triggered, this, [this] { AskOpen(); });
  connect(save_, &QAction::triggered, this, [this] { AskSave(); });
  connect(export_, &QAction::triggered, this, [this] { AskExport(); });
  connect(print_, &QAction::triggered, this, [this] { Print(); });
  connect(printWorksheet_, &QAction::triggered, this, [this] { AskPrintWorksheet(); });
  connect(copy_, &QAction::triggered, this, [this] { CopyPicture(); });
  connect(cableCodes_, &QAction::toggled, this, [this](bool shown) {
    QSettings().setValue(CableCodesKey, shown);
    parts_.view.update();
  });
  connect(wireNumbers_, &QAction::toggled, this, [this](bool shown) {
    QSettings().setValue(WireNumbersKey, shown);
    parts_.view.update();
  });
  // Decided once, here, so the model must exist before this menu is made. Printing a worksheet
  // stays enabled because it works from a file and needs no unit.
  for (QAction* action : {open_, save_, export_, print_, copy_})
    action->setEnabled(parts_.unit() != nullptr);
}

bool TFileMenu::CableCodesShown() const { return cableCodes_->isChecked(); }

bool TFileMenu::Report(const QString& message) {
  if (message.isEmpty()) return true;
  // Throwing inside the guard sends a plain message down the same path as an error from any other
  // menu handler.
  parts_.guard.Run(THandlerSource::Menu, [&] { throw std::runtime_error(message.toStdString()); });
  return false;
}

TSavedState TFileMenu::CurrentState() const {
  TSavedState state;
  // Without a unit or an explorer the matching fields keep their default values.
  if (const TUnit* unit = parts_.unit()) state.unit = unit->State();
  if (const TExplorer* explorer = parts_.explorer()) state.pinnedWire = explorer->Pinned();
  state.paused = parts_.controls.Pace().Paused();
  state.zoom = parts_.zoomArea.Zoom();
  return state;
}

void TFileMenu::ApplyState(const TSavedState& state) {
  TUnit* unit = parts_.unit();
  if (unit == nullptr) return;
  unit->Restore(state.unit);
  // Triggering the action flips the pause, so it is done only when the two differ: paused now and
  // paused in the file triggers nothing.
  if (parts_.controls.Pace().Paused() != state.paused) parts_.controls.PauseAction().trigger();
  parts_.zoomArea.SetZoom(state.zoom);
  // The pinned wire is set last, on a unit that already has its restored state.
  if (TExplorer* explorer = parts_.explorer()) explorer->PinWire(state.pinnedWire);
}

void TFileMenu::RememberFolder(const TFileName& path) {
  // The path is made absolute first, so the remembered folder does not depend on the working
  // folder.
  folder_ = QFileInfo(QFile::decodeName(path.Absolute().Native())).absolutePath();
}

bool TFileMenu::OpenState(const TFileName& path) {
  const TStateRead read = ReadStateFile(path);
  // Leaves before the folder or the window is touched, which is what keeps a bad file from
  // changing anything.
  if (!read.state) return Report(read.error);
  RememberFolder(path);
  ApplyState(*read.state);
  return true;
}

bool TFileMenu::SaveState(const TFileName& path) {
  // CurrentState is taken at the moment of writing, and the folder is remembered only once the
  // write has succeeded.
  if (!Report(WriteStateFile(path, CurrentState()))) return false;
  RememberFolder(path);
  return true;
}

TPictureOptions TFileMenu::ViewOptions() const {
  TPictureOptions options;
  options.cableCodes = CableCodesShown() ? TShow::With : TShow::Without;
  options.wireNumbers = wireNumbers_->isChecked() ? TShow::With : TShow::Without;
  if (const TExplorer* explorer = parts_.explorer()) options.pinnedWire = explorer->Pinned();
  return options;
}

bool TFileMenu::ExportPicture(const TFileName& path, const TPictureOptions& options) {
  TUnit* unit = parts_.unit();
  // Without a unit this fails quietly: false is returned and no message is shown.
  if (unit == nullptr) return false;
  return Report(WritePicture(*unit, path, options));
}

void TFileMenu::CopyPicture() {
  TUnit* unit = parts_.unit();
  if (unit == nullptr) return;
  // Uses the label switches and pinned wire as they are in the view now, with no question about
  // options.
  QApplication::clipboard()->setImage(RasterPicture(*unit, ViewOptions()));
}

void TFileMenu::AskOpen() {
  const QString path =
      QFileDialog::getOpenFileName(&parts_.window, "Open state", folder_, StateFilter);
  if (!path.isEmpty()) OpenState(path);
}

void TFileMenu::AskSave() {
  // A dialog object rather than the static call, because the default suffix has to be set: "test"
  // typed by the user becomes "test.acu-state".
  QFileDialog dialog(&parts_.window, "Save state", folder_, StateFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(StateSuffix);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    SaveState(dialog.selectedFiles().front());
  }
}

void TFileMenu::AskExport() {
  QString filter;
  QString path = QFileDialog::getSaveFileName(&parts_.window, "Export picture", folder_,
                                              PictureFilter, &filter);
  if (path.isEmpty()) return;
  if (!PictureFormatOf(path)) {
    // The chosen filter's suffix, where the name has none of ours.
    path += filter.contains("svg") ? ".svg" : filter.contains("pdf") ? ".pdf" : ".png";
  }
  // Dereferencing the format relies on the step above, which gives a name without a known suffix
  // one of the three. With the SVG filter chosen, "wiring" has become "wiring.svg"; PNG is the
  // fallback when the filter names neither of the others.
  const std::optional<TPictureOptions> options =
      AskPictureOptions(&parts_.window, *PictureFormatOf(path), ViewOptions());
  if (!options) return;
  // A cancelled options dialog or a failed write leaves the remembered folder as it was.
  if (ExportPicture(path, *options)) RememberFolder(path);
}

void TFileMenu::Print() {
  TUnit* unit = parts_.unit();
  if (unit == nullptr) return;
  // The preview and the drawing both run inside the guard, so an exception from either is handled
  // there.
  parts_.guard.Run(THandlerSource::Menu,
                   [&] { PrintWithPreview(&parts_.window, *unit, ViewOptions()); });
}

bool TFileMenu::PrintWorksheet(const TFileName& source) {
  const TWorksheetRead read = WorksheetFromFile(source);
  if (!read.source) return Report(read.error);
  // Remembered as soon as the file has proved readable, whether or not the preview then succeeds.
  RememberFolder(source);
  return parts_.guard.Run(THandlerSource::Menu,
                          [&] { PrintWorksheetOf(&parts_.window, *read.source); });
}

void TFileMenu::AskPrintWorksheet() {
  const QString path = QFileDialog::getOpenFileName(
      &parts_.window, "Print a worksheet of an exercise or a lesson", folder_,
      "Exercises and lessons (*.json);;All files (*)");
  if (!path.isEmpty()) PrintWorksheet(path);
}

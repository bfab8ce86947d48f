#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "keep/Picture.h"
#include "keep/StateFile.h"

class QAction;
class QMainWindow;
class QMenu;
class THandlerGuard;
class TExplorer;
class TModelView;
class TViewControls;
class TZoomArea;

// The window's commands for keeping and sharing a state: File > Open state…, Save state…,
// Export picture…, Print…, Print worksheet…; Edit > Copy picture; View > Cable codes and Wire numbers (labels
// over the view, remembered). Every command runs in the window's handler guard: a file that cannot be read
// or written is reported in one box and changes nothing.
class TFileMenu : public QObject {
 public:
  struct TParts {
    QMainWindow& window;
    QMenu& fileMenu;
    QAction* fileMenuEnd;  // the new actions go before it (Close)
    QMenu& viewMenu;
    THandlerGuard& guard;
    std::function<TUnit*()> unit;  // null while there is no model
    std::function<TExplorer*()> explorer;
    TModelView& view;
    TViewControls& controls;
    TZoomArea& zoomArea;
  };

  explicit TFileMenu(TParts parts);

  // The state now, as a state file keeps it.
  TSavedState CurrentState() const;
  // Puts the window into a saved state.
  void ApplyState(const TSavedState& state);
  // Reads a state file and applies it; a bad file is reported and changes nothing. True when
  // it was applied.
  bool OpenState(const TFileName& path);
  bool SaveState(const TFileName& path);
  // Writes the picture with the options; reported and false on failure.
  bool ExportPicture(const TFileName& path, const TPictureOptions& options);
  // The picture as the clipboard gets it.
  void CopyPicture();
  // Prints the worksheet of an exercise or a lesson file; a file that cannot be used is
  // reported. True when the print preview ran.
  bool PrintWorksheet(const TFileName& source);

  bool CableCodesShown() const;
  QAction& CableCodesAction() const { return *cableCodes_; }
  QAction& WireNumbersAction() const { return *wireNumbers_; }
  QAction& OpenAction() const { return *open_; }
  QAction& SaveAction() const { return *save_; }
  QAction& ExportAction() const { return *export_; }
  QAction& PrintAction() const { return *print_; }
  QAction& PrintWorksheetAction() const { return *printWorksheet_; }
  QAction& CopyAction() const { return *copy_; }

 private:
  void AskOpen();
  void AskSave();
  void AskExport();
  void Print();
  void AskPrintWorksheet();
  // Runs a command in the guard; `message` non-empty is shown as its error.
  bool Report(const QString& message);
  TPictureOptions ViewOptions() const;
  // Remembers the folder of a file opened or saved, for the next dialog.
  void RememberFolder(const TFileName& path);

  TParts parts_;
  QAction* open_ = nullptr;
  QAction* save_ = nullptr;
  QAction* export_ = nullptr;
  QAction* print_ = nullptr;
  QAction* printWorksheet_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* cableCodes_ = nullptr;
  QAction* wireNumbers_ = nullptr;
  QString folder_;  // where the last file was opened or saved; at first the documents folder
};

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QMessageBox>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <exception>
#include <filesystem>

#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/FileMenu.h"
#include "app/FirstShown.h"
#include "app/LazyIcons.h"
#include "app/Un_Main.h"
#include "model/ACUmodellmodul.h"
#include "platform/DefaultFont.h"
#include "platform/PictureFile.h"

#ifndef ACU_INSTALLED_DATA_FROM_PROGRAM
#define ACU_INSTALLED_DATA_FROM_PROGRAM "../../share/acu-wiring"
#endif

namespace {

// Errors raised by event handlers appear in the standard error box.
class TMessageBoxReporter : public TErrorReporter {
 public:
  void ShowError(const std::string& message) override {
    QMessageBox::critical(QApplication::activeWindow(), TfrmMain::Title,
                          QString::fromStdString(message));
  }
};

// The icon of the desktop's theme, where one is installed; otherwise the one built in.
QIcon ProgramIcon() {
  // Read as PNG without asking every image plugin whether it knows the files.
  QIcon builtIn;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    QImageReader reader(QStringLiteral(":/icons/acu-wiring-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    builtIn.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return QIcon::fromTheme(QStringLiteral("acu-wiring"), builtIn);
}

}  // namespace

int main(int argc, char** argv) {
  TFontConfigurationAhead fontConfiguration;
  // A picture written from the command line needs no screen.
  if (AsksForExport(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  application.setApplicationName("acu-wiring");
  application.setOrganizationName("acu-wiring");
  // File names on the command line are the caller's, read before the folder changes.
  TCommandLine commandLine = ParseCommandLine(application.arguments());
  for (QString* path : {&commandLine.stateFile, &commandLine.exportFile, &commandLine.lessonFile,
                        &commandLine.exerciseFile}) {
    if (!path->isEmpty()) *path = QFileInfo(*path).absoluteFilePath();
  }

  // Run in the first folder that holds the data files, so that every relative name works.
  const TDataFolderSearch dataSearch = SearchDataFolder(DataFolderCandidates(
      std::filesystem::current_path(), QCoreApplication::applicationDirPath().toStdString(),
      ACU_INSTALLED_DATA_FROM_PROGRAM));
  if (dataSearch.found) QDir::setCurrent(QString::fromStdString(dataSearch.found->string()));

  // The background, the largest picture, is read while the fonts are fitted and the window
  // is made, up to the point where the model needs it.
  TPicturesAhead picturesAhead({TACUmodell::BackgroundFile});
  fontConfiguration.Wait();
  FitDefaultFont(TACUmodell::TextRooms());
  if (!commandLine.exportFile.isEmpty()) return ExportWithoutWindow(commandLine);
  if (!commandLine.error.isEmpty()) {
    std::fprintf(stderr, "acu-wiring: %s\n", commandLine.error.toLocal8Bit().constData());
    return 1;
  }

  // The style as it would be, its standard icons fetched when first drawn.
  application.setStyle(new TLazyIconStyle(application.style()->name()));
  TMessageBoxReporter reporter;
  std::unique_ptr<TfrmMain> frmMain;
  try {
    frmMain = std::make_unique<TfrmMain>(reporter);
  } catch (const std::exception& error) {
    // The program ends here: say why in the box and, for a start from a terminal or a
    // launcher's log, on the standard error stream.
    std::string message = error.what();
    if (!dataSearch.found) message += "\n\n" + dataSearch.Report();
    std::fprintf(stderr, "acu-wiring: %s\n", message.c_str());
    reporter.ShowError(message);
    return 1;
  }
  frmMain->show();
  if (!commandLine.stateFile.isEmpty() && frmMain->Model() != nullptr) {
    frmMain->FileMenu().OpenState(commandLine.stateFile);
  }
  if (!commandLine.lessonFile.isEmpty()) frmMain->OpenLesson(commandLine.lessonFile);
  if (!commandLine.exerciseFile.isEmpty()) frmMain->OpenExercise(commandLine.exerciseFile);
  // The icon (a look through the desktop's icon theme, and pictures up to 256 pixels) is given
  // once the window is on the screen, so that it does not hold up the first picture. Then the
  // memory that start-up used and gave back (files read whole, pictures decoded) is returned
  // to the system; the allocator would otherwise keep it.
  AfterFirstShown(*frmMain, [&application] {
    application.setWindowIcon(ProgramIcon());
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  });
  return application.exec();
}

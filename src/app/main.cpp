#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <csignal>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <exception>
#include <filesystem>
#include <optional>

#include "app/AboutUnit.h"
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

// Says what the command line asks for that needs no window (the help, the version, or why it
// cannot be followed); returns the exit status, or nothing when the program goes on.
std::optional<int> AnswerWithoutWindow(const TCommandLine& commandLine) {
  if (!commandLine.error.isEmpty()) {
    std::fprintf(stderr, "acu-wiring: %s\n", commandLine.error.toUtf8().constData());
    return UsageStatus;
  }
  if (commandLine.ask == TCommandLine::TAsk::Help) {
    std::fputs(CommandLineHelp().toUtf8().constData(), stdout);
    return 0;
  }
  if (commandLine.ask == TCommandLine::TAsk::Version) {
    std::printf("acu-wiring %s\n", ProgramVersion());
    return 0;
  }
  if (commandLine.ask == TCommandLine::TAsk::CheckExercise) {
    return CheckExerciseWithoutWindow(commandLine);
  }
  if (commandLine.ask == TCommandLine::TAsk::Gradebook) {
    return GradebookWithoutWindow(commandLine);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit ends a write with an error to report, not the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Answered before any screen is asked for, unless an option is not ours (the application
  // takes its own, such as -platform, and the rest is read again below).
  if (const TCommandLine early = ParseCommandLine(argc, argv); !early.applicationOption) {
    if (const std::optional<int> status = AnswerWithoutWindow(early)) return *status;
  }
  TFontConfigurationAhead fontConfiguration;
  // A picture written from the command line, the help and the version need no screen.
  if (NeedsNoScreen(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  application.setApplicationName("acu-wiring");
  application.setOrganizationName("acu-wiring");
  // The arguments as the system gives them, once the application has taken its own; file
  // names are the caller's, made absolute before the folder changes.
  TCommandLine commandLine = ParseCommandLine(argc, argv);
  if (const std::optional<int> status = AnswerWithoutWindow(commandLine)) return *status;
  for (TFileName* path : {&commandLine.stateFile, &commandLine.exportFile, &commandLine.lessonFile,
                          &commandLine.exerciseFile, &commandLine.setFile,
                          &commandLine.worksheetFile, &commandLine.gradebookFolder,
                          &commandLine.gradebookFile}) {
    *path = path->Absolute();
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
  if (commandLine.ask == TCommandLine::TAsk::Export) return ExportWithoutWindow(commandLine);
  if (commandLine.ask == TCommandLine::TAsk::Worksheet) return WorksheetWithoutWindow(commandLine);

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
  if (!commandLine.stateFile.IsEmpty() && frmMain->Model() != nullptr) {
    frmMain->FileMenu().OpenState(commandLine.stateFile);
  }
  if (!commandLine.lessonFile.IsEmpty()) frmMain->OpenLesson(commandLine.lessonFile);
  if (!commandLine.exerciseFile.IsEmpty()) frmMain->OpenExercise(commandLine.exerciseFile);
  if (!commandLine.setFile.IsEmpty()) frmMain->OpenSet(commandLine.setFile);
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

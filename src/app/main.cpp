#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/AboutUnit.h"
#include "app/Un_Main.h"

namespace {

// Errors raised by event handlers appear in the standard error box.
class TMessageBoxReporter : public TErrorReporter {
 public:
  void ShowError(const std::string& message) override {
    QMessageBox::critical(QApplication::activeWindow(), TfrmMain::Title,
                          QString::fromStdString(message));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationName("acu-wiring");
  application.setOrganizationName("acu-wiring");

  TMessageBoxReporter reporter;
  std::unique_ptr<TfrmMain> frmMain;
  try {
    frmMain = std::make_unique<TfrmMain>(reporter);
  } catch (const std::exception& error) {
    reporter.ShowError(error.what());
    return 1;
  }
  TdlgAbout dlgAbout(frmMain.get());
  frmMain->SetAboutDialog(&dlgAbout);
  frmMain->show();
  return application.exec();
}

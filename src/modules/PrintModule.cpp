// The print module: the print preview and the printer through Qt Print Support. The program
// loads it at the first print (keep/PictureDialogs.cpp), so that a start needs none of it.
#include <QAction>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <type_traits>

#include "platform/PrintPreview.h"

namespace {

class TDialogPreview : public TPrintPreview {
 public:
  // Blocks until the dialog closes. That is what lets the paint lambda below hold job and the
  // local blackAndWhite by reference.
  void Run(const TPrintJob& job) const override {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(job.documentName);
    QPrintPreviewDialog preview(&printer, job.parent);
    preview.setWindowTitle(job.title);
    auto* blackAndWhite = new QAction("Black and white", &preview);
    blackAndWhite->setCheckable(true);
    // Set before toggled is connected, so the starting choice causes no redraw.
    blackAndWhite->setChecked(job.startInk == TPrintInk::BlackAndWhite);
    // The tool bar is looked up among the dialog's children; if none is found, the ink simply
    // stays at job.startInk.
    if (auto* toolBar = preview.findChild<QToolBar*>()) {
      toolBar->addSeparator();
      toolBar->addAction(blackAndWhite);
    }
    // updatePreview() makes the dialog emit paintRequested again, which redraws the pages in the
    // new ink.
    QObject::connect(blackAndWhite, &QAction::toggled, &preview, [&preview] {
      if (auto* widget = preview.findChild<QPrintPreviewWidget*>()) widget->updatePreview();
    });
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) {
                       // Either condition is enough: a printer set to grey scale gets black and
                       // white even with the box unchecked.
                       const TPrintInk ink =
                           blackAndWhite->isChecked() || target->colorMode() == QPrinter::GrayScale
                               ? TPrintInk::BlackAndWhite
                               : TPrintInk::Colour;
                       QPainter painter(target);
                       for (int index = 0; index < job.pageCount; ++index) {
                         // The painter already starts on a first page, so breaks go only between
                         // pages: three pages take two.
                         if (index > 0) target->newPage();
                         job.paintPage(painter, target->pageRect(QPrinter::DevicePixel), ink,
                                       index);
                       }
                     });
    preview.exec();
  }
};

}  // namespace

// The C linkage keeps the name unmangled for a lookup by name. The object is static, so callers
// must not delete it.
extern "C" __attribute__((visibility("default"))) const TPrintPreview* AcuPrintPreview() {
  static const TDialogPreview preview;
  return &preview;
}
static_assert(std::is_same_v<decltype(&AcuPrintPreview), TPrintModuleEntry>);

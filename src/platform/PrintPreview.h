#pragma once

#include <functional>

class QPainter;
class QRectF;
class QWidget;

// What the print module (modules/PrintModule.cpp, loaded at the first print) does: a print
// preview of a document's pages, landscape, with a black-and-white choice in its tool bar.
enum class TPrintInk { Colour, BlackAndWhite };

struct TPrintJob {
  QWidget* parent = nullptr;
  const char* documentName = "";
  const char* title = "";
  // The black-and-white choice at the start.
  TPrintInk startInk = TPrintInk::Colour;
  // How many pages; paintPage is called for each, 0 first.
  int pageCount = 1;
  // Paints page `index` into `page` (its printable area in device pixels, at the painter's
  // origin); `ink` is black and white when so chosen or when the printer prints in grey.
  std::function<void(QPainter& painter, const QRectF& page, TPrintInk ink, int index)> paintPage;
};

class TPrintPreview {
 public:
  virtual ~TPrintPreview() = default;
  // Shows the preview (modal) until it is closed or the page printed.
  virtual void Run(const TPrintJob& job) const = 0;
};

// The print module's file is libacu-<PrintModuleName>.so; its entry function, of type
// TPrintModuleEntry, is named PrintModuleEntry.
inline constexpr const char* PrintModuleName = "print";
inline constexpr const char* PrintModuleEntry = "AcuPrintPreview";
using TPrintModuleEntry = const TPrintPreview* (*)();

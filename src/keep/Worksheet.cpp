/*
 * Lays a worksheet out in pages and writes them as one PDF. The sheet's texts first become lists
 * of rows, one for the questions and one, cut into pages, for the answer key; a single routine
 * then paints any such list, while the diagram page is drawn from a scene of the unit. Type and
 * row sizes derive from the page's height, so the same layout serves any page rectangle. The PDF
 * is built in memory and reaches the file only after the last page is painted.
 */
#include "keep/Worksheet.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <exception>

#include "explore/Legend.h"
#include "keep/Drawing.h"
#include "keep/Picture.h"
#include "platform/DefaultFont.h"

namespace {

// Rows of text a page holds, in the type its height gives.
constexpr int RowsPerPage = 30;

// `rows` is how many lines of this type would fill the page, so a smaller number gives larger
// type: on a page 720 high, 36 rows give 20 pixels and the headings' 24 give 30. The type never
// goes below 4 pixels.
QFont PageFont(const QRectF& page, double rows = RowsPerPage + 6, bool bold = false) {
  QFont font = DefaultFont();
  font.setPixelSize(std::max(4, static_cast<int>(page.height() / rows)));
  font.setBold(bold);
  return font;
}

// One row of a page: a heading, a line of text, or a table row of cells (column widths in
// parts of the page's width).
struct TRow {
  enum class TKind { Heading, Text, Table, TableHead } kind;
  // Headings and texts show just the first cell and must have one; table rows show all of them.
  std::vector<QString> cells;
};

// Shares of the page's width, adding up to 1. Three columns are the table to fill in, four the
// answer key's, whose first column only holds a number; other counts are split evenly.
std::vector<double> ColumnWidths(std::size_t columns) {
  if (columns == 3) return {0.4, 0.3, 0.3};
  if (columns == 4) return {0.06, 0.14, 0.5, 0.3};
  return std::vector<double>(columns, 1.0 / static_cast<double>(columns));
}

// Paints rows from the page's top; a text row wraps over as many rows as it needs.
void PaintRows(QPainter& painter, const QRectF& page, const std::vector<TRow>& rows) {
  const QFont text = PageFont(page);
  const QFont heading = PageFont(page, RowsPerPage * 0.8, true);
  // Taller than the type (32 rows to a page against 36), which leaves space between lines.
  const double rowHeight = page.height() / (RowsPerPage + 2);
  double y = page.top();
  painter.save();
  // Table lines grow with the page: 1 wide up to a height of 1500, 2 at 3000.
  painter.setPen(QPen(Qt::black, std::max(1.0, page.height() / 1500)));
  for (const TRow& row : rows) {
    switch (row.kind) {
      case TRow::TKind::Heading:
      case TRow::TKind::Text: {
        painter.setFont(row.kind == TRow::TKind::Heading ? heading : text);
        // All that is left below y, so a long text can wrap over as many lines as it needs; `used`
        // reports what it took.
        const QRectF room(page.left(), y, page.width(), page.bottom() - y);
        QRectF used;
        painter.drawText(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.cells.front(),
                         &used);
        y += std::max(used.height(), rowHeight) + rowHeight * 0.3;
        break;
      }
      case TRow::TKind::Table:
      case TRow::TKind::TableHead: {
        QFont font = text;
        font.setBold(row.kind == TRow::TKind::TableHead);
        painter.setFont(font);
        const std::vector<double> widths = ColumnWidths(row.cells.size());
        double x = page.left();
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
          // Table rows have a fixed height and their text stays on one line, so a long cell does
          // not push the next row down.
          const QRectF cell(x, y, page.width() * widths[c], rowHeight * 1.2);
          painter.drawRect(cell);
          painter.drawText(cell.adjusted(rowHeight * 0.2, 0, -rowHeight * 0.1, 0),
                           Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, row.cells[c]);
          x += cell.width();
        }
        y += rowHeight * 1.2;
        break;
      }
    }
  }
  painter.restore();
}

std::vector<TRow> QuestionRows(const TWorksheet& sheet) {
  std::vector<TRow> rows{{TRow::TKind::Heading, {"Worksheet: " + sheet.title}}};
  // An empty setting or complaint leaves no row; the tools row below is always there.
  if (!sheet.setting.isEmpty())
    rows.push_back({TRow::TKind::Text, {"The controls: " + sheet.setting}});
  if (!sheet.complaint.isEmpty()) rows.push_back({TRow::TKind::Text, {sheet.complaint}});
  rows.push_back(
      {TRow::TKind::Text,
       {"Tools: " + (sheet.tools.isEmpty() ? QString("none, only the controls") : sheet.tools) +
        "."}});
  int number = 1;
  for (const QString& question : sheet.questions) {
    rows.push_back({TRow::TKind::Text, {QString("%1. %2").arg(number++).arg(question)}});
  }
  if (sheet.readingRows > 0) {
    // The head comes on top of readingRows, so 12 gives 13 table rows.
    rows.push_back({TRow::TKind::TableHead, {"Point", "Expected", "Measured"}});
    for (int r = 0; r < sheet.readingRows; ++r) rows.push_back({TRow::TKind::Table, {"", "", ""}});
  }
  return rows;
}

// The answer key's rows, split into pages.
std::vector<std::vector<TRow>> AnswerPages(const TWorksheet& sheet) {
  std::vector<TRow> rows{{TRow::TKind::Heading, {"Answer key: " + sheet.title}}};
  for (const QString& answer : sheet.answers) rows.push_back({TRow::TKind::Text, {answer}});
  if (!sheet.readings.empty()) {
    rows.push_back({TRow::TKind::Text, {"The readings that find it, in order:"}});
    // Four cells here and in each reading's row, so that ColumnWidths gives both the same columns.
    rows.push_back({TRow::TKind::TableHead, {"", "Tool", "Point", "Shows"}});
    int number = 1;
    for (const TWorksheet::TReading& reading : sheet.readings) {
      rows.push_back({TRow::TKind::Table,
                      {QString::number(number++), reading.tool, reading.place, reading.shows}});
    }
  }
  for (const QString& note : sheet.answerNotes) rows.push_back({TRow::TKind::Text, {note}});
  // A long text row may take two rows: a page takes up to two thirds of its rows' worth.
  constexpr std::size_t PerPage = RowsPerPage * 2 / 3;
  std::vector<std::vector<TRow>> pages;
  // Pages are cut by the count of rows alone: 45 rows make pages of 20, 20 and 5. The heading
  // guarantees at least one page.
  for (std::size_t i = 0; i < rows.size(); i += PerPage) {
    pages.emplace_back(
        rows.begin() + static_cast<std::ptrdiff_t>(i),
        rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), i + PerPage)));
  }
  return pages;
}

}  // namespace

// The 2 are the diagram and the questions; with the key's heading the result is never below 3.
int WorksheetPageCount(const TWorksheet& sheet) {
  return 2 + static_cast<int>(AnswerPages(sheet).size());
}

void PaintWorksheetPage(QPainter& painter, const QRectF& page, TUnit& unit, const TWorksheet& sheet,
                        int index) {
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  if (index == 0) {
    // The diagram without colour and without the live wires, the worksheet's legend below.
    const TDrawingScene scene =
        DrawingSceneOf(unit, std::max(unit.RenderScale(), 3), TInk::BlackAndWhite, TShow::With,
                       TShow::With, TLiveness::Hidden);
    const QFont titleFont = PageFont(page, RowsPerPage * 0.8, true);
    painter.setFont(titleFont);
    // The font is sized in pixels, so metrics taken without the painter's device fit the page too.
    const double titleHeight = QFontMetricsF(titleFont).lineSpacing() * 1.3;
    painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignTop, sheet.title);
    std::vector<QString> legend;
    for (const std::string& note : LegendNotes(TLegendPage::Worksheet)) {
      legend.push_back(QString::fromStdString(note));
    }
    legend.emplace_back("W1 to W100 on the wires: the wires' numbers.");
    // The diagram and its legend get the page less the title's strip at the top.
    PaintDiagramPage(painter, page.adjusted(0, titleHeight, 0, 0), scene, legend);
  } else if (index == 1) {
    PaintRows(painter, page, QuestionRows(sheet));
  } else {
    // Split afresh on each call, by the same function that WorksheetPageCount uses, so the indexes
    // and the count agree.
    const std::vector<std::vector<TRow>> pages = AnswerPages(sheet);
    const std::size_t at = static_cast<std::size_t>(index - 2);
    // An index past the last page paints nothing, and so does a negative one, which the cast turns
    // into a huge number.
    if (at < pages.size()) PaintRows(painter, page, pages[at]);
  }
  painter.restore();
}

QString WriteWorksheet(TUnit& unit, const TFileName& path, const TWorksheet& sheet) {
  const auto failed = [&](const QString& what) {
    return QString("Cannot write the worksheet \"%1\": %2.").arg(path.ShownBase(), what);
  };
  // Checked before any painting, so a wrong name costs no work and touches no file.
  if (PictureFormatOf(path) != TPictureFormat::Pdf) return failed("its name must end in .pdf");
  QByteArray bytes;
  QBuffer memory(&bytes);
  memory.open(QIODevice::WriteOnly);
  try {
    QPdfWriter writer(&memory);
    writer.setTitle("Worksheet: " + sheet.title);
    writer.setCreator("acu-wiring");
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    // Set before the painter starts and before width() and height() are asked, since the page's
    // size in pixels depends on it.
    writer.setResolution(300);
    QPainter painter(&writer);
    const int pages = WorksheetPageCount(sheet);
    for (int index = 0; index < pages; ++index) {
      // The writer begins with its first page already open; a call for index 0 would put a blank
      // page in front.
      if (index > 0) writer.newPage();
      PaintWorksheetPage(painter, QRectF(0, 0, writer.width(), writer.height()), unit, sheet,
                         index);
    }
    // Completes the PDF in the buffer; `bytes` is not a whole document before this.
    painter.end();
  } catch (const std::exception& error) {
    return failed(QString::fromUtf8(error.what()));
  }
  memory.close();
  // The only step that touches the file, so an exception during painting leaves it as it was.
  const QString error = WriteUserFile(path, bytes);
  if (!error.isEmpty()) return failed(error);
  return {};
}

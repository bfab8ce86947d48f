// The class's results in a window: a sortable table, printing, the gradebook's export.
#include "practice/ClassResultsDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/Errors.h"
#include "platform/PrintPreview.h"
#include "platform/PrivateModule.h"
#include "platform/UserFile.h"
#include "practice/ClassResults.h"

namespace {

// A cell sorted by its number (the best score; -1 for none), not by its text.
class TNumberItem : public QTableWidgetItem {
 public:
  // The number is kept under Qt::UserRole beside the shown text. The flags leave out editing, so
  // the cell can be selected and no more.
  TNumberItem(const QString& text, double number) : QTableWidgetItem(text) {
    setData(Qt::UserRole, number);
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }
  // QTableWidget sorts through this operator. Compared as text, "100 (…)" would come before "90
  // (…)"; compared by number it comes after.
  bool operator<(const QTableWidgetItem& other) const override {
    return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
  }
};

// The time is rounded to the nearest minute: 89 seconds give (89 + 30) / 60 = 1, and 90 give 2. An
// untried cell is blank rather than zero.
QString CellText(const TClassCell& cell) {
  if (cell.attempts == 0) return QString();
  const QString best = cell.best < 0 ? QString("-") : QString::number(cell.best);
  return QString("%1 (%2\u00d7, %3 min)")
      .arg(best)
      .arg(cell.attempts)
      .arg((cell.seconds + 30) / 60);
}

// Keeps the folder list and the table merged from it. Load rebuilds both the merged table and the
// widget; Export writes from the merged table, while Print reads the widget and so follows the
// order the user has sorted it into.
class TClassResultsDialog : public QDialog {
 public:
  TClassResultsDialog(QWidget* parent, QStringList folders, TResultsRun run)
      : QDialog(parent), folders_(std::move(folders)), run_(std::move(run)) {
    setObjectName("classResults");
    setWindowTitle("Class results");
    auto* layout = new QVBoxLayout(this);
    source_ = new QLabel(this);
    source_->setObjectName("classResultsSource");
    source_->setWordWrap(true);
    source_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(source_);
    table_ = new QTableWidget(this);
    table_->setObjectName("classResultsTable");
    table_->setAccessibleName("Class results: learners by exercises, lessons and sets");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table_, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton("&Add folder\u2026", this);
    auto* exportButton = new QPushButton("&Export for gradebook\u2026", this);
    exportButton->setObjectName("exportGradebook");
    auto* print = new QPushButton("&Print\u2026", this);
    auto* close = new QPushButton("Close", this);
    for (QPushButton* button : {add, exportButton, print}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // A cancelled folder choice returns an empty path and changes nothing. Otherwise all the
    // folders are read again, because a new file can add rows and columns and alter best scores
    // anywhere in the table.
    connect(add, &QPushButton::clicked, this, [this] {
      const QString folder = QFileDialog::getExistingDirectory(this, "Add a results folder");
      if (folder.isEmpty()) return;
      folders_ << folder;
      Load();
    });
    // Export and Print throw EPlatformError when they fail. Running them through run_ lets the
    // caller report that, as an exception must not pass out of a slot into Qt's event loop.
    connect(exportButton, &QPushButton::clicked, this, [this] { run_([this] { Export(); }); });
    connect(print, &QPushButton::clicked, this, [this] { run_([this] { Print(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 500);
    Load();
  }

 private:
  void Load() {
    const TResultsRead read = ReadResultsFolders(folders_);
    tableData_ = ClassTable(read.lines);
    QString source = "Read from: " + folders_.join("; ");
    if (!read.problems.isEmpty()) source += "\nLeft out: " + read.problems.join("\n");
    source_->setText(source);
    // Sorting is off while the rows are filled. With it on, setting an item in the sorted column
    // could move its row at once, and the row's remaining items would land beside another learner.
    table_->setSortingEnabled(false);
    table_->clear();
    const TClassTable& table = tableData_;
    table_->setRowCount(static_cast<int>(table.learners.size()));
    // The learner takes column 0, so column c of the merged table is column c + 1 of the widget.
    table_->setColumnCount(static_cast<int>(table.columns.size()) + 1);
    QStringList headers{"Learner"};
    for (const TClassColumn& column : table.columns) {
      headers << (column.set ? "Set: " + column.title : column.title);
    }
    table_->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < static_cast<int>(table.learners.size()); ++row) {
      const TLearner& learner = table.learners[row];
      const QString key = learner.Key();
      auto* who = new QTableWidgetItem(key.isEmpty() ? learner.name
                                                     : QString("%1 <%2>").arg(learner.name, key));
      who->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      table_->setItem(row, 0, who);
      for (int column = 0; column < static_cast<int>(table.columns.size()); ++column) {
        const TClassCell& cell = table.cells[row][column];
        // An untried cell sorts by -1, which puts it below a score of 0.
        table_->setItem(row, column + 1, new TNumberItem(CellText(cell), cell.best));
      }
    }
    // Turning sorting back on also sorts the new rows by the column the header marks.
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
  }

  // Rows go out in the merged table's order, however the window is sorted.
  void Export() {
    const QString path = QFileDialog::getSaveFileName(this, "Export for gradebook", "grades.csv",
                                                      "CSV files (*.csv);;All files (*)");
    if (path.isEmpty()) return;
    const QString error = WriteUserFile(path, GradebookCsv(tableData_));
    if (!error.isEmpty()) {
      throw EPlatformError(QString("%1: cannot be written (%2)").arg(path, error).toStdString());
    }
  }

  void Print() {
    const TPrivateModuleEntry entry = PrivateModuleEntry(PrintModuleName, PrintModuleEntry);
    // Checked first, since the address is called as a function at the end.
    if (entry.address == nullptr) {
      throw EPlatformError("Printing is not available: the print module cannot be loaded: " +
                           entry.error);
    }
    TPrintJob job;
    job.parent = this;
    job.documentName = "Class results";
    job.title = "Print class results";
    // The table as shown (in its present order), scaled to the page's width, a page for each
    // RowsPerPage learners under the heading.
    constexpr int RowsPerPage = 40;
    // Rounds up: 41 learners need 2 pages and 81 need 3. An empty table still gets one page, with
    // the headings.
    job.pageCount = std::max(1, (table_->rowCount() + RowsPerPage - 1) / RowsPerPage);
    job.paintPage = [this](QPainter& painter, const QRectF& page, TPrintInk, int index) {
      const int rows = table_->rowCount();
      const int columns = table_->columnCount();
      // The widths are measured over all the rows, not just this page's, so that the columns have
      // the same place and scale on each page.
      const QFontMetrics metrics(painter.font());
      std::vector<double> widths(columns, 0.0);
      for (int c = 0; c < columns; ++c) {
        widths[c] = metrics.horizontalAdvance(table_->horizontalHeaderItem(c)->text());
        for (int r = 0; r < rows; ++r) {
          if (const QTableWidgetItem* item = table_->item(r, c))
            widths[c] = std::max<double>(widths[c], metrics.horizontalAdvance(item->text()));
        }
        widths[c] += metrics.horizontalAdvance("  ");
      }
      double total = 0.0;
      for (double width : widths) total += width;
      // A wide table is shrunk and a narrow one is not enlarged: a total of 1500 on a page 1000
      // wide gives about 0.67, a total of 600 gives 1. The inner max keeps the divisor above zero.
      const double scale = std::min(1.0, page.width() / std::max(1.0, total));
      // Once the painter is scaled, the page is page.height() / scale units high. The heading and
      // RowsPerPage rows must fit in that, so the line height is cut where 1.4 times the font's
      // height would overflow.
      const double line = std::min(metrics.height() * 1.4, page.height() / scale / (RowsPerPage + 1));
      painter.save();
      painter.scale(scale, scale);
      // drawText takes the baseline of the text, so the heading starts one line down; at 0 it
      // would lie above the page's top edge.
      double y = line;
      double x = 0.0;
      for (int c = 0; c < columns; ++c) {
        painter.drawText(QPointF(x, y), table_->horizontalHeaderItem(c)->text());
        x += widths[c];
      }
      // The page index counts from 0: with 81 rows, page 2 draws row 80 alone.
      const int last = std::min(rows, (index + 1) * RowsPerPage);
      for (int r = index * RowsPerPage; r < last; ++r) {
        y += line;
        x = 0.0;
        for (int c = 0; c < columns; ++c) {
          if (const QTableWidgetItem* item = table_->item(r, c))
            painter.drawText(QPointF(x, y), item->text());
          x += widths[c];
        }
      }
      painter.restore();
    };
    // The cast is unchecked, so TPrintModuleEntry must match the signature of the module's
    // function exactly.
    reinterpret_cast<TPrintModuleEntry>(entry.address)()->Run(job);
  }

  QStringList folders_;
  TResultsRun run_;
  QLabel* source_ = nullptr;
  QTableWidget* table_ = nullptr;
  TClassTable tableData_;
};

}  // namespace

void ShowClassResults(QWidget* parent, const QStringList& folders, const TResultsRun& run) {
  // The constructor has already read the folders, so the window opens filled; exec then blocks
  // until it is closed.
  TClassResultsDialog dialog(parent, folders, run);
  dialog.exec();
}

#pragma once

#include <QStringList>
#include <functional>

class QWidget;

// Practice > Class results…: every results file in the results folder (and in folders added),
// as a table of learners by exercises, lessons and sets (best score, attempts, time), sortable
// by any column, printable, and exported for a school gradebook (docs/results.md). Modal; a
// file that cannot be read is named above the table and the rest is shown. The buttons' work
// runs through `run`, which reports what fails.
using TResultsRun = std::function<void(const std::function<void()>&)>;
void ShowClassResults(QWidget* parent, const QStringList& folders, const TResultsRun& run);

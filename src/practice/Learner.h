#pragma once

#include <QString>
#include <optional>

#include "practice/Results.h"

class QWidget;

// Who practises on this user account, and where results go: kept with QSettings under
// "practice/", so each user account of a computer has its own.

// The learner last given, or nothing when none has been.
std::optional<TLearner> RememberedLearner();
void RememberLearner(const TLearner& learner);

// Asks for the learner: a name, and an e-mail address or a school's ID number. Nothing when
// cancelled; what is given is checked before the dialog closes.
std::optional<TLearner> AskLearner(QWidget* parent, const TLearner& current);

// The remembered learner, asked for once when there is none (Practice and the lessons call
// this when they first need to know who is practising). Nothing when the question is
// cancelled.
std::optional<TLearner> LearnerAskingOnce(QWidget* parent);

// The folder results files are written to: the one a teacher set, else the user's data folder.
QString ResultsFolder();
// "" goes back to the user's data folder.
void SetResultsFolder(const QString& folder);

#pragma once

#include "ImportMessage.h"
#include "ImportReview.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace zepra::import {

// The correction of one grid row: the row's old values pick the staged rows
// it rewrites.
HistoryEdit historyEditOf(const ReviewEntry &entry, const QString &newText);

// A correction named by day, document and old history (the command line's
// way of pointing at a grid row): one edit per account and bank among the
// day's entries with that document and history. An empty document stands
// for an entry without one. Empty when no entry matches.
QList<HistoryEdit> historyEditsFor(const std::vector<ReviewEntry> &dayEntries, const QString &document,
                                   const QString &oldText, const QString &newText);

// Why a correction named that way changed nothing.
ImportMessage noMatchingEntryMessage(const QDate &day, const QString &document, const QString &oldText);

} // namespace zepra::import

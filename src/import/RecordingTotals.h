#pragma once

#include "src/import/readers/Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace zepra::db {
class Database;
}

namespace zepra::import {

// How many entries and how much credit and debit.
struct EntryTotals {
    int lancamentos = 0;
    Money credito;
    Money debito;

    bool operator==(const EntryTotals &) const = default;
    EntryTotals &operator+=(const EntryTotals &other);
};

// One day of a recording, counted three ways.
struct DayTotals {
    QDate day;
    EntryTotals recorded;   // the items the recording wrote
    EntryTotals classified; // the classification's rows, which the review shows as classified
    EntryTotals staged;     // the file's entries, equal ones counted once as the classification sums them

    bool agrees() const { return recorded == classified && classified == staged; }
};

// What a recording wrote against what the file and its classification hold,
// day by day: a recording commits only when every day agrees. A few
// aggregate queries per recording, whatever the number of entries.
class RecordingTotals {
public:
    // Every staged or classified day, ascending; recorded: the items of the
    // given statements (all of them written by this recording).
    static std::vector<DayTotals> of(db::Database &database, const std::vector<double> &statements);

    // The first day that does not agree, in the words that cancel the
    // recording; nullopt when all agree.
    static std::optional<QString> difference(const std::vector<DayTotals> &days);

    // The days summed.
    static EntryTotals total(const std::vector<DayTotals> &days, EntryTotals DayTotals::*which);
};

} // namespace zepra::import

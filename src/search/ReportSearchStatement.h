#pragma once

#include "TParametrosPesquisa.h"

#include <QString>
#include <QStringList>

#include <QVariant>

namespace zepra::db {
class Field;
class Query;
} // namespace zepra::db

namespace zepra::search {

// The statement rules of the report search dialog, kept apart from its
// widgets.

// The tick column of a multi-selection statement.
inline const QString kSelColumn = QStringLiteral("SEL");

// The data columns the grid has room for (SEL and the flag aside).
constexpr int kReportDataColumns = 9;

// The active-flag column the lookup uses: the caller's, or "ATIVO" when the
// statement mentions that word anywhere.
QString activeFlagName(const TParametrosPesquisa &params);

// The caller's select inside "SELECT T.*  FROM (" ... ") T " and the WHERE
// and ORDER BY marker lines.
QStringList reportSearchFrame(const QString &sql);

// Where the statement's columns go.
struct ReportColumns {
    QString selField;        // the tick column's field (multi-selection only)
    QString flagField;       // the flag column as the statement spells it
    QStringList dataFields;  // shown after the tick column, in order (the first nine)
    QStringList searchNames; // offered for searching, in order
    bool fitToContent = false; // many columns: each as wide as its content
};

// fieldNames in statement order; flagName compared without letter case.
ReportColumns reportColumns(const QStringList &fieldNames, bool multi, const QString &flagName);

// The line after the word-search condition: the flag equal to 1 (only
// "Ativos"), to 0 (only "Inativos"), or an empty line (both). A flag held as
// text is compared with a text, as the original server converted it.
QString activeFlagCondition(const QString &flagField, bool numeric, bool ativos, bool inativos);

// A SEL value reads as ticked when it is 1 (or "1").
bool isTicked(const QVariant &value);
// The tick as the field holds it: 1/0 for a number, "1"/"0" for a text.
QVariant tickValue(const db::Field &sel, bool ticked);

// What an accepted lookup returns: the current row's texts (single
// selection, or a multi-selection left with one row), otherwise the
// resultField column (0-based, SEL = 0) of every row ticked, in row order.
// Throws DbError when the statement lacks SEL or that column.
QStringList acceptedValues(db::Query &query, bool multi, int resultField);

} // namespace zepra::search

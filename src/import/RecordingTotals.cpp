/*
 * Counts a recording three ways per day (recorded items, classified rows, staged file entries) and
 * puts any disagreement into words. RecordingTotals::of runs one query for the classified and
 * staged sides and a second for the recorded statements, merging both into one map keyed by day.
 * Its result goes to difference, which reports the first day that does not agree, or to total,
 * which sums one of the three counts. The queries read tables, so the staged rows must be flushed
 * and the statement items written before the call. Amounts travel as whole cents, so the
 * comparisons are exact.
 */
#include "RecordingTotals.h"

#include "Classification.h"
#include "ImportSql.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/PreparedStatement.h"

#include <cmath>
#include <map>

namespace zepra::import {

EntryTotals &EntryTotals::operator+=(const EntryTotals &other)
{
    lancamentos += other.lancamentos;
    credito += other.credito;
    debito += other.debito;
    return *this;
}

namespace {

// The classification's rows and the file's entries of each day. The file's
// equal entries (bank, agency, account, day, document, type and history)
// count once, as the classification sums them into one row. Amounts in
// whole cents, exact on both engines.
const char *const kExpected = R"(SELECT 1 origem, c.data_lancamento, COUNT(*),
       SUM(CASE WHEN c.tipo = 'C' THEN ROUND(c.valor * 100) END),
       SUM(CASE WHEN c.tipo = 'D' THEN ROUND(c.valor * 100) END)
  FROM @CLASSIFIED c
 GROUP BY c.data_lancamento
UNION ALL
SELECT 2 origem, s.data_lancamento, COUNT(*),
       SUM(CASE WHEN s.tipo = 'C' THEN s.centavos END),
       SUM(CASE WHEN s.tipo = 'D' THEN s.centavos END)
  FROM (SELECT t.data_lancamento, t.tipo, SUM(ROUND(t.valor * 100)) centavos
          FROM zepra_fin.temp_extrato_bancario t
         GROUP BY t.banco, t.agencia, t.digito_agencia, t.conta, t.digito_conta, t.data_lancamento,
                  t.numero_documento, t.tipo, UPPER(t.historico), t.saldo_inicial, t.total_debito,
                  t.total_credito) s
 GROUP BY s.data_lancamento)";

// The items of the recording's statements: a credit or a debit by their
// species, as the validation demands of every classified row.
const char *const kRecorded = R"(SELECT e.data_movimento, COUNT(*),
       SUM(CASE WHEN em.tipo = 'C' THEN ROUND(i.valor * 100) END),
       SUM(CASE WHEN em.tipo = 'D' THEN ROUND(i.valor * 100) END)
  FROM zepra_fin.extrato_bancario e
  JOIN zepra_fin.extrato_bancario_item i ON i.id_extrato_bancario = e.id_extrato_bancario
  LEFT JOIN zepra_fin.especie_movimento em ON em.codigo_especie_movimento = i.codigo_especie_movimento
 WHERE e.id_extrato_bancario IN (@IDS)
 GROUP BY e.data_movimento)";

// The SUMs have no ELSE branch, so a day with only debits returns NULL as its credit, which counts
// as zero cents here. Rounding removes any trace the double may carry: 123456.0 becomes 123456
// cents, that is 1234.56.
Money centsOf(const QVariant &value)
{
    return Money::fromCents(value.isNull() ? 0 : std::llround(value.toDouble()));
}

// Reads three adjacent columns from first on: count, credit, debit. Both queries must keep that
// order; first is 2 for kExpected, after origem and the day, and 1 for kRecorded, after the day
// alone.
EntryTotals totalsOf(const QSqlQuery &q, int first)
{
    return {q.value(first).toInt(), centsOf(q.value(first + 1)), centsOf(q.value(first + 2))};
}

QString amount(const Money &value)
{
    return value.format(u'.', u',');
}

QString described(const EntryTotals &totals)
{
    return QStringLiteral("%1 lançamento(s), crédito %2 e débito %3")
        .arg(totals.lancamentos)
        .arg(amount(totals.credito), amount(totals.debito));
}

} // namespace

std::vector<DayTotals> RecordingTotals::of(db::Database &database, const std::vector<double> &statements)
{
    // The map keeps its keys sorted, which is what makes the result ascend by day.
    std::map<QDate, DayTotals> days;
    // Creates the day with zero totals the first time any query names it. A day found on one side
    // only therefore still reaches the comparison, with zeros on the other sides, and does not
    // pass unnoticed.
    auto dayFor = [&days](const QVariant &value) -> DayTotals & {
        const QDate day = dayOf(value);
        DayTotals &totals = days[day];
        totals.day = day;
        return totals;
    };
    // Each result row fills one side of its day: origem 1 sets classified, origem 2 sets staged. A
    // day with 3 classified rows and 4 distinct file entries arrives as two rows and ends as one
    // DayTotals that does not agree.
    db::forEachRow(database, QString::fromUtf8(kExpected).replace(QStringLiteral("@CLASSIFIED"), ClassifiedRows::table()),
                   {}, [&dayFor](const QSqlQuery &q) {
                       DayTotals &day = dayFor(q.value(1));
                       (q.value(0).toInt() == 1 ? day.classified : day.staged) = totalsOf(q, 2);
                   });
    // An empty IN list is not valid SQL, so without statements the query is skipped and recorded
    // stays zero on every day.
    if (!statements.empty()) {
        QStringList names;
        QHash<QString, QVariant> params;
        // Builds one named parameter per statement: two ids give "IN (:e0, :e1)". The colon
        // belongs to the SQL text only; the keys of params go without it.
        for (size_t i = 0; i < statements.size(); ++i) {
            const QString name = QStringLiteral("e%1").arg(i);
            names << QLatin1Char(':') + name;
            params.insert(name, statements[i]);
        }
        // Adds instead of assigning, so groups whose values fall on the same day would be summed
        // and not overwrite each other.
        db::forEachRow(database,
                       QString::fromUtf8(kRecorded).replace(QStringLiteral("@IDS"), names.join(QStringLiteral(", "))),
                       params, [&dayFor](const QSqlQuery &q) { dayFor(q.value(0)).recorded += totalsOf(q, 1); });
    }
    std::vector<DayTotals> result;
    result.reserve(days.size());
    for (const auto &[day, totals] : days)
        result.push_back(totals);
    return result;
}

std::optional<QString> RecordingTotals::difference(const std::vector<DayTotals> &days)
{
    for (const DayTotals &day : days) {
        if (day.agrees())
            continue;
        // What would be recorded, or else what was classified, against the file.
        const bool recordedDiffers = !(day.recorded == day.staged);
        // The day is known to disagree here, so when recorded equals staged it must be classified
        // that differs. One of the two branches therefore always has a real difference to show.
        const EntryTotals &other = recordedDiffers ? day.recorded : day.classified;
        const EntryTotals &file = day.staged;
        // The differences are signed, the other side minus the file: 3 entries recorded against 5
        // in the file show as -2.
        return QStringLiteral("Os lançamentos do dia %1 não conferem com o arquivo: %2 %3, mas o arquivo tem %4 "
                              "(diferença de %5 lançamento(s), crédito %6 e débito %7). Nada foi gravado. Confira o "
                              "Cadastro de Bancos na Guia Extrato Bancário e importe o arquivo novamente.")
            .arg(dayText(day.day), recordedDiffers ? QStringLiteral("seriam gravados") : QStringLiteral("foram classificados"),
                 described(other), described(file))
            .arg(other.lancamentos - file.lancamentos)
            .arg(amount(other.credito - file.credito), amount(other.debito - file.debito));
    }
    return std::nullopt;
}

// The member pointer chooses the side to sum, for example &DayTotals::staged. No days give zero
// totals.
EntryTotals RecordingTotals::total(const std::vector<DayTotals> &days, EntryTotals DayTotals::*which)
{
    EntryTotals sum;
    for (const DayTotals &day : days)
        sum += day.*which;
    return sum;
}

} // namespace zepra::import

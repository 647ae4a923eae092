/*
 * Picks the entries of a day that a history change applies to and builds their edits, or the
 * message for when none matches.
 */
#include "HistoryEditMatching.h"

#include "ImportSql.h"

#include <QPair>

namespace zepra::import {

HistoryEdit historyEditOf(const ReviewEntry &entry, const QString &newText)
{
    return {entry.dataLancamento, entry.numeroDocumento, entry.historico, entry.conta, entry.banco, newText};
}

QList<HistoryEdit> historyEditsFor(const std::vector<ReviewEntry> &dayEntries, const QString &document,
                                   const QString &oldText, const QString &newText)
{
    // An empty document asks for entries whose document is null; one holding an empty string would
    // not match, whereas a null history does match an empty old text.
    const std::optional<QString> wanted = document.isEmpty() ? std::nullopt : std::optional<QString>(document);
    QList<HistoryEdit> edits;
    QList<QPair<double, double>> seen;
    for (const ReviewEntry &entry : dayEntries) {
        if (entry.numeroDocumento != wanted || entry.historico.value_or(QString()) != oldText)
            continue;
        // One update already rewrites every row of that account and bank.
        const QPair<double, double> key{entry.conta, entry.banco};
        // Matching entries of accounts 10, 10 and 20 in one bank give two edits.
        if (seen.contains(key))
            continue;
        seen.append(key);
        edits.append(historyEditOf(entry, newText));
    }
    return edits;
}

ImportMessage noMatchingEntryMessage(const QDate &day, const QString &document, const QString &oldText)
{
    // One arg call takes all three texts, so a "%3" inside the document is not replaced in turn.
    return ImportMessage::error(QStringLiteral("Nenhum lançamento do dia %1 com o documento \"%2\" e o histórico \"%3\".")
                                    .arg(dayText(day), document, oldText));
}

} // namespace zepra::import

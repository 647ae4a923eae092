/*
 * Reads the distinct problems held in the error table and gives each one its kind's display name.
 * A single table of kind letters and names serves both displayName and the CASE expression built
 * by sql, so a kind added there reaches both. The list method runs that query and keeps its row
 * order.
 */
#include "Inconsistencies.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/PreparedStatement.h"

namespace zepra::import {

namespace {

struct KindName {
    const char *kind;
    const char *name;
};

const KindName kKindNames[] = {
    {"B", "Banco"},   {"A", "Agência"},   {"C", "Conta"},
    {"E", "Espécie de Movimento"}, {"H", "Histórico"}, {"S", "Saldo"},
};

} // namespace

QString Inconsistencies::displayName(const QString &kind)
{
    for (const KindName &k : kKindNames) {
        if (kind == QLatin1String(k.kind))
            return QString::fromUtf8(k.name);
    }
    return {};
}

QString Inconsistencies::sql(const db::Dialect &dialect)
{
    // The CASE has no ELSE: a letter outside the table gives a null tipo, which list turns into an
    // empty text, as displayName does. The names are pasted in as literals, so an apostrophe in
    // one would end the literal early.
    QString decode = QStringLiteral("CASE e.tipo");
    for (const KindName &k : kKindNames)
        decode += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QLatin1String(k.kind), QString::fromUtf8(k.name));
    decode += QStringLiteral(" END");
    // Within a kind the rows follow their texts, so that both engines list
    // them alike.
    return QStringLiteral("SELECT i.erro, i.solucao, i.tipo FROM (\n"
                          "  SELECT /*PRG# 8738*/ DISTINCT e.erro, e.solucao, %1 tipo\n"
                          "    FROM zepra_fin.temp_erro_extrato_bancario e) i\n"
                          " ORDER BY %2, %3, %4")
        .arg(decode, dialect.codePointOrder(QStringLiteral("i.tipo")),
             dialect.codePointOrder(QStringLiteral("i.erro")), dialect.codePointOrder(QStringLiteral("i.solucao")));
}

QList<Inconsistency> Inconsistencies::list(db::Database &database)
{
    QList<Inconsistency> rows;
    db::forEachRow(database, sql(database.dialect()), {}, [&rows](const QSqlQuery &row) {
        rows.append({row.value(0).toString(), row.value(1).toString(), row.value(2).toString()});
    });
    return rows;
}

} // namespace zepra::import

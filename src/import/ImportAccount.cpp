/*
 * Looks up one active account together with its branch and turns the row into the text values an
 * import run and its review header use. An inactive account, or one whose branch row is missing,
 * gives the same nullopt as an unknown key, so a caller cannot tell these cases apart.
 */
#include "ImportAccount.h"

#include "ImportSql.h"

#include "src/platform/db/PreparedStatement.h"

#include <QSqlQuery>

namespace zepra::import {

std::optional<ImportAccount> ImportAccount::find(db::Database &database, double sequencialContaCorrente)
{
    std::optional<ImportAccount> account;
    db::forEachRow(
        database,
        QStringLiteral("SELECT a.sequencial_agencia, a.codigo_banco, a.codigo_agencia, c.numero_conta, c.digito\n"
                       "  FROM zepra_fin.conta_corrente c\n"
                       "  JOIN zepra_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia\n"
                       " WHERE c.sequencial_conta_corrente = :sequencial_conta_corrente\n"
                       "   AND c.ativa = 'S'"),
        {{QStringLiteral("sequencial_conta_corrente"), sequencialContaCorrente}},
        [&account, sequencialContaCorrente](const QSqlQuery &q) {
            ImportAccount found;
            found.Sequencial_Conta_Corrente = sequencialContaCorrente;
            found.sequencial_agencia = numberOf(q.value(0)).value_or(0);
            // formatFor later compares this text to pick the reader, so its form matters: "237".
            found.bankCodeText = numberText(numberOf(q.value(1)));
            found.CODIGO_BANCO = found.bankCodeText;
            found.CODIGO_AGENCIA = numberText(numberOf(q.value(2)));
            const QString digito = q.value(4).toString().trimmed();
            // Number 12345 with digit "6" gives "12345-6"; a null or blank digit gives "12345"
            // without the dash.
            found.CONTADIGITO = numberText(numberOf(q.value(3)))
                + (digito.isEmpty() ? QString() : QStringLiteral("-") + digito);
            // Should the query give several rows, the last one stays.
            account = found;
        });
    return account;
}

ImportMessage ImportAccount::notFoundMessage()
{
    return ImportMessage::error(QStringLiteral("Conta não encontrada! Por favor, verifique!"));
}

} // namespace zepra::import

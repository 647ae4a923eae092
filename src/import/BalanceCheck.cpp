/*
 * Turns the balances stated in a file into information messages for the user. Each statement goes
 * through two independent tests, so it can give no message, one or both, in the order of the list.
 */
#include "BalanceCheck.h"

namespace zepra::import::BalanceCheck {

namespace {

QString brazilian(const Money &value)
{
    return value.format(u'.', u',');
}

} // namespace

// With an opening of 100, credits of 50 and debits of 30, the message sets the expected 120
// against the closing balance the file states.
ImportMessage mismatch(const StatedBalances &b)
{
    // Sums the file does not state are the details' own; the user looking
    // at the trailer's zeros must know where they came from.
    const QString sumsFrom = b.trailerOmitsSums
        ? QStringLiteral(" (somas dos lançamentos do lote, pois o trailer do lote não as informa)")
        : QString();
    // The line number takes %1 first; the other texts then go in together, in the order of their
    // places. %5 directly follows the debits and is empty when the trailer gives the sums.
    return ImportMessage::information(
        QStringLiteral("Os saldos do arquivo não conferem (linha %1): saldo inicial %2 + créditos %3 - débitos %4%5 "
                       "= %6, mas o saldo final informado é %7. Os lançamentos podem ser gravados; confira o "
                       "extrato com o banco.")
            .arg(b.line)
            .arg(brazilian(b.opening), brazilian(b.credits), brazilian(b.debits), sumsFrom,
                 brazilian(b.expectedClosing()), brazilian(b.closing)));
}

ImportMessage trailerDisagreement(const StatedBalances &b)
{
    return ImportMessage::information(
        QStringLiteral("O trailer do lote (linha %1) não confere com os lançamentos do lote: créditos %2 no trailer e "
                       "%3 nos lançamentos, débitos %4 no trailer e %5 nos lançamentos. Os saldos foram conferidos "
                       "com as somas dos lançamentos, que são os gravados; confira o extrato com o banco.")
            .arg(b.line)
            .arg(brazilian(b.trailerSums->credits), brazilian(b.credits), brazilian(b.trailerSums->debits),
                 brazilian(b.debits)));
}

QList<ImportMessage> messages(const QList<StatedBalances> &balances)
{
    QList<ImportMessage> list;
    for (const StatedBalances &b : balances) {
        // The trailer's message comes first, as it tells which sums the balance check used.
        if (b.trailerDisagrees())
            list.append(trailerDisagreement(b));
        if (!b.reconciles())
            list.append(mismatch(b));
    }
    return list;
}

} // namespace zepra::import::BalanceCheck

#include "BalanceCheck.h"

namespace zepra::import::BalanceCheck {

namespace {

QString brazilian(const Money &value)
{
    return value.format(u'.', u',');
}

} // namespace

ImportMessage mismatch(const StatedBalances &b)
{
    return ImportMessage::information(
        QStringLiteral("Os saldos do arquivo não conferem (linha %1): saldo inicial %2 + créditos %3 - débitos %4 "
                       "= %5, mas o saldo final informado é %6. Os lançamentos podem ser gravados; confira o "
                       "extrato com o banco.")
            .arg(b.line)
            .arg(brazilian(b.opening), brazilian(b.credits), brazilian(b.debits), brazilian(b.expectedClosing()),
                 brazilian(b.closing)));
}

QList<ImportMessage> messages(const QList<StatedBalances> &balances)
{
    QList<ImportMessage> list;
    for (const StatedBalances &b : balances) {
        if (!b.reconciles())
            list.append(mismatch(b));
    }
    return list;
}

} // namespace zepra::import::BalanceCheck

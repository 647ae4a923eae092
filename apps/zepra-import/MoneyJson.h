#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QSet>
#include <QString>

// zepra-import's JSON: the layout of QJsonDocument's indented form, but the
// numbers under the given keys are amounts and printed with exactly two
// decimals ("16586.57", "100.00"); Qt itself would print 100 and drop the
// decimals of every whole amount.
QByteArray moneyJson(const QJsonValue &value, const QSet<QString> &moneyKeys);

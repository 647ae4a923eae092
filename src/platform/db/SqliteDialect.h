/*
 * Declares the SQLite implementation of the Dialect interface, through which callers obtain
 * engine-specific SQL text, bindable values and column types. The class adds no fields, so its
 * results depend on the arguments alone and its methods need no call order. Expressions passed in
 * are SQL text and are inserted unchanged, without quoting.
 */
#pragma once

#include "Dialect.h"

namespace zepra::db {

class SqliteDialect final : public Dialect {
public:
    QString serverDateTime() const override;
    QString currentUser() const override;
    QString truncateDate(const QString &expression) const override;
    QString twoDigitCode(const QString &expression) const override;
    QString codePointOrder(const QString &expression) const override;
    QString dateLiteral(const QDate &day) const override;
    QString roundMoney(const QString &expression) const override;
    QString sameValue(const QString &left, const QString &right) const override;
    QString sameMoment(const QString &left, const QString &right) const override;
    QString routineName(const QString &qualifiedName) const override;
    QString enableRole(const QString &role) const override;
    QVariant toEngine(const QVariant &value) const override;
    std::vector<QMetaType::Type> declaredColumnTypes(const QSqlQuery &query) const override;
    QString engineName() const override { return QStringLiteral("SQLite"); }
};

} // namespace zepra::db

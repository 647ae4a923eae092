#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

namespace zepra::db {

// The few places where the two engines write SQL differently. Code outside
// this folder asks the dialect for a fragment instead of asking which engine
// it runs on.
class Dialect {
public:
    virtual ~Dialect() = default;

    // Expression for the server's current date and time (a day with a time).
    virtual QString serverDateTime() const = 0;
    // Expression for the login name of the session.
    virtual QString currentUser() const = 0;
    // Expression that cuts the time off a date or date-time expression.
    virtual QString truncateDate(const QString &expression) const = 0;
    // The number formatted as with the server format "09": a sign position
    // (a blank for positive values) and at least two digits.
    virtual QString twoDigitCode(const QString &expression) const = 0;
    // The text expression compared by code point, as the original server
    // orders text, whatever collation the database was created with.
    virtual QString codePointOrder(const QString &expression) const = 0;
    // A literal for the given day.
    virtual QString dateLiteral(const QDate &day) const = 0;
    // The expression rounded to two decimals, as money is.
    virtual QString roundMoney(const QString &expression) const = 0;
    // True when the two expressions hold the same value, two nulls alike.
    virtual QString sameValue(const QString &left, const QString &right) const = 0;
    // The same for date-time expressions: the same moment, two nulls alike
    // (a day and its midnight are one moment).
    virtual QString sameMoment(const QString &left, const QString &right) const = 0;
    // The name under which a stored routine is called in SQL, given its
    // dotted server name such as "zepra.pkg_zepra.get_empresa".
    virtual QString routineName(const QString &qualifiedName) const = 0;
    // An expression calling the routine with the given argument expressions.
    QString routineCall(const QString &qualifiedName, const QStringList &arguments = {}) const;
    // A whole statement that runs a stored routine for its effect.
    QString routineStatement(const QString &qualifiedName, const QStringList &arguments = {}) const;
    // Expression for the next value of a sequence such as "zepra_fin.sq_x";
    // throws DbError when the name is not an identifier.
    QString nextValue(const QString &sequence) const;
    // Statement that enables the application role after connecting; empty
    // when the engine has nothing to do.
    virtual QString enableRole(const QString &role) const = 0;

    // Converts a value before it is bound to a statement.
    virtual QVariant toEngine(const QVariant &value) const { return value; }
    // The field type of each column of a select just run, as the engine
    // declares it; UnknownType where it declares none and the values must
    // tell. Integers are all 64-bit, so both engines give the same types.
    virtual std::vector<QMetaType::Type> declaredColumnTypes(const QSqlQuery &query) const = 0;

    virtual QString engineName() const = 0;
};

// A quoted SQL text literal with inner quotes doubled: the one way user text
// may enter a statement other than as a bound value. Throws DbError for text
// that is not valid Unicode. Backslashes are plain characters: connections
// to a server run with standard_conforming_strings on.
QString quotedLiteral(const QString &text);

// True when the text is a plain or dotted SQL identifier (letters, digits,
// underscores), the only shape accepted where program code names a table,
// column or sequence.
bool isSqlIdentifier(const QString &text);

} // namespace zepra::db

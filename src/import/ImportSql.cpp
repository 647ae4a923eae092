#include "ImportSql.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/SqlParameters.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>
#include <cmath>

namespace zepra::import {

namespace {

QString errorText(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.text().trimmed() : database;
}

} // namespace

PreparedStatement::PreparedStatement(db::Database &database, const QString &statement)
    : m_database(database), m_query(database.connection())
{
    const db::SqlParameters parsed = db::SqlParameters::parse(statement);
    m_engineText = parsed.text();
    m_names = parsed.names();
    for (QString &name : m_names)
        name = db::SqlParameters::key(name);
    m_query.setForwardOnly(true);
}

void PreparedStatement::setParam(const QString &name, const QVariant &value)
{
    m_values.insert(db::SqlParameters::key(name), value);
}

void PreparedStatement::exec()
{
    if (!m_prepared) {
        if (!m_query.prepare(m_engineText))
            throw db::DbError(errorText(m_query.lastError()));
        m_prepared = true;
    }
    const db::Dialect &dialect = m_database.dialect();
    for (int i = 0; i < m_names.size(); ++i)
        m_query.bindValue(i, dialect.toEngine(m_values.value(m_names.at(i))));
    if (!m_query.exec())
        throw db::DbError(errorText(m_query.lastError()));
    // Done with this row: nothing stays in progress when the run commits.
    m_query.finish();
}

void forEachRow(db::Database &database, const QString &statement, const QHash<QString, QVariant> &params,
                const std::function<void(const QSqlQuery &)> &onRow)
{
    const db::SqlParameters parsed = db::SqlParameters::parse(statement);
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok = false;
    if (parsed.names().isEmpty()) {
        ok = query.exec(parsed.text());
    } else {
        if (!query.prepare(parsed.text()))
            throw db::DbError(errorText(query.lastError()));
        const db::Dialect &dialect = database.dialect();
        // Parameter names compare without letter case, whatever the caller's keys.
        QHash<QString, QVariant> byKey;
        for (auto param = params.constBegin(); param != params.constEnd(); ++param)
            byKey.insert(db::SqlParameters::key(param.key()), param.value());
        for (int i = 0; i < parsed.names().size(); ++i) {
            const QString key = db::SqlParameters::key(parsed.names().at(i));
            const auto it = byKey.constFind(key);
            if (it == byKey.constEnd())
                throw db::DbError(QStringLiteral("Nenhum valor para o parâmetro '%1'.").arg(parsed.names().at(i)));
            query.bindValue(i, dialect.toEngine(*it));
        }
        ok = query.exec();
    }
    if (!ok)
        throw db::DbError(errorText(query.lastError()));
    while (query.next())
        onRow(query);
    if (query.lastError().type() != QSqlError::NoError)
        throw db::DbError(errorText(query.lastError()));
    query.finish();
}

QVariant textValue(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return *text;
}

QVariant numberValue(const std::optional<double> &number)
{
    return number ? QVariant(*number) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> numberOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<QString> textOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QDate dayOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        // SQLite keeps days as 'yyyy-MM-dd', sometimes with a time after it.
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    }
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString numberText(double number)
{
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e18)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

QString numberText(const std::optional<double> &number)
{
    return number ? numberText(*number) : QString();
}

} // namespace zepra::import

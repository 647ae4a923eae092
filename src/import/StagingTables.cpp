#include "StagingTables.h"

#include "ImportSql.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/PreparedStatement.h"

namespace zepra::import {

namespace {

// Blanks off both ends, as the server's TRIM does (other white space stays).
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

StagingTables::StagingTables(db::Database &database, const QString &sqlTag)
    : m_database(database), m_sqlTag(sqlTag)
{
    Q_ASSERT(!sqlTag.contains(QLatin1String("*/")));
}

StagingTables::~StagingTables() = default;

QString StagingTables::tagged(const QString &verb) const
{
    return m_sqlTag.isEmpty() ? verb : verb + QStringLiteral(" /*") + m_sqlTag + QStringLiteral("*/");
}

QStringList StagingTables::clearSql() const
{
    return {tagged(QStringLiteral("DELETE")) + QStringLiteral(" FROM zepra_fin.temp_extrato_bancario"),
            tagged(QStringLiteral("DELETE")) + QStringLiteral(" FROM zepra_fin.temp_erro_extrato_bancario")};
}

QString StagingTables::insertSql() const
{
    return tagged(QStringLiteral("INSERT"))
        + QStringLiteral(" INTO zepra_fin.temp_extrato_bancario\n"
                         "  (banco, agencia, digito_agencia, conta, digito_conta, data_lancamento, valor, tipo,\n"
                         "   historico, numero_documento, saldo_inicial, total_debito, total_credito)\n"
                         "VALUES\n"
                         "  (:banco, :agencia, :digito_agencia, :conta, :digito_conta, :data_lancamento, :valor, :tipo,\n"
                         "   :historico, :numero_documento, :saldo_inicial, :total_debito, :total_credito)");
}

QString StagingTables::stagedDaysSql() const
{
    return tagged(QStringLiteral("SELECT"))
        + QStringLiteral(" DISTINCT DATA_LANCAMENTO FROM ZEPRA_FIN.TEMP_EXTRATO_BANCARIO\n"
                         " ORDER BY DATA_LANCAMENTO NULLS LAST");
}

void StagingTables::clear()
{
    for (const QString &statement : clearSql())
        m_database.execute(statement);
}

void StagingTables::insert(const StagingRow &row)
{
    if (!m_insert)
        m_insert = std::make_unique<db::PreparedStatement>(m_database, insertSql());
    db::PreparedStatement &insert = *m_insert;
    insert.setParam(QStringLiteral("banco"), row.banco);
    insert.setParam(QStringLiteral("agencia"), numberValue(row.agencia));
    insert.setParam(QStringLiteral("digito_agencia"), textValue(row.digitoAgencia));
    insert.setParam(QStringLiteral("conta"), row.conta);
    insert.setParam(QStringLiteral("digito_conta"), textValue(row.digitoConta));
    insert.setParam(QStringLiteral("data_lancamento"), row.dataLancamento);
    insert.setParam(QStringLiteral("valor"), row.valor.toDouble());
    insert.setParam(QStringLiteral("tipo"), textValue(row.tipo));
    insert.setParam(QStringLiteral("historico"), textValue(row.historico));
    insert.setParam(QStringLiteral("numero_documento"), textValue(row.numeroDocumento));
    insert.setParam(QStringLiteral("saldo_inicial"), row.saldoInicial.toDouble());
    insert.setParam(QStringLiteral("total_debito"), row.totalDebito.toDouble());
    insert.setParam(QStringLiteral("total_credito"), row.totalCredito.toDouble());
    insert.exec();
    ++m_inserted;
}

QList<QDate> StagingTables::stagedDays()
{
    QList<QDate> days;
    db::forEachRow(m_database, stagedDaysSql(), {}, [&days](const QSqlQuery &row) { days.append(dayOf(row.value(0))); });
    return days;
}

StagingTables::Datas StagingTables::DatasExtrato()
{
    const QList<QDate> days = stagedDays();
    return {int(days.size()), days.isEmpty() ? QDate() : days.last()};
}

ErrorRows::ErrorRows(db::Database &database, DocumentRule rule) : m_database(database), m_rule(rule) {}

ErrorRows::~ErrorRows() = default;

QString ErrorRows::insertSql()
{
    return QStringLiteral("INSERT INTO zepra_fin.temp_erro_extrato_bancario\n"
                          "  (erro, solucao, tipo, historico, numero_documento, data_movimento)\n"
                          "VALUES (:erro, :solucao, :tipo, :historico, :numero_documento, :data_movimento)");
}

void ErrorRows::InsereErro(const QString &erro, const QString &solucao, const QString &tipo, const QDate &day,
                           const std::optional<QString> &documento, const std::optional<QString> &historico)
{
    insert({erro, solucao, tipo, day, documento, historico});
}

void ErrorRows::insert(const ErrorRow &row)
{
    std::optional<QString> documento = row.numeroDocumento;
    if (documento && m_rule == DocumentRule::CutTo80AndTrim)
        documento = trimBlanks(documento->left(80));
    if (!m_insert)
        m_insert = std::make_unique<db::PreparedStatement>(m_database, insertSql());
    db::PreparedStatement &insert = *m_insert;
    insert.setParam(QStringLiteral("erro"), textValue(row.erro));
    insert.setParam(QStringLiteral("solucao"), textValue(row.solucao));
    insert.setParam(QStringLiteral("tipo"), textValue(row.tipo));
    insert.setParam(QStringLiteral("historico"), textValue(row.historico));
    insert.setParam(QStringLiteral("numero_documento"), textValue(documento));
    insert.setParam(QStringLiteral("data_movimento"), row.dataMovimento);
    insert.exec();
    ++m_inserted;
}

void ErrorRows::clear()
{
    m_database.execute(QStringLiteral("DELETE FROM zepra_fin.temp_erro_extrato_bancario"));
}

} // namespace zepra::import

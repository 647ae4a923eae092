/*
 * Writes statement entries and inconsistencies into the session's two scratch tables and reads the
 * staged days back. StagingTables and ErrorRows each decide at construction whether COPY is
 * available; if not, they run one prepared INSERT per row. COPY goes in batches to the underlying
 * "_dados" tables, with the session id as an extra first column, while the INSERTs, deletes and
 * reads name the tables without that suffix. Rows given to COPY are only certain to be in the
 * table after flush, so flush must come before anything that queries them.
 */
#include "StagingTables.h"

#include "ImportSql.h"
#include "ImportTransaction.h"

#include "src/platform/db/CopyIn.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/PreparedStatement.h"

#include <QSqlQuery>

namespace zepra::import {

namespace {

// Blanks off both ends, as the server's TRIM does (other white space stays).
QString trimBlanks(const QString &text)
{
    // The second loop stops at start, so a text of blanks only becomes empty instead of giving a
    // negative length.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

// The server's id of this session, under which its scratch rows are kept.
QVariant sessionId(db::Database &database)
{
    QVariant id;
    db::forEachRow(database, QStringLiteral("SELECT zepra.sessao_id()"), {},
                   [&id](const QSqlQuery &q) { id = q.value(0); });
    return id;
}

} // namespace

StagingTables::StagingTables(db::Database &database, const QString &sqlTag)
    : m_database(database), m_sqlTag(sqlTag), m_useCopy(db::CopyIn::available(database))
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
    // Staged rows without a day form a single entry, sorted after all real days. DatasExtrato
    // relies on this order when it takes the last element.
    return tagged(QStringLiteral("SELECT"))
        + QStringLiteral(" DISTINCT DATA_LANCAMENTO FROM ZEPRA_FIN.TEMP_EXTRATO_BANCARIO\n"
                         " ORDER BY DATA_LANCAMENTO NULLS LAST");
}

void StagingTables::clear()
{
    for (const QString &statement : clearSql())
        m_database.execute(statement);
}

void StagingTables::release(db::Database &database)
{
    // Inside a caller's transaction the deletes simply join it, and committing them is left to the
    // caller. Otherwise a transaction is opened and committed here for both deletes, so they take
    // effect together.
    const bool ownTransaction = !database.inTransaction();
    if (!ownTransaction) {
        StagingTables(database).clear();
        return;
    }
    // A failure leaves no transaction of its own behind.
    TransactionGuard guard(database);
    database.startTransaction();
    StagingTables(database).clear();
    database.commit();
    // The guard is let go only after the commit, so an exception in any earlier step still finds
    // it in charge.
    guard.release();
}

int StagingTables::removeEndedSessions(db::Database &database)
{
    const db::Dialect &dialect = database.dialect();
    // The routine is called on PostgreSQL only; on another engine nothing is run and the count is
    // 0.
    if (dialect.engineName() != QLatin1String("PostgreSQL"))
        return 0;
    int removed = 0;
    db::forEachRow(database,
                   QStringLiteral("SELECT %1").arg(dialect.routineCall(QStringLiteral("zepra.pkg_sessao.limpa_encerradas"))),
                   {}, [&removed](const QSqlQuery &row) { removed = row.value(0).toInt(); });
    return removed;
}

namespace {

const QStringList &stagedColumns()
{
    // These names serve both as COPY columns and as the parameter names of insertSql. A column
    // added or moved here needs the same change in stagedValues, which is matched by position, and
    // a new one also needs its place in insertSql.
    static const QStringList columns = {
        QStringLiteral("banco"),          QStringLiteral("agencia"),      QStringLiteral("digito_agencia"),
        QStringLiteral("conta"),          QStringLiteral("digito_conta"), QStringLiteral("data_lancamento"),
        QStringLiteral("valor"),          QStringLiteral("tipo"),         QStringLiteral("historico"),
        QStringLiteral("numero_documento"), QStringLiteral("saldo_inicial"), QStringLiteral("total_debito"),
        QStringLiteral("total_credito")};
    return columns;
}

// The values of a staged row in the order of stagedColumns().
QVariantList stagedValues(const StagingRow &row)
{
    // The optional and text values go through numberValue and textValue so that missing ones reach
    // the database as null; the bank, the account and the amounts are always present.
    return {row.banco,
            numberValue(row.agencia),
            textValue(row.digitoAgencia),
            row.conta,
            textValue(row.digitoConta),
            row.dataLancamento,
            row.valor.toDouble(),
            textValue(row.tipo),
            textValue(row.historico),
            textValue(row.numeroDocumento),
            row.saldoInicial.toDouble(),
            row.totalDebito.toDouble(),
            row.totalCredito.toDouble()};
}

} // namespace

void StagingTables::insert(const StagingRow &row)
{
    const QVariantList values = stagedValues(row);
    if (m_useCopy) {
        copyRow(values);
    } else {
        // The statement is prepared on the first row and kept, so later rows only set new
        // parameters. Every parameter is set again each time, so no value of the previous row
        // remains.
        if (!m_insert)
            m_insert = std::make_unique<db::PreparedStatement>(m_database, insertSql());
        const QStringList &columns = stagedColumns();
        for (qsizetype i = 0; i < columns.size(); ++i)
            m_insert->setParam(columns.at(i), values.at(i));
        m_insert->exec();
    }
    // Counts rows accepted, including those COPY may still be holding back.
    ++m_inserted;
}

// The server takes the rows in batches through COPY, straight into the
// session's own rows under the view.
void StagingTables::copyRow(const QVariantList &values)
{
    // Opened on the first row, so a run that stages nothing neither asks for the session id nor
    // starts a COPY. The id is read once and reused for all rows of this object.
    if (!m_copy) {
        m_sessao = sessionId(m_database);
        m_copy = std::make_unique<db::CopyIn>(m_database, QStringLiteral("zepra_fin.temp_extrato_bancario_dados"),
                                              QStringList{QStringLiteral("sessao")} + stagedColumns());
    }
    // The session id goes in front because "sessao" is the first name in the column list; the
    // other values keep the order of stagedColumns().
    m_copy->addRow(QVariantList{m_sessao} + values);
}

void StagingTables::flush()
{
    // Nothing to do when rows went in by INSERT, which is executed at once, or when no row was
    // staged.
    if (!m_copy)
        return;
    m_copy->flush();
    // The classification's plan depends on how many rows there are; after a
    // large load the server's statistics are stale until it analyzes.
    constexpr int kAnalyzeFrom = 1000;
    // rowsSent is read after the flush, so the last batch is counted too. With 999 rows sent the
    // statistics are left alone, with 1000 they are updated, and m_analyzed keeps later flushes
    // from repeating the work.
    if (m_copy->rowsSent() >= kAnalyzeFrom && !m_analyzed) {
        db::forEachRow(m_database,
                       QStringLiteral("SELECT %1").arg(m_database.dialect().routineCall(
                           QStringLiteral("zepra_fin.pkg_importacao.atualiza_estatisticas"))),
                       {}, [](const QSqlQuery &) {});
        m_analyzed = true;
    }
}

// Asks the table, not the object, so rows still waiting in COPY are missed unless flush ran first.
QList<QDate> StagingTables::stagedDays()
{
    QList<QDate> days;
    db::forEachRow(m_database, stagedDaysSql(), {}, [&days](const QSqlQuery &row) { days.append(dayOf(row.value(0))); });
    return days;
}

StagingTables::Datas StagingTables::DatasExtrato()
{
    const QList<QDate> days = stagedDays();
    // The first value is the number of distinct days, not of rows: ten entries over two days give
    // 2. With nothing staged the result is 0 and an invalid date.
    return {int(days.size()), days.isEmpty() ? QDate() : days.last()};
}

ErrorRows::ErrorRows(db::Database &database, DocumentRule rule)
    : m_database(database), m_rule(rule), m_useCopy(db::CopyIn::available(database))
{
}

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
    // Filled by position in the order of ErrorRow's fields, where the document comes before the
    // history; the table's column list has them the other way round.
    insert({erro, solucao, tipo, day, documento, historico});
}

namespace {

const QStringList &errorColumns()
{
    // The order must match the list built in ErrorRows::values, and the names must match the
    // parameters of insertSql, since the two lists are paired by index.
    static const QStringList columns = {QStringLiteral("erro"),    QStringLiteral("solucao"),
                                        QStringLiteral("tipo"),    QStringLiteral("historico"),
                                        QStringLiteral("numero_documento"), QStringLiteral("data_movimento")};
    return columns;
}

} // namespace

QVariantList ErrorRows::values(const ErrorRow &row) const
{
    // Works on a copy, so the caller's row keeps its full document number.
    std::optional<QString> documento = row.numeroDocumento;
    // Cutting before trimming matters: a blank that becomes the last character through the cut is
    // removed as well. With 79 characters, a blank and more text, the cut leaves 80 characters and
    // the trim 79.
    if (documento && m_rule == DocumentRule::CutTo80AndTrim)
        documento = trimBlanks(documento->left(80));
    return {textValue(row.erro),      textValue(row.solucao), textValue(row.tipo),
            textValue(row.historico), textValue(documento),   row.dataMovimento};
}

// Writes at once even where COPY is available, so the row can be queried without a flush, unlike
// one given to insertBatched.
void ErrorRows::insert(const ErrorRow &row)
{
    const QVariantList rowValues = values(row);
    if (!m_insert)
        m_insert = std::make_unique<db::PreparedStatement>(m_database, insertSql());
    const QStringList &columns = errorColumns();
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_insert->setParam(columns.at(i), rowValues.at(i));
    m_insert->exec();
    ++m_inserted;
}

void ErrorRows::insertBatched(const ErrorRow &row)
{
    // Without COPY the row takes the single-row path, which already counts it; returning here
    // avoids counting it twice.
    if (!m_useCopy) {
        insert(row);
        return;
    }
    if (!m_copy) {
        m_sessao = sessionId(m_database);
        m_copy = std::make_unique<db::CopyIn>(m_database, QStringLiteral("zepra_fin.temp_erro_extrato_bancario_dados"),
                                              QStringList{QStringLiteral("sessao")} + errorColumns());
    }
    // Uses the same values() as insert, so the document rule applies equally on both paths.
    m_copy->addRow(QVariantList{m_sessao} + values(row));
    ++m_inserted;
}

void ErrorRows::flush()
{
    // Needed after the last insertBatched; without it the final batch may not have reached the
    // table. It does nothing if no row went through COPY.
    if (m_copy)
        m_copy->flush();
}

// Deletes the table's rows only; m_inserted is not reset here.
void ErrorRows::clear()
{
    m_database.execute(QStringLiteral("DELETE FROM zepra_fin.temp_erro_extrato_bancario"));
}

} // namespace zepra::import

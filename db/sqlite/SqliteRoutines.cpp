/*
 * Provides the server's stored routines as SQL functions on a SQLite connection, so that ordinary
 * statements and triggers can call them. registerSqliteRoutines ties the entries of kRoutines to
 * one SessionState for the connection, which holds the current company, the screen and the queued
 * accounting inconsistencies. A function reaches it through its context, and runs its own SQL on
 * the same connection with Statement. Work on several rows sits in a Savepoint, and failures go
 * back as SQL errors. contabilizaItem queues an inconsistency, gravaInconsistencia writes the
 * queue to its table and zeraInconsistencia empties it, so the order of these calls matters.
 */
#include "SqliteRoutines.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <vector>

#include <sqlite3.h>

namespace zepra::server {
namespace {

// The screen a session has before setTela is called, and again after it is called with a blank
// name.
const char kTelaPadrao[] = "TF_EXTRATOBANCARIO";

// An accounting inconsistency waiting to be written; values as the engine
// gave them (a day stays 'yyyy-MM-dd' text).
struct Inconsistencia {
    // Read through the statement's account, so it is null when the entry's statement or account is
    // not found; the day is null without a statement.
    QVariant codigoEmpresa;
    QVariant data;
    // The entry's id as text; the message to the user names the same number.
    QString chave;
    QVariant especie;
    QVariant documento;
    QString descricao;
};

// What the server keeps per session. Every function registered on the
// connection holds a reference; the last one SQLite drops frees it.
struct SessionState {
    // One for each function registered with this state; releaseState lowers it.
    int references = 0;
    // Tells this connection's rows from those of other connections to the
    // same files; random, so processes need not agree on a counter.
    qint64 sessao = qint64(QRandomGenerator::system()->generate64() >> 1);
    // Unset until setEmpresa is called, and getEmpresa then answers NULL.
    QVariant empresa;
    QString tela = QString::fromLatin1(kTelaPadrao);
    // Held in memory, not in a table, so a rollback of the failed entry does not take its
    // inconsistency away.
    std::vector<Inconsistencia> inconsistencias;
};

// SQLite calls this once for each function it drops, for instance when the connection closes. With
// 18 functions on one state, the first 17 calls only lower the count and the last one deletes it.
void releaseState(void *pointer)
{
    auto *state = static_cast<SessionState *>(pointer);
    if (--state->references == 0)
        delete state;
}

// Works only inside functions registered with the session as their user data, as
// registerSqliteRoutines does; the pointer is not checked.
SessionState &state(sqlite3_context *context)
{
    return *static_cast<SessionState *>(sqlite3_user_data(context));
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

QString text(sqlite3_value *value)
{
    // The text is asked for before its length, because that call may convert the value to UTF-8
    // and the byte count has to be the converted one. An SQL NULL gives a null QString.
    const auto *chars = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return chars ? QString::fromUtf8(chars, sqlite3_value_bytes(value)) : QString();
}

void resultText(sqlite3_context *context, const QString &value)
{
    // The bytes are local to this function, so SQLITE_TRANSIENT has SQLite take its own copy. A
    // null QString comes out as empty text, so callers that mean NULL must say so themselves, as
    // resultVariant does.
    const QByteArray utf8 = value.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Makes the calling SQL statement fail with this message. SQLite copies the text, but the C++
// function runs on, so callers return right after it.
void resultError(sqlite3_context *context, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

// A number as the server would print it: no ".0" on whole values.
QVariant number(sqlite3_value *value)
{
    // This call also turns text that looks like a number into one, so '12' comes back as the
    // integer 12.
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(value);
        // 3.0 becomes the integer 3 while 2.5 stays a double. The bound lies just under 2^53, up
        // to which a double holds each whole number exactly, so the cast loses nothing.
        if (std::floor(d) == d && std::fabs(d) < 9.0e15)
            return QVariant(qint64(d));
        return QVariant(d);
    }
    case SQLITE_NULL:
        return {};
    default:
        // What is not a number is kept as text; setEmpresa relies on that to recognise a bad code.
        return QVariant(text(value));
    }
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    // Looks at the stored type first, unlike number() alone: text such as '0012' stays as it is
    // and does not turn into 12.
    sqlite3_value *value = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return number(value);
    default:
        return QVariant(text(value));
    }
}

void resultVariant(sqlite3_context *context, const QVariant &value)
{
    // The counterpart of number(): whole numbers and doubles keep their SQL type, and anything
    // else is sent as text.
    if (value.isNull())
        sqlite3_result_null(context);
    else if (value.typeId() == QMetaType::LongLong)
        sqlite3_result_int64(context, value.toLongLong());
    else if (value.typeId() == QMetaType::Double)
        sqlite3_result_double(context, value.toDouble());
    else
        resultText(context, value.toString());
}

// ---------------------------------------------------------------------------
// Statements run from inside a function, on the function's own connection
// ---------------------------------------------------------------------------

class Statement {
public:
    // A failed prepare leaves the statement null and its code in m_status. next() then returns
    // false at once and failed() is true, so callers need no separate check after construction.
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray utf8 = sql.toUtf8();
        m_status = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_statement, nullptr);
    }
    // Also right after a failed prepare, since finalizing a null statement does nothing.
    ~Statement() { sqlite3_finalize(m_statement); }
    // A copy would finalize the same statement a second time.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Passes the argument on with its SQL type untouched. Parameters count from 1, while the
    // columns read by value() count from 0.
    void bind(int index, sqlite3_value *value) { sqlite3_bind_value(m_statement, index, value); }
    void bind(int index, const QVariant &value)
    {
        // Follows the same mapping as resultVariant, so a value read by columnValue goes back into
        // a table with the type it came with.
        if (value.isNull()) {
            sqlite3_bind_null(m_statement, index);
        } else if (value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(m_statement, index, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(m_statement, index, value.toDouble());
        } else {
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }

    // True while a row is there; failures are kept for error().
    bool next()
    {
        // After the last row or an error the statement is not stepped again. SQLite would
        // otherwise start a finished statement over, and an INSERT would run twice.
        if (m_status != SQLITE_OK && m_status != SQLITE_ROW)
            return false;
        m_status = sqlite3_step(m_statement);
        return m_status == SQLITE_ROW;
    }
    // Runs the statement to its end.
    bool run()
    {
        // Rows are read and dropped; an INSERT or DELETE without rows is finished after the first
        // step.
        while (next()) {
        }
        return !failed();
    }
    // SQLITE_OK, a row and the end of the rows are the three good states; any other code is a
    // failure.
    bool failed() const { return m_status != SQLITE_OK && m_status != SQLITE_ROW && m_status != SQLITE_DONE; }
    // Reads the connection's latest error, so it must be called before something else runs on that
    // connection.
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    QVariant value(int column) const { return columnValue(m_statement, column); }
    // Belongs to the current row and is valid only until the next step or the end of the
    // statement; resultOfQuery copies it at once.
    sqlite3_value *rawValue(int column) const { return sqlite3_column_value(m_statement, column); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    int m_status = SQLITE_OK;
};

// Work that writes several rows runs inside a savepoint, so that it is whole
// or nothing also when the caller has no transaction of its own.
class Savepoint {
public:
    // Outside a transaction the savepoint starts one and its release commits it; inside one it is
    // a nested part of the caller's.
    explicit Savepoint(sqlite3 *db) : m_db(db) { sqlite3_exec(db, "SAVEPOINT zepra_rotina", nullptr, nullptr, nullptr); }
    ~Savepoint()
    {
        // Reached without a release when a function returns early on an error. ROLLBACK TO undoes
        // the work but leaves the savepoint open, so a RELEASE has to follow to close it.
        if (!m_released) {
            sqlite3_exec(m_db, "ROLLBACK TO zepra_rotina", nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, "RELEASE zepra_rotina", nullptr, nullptr, nullptr);
        }
    }
    bool release()
    {
        // A release can fail, as it may be the actual commit. The flag then stays false and the
        // destructor rolls the work back.
        m_released = sqlite3_exec(m_db, "RELEASE zepra_rotina", nullptr, nullptr, nullptr) == SQLITE_OK;
        return m_released;
    }

private:
    sqlite3 *m_db;
    bool m_released = false;
};

// The one value of a one-row query with the function's arguments bound, or
// the query's error.
void resultOfQuery(sqlite3_context *context, const QString &sql, sqlite3_value **argv, int argc,
                   const QVariant &extra = {})
{
    // Arguments become ?1, ?2 and so on, and extra takes the next number. permissionFlag passes no
    // arguments, so its screen name is ?1. Only the first column of the first row is used, and no
    // row at all gives NULL.
    Statement query(sqlite3_context_db_handle(context), sql);
    for (int i = 0; i < argc; ++i)
        query.bind(i + 1, argv[i]);
    // Tests whether a value was passed, not whether it is null; the default is an invalid QVariant
    // and binds nothing.
    if (extra.isValid())
        query.bind(argc + 1, extra);
    if (query.next())
        sqlite3_result_value(context, query.rawValue(0));
    else if (query.failed())
        resultError(context, query.error());
    else
        sqlite3_result_null(context);
}

// ---------------------------------------------------------------------------
// zepra.pkg_zepra: company, screen and permissions of the session
// ---------------------------------------------------------------------------

void setNlsParameters(sqlite3_context *context, int, sqlite3_value **)
{
    // Days and numbers already travel as ISO text and plain numbers.
    sqlite3_result_null(context);
}

void setEmpresa(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Numeric text is accepted, so '5' sets company 5, and NULL clears the company. Text such as
    // 'abc' is refused, and the earlier company stays in place.
    const QVariant value = number(argv[0]);
    if (!value.isNull() && value.typeId() == QMetaType::QString) {
        resultError(context, QStringLiteral("Código de empresa inválido: %1").arg(value.toString()));
        return;
    }
    state(context).empresa = value;
    sqlite3_result_null(context);
}

void getEmpresa(sqlite3_context *context, int, sqlite3_value **)
{
    resultVariant(context, state(context).empresa);
}

void setTela(sqlite3_context *context, int, sqlite3_value **argv)
{
    // NULL, empty and blank names all end as empty text here and select the default screen.
    const QString tela = text(argv[0]).trimmed();
    state(context).tela = tela.isEmpty() ? QString::fromLatin1(kTelaPadrao) : tela;
    sqlite3_result_null(context);
}

void getTela(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, state(context).tela);
}

// Null when the login has no row for the screen; the most restrictive row
// wins when names differ only in letter case.
void permissionFlag(sqlite3_context *context, const char *column)
{
    // max() without GROUP BY gives one row even when nothing matches, and that row holds NULL. The
    // column name cannot be a bound parameter, so it is put into the text; it comes from the fixed
    // names in the three functions below. The user comes from session_user().
    resultOfQuery(context,
                  QStringLiteral("SELECT max(%1) FROM zepra.permissao_usuario"
                                 " WHERE upper(usuario) = upper(session_user()) AND upper(tela) = upper(?1)")
                      .arg(QLatin1String(column)),
                  nullptr, 0, state(context).tela);
}

void getNoInsert(sqlite3_context *context, int, sqlite3_value **) { permissionFlag(context, "no_insert"); }
void getNoUpdate(sqlite3_context *context, int, sqlite3_value **) { permissionFlag(context, "no_update"); }
void getNoDelete(sqlite3_context *context, int, sqlite3_value **) { permissionFlag(context, "no_delete"); }

// EXISTS gives 1 or 0 and not NULL. A NULL company matches no row, so the answer is 0.
void permissaoEmpresa(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    resultOfQuery(context,
                  QStringLiteral("SELECT EXISTS (SELECT 1 FROM zepra.usuario_empresa"
                                 " WHERE upper(usuario) = upper(session_user()) AND codigo_empresa = ?1)"),
                  argv, argc);
}

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

// Oracle knows no empty text: no digit at all gives null.
void soNumero(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Scanning byte by byte works for UTF-8, as the bytes of an accented letter are never in the
    // range of the digits. '12.345-6' gives 123456 with leading zeros kept, since the result is
    // text. A NULL argument skips the loop and gives NULL.
    const auto *chars = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    QByteArray digits;
    for (const char *c = chars; c && *c; ++c) {
        if (*c >= '0' && *c <= '9')
            digits.append(*c);
    }
    if (digits.isEmpty())
        sqlite3_result_null(context);
    else
        sqlite3_result_text(context, digits.constData(), int(digits.size()), SQLITE_TRANSIENT);
}

// Answers 1 when at least one account names this one as its direct parent, otherwise 0.
void possuiFilhos(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    resultOfQuery(context,
                  QStringLiteral("SELECT EXISTS (SELECT 1 FROM zepra_fis.conta_contabil"
                                 " WHERE codigo_conta_contabil_pai = ?1)"),
                  argv, argc);
}

// ---------------------------------------------------------------------------
// zepra.pkg_erro.mensagem_erro
// ---------------------------------------------------------------------------

// A table or column name as a person reads it: words apart, accents back.
QString nomeLegivel(const QString &nome, bool maiuscula = false)
{
    // Built once, on first use. A word that is not in the table is shown as it stands, so a new
    // column name still gives a readable text, only without its accents.
    static const QHash<QString, QString> acentos = {
        {QStringLiteral("agencia"), QStringLiteral("agência")},
        {QStringLiteral("alteracao"), QStringLiteral("alteração")},
        {QStringLiteral("bancario"), QStringLiteral("bancário")},
        {QStringLiteral("clausula"), QStringLiteral("cláusula")},
        {QStringLiteral("codigo"), QStringLiteral("código")},
        {QStringLiteral("compensacao"), QStringLiteral("compensação")},
        {QStringLiteral("conciliacao"), QStringLiteral("conciliação")},
        {QStringLiteral("configuracao"), QStringLiteral("configuração")},
        {QStringLiteral("contabil"), QStringLiteral("contábil")},
        {QStringLiteral("contabilizacao"), QStringLiteral("contabilização")},
        {QStringLiteral("criacao"), QStringLiteral("criação")},
        {QStringLiteral("credito"), QStringLiteral("crédito")},
        {QStringLiteral("debito"), QStringLiteral("débito")},
        {QStringLiteral("descricao"), QStringLiteral("descrição")},
        {QStringLiteral("digito"), QStringLiteral("dígito")},
        {QStringLiteral("especie"), QStringLiteral("espécie")},
        {QStringLiteral("historico"), QStringLiteral("histórico")},
        {QStringLiteral("importacao"), QStringLiteral("importação")},
        {QStringLiteral("inconsistencia"), QStringLiteral("inconsistência")},
        {QStringLiteral("movimentacao"), QStringLiteral("movimentação")},
        {QStringLiteral("numero"), QStringLiteral("número")},
        {QStringLiteral("parametros"), QStringLiteral("parâmetros")},
        {QStringLiteral("periodo"), QStringLiteral("período")},
        {QStringLiteral("permissao"), QStringLiteral("permissão")},
        {QStringLiteral("razao"), QStringLiteral("razão")},
        {QStringLiteral("sessao"), QStringLiteral("sessão")},
        {QStringLiteral("situacao"), QStringLiteral("situação")},
        {QStringLiteral("usuario"), QStringLiteral("usuário")},
    };
    // Cuts off a schema name in front of the last dot. Without a dot, lastIndexOf gives -1 and the
    // whole name is kept. So zepra_fin.extrato_bancario becomes extrato bancário, or Extrato
    // bancário with maiuscula set.
    const QString semEsquema = nome.mid(nome.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    QStringList palavras = semEsquema.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString &palavra : palavras)
        palavra = acentos.value(palavra, palavra);
    QString legivel = palavras.join(QLatin1Char(' '));
    if (maiuscula && !legivel.isEmpty())
        legivel[0] = legivel[0].toUpper();
    return legivel;
}

// "a", "a" e "b", "a", "b" e "c".
QString listaLegivel(const QStringList &nomes)
{
    QString lista;
    for (int i = 0; i < nomes.size(); ++i) {
        // With three names, the second follows a comma and the third, being the last, follows the
        // word e.
        if (i > 0)
            lista += i == nomes.size() - 1 ? QStringLiteral(" e ") : QStringLiteral(", ");
        lista += QLatin1Char('"') + nomeLegivel(nomes[i]) + QLatin1Char('"');
    }
    return lista;
}

QString mensagemRegistroExistente(const QString &tabela, const QStringList &colunas)
{
    const QString acao = QStringLiteral("Altere esses dados ou consulte o registro já cadastrado.");
    // mensagemErro passes no columns when the engine named an index instead of columns, and the
    // text then stays general.
    if (tabela.isEmpty() || colunas.isEmpty())
        return QStringLiteral("Registro já existe.\nJá existe um registro com os mesmos dados.\n") + acao;
    // The three values are filled in by a single arg() call, so a percent sign inside a name is
    // not taken for a placeholder.
    return QStringLiteral("Registro já existe.\nJá existe um registro em \"%1\" com %2%3.\n")
               .arg(nomeLegivel(tabela, true),
                    colunas.size() == 1 ? QStringLiteral("o mesmo valor em ") : QStringLiteral("os mesmos valores em "),
                    listaLegivel(colunas))
        + acao;
}

// SQLite names neither the key nor the direction of a foreign key failure.
QString mensagemChaveEstrangeira()
{
    return QStringLiteral("Registro relacionado não encontrado ou ainda em uso.\n"
                          "Um código informado não existe no cadastro correspondente, "
                          "ou este registro ainda é usado por outros registros.\n"
                          "Confira os códigos informados ou exclua antes os registros que dependem deste.");
}

QString mensagemCampoObrigatorio(const QString &tabela, const QString &coluna)
{
    return QStringLiteral("Campo obrigatório não preenchido.\nInforme um valor em \"%1\" de \"%2\".")
        .arg(nomeLegivel(coluna), nomeLegivel(tabela, true));
}

// The table and column behind a length check named ck_<table>_<column>_len,
// and the length it allows, read from the table's definition.
struct ChecagemTamanho {
    // Empty fields carry meaning for mensagemTextoLongo: no coluna means the constraint was not
    // found, and no tamanho means it was found but its limit could not be read.
    QString tabela, coluna, tamanho;
};

// Goes through the tables of each attached database until one fits the constraint. The name cannot
// simply be split at the underscores, because table and column names contain them too; the real
// table names settle where one ends.
ChecagemTamanho checagemTamanho(sqlite3 *db, const QString &restricao)
{
    ChecagemTamanho checagem;
    QStringList esquemas;
    {
        // The block ends this statement before the search through the schemas begins.
        Statement bancos(db, QStringLiteral("SELECT name FROM pragma_database_list"));
        while (bancos.next())
            esquemas << bancos.value(0).toString();
    }
    // A schema name cannot be bound as a parameter and goes into the SQL text between quotes, so
    // names that are not plain identifiers are passed over.
    const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString &esquema : std::as_const(esquemas)) {
        if (!identificador.match(esquema).hasMatch())
            continue;
        // Picks the tables whose CREATE text mentions the constraint. It is a mere text search, so
        // the prefix and suffix are still checked for each hit.
        Statement tabelas(db, QStringLiteral("SELECT name, sql FROM \"%1\".sqlite_master"
                                             " WHERE type = 'table' AND instr(sql, ?1) > 0")
                                  .arg(esquema));
        tabelas.bind(1, QVariant(restricao));
        while (tabelas.next()) {
            const QString tabela = tabelas.value(0).toString();
            const QString prefixo = QStringLiteral("ck_") + tabela + QLatin1Char('_');
            if (!restricao.startsWith(prefixo) || !restricao.endsWith(QLatin1String("_len")))
                continue;
            checagem.tabela = tabela;
            // The 4 is the length of _len. For ck_extrato_bancario_item_documento_len in table
            // extrato_bancario_item, the prefix has 25 of the 38 characters, which leaves 38 - 25
            // - 4 = 9 for documento.
            checagem.coluna = restricao.mid(prefixo.size(), restricao.size() - prefixo.size() - 4);
            // Finds the constraint in the CREATE text and captures the number after <=, whatever
            // the spacing or letter case. With CHECK (length(documento) <= 60) it captures 60. A
            // check written another way leaves tamanho empty.
            const QRegularExpression limite(QRegularExpression::escape(restricao)
                                                + QStringLiteral("\\s+CHECK\\s*\\(\\s*length\\s*\\(\\s*\\w+\\s*\\)"
                                                                 "\\s*<=\\s*(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch achado = limite.match(tabelas.value(1).toString());
            if (achado.hasMatch())
                checagem.tamanho = achado.captured(1);
            return checagem;
        }
    }
    return checagem;
}

QString mensagemTextoLongo(const ChecagemTamanho &checagem)
{
    QString detalhe;
    // Three degrees of detail, depending on what checagemTamanho found: nothing, the column alone,
    // or the column with its limit.
    if (checagem.coluna.isEmpty())
        detalhe = QStringLiteral("Um dos textos informados passa do tamanho permitido.");
    else if (checagem.tamanho.isEmpty())
        detalhe = QStringLiteral("O valor informado em \"%1\" de \"%2\" passa do tamanho permitido.")
                      .arg(nomeLegivel(checagem.coluna), nomeLegivel(checagem.tabela, true));
    else
        detalhe = QStringLiteral("O valor informado em \"%1\" de \"%2\" passa de %3 caracteres.")
                      .arg(nomeLegivel(checagem.coluna), nomeLegivel(checagem.tabela, true), checagem.tamanho);
    return QStringLiteral("Texto maior que o permitido.\n") + detalhe
        + QStringLiteral("\nReduza o texto e tente novamente.");
}

// Turns the text of an engine error into a message for the user; errors it
// does not know pass through unchanged.
void mensagemErro(sqlite3_context *context, int, sqlite3_value **argv)
{
    // No error gives no message: NULL stays NULL and does not become an empty text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString mensagem = text(argv[0]);

    // Static, so the expressions are compiled once and serve later calls. They follow the wording
    // of SQLite's own messages.
    static const QRegularExpression unica(QStringLiteral("UNIQUE constraint failed: ([^\\n]+)"));
    static const QRegularExpression obrigatoria(QStringLiteral("NOT NULL constraint failed: (\\w+)\\.(\\w+)"));
    static const QRegularExpression tamanho(QStringLiteral("CHECK constraint failed: (ck_\\w+_len)\\b"));

    if (const auto achado = unica.match(mensagem); achado.hasMatch()) {
        QString tabela;
        QStringList colunas;
        // SQLite lists the columns as table.column parted by commas. From
        // extrato_bancario.sequencial_conta_corrente, extrato_bancario.data_movimento come one
        // table and two columns, in the order of the key.
        for (const QString &parte : achado.captured(1).trimmed().split(QStringLiteral(", "))) {
            const int ponto = parte.indexOf(QLatin1Char('.'));
            // For an index on expressions SQLite gives the index name instead of columns. The list
            // is then emptied, which selects the general message.
            if (ponto <= 0 || parte.startsWith(QLatin1String("index "))) {
                colunas.clear();
                break;
            }
            tabela = parte.left(ponto);
            colunas << parte.mid(ponto + 1);
        }
        // One statement per account and day: the recording's own words. The
        // engine names no values, so neither the day nor the account.
        if (tabela == QLatin1String("extrato_bancario")
            && colunas == QStringList{QStringLiteral("sequencial_conta_corrente"), QStringLiteral("data_movimento")})
            resultText(context, QStringLiteral("Já existe um Extrato Importado para esta data nesta mesma Conta Corrente!"
                                               " É necessário excluí-lo\npara conseguir importa-lo novamete! Por favor,"
                                               " verifique!"));
        else
            resultText(context, mensagemRegistroExistente(tabela, colunas));
    } else if (mensagem.contains(QLatin1String("FOREIGN KEY constraint failed"))) {
        resultText(context, mensagemChaveEstrangeira());
    } else if (const auto achado = tamanho.match(mensagem); achado.hasMatch()) {
        // The engine names just the constraint, so the column and its limit are looked up in the
        // schema on the same connection.
        resultText(context, mensagemTextoLongo(checagemTamanho(sqlite3_context_db_handle(context), achado.captured(1))));
    } else if (const auto achado = obrigatoria.match(mensagem); achado.hasMatch()) {
        resultText(context, mensagemCampoObrigatorio(achado.captured(1), achado.captured(2)));
    } else {
        // Passes on the original value, for example the CTB_ONLINE text of contabilizaItem.
        sqlite3_result_value(context, argv[0]);
    }
}

// ---------------------------------------------------------------------------
// zepra_fis.pkg_inconsistencia_contabil: the session's accounting
// inconsistencies, kept outside any transaction
// ---------------------------------------------------------------------------

void gravaInconsistencia(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3 *db = sqlite3_context_db_handle(context);
    // Either the whole queue is written or none of it: an early return below lets the destructor
    // undo the rows already inserted.
    Savepoint savepoint(db);
    // The queue is read and not changed, so it is still there afterwards; zeraInconsistencia is
    // what empties it. An empty queue writes nothing and still succeeds.
    for (const Inconsistencia &item : std::as_const(state(context).inconsistencias)) {
        // substr cuts each text to a fixed number of characters, so a long description is
        // shortened to 4000. A NULL passes through substr as NULL.
        Statement insert(db, QStringLiteral("INSERT INTO zepra_fis.inconsistencia_contabilizacao"
                                            " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                                            " VALUES (?1, ?2, substr(?3, 1, 60), substr(?4, 1, 20),"
                                            " substr(?5, 1, 60), substr(?6, 1, 4000))"));
        insert.bind(1, item.codigoEmpresa);
        insert.bind(2, item.data);
        insert.bind(3, QVariant(item.chave));
        insert.bind(4, item.especie);
        insert.bind(5, item.documento);
        insert.bind(6, QVariant(item.descricao));
        if (!insert.run()) {
            // The error text is copied here, before the savepoint's destructor runs its own
            // commands on the connection and replaces the latest error.
            resultError(context, insert.error());
            return;
        }
    }
    if (!savepoint.release()) {
        resultError(context, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    sqlite3_result_null(context);
}

// The same number for as long as the connection lives. It was shifted right by one bit when drawn,
// so it is not negative as a signed 64-bit integer.
void sessaoId(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int64(context, state(context).sessao);
}

// Empties this connection's queue only; rows already written to the table stay.
void zeraInconsistencia(sqlite3_context *context, int, sqlite3_value **)
{
    state(context).inconsistencias.clear();
    sqlite3_result_null(context);
}

// ---------------------------------------------------------------------------
// zepra_fin: statements and their online accounting
// ---------------------------------------------------------------------------

QString textoNumero(const QVariant &value)
{
    // A whole number prints without decimals, because columnValue has already made an integer of
    // it; a null gives empty text.
    return value.isNull() ? QString() : value.toString();
}

// An entry is posted to accounting as it is written; one whose commitment is
// deactivated cannot be. Records the inconsistency and fails with
// CTB_ONLINE, which makes the library list the session's inconsistencies.
// Called by the entry table's triggers with the entry's key.
void contabilizaItem(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The commitment is joined strictly, so an entry without one gives no row. Statement and
    // account are joined loosely, so that a missing one leaves the day or company null and does
    // not hide a deactivated commitment.
    Statement item(sqlite3_context_db_handle(context),
                   QStringLiteral("SELECT i.id_extrato_bancario_item, i.documento, i.codigo_especie_movimento,"
                                  "       e.codigo_empenho, e.descricao, e.ativo, x.data_movimento, c.codigo_empresa"
                                  "  FROM zepra_fin.extrato_bancario_item i"
                                  "  JOIN zepra_ger.empenho e ON e.codigo_empenho = i.codigo_empenho"
                                  "  LEFT JOIN zepra_fin.extrato_bancario x ON x.id_extrato_bancario = i.id_extrato_bancario"
                                  "  LEFT JOIN zepra_fin.conta_corrente c"
                                  "         ON c.sequencial_conta_corrente = x.sequencial_conta_corrente"
                                  " WHERE i.id_extrato_bancario_item = ?1"));
    item.bind(1, argv[0]);
    if (!item.next()) {
        // No row is not an error: an unknown entry or one without a commitment has nothing to
        // refuse and gives NULL.
        if (item.failed())
            resultError(context, item.error());
        else
            sqlite3_result_null(context);
        return;
    }
    // Column 5 is ativo. Only a value of 0 counts as deactivated; a NULL lets the entry through
    // like any other number.
    if (item.value(5).isNull() || item.value(5).toDouble() != 0) {
        sqlite3_result_null(context);
        return;
    }
    const QString chave = textoNumero(item.value(0));
    const QString descricao = QStringLiteral("O empenho %1 (%2) está desativado e não recebe lançamentos contábeis. "
                                             "Ative o empenho ou informe outro no lançamento.")
                                  .arg(textoNumero(item.value(3)), item.value(4).toString());
    // Queued before the error is raised. The error makes the SQL that wrote the entry fail, but
    // the queue is in memory and keeps the reason. The values follow the order of the fields in
    // Inconsistencia: company, day, key, kind, document, description.
    state(context).inconsistencias.push_back(
        {item.value(7), item.value(6), chave, item.value(2), item.value(1), descricao});
    resultError(context, QStringLiteral("CTB_ONLINE: Lançamento %1 não contabilizado. %2").arg(chave, descricao));
}

// Removes a statement with its entries. A reconciled statement must have its
// reconciliation undone first.
void excluiExtratoBancario(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3 *db = sqlite3_context_db_handle(context);
    // Covers both deletes, so entries are not lost when removing their statement fails.
    Savepoint savepoint(db);
    {
        // In a block of its own, so the query is finished before the deletes change the table it
        // reads.
        Statement situacao(db, QStringLiteral("SELECT situacao FROM zepra_fin.extrato_bancario"
                                              " WHERE id_extrato_bancario = ?1"));
        situacao.bind(1, argv[0]);
        // Only the state C stops the removal. An id that does not exist goes on to the deletes,
        // which then remove nothing and still succeed.
        if (situacao.next() && situacao.value(0).toString() == QLatin1String("C")) {
            resultError(context, QStringLiteral("O extrato bancário está conciliado e não pode ser excluído. "
                                                "Desfaça a conciliação antes."));
            return;
        }
        if (situacao.failed()) {
            resultError(context, situacao.error());
            return;
        }
    }
    // The entries go first, while the statement they point to still exists.
    for (const char *sql : {"DELETE FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = ?1",
                            "DELETE FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = ?1"}) {
        Statement remove(db, QString::fromLatin1(sql));
        remove.bind(1, argv[0]);
        if (!remove.run()) {
            // Copied before the destructor of the savepoint rolls back, as in gravaInconsistencia.
            resultError(context, remove.error());
            return;
        }
    }
    if (!savepoint.release()) {
        resultError(context, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    sqlite3_result_null(context);
}

// The statement is open again, without reconciliation day and user.
void desfazerConciliacao(sqlite3_context *context, int, sqlite3_value **argv)
{
    // A single UPDATE is whole or nothing by itself, so no savepoint is needed. An unknown id
    // changes no row and still gives NULL.
    Statement update(sqlite3_context_db_handle(context),
                     QStringLiteral("UPDATE zepra_fin.extrato_bancario"
                                    "   SET situacao = 'A', data_conciliacao = NULL, usuario_conciliacao = NULL"
                                    " WHERE id_extrato_bancario = ?1"));
    update.bind(1, argv[0]);
    if (update.run())
        sqlite3_result_null(context);
    else
        resultError(context, update.error());
}

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

// One SQL function: the name that statements call it by, its exact number of arguments and the C++
// code behind it.
struct Routine {
    const char *name;
    int arguments;
    Function function;
    // Tells SQLite that equal arguments give equal results, so that it may reuse one. That is true
    // for soNumero; functions that read the session or the tables must leave it false.
    bool deterministic = false;
};

// The names and argument counts are what the SQL side relies on: a call with another name or count
// fails when the statement is prepared.
const Routine kRoutines[] = {
    {"zepra_set_nls_parameters", 0, setNlsParameters},
    {"zepra_sessao_id", 0, sessaoId},
    {"zepra_pkg_zepra_set_empresa", 1, setEmpresa},
    {"zepra_pkg_zepra_get_empresa", 0, getEmpresa},
    {"zepra_pkg_zepra_set_tela", 1, setTela},
    {"zepra_pkg_zepra_get_tela", 0, getTela},
    {"zepra_pkg_zepra_get_no_insert", 0, getNoInsert},
    {"zepra_pkg_zepra_get_no_update", 0, getNoUpdate},
    {"zepra_pkg_zepra_get_no_delete", 0, getNoDelete},
    {"zepra_permissao_empresa", 1, permissaoEmpresa},
    {"zepra_so_numero", 1, soNumero, true},
    {"zepra_fis_pkg_conta_contabil_possui_filhos", 1, possuiFilhos},
    {"zepra_pkg_erro_mensagem_erro", 1, mensagemErro},
    {"zepra_fis_pkg_inconsistencia_contabil_grava_inconsistencia", 0, gravaInconsistencia},
    {"zepra_fis_pkg_inconsistencia_contabil_zera_inconsistencia", 0, zeraInconsistencia},
    {"zepra_fin_pkg_extrato_bancario_item_contabiliza", 1, contabilizaItem},
    {"zepra_fin_pkg_extrato_bancario_exclui_extrato_bancario", 1, excluiExtratoBancario},
    {"zepra_fin_pkg_extrato_bancario_item_desfazer_conciliacao", 1, desfazerConciliacao},
};

} // namespace

void registerSqliteRoutines(sqlite3 *handle, const zepra::db::ConnectionSettings &)
{
    // One state for each connection, owned by the functions registered below; the last
    // releaseState call deletes it.
    auto *session = new SessionState;
    for (const Routine &routine : kRoutines) {
        // Counted before the function is handed over, because releaseState takes away one for each
        // registration.
        ++session->references;
        const int flags = SQLITE_UTF8 | (routine.deterministic ? SQLITE_DETERMINISTIC : 0);
        // On failure SQLite calls the destructor itself, so the count stays right.
        sqlite3_create_function_v2(handle, routine.name, routine.arguments, flags, session, routine.function,
                                   nullptr, nullptr, releaseState);
    }
}

} // namespace zepra::server

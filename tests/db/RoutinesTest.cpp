/*
 * Runs the stored routines of the database against an engine chosen by TestDatabase and checks
 * their results, refusals and error texts. Each test gets a fixture holding a TestDatabase and one
 * Session, which sends SQL through the library's Database and Query classes. Tests on company
 * rows, statements and entries first insert a small family of linked rows, then call a routine
 * through the dialect, which builds the SQL text. Expected failures are caught as raw engine text
 * and either searched directly or passed to the server's message routine. Some tests open a second
 * Session on another connection to show that state kept by the routines belongs to one connection.
 */
#include "TestDatabase.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"

#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using zepra::db::Database;
using zepra::db::DbError;
using zepra::db::Query;

namespace {

// Shared by the sessions of the whole test process and not reset between tests, so two Database
// objects alive in one test get different names: the first Session is rotinas_1, the next
// rotinas_2.
int databaseCounter = 0;

// One session on the test database, used through the library's layer.
class Session {
public:
    // The Database gets a fresh name but no connection of its own; it is attached to the one named
    // by the caller, so two Sessions are separate on the server only if they are given different
    // connection names.
    explicit Session(const QString &connectionName)
        : m_database(QStringLiteral("rotinas_%1").arg(++databaseCounter))
    {
        m_database.attach(connectionName);
    }

    Database &database() { return m_database; }

    // Returns the first column of the first row. An empty result and a null column both give a
    // variant that isNull(), so a caller cannot tell the two apart.
    QVariant value(const QString &sql, const QVariantMap &params = {})
    {
        Query query(m_database);
        query.setSql(sql);
        // Keys are parameter names without the colon: the key "id" fills :id in the SQL.
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.open();
        return query.isEmpty() ? QVariant() : query.field(0).value();
    }

    // For statements whose result is not needed. A DbError passes through to the caller, which
    // fails the test unless the call is wrapped in errorOf.
    void exec(const QString &sql, const QVariantMap &params = {})
    {
        Query query(m_database);
        query.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.execSql();
    }

    // The value of a stored routine called in a SELECT.
    QVariant call(const QString &routine, const QStringList &arguments = {}, const QVariantMap &params = {})
    {
        // The arguments are pieces of SQL, not values: usually a placeholder such as ":empresa",
        // whose value then travels in params under the key "empresa".
        return value(m_database.dialect().routineStatement(routine, arguments), params);
    }

    // The raw engine text of the error the statement raises, if any.
    std::optional<QString> errorOf(const std::function<void()> &action)
    {
        try {
            // Only DbError is turned into a return value. Another kind of exception leaves this
            // helper and fails the test, so it cannot pass for an expected database error.
            action();
        } catch (const DbError &error) {
            return error.message();
        }
        // No value means the action succeeded, which stays distinct from an error whose text is
        // empty.
        return std::nullopt;
    }

    // toInt() turns null into 0. That suits COUNT(*), which yields one row even when nothing
    // matches, but on other queries it would hide a missing row.
    int count(const QString &sql, const QVariantMap &params = {}) { return value(sql, params).toInt(); }

private:
    Database m_database;
};

// GoogleTest builds a new fixture for each test, so session state such as the current company
// starts afresh. The tests insert the same keys again and again (91, 9101, 9201), so they depend
// on one test's rows not being there for the next.
class RoutinesTest : public testing::Test {
protected:
    RoutinesTest() : session(testDb.connectionName()) {}

    // The login of the session as the server reports it.
    QString login() { return session.value(QStringLiteral("SELECT ") + session.database().dialect().currentUser()).toString(); }

    // Company 91 with one account (9101) and an open statement (9201) holding
    // two entries, apart from the demo rows.
    void addStatementFixture()
    {
        // Parents come before the rows that refer to them: company and bank, branch, account,
        // commitments, statement, entries. Commitment 9301 is active and 9302 is not; entry 92011
        // uses 9301 and entry 92012 has none. Tests rely on these details, so a changed value here
        // shifts counts and messages further down.
        const QStringList rows = {
            QStringLiteral("INSERT INTO zepra_fis.empresa (codigo_empresa, razao_social) VALUES (91, 'Empresa de Teste')"),
            QStringLiteral("INSERT INTO zepra_fin.banco (codigo_banco, nome) VALUES (901, 'Banco de Teste')"),
            QStringLiteral("INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome)"
                           " VALUES (9001, 901, 1, 'Agência de Teste')"),
            QStringLiteral("INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia,"
                           " codigo_empresa, numero_conta, nome) VALUES (9101, 9001, 91, 555, 'Conta de Teste')"),
            QStringLiteral("INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo) VALUES (9301, 'Ativo', 1)"),
            QStringLiteral("INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo) VALUES (9302, 'Encerrado', 0)"),
            QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                           " data_movimento, situacao, origem) VALUES (9201, 9101, '2026-12-01', 'A', 'A')"),
            QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario,"
                           " documento, valor, codigo_especie_movimento, codigo_empenho) VALUES (92011, 9201, 'D1', 10, 'DEP', 9301)"),
            QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario,"
                           " documento, valor, codigo_especie_movimento) VALUES (92012, 9201, 'D2', 20, 'TAR')"),
        };
        for (const QString &row : rows)
            session.exec(row);
    }

    // Needs the fixture's account 9101. The day is ISO text, and it must differ for each statement
    // because the account accepts one statement a day; the fixture already holds 2026-12-01.
    // Status 'A' leaves the reconciliation date and user null, while another status fills both, so
    // 'C' gets 2026-12-10 09:30 and a user.
    void addStatement(int id, const QString &day, const QString &situacao)
    {
        session.exec(QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                                    " data_movimento, situacao, origem, data_conciliacao, usuario_conciliacao)"
                                    " VALUES (:id, 9101, :dia, :situacao, 'A', :conciliado, :usuario)"),
                     {{QStringLiteral("id"), double(id)},
                      {QStringLiteral("dia"), QDate::fromString(day, Qt::ISODate)},
                      {QStringLiteral("situacao"), situacao},
                      {QStringLiteral("conciliado"), situacao == QLatin1String("A") ? QVariant() : QVariant(QDateTime(QDate(2026, 12, 10), QTime(9, 30)))},
                      {QStringLiteral("usuario"), situacao == QLatin1String("A") ? QVariant() : QVariant(QStringLiteral("ZEPRA"))}});
    }

    // Shorthand for the fixture's own session. An empty QVariant as the commitment writes null.
    void addEntry(int id, int statement, const QVariant &empenho, const QString &documento = QStringLiteral("DOC"))
    {
        addEntry(session, id, statement, empenho, documento);
    }

    // Takes the session as a parameter so that a second connection can write an entry too. The
    // statement must already exist, and an inactive commitment makes the insert raise a DbError.
    static void addEntry(Session &on, int id, int statement, const QVariant &empenho, const QString &documento)
    {
        on.exec(QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item,"
                                    " id_extrato_bancario, documento, valor, codigo_especie_movimento, codigo_empenho)"
                                    " VALUES (:id, :extrato, :documento, 15.5, 'DEP', :empenho)"),
                     {{QStringLiteral("id"), double(id)},
                      {QStringLiteral("extrato"), double(statement)},
                      {QStringLiteral("documento"), documento},
                      {QStringLiteral("empenho"), empenho}});
    }

    // Sends the raw error text back to the server, which returns the message meant for the user.
    // The text is bound as a parameter, so the quotes and line breaks in engine messages need no
    // escaping.
    QString mensagemErro(const QString &raw)
    {
        return session.call(QStringLiteral("zepra.pkg_erro.mensagem_erro"), {QStringLiteral(":mensagem")},
                            {{QStringLiteral("mensagem"), raw}})
            .toString();
    }

    // Must stay declared before session: members are built in declaration order and the session's
    // constructor asks testDb for its connection name. Destruction runs the other way, so the
    // session goes first.
    TestDatabase testDb;
    Session session;
};

// ---------------------------------------------------------------------------
// Session: company, screen, permissions
// ---------------------------------------------------------------------------

TEST_F(RoutinesTest, CompanyIsNullUntilSetAndBelongsToItsSession)
{
    const QString getEmpresa = QStringLiteral("zepra.pkg_zepra.get_empresa");
    // Checked before anything is set, because a later call on this connection would leave a
    // company behind.
    EXPECT_TRUE(session.call(getEmpresa).isNull());

    // The result is not looked at; the call only has to run without raising an error, and the
    // company set after it must still read back.
    session.call(QStringLiteral("zepra.set_nls_parameters"));
    session.call(QStringLiteral("zepra.pkg_zepra.set_empresa"), {QStringLiteral(":empresa")},
                 {{QStringLiteral("empresa"), 7.0}});
    EXPECT_EQ(session.call(getEmpresa).toDouble(), 7.0);

    // A second connection starts with no company although the first one already holds 7. Setting 2
    // here and then reading 7 from the first session shows that neither overwrites the other.
    Session other(testDb.openAnotherConnection());
    EXPECT_TRUE(other.call(getEmpresa).isNull());
    other.call(QStringLiteral("zepra.pkg_zepra.set_empresa"), {QStringLiteral(":empresa")},
               {{QStringLiteral("empresa"), 2.0}});
    EXPECT_EQ(other.call(getEmpresa).toDouble(), 2.0);
    EXPECT_EQ(session.call(getEmpresa).toDouble(), 7.0);

    // Session memory, not transaction state: a rollback keeps the company.
    session.database().startTransaction();
    session.call(QStringLiteral("zepra.pkg_zepra.set_empresa"), {QStringLiteral(":empresa")},
                 {{QStringLiteral("empresa"), 3.0}});
    session.database().rollback();
    // The value set inside the transaction, 3, is expected after the rollback; a company kept in
    // transactional storage would have gone back to 7.
    EXPECT_EQ(session.call(getEmpresa).toDouble(), 3.0);
}

TEST_F(RoutinesTest, PermissionFlagsFollowLoginAndScreen)
{
    // The login stored in another letter case still matches.
    const QString stored = login().toLower() == login() ? login().toUpper() : login().toLower();
    // Removes the permission rows already present, so that the flags read below can come only from
    // the three rows added here.
    session.exec(QStringLiteral("DELETE FROM zepra.permissao_usuario"));
    session.exec(QStringLiteral("INSERT INTO zepra.usuario (usuario, nome) VALUES (:u, 'Outra grafia')"),
                 {{QStringLiteral("u"), stored}});
    session.exec(QStringLiteral("INSERT INTO zepra.usuario (usuario, nome) VALUES ('OUTRO_USUARIO', 'Outro')"));
    const QString insert = QStringLiteral("INSERT INTO zepra.permissao_usuario (usuario, tela, no_insert, no_update, no_delete)"
                                          " VALUES (:u, :tela, :i, :a, :e)");
    // The numbers follow the column order no_insert, no_update, no_delete, and Case and the flags
    // array use the same order. A swap in one place would still compile.
    auto permit = [&](const QString &user, const QString &tela, int i, int a, int e) {
        session.exec(insert, {{QStringLiteral("u"), user}, {QStringLiteral("tela"), tela}, {QStringLiteral("i"), i},
                              {QStringLiteral("a"), a}, {QStringLiteral("e"), e}});
    };
    // These values differ from those of TF_OUTRA in all three flags, so reading the wrong screen's
    // row cannot pass. The first case expects 1, 0, 1 without choosing a screen, which makes this
    // the screen a new session starts with.
    permit(stored, QStringLiteral("TF_EXTRATOBANCARIO"), 1, 0, 1);
    permit(stored, QStringLiteral("TF_OUTRA"), 0, 1, 0);
    // Belongs to the other user. With all flags at 1, a lookup that ignored the login would return
    // 1s where the case below expects nulls.
    permit(QStringLiteral("OUTRO_USUARIO"), QStringLiteral("TF_ALHEIA"), 1, 1, 1);

    // An empty QVariant stands for a flag that must come back null, which is different from 0.
    struct Case {
        const char *tela; // null: the screen a new session starts with
        QVariant insert, update, remove;
    };
    // The null screen has to come first: once set_tela has run, the session no longer has its
    // starting screen. "tf_outra" must find the row stored as TF_OUTRA, so the screen name matches
    // in either letter case.
    const Case cases[] = {
        {nullptr, 1, 0, 1},
        {"TF_OUTRA", 0, 1, 0},
        {"tf_outra", 0, 1, 0},
        {"TF_ALHEIA", QVariant(), QVariant(), QVariant()},
        {"TF_SEM_LINHA", QVariant(), QVariant(), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tela ? c.tela : "padrão");
        if (c.tela)
            session.call(QStringLiteral("zepra.pkg_zepra.set_tela"), {QStringLiteral(":tela")},
                         {{QStringLiteral("tela"), QString::fromLatin1(c.tela)}});
        const QVariant flags[] = {session.call(QStringLiteral("zepra.pkg_zepra.get_no_insert")),
                                  session.call(QStringLiteral("zepra.pkg_zepra.get_no_update")),
                                  session.call(QStringLiteral("zepra.pkg_zepra.get_no_delete"))};
        const QVariant expected[] = {c.insert, c.update, c.remove};
        for (int i = 0; i < 3; ++i) {
            // Null is compared on its own because toInt() gives 0 for null; without this check a
            // missing permission row would pass for a flag of 0.
            EXPECT_EQ(flags[i].isNull(), expected[i].isNull()) << "flag " << i;
            if (!expected[i].isNull()) {
                EXPECT_EQ(flags[i].toInt(), expected[i].toInt()) << "flag " << i;
            }
        }
    }
}

TEST_F(RoutinesTest, CompanyVisibilityComesFromTheUserCompanies)
{
    addStatementFixture();
    // Company 92 exists but is never linked to the user, so existing alone must not make it
    // visible.
    session.exec(QStringLiteral("INSERT INTO zepra_fis.empresa (codigo_empresa, razao_social) VALUES (92, 'Oculta')"));
    // Copies the login as it is spelled in the user table, whatever its letter case. If no user
    // row matches, nothing is inserted and no error is raised; the check for company 91 below is
    // what would then fail.
    session.exec(QStringLiteral("INSERT INTO zepra.usuario_empresa (usuario, codigo_empresa)"
                                " SELECT usuario, 91 FROM zepra.usuario WHERE upper(usuario) = upper(:u)"),
                 {{QStringLiteral("u"), login()}});
    const QString routine = QStringLiteral("zepra.permissao_empresa");
    // 91 is linked to the user, 92 exists without a link, and 0 is a code this test creates no
    // company for.
    for (const auto &[codigo, visivel] : {std::pair{91, 1}, std::pair{92, 0}, std::pair{0, 0}}) {
        EXPECT_EQ(session.call(routine, {QStringLiteral(":codigo")}, {{QStringLiteral("codigo"), double(codigo)}}).toInt(),
                  visivel)
            << "empresa " << codigo;
    }
    // Uses the routine as an expression inside a WHERE clause, with a column as its argument, so
    // it is evaluated against table rows instead of one bound value. Of the two companies in the
    // IN list only 91 passes, hence a count of 1.
    const int visiveis = session.count(QStringLiteral("SELECT COUNT(*) FROM zepra_fis.empresa WHERE ")
                                       + session.database().dialect().routineCall(routine, {QStringLiteral("codigo_empresa")})
                                       + QStringLiteral(" = 1 AND codigo_empresa IN (91, 92)"));
    EXPECT_EQ(visiveis, 1);
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

TEST_F(RoutinesTest, SoNumeroKeepsOnlyDigits)
{
    struct Case {
        QVariant texto;
        QVariant digitos;
    };
    // The result is text, so leading zeros survive: "0007" stays "0007". Superscript digits do not
    // count as digits, and a text with no digits at all gives null, not an empty string.
    const Case cases[] = {
        {QStringLiteral("12.345.678/0001-90"), QStringLiteral("12345678000190")},
        {QStringLiteral("Ag. 0123-4 C/C 98765-0"), QStringLiteral("01234987650")},
        {QStringLiteral("0007"), QStringLiteral("0007")},
        {QStringLiteral("nº ²³ sem dígitos"), QVariant()},
        {QString(), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texto.toString().toStdString());
        const QVariant result = session.call(QStringLiteral("zepra.so_numero"), {QStringLiteral(":texto")},
                                             {{QStringLiteral("texto"), c.texto}});
        // An empty string and null both convert to an empty QString, so the comparison of texts
        // alone would not notice one returned for the other.
        EXPECT_EQ(result.isNull(), c.digitos.isNull());
        EXPECT_EQ(result.toString(), c.digitos.toString());
    }
}

TEST_F(RoutinesTest, PossuiFilhosTellsParentsFromLeaves)
{
    addStatementFixture();
    // The parent account goes in first because the next row names it as its parent.
    session.exec(QStringLiteral("INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, descricao,"
                                " codigo_conta_contabil_pai) VALUES (9401, 91, 'Grupo', NULL)"));
    session.exec(QStringLiteral("INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, descricao,"
                                " codigo_conta_contabil_pai) VALUES (9402, 91, 'Folha', 9401)"));
    // 9401 has a child, 9402 is that child and has none, and 9999 is not inserted here; an unknown
    // account is expected to answer 0 like a leaf.
    for (const auto &[conta, filhos] : {std::pair{9401, 1}, std::pair{9402, 0}, std::pair{9999, 0}}) {
        EXPECT_EQ(session.call(QStringLiteral("zepra_fis.pkg_conta_contabil.possui_filhos"), {QStringLiteral(":conta")},
                               {{QStringLiteral("conta"), double(conta)}})
                      .toInt(),
                  filhos)
            << "conta " << conta;
    }
}

// ---------------------------------------------------------------------------
// Error messages, from errors provoked on the engine
// ---------------------------------------------------------------------------

TEST_F(RoutinesTest, MensagemErroExplainsConstraintFailures)
{
    addStatementFixture();
    // The two engines put different details into their raw errors. The routine works from that
    // text alone, so for some failures the expected message depends on the engine.
    const bool pg = TestDatabase::usesPostgres();
    struct Case {
        const char *kind;
        QString statement;
        QString expected;
    };
    // Each statement is built to break one rule. The branch insert reuses key 9001 but takes the
    // new branch code 2, so the collision is on the key. The statement insert has the new id 9299
    // but repeats account 9101 and 2026-12-01, already taken by 9201. The long text has 81
    // characters against a limit of 80. The failed writes change no rows, so the cases can share
    // one fixture.
    const Case cases[] = {
        {"unique",
         QStringLiteral("INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome)"
                        " VALUES (9001, 901, 2, 'Outra')"),
         QStringLiteral("Registro já existe.\n"
                        "Já existe um registro em \"Agência\" com o mesmo valor em \"sequencial agência\".\n"
                        "Altere esses dados ou consulte o registro já cadastrado.")},
        // The server names the day and the account; the embedded engine neither.
        {"statement of the account and day",
         QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                        " data_movimento, situacao) VALUES (9299, 9101, '2026-12-01', 'A')"),
         QStringLiteral("Já existe um Extrato Importado para %1 nesta mesma Conta Corrente%2! É necessário excluí-lo\n"
                        "para conseguir importa-lo novamete! Por favor, verifique!")
             .arg(pg ? QStringLiteral("a data 01/12/2026") : QStringLiteral("esta data"),
                  pg ? QStringLiteral(" (555)") : QString())},
        {"referenced row missing",
         QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario,"
                        " valor) VALUES (92999, 8888, 1)"),
         pg ? QStringLiteral("Registro relacionado não encontrado.\n"
                             "O valor informado em \"id extrato bancário\" não existe em \"Extrato bancário\".\n"
                             "Informe um valor já cadastrado.")
            : QStringLiteral("Registro relacionado não encontrado ou ainda em uso.\n"
                             "Um código informado não existe no cadastro correspondente, ou este registro ainda é"
                             " usado por outros registros.\n"
                             "Confira os códigos informados ou exclua antes os registros que dependem deste.")},
        {"row still referenced", QStringLiteral("DELETE FROM zepra_fin.conta_corrente WHERE sequencial_conta_corrente = 9101"),
         pg ? QStringLiteral("Registro em uso.\n"
                             "Este registro de \"Conta corrente\" não pode ser excluído nem alterado porque ainda é"
                             " usado em \"Extrato bancário\".\n"
                             "Exclua ou altere antes os registros que dependem dele.")
            : QStringLiteral("Registro relacionado não encontrado ou ainda em uso.\n"
                             "Um código informado não existe no cadastro correspondente, ou este registro ainda é"
                             " usado por outros registros.\n"
                             "Confira os códigos informados ou exclua antes os registros que dependem deste.")},
        {"value too long",
         QStringLiteral("UPDATE zepra_fin.extrato_bancario_item SET documento = '%1' WHERE id_extrato_bancario_item = 92012")
             .arg(QString(81, QLatin1Char('x'))),
         pg ? QStringLiteral("Texto maior que o permitido.\n"
                             "Um dos textos informados passa de 80 caracteres.\n"
                             "Reduza o texto e tente novamente.")
            : QStringLiteral("Texto maior que o permitido.\n"
                             "O valor informado em \"documento\" de \"Extrato bancário item\" passa de 80 caracteres.\n"
                             "Reduza o texto e tente novamente.")},
        {"not null",
         QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                        " situacao) VALUES (9298, 9101, 'A')"),
         QStringLiteral("Campo obrigatório não preenchido.\n"
                        "Informe um valor em \"data movimento\" de \"Extrato bancário\".")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // The statement runs outside an explicit transaction, so its failure does not block the
        // call that asks the server for the message on the same connection.
        const std::optional<QString> raw = session.errorOf([&] { session.exec(c.statement); });
        // Guards the dereference of raw on the next line. ASSERT leaves the whole test, so the
        // cases after a statement that wrongly succeeds are not run.
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(mensagemErro(*raw), c.expected) << "raw: " << raw->toStdString();
    }
}

TEST_F(RoutinesTest, MensagemErroPassesOtherErrorsThrough)
{
    addStatementFixture();
    const std::optional<QString> raw = session.errorOf([&] {
        // The database refuses the status 'X', but with an error the routine has no wording for,
        // so the expected result is the raw text itself, unchanged.
        session.exec(QStringLiteral("UPDATE zepra_fin.extrato_bancario SET situacao = 'X' WHERE id_extrato_bancario = 9201"));
    });
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(mensagemErro(*raw), *raw);

    // Two lines that match no known error: both must come back, with the line break, not just the
    // first.
    const QString lines = QStringLiteral("Falha sem tradução\nsegunda linha do servidor");
    EXPECT_EQ(mensagemErro(lines), lines);
}

// ---------------------------------------------------------------------------
// Accounting inconsistencies and the entry trigger
// ---------------------------------------------------------------------------

TEST_F(RoutinesTest, EntryWithDeactivatedCommitmentFailsWithCtbOnline)
{
    addStatementFixture();
    struct Case {
        const char *kind;
        std::function<void()> write;
    };
    // Both ways of giving an entry the inactive commitment 9302: a new entry, and an existing one,
    // 92012, that had no commitment before. The lambdas only describe the write; errorOf runs them
    // in the loop.
    const Case cases[] = {
        {"insert", [&] { addEntry(92013, 9201, 9302.0); }},
        {"update", [&] {
             session.exec(QStringLiteral("UPDATE zepra_fin.extrato_bancario_item SET codigo_empenho = 9302"
                                         " WHERE id_extrato_bancario_item = 92012"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const std::optional<QString> raw = session.errorOf(c.write);
        ASSERT_TRUE(raw.has_value());
        // The raw text must carry both the marker CTB_ONLINE and the reason, with the commitment's
        // number and description, since the user has to know which one to correct.
        EXPECT_TRUE(raw->contains(QStringLiteral("CTB_ONLINE: Lançamento"))) << raw->toStdString();
        EXPECT_TRUE(raw->contains(QStringLiteral("O empenho 9302 (Encerrado) está desativado"))) << raw->toStdString();
    }
    // Neither write may leave a trace: entry 92013 does not exist and 92012 still has no
    // commitment.
    EXPECT_EQ(session.count(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item"
                                           " WHERE codigo_empenho = 9302")),
              0);

    // Active or no commitment: written as usual.
    addEntry(92014, 9201, 9301.0);
    addEntry(92015, 9201, QVariant());
    // Four entries: 92011 and 92012 from the fixture, plus 92014 and 92015 just added.
    EXPECT_EQ(session.count(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item"
                                           " WHERE id_extrato_bancario = 9201")),
              4);
}

TEST_F(RoutinesTest, ManyEntriesInOneStatementFailOnTheFirstThatCannotBePosted)
{
    addStatementFixture();
    // A second inactive commitment, so the two refused rows of a statement differ and can be told
    // apart.
    session.exec(QStringLiteral("INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo) VALUES (9303, 'Baixado', 0)"));
    const QString grava = QStringLiteral("zepra_fis.pkg_inconsistencia_contabil.grava_inconsistencia");
    const QString zera = QStringLiteral("zepra_fis.pkg_inconsistencia_contabil.zera_inconsistencia");
    // Written in the order of their keys: an active one, then the two that
    // cannot be posted; the first of those two is the one reported.
    const struct {
        // An empty failing key means that the case does not say which entry is reported. The
        // insert selects n in order, so 92021 is accepted with 9301 and 92022 fails on 9303 before
        // 92023 is reached. An UPDATE cannot fix the order of its rows, so there the test only
        // requires that the recorded key also appears in the error.
        const char *kind;
        QString statement;
        QString failing;
    } cases[] = {
        {"insert of several rows",
         QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario,"
                        " documento, valor, codigo_especie_movimento, codigo_empenho)"
                        " SELECT 92020 + n, 9201, 'L' || n, 1, 'DEP', CASE n WHEN 1 THEN 9301 WHEN 2 THEN 9303 ELSE 9302 END"
                        "   FROM (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) x ORDER BY n"),
         QStringLiteral("92022")},
        {"update of several rows",
         QStringLiteral("UPDATE zepra_fin.extrato_bancario_item"
                        "   SET codigo_empenho = CASE id_extrato_bancario_item WHEN 92011 THEN 9303 ELSE 9302 END"
                        " WHERE id_extrato_bancario_item IN (92011, 92012)"),
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Both steps are needed between cases. This call empties the session's pending list, and
        // the DELETE removes rows already recorded; skipping either would leave the first case's
        // inconsistency in the table and break the count of 1.
        session.call(zera);
        session.exec(QStringLiteral("DELETE FROM zepra_fis.inconsistencia_contabilizacao"));
        session.database().startTransaction();
        const std::optional<QString> raw = session.errorOf([&] { session.exec(c.statement); });
        // Rolls back before recording. The failed statement's work is gone by then, so the row
        // written by the next routine call has to come from the list the session keeps outside the
        // transaction.
        session.database().rollback();
        ASSERT_TRUE(raw && raw->contains(QLatin1String("CTB_ONLINE"))) << raw.value_or(QString()).toStdString();
        session.call(grava);
        // One inconsistency: the statement stops at the first entry.
        Query written(session.database());
        written.setSql(QStringLiteral("SELECT chave, descricao_erro FROM zepra_fis.inconsistencia_contabilizacao"));
        written.open();
        ASSERT_EQ(written.recordCount(), 1);
        if (!c.failing.isEmpty())
            EXPECT_EQ(written.fieldByName(QStringLiteral("chave")).asString(), c.failing);
        // Ties the two results together: the entry recorded in the table must be the one named in
        // the error the caller saw.
        EXPECT_TRUE(raw->contains(written.fieldByName(QStringLiteral("chave")).asString()));
        written.close();
    }
    // The whole insert is undone, including 92021, whose commitment was active. The fixture's
    // entries have lower keys and stay out of the count.
    EXPECT_EQ(session.count(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item"
                                           " WHERE id_extrato_bancario_item > 92020")),
              0);
}

TEST_F(RoutinesTest, InconsistenciesSurviveTheRollbackUntilCleared)
{
    addStatementFixture();
    const QString grava = QStringLiteral("zepra_fis.pkg_inconsistencia_contabil.grava_inconsistencia");
    const QString zera = QStringLiteral("zepra_fis.pkg_inconsistencia_contabil.zera_inconsistencia");
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM zepra_fis.inconsistencia_contabilizacao");

    session.database().startTransaction();
    const std::optional<QString> raw = session.errorOf([&] { addEntry(92013, 9201, 9302.0, QStringLiteral("NF 77")); });
    session.database().rollback();
    ASSERT_TRUE(raw.has_value() && raw->contains(QLatin1String("CTB_ONLINE")));
    // The entry itself did not survive, so what is recorded further down cannot be read back from
    // the entry table.
    EXPECT_EQ(session.count(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item"
                                           " WHERE id_extrato_bancario_item = 92013")),
              0);

    // Another session has nothing to record.
    Session other(testDb.openAnotherConnection());
    // The pending list belongs to the connection that failed, so calling the routine here must not
    // write the first session's entry.
    other.call(grava);
    EXPECT_EQ(session.count(rows), 0);

    session.call(grava);
    Query written(session.database());
    written.setSql(QStringLiteral("SELECT codigo_empresa, data, chave, especie, documento, descricao_erro"
                                  " FROM zepra_fis.inconsistencia_contabilizacao"));
    written.open();
    ASSERT_EQ(written.recordCount(), 1);
    // The insert of the entry gave neither company nor day. 91 is the company of account 9101 and
    // 2026-12-01 the day of statement 9201, so both were looked up through the statement.
    EXPECT_EQ(written.fieldByName(QStringLiteral("codigo_empresa")).asInteger(), 91);
    EXPECT_EQ(written.fieldByName(QStringLiteral("data")).asDate(), QDate(2026, 12, 1));
    EXPECT_EQ(written.fieldByName(QStringLiteral("chave")).asString(), QStringLiteral("92013"));
    EXPECT_EQ(written.fieldByName(QStringLiteral("especie")).asString(), QStringLiteral("DEP"));
    EXPECT_EQ(written.fieldByName(QStringLiteral("documento")).asString(), QStringLiteral("NF 77"));
    // Only the start is compared, which leaves room for further text after the reason.
    EXPECT_TRUE(written.fieldByName(QStringLiteral("descricao_erro")).asString().startsWith(
        QStringLiteral("O empenho 9302 (Encerrado) está desativado")));
    written.close();

    // Recording again writes the same list again; after clearing, nothing.
    session.call(grava);
    // Recording does not empty the list, so the second call adds the same inconsistency to the row
    // already there: 1 + 1 = 2.
    EXPECT_EQ(session.count(rows), 2);
    // Clears the pending list first and the recorded rows next; the call that follows then has
    // nothing to write. Deleting the rows alone would not do, because the list would be written
    // again.
    session.call(zera);
    session.exec(QStringLiteral("DELETE FROM zepra_fis.inconsistencia_contabilizacao"));
    session.call(grava);
    EXPECT_EQ(session.count(rows), 0);
}

TEST_F(RoutinesTest, EachSessionRecordsListsAndClearsOnlyItsOwnInconsistencies)
{
    addStatementFixture();
    const QString grava = QStringLiteral("zepra_fis.pkg_inconsistencia_contabil.grava_inconsistencia");
    const QString zera = QStringLiteral("zepra_fis.pkg_inconsistencia_contabil.zera_inconsistencia");
    const QString documents = QStringLiteral("SELECT documento FROM zepra_fis.inconsistencia_contabilizacao"
                                             " ORDER BY documento");
    // Reads the table through the given session, since what it returns is expected to depend on
    // who asks. The query has no filter on the session, only an ORDER BY that makes the lists
    // comparable.
    auto listed = [&documents](Session &on) {
        QStringList list;
        Query query(on.database());
        query.setSql(documents);
        query.open();
        for (; !query.eof(); query.next())
            list << query.field(0).asString();
        return list;
    };
    // Each session fails an entry of its own and records it, twice for the
    // first one so that equal rows are in play too.
    Session other(testDb.openAnotherConnection());
    // The two failures use different entry ids and documents, so a row found in the wrong list can
    // be traced to its session. Pointers are needed because each step must run on the connection
    // it belongs to.
    const struct {
        Session *on;
        int id;
        const char *documento;
    } failures[] = {{&session, 92013, "NF A"}, {&other, 92014, "NF B"}};
    for (const auto &f : failures) {
        f.on->database().startTransaction();
        const std::optional<QString> raw =
            f.on->errorOf([&] { addEntry(*f.on, f.id, 9201, 9302.0, QString::fromLatin1(f.documento)); });
        // Ends the first session's transaction before the second session starts its own, so they
        // do not hold locks against each other.
        f.on->database().rollback();
        ASSERT_TRUE(raw && raw->contains(QLatin1String("CTB_ONLINE")));
        f.on->call(grava);
    }
    // Only the first session records again, which gives it two equal rows while the other keeps
    // one. A listing that dropped duplicates would show a single "NF A".
    session.call(grava);

    EXPECT_EQ(listed(session), (QStringList{"NF A", "NF A"}));
    EXPECT_EQ(listed(other), QStringList{"NF B"});

    // The first session's clearing, as the error form runs it, leaves the
    // other's list whole.
    session.call(zera);
    // Has no WHERE clause and still must remove only this session's two rows; the other session's
    // "NF B" is checked right after.
    session.exec(QStringLiteral("DELETE FROM zepra_fis.inconsistencia_contabilizacao"));
    EXPECT_EQ(listed(session), QStringList());
    EXPECT_EQ(listed(other), QStringList{"NF B"});
    // Removes the other session's row through its own connection, the one that can see it.
    other.exec(QStringLiteral("DELETE FROM zepra_fis.inconsistencia_contabilizacao WHERE documento = 'NF B'"));
    EXPECT_EQ(listed(other), QStringList());
}

// ---------------------------------------------------------------------------
// Statements
// ---------------------------------------------------------------------------

TEST_F(RoutinesTest, ExcluiExtratoBancarioRemovesTheStatementWithItsEntries)
{
    addStatementFixture();
    // A second statement on the same account, with an entry of its own, is there to stay: it shows
    // that the routine deletes by the id it is given and not by account.
    addStatement(9202, QStringLiteral("2026-12-02"), QStringLiteral("A"));
    addEntry(92021, 9202, 9301.0);
    const QString statements = QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = :id");
    const QString entries = QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = :id");

    // Run with exec because the routine is called for its effect and has no result to read.
    session.exec(session.database().dialect().routineStatement(
                     QStringLiteral("zepra_fin.pkg_extrato_bancario.exclui_extrato_bancario"), {QStringLiteral(":id")}),
                 {{QStringLiteral("id"), 9201.0}});

    EXPECT_EQ(session.count(statements, {{QStringLiteral("id"), 9201.0}}), 0);
    // Counted separately from the statement, as entries left behind would not show in the first
    // count.
    EXPECT_EQ(session.count(entries, {{QStringLiteral("id"), 9201.0}}), 0);
    EXPECT_EQ(session.count(statements, {{QStringLiteral("id"), 9202.0}}), 1);
    EXPECT_EQ(session.count(entries, {{QStringLiteral("id"), 9202.0}}), 1);
}

TEST_F(RoutinesTest, ExcluiExtratoBancarioRefusesAReconciledStatement)
{
    addStatementFixture();
    // Status 'C' is what makes the routine refuse; the same call on the open statement 9201
    // succeeds in the test before.
    addStatement(9203, QStringLiteral("2026-12-03"), QStringLiteral("C"));
    addEntry(92031, 9203, QVariant());

    const std::optional<QString> raw = session.errorOf([&] {
        session.call(QStringLiteral("zepra_fin.pkg_extrato_bancario.exclui_extrato_bancario"), {QStringLiteral(":id")},
                     {{QStringLiteral("id"), 9203.0}});
    });
    ASSERT_TRUE(raw.has_value());
    // Compares the message as the user would get it, after mensagemErro, and in full, so no engine
    // text may remain around the routine's own sentence.
    EXPECT_EQ(mensagemErro(*raw),
              QStringLiteral("O extrato bancário está conciliado e não pode ser excluído. Desfaça a conciliação antes."));
    // The refusal must leave the statement's entry in place, with no half-done deletion.
    EXPECT_EQ(session.count(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item"
                                           " WHERE id_extrato_bancario = 9203")),
              1);
}

TEST_F(RoutinesTest, DesfazerConciliacaoReopensTheStatement)
{
    addStatementFixture();
    addStatement(9204, QStringLiteral("2026-12-04"), QStringLiteral("C"));
    // Not passed to the routine. It keeps the status 'D' and its reconciliation data, so a routine
    // that reopened more than the requested statement would be noticed.
    addStatement(9205, QStringLiteral("2026-12-05"), QStringLiteral("D"));
    addEntry(92041, 9204, 9301.0);

    session.database().startTransaction();
    session.exec(session.database().dialect().routineStatement(
                     QStringLiteral("zepra_fin.pkg_extrato_bancario_item.desfazer_conciliacao"), {QStringLiteral(":id")}),
                 {{QStringLiteral("id"), 9204.0}});
    // Commits before reading, so the checks see the state that was stored for good.
    session.database().commit();

    Query statement(session.database());
    statement.setSql(QStringLiteral("SELECT id_extrato_bancario, situacao, data_conciliacao, usuario_conciliacao"
                                    " FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario IN (9204, 9205)"
                                    " ORDER BY id_extrato_bancario"));
    statement.open();
    ASSERT_EQ(statement.recordCount(), 2);
    // The ORDER BY puts 9204 first. It must be back to 'A' with date and user null, the same shape
    // addStatement gives a statement that was never reconciled.
    EXPECT_EQ(statement.fieldByName(QStringLiteral("situacao")).asString(), QStringLiteral("A"));
    EXPECT_TRUE(statement.fieldByName(QStringLiteral("data_conciliacao")).isNull());
    EXPECT_TRUE(statement.fieldByName(QStringLiteral("usuario_conciliacao")).isNull());
    statement.next();
    // Second row, 9205: status and user are as inserted.
    EXPECT_EQ(statement.fieldByName(QStringLiteral("situacao")).asString(), QStringLiteral("D"));
    EXPECT_FALSE(statement.fieldByName(QStringLiteral("usuario_conciliacao")).isNull());
    // Undoing the reconciliation changes the statement only; its entry 92041 stays.
    EXPECT_EQ(session.count(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item"
                                           " WHERE id_extrato_bancario = 9204")),
              1);
}

} // namespace

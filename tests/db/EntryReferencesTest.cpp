// The references of statement entries to the lookup tables on the server:
// a missing or still used lookup row fails with the words, fields and
// translation of the engine's own foreign key, in the order the engine
// finds it, and two sessions wait on each other as they did.

#include "TestDatabase.h"
#include "src/platform/db/Connection.h"
#include "src/platform/db/DbError.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <ostream>

namespace {

// What a client learns of a failed statement, field by field.
struct ServerError {
    // A default-constructed value, with every field empty, stands for success; the tests compare
    // with ServerError() to say that a statement went through.
    QString sqlstate, message, detail, constraint, table, column, schema;
    bool operator==(const ServerError &) const = default;
};

std::ostream &operator<<(std::ostream &out, const ServerError &e)
{
    const QStringList fields{e.sqlstate, e.message, e.detail, e.constraint, e.table, e.column, e.schema};
    return out << fields.join(QLatin1String(" | ")).toStdString();
}

ServerError errorFields(const PGresult *result)
{
    // libpq returns a null pointer for a field the server did not send. fromUtf8 turns that into a
    // null QString, which compares equal to an empty one, so expected values can leave such fields
    // as QString().
    auto field = [result](int code) { return QString::fromUtf8(PQresultErrorField(result, code)); };
    return {field(PG_DIAG_SQLSTATE),        field(PG_DIAG_MESSAGE_PRIMARY), field(PG_DIAG_MESSAGE_DETAIL),
            field(PG_DIAG_CONSTRAINT_NAME), field(PG_DIAG_TABLE_NAME),      field(PG_DIAG_COLUMN_NAME),
            field(PG_DIAG_SCHEMA_NAME)};
}

// One session spoken to through libpq, so that a statement can be left
// running while another session acts.
class Session {
public:
    // Borrows the libpq handle of an already open Qt connection and never closes it. The
    // connection has to stay open for as long as the Session is used.
    explicit Session(const QString &connectionName)
        : m_handle(zepra::db::postgresHandle(QSqlDatabase::database(connectionName)))
    {
    }

    // Empty when the statement succeeded.
    ServerError run(const QString &sql)
    {
        // Blocks until the server has answered. Use send and finish separately when the statement
        // is expected to wait for a lock that the same thread must release.
        send(sql);
        return finish();
    }

    // Returns without waiting for the server. Every send needs a finish before the next statement
    // on this session, since libpq refuses a new command while results are pending. ASSERT leaves
    // only this function, so the caller goes on after a failed send.
    void send(const QString &sql) { ASSERT_EQ(PQsendQuery(m_handle, sql.toUtf8().constData()), 1); }

    ServerError finish()
    {
        ServerError error;
        // libpq needs PQgetResult called until it returns null before the connection takes another
        // command, so the loop does not stop at an error. Should several results fail, the last
        // one is kept.
        while (PGresult *result = PQgetResult(m_handle)) {
            if (PQresultStatus(result) == PGRES_FATAL_ERROR)
                error = errorFields(result);
            PQclear(result);
        }
        return error;
    }

    // The first value of the first row, as text.
    QString scalar(const QString &sql)
    {
        PGresult *result = PQexec(m_handle, sql.toUtf8().constData());
        // A failed query gives its error text instead of a value, so a comparison with an expected
        // count fails and shows the reason. A NULL value, or a result without rows, gives empty
        // text.
        const QString text = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                                 ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                                 : QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
        return text;
    }

    // The server process of this session, as pg_blocking_pids expects it in waitsForLock.
    int pid() const { return PQbackendPID(m_handle); }

private:
    // Not owned: the Qt connection closes it.
    PGconn *m_handle;
};

// Without its schema, because the server's messages name the table alone and send the schema in a
// field of its own.
const char *const kItem = "extrato_bancario_item";

// The error for an entry that points to a row that does not exist; 23503 is foreign_key_violation.
// With column codigo_cliente, value 99 and parent cliente the detail reads: Key
// (codigo_cliente)=(99) is not present in table "cliente".
ServerError missingParent(const QString &constraint, const QString &column, const QString &value, const QString &parent)
{
    return {QStringLiteral("23503"),
            QStringLiteral("insert or update on table \"%1\" violates foreign key constraint \"%2\"")
                .arg(QLatin1String(kItem), constraint),
            QStringLiteral("Key (%1)=(%2) is not present in table \"%3\".").arg(column, value, parent),
            constraint,
            QLatin1String(kItem),
            QString(),
            QStringLiteral("zepra_fin")};
}

// The error for removing or rekeying a row that entries still use. The message opens with the
// referenced table, yet the table and schema fields still name the entries, because the constraint
// belongs to them. The column field stays empty in both kinds of error.
ServerError parentInUse(const QString &constraint, const QString &column, const QString &value, const QString &parent)
{
    return {QStringLiteral("23503"),
            QStringLiteral("update or delete on table \"%1\" violates foreign key constraint \"%2\" on table \"%3\"")
                .arg(parent, constraint, QLatin1String(kItem)),
            QStringLiteral("Key (%1)=(%2) is still referenced from table \"%3\".").arg(column, value, QLatin1String(kItem)),
            constraint,
            QLatin1String(kItem),
            QString(),
            QStringLiteral("zepra_fin")};
}

// One reference of the entries to the statement or a lookup table, with a
// row of that table the fixture adds and a code no row has.
struct Reference {
    // Appears in the expected messages and labels the traces of the loops over the references.
    const char *constraint;
    // The referencing column in the entries and the key of the referenced table have the same
    // name, so this one field serves the SQL on both sides.
    const char *column;
    const char *schema;
    const char *parent;
    // The row SetUp adds with insertRow. Text codes carry their SQL quotes here.
    const char *existing; // as SQL
    const char *missing;  // as SQL
    // The missing code as the server prints it in the detail, without the SQL quotes: QQ where
    // missing is 'QQ'.
    const char *missingText;
    // A key no row has yet, the target when a test tries to change existing.
    const char *otherKey; // as SQL, free
    // The tests set it to the text 'Outra', so it has to be a text column.
    const char *plainColumn; // one that is no key
    // With readableParent, the names the translated message shows to the user. They hold accented
    // letters and are read as UTF-8.
    const char *readableColumn;
    const char *readableParent;
    // Also used with codes other than existing, by the tests that need rows of their own. For a
    // statement the code is added to the date as well, so that two codes never get the same date.
    const char *insertRow; // a row of the referenced table with the code %1
    // When false, the column may be NULL, which refers to nothing and is not checked.
    bool required;         // an entry must have one
    // Tests use it to tell a delete that must fail while entries exist from one that takes them
    // along.
    bool cascades;         // deleting a used row deletes its entries

    QString qualifiedParent() const { return QStringLiteral("%1.%2").arg(QLatin1String(schema), QLatin1String(parent)); }
    // Drops the SQL quotes, as the server does in the detail: 'ZZ1' becomes ZZ1, and 9901 stays as
    // it is.
    QString existingText() const { return QString::fromLatin1(existing).remove(QLatin1Char('\'')); }
};

// In the order the keys were declared.
const Reference kReferences[] = {
    {"fk_extrato_bancario_item_extrato", "id_extrato_bancario", "zepra_fin", "extrato_bancario", "9901", "99", "99",
     "9909", "usuario_criacao", "id extrato bancário", "Extrato bancário",
     "INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento)"
     " VALUES (%1, 1, DATE '2027-01-01' + %1)",
     true, true},
    {"fk_extrato_bancario_item_historico", "codigo_historico_bancario", "zepra_fin", "historico_bancario", "9901",
     "99", "99", "9909", "descricao", "código histórico bancário", "Histórico bancário",
     "INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao) VALUES (%1, 'Teste')", false,
     false},
    {"fk_extrato_bancario_item_especie", "codigo_especie_movimento", "zepra_fin", "especie_movimento", "'ZZ1'", "'QQ'",
     "QQ", "'ZZ9'", "descricao", "código espécie movimento", "Espécie movimento",
     "INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES (%1, 'Teste', 'C')",
     false, false},
    {"fk_extrato_bancario_item_cliente", "codigo_cliente", "zepra_fin", "cliente", "9901", "99", "99", "9909",
     "razao_social", "código cliente", "Cliente",
     "INSERT INTO zepra_fin.cliente (codigo_cliente, razao_social) VALUES (%1, 'Teste')", false, false},
    {"fk_extrato_bancario_item_empenho", "codigo_empenho", "zepra_ger", "empenho", "9901", "99", "99", "9909",
     "descricao", "código empenho", "Empenho",
     "INSERT INTO zepra_ger.empenho (codigo_empenho, descricao) VALUES (%1, 'Teste')", false, false},
    {"fk_extrato_bancario_item_objeto_custo", "codigo_objeto_custo", "zepra_ger", "objeto_custo", "9901", "99", "99",
     "9909", "descricao", "código objeto custo", "Objeto custo",
     "INSERT INTO zepra_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (%1, 'Teste')", false, false},
};

// Finds a reference by its column, which is unique in the table. The result points into the
// constant array and stays valid for the whole run.
const Reference &reference(const char *column)
{
    for (const Reference &r : kReferences)
        if (qstrcmp(r.column, column) == 0)
            return r;
    // An unknown column is a mistake in the test itself, and there is no row to return a reference
    // to, so the run ends here.
    std::abort();
}

// Takes the value as text because callers pass codes of their own as well as missingText.
ServerError missingParent(const Reference &r, const QString &value)
{
    return missingParent(QLatin1String(r.constraint), QLatin1String(r.column), value, QLatin1String(r.parent));
}

ServerError parentInUse(const Reference &r, const QString &value)
{
    return parentInUse(QLatin1String(r.constraint), QLatin1String(r.column), value, QLatin1String(r.parent));
}

// The text a user gets for parentInUse. It does not depend on the code, so a delete and a key
// change of the same table share it.
QString inUseTranslation(const Reference &r)
{
    return QStringLiteral("Registro em uso.\n"
                          "Este registro de \"%1\" não pode ser excluído nem alterado porque ainda é usado em"
                          " \"Extrato bancário item\".\n"
                          "Exclua ou altere antes os registros que dependem dele.")
        .arg(QString::fromUtf8(r.readableParent));
}

// Gives each test a database with one unused row per reference, and a session to run statements
// in. Statements outside an explicit transaction commit on their own, so what one step writes is
// there for the next.
class EntryReferencesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests may rely on
        // PostgreSQL throughout.
        if (!TestDatabase::usesPostgres())
            GTEST_SKIP() << "the embedded engine keeps its declared foreign keys";
        // A statement and one row of each lookup table that nothing else
        // uses, a deactivated commitment, and an entry of a demo statement
        // that references nothing else.
        for (const Reference &r : kReferences)
            ASSERT_EQ(session.run(QString::fromLatin1(r.insertRow).arg(QLatin1String(r.existing))), ServerError())
                << r.insertRow;
        // Entry 99001 is the one updateEntry moves from code to code. Commitment 9902 exists, so
        // it satisfies the foreign key, but it is marked inactive with ativo 0.
        for (const char *sql : {
                 "INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo) VALUES (9902, 'Encerrado', 0)",
                 "INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, valor)"
                 " VALUES (99001, 1, 1)",
             })
            ASSERT_EQ(session.run(QString::fromLatin1(sql)), ServerError()) << sql;
    }

    // The text the user reads for the failure of the statement.
    QString translationOf(const QString &sql)
    {
        // Runs the statement once more, through Qt, to get the message the application would see.
        // This is meant for statements that fail: a failed one leaves nothing behind, while one
        // that succeeds is carried out.
        QSqlQuery query(QSqlDatabase::database(m_db.connectionName()));
        if (query.exec(sql))
            return QStringLiteral("(succeeded)");
        // The raw message goes back to the server as a bound value, because the translation is a
        // database function.
        const QString raw = zepra::db::DbError::from(query.lastError()).message();
        QSqlQuery translate(QSqlDatabase::database(m_db.connectionName()));
        translate.prepare(QStringLiteral("SELECT zepra.pkg_erro_mensagem_erro(:mensagem)"));
        translate.bindValue(QStringLiteral(":mensagem"), raw);
        // Returns the error of the translation itself, so that a failure there shows up in the
        // comparison instead of as empty text.
        if (!translate.exec() || !translate.next())
            return translate.lastError().text();
        return translate.value(0).toString();
    }

    // A shorthand for checking counts, which come back as text and are compared with strings such
    // as "0".
    QString value(const QString &sql) { return session.scalar(sql); }

    // An entry of demo statement 1 unless the reference is the statement.
    static QString insertEntry(int id, const Reference &r, const char *key)
    {
        // For codigo_cliente and key 99, insertEntry(99002, ...) gives the columns
        // id_extrato_bancario_item, valor, codigo_cliente, id_extrato_bancario with the values
        // 99002, 1, 99, 1. The key goes in as SQL, so text codes must bring their quotes.
        QStringList columns{QStringLiteral("id_extrato_bancario_item"), QStringLiteral("valor")};
        QStringList values{QString::number(id), QStringLiteral("1")};
        columns << QLatin1String(r.column);
        values << QLatin1String(key);
        // The entry needs a statement, but naming the column twice would be an SQL error, so
        // statement 1 is added only when the reference tested is another one.
        if (qstrcmp(r.column, "id_extrato_bancario") != 0) {
            columns << QStringLiteral("id_extrato_bancario");
            values << QStringLiteral("1");
        }
        return QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (%1) VALUES (%2)")
            .arg(columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
    }

    static QString updateEntry(int id, const Reference &r, const char *key)
    {
        // The first call fills %1 and %2 together; the second then fills %3, the lowest place
        // left.
        return QStringLiteral("UPDATE zepra_fin.extrato_bancario_item SET %1 = %2 WHERE id_extrato_bancario_item = %3")
            .arg(QLatin1String(r.column), QLatin1String(key))
            .arg(id);
    }

    TestDatabase m_db;
    // Must stay below m_db: members are initialised in the order they are declared, and this one
    // needs the connection m_db has set up.
    Session session{m_db.connectionName()};
};

TEST_F(EntryReferencesTest, MissingLookupRowFailsAsTheForeignKeyDid)
{
    // Each reference is broken once by a new entry and once by a change to entry 99001. The
    // translated text is the same for both, since it names the column and the table but not the
    // code.
    for (const Reference &r : kReferences) {
        SCOPED_TRACE(r.constraint);
        const QString translation = QStringLiteral("Registro relacionado não encontrado.\n"
                                                   "O valor informado em \"%1\" não existe em \"%2\".\n"
                                                   "Informe um valor já cadastrado.")
                                        .arg(QString::fromUtf8(r.readableColumn), QString::fromUtf8(r.readableParent));
        for (const QString &sql : {insertEntry(99002, r, r.missing), updateEntry(99001, r, r.missing)}) {
            SCOPED_TRACE(sql.toStdString());
            // run and translationOf each execute the statement. That works because the first
            // attempt fails and changes nothing.
            EXPECT_EQ(session.run(sql), missingParent(r, QLatin1String(r.missingText)));
            EXPECT_EQ(translationOf(sql), translation);
        }
        // Covers both ways of writing: 99002 must not exist, and no entry, 99001 included, may
        // hold the missing code.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item"
                                       " WHERE id_extrato_bancario_item = 99002 OR %1 = %2")
                            .arg(QLatin1String(r.column), QLatin1String(r.missing))),
                  QStringLiteral("0"));
    }
}

TEST_F(EntryReferencesTest, ExistingLookupRowOrNoCodeIsWritten)
{
    // Counted up before use, so the first entry is 99011. Six references with two keys each make
    // twelve entries, 99011 to 99022.
    int id = 99010;
    for (const Reference &r : kReferences) {
        SCOPED_TRACE(r.constraint);
        // The entry of the statement goes back to its demo statement.
        for (const char *key : {r.existing, r.required ? "1" : "NULL"}) {
            // Both a new entry and entry 99001 take the key. The existing code comes first and the
            // neutral one second, so that 99001 has let go of the code when the count below is
            // taken.
            ++id;
            EXPECT_EQ(session.run(insertEntry(id, r, key)), ServerError()) << key;
            EXPECT_EQ(session.run(updateEntry(99001, r, key)), ServerError()) << key;
        }
        // One entry is left with the code: the one inserted with it. Entry 99001 has already moved
        // on to NULL, or to statement 1.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE %1 = %2")
                            .arg(QLatin1String(r.column), QLatin1String(r.existing))),
                  QStringLiteral("1"));
    }
    // Compares with the number of ids handed out, twelve here, so an insert that reported success
    // without writing its entry would show.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario_item"
                                   " BETWEEN 99011 AND %1")
                        .arg(id)),
              QString::number(id - 99010));
}

// Rows are written in the order listed, which is that of their keys; each lists the codes of its
// references in the order they are declared, NULL when it has none.
QString insertRows(const QStringList &rows)
{
    // Each row is the text between the parentheses: entry, statement, amount, then the five codes.
    // In "99201, 1, 1, NULL, 'ZZ1', 96, 95, 94" the client is 96, the commitment 95 and the cost
    // object 94.
    QStringList values;
    for (const QString &row : rows)
        values << QLatin1Char('(') + row + QLatin1Char(')');
    return QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario,"
                          " valor, codigo_historico_bancario, codigo_especie_movimento, codigo_cliente, codigo_empenho,"
                          " codigo_objeto_custo) VALUES %1")
        .arg(values.join(QLatin1String(", ")));
}

TEST_F(EntryReferencesTest, TheFirstFailureInTheOrderWrittenThenDeclaredIsRaised)
{
    // Two entries without any lookup code, for the cases that update instead of insert.
    ASSERT_EQ(session.run(insertRows({QStringLiteral("99101, 1, 1, NULL, NULL, NULL, NULL, NULL"),
                                      QStringLiteral("99102, 1, 1, NULL, NULL, NULL, NULL, NULL")})),
              ServerError());
    // Within a case the missing numeric codes differ, so the value in the detail tells which check
    // failed first. In the update of several rows, a CASE without ELSE gives NULL to the other
    // entry: 99101 gets cost object 91, 99102 gets history 90. The expected error is 91, because
    // its entry comes first although history is declared earlier.
    const struct {
        const char *kind;
        QString sql;
        ServerError expected;
    } cases[] = {
        {"later rows fail on the same reference",
         insertRows({QStringLiteral("99201, 1, 1, 9901, 'ZZ1', 9901, 9901, 9901"),
                     QStringLiteral("99202, 1, 1, 98, NULL, NULL, NULL, NULL"),
                     QStringLiteral("99203, 1, 1, 97, NULL, NULL, NULL, NULL")}),
         missingParent(reference("codigo_historico_bancario"), QStringLiteral("98"))},
        {"an earlier row wins over an earlier declared reference",
         insertRows({QStringLiteral("99201, 1, 1, NULL, NULL, NULL, 98, NULL"),
                     QStringLiteral("99202, 1, 1, 97, NULL, NULL, NULL, NULL")}),
         missingParent(reference("codigo_empenho"), QStringLiteral("98"))},
        {"one row with two missing: the first declared",
         insertRows({QStringLiteral("99201, 1, 1, NULL, 'ZZ1', 96, 95, 94")}),
         missingParent(reference("codigo_cliente"), QStringLiteral("96"))},
        {"one row with the first and the last missing",
         insertRows({QStringLiteral("99201, 1, 1, 93, NULL, NULL, NULL, 92")}),
         missingParent(reference("codigo_historico_bancario"), QStringLiteral("93"))},
        {"update of several rows",
         QStringLiteral("UPDATE zepra_fin.extrato_bancario_item"
                        "   SET codigo_objeto_custo = CASE id_extrato_bancario_item WHEN 99101 THEN 91 END,"
                        "       codigo_historico_bancario = CASE id_extrato_bancario_item WHEN 99102 THEN 90 END"
                        " WHERE id_extrato_bancario_item IN (99101, 99102)"),
         missingParent(reference("codigo_objeto_custo"), QStringLiteral("91"))},
        {"a missing statement comes first on its entry",
         insertRows({QStringLiteral("99201, 1, 1, NULL, NULL, NULL, NULL, NULL"),
                     QStringLiteral("99202, 87, 1, 86, 'QQ', NULL, NULL, NULL")}),
         missingParent(reference("id_extrato_bancario"), QStringLiteral("87"))},
        {"a missing statement on a later entry comes after",
         insertRows({QStringLiteral("99201, 1, 1, NULL, NULL, NULL, NULL, 85"),
                     QStringLiteral("99202, 84, 1, NULL, NULL, NULL, NULL, NULL")}),
         missingParent(reference("codigo_objeto_custo"), QStringLiteral("85"))},
        {"update of the statement and a code of one entry",
         QStringLiteral("UPDATE zepra_fin.extrato_bancario_item SET codigo_historico_bancario = 83,"
                        " id_extrato_bancario = 82 WHERE id_extrato_bancario_item = 99101"),
         missingParent(reference("id_extrato_bancario"), QStringLiteral("82"))},
        {"update that keeps one code and changes another",
         QStringLiteral("UPDATE zepra_fin.extrato_bancario_item SET codigo_historico_bancario = 9901,"
                        " codigo_especie_movimento = 'QQ' WHERE id_extrato_bancario_item = 99101"),
         missingParent(reference("codigo_especie_movimento"), QStringLiteral("QQ"))},
        // The references are checked before the entries are posted.
        {"insert: missing lookup row after an entry that cannot be posted",
         insertRows({QStringLiteral("99201, 1, 1, NULL, NULL, NULL, 9902, NULL"),
                     QStringLiteral("99202, 1, 1, 89, NULL, NULL, NULL, NULL")}),
         missingParent(reference("codigo_historico_bancario"), QStringLiteral("89"))},
        {"update: missing lookup row after an entry that cannot be posted",
         QStringLiteral("UPDATE zepra_fin.extrato_bancario_item"
                        "   SET codigo_empenho = CASE id_extrato_bancario_item WHEN 99101 THEN 9902 END,"
                        "       codigo_cliente = CASE id_extrato_bancario_item WHEN 99102 THEN 88 END"
                        " WHERE id_extrato_bancario_item IN (99101, 99102)"),
         missingParent(reference("codigo_cliente"), QStringLiteral("88"))},
    };
    // Each statement must fail as a whole, so the cases can reuse ids 99201 to 99203 and do not
    // depend on the order they run in.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(session.run(c.sql), c.expected);
    }
    // No id above 99200 may exist, and 99101 and 99102 must still have statement 1 and none of the
    // codes the updates tried to set.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario_item > 99200"
                                   "    OR (id_extrato_bancario_item > 99100 AND (codigo_historico_bancario IS NOT NULL"
                                   "        OR codigo_objeto_custo IS NOT NULL OR codigo_empenho IS NOT NULL"
                                   "        OR id_extrato_bancario <> 1))")),
              QStringLiteral("0"));
}

TEST_F(EntryReferencesTest, UsedLookupRowIsNeitherDeletedNorRekeyed)
{
    int id = 99300;
    for (const Reference &r : kReferences) {
        // Deleting a used statement succeeds and takes its entries, so it has a test of its own,
        // DeletedStatementTakesItsEntries.
        if (r.cascades)
            continue;
        SCOPED_TRACE(r.constraint);
        // Puts the lookup row in use; from here until this entry is deleted, its key has to stay.
        ASSERT_EQ(session.run(insertEntry(++id, r, r.existing)), ServerError());
        const QString key = QStringLiteral("%1 = %2").arg(QLatin1String(r.column), QLatin1String(r.existing));
        const ServerError inUse = parentInUse(r, r.existingText());
        const QString translation = inUseTranslation(r);
        // The two ways to lose a key: deleting the row, and changing its code to the free
        // otherKey. Both give the same error and the same text.
        for (const QString &sql :
             {QStringLiteral("DELETE FROM %1 WHERE %2").arg(r.qualifiedParent(), key),
              QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                  .arg(r.qualifiedParent(), QLatin1String(r.column), QLatin1String(r.otherKey), key)}) {
            SCOPED_TRACE(sql.toStdString());
            EXPECT_EQ(session.run(sql), inUse);
            EXPECT_EQ(translationOf(sql), translation);
        }
        // Other columns change freely, and the key may go if the same
        // statement puts it back.
        EXPECT_EQ(session.run(QStringLiteral("UPDATE %1 SET %2 = 'Outra' WHERE %3")
                                  .arg(r.qualifiedParent(), QLatin1String(r.plainColumn), key)),
                  ServerError());
        // The delete and the insert are one statement, so by the time the reference is judged the
        // key is back. Run as two statements, the delete would fail.
        EXPECT_EQ(session.run(QStringLiteral("WITH fora AS (DELETE FROM %1 WHERE %2 RETURNING *)"
                                             " INSERT INTO %1 SELECT * FROM fora")
                                  .arg(r.qualifiedParent(), key)),
                  ServerError());
        // The refused statements and the round trip together leave exactly one row with the key.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(r.qualifiedParent(), key)),
                  QStringLiteral("1"));

        // Once unused: rekeyed, then deleted.
        ASSERT_EQ(session.run(QStringLiteral("DELETE FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario_item = %1")
                                  .arg(id)),
                  ServerError());
        // The key change comes first because the delete that follows looks the row up under its
        // new code.
        EXPECT_EQ(session.run(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                                  .arg(r.qualifiedParent(), QLatin1String(r.column), QLatin1String(r.otherKey), key)),
                  ServerError());
        EXPECT_EQ(session.run(QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                                  .arg(r.qualifiedParent(), QLatin1String(r.column), QLatin1String(r.otherKey))),
                  ServerError());
        // Looks for both codes, so a row left under either the old or the new key is found.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN (%3, %4)")
                            .arg(r.qualifiedParent(), QLatin1String(r.column), QLatin1String(r.existing),
                                 QLatin1String(r.otherKey))),
                  QStringLiteral("0"));
    }
}

TEST_F(EntryReferencesTest, UsedLookupTableIsTruncatedOnlyWithTheEntries)
{
    int id = 99400;
    // The client must come first: insertEntry puts its entry in statement 1, which the truncation
    // of the statements in the second round removes. Statement 9901, needed in that round,
    // survives the first, which empties only the clients and the entries.
    for (const char *column : {"codigo_cliente", "id_extrato_bancario"}) {
        const Reference &r = reference(column);
        SCOPED_TRACE(r.constraint);
        ASSERT_EQ(session.run(insertEntry(++id, r, r.existing)), ServerError());
        // 0A000 is feature_not_supported, not a key violation, and it comes without constraint,
        // table, column or schema. The statement reference is refused in the same way, as its
        // cascade applies to DELETE and not to TRUNCATE.
        const ServerError refused{QStringLiteral("0A000"),
                                  QStringLiteral("cannot truncate a table referenced in a foreign key constraint"),
                                  QStringLiteral("Table \"extrato_bancario_item\" references \"%1\".")
                                      .arg(QLatin1String(r.parent)),
                                  {},
                                  {},
                                  {},
                                  {}};
        EXPECT_EQ(session.run(QStringLiteral("TRUNCATE %1").arg(r.qualifiedParent())), refused);
        // The refused truncation must have left the row in place.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                            .arg(r.qualifiedParent(), QLatin1String(r.column), QLatin1String(r.existing))),
                  QStringLiteral("1"));

        // Naming the entries in the same command satisfies the server, since no referencing table
        // is left out.
        EXPECT_EQ(session.run(QStringLiteral("TRUNCATE %1, zepra_fin.extrato_bancario_item").arg(r.qualifiedParent())),
                  ServerError());
        // Adds the two counts, so zero means that both tables are empty.
        EXPECT_EQ(value(QStringLiteral("SELECT (SELECT COUNT(*) FROM %1)"
                                       " + (SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item)")
                            .arg(r.qualifiedParent())),
                  QStringLiteral("0"));
    }
}

// A statement goes with its entries, at once or through the routine that
// removes it; while entries use it, its code stays.
TEST_F(EntryReferencesTest, DeletedStatementTakesItsEntries)
{
    const Reference &statement = reference("id_extrato_bancario");
    // SetUp has already added statement 9901. With these two there is one for each role: 9901 and
    // 9903 are deleted together, 9904 through the routine.
    for (int code : {9903, 9904})
        ASSERT_EQ(session.run(QString::fromLatin1(statement.insertRow).arg(code)), ServerError());
    // Statements 9901, 9903 and 9904 get two, one and two entries. Entries 99501 and 99505 also
    // use client 9901, which the last step deletes.
    for (const char *sql : {
             "INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, valor,"
             " codigo_cliente) VALUES (99501, 9901, 1, 9901), (99502, 9901, 2, NULL), (99503, 9903, 3, NULL),"
             " (99504, 9904, 4, NULL), (99505, 9904, 5, 9901)",
         })
        ASSERT_EQ(session.run(QString::fromLatin1(sql)), ServerError()) << sql;
    // Takes the ids as an SQL list, such as "9901, 9903", and gives the count as text.
    auto entriesOf = [this](const char *statements) {
        return value(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario IN (%1)")
                         .arg(QLatin1String(statements)));
    };
    // Taken before anything is deleted, to show later that the entries of statement 1 were not
    // touched. Entry 99001 is among them.
    const QString demoEntries = entriesOf("1");

    // a code in use is kept, other columns change
    const QString rekey = QStringLiteral("UPDATE zepra_fin.extrato_bancario SET id_extrato_bancario = 9909"
                                         " WHERE id_extrato_bancario = 9901");
    // The cascade covers deletion only; changing the code of a used statement fails like that of
    // any lookup row.
    EXPECT_EQ(session.run(rekey), parentInUse(statement, QStringLiteral("9901")));
    EXPECT_EQ(translationOf(rekey), inUseTranslation(statement));
    EXPECT_EQ(session.run(QStringLiteral("UPDATE zepra_fin.extrato_bancario SET usuario_criacao = 'Outra'"
                                         " WHERE id_extrato_bancario = 9901")),
              ServerError());
    // Still both entries, 99501 and 99502, after the refused key change and the accepted change of
    // another column.
    EXPECT_EQ(entriesOf("9901"), QStringLiteral("2"));

    // two statements in one delete take their entries, and only theirs
    EXPECT_EQ(session.run(QStringLiteral("DELETE FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario IN (9901, 9903)")),
              ServerError());
    EXPECT_EQ(entriesOf("9901, 9903"), QStringLiteral("0"));
    // Statement 9904 was not in the delete, so its two entries stay until the routine is called.
    EXPECT_EQ(entriesOf("9904"), QStringLiteral("2"));
    EXPECT_EQ(entriesOf("1"), demoEntries);

    // the routine removes the entries itself first
    EXPECT_EQ(session.run(QStringLiteral("SELECT zepra_fin.pkg_extrato_bancario_exclui_extrato_bancario(9904)")),
              ServerError());
    EXPECT_EQ(entriesOf("9904"), QStringLiteral("0"));
    // Counts the statements themselves, as the checks so far looked at their entries.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario"
                                   " WHERE id_extrato_bancario IN (9901, 9903, 9904)")),
              QStringLiteral("0"));

    // the lookup row the deleted entries used is free again
    EXPECT_EQ(session.run(QStringLiteral("DELETE FROM zepra_fin.cliente WHERE codigo_cliente = 9901")), ServerError());
}

// True once the session with this backend waits for a lock another holds.
bool waitsForLock(Session &observer, int pid)
{
    // Asks every 20 ms for up to 20 seconds and gives false if the wait never shows. The observer
    // has to be a session with nothing pending, so it cannot be the one that waits.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        // pg_blocking_pids gives an empty array for a process that is not waiting, so cardinality
        // is 0. PostgreSQL writes a true boolean as t.
        if (observer.scalar(QStringLiteral("SELECT cardinality(pg_blocking_pids(%1)) > 0").arg(pid)) == QLatin1String("t"))
            return true;
        QThread::msleep(20);
    }
    return false;
}

// One session removes a lookup row or a statement while another writes an
// entry that uses it (a new one, or one already there that takes its code):
// the second to come waits for the first, and the outcome follows what the
// first one did with its transaction. A deleted statement takes the entries
// the other session wrote to it.
TEST_F(EntryReferencesTest, ConcurrentDeleteAndWriteWaitForEachOther)
{
    // Two connections besides the fixture's, since a transaction belongs to one connection. The
    // fixture's session stays outside both, adds the rows and watches the lock.
    Session deleting(m_db.openAnotherConnection());
    Session inserting(m_db.openAnotherConnection());
    const struct {
        const char *kind;
        const char *column;
        bool deleteFirst;
        // How the first session ends its transaction: COMMIT or ROLLBACK.
        const char *end;
        // Different in every case, because some rows and entries remain after their case and would
        // otherwise collide or be counted again.
        int code;
        bool update; // the entry already there takes the code
        // What is left when both sessions are done, not whether the write succeeded. In case 9923
        // the insert commits, but the delete of the statement then removes the entry, so this is
        // false.
        bool entryWritten;
        bool rowDeleted;
    } cases[] = {
        {"delete committed, then the insert fails", "codigo_cliente", true, "COMMIT", 9911, false, false, true},
        {"delete rolled back, then the insert is written", "codigo_cliente", true, "ROLLBACK", 9912, false, true, false},
        {"insert committed, then the delete fails", "codigo_cliente", false, "COMMIT", 9913, false, true, false},
        {"insert rolled back, then the delete goes", "codigo_cliente", false, "ROLLBACK", 9914, false, false, true},
        {"delete committed, then the update fails", "codigo_cliente", true, "COMMIT", 9915, true, false, true},
        {"update committed, then the delete fails", "codigo_cliente", false, "COMMIT", 9916, true, true, false},
        {"statement deleted, then the insert fails", "id_extrato_bancario", true, "COMMIT", 9921, false, false, true},
        {"statement kept, then the insert is written", "id_extrato_bancario", true, "ROLLBACK", 9922, false, true,
         false},
        {"insert committed, then the statement goes with it", "id_extrato_bancario", false, "COMMIT", 9923, false, false,
         true},
        {"insert rolled back, then the statement goes", "id_extrato_bancario", false, "ROLLBACK", 9924, false, false,
         true},
        {"statement deleted, then the update fails", "id_extrato_bancario", true, "COMMIT", 9925, true, false, true},
        // last: the entry already there goes with the statement
        {"update committed, then the statement goes with the entry", "id_extrato_bancario", false, "COMMIT", 9926, true,
         false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const Reference &r = reference(c.column);
        const QString code = QString::number(c.code);
        // Committed at once by the fixture's session, so both of the others see the row.
        ASSERT_EQ(session.run(QString::fromLatin1(r.insertRow).arg(code)), ServerError());
        const QString remove =
            QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(r.qualifiedParent(), QLatin1String(r.column), code);
        // Keeps the bytes alive while insertEntry or updateEntry reads them through the plain
        // pointer.
        const QByteArray key = code.toLatin1();
        // New entries get ten times the code, such as 99110 for 9911, which keeps their ids apart
        // from each other and from 99001.
        const QString write = c.update ? updateEntry(99001, r, key.constData())
                                        : insertEntry(c.code * 10, r, key.constData());
        Session &first = c.deleteFirst ? deleting : inserting;
        Session &second = c.deleteFirst ? inserting : deleting;
        // Only the first session opens a transaction, which holds its locks until the end below.
        // The second runs a single statement that commits on its own, so its result is final when
        // finish returns.
        ASSERT_EQ(first.run(QStringLiteral("BEGIN")), ServerError());
        ASSERT_EQ(first.run(c.deleteFirst ? remove : write), ServerError());
        // Must not be run(): that would wait for an answer the server can give only after the
        // first session ends, which happens further down in this same thread.
        second.send(c.deleteFirst ? write : remove);
        // Checked before the first session ends, as afterwards there is nothing left to wait for.
        // EXPECT lets the case go on, so the transaction is still ended and the pending result is
        // read.
        EXPECT_TRUE(waitsForLock(session, second.pid()));
        ASSERT_EQ(first.run(QString::fromLatin1(c.end)), ServerError());
        const ServerError outcome = second.finish();
        // After a rollback the second always succeeds. After a commit it fails if the row was
        // deleted first (9911), or if an entry was written first and the reference does not
        // cascade (9913). In case 9923 the entry is committed first, but the delete cascades and
        // goes through.
        const bool secondFails = qstrcmp(c.end, "COMMIT") == 0 && (c.deleteFirst || !r.cascades);
        if (!secondFails)
            EXPECT_EQ(outcome, ServerError());
        else if (c.deleteFirst)
            EXPECT_EQ(outcome, missingParent(r, code));
        else
            EXPECT_EQ(outcome, parentInUse(r, code));
        // At most one entry per case uses the code, the new one or 99001, so the count is 1 or 0.
        EXPECT_EQ(session.scalar(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE %1 = %2")
                                     .arg(QLatin1String(r.column), code)),
                  c.entryWritten ? QStringLiteral("1") : QStringLiteral("0"));
        // Checks the referenced row on its own, because a missing entry alone does not tell
        // whether the delete took effect.
        EXPECT_EQ(session.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                                     .arg(r.qualifiedParent(), QLatin1String(r.column), code)),
                  c.rowDeleted ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

} // namespace

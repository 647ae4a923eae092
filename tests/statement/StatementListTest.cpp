/*
 * Checks the statement list's queries, defaults and permissions without a window. The tests call
 * the list's handlers directly, then look at its queries and button states. Expected sums, counts
 * and names come from separate SQL through scalar(), so a mistake in the list's own SQL is not
 * repeated in the expectation. Every test gets a new fixture, so companies inserted or digits
 * cleared in one do not show up in another. Fixed account numbers and November 2026 tie the file
 * to the demo data; changing that data means revisiting the cases here.
 */
#include "StatementListFixture.h"

#include "src/platform/db/Field.h"

#include <cmath>

using namespace zepra;
using namespace zepra::statement;

TEST_F(StatementList, CompanyComboListsPermittedCompaniesAsCodeAndName)
{
    // A third company the session may not see.
    database.execute("INSERT INTO zepra_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Empresa Oculta')");
    // With both rows in place company 3 exists in full, so the count of 2 below shows that it was
    // filtered out and not merely incomplete.
    database.execute("INSERT INTO zepra_fin.parametros (codigo_empresa) VALUES (3)");
    list->FormShow();
    // The combo starts on the session's company, which the fixture set to 1.
    EXPECT_EQ(list->codigoEmpresa().toInt(), host::EmpresaAtual(database));

    db::Query &empresas = list->Q_Empresa;
    ASSERT_EQ(empresas.recordCount(), 2);
    QString previous;
    for (empresas.first(); !empresas.eof(); empresas.next()) {
        const int code = empresas.fieldByName("CODIGO_EMPRESA").asInteger();
        const QString name = scalar("SELECT razao_social FROM zepra_fis.empresa WHERE codigo_empresa = :id",
                                    double(code)).toString();
        // A blank where the sign goes, then two digits.
        EXPECT_EQ(empresas.fieldByName("RAZAO_SOCIAL").asString(),
                  QStringLiteral("( %1) ").arg(code, 2, 10, QLatin1Char('0')) + name);
        // The first name is compared with an empty string, which sorts before it. The strict
        // comparison also rejects duplicates. Because codes are padded, as in "( 01) " before "(
        // 02) ", text order is code order up to 99.
        EXPECT_LT(previous, empresas.fieldByName("RAZAO_SOCIAL").asString());
        previous = empresas.fieldByName("RAZAO_SOCIAL").asString();
        const QVariant bloqueio = scalar(
            "SELECT bloquear_alteracao_extrato_imp FROM zepra_fin.parametros WHERE codigo_empresa = :id", double(code));
        EXPECT_EQ(empresas.fieldByName("BLOQUEAR_ALTERACAO_EXTRATO_IMP").asInteger(), bloqueio.toInt());
    }
}

TEST_F(StatementList, ShowStartsWithYesterdayToTodayByTheServerClock)
{
    list->FormShow();
    const QDate today = host::DataServidor(database).date();
    EXPECT_EQ(list->dataFinal(), today);
    EXPECT_EQ(list->dataInicial(), today.addDays(-1));
    // The list is open from the start but has no rows, as no account is chosen yet. That is also
    // why the import stays disabled here, although an empty list of a chosen account with a bank
    // enables it.
    EXPECT_TRUE(list->MainTable.isActive());
    EXPECT_TRUE(list->MainTable.isEmpty());
    EXPECT_FALSE(list->botoes().novo);
    EXPECT_FALSE(list->botoes().desfazerConciliacao);
    EXPECT_FALSE(list->botoes().importar.enabled);
    EXPECT_FALSE(list->PesquisarConta);
}

TEST_F(StatementList, ListSumsEachStatementsEntriesByType)
{
    // This account serves only to set the company and the period; the loop then changes accounts
    // and keeps both. There is no B_LocalizaClick, so the rows must follow the account by
    // themselves.
    showNovember(1, "13004567");
    for (const QString &conta : {QStringLiteral("12345"), QStringLiteral("98765")}) {
        SCOPED_TRACE(conta.toStdString());
        list->Edit_ContaChange(conta);
        if (list->Edit_ContaExit().resultado == ValidacaoConta::Resultado::Duplicada)
            list->contaPesquisada(scalar("SELECT MIN(sequencial_conta_corrente) FROM zepra_fin.conta_corrente"
                                         " WHERE numero_conta = 12345"));
        db::Query &rows = list->MainTable;
        const QVariant account = list->Sequencial_Conta_Corrente;
        // The count has no date limit, so it matches only while all demo statements of these two
        // accounts lie in November 2026.
        EXPECT_EQ(rows.recordCount(),
                  scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE sequencial_conta_corrente = :id",
                         account)
                      .toInt());
        QDate previous;
        for (rows.first(); !rows.eof(); rows.next()) {
            const QVariant id = rows.fieldByName("ID_EXTRATO_BANCARIO").asFloat();
            EXPECT_EQ(rows.fieldByName("LANCAMENTO").asInteger(),
                      scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = :id", id)
                          .toLongLong());
            for (const char *tipo : {"D", "C"}) {
                // Whole cents on both sides.
                const qint64 expected = std::llround(
                    100 * scalar(QStringLiteral("SELECT COALESCE(SUM(i.valor), 0) FROM zepra_fin.extrato_bancario_item i"
                                                " JOIN zepra_fin.especie_movimento m"
                                                " ON m.codigo_especie_movimento = i.codigo_especie_movimento"
                                                " WHERE m.tipo = '%1' AND i.id_extrato_bancario = :id")
                                     .arg(tipo),
                                 id)
                              .toDouble());
                // The QString makes this a comparison of text; two char pointers would be compared
                // by address.
                const db::Field &field = rows.fieldByName(tipo == QString("D") ? "VALOR_DEBITO" : "VALOR_CREDITO");
                EXPECT_EQ(std::llround(100 * field.asFloat()), expected);
            }
            const QString origem = rows.fieldByName("ORIGEM").asString();
            EXPECT_EQ(rows.fieldByName("DESC_ORIGEM").asString(), origem == "A" ? "Automático" : "Manual");
            // A null QDate sorts before every valid date, so the first row passes. After that the
            // days must rise strictly, with no two statements on one day.
            EXPECT_LT(previous, rows.fieldByName("DATA_MOVIMENTO").asDate());
            previous = rows.fieldByName("DATA_MOVIMENTO").asDate();
        }
    }
}

TEST_F(StatementList, PeriodEndingBeforeItStartsShowsNothingWithTypedColumns)
{
    struct Case {
        const char *name;
        QDate first, last;
        // Whether the period is in order, not whether rows are expected: the check below also asks
        // if 5 November lies inside. "one day" has true here, yet 4 November ends before the 5th,
        // so its list must be empty.
        bool rows;
    };
    const Case cases[] = {
        // First, before any row could tell the column types.
        {"first after last", QDate(2026, 11, 30), QDate(2026, 11, 1), false},
        {"November", QDate(2026, 11, 1), QDate(2026, 11, 30), true},
        {"one day", QDate(2026, 11, 4), QDate(2026, 11, 4), true},
    };
    list->FormShow();
    // Reversed before the account is typed, so that reading the account's statements cannot return
    // a row and settle the types before the first case.
    list->setPeriodo(QDate(2026, 11, 30), QDate(2026, 11, 1));
    list->Edit_ContaChange("98765"); // Bradesco, one statement on 5 November
    list->Edit_ContaExit();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list->setPeriodo(c.first, c.last);
        list->B_LocalizaClick();
        db::Query &rows = list->MainTable;
        ASSERT_TRUE(rows.isActive());
        EXPECT_EQ(!rows.isEmpty(), c.rows && c.first <= QDate(2026, 11, 5) && QDate(2026, 11, 5) <= c.last);
        // The types hold whether rows came or not.
        EXPECT_EQ(rows.fieldByName("LANCAMENTO").dataType(), QMetaType::LongLong);
        EXPECT_EQ(rows.fieldByName("VALOR_DEBITO").dataType(), QMetaType::Double);
        EXPECT_EQ(rows.fieldByName("VALOR_CREDITO").dataType(), QMetaType::Double);
        EXPECT_EQ(rows.fieldByName("DATA_MOVIMENTO").dataType(), QMetaType::QDate);
        EXPECT_EQ(rows.fieldByName("VALOR_CREDITO").displayFormat(), "###,###,##0.00");
        // An empty list of an account with a bank offers the import.
        EXPECT_EQ(list->botoes().importar.enabled, rows.isEmpty());
    }
}

TEST_F(StatementList, NewStatementIsYesterdayOpenAndManual)
{
    // Having no statements also matters at the end, where exactly one row is expected after the
    // reload.
    showNovember(1, "13004567"); // Santander, no statement yet
    ASSERT_TRUE(list->B_NovoPermitido());
    db::Query &rows = list->MainTable;
    const QDate yesterday = host::DataServidor(database).date().addDays(-1);
    // Read before the insert, so the new ID can be compared with what was already stored.
    const double maxId = scalar("SELECT MAX(id_extrato_bancario) FROM zepra_fin.extrato_bancario").toDouble();

    // The insert alone must fill the ID and the defaults; nothing is typed into the row before it
    // is posted.
    rows.insert();
    EXPECT_GT(rows.fieldByName("ID_EXTRATO_BANCARIO").asFloat(), maxId);
    EXPECT_EQ(rows.fieldByName("SEQUENCIAL_CONTA_CORRENTE").asFloat(), list->Sequencial_Conta_Corrente.toDouble());
    EXPECT_EQ(rows.fieldByName("DATA_MOVIMENTO").asDate(), yesterday);
    // The letter A differs by column: in SITUACAO it is listed as "Aberto", in ORIGEM as
    // "Automático". A statement entered by hand is therefore A in the first and M in the second.
    EXPECT_EQ(rows.fieldByName("SITUACAO").asString(), "A");
    EXPECT_EQ(rows.fieldByName("ORIGEM").asString(), "M");
    EXPECT_EQ(rows.fieldByName("NUMERO_CONTA").asString(), list->conta().Edit_Conta);
    EXPECT_EQ(rows.fieldByName("NOME_BANCO").asString(), list->conta().L_BancoDescricao);
    const double id = rows.fieldByName("ID_EXTRATO_BANCARIO").asFloat();

    rows.post();
    // The order matters: the posted row is written inside the transaction, and commitUpdates is
    // called only once the database has committed.
    database.startTransaction();
    rows.applyUpdates();
    database.commit();
    rows.commitUpdates();

    // Written as a day, and listed as an open manual statement without entries.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = :id"
                     " AND situacao = 'A' AND origem = 'M'",
                     id)
                  .toInt(),
              1);
    // The new statement is dated by the server clock, not in the November period set above, so the
    // list has to be moved to that day to find it.
    list->setPeriodo(yesterday, yesterday);
    list->B_LocalizaClick();
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.fieldByName("DATA_MOVIMENTO").asDate(), yesterday);
    EXPECT_EQ(rows.fieldByName("LANCAMENTO").asInteger(), 0);
    EXPECT_EQ(rows.fieldByName("VALOR_DEBITO").asFloat(), 0.0);
    EXPECT_EQ(rows.fieldByName("DESCRICAO_SITUACAO").asString(), "Aberto");
}

TEST_F(StatementList, NewNeedsAnActiveAccountAndTheInsertRight)
{
    struct Case {
        const char *name;
        QString typed;
        bool noInsert;
        bool allowed;
    };
    const Case cases[] = {
        {"active account", "13004567", false, true},
        {"no insert right", "13004567", true, false},
        {"inactive account", "3000123", false, false},
        {"unknown number", "555", false, false},
        {"no account", "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so that neither the rights nor the account of the previous one
        // carries over.
        list = std::make_unique<ExtratoBancarioList>(database);
        list->setDireitos(c.noInsert, false);
        list->FormShow();
        list->Edit_ContaChange(c.typed);
        // Edit_ContaExit is not called, so the typed number alone must be enough to decide. An
        // unknown number or an empty edit refuses just as an inactive account does.
        EXPECT_EQ(list->B_NovoPermitido(), c.allowed);
        EXPECT_EQ(list->botoes().novo, c.allowed);
    }
}

TEST_F(StatementList, AccountQueryShowsNumberWithDigitOnlyForActiveAccounts)
{
    // Account 5 loses its digit to cover the NULL case: the text must be "98765", with no trailing
    // hyphen and not NULL as a whole. Account 3 keeps its digit and gives "13004567-8".
    database.execute("UPDATE zepra_fin.conta_corrente SET digito = NULL WHERE sequencial_conta_corrente = 5");
    struct Case {
        double account;
        const char *contaDigito; // nullptr: no row
    };
    const Case cases[] = {{3, "13004567-8"}, {5, "98765"}, {4, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account);
        list->abreConta(c.account);
        if (!c.contaDigito) {
            // Account 4 is inactive, so opening it must succeed and return no row.
            EXPECT_TRUE(list->Q_Conta.isEmpty());
            continue;
        }
        ASSERT_EQ(list->Q_Conta.recordCount(), 1);
        EXPECT_EQ(list->Q_Conta.fieldByName("contadigito").asString(), c.contaDigito);
        EXPECT_EQ(list->Q_Conta.fieldByName("sequencial_agencia").asFloat(),
                  scalar("SELECT sequencial_agencia FROM zepra_fin.conta_corrente WHERE sequencial_conta_corrente = :id",
                         c.account)
                      .toDouble());
    }
}

TEST_F(StatementList, ConferenceQueryFollowsTheCurrentStatement)
{
    showNovember(1, "12345");
    db::Query &rows = list->MainTable;
    for (rows.first(); !rows.eof(); rows.next()) {
        const double id = rows.fieldByName("ID_EXTRATO_BANCARIO").asFloat();
        SCOPED_TRACE(id);
        // No ID is passed: the query takes the statement from the current row of MainTable, so it
        // must be reopened after each move of the cursor.
        list->abreExtratoBancario();
        db::Query &items = list->Q_ExtratoBancario;
        EXPECT_EQ(items.recordCount(), rows.fieldByName("LANCAMENTO").asInteger());
        // Starting at 0 requires positive item IDs, and the strict comparison requires them to
        // rise without repeats.
        double previous = 0;
        // Added up as whole cents, so rounding errors of doubles cannot build up over the items.
        qint64 debitCents = 0;
        for (items.first(); !items.eof(); items.next()) {
            EXPECT_EQ(items.fieldByName("ID_EXTRATO_BANCARIO").asFloat(), id);
            EXPECT_LT(previous, items.fieldByName("ID_EXTRATO_BANCARIO_ITEM").asFloat());
            previous = items.fieldByName("ID_EXTRATO_BANCARIO_ITEM").asFloat();
            // The debit or credit type is looked up by the item's species code, so the total is
            // built independently of the list's own sum. Only debits are added up here; the test
            // of the sums by type covers credits too.
            const QVariant tipo = scalar("SELECT tipo FROM zepra_fin.especie_movimento WHERE codigo_especie_movimento = :id",
                                         items.fieldByName("CODIGO_ESPECIE_MOVIMENTO").value());
            if (tipo.toString() == "D")
                debitCents += std::llround(100 * items.fieldByName("VALOR").asFloat());
        }
        EXPECT_EQ(debitCents, std::llround(100 * rows.fieldByName("VALOR_DEBITO").asFloat()));
    }
}

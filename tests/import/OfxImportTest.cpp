// The OFX import: species codes from the transaction type, the ways banks
// write the account, what a run stages and where it stops, over small files
// of our own and over the shared sample files.
#include "ImportTestSupport.h"

#include "src/import/OfxImport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// The macro must expand to a string literal without a closing slash, because it is joined to the
// next literal at compile time.
QString fixture(const char *name)
{
    return QStringLiteral(ZEPRA_OFX_FIXTURES "/") + QLatin1String(name);
}

QString sample(const char *name)
{
    return QStringLiteral(ZEPRA_SAMPLES_DIR "/ofx/") + QLatin1String(name);
}

// Compared as a whole with the run's message, so wording and punctuation must match the import's
// exactly; %1 takes the species code.
const QString kUnknownSpecies = QStringLiteral("A Espécie de Movimento %1 não foi Cadastrada. Por favor, verifique!");

// ---------------------------------------------------------------------------
// Species code and amount of a transaction

struct EspecieCase {
    const char *type;
    double value;
    // False asks for the code the first pass checks, true for the one the row is written under.
    // Only the positive CHECK is listed with both, and its code differs: CHE, then CH.
    bool forWriting;
    const char *codigo;
    double valor;
};

// OTHER and XFER take their code from the sign and then lose it: -10 gives DEB with 10, and zero
// counts as a debit. The remaining types keep their sign, so CHECK -7 stays -7. DIRECTDEP and
// DIRECTDEBIT both shorten to DIR, so that code cannot tell a deposit from a debit.
TEST(OfxEspecieTest, CodeIsTheTypesFirstThreeLettersWithTheSignRulesOfOtherTransferAndCheck)
{
    const EspecieCase cases[] = {
        {"DEBIT", -5, false, "DEB", -5},
        {"CREDIT", 7.5, false, "CRE", 7.5},
        {"OTHER", -10, false, "DEB", 10},
        {"OTHER", 10, false, "CRE", 10},
        {"OTHER", 0, false, "DEB", 0},
        {"XFER", -3, true, "DEB", 3},
        {"XFER", 3, true, "CRE", 3},
        {"CHECK", 7, false, "CHE", 7}, // the first pass checks CHE only
        {"CHECK", 7, true, "CH", 7},
        {"CHECK", -7, true, "CHE", -7},
        {"DIRECTDEP", 1, true, "DIR", 1},
        {"DIRECTDEBIT", -1, true, "DIR", -1},
        {"FEE", -2, true, "FEE", -2},
    };
    for (const EspecieCase &c : cases) {
        TOFXItem item;
        item.MovType = QLatin1String(c.type);
        item.Value = brl(c.value);
        const OfxImport::Especie e = OfxImport::especie(item, c.forWriting);
        // The two cases of CHECK 7 print the same label here; the expected code in the failure,
        // CHE or CH, tells which one broke.
        EXPECT_EQ(e.codigo, QLatin1String(c.codigo)) << c.type << " " << c.value;
        EXPECT_EQ(e.valor, brl(c.valor)) << c.type << " " << c.value;
    }
}

// ---------------------------------------------------------------------------
// Taking ACCTID apart

struct SplitCase {
    const char *accountId;
    double banco;
    std::optional<double> registry; // what the pre-lookup finds
    // When false, no key at all is expected and the fields after it are not looked at.
    bool converts;
    const char *agenciaConta;
    // A double holds whole numbers exactly up to 2^53, about 9.007e15, so even the 16-digit
    // 7300000001234567 compares without rounding.
    double numeroConta;
    const char *digitoConta;
};

// For bank 748 the 17 characters split as 4, 12 and 1: 0730, 000000123456 and 7. A 16-character
// value gets a leading zero first, while 730123 is too short for the rule and stays a plain
// number. The same 16 characters under bank 33 are not split either, so the rule hangs on the bank
// as well as the length.
TEST(OfxAccountIdTest, EachFormOfTheAccountIdGivesAgencyAccountTextNumberAndDigit)
{
    const SplitCase cases[] = {
        {"1234-5", 1, {}, true, "", 1234, "5"},
        {"455000-5 ", 1, {}, true, "", 455000, "5"},
        {"0987/13004567", 33, {}, true, "0987", 13004567, ""},
        {"07300000001234567", 748, {}, true, "0730", 123456, "7"},
        {"7300000001234567", 748, {}, true, "0730", 123456, "7"}, // 16 characters, padded to 17
        {"7300000001234567", 33, {}, true, "7300000001234567", 7300000001234567, ""},
        {"730123", 748, {}, true, "730123", 730123, ""},
        {"213412341", 104, {}, true, "213412341", 213412341, ""},
        {"123456", 1, 12345, true, "123456", 12345, ""}, // the registry knows it without its digit
        {"12A4-5", 1, {}, false, "", 0, ""},
        {"ABC", 1, {}, false, "", 0, ""},
    };
    for (const SplitCase &c : cases) {
        // Answers the same whatever it is asked; the arguments themselves are checked in the
        // second half of the test.
        const auto preLookup = [&](const QString &, const QString &) { return c.registry; };
        const std::optional<OfxImport::AccountKey> key =
            OfxImport::splitAccountId(QLatin1String(c.accountId), c.banco, preLookup);
        // An assertion rather than an expectation, because the lines below dereference the key.
        ASSERT_EQ(key.has_value(), c.converts) << c.accountId;
        if (!key)
            continue;
        EXPECT_EQ(key->agenciaConta, QLatin1String(c.agenciaConta)) << c.accountId;
        EXPECT_DOUBLE_EQ(key->numeroConta, c.numeroConta) << c.accountId;
        EXPECT_EQ(key->digitoConta, QLatin1String(c.digitoConta)) << c.accountId;
    }

    // Only a plain value outside the bank 748 rule asks the registry, with
    // the whole value and the value without its last character.
    QStringList asked;
    // Finds nothing, so the split has to go on without the registry while the list keeps every
    // argument in order.
    const auto preLookup = [&](const QString &conta1, const QString &conta2) {
        asked << conta1 << conta2;
        return std::optional<double>();
    };
    OfxImport::splitAccountId(QStringLiteral("1234-5"), 1, preLookup);
    OfxImport::splitAccountId(QStringLiteral("07300000001234567"), 748, preLookup);
    EXPECT_TRUE(asked.isEmpty());
    OfxImport::splitAccountId(QStringLiteral("123456"), 1, preLookup);
    // Two entries mean exactly one call: the value whole, then 12345 without its last character.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("123456"), QStringLiteral("12345")}));
}

// ---------------------------------------------------------------------------
// Runs over the demo database

struct Trn {
    QString type;
    QString posted; // yyyymmdd
    // Kept as text and written unchanged, so a test can put something that is no number into the
    // file.
    QString amount;
    QString fitid;
    QString memo;
    // Left empty, the CHECKNUM line is not written and the row's document comes from the FITID.
    QString checknum = {};
};

// The statement list's account the import runs for.
struct Conta {
    // These two are registry keys, not the numbers printed on a statement: key 1 is account
    // 12345-6 in agency 1234-5. The bank is its code as text.
    double sequencial = 1;
    double agencia = 1;
    QString banco = QStringLiteral("1");
};

// A test usually writes a file with writeOfx, runs it with importFile and compares the staging
// table through stagedLines or one of its summaries. Several runs may follow each other in one
// test on the same database, so what an earlier run left matters to the next.
class OfxImportTest : public ImportDbTest {
protected:
    // Registry changes a test needs, outside any run's transaction.
    void persist(const QString &sql)
    {
        // A run that was handed over leaves its transaction open. Executed inside it, the change
        // would vanish with the next rollback, so the transaction is ended first.
        if (database.inTransaction())
            database.rollback();
        exec(sql);
    }

    ImportRunResult importFile(const QString &path, const Conta &conta = {},
                               const std::function<void(ImportRunContext &)> &adjust = {})
    {
        ImportRunContext context;
        context.Sequencial_Conta_Corrente = conta.sequencial;
        context.sequencial_agencia = conta.agencia;
        context.bankCodeText = conta.banco;
        context.layout = ImportLayout::OFX;
        context.filePath = path;
        // Runs after the defaults are filled in, so a test can override any of them.
        if (adjust)
            adjust(context);
        // A new format for each call, so nothing read from one file is carried into the next run.
        OfxImport format(database);
        return run(format, context);
    }

    // A file of one account, one element per line with closing tags; no
    // BANKID line when bankId is empty.
    QString writeOfx(const QString &bankId, const QString &accountId, const QList<Trn> &trns)
    {
        QString text = QStringLiteral("OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n"
                                      "<BANKACCTFROM>\n");
        if (!bankId.isEmpty())
            text += QStringLiteral("<BANKID>%1</BANKID>\n").arg(bankId);
        text += QStringLiteral("<ACCTID>%1</ACCTID>\n</BANKACCTFROM>\n<BANKTRANLIST>\n").arg(accountId);
        for (const Trn &t : trns) {
            // The four values go in with a single arg call, which fills all places at once; a
            // percent sign inside a value is not taken for a place of the next one.
            text += QStringLiteral("<STMTTRN>\n<TRNTYPE>%1</TRNTYPE>\n<DTPOSTED>%2</DTPOSTED>\n"
                                   "<TRNAMT>%3</TRNAMT>\n<FITID>%4</FITID>\n")
                        .arg(t.type, t.posted, t.amount, t.fitid);
            if (!t.checknum.isEmpty())
                text += QStringLiteral("<CHECKNUM>%1</CHECKNUM>\n").arg(t.checknum);
            text += QStringLiteral("<MEMO>%1</MEMO>\n</STMTTRN>\n").arg(t.memo);
        }
        text += QStringLiteral("</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n");
        // The counter gives every file of a test its own name, extrato1.ofx, extrato2.ofx and so
        // on, so an earlier path can be imported again later.
        const QString path = folder.filePath(QStringLiteral("extrato%1.ofx").arg(++written));
        // A local object: its destructor closes the file on return, so the content is on disk
        // before the caller imports it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Latin-1 writes one byte for each character; a character outside that set would become a
        // question mark.
        file.write(text.toLatin1());
        return path;
    }

    // The staging table, one line per row, by day and amount.
    QStringList stagedLines()
    {
        QStringList lines;
        auto text = [](const QVariant &value) { return value.isNull() ? QStringLiteral("null") : value.toString(); };
        auto money = [](const QVariant &value) { return QString::number(value.toDouble(), 'f', 2); };
        // Numeric codes print without decimals or exponent, so 13004567 appears as its plain
        // digits.
        auto code = [&](const QVariant &value) {
            return value.isNull() ? QStringLiteral("null") : QString::number(value.toDouble(), 'f', 0);
        };
        // Rows with the same day and amount would come in no fixed order. Tests that compare whole
        // lines use different amounts within a day for this reason.
        db::forEachRow(database,
                       QStringLiteral("SELECT banco, agencia, digito_agencia, conta, digito_conta, data_lancamento, tipo,"
                                      " valor, historico, numero_documento, saldo_inicial, total_debito, total_credito"
                                      "  FROM zepra_fin.temp_extrato_bancario ORDER BY data_lancamento, valor"),
                       {}, [&](const QSqlQuery &q) {
                           lines << QStringList{code(q.value(0)),   code(q.value(1)),   text(q.value(2)),
                                                code(q.value(3)),   text(q.value(4)),   dayOf(q.value(5)).toString(Qt::ISODate),
                                                text(q.value(6)),   money(q.value(7)),  text(q.value(8)),
                                                text(q.value(9)),   money(q.value(10)), money(q.value(11)),
                                                money(q.value(12))}
                                        .join(QLatin1Char('|'));
                       });
        return lines;
    }

    // banco|agencia|digito_agencia|conta|digito_conta of the staged rows, once each.
    QStringList stagedAccounts()
    {
        QStringList accounts;
        for (const QString &line : stagedLines()) {
            // Keeps fields 0 to 4: "1|1234|5|12345|6|2026-12-01|D|..." becomes "1|1234|5|12345|6".
            // Two accounts in one file, or rows left over from an earlier run, show up as a second
            // entry.
            const QString account = line.section(QLatin1Char('|'), 0, 4);
            if (!accounts.contains(account))
                accounts << account;
        }
        return accounts;
    }

    // The first two amounts are added up from the rows; the other two are the totals stored in the
    // rows by the run. Comparing the pairs checks the two passes against each other.
    struct Sums {
        int rows = 0;
        double credito = 0, debito = 0, totalCredito = 0, totalDebito = 0;
    };
    Sums stagedSums()
    {
        Sums s;
        db::forEachRow(database,
                       QStringLiteral("SELECT tipo, valor, total_credito, total_debito FROM zepra_fin.temp_extrato_bancario"),
                       {}, [&](const QSqlQuery &q) {
                           ++s.rows;
                           const double valor = q.value(1).toDouble();
                           (q.value(0).toString() == QLatin1String("C") ? s.credito : s.debito) += valor;
                           // Overwritten at each row rather than added, since every row repeats
                           // the totals of the whole run; the last row read wins. With no rows
                           // everything stays 0.
                           s.totalCredito = q.value(2).toDouble();
                           s.totalDebito = q.value(3).toDouble();
                       });
        return s;
    }

    // A set, so it tells which kinds occur but not how often or in what order.
    static QSet<QString> kinds(const ImportRunResult &result)
    {
        QSet<QString> names;
        for (const Inconsistency &i : result.inconsistencies)
            names.insert(i.tipo);
        return names;
    }

    // Removes itself and the written files when the fixture is destroyed.
    QTemporaryDir folder;
    int written = 0;
};

TEST_F(OfxImportTest, FileOfTheScreenAccountStagesEveryTransactionWithTheFileTotalsAndHandsOverClean)
{
    // The default Conta is the account the file belongs to, so nothing about agency, account or
    // history should be left to report.
    const ImportRunResult result = importFile(fixture("bb-conta-12345-6.ofx"));

    EXPECT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    EXPECT_TRUE(result.messages.isEmpty());
    EXPECT_TRUE(result.inconsistencies.isEmpty()) << result.inconsistencies.size();
    EXPECT_EQ(result.runAccount, std::optional<double>(1));
    // Five rows but two days: each day is listed once, the earliest first.
    EXPECT_EQ(result.stagedDays, (QList<QDate>{QDate(2026, 11, 9), QDate(2026, 11, 10)}));
    // Credits 100 + 45; debits -12.50 + 30 (OTHER made positive) - 200, the
    // debit total stored without its sign. Documents: CHECKNUM or REFNUM,
    // else FITID; histories upper case and trimmed.
    EXPECT_EQ(stagedLines(), (QStringList{
                                 "1|1234|5|12345|6|2026-11-09|D|12.50|TARIFA PACOTE|502|0.00|182.50|145.00",
                                 "1|1234|5|12345|6|2026-11-09|C|100.00|DEPOSITO EM DINHEIRO|501|0.00|182.50|145.00",
                                 "1|1234|5|12345|6|2026-11-10|D|30.00|TED ENVIADA FULANO|503|0.00|182.50|145.00",
                                 "1|1234|5|12345|6|2026-11-10|C|45.00|PIX RECEBIDO|F4|0.00|182.50|145.00",
                                 "1|1234|5|12345|6|2026-11-10|D|200.00|CHEQUE COMPENSADO|850|0.00|182.50|145.00",
                             }));
    // The review goes on in the run's open transaction.
    EXPECT_TRUE(database.inTransaction());
}

TEST_F(OfxImportTest, PeriodLimitsTheStagedRowsAndTheTotals)
{
    // Both ends of the period count, so a period of one day still stages that day. The entries of
    // the 9th drop out of the totals too: debits are 30 - 200 = -170, stored as 170.00, and
    // credits are 45.00 alone.
    const ImportRunResult result = importFile(fixture("bb-conta-12345-6.ofx"), {}, [](ImportRunContext &c) {
        c.periodOption = PeriodOption::SomentePeriodo;
        c.initialDate = QDate(2026, 11, 10);
        c.finalDate = QDate(2026, 11, 10);
    });

    EXPECT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    EXPECT_EQ(stagedLines(), (QStringList{
                                 "1|1234|5|12345|6|2026-11-10|D|30.00|TED ENVIADA FULANO|503|0.00|170.00|45.00",
                                 "1|1234|5|12345|6|2026-11-10|C|45.00|PIX RECEBIDO|F4|0.00|170.00|45.00",
                                 "1|1234|5|12345|6|2026-11-10|D|200.00|CHEQUE COMPENSADO|850|0.00|170.00|45.00",
                             }));
}

struct AccountCase {
    // Names the case in a failure; the run does not see it.
    const char *name;
    const char *bankId; // "" for none
    const char *accountId;
    // The screen's account and agency keys. They decide between accounts with the same number:
    // 12345 exists in two agencies, and key 2 leads to 3456-7.
    double sequencial;
    double agencia;
    const char *bankText;
    const char *staged; // banco|agencia|digito_agencia|conta|digito_conta
};

// Joined forms are cut with the registry's help: 12345123456 is agency 1234 digit 5 followed by
// account 12345 digit 6. Where the file has no digit, as in 0987/13004567, the 8 comes from the
// registry. The mask CCCCCD takes five characters as number and one as digit, so 456781 is
// 45678-1. An account that is not registered keeps its own number and digit but has no agency.
TEST_F(OfxImportTest, AccountIsFoundInEachFormBanksWriteIt)
{
    const AccountCase cases[] = {
        {"account and digit", "001", "12345-6", 1, 1, "1", "1|1234|5|12345|6"},
        {"same number in the agency of the screen", "001", "12345-9", 2, 2, "1", "1|3456|7|12345|9"},
        {"no digit: the registry's number", "001", "12345", 1, 1, "1", "1|1234|5|12345|6"},
        {"agency and account joined, digits of two", "001", "12345123456", 1, 1, "1", "1|1234|5|12345|6"},
        {"agency without digit, two-character digits", "033", "98700130045678", 3, 3, "33", "33|987|null|13004567|8"},
        {"agency and account joined", "033", "987130045678", 3, 3, "33", "33|987|null|13004567|8"},
        {"agency / account", "033", "0987/13004567", 3, 3, "33", "33|987|null|13004567|8"},
        {"bank 748, 17 characters", "748", "07300000001234567", 8, 8, "748", "748|730|null|123456|7"},
        {"bank 748, 16 characters", "748", "7300000001234567", 8, 8, "748", "748|730|null|123456|7"},
        {"account mask CCCCCD of the screen account", "341", "456781", 6, 6, "341", "341|500|null|45678|1"},
        {"no BANKID: the screen's bank", "", "12345-6", 1, 1, "1", "1|1234|5|12345|6"},
        {"unknown account keeps the file's number", "001", "99999-1", 1, 1, "1", "1|null|null|99999|1"},
    };
    for (const AccountCase &c : cases) {
        // One credit and one debit, so rows of both types must carry the same account to pass.
        const QString path = writeOfx(QLatin1String(c.bankId), QLatin1String(c.accountId),
                                      {{"CREDIT", "20261201", "10.00", "1", "X"}, {"DEBIT", "20261202", "-4.00", "2", "Y"}});
        const ImportRunResult result = importFile(path, {c.sequencial, c.agencia, QLatin1String(c.bankText)});
        EXPECT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver) << c.name;
        // The list must hold this one account only, which also proves that the rows of the
        // previous case were replaced.
        EXPECT_EQ(stagedAccounts(), QStringList{QLatin1String(c.staged)}) << c.name;
    }
}

TEST_F(OfxImportTest, UnknownSpeciesStopsBeforeTheStagingTablesAreCleared)
{
    // Fills the staging table with five rows for the check at the end; without them the test would
    // prove nothing, hence the assertion.
    ASSERT_EQ(importFile(fixture("bb-conta-12345-6.ofx")).outcome, ImportRunResult::Outcome::HandedOver);

    const QString path = writeOfx("001", "12345-6",
                                  {{"CREDIT", "20261201", "10.00", "1", "A"}, {"SALARIO", "20261201", "5.00", "2", "B"}});
    const ImportRunResult result = importFile(path);

    // The valid CREDIT before the unknown type is not staged either: one bad species refuses the
    // whole file in the first pass.
    EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Stopped);
    // SALARIO is quoted by its first three letters, the code that was looked up.
    EXPECT_EQ(result.messages, QList<ImportMessage>{ImportMessage::error(kUnknownSpecies.arg("SAL"))});
    EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 5); // the previous run's rows
    EXPECT_FALSE(database.inTransaction());
}

TEST_F(OfxImportTest, ChecksTakeTheTypeOfTheSpeciesTheyAreWrittenUnder)
{
    // The third entry is a deposit by type yet ends as a debit, because its code DIR belongs to a
    // debit species. The first two carry a CHECKNUM, which becomes their document; the third falls
    // back on its FITID.
    const QString path = writeOfx("001", "12345-6",
                                  {{"CHECK", "20261201", "50.00", "1", "CHEQUE DEPOSITADO", "11"},
                                   {"CHECK", "20261201", "-20.00", "2", "CHEQUE COMPENSADO", "12"},
                                   {"DIRECTDEP", "20261201", "7.00", "3", "DEBITO DIRETO"}});
    // The debit total is 50 - 20 + 7 = 37.00 and the credit total 0.00, although the 50.00 is then
    // staged as a credit. Totals and row types can thus disagree for positive checks.
    ASSERT_EQ(importFile(path).outcome, ImportRunResult::Outcome::HandedOver);
    // CH is a credit, CHE and DIR debits, whatever the sign. The first pass
    // adds the positive check to the debits (it checks CHE).
    EXPECT_EQ(stagedLines(), (QStringList{
                                 "1|1234|5|12345|6|2026-12-01|D|7.00|DEBITO DIRETO|3|0.00|37.00|0.00",
                                 "1|1234|5|12345|6|2026-12-01|D|20.00|CHEQUE COMPENSADO|12|0.00|37.00|0.00",
                                 "1|1234|5|12345|6|2026-12-01|C|50.00|CHEQUE DEPOSITADO|11|0.00|37.00|0.00",
                             }));

    // Without a CH species a positive check is refused before anything is staged.
    persist("DELETE FROM zepra_fin.historico_bancario WHERE codigo_especie_movimento = 'CH'");
    // Deleted after the bank histories, since those carry the species code.
    persist("DELETE FROM zepra_fin.especie_movimento WHERE codigo_especie_movimento = 'CH'");
    // The same file as before, so the missing species is the only difference between the two runs.
    const ImportRunResult refused = importFile(path);
    EXPECT_EQ(refused.outcome, ImportRunResult::Outcome::Stopped);
    // The message names CH, not CHE: the code used for writing must exist as well as the one the
    // first pass checks.
    EXPECT_EQ(refused.messages, QList<ImportMessage>{ImportMessage::error(kUnknownSpecies.arg("CH"))});
}

TEST_F(OfxImportTest, ReconciledDayCancelsTheRunAndClosesTheDialog)
{
    // 3 Nov 2026 holds a reconciled statement of the demo's account 1.
    const QString path = writeOfx("001", "12345-6",
                                  {{"CREDIT", "20261103", "10.00", "1", "DEPOSITO EM DINHEIRO"},
                                   {"CREDIT", "20261103", "11.00", "2", "DEPOSITO EM DINHEIRO"},
                                   {"CREDIT", "20261109", "12.00", "3", "DEPOSITO EM DINHEIRO"}});
    // Two entries fall on the reconciled 3rd and one on the 9th. A single such day is enough to
    // cancel everything, including the entry of the free day.
    const ImportRunResult result = importFile(path);

    EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Cancelled);
    EXPECT_TRUE(result.closesDialog());
    // Asserted before front() is used, which needs a non-empty list.
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_EQ(result.messages.front().kind, ImportMessage::Kind::Warning);
    // Beginning and later part are checked separately, so the wording between them is left open.
    // The day appears once although two entries share it.
    EXPECT_TRUE(result.messages.front().text.startsWith(QStringLiteral("Processo Cancelado!")));
    EXPECT_TRUE(result.messages.front().text.contains(
        QStringLiteral(" ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) 03/11/2026 conciliado(s). "
                       "É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!")));
    EXPECT_FALSE(database.inTransaction());
}

TEST_F(OfxImportTest, NoDataCases)
{
    // A file gone before the run is read: its message, nothing touched.
    const ImportRunResult gone = importFile(folder.filePath(QStringLiteral("nao-existe.ofx")));
    // The error must name the file, so the user can tell which path failed; the text around the
    // name is not fixed here.
    EXPECT_EQ(gone.outcome, ImportRunResult::Outcome::Stopped);
    ASSERT_EQ(gone.messages.size(), 1);
    EXPECT_EQ(gone.messages.front().kind, ImportMessage::Kind::Error);
    EXPECT_TRUE(gone.messages.front().text.contains(QStringLiteral("nao-existe.ofx")));
    EXPECT_FALSE(database.inTransaction());

    // Nothing in the period: nothing staged.
    for (const ImportRunResult &result :
         {importFile(fixture("bb-conta-12345-6.ofx"), {}, [](ImportRunContext &c) {
              // The file's entries are from November 2026, so January 2027 leaves none of them.
              c.periodOption = PeriodOption::SomentePeriodo;
              c.initialDate = QDate(2027, 1, 1);
              c.finalDate = QDate(2027, 1, 31);
          })}) {
        EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Stopped);
        // The odd ending, a full stop, an exclamation mark and a space, is part of the expected
        // text.
        EXPECT_EQ(result.messages,
                  QList<ImportMessage>{ImportMessage::information(QStringLiteral("Não existe dados para o período selecionado.! "))});
    }

    // A credit whose mapping names a debit species does not leave the
    // classification: it is handed over and told.
    persist("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
            " historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario,"
            " codigo_historico_bancario_deb, atualiza_extrato) VALUES (90, 1, 'ESTORNO', 0, 2, NULL, 1)");
    // The memo is written as Estorno and still meets the mapping ESTORNO, because histories are
    // turned to upper case. The mapping leads to history 2, which the expected text below
    // describes as a debit.
    const ImportRunResult kept = importFile(writeOfx("001", "12345-6", {{"CREDIT", "20261201", "10.00", "1", "Estorno"}}));
    EXPECT_EQ(kept.outcome, ImportRunResult::Outcome::HandedOver);
    // The row counts as classified in spite of the mismatch, so the inconsistency is a notice and
    // not a refusal.
    EXPECT_EQ(kept.classifiedCount, 1);
    // Looks for one entry equal in all its texts; others may stand beside it.
    EXPECT_TRUE(kept.inconsistencies.contains(Inconsistency{
        QStringLiteral("Espécie de Movimento Inválida!"),
        QStringLiteral("A Espécie de Movimento encontrada para o histórico ESTORNO é Crédito. Esta não confere com a "
                       "espécie Débito configurada no Sistema para o Histórico Correspondente 2. É necessário "
                       "reconfigurar! "),
        QStringLiteral("Espécie de Movimento")}));
}

TEST_F(OfxImportTest, FilesTheImportCannotReadStopWithTheirMessage)
{
    // The file is given as a function so that it is written only when its case runs; the lambdas
    // that call writeOfx need the fixture and capture this.
    struct Case {
        const char *name;
        std::function<QString()> file;
        QString message; // empty: the reader's own message
    };
    const Case cases[] = {
        {"amount with a thousands separator", [] { return fixture("valor-invalido.ofx"); }, {}},
        {"account number that is not a number", [this] { return writeOfx("001", "12A4-5", {{"CREDIT", "20261201", "1.00", "1", "X"}}); },
         QStringLiteral("A conta do arquivo OFX (ACCTID \"12A4-5\") não é um número válido.")},
        {"bank identifier wider than the staging column", [this] { return writeOfx("987654321", "1-2", {{"CREDIT", "20261201", "1.00", "1", "X"}}); },
         QStringLiteral("Linha 9 do arquivo, campo banco: o número 987654321 tem mais de 5 dígitos, o máximo do campo. Verifique o arquivo com o banco e, para arquivos OFX, o formato da conta no Cadastro de Conta Corrente.")},
    };
    for (const Case &c : cases) {
        const ImportRunResult result = importFile(c.file());
        EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Stopped) << c.name;
        ASSERT_EQ(result.messages.size(), 1) << c.name;
        EXPECT_EQ(result.messages.front().kind, ImportMessage::Kind::Error) << c.name;
        // With no expected text, it is enough that the reader says something.
        if (c.message.isEmpty())
            EXPECT_FALSE(result.messages.front().text.isEmpty()) << c.name;
        else
            EXPECT_EQ(result.messages.front().text, c.message) << c.name;
        // Each failure must leave no transaction behind, or the next case would start inside it.
        EXPECT_FALSE(database.inTransaction()) << c.name;
    }
}

// A value of megabytes in any element: the message quotes its beginning and
// says how long it is, and stays a line long.
TEST_F(OfxImportTest, AHugeValueIsQuotedShortWithItsLength)
{
    // 5 * 1024 * 1024 is 5,242,880, which the messages write with dots as 5.242.880. With "-6"
    // added, the account case has 5.242.882 characters.
    const QString huge(5 * 1024 * 1024, u'X');
    // Valid in every element, so that in the two account cases only the ACCTID can be the cause.
    const Trn plain{"CREDIT", "20261201", "1.00", "1", "X"};
    struct Case {
        const char *element;
        QString accountId;
        Trn trn;
        QStringList says; // parts of the one message
    };
    // Quoted values show 80 characters followed by the ellipsis U+2026. Memo and FITID are
    // measured against their column widths, 255 and 80, while amount and date fail in the reader,
    // which adds the line number. The ACCTID fails as no number when made of letters, and by its
    // count of digits when made of nines.
    const Case cases[] = {
        {"MEMO", "12345-6", {"CREDIT", "20261201", "1.00", "1", huge},
         {"campo historico", "\"" + QString(80, u'X') + "\u2026\" tem 5.242.880 caracteres", "máximo 255"}},
        {"FITID", "12345-6", {"CREDIT", "20261201", "1.00", huge, "X"},
         {"campo numero_documento", "\"" + QString(80, u'X') + "\u2026\" tem 5.242.880 caracteres", "máximo 80"}},
        {"ACCTID", huge + "-6", plain, {"ACCTID \"" + QString(80, u'X') + "\u2026\" (5.242.882 caracteres)"}},
        // Too many digits for any number: none of them shown.
        {"ACCTID digits", QString(5 * 1024 * 1024, u'9'), plain, {"campo conta: o número tem mais de 17 dígitos"}},
        {"TRNAMT", "12345-6", {"CREDIT", "20261201", huge, "1", "X"},
         {"Valor \"" + QString(80, u'X') + "\u2026\" (5.242.880 caracteres) inválido na linha 16"}},
        {"DTPOSTED", "12345-6", {"CREDIT", huge, "1.00", "1", "X"},
         {"Data \"" + QString(80, u'X') + "\u2026\" (5.242.880 caracteres) inválida na linha 15"}},
    };
    for (const Case &c : cases) {
        // Adds the element's name to every failure of this round, so the checks below need no
        // label of their own.
        SCOPED_TRACE(c.element);
        const ImportRunResult result = importFile(writeOfx("001", c.accountId, {c.trn}));
        EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Stopped);
        ASSERT_EQ(result.messages.size(), 1);
        const QString text = result.messages.front().text;
        // Leaves room for the 80 quoted characters and the sentence around them. Failure output is
        // cut to 400 characters as well, or a broken case would print megabytes.
        EXPECT_LT(text.size(), 400) << text.left(400).toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(text.contains(part)) << text.left(400).toStdString() << "\nwithout: " << part.toStdString();
        EXPECT_FALSE(database.inTransaction());
    }
}

// ---------------------------------------------------------------------------
// The shared sample files

struct SampleCase {
    const char *file;
    Conta conta;
    ImportRunResult::Outcome outcome;
    // Read only when the outcome is Stopped; a run that is handed over leaves it empty.
    const char *message; // of a stopped run
    int staged;
    double totalCredito;
    double totalDebito;
    // Compared as an exact set, so an empty one means the sample must import with nothing to
    // report.
    QSet<QString> kinds; // of the inconsistencies
};

TEST_F(OfxImportTest, EachSampleImportsOrStopsWithTheSystemsMessage)
{
    // The Banco do Brasil sample's account and a mapping of its history,
    // so that one sample imports clean.
    persist("INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa,"
            " numero_conta, digito, nome, ativa) VALUES (20, 1, 1, 455000, '5', 'BB Amostra', 'S')");
    // History DOC CR of bank 1 now leads to history 4. Both inserts go through persist, so they
    // outlast the rollbacks between samples.
    persist("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
            " historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario,"
            " codigo_historico_bancario_deb, atualiza_extrato) VALUES (90, 1, 'DOC CR', 1, 4, NULL, 1)");

    using O = ImportRunResult::Outcome;
    // Expected of each handed-over sample except the first, whose account was registered above.
    const QSet<QString> unknownAccount{QStringLiteral("Agência"), QStringLiteral("Conta"), QStringLiteral("Histórico"),
                                       QStringLiteral("Espécie de Movimento")};
    const SampleCase cases[] = {
        {"asgrim-ofxdata-bb.ofx", {20, 1, QStringLiteral("1")}, O::HandedOver, "", 1, 239.55, 0, {}},
        {"asgrim-ofxdata-bb-two-stmtrs.ofx", {1, 1, QStringLiteral("1")}, O::HandedOver, "", 36, 74783.87, 78432.53,
         unknownAccount},
        {"adelarcubs-extrato_caixa.ofx", {4, 4, QStringLiteral("104")}, O::HandedOver, "", 4, 0, 301.52,
         unknownAccount},
        {"adelarcubs-extrato_itau.ofx", {1, 1, QStringLiteral("1")}, O::HandedOver, "", 48, 14273.51, 16586.57,
         unknownAccount},
        {"adelarcubs-extrato_santander.ofx", {3, 3, QStringLiteral("33")}, O::HandedOver, "", 24, 3134.90, 3181.63,
         unknownAccount},
        {"asgrim-ofxdata-selfclose.ofx", {1, 1, QStringLiteral("1")}, O::HandedOver, "", 5, 700, 115, unknownAccount},
        {"asgrim-ofxdata-xml.ofx", {1, 1, QStringLiteral("1")}, O::Stopped,
         "Linha 29 do arquivo, campo banco: o número 987654321 tem mais de 5 dígitos, o máximo do campo. Verifique o arquivo com o banco e, para arquivos OFX, o formato da conta no Cadastro de Conta Corrente.", 0, 0, 0, {}},
    };
    for (const SampleCase &c : cases) {
        // Empties the table after ending the previous run's transaction. The count of 0 expected
        // of a stopped sample then cannot be spoiled by rows of the one before.
        persist("DELETE FROM zepra_fin.temp_extrato_bancario");
        const ImportRunResult result = importFile(sample(c.file), c.conta);
        // An assertion, so an unexpected outcome ends the whole test and the samples after it are
        // not tried.
        ASSERT_EQ(result.outcome, c.outcome) << c.file;
        if (c.outcome == O::Stopped) {
            // The expected text has accented letters in UTF-8, so it cannot go through
            // QLatin1String like the plain names do.
            EXPECT_EQ(result.messages, QList<ImportMessage>{ImportMessage::error(QString::fromUtf8(c.message))}) << c.file;
            EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 0) << c.file;
            continue;
        }
        const Sums sums = stagedSums();
        EXPECT_EQ(sums.rows, c.staged) << c.file;
        // Half a cent of tolerance absorbs the rounding of sums kept in doubles.
        EXPECT_NEAR(sums.totalCredito, c.totalCredito, 0.005) << c.file;
        EXPECT_NEAR(sums.totalDebito, c.totalDebito, 0.005) << c.file;
        // Each row's type agrees with the totals of the first pass.
        EXPECT_NEAR(sums.credito, c.totalCredito, 0.005) << c.file;
        // Holds as long as the file's debits share one sign. In bb-conta-12345-6.ofx a debit is
        // counted as +30, so there the rows add up to 242.50 against a stored total of 182.50; a
        // new sample of that sort would fail here.
        EXPECT_NEAR(sums.debito, c.totalDebito, 0.005) << c.file;
        EXPECT_EQ(kinds(result), c.kinds) << c.file;
    }
}

} // namespace

// The classification of staged entries against the registry: which mapping
// a history takes, which rows leave, which add up, and the keys of agency
// and account.
#include "ImportTestSupport.h"

#include "src/import/Classification.h"
#include "src/import/StagingTables.h"

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

const QDate kDay(2026, 12, 1);

class ClassificationTest : public ImportDbTest {
protected:
    // Writes the rows through to the staging table, so that classify() can follow at once. Calling
    // it again within a test is not needed: each test hands over all its rows together.
    void stage(const std::vector<StagingRow> &rows)
    {
        StagingTables staging(database);
        for (const StagingRow &row : rows)
            staging.insert(row);
        staging.flush();
    }

    // credit, debit and inForce are bare SQL: "4" gives a code and "NULL" a null. They must not be
    // null pointers when a case relies on their value. The text is quoted as a literal, so "TAXA_"
    // arrives with its underscore.
    void addMapping(int id, int bank, const QString &text, int form, const char *credit, const char *debit,
                    const char *inForce = "1")
    {
        exec(QStringLiteral("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato,"
                            " codigo_banco, historico_correspondente, forma_busca_hist_bancario,"
                            " codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)"
                            " VALUES (%1, %2, %3, %4, %5, %6, %7)")
                 .arg(id)
                 .arg(bank)
                 .arg(db::quotedLiteral(text))
                 .arg(form)
                 .arg(QLatin1String(credit), QLatin1String(debit), QLatin1String(inForce)));
    }

    // Gives the rows of the query directly, without the kept table; the last test compares the two
    // ways.
    std::vector<ClassifiedRow> classify() { return Classification::run(database); }
};

// One entry and what its classified row must show. When mappingText is nullptr no mapping is added
// and the three fields after it are not read.
struct HistoryCase {
    const char *name;
    const char *historico;
    const char *tipo;
    // An extra mapping of bank 1: text, form, credit history, debit history.
    const char *mappingText;
    // 0 for the whole text, 1 for a beginning.
    int mappingForm;
    const char *mappingCredit;
    const char *mappingDebit;
    std::optional<double> codigoHistorico;
    const char *especie; // nullptr: null
    // Empty when no species applies, while especie is null then: the row keeps the two in
    // different forms.
    const char *tipoEspecie;
    // Names the side that is missing, and is expected only where a whole-text mapping matches but
    // has no history for the entry's type. A beginning without the side, or no mapping at all,
    // leaves it null.
    const char *contaDebitoCredito; // nullptr: null
};

TEST_F(ClassificationTest, EachHistoryTakesTheMappingItsRulesGive)
{
    // The added mappings are chosen to compete with the demo registry. "DEPOSITO" as a beginning
    // would give 4, but "DEPOSITO EM DINHEIRO" also matches a whole text and so gets 1. In the
    // last case the underscore of "TAXA_" would match the S of "TAXAS" if the text were used as an
    // SQL pattern.
    const HistoryCase cases[] = {
        {"exact text, any letter case", "deposito em dinheiro", "C", nullptr, 0, nullptr, nullptr, 1, "DEP", "C",
         nullptr},
        {"prefix", "DEPOSITO ONLINE", "C", "DEPOSITO", 1, "4", "NULL", 4, "CRE", "C", nullptr},
        {"exact beats prefix", "DEPOSITO EM DINHEIRO", "C", "DEPOSITO", 1, "4", "NULL", 1, "DEP", "C", nullptr},
        {"switched-off mapping: unmapped", "DOC RECEBIDO", "C", nullptr, 0, nullptr, nullptr, std::nullopt, nullptr,
         "", nullptr},
        {"switched-off exact does not hide a prefix", "DOC RECEBIDO", "C", "DOC", 1, "6", "NULL", 6, "CRE", "C",
         nullptr},
        {"exact mapping without the debit side", "DEPOSITO EM DINHEIRO", "D", nullptr, 0, nullptr, nullptr,
         std::nullopt, nullptr, "", "Histórico Bancário Débito"},
        {"exact mapping without the credit side", "CHEQUE COMPENSADO", "C", nullptr, 0, nullptr, nullptr,
         std::nullopt, nullptr, "", "Histórico Bancário Crédito"},
        {"prefix mapping without the side, in force by null", "TED RECEBIDA 123", "D", nullptr, 0, nullptr,
         nullptr, std::nullopt, nullptr, "", nullptr},
        {"exact debit", "TARIFA PACOTE SERVICOS", "D", nullptr, 0, nullptr, nullptr, 2, "TAR", "D", nullptr},
        {"no mapping of the bank", "XPTO", "C", nullptr, 0, nullptr, nullptr, std::nullopt, nullptr, "", nullptr},
        {"mapping texts are not patterns", "TAXAS", "D", "TAXA_", 1, "NULL", "2", std::nullopt, nullptr, "",
         nullptr},
    };
    for (const HistoryCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case undoes its mapping and its entry, which lets them all use id 900 and expect a
        // single row.
        database.startTransaction();
        if (c.mappingText)
            addMapping(900, 1, QString::fromUtf8(c.mappingText), c.mappingForm, c.mappingCredit, c.mappingDebit);
        stage({bbRow(kDay, QString::fromUtf8(c.tipo), 10, QString::fromUtf8(c.historico))});
        // Read into memory before the rollback, which removes the staged entry.
        const std::vector<ClassifiedRow> rows = classify();
        database.rollback();

        ASSERT_EQ(rows.size(), 1u);
        const ClassifiedRow &row = rows.front();
        // The classified row has its history in upper case, whatever the file's letter case was.
        EXPECT_EQ(row.historico, QString::fromUtf8(c.historico).toUpper());
        EXPECT_EQ(row.codigoHistoricoBancario, c.codigoHistorico);
        EXPECT_EQ(row.codigoEspecieMovimento,
                  c.especie ? std::optional<QString>(QString::fromUtf8(c.especie)) : std::nullopt);
        EXPECT_EQ(row.tipoEspecieMovimento, QString::fromUtf8(c.tipoEspecie));
        EXPECT_EQ(row.contaDebitoCredito,
                  c.contaDebitoCredito ? std::optional<QString>(QString::fromUtf8(c.contaDebitoCredito))
                                       : std::nullopt);
    }
}

// Both entries meet the same mapping. The credit must take codigo_historico_bancario and the debit
// codigo_historico_bancario_deb, each with the species and commitment that belong to that history.
TEST_F(ClassificationTest, MappedRowCarriesTheSideThatApplies)
{
    // "PIX" maps credits to 6 (CRE, commitment 102) and debits to 7 (DEB, 203).
    stage({bbRow(kDay, "C", 10, "PIX RECEBIDO", QStringLiteral("1")),
           bbRow(kDay, "D", 20, "PIX ENVIADO", QStringLiteral("2"))});
    const std::vector<ClassifiedRow> rows = classify();
    ASSERT_EQ(rows.size(), 2u);
    // Rows are taken by position here, so a change in the order of the query would fail this test
    // too.
    const ClassifiedRow &credit = rows[0];
    EXPECT_EQ(credit.codigoHistoricoBancario, 6);
    EXPECT_EQ(credit.codigoEspecieMovimento, "CRE");
    EXPECT_EQ(credit.codigoEmpenho, 102);
    EXPECT_EQ(credit.codigoObjetoCusto, std::nullopt);
    EXPECT_EQ(credit.descTipo, "Crédito");
    EXPECT_EQ(credit.descTipoEspecieMovimento, "Crédito");
    const ClassifiedRow &debit = rows[1];
    EXPECT_EQ(debit.codigoHistoricoBancario, 7);
    EXPECT_EQ(debit.codigoEspecieMovimento, "DEB");
    EXPECT_EQ(debit.codigoEmpenho, 203);
    EXPECT_EQ(debit.descTipo, "Débito");
    EXPECT_EQ(debit.descTipoEspecieMovimento, "Débito");
}

// Dropping the row instead would lose its 10 from the day without a word, as nothing would be left
// for the validation to name.
TEST_F(ClassificationTest, SpeciesOfTheOppositeTypeKeepsTheRowWithThatSpecies)
{
    // History 7 is of species DEB, a debit: the credit keeps it, for the
    // validation to tell.
    addMapping(900, 1, "ESTORNO", 1, "7", "NULL");
    stage({bbRow(kDay, "C", 10, "ESTORNO TARIFA"), bbRow(kDay, "C", 20, "DEPOSITO EM DINHEIRO")});
    const std::vector<ClassifiedRow> rows = classify();
    ASSERT_EQ(rows.size(), 2u);
    // Staged first and read second: the rows follow the order of the query, not that of the
    // staging.
    EXPECT_EQ(rows[1].historico, "ESTORNO TARIFA");
    EXPECT_EQ(rows[1].valor, brl(10));
    EXPECT_EQ(rows[1].codigoHistoricoBancario, 7);
    EXPECT_EQ(rows[1].tipoEspecieMovimento, "D");
}

// A mapping of bank 1 a case adds: text, form, credit and debit histories,
// in force.
struct ExtraMapping {
    // Must be valid UTF-8, as the test decodes it so; it is quoted before it reaches the SQL.
    const char *text;
    int form;
    // Bare SQL like debit and inForce, so "NULL" means that the mapping has no history on that
    // side.
    const char *credit;
    const char *debit;
    const char *inForce = "1";
};

// Tells a contest between mappings: those added here, on top of the demo registry, and the one
// history that must win, or none when they tie.
struct PrecedenceCase {
    const char *name;
    std::vector<ExtraMapping> mappings;
    // Demo mapping 2 ("TARIFA", beginning, debit 2) gets this credit history.
    const char *tarifaCredit;
    const char *tipo;
    const char *historico;
    // Null when the entry has no document; the error rows must then show null as well.
    std::optional<QString> documento;
    // Null stands for a tie in this table, and the test checks mapeamentoEmpatado by it. An entry
    // that simply has no mapping would not fit as a case.
    std::optional<double> codigoHistorico;
    // The kinds of the error rows, sorted; each names the entry.
    QStringList kinds;
};

// Every staged entry comes out once, whatever mappings its history meets:
// the whole text wins, then the longest beginning; a tie takes none and is
// told, never counted twice; a species of the other type is told, never
// dropped. Through the run, so that the error rows show.
TEST_F(ClassificationTest, EachEntryTakesOneMappingOrIsToldWhyNot)
{
    // The full wording, compared with the error of a tie; for a species error only the kind is
    // compared.
    const QString tie = QStringLiteral("Histórico Bancário Correspondente cadastrado mais de uma vez no Sistema!");
    // Demo bank 1: "PIX" beginning (6 credit, 7 debit), "TED ENVIADA"
    // beginning (7 debit), "TARIFA" beginning (2 debit).
    const PrecedenceCase cases[] = {
        {"longest beginning: PIX REC over PIX", {{"PIX REC", 1, "4", "NULL"}}, "NULL", "C", "PIX RECEBIDO",
         std::nullopt, 4, {}},
        {"longest beginning: TED ENVIADA over TED", {{"TED", 1, "NULL", "9"}}, "NULL", "D", "TED ENVIADA 123",
         QStringLiteral("123"), 7, {}},
        {"the whole text over every beginning", {{"PIX REC", 1, "4", "NULL"}, {"PIX RECEBIDO", 0, "10", "NULL"}},
         "NULL", "C", "PIX RECEBIDO", std::nullopt, 10, {}},
        {"a switched-off longer beginning does not count", {{"PIX REC", 1, "4", "NULL", "0"}}, "NULL", "C",
         "PIX RECEBIDO", std::nullopt, 6, {}},
        {"a mapping repeated as it is does not tie", {{"PIX REC", 1, "4", "NULL"}, {"PIX REC", 1, "4", "NULL"}},
         "NULL", "C", "PIX RECEBIDO", std::nullopt, 4, {}},
        {"equal beginnings with other histories tie", {{"PIX REC", 1, "4", "NULL"}, {"PIX REC", 1, "10", "NULL"}},
         "NULL", "C", "PIX RECEBIDO", QStringLiteral("55"), std::nullopt, {"H"}},
        {"equal whole texts with other histories tie",
         {{"PIX RECEBIDO", 0, "4", "NULL"}, {"PIX RECEBIDO", 0, "10", "NULL"}}, "NULL", "C", "PIX RECEBIDO",
         std::nullopt, std::nullopt, {"H"}},
        {"the mapping's credit of a debit species", {}, "2", "C", "TARIFA ESTORNO", std::nullopt, 2, {"E"}},
        {"the longest beginning's species of the other type, not a shorter one", {{"PIX REC", 1, "7", "NULL"}},
         "NULL", "C", "PIX RECEBIDO", std::nullopt, 7, {"E"}},
    };
    // The entries and the error rows must both carry this day.
    const QDate day(2026, 12, 1);
    for (const PrecedenceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Ids run upwards from 900, the range which the clean-up below deletes.
        int id = 900;
        for (const ExtraMapping &m : c.mappings)
            addMapping(id++, 1, QString::fromUtf8(m.text), m.form, m.credit, m.debit, m.inForce);
        // Runs for each case. Most pass "NULL" and leave the demo mapping as it was; the "TARIFA
        // ESTORNO" case passes 2, a history of a debit species, on the credit side.
        exec(QStringLiteral("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = %1"
                            " WHERE id_historico_conciliacao_extrato = 2")
                 .arg(QLatin1String(c.tarifaCredit)));
        StagedRowsFormat format;
        // 2300 sets this entry's amount apart from the 1 of the deposit next to it, so a sum of
        // the two or a double count would show.
        StagingRow entry = bbRow(day, QString::fromUtf8(c.tipo), 2300, QString::fromUtf8(c.historico), c.documento);
        // The deposit is mapped and recordable in each case. It must come out as a second row and
        // bring no error of its own, since the loop below expects every error to name the entry
        // under test.
        format.rows = {entry, bbRow(day, "C", 1, "DEPOSITO EM DINHEIRO", QStringLiteral("1"))};
        const ImportRunResult result = run(format);
        // Handed over even when the entry has an error: a tie or a wrong species is reported, not
        // treated as a failed run.
        ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
        // The kept rows and the error rows have to be read before the rollback.
        const std::vector<ClassifiedRow> rows = keptRows();
        const std::vector<ErrorRow> errors = errorRows();
        database.rollback();
        // The mappings and the changed credit of mapping 2 went in before the run and outside a
        // transaction opened here, so they are put back by hand. Without this the next case would
        // meet the mappings of this one.
        exec("DELETE FROM zepra_fin.historico_conciliacao_extrato WHERE id_historico_conciliacao_extrato >= 900");
        exec("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = NULL"
             " WHERE id_historico_conciliacao_extrato = 2");

        EXPECT_EQ(rows.size(), 2u);
        // Found by its history, as the place among the two rows depends on the text. The case's
        // history has to be in upper case for this, because the row's is.
        const auto of = std::find_if(rows.begin(), rows.end(), [&](const ClassifiedRow &r) {
            return r.historico == QString::fromUtf8(c.historico);
        });
        // Without the entry there is nothing to dereference below. The registry is already
        // restored at this point, so the remaining cases can still run.
        if (rows.size() != 2u || of == rows.end()) {
            ADD_FAILURE() << "the entry is not in the classification exactly once";
            continue;
        }
        // The full amount, once: joining the entry to two tied mappings would double it to 4600 or
        // give two rows.
        EXPECT_EQ(of->valor, brl(2300));
        EXPECT_EQ(of->codigoHistoricoBancario, c.codigoHistorico);
        // The mark of a tie and a missing history must go together. In the "PIX REC" tie of 4
        // against 10 the shorter "PIX" would still give 6, yet it is not used as a way out.
        EXPECT_EQ(of->mapeamentoEmpatado.has_value(), c.codigoHistorico == std::nullopt);
        QStringList kinds;
        for (const ErrorRow &error : errors) {
            // Collected in the order read; no case expects more than one, so the comparison below
            // also catches an error told twice.
            kinds << error.tipo;
            EXPECT_EQ(error.dataMovimento, day);
            EXPECT_EQ(error.numeroDocumento, c.documento);
            EXPECT_EQ(error.historico, QString::fromUtf8(c.historico));
            if (error.tipo == Kind::Historico) {
                EXPECT_EQ(error.erro, tie);
            }
        }
        // For "PIX REC" mapped to 7 this is "E" alone: the winning mapping is of a debit species,
        // and the credit is reported rather than passed on to "PIX" with its 6.
        EXPECT_EQ(kinds, c.kinds);
        // The run's own list of inconsistencies must be empty exactly when no error row is
        // expected.
        EXPECT_EQ(result.inconsistencies.isEmpty(), c.kinds.isEmpty());
    }
}

// Day, type, history and document together make entries equal. Of the five staged, the three of
// document 77 on the first day become one row of 0.10 + 0.20 + 0.10 = 0.40; another document or
// another day keeps its own row.
TEST_F(ClassificationTest, EqualEntriesAreSummedIntoOneRow)
{
    stage({bbRow(kDay, "C", 0.10, "DEPOSITO EM DINHEIRO", QStringLiteral("77")),
           bbRow(kDay, "C", 0.20, "DEPOSITO EM DINHEIRO", QStringLiteral("77")),
           bbRow(kDay, "C", 0.10, "DEPOSITO EM DINHEIRO", QStringLiteral("77")),
           bbRow(kDay, "C", 5, "DEPOSITO EM DINHEIRO", QStringLiteral("78")),
           bbRow(kDay.addDays(1), "C", 7, "DEPOSITO EM DINHEIRO", QStringLiteral("77"))});
    const std::vector<ClassifiedRow> rows = classify();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].numeroDocumento, "77");
    EXPECT_EQ(rows[0].valor, brl(0.40));
    EXPECT_EQ(rows[1].numeroDocumento, "78");
    EXPECT_EQ(rows[1].valor, brl(5));
    EXPECT_EQ(rows[2].dataLancamento, kDay.addDays(1));
    EXPECT_EQ(rows[2].valor, brl(7));
}

// How agency and account stand in the file, the texts the row must show, and the registry numbers
// it must find.
struct KeyCase {
    const char *name;
    double agencia;
    // Null when the file gives no digit; the text then has no dash either.
    std::optional<QString> digitoAgencia;
    double conta;
    std::optional<QString> digitoConta;
    const char *agenciaText;
    const char *contaText;
    // Null when the registry has no such agency, and the account is then expected to be null too.
    std::optional<double> sequencialAgencia;
    std::optional<double> sequencialConta;
};

TEST_F(ClassificationTest, AgencyAndAccountComeFromTheRegistry)
{
    // The text repeats the file, while the search is more lenient. Agency 987 is found with digit
    // "0" and with none, and the digit " 8" finds the same account as "8", though its blank stays
    // in "13004567- 8". A missing account digit is not forgiven where the registry has one: 12345
    // does not find 12345-6. Account 12345-9 exists, but under another agency, so only the agency
    // is found.
    const KeyCase cases[] = {
        {"both with digits", 1234, "5", 12345, "6", "1234-5", "12345-6", 1, 1},
        {"a missing digit counts as 0", 987, "0", 13004567, " 8", "987-0", "13004567- 8", 3, 3},
        {"no digit in the file", 987, std::nullopt, 13004567, "8", "987", "13004567-8", 3, 3},
        {"agency digit differs", 1234, "9", 12345, "6", "1234-9", "12345-6", std::nullopt, std::nullopt},
        {"account of another agency", 1234, "5", 12345, "9", "1234-5", "12345-9", 1, std::nullopt},
        {"account digit missing", 1234, "5", 12345, std::nullopt, "1234-5", "12345", 1, std::nullopt},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        database.startTransaction();
        StagingRow row = bbRow(kDay, "C", 10, "DEPOSITO");
        // Agency 987 belongs to bank 33, the others to bank 1; with the wrong bank the search
        // would find nothing.
        row.banco = c.agencia == 987 ? 33 : 1;
        row.agencia = c.agencia;
        row.digitoAgencia = c.digitoAgencia;
        row.conta = c.conta;
        row.digitoConta = c.digitoConta;
        stage({row});
        const std::vector<ClassifiedRow> rows = classify();
        database.rollback();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].agencia, QString::fromUtf8(c.agenciaText));
        EXPECT_EQ(rows[0].conta, QString::fromUtf8(c.contaText));
        EXPECT_EQ(rows[0].sequencialAgencia, c.sequencialAgencia);
        EXPECT_EQ(rows[0].sequencialContaCorrente, c.sequencialConta);
        // The account number remains that of the file, found in the registry or not.
        EXPECT_DOUBLE_EQ(rows[0].numeroConta, c.conta);
    }
}

TEST_F(ClassificationTest, RowsFollowAccountThenDayWithUnknownAccountsLast)
{
    // Five days before the rest and still expected last, which shows that the account is sorted
    // before the day and that an unknown one goes to the end.
    StagingRow unknown = bbRow(kDay.addDays(-5), "C", 1, "DEPOSITO EM DINHEIRO");
    unknown.conta = 99999;
    // An account of another agency that the registry knows under number 2, so it follows the two
    // rows of the first account although its day is no later than theirs.
    StagingRow batel = bbRow(kDay, "C", 2, "DEPOSITO EM DINHEIRO");
    batel.agencia = 3456;
    batel.digitoAgencia = QStringLiteral("7");
    batel.digitoConta = QStringLiteral("9");
    // The later day is staged before the earlier one, so the order of 4 before 3 can come only
    // from sorting.
    stage({unknown, batel, bbRow(kDay.addDays(1), "C", 3, "DEPOSITO EM DINHEIRO"),
           bbRow(kDay, "C", 4, "DEPOSITO EM DINHEIRO")});
    const std::vector<ClassifiedRow> rows = classify();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].valor, brl(4));
    EXPECT_EQ(rows[1].valor, brl(3));
    EXPECT_EQ(rows[2].valor, brl(2));
    EXPECT_EQ(rows[2].sequencialContaCorrente, 2);
    EXPECT_EQ(rows[3].valor, brl(1));
    EXPECT_EQ(rows[3].sequencialContaCorrente, std::nullopt);
}

// Every value of a row, so that a round trip through the kept table shows.
QString describe(const ClassifiedRow &r)
{
    // A null must not look like an empty text, or a round trip that turns one into the other would
    // pass.
    auto text = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("<null>")); };
    // Fixed notation with two decimals: the default format would shorten 13004567 to 1.30046e+07
    // and hide a difference in the last digits.
    auto number = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("<null>"); };
    auto money = [](const Money &v) { return v.toString(); };
    return QStringList{number(r.sequencialContaCorrente), number(r.banco), text(r.agencia), text(r.conta),
                       money(r.saldoInicial), money(r.totalDebito), money(r.totalCredito), text(r.digitoConta),
                       number(r.numeroConta), number(r.sequencialAgencia), r.dataLancamento.toString(Qt::ISODate),
                       text(r.numeroDocumento), money(r.valor), r.tipo, r.descTipo, text(r.historico),
                       number(r.codigoHistoricoBancario), text(r.codigoEspecieMovimento),
                       number(r.codigoObjetoCusto), number(r.codigoEmpenho), r.tipoEspecieMovimento,
                       r.descTipoEspecieMovimento, text(r.contaDebitoCredito)}
        .join(QLatin1Char('|'));
}

// The direct query sets the expected rows, and the kept table must give the same ones in the same
// order, whatever the page size.
TEST_F(ClassificationTest, TheKeptClassificationReadsBackPageByPageAsTheQueryGivesIt)
{
    std::vector<StagingRow> rows;
    // Seven entries over three days, each with its own document so that none are summed: even
    // numbers are debits without a mapping, odd ones mapped credits. Nulls and filled values thus
    // both make the round trip.
    for (int i = 0; i < 7; ++i)
        rows.push_back(bbRow(kDay.addDays(i % 3), i % 2 ? "C" : "D", 10.25 + i,
                             i % 2 ? "DEPOSITO EM DINHEIRO" : "HISTORICO SEM CADASTRO", QString::number(i)));
    // Summed with the first row.
    rows.push_back(bbRow(kDay, "D", 1, "HISTORICO SEM CADASTRO", QStringLiteral("0")));
    // No such account: sorted last.
    StagingRow unknown = bbRow(kDay, "C", 5, "DEPOSITO EM DINHEIRO", QStringLiteral("9"));
    // Together with the missing digit this makes the account unknown to the registry.
    unknown.conta = 99999;
    unknown.digitoConta.reset();
    rows.push_back(unknown);
    stage(rows);
    QStringList expected;
    for (const ClassifiedRow &row : classify())
        expected << describe(row);
    // Nine entries are staged and two of them add up, 10.25 + 1 = 11.25, which leaves eight rows.
    ASSERT_EQ(expected.size(), 8);

    ClassifiedRows kept(database);
    // classify() fills the kept table and returns its number of rows; the reads below depend on it
    // having run.
    EXPECT_EQ(kept.classify(), 8);
    EXPECT_EQ(kept.count(), 8);
    EXPECT_EQ(describe(kept.first().value()), expected.first());
    EXPECT_EQ(describe(kept.last().value()), expected.last());
    ErrorRows errors(database);
    // Size 1 makes each row a page of its own, 3 ends on a partly filled page (3, 3, 2), 8 fits
    // the rows exactly, and 1000 takes them all at once. The edges are where a row could be
    // skipped or read twice.
    for (int pageSize : {1, 3, 8, 1000}) {
        SCOPED_TRACE(pageSize);
        QStringList read;
        // Writing while reading, as the validation and the recording do.
        kept.forEach(
            [&](const ClassifiedRow &row) {
                read << describe(row);
                // Inserts into another table while the reading is still under way; the rows read
                // must not change because of it.
                errors.InsereErro("erro", "solucao", Kind::Historico, row.dataLancamento, row.numeroDocumento);
            },
            pageSize);
        EXPECT_EQ(read, expected);
    }
    // Nothing clears the errors between the passes, so four passes over eight rows leave 32. A
    // callback that ran twice for a row, or not at all, would show here as well.
    EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), 4 * 8);

    // A new classification replaces the kept one.
    exec("DELETE FROM zepra_fin.temp_extrato_bancario WHERE conta = 99999");
    // Classified through another object and read through kept: the rows live in the database, and
    // an object made earlier sees the new ones.
    EXPECT_EQ(ClassifiedRows(database).classify(), 7);
    // Index 6 is the last row that remains once the unknown account, formerly at index 7, is gone.
    EXPECT_EQ(describe(kept.last().value()), expected.at(6));
    exec("DELETE FROM zepra_fin.temp_extrato_bancario");
    // An empty staging table is no error: the count is 0, the former rows are gone, and first()
    // and last() give no row.
    EXPECT_EQ(kept.classify(), 0);
    EXPECT_FALSE(kept.first().has_value());
    EXPECT_FALSE(kept.last().has_value());
}

} // namespace

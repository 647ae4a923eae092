// Real bank files and our own fixtures against their golden files, and the
// inputs the fuzzers found.
#include "FixedWidthTestSupport.h"
#include "src/import/readers/CnabStatementLayout.h"
#include "src/import/readers/TxtStatementLayout.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// Both macros must expand to string literals, because QStringLiteral works on the literal at
// compile time.
const QString kSamples = QStringLiteral(ZEPRA_SAMPLES_DIR);
const QString kFixtures = QStringLiteral(ZEPRA_FIXTURES_DIR);

// Folds the choice of layout and of CNAB variant into one value, so a table row can name its
// reader with a single field.
enum class Reader { CnabGeneric, CnabBradesco, CnabSofisa, Txt };

// Txt leaves the switch and is handled by the final return, which also gives the function a result
// on every path. With no default label, a compiler can warn when a new enumerator has no case.
FixedWidthReadResult readWith(Reader reader, const QByteArray &bytes)
{
    switch (reader) {
    case Reader::CnabGeneric:
        return CnabStatementLayout::read(CnabVariant::Generic, bytes);
    case Reader::CnabBradesco:
        return CnabStatementLayout::read(CnabVariant::Bradesco, bytes);
    case Reader::CnabSofisa:
        return CnabStatementLayout::read(CnabVariant::Sofisa, bytes);
    case Reader::Txt:
        break;
    }
    return TxtStatementLayout::read(bytes);
}

// The name is part of the first line of every golden file, so changing one here breaks the golden
// files of that reader.
QString readerName(Reader reader)
{
    switch (reader) {
    case Reader::CnabGeneric:
        return QStringLiteral("cnab240 generico");
    case Reader::CnabBradesco:
        return QStringLiteral("cnab240 bradesco");
    case Reader::CnabSofisa:
        return QStringLiteral("cnab240 sofisa");
    case Reader::Txt:
        break;
    }
    return QStringLiteral("txt");
}

// `ours` comes last and defaults to false, so rows for bank samples can leave it out.
struct GoldenCase {
    const char *name;
    const char *file;   // under the samples folder, or the fixtures folder when `ours`
    const char *golden; // under the fixtures folder
    Reader reader;      // the one the import dialog picks for the file's bank
    bool ours = false;
};

class GoldenTest : public testing::TestWithParam<GoldenCase> {};

// The expected text is the reader's name on a line of its own followed by the output of printRead.
// A row that runs with another reader therefore fails even when both readers give the same
// entries.
TEST_P(GoldenTest, ReadMatchesGoldenFile)
{
    const GoldenCase &c = GetParam();
    const QString path = (c.ours ? kFixtures : kSamples) + '/' + QString::fromUtf8(c.file);
    // readBytes returns an empty array for a file it cannot open, so without this check a missing
    // sample would be read as an empty file.
    ASSERT_TRUE(QFile::exists(path)) << "missing " << path.toStdString();
    const QByteArray bytes = readBytes(path);

    const QString actual = QStringLiteral("leitor=%1\n").arg(readerName(c.reader)) + printRead(readWith(c.reader, bytes));
    const QString expected = QString::fromUtf8(readBytes(kFixtures + '/' + QString::fromUtf8(c.golden)));
    // Empty here means the golden file is absent or blank; stopping gives its name instead of a
    // long mismatch.
    ASSERT_FALSE(expected.isEmpty()) << "missing golden file " << c.golden;
    // Compared as std::string because GoogleTest prints those readably and shows a line diff when
    // they span several lines.
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

// A sample's golden file is named after it.
#define SAMPLE(name, file, reader) GoldenCase{name, "cnab240/" file, "golden/" file ".txt", reader}

// SAMPLE joins adjacent string literals, so its file argument must be a literal too:
// "marcodpt-conciliacao-bb.txt" is looked up as "cnab240/marcodpt-conciliacao-bb.txt" and checked
// against "golden/marcodpt-conciliacao-bb.txt.txt". Rows for our own fixtures spell out both
// paths, since their golden files lie beside the input.
INSTANTIATE_TEST_SUITE_P(
    Files, GoldenTest,
    testing::Values(
        // A blank line after every record: refused.
        SAMPLE("anteros_caixa", "anteros-EXT_CNAB240_Caixa.RET", Reader::CnabGeneric),
        SAMPLE("anteros_hsbc", "anteros-EXT_CNAB240_Hsbc.RET", Reader::CnabGeneric),
        SAMPLE("anteros_itau", "anteros-EXT_CNAB240_Itau.RET", Reader::CnabGeneric),
        SAMPLE("marcodpt_bb", "marcodpt-conciliacao-bb.txt", Reader::CnabGeneric),
        SAMPLE("marcodpt_bradesco", "marcodpt-conciliacao-bradesco.txt", Reader::CnabBradesco),
        SAMPLE("marcodpt_caixa", "marcodpt-conciliacao-caixa.txt", Reader::CnabGeneric),
        SAMPLE("marcodpt_itau", "marcodpt-conciliacao-itau.txt", Reader::CnabGeneric),
        SAMPLE("marcodpt_santander", "marcodpt-conciliacao-santander.txt", Reader::CnabGeneric),
        GoldenCase{"sofisa_two_lots", "cnab240/sofisa-two-lots.ret", "cnab240/sofisa-two-lots.golden.txt",
                   Reader::CnabSofisa, true},
        GoldenCase{"txt_200_columns", "txt/extrato-200-colunas.txt", "txt/extrato-200-colunas.golden.txt",
                   Reader::Txt, true}),
    [](const testing::TestParamInfo<GoldenCase> &info) { return std::string(info.param.name); });

#undef SAMPLE

// Inputs the fuzzers reached, one per way a read can end, kept as the fuzz
// targets take them (a CNAB input starts with the byte that picks the
// variant). The name says the outcome: "ok-<n>lancamentos-..." or
// "<field>-linha<n>-...", field "estrutura" for the line-length check.
struct FuzzOutcome {
    bool ok = false;
    QString field;
    int number = 0; // entries when ok, else the line
};

FuzzOutcome outcomeFromName(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('-'));
    FuzzOutcome outcome;
    outcome.ok = parts.value(0) == QLatin1String("ok");
    if (outcome.ok) {
        outcome.number = QString(parts.value(1)).remove(QLatin1String("lancamentos")).toInt();
    } else {
        // The line-length check reports no field, so "estrutura" maps to an empty string and can
        // be compared like any other field.
        outcome.field = parts.value(0) == QLatin1String("estrutura") ? QString() : parts.value(0);
        outcome.number = QString(parts.value(1)).remove(QLatin1String("linha")).toInt();
    }
    return outcome;
}

// An ASSERT in this helper returns from the helper alone, so the caller's loop still goes on to
// the next input. The trace adds the input's name to each failure.
void expectOutcome(const FixedWidthReadResult &result, const QString &name)
{
    SCOPED_TRACE(name.toStdString());
    const FuzzOutcome expected = outcomeFromName(name);
    // Must come before the branches: if the outcomes differ, `error` may be empty and the lines
    // below would dereference it.
    ASSERT_EQ(result.ok(), expected.ok);
    if (expected.ok) {
        EXPECT_EQ(result.statement.entries.size(), expected.number);
        return;
    }
    EXPECT_EQ(result.error->field, expected.field);
    EXPECT_EQ(result.error->line, expected.number);
    EXPECT_FALSE(result.error->message.isEmpty());
    // A failed read hands out no entries, not even those from lines before the one that failed.
    EXPECT_TRUE(result.statement.entries.isEmpty());
}

// A folder that does not exist gives an empty list, which is why the callers assert that there are
// names.
QStringList fuzzInputs(const char *folder)
{
    return QDir(kFixtures + QStringLiteral("/fuzz/") + QLatin1String(folder)).entryList(QDir::Files);
}

TEST(FuzzFindings, CnabInputsEndAsTheirNamesSay)
{
    const QStringList names = fuzzInputs("cnab240");
    ASSERT_FALSE(names.isEmpty());
    // The order is part of the input format: a first byte of 4 gives 4 % 3 = 1, Bradesco.
    // Reordering the array would run the stored inputs against other variants.
    const CnabVariant variants[] = {CnabVariant::Generic, CnabVariant::Bradesco, CnabVariant::Sofisa};
    for (const QString &name : names) {
        const QByteArray input = readBytes(kFixtures + QStringLiteral("/fuzz/cnab240/") + name);
        // The first byte is read below, so an empty input has to stop here.
        ASSERT_FALSE(input.isEmpty()) << name.toStdString();
        // The cast matters where char is signed: byte 0xFF would be -1 and give index -1, while as
        // uchar it is 255 and gives 0. mid(1) drops the selector, so line numbers refer to the
        // file proper.
        expectOutcome(CnabStatementLayout::read(variants[uchar(input[0]) % 3], input.mid(1)), name);
    }
}

TEST(FuzzFindings, TxtInputsEndAsTheirNamesSay)
{
    const QStringList names = fuzzInputs("txt");
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names)
        expectOutcome(TxtStatementLayout::read(readBytes(kFixtures + QStringLiteral("/fuzz/txt/") + name)), name);
}

} // namespace

// Banks' own files reconcile; the generator's files state balances that do not.
TEST(StatedBalances, RealCnabFilesReconcileGeneratedOnesDoNot)
{
    struct Case {
        const char *file;
        std::int64_t opening, credits, debits, closing; // cents
        bool reconciles;
    };
    // A statement reconciles when opening plus credits minus debits equals closing. Hsbc: 2664415
    // + 0 - 554222 = 2110193. Itau ends overdrawn: 17908669 + 52073951 - 73299322 = -3316702. The
    // last two rows come to 92739766, not the 21136549 they state.
    const Case cases[] = {
        {"cnab240/anteros-EXT_CNAB240_Hsbc.RET", 2664415, 0, 554222, 2110193, true},
        {"cnab240/anteros-EXT_CNAB240_Itau.RET", 17908669, 52073951, 73299322, -3316702, true},
        {"cnab240/marcodpt-conciliacao-bb.txt", 93241081, 1132307, 1633622, 21136549, false},
        {"cnab240/marcodpt-conciliacao-itau.txt", 93241081, 1132307, 1633622, 21136549, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const FixedWidthReadResult result = readWith(Reader::CnabGeneric, readBytes(kSamples + "/" + c.file));
        ASSERT_TRUE(result.ok()) << result.error->message.toStdString();
        // front() on an empty list is undefined, so the size is asserted first.
        ASSERT_EQ(result.statement.balances.size(), 1);
        const StatedBalances &b = result.statement.balances.front();
        EXPECT_EQ(b.opening, Money::fromCents(c.opening));
        EXPECT_EQ(b.credits, Money::fromCents(c.credits));
        EXPECT_EQ(b.debits, Money::fromCents(c.debits));
        EXPECT_EQ(b.closing, Money::fromCents(c.closing));
        EXPECT_EQ(b.reconciles(), c.reconciles);
        EXPECT_GT(b.line, 1);
    }
}

// CNAB states its balances per lot, so two lots give two of them. In TXT the figures come from
// separate records: the first balance record opens, a later one closes, and the credits are summed
// from the entry between them.
TEST(StatedBalances, EachCnabLotAndTheTxtOpeningAndClosingRecordsAreChecked)
{
    // Two lots of our fixture, each with its header and trailer.
    const FixedWidthReadResult lots =
        readWith(Reader::CnabSofisa, readBytes(kFixtures + "/cnab240/sofisa-two-lots.ret"));
    ASSERT_TRUE(lots.ok());
    EXPECT_EQ(lots.statement.balances.size(), 2);

    // TXT: one balance record states no closing balance; a second one does.
    const QByteArray entry = QByteArray("2").leftJustified(17, '0') + "123" + "4" + QByteArray("1234").rightJustified(19, '0')
        + "5" + " " + "200" + "0000" + QByteArray("DEPOSITO").leftJustified(25, ' ') + "000042" + "150124"
        + "000000000000010000" + QByteArray(87, ' ') + "748" + "000000";
    // Builds a balance record with the amount right-aligned in columns 87 to 104, the same place
    // as in the entry, and the sign in column 105.
    auto balance = [](const char *cents, char sign) {
        return QByteArray("1").leftJustified(86, '0') + QByteArray(cents).rightJustified(18, '0') + sign
            + QByteArray(95, ' ');
    };
    // A record padded wrongly by one column fails here, where the cause is plain, and not later as
    // a refused file.
    ASSERT_EQ(entry.size(), 200);
    ASSERT_EQ(balance("1", 'C').size(), 200);
    const FixedWidthReadResult one = readWith(Reader::Txt, balance("50000", 'C') + "\r\n" + entry + "\r\n");
    ASSERT_TRUE(one.ok()) << one.error->message.toStdString();
    EXPECT_TRUE(one.statement.balances.isEmpty());
    // 50000 + 10000 = 60000 reconciles; a closing balance one cent higher does not. The balance
    // takes its line from the closing record, the third in the file.
    for (const auto &[closing, reconciles] : {std::pair{"60000", true}, std::pair{"60001", false}}) {
        const FixedWidthReadResult two =
            readWith(Reader::Txt, balance("50000", 'C') + "\r\n" + entry + "\r\n" + balance(closing, 'C') + "\r\n");
        ASSERT_TRUE(two.ok()) << two.error->message.toStdString();
        ASSERT_EQ(two.statement.balances.size(), 1);
        EXPECT_EQ(two.statement.balances.front().opening, Money::fromCents(50000));
        EXPECT_EQ(two.statement.balances.front().credits, Money::fromCents(10000));
        EXPECT_EQ(two.statement.balances.front().line, 3);
        EXPECT_EQ(two.statement.balances.front().reconciles(), reconciles) << closing;
    }
}

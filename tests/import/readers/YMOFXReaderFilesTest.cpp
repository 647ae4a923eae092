/*
 * Reads whole OFX files from disk and checks what the reader makes of them. Samples go through a
 * text description that is compared with a golden file, while the fixtures for particular banks
 * and forms are checked value by value. The fuzz inputs have no expected output; they are held
 * only to rules that any read must keep, such as a line number inside the file and balances that
 * agree with the items. The file-level values and items live in the reader, and the returned
 * result tells whether and where the read stopped, so the two are looked at together.
 */
#include "MoneyTestSupport.h"
#include "src/import/readers/YMOFXReader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>

using namespace zepra::import;

namespace {

// Both macros must be defined by the build as string literals, because they are joined to the text
// beside them.
const QString kSamples = QStringLiteral(ZEPRA_SAMPLES_DIR "/ofx");
const QString kFixtures = QStringLiteral(ZEPRA_FIXTURES_DIR);

QString money(const Money &v) { return v.toString(); }

// The reader's output as the golden files write it: file-level values, then
// one line per item; texts in brackets so blanks show.
QStringList describe(const TYMOFXReader &reader, const TOFXResult &result)
{
    QStringList out;
    out << QStringLiteral("ofxFound: %1").arg(result.ofxFound ? "true" : "false");
    // This line appears only for a read that stopped, so a golden file without it also states that
    // the read went through. What the reader holds at that point is still written below it.
    if (result.failed())
        out << QStringLiteral("stopped: line %1, %2: %3").arg(result.line).arg(result.field, result.message);
    out << QStringLiteral("BankID: %1").arg(reader.BankID)
        << QStringLiteral("AccountID: [%1]").arg(reader.AccountID)
        << QStringLiteral("AccountType: [%1]").arg(reader.AccountType)
        << QStringLiteral("FormatLing: [%1]").arg(reader.FormatLing)
        << QStringLiteral("FinalBalance: %1").arg(money(reader.FinalBalance))
        << QStringLiteral("InitialBalance: %1").arg(money(reader.InitialBalance))
        << QStringLiteral("items: %1").arg(reader.Count());
    for (int i = 0; i < reader.Count(); ++i) {
        const TOFXItem &item = reader.Get(i);
        // The texts go into one arg call, which fills their places in a single pass. With chained
        // calls, a memo containing something like %2 would be taken for a placeholder.
        out << QStringLiteral("MovType=[%1] MovDate=%2 Value=%3 ID=[%4] Document=[%5] Desc=[%6]")
                   .arg(item.MovType,
                        item.MovDate.isValid() ? item.MovDate.toString(Qt::ISODate) : QStringLiteral("-"),
                        money(item.Value), item.ID, item.Document, item.Desc);
    }
    return out;
}

// Golden lines without the comment lines ('#') that explain them.
QStringList readGolden(const QString &path)
{
    QFile file(path);
    // An empty list can never equal a description, which has at least eight lines, so a missing
    // golden file fails the test.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (!line.startsWith(u'#'))
            lines << line;
    }
    // Splitting text that ends in a line feed leaves an empty last element, which describe never
    // produces.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct Read {
    TOFXResult result;
    QStringList lines;
};

// The path has to be set before Process, which takes only the mask and the end position. The
// description is a snapshot, so it stays usable after the reader is used again.
Read readFile(TYMOFXReader &reader, const QString &path, const QString &formato = {}, int pos = 0)
{
    reader.setOFXFile(path);
    Read read;
    read.result = reader.Process(formato, pos);
    read.lines = describe(reader, read.result);
    return read;
}

} // namespace

TEST(OFXReaderSamples, EachSampleGivesItsGoldenResult)
{
    const QStringList samples = QDir(kSamples).entryList({"*.ofx"}, QDir::Files, QDir::Name);
    // Without this check a wrong directory would give an empty loop and a passing test.
    ASSERT_FALSE(samples.isEmpty()) << "no OFX samples in " << kSamples.toStdString();
    for (const QString &name : samples) {
        SCOPED_TRACE(name.toStdString());
        // A new reader for each sample, because file-level values that a file does not set are
        // kept from the read before.
        TYMOFXReader reader;
        const Read read = readFile(reader, kSamples + u'/' + name);
        const QString goldenPath = kFixtures + "/golden/" + name + ".txt";
        const QStringList golden = readGolden(goldenPath);
        // The output is written without the golden file's comment lines, so those have to be
        // carried over by hand if it becomes the new golden file. The failures are not fatal, and
        // the loop goes on to the remaining samples.
        if (read.lines != golden) {
            // Left beside the test program so a person can diff it.
            const QString actual = QCoreApplication::applicationDirPath() + "/" + name + ".actual.txt";
            QFile out(actual);
            if (out.open(QIODevice::WriteOnly))
                out.write(read.lines.join(u'\n').toUtf8() + '\n');
            ADD_FAILURE() << "differs from " << goldenPath.toStdString() << "; output in "
                          << actual.toStdString();
        }
        EXPECT_EQ(read.lines, golden);
    }
}

TEST(OFXReaderFixtures, ThreeFormsGiveTheSameItems)
{
    TYMOFXReader reader;
    const Read open = readFile(reader, kFixtures + "/ofx/three-forms-sgml-open.ofx");
    ASSERT_TRUE(open.result.ofxFound);
    ASSERT_FALSE(open.result.failed()) << open.result.message.toStdString();
    EXPECT_EQ(reader.BankID, 341);
    EXPECT_EQ(reader.AccountID, "12345-6");
    EXPECT_EQ(reader.AccountType, "CHECKING");
    EXPECT_EQ(reader.FinalBalance, brl(1837.85));
    // The opening balance is the closing one with each movement taken back: 1837.85 + 150.25 -
    // 2000.00 + 12.90 = 1.00.
    EXPECT_EQ(reader.InitialBalance, Money::fromCents(183785 + 15025 - 200000 + 1290));
    ASSERT_EQ(reader.Count(), 3);
    struct Expected { QString type; QDate day; double value; QString id, document, desc; };
    const Expected expected[] = {
        {"DEBIT", QDate(2024, 1, 5), -150.25, "A1", "1001", "PAGAMENTO ÁGUA"},
        {"CREDIT", QDate(2024, 1, 10), 2000.00, "A2", "77", "TED RECEBIDA"},
        {"FEE", QDate(2024, 1, 31), -12.9, "A3", "6", "TARIFA"},
    };
    for (int i = 0; i < 3; ++i) {
        const TOFXItem &item = reader.Get(i);
        EXPECT_EQ(item.MovType, expected[i].type);
        EXPECT_EQ(item.MovDate, expected[i].day);
        EXPECT_EQ(item.Value, brl(expected[i].value));
        EXPECT_EQ(item.ID, expected[i].id);
        EXPECT_EQ(item.Document, expected[i].document);
        EXPECT_EQ(item.Desc, expected[i].desc);
    }

    // FormatLing comes from each header; everything else must match.
    auto withoutFormatLing = [](QStringList lines) {
        lines.removeIf([](const QString &l) { return l.startsWith("FormatLing:"); });
        return lines;
    };
    for (const char *other : {"three-forms-sgml-closed.ofx", "three-forms-xml.ofx"}) {
        TYMOFXReader otherReader;
        const Read read = readFile(otherReader, kFixtures + "/ofx/" + other);
        // The two forms are compared with the first one's full description, so a difference in any
        // item or balance shows up, not just in the values checked above.
        EXPECT_EQ(withoutFormatLing(read.lines), withoutFormatLing(open.lines)) << other;
    }
}

TEST(OFXReaderFixtures, Bank707SkipsTheLineAfterDtuser)
{
    TYMOFXReader reader;
    const Read read = readFile(reader, kFixtures + "/ofx/bank707-dtuser.ofx");
    ASSERT_FALSE(read.result.failed()) << read.result.message.toStdString();
    EXPECT_EQ(reader.BankID, 707);
    ASSERT_EQ(reader.Count(), 2);
    // DTUSER right before TRNAMT: the amount line goes unread.
    EXPECT_EQ(reader.Get(0).MovDate, QDate(2024, 3, 1));
    EXPECT_EQ(reader.Get(0).Value, brl(0.0));
    EXPECT_EQ(reader.Get(0).ID, "-20-5");
    EXPECT_EQ(reader.Get(0).Desc, "TARIFA PACOTE");
    EXPECT_EQ(reader.Get(1).Value, brl(500.0));
    EXPECT_EQ(reader.Get(1).ID, "31 7");
    EXPECT_EQ(reader.Get(1).Document, "9001");
    EXPECT_EQ(reader.Get(1).Desc, "DEPOSITO");
    // The balance of LEDGERBAL is read for this bank.
    EXPECT_EQ(reader.FinalBalance, brl(920.0));
    // 920.00 less the 500.00 deposit. The first item's unread amount counts as zero here as well.
    EXPECT_EQ(reader.InitialBalance, brl(420.0));
}

TEST(OFXReaderFixtures, Bank21ReadsBlocksInAnyOrderUpToEightLines)
{
    TYMOFXReader reader;
    const Read read = readFile(reader, kFixtures + "/ofx/bank21-blocks.ofx");
    ASSERT_FALSE(read.result.failed()) << read.result.message.toStdString();
    EXPECT_EQ(reader.BankID, 21);
    ASSERT_EQ(reader.Count(), 3);
    const TOFXItem &outOfOrder = reader.Get(0);
    EXPECT_EQ(outOfOrder.MovType, "DEBIT");
    EXPECT_EQ(outOfOrder.MovDate, QDate(2024, 4, 2));
    EXPECT_EQ(outOfOrder.Value, brl(-45.10));
    EXPECT_EQ(outOfOrder.Desc, "FORA DE ORDEM");
    // The line after NAME is skipped unread: here the memo.
    EXPECT_EQ(reader.Get(1).Desc, "");
    EXPECT_EQ(reader.Get(1).Document, "55");
    // Two unknown lines use up the eight lines before the memo.
    EXPECT_EQ(reader.Get(2).Document, "12");
    EXPECT_EQ(reader.Get(2).Desc, "");
    // A balance between closing tags keeps its decimals.
    EXPECT_EQ(reader.FinalBalance, brl(207.70));
    // 207.70 + 45.10 - 300.00 + 10.00 gives an opening balance of -37.20, so a negative one is a
    // normal result.
    EXPECT_EQ(reader.InitialBalance, Money::fromCents(20770 + 4510 - 30000 + 1000));
}

// Inputs the fuzzer found troublesome, kept so they stay harmless.
TEST(OFXReaderFixtures, FuzzFindingsReadWithoutHarm)
{
    const QDir dir(kFixtures + "/fuzz/ofx");
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // An empty or missing directory must not pass as a clean run.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray data = file.readAll();
        // CR alone ends a line too.
        const qsizetype lineCount = data.count('\n') + data.count('\r') + 1;
        // Each input is read plainly, then with a mask and an end position, and then with a
        // negative end position.
        for (const auto &[formato, pos] : {std::pair<QString, int>{"", 0}, {"ACCD", 17}, {"DC", -3}}) {
            TYMOFXReader reader;
            const TOFXResult result = reader.ProcessData(data, formato, pos);
            SCOPED_TRACE(name.toStdString());
            // A stop must be explained: it can occur only after the OFX line was found, and it
            // names a field and a line that lies within the data.
            if (result.failed()) {
                EXPECT_TRUE(result.ofxFound);
                EXPECT_GE(result.line, 1);
                EXPECT_LE(result.line, lineCount);
                EXPECT_FALSE(result.field.isEmpty());
            }
            if (!result.failed() && result.ofxFound) {
                // The opening balance is the closing one less every amount read.
                Money sum;
                // With no items the sum stays at zero, and the two balances must be equal.
                for (int i = 0; i < reader.Count(); ++i)
                    sum -= reader.Get(i).Value;
                EXPECT_EQ(reader.InitialBalance, reader.FinalBalance + sum);
            }
        }
    }
}

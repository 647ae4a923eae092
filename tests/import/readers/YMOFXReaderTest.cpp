/*
 * Checks the OFX reader rule by rule on small statements built in memory. Helpers wrap one
 * transaction, or a few lines, in a fixed frame, so that the line number of a fault is known in
 * advance. Each case is read in one call; afterwards the result tells whether an OFX line was
 * found and whether the read stopped, while items and file-level values are fetched from the
 * reader. The reader outlives a read and keeps some of its values, which is why most cases create
 * their own and a few tests use one twice on purpose. The remaining tests cover text encoding,
 * line ends and two static helper functions.
 */
#include "MoneyTestSupport.h"
#include "src/import/readers/YMOFXReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

using namespace zepra::import;

namespace {

// A minimal SGML statement of bank `bank` around the given lines; the lines of
// `body` start at line 5 of the file.
QByteArray statement(const QString &body, const QString &bank = QStringLiteral("341"))
{
    const QString text = QStringLiteral("OFXHEADER:100\nENCODING:USASCII\n<OFX>\n<BANKID>") + bank
        + QStringLiteral("\n") + body + QStringLiteral("\n</OFX>\n");
    // Latin-1 has one byte for each character up to U+00FF and no room for others, so tests that
    // need particular bytes build their data directly instead.
    return text.toLatin1();
}

// One fixed-sequence transaction; `amount` and `posted` are whole lines.
QString transaction(const QString &amount, const QString &posted = QStringLiteral("<DTPOSTED>20240105"))
{
    return QStringLiteral("<STMTTRN>\n<TRNTYPE>DEBIT\n") + posted + QStringLiteral("\n") + amount
        + QStringLiteral("\n<FITID>1\n<MEMO>X\n</STMTTRN>");
}

std::string show(const QString &s) { return s.toStdString(); }

} // namespace

TEST(OFXReaderValues, AmountsTakeDotOrCommaAsDecimalSeparator)
{
    // An empty value means that the read must stop at this text. That covers any thousands
    // separator, since dot and comma are both taken as the decimal one.
    struct Case { QString text; std::optional<double> value; };
    const Case cases[] = {
        {"-1.23", -1.23},        {"-1,23", -1.23},      {"           -560,00", -560.0},
        {"0.07", 0.07},          {"+5", 5.0},           {"2000", 2000.0},
        {"1.234,56", {}},        {"1,234.56", {}},      {"", {}},
        {"12a", {}},             {"R$ 5,00", {}},       {"--1", {}},
        {"1.", 1.0},             {"-", {}},
    };
    for (const Case &c : cases) {
        // Same conversion with and without closing tag.
        for (const QString &line : {"<TRNAMT>" + c.text, "<TRNAMT>" + c.text + "</TRNAMT>"}) {
            TYMOFXReader reader;
            const TOFXResult result = reader.ProcessData(statement(transaction(line)), {}, 0);
            SCOPED_TRACE(show(line));
            if (c.value) {
                ASSERT_FALSE(result.failed()) << show(result.message);
                ASSERT_EQ(reader.Count(), 1);
                EXPECT_EQ(reader.Get(0).Value, brl(*c.value));
                // The statement has no closing balance, so it counts as zero and the opening
                // balance is the amount with its sign turned: -1.23 gives 1.23.
                EXPECT_EQ(reader.InitialBalance, brl(-*c.value));
            } else {
                ASSERT_TRUE(result.failed());
                EXPECT_EQ(result.line, 8);
                EXPECT_EQ(result.field, "TRNAMT");
            }
        }
    }
}

TEST(OFXReaderValues, FailedAmountNamesValueAndLine)
{
    TYMOFXReader reader;
    const TOFXResult result = reader.ProcessData(statement(transaction("<TRNAMT>1.234,56")), {}, 0);
    EXPECT_TRUE(result.ofxFound);
    EXPECT_EQ(result.message, "Valor \"1.234,56\" inválido na linha 8 do arquivo OFX.");

    // Long or binary values are cut and their control characters masked.
    const QString junk = "12\x01" + QString(90, u'9');
    // 2 digits, the masked control character and 77 nines make the 80 characters shown, followed
    // by an ellipsis. The count in the message is that of the whole value: 3 + 90 = 93.
    const QString shown = "12\uFFFD" + QString(77, u'9') + "\u2026";
    EXPECT_EQ(reader.ProcessData(statement(transaction("<TRNAMT>" + junk)), {}, 0).message,
              "Valor \"" + shown + "\" (93 caracteres) inválido na linha 8 do arquivo OFX.");
    // A value that looks like a placeholder is shown as it is.
    EXPECT_EQ(reader.ProcessData(statement(transaction("<TRNAMT>%2%1")), {}, 0).message,
              "Valor \"%2%1\" inválido na linha 8 do arquivo OFX.");
}

// A value of megabytes, with and without closing tag: the message shows its
// beginning and its length and stays a line long.
TEST(OFXReaderValues, AHugeValueMakesAShortMessage)
{
    // 5 * 1024 * 1024 is 5,242,880 sevens. The counts expected below add the characters around
    // them: 3 for the leading 1 and the ",5", and 1 for the x or the X. The message writes them
    // with dots between the thousands.
    const QString huge(5 * 1024 * 1024, u'7');
    struct Case {
        QString amount, posted, message;
    };
    const Case cases[] = {
        // Too many digits for any amount.
        {"<TRNAMT>1" + huge + ",5", "<DTPOSTED>20240105",
         "Valor \"1" + QString(79, u'7') + "\u2026\" (5.242.883 caracteres) inválido na linha 8"},
        {"<TRNAMT>" + huge + "x</TRNAMT>", "<DTPOSTED>20240105",
         "Valor \"" + QString(80, u'7') + "\u2026\" (5.242.881 caracteres) inválido na linha 8"},
        {"<TRNAMT>1", "<DTPOSTED>X" + huge,
         "Data \"X" + QString(79, u'7') + "\u2026\" (5.242.881 caracteres) inválida na linha 7"},
    };
    for (const Case &c : cases) {
        TYMOFXReader reader;
        const TOFXResult result = reader.ProcessData(statement(transaction(c.amount, c.posted)), {}, 0);
        ASSERT_TRUE(result.failed());
        EXPECT_LT(result.message.size(), 200);
        // The start is compared, as the message goes on after the line number. The failure output
        // is cut as well, so that a message that did carry the whole value would not flood the
        // log.
        EXPECT_TRUE(result.message.startsWith(c.message)) << result.message.left(200).toStdString();
    }
}

TEST(OFXReaderValues, DatesTakeTheDayFromTheFirstEightCharacters)
{
    // An invalid date means that the read must stop. 2023 had no 29 February, month 13 does not
    // exist, 2016080 is one digit short, and QDate has no year 0. What follows the eighth
    // character, such as a time or a zone, is not looked at.
    struct Case { QString text; QDate day; };
    const Case cases[] = {
        {"20160802100000[-03:EST]", QDate(2016, 8, 2)},
        {"20071015021529.000[-8:PST]", QDate(2007, 10, 15)},
        {"20151103", QDate(2015, 11, 3)},
        {"20240229", QDate(2024, 2, 29)},
        {"20230229", {}},
        {"20161301", {}},
        {"2016080", {}},
        {"00000101", {}},
        {"abcd0101", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        for (const QString &line : {"<DTPOSTED>" + c.text, "<DTPOSTED>" + c.text + "</DTPOSTED>"}) {
            TYMOFXReader reader;
            const TOFXResult result =
                reader.ProcessData(statement(transaction("<TRNAMT>1", line)), {}, 0);
            SCOPED_TRACE(show(line));
            if (c.day.isValid()) {
                ASSERT_FALSE(result.failed()) << show(result.message);
                EXPECT_EQ(reader.Get(0).MovDate, c.day);
            } else {
                ASSERT_TRUE(result.failed());
                EXPECT_EQ(result.line, 7);
                EXPECT_EQ(result.field, "DTPOSTED");
                EXPECT_TRUE(result.message.startsWith("Data \"")) << show(result.message);
            }
        }
    }
}

TEST(OFXReaderValues, TransactionIdWithClosingTagLosesItsHyphens)
{
    // Between tags the value is trimmed. If it then starts with a hyphen, that one goes and the
    // later ones become blanks: -20-5 gives 20 5. A hyphen only inside the value, as in 12-3, is
    // left alone.
    struct Case { QString line; QString id; };
    const Case cases[] = {
        {"<FITID>-20-5</FITID>", "20 5"},
        {"<FITID> -20-5 </FITID>", "20 5"},
        {"<FITID>-</FITID>", ""},
        {"<FITID>12-3</FITID>", "12-3"},
        {"<FITID> 77 </FITID>", "77"},
        // Without closing tag the value stays as written.
        {"<FITID>-20-5", "-20-5"},
    };
    for (const Case &c : cases) {
        const QString body = "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>1\n" + c.line
            + "\n<MEMO>X\n</STMTTRN>";
        TYMOFXReader reader;
        ASSERT_FALSE(reader.ProcessData(statement(body), {}, 0).failed());
        EXPECT_EQ(reader.Get(0).ID, c.id) << show(c.line);
    }
}

TEST(OFXReaderValues, MemoEndsAtTheAccountsEndPosition)
{
    // The position counts from the start of the line, with indent and tag included. In the first
    // case the tag takes 6 characters and PAGAMENTO ends at 15, so a cut at 17 leaves two blanks,
    // which are dropped. 0 means no cut, a position past the end changes nothing and keeps
    // trailing blanks, and one inside the tag leaves an empty text.
    struct Case { QString line; int posFinalMemo; QString desc; };
    const Case cases[] = {
        {"<MEMO>PAGAMENTO  123", 17, "PAGAMENTO"},
        {"<MEMO>PAGAMENTO  123", 0, "PAGAMENTO  123"},
        {"<MEMO>PAGAMENTO  123   ", 100, "PAGAMENTO  123   "},
        {"   <MEMO>PAGAMENTO  123", 20, "PAGAMENTO"},
        {"<MEMO>PAGAMENTO  123", 5, ""},
        // Between tags the end position does not apply.
        {"<MEMO>PAGAMENTO  123</MEMO>", 17, "PAGAMENTO  123"},
    };
    for (const Case &c : cases) {
        const QString body = "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>1\n<FITID>1\n"
            + c.line + "\n</STMTTRN>";
        TYMOFXReader reader;
        ASSERT_FALSE(reader.ProcessData(statement(body), {}, c.posFinalMemo).failed());
        EXPECT_EQ(reader.Get(0).Desc, c.desc) << show(c.line) << " at " << c.posFinalMemo;
    }
}

TEST(OFXReaderValues, AccountIdTakesTheFormatMask)
{
    // The mask works character by character: A drops one, C keeps one, and D puts a hyphen before
    // the one it keeps. ACCD on 9123 drops the 9, keeps 12 and adds -3. An empty mask leaves the
    // value as it is, with its blanks.
    struct Case { QString formato; QString line; QString account; };
    const Case cases[] = {
        {"", "<ACCTID>655000-2 ", "655000-2 "},
        {"", "<ACCTID> 9123 </ACCTID>", " 9123 "},
        {"CCD", "<ACCTID>123", "12-3"},
        {"CCD", "<ACCTID>123</ACCTID>", "12-3"},
        {"ACCD", "<ACCTID>9123</ACCTID>", "12-3"},
        // The mask is applied once, with or without closing tag.
        {"ACCD", "<ACCTID>9123", "12-3"},
        {"CCCCC", "<ACCTID>12345", "12345"},
        {"CCCCCCCCCCCCCCCCD", "  <acctid>12345678901234567", "1234567890123456-7"},
    };
    for (const Case &c : cases) {
        TYMOFXReader reader;
        ASSERT_FALSE(reader.ProcessData(statement(c.line), c.formato, 0).failed());
        EXPECT_EQ(reader.AccountID, c.account) << show(c.formato) << " " << show(c.line);
    }
}

TEST(OFXReaderValues, LedgerBalanceKeepsItsDecimals)
{
    // An empty value here means that the read must stop. The closing tag decides what happens to
    // text that is no number: with it the balance becomes zero, without it the read fails.
    struct Case { QString line; std::optional<double> balance; };
    const Case cases[] = {
        {"<LEDGER>1837.85</LEDGER>", 1837.85},
        {"<LEDGER>1837,85", 1837.85},
        {"<LEDGER>100</LEDGER>", 100.0},
        {"<LEDGER></LEDGER>", 0.0},
        {"<LEDGER>n/d</LEDGER>", 0.0},
        {"<LEDGER>n/d", {}},
    };
    for (const Case &c : cases) {
        TYMOFXReader reader;
        const TOFXResult result =
            reader.ProcessData(statement(transaction("<TRNAMT>-37.85") + "\n" + c.line), {}, 0);
        SCOPED_TRACE(show(c.line));
        if (c.balance) {
            ASSERT_FALSE(result.failed()) << show(result.message);
            EXPECT_EQ(reader.FinalBalance, brl(*c.balance));
            // The only movement is -37.85, so taking it back adds it: 1837.85 becomes an opening
            // balance of 1875.70.
            EXPECT_EQ(reader.InitialBalance, brl(*c.balance + 37.85));
        } else {
            ASSERT_TRUE(result.failed());
            EXPECT_EQ(result.field, "LEDGER");
            EXPECT_EQ(result.line, 12);
        }
    }
}

TEST(OFXReaderValues, LowerCaseTagsReadLikeUpperCase)
{
    const QString body = "<stmttrn>\n<trntype>debit</trntype>\n<DtPosted>20240105</dtposted>\n"
                         "<trnamt>-1,5</TRNAMT>\n<fitid>-9-9</fitid>\n<memo>abc</memo>\n</stmttrn>";
    TYMOFXReader reader;
    ASSERT_FALSE(reader.ProcessData(statement(body), {}, 0).failed());
    ASSERT_EQ(reader.Count(), 1);
    const TOFXItem &item = reader.Get(0);
    // Only the tags ignore letter case; the value keeps the case it has in the file.
    EXPECT_EQ(item.MovType, "debit");
    EXPECT_EQ(item.MovDate, QDate(2024, 1, 5));
    EXPECT_EQ(item.Value, brl(-1.5));
    EXPECT_EQ(item.ID, "9 9");
    EXPECT_EQ(item.Desc, "abc");
}

TEST(OFXReaderSequence, DocumentIsRefnumWhenBothOccurAndOtherLinesShiftTheReading)
{
    TYMOFXReader reader;
    const QString body =
        // CHECKNUM then REFNUM: REFNUM wins.
        "<STMTTRN>\n<TRNTYPE>FEE\n<DTPOSTED>20240131\n<TRNAMT>-12.9\n<FITID>A3\n<CHECKNUM>5\n"
        "<REFNUM>6\n<MEMO>TARIFA\n</STMTTRN>\n"
        // A blank line after TRNTYPE: DTPOSTED falls on the DTUSER step and is
        // not read, TRNAMT on the FITID step, and so on.
        "<STMTTRN>\n<TRNTYPE>DEBIT\n\n<DTPOSTED>20240201\n<TRNAMT>-1\n<FITID>B\n<MEMO>Y\n</STMTTRN>";
    ASSERT_FALSE(reader.ProcessData(statement(body), {}, 0).failed());
    ASSERT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.Get(0).Document, "6");
    EXPECT_EQ(reader.Get(0).Desc, "TARIFA");
    // The steps whose line held another tag leave their fields at the defaults, and the read still
    // succeeds. A caller therefore sees a null date and a zero amount rather than an error.
    const TOFXItem &shifted = reader.Get(1);
    EXPECT_EQ(shifted.MovType, "DEBIT");
    EXPECT_TRUE(shifted.MovDate.isNull());
    EXPECT_EQ(shifted.Value, brl(0.0));
    EXPECT_EQ(shifted.ID, "");
    EXPECT_EQ(shifted.Desc, "");
}

TEST(OFXReaderSequence, BlockCutOffByTheEndOfTheFileStopsTheRead)
{
    struct Case { QByteArray data; int line; QString field; };
    const QByteArray head = "<OFX>\n<BANKID>341\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>-1\n<FITID>1\n<MEMO>X\n</STMTTRN>\n";
    const Case cases[] = {
        {head + "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105", 10, "STMTTRN"},
        {head + "<STMTTRN>", 10, "STMTTRN"},
        {"<OFX>\n<BANKID>707\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTUSER>20240105", 3, "STMTTRN"},
        {"<OFX>\n<BANKID>707\n<LEDGERBAL>\n<BALAMT>1,00\n", 3, "LEDGERBAL"},
    };
    for (const Case &c : cases) {
        TYMOFXReader reader;
        const TOFXResult result = reader.ProcessData(c.data, {}, 0);
        SCOPED_TRACE(c.data.toStdString());
        ASSERT_TRUE(result.failed());
        EXPECT_TRUE(result.ofxFound);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.field, c.field);
    }
    TYMOFXReader reader;
    EXPECT_EQ(reader.ProcessData(head + "<STMTTRN>\n<TRNTYPE>DEBIT", {}, 0).message,
              "Arquivo OFX incompleto: o bloco <STMTTRN> iniciado na linha 10 não termina antes do "
              "fim do arquivo.");
}

TEST(OFXReaderFile, AReadIntoASinkHandsOnWholeTransactionsAndKeepsNone)
{
    const QByteArray whole = statement(transaction("<TRNAMT>-5") + "\n" + transaction("<TRNAMT>6,5"));
    TYMOFXReader reader;
    QList<Money> handed;
    // With a sink, each item goes to the function instead of the reader's list, so Count stays at
    // 0. The file-level values are still kept in the reader.
    ASSERT_FALSE(reader.ProcessData(whole, {}, 0, [&handed](const TOFXItem &i) { handed.append(i.Value); }).failed());
    EXPECT_EQ(handed, (QList<Money>{Money::fromCents(-500), Money::fromCents(650)}));
    EXPECT_EQ(reader.Count(), 0);
    EXPECT_EQ(reader.BankID, 341);

    // The transaction the read stops in is not handed on.
    handed.clear();
    const QByteArray cut = statement(transaction("<TRNAMT>-5") + "\n" + transaction("<TRNAMT>x"));
    const TOFXResult result = reader.ProcessData(cut, {}, 0, [&handed](const TOFXItem &i) { handed.append(i.Value); });
    ASSERT_TRUE(result.failed());
    EXPECT_EQ(result.line, 15);
    EXPECT_EQ(handed, QList<Money>{Money::fromCents(-500)});
    EXPECT_EQ(reader.Count(), 0);
}

TEST(OFXReaderFile, NoFileOrNoOfxLineGivesFalseAndNoItems)
{
    // This first read leaves one item behind, so the zero counts below show that the list is
    // emptied even when nothing can be read.
    TYMOFXReader reader;
    ASSERT_FALSE(reader.ProcessData(statement(transaction("<TRNAMT>-5")), {}, 0).failed());
    ASSERT_EQ(reader.Count(), 1);

    reader.setOFXFile(QStringLiteral("/nonexistent/extrato.ofx"));
    TOFXResult result = reader.Process({}, 0);
    EXPECT_FALSE(result.ofxFound);
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(reader.Count(), 0);

    // The length is given for the last value because its first byte is zero, and without a length
    // the array would end there. The second value has transaction lines but no OFX line before
    // them, so they are not read.
    for (const QByteArray &data : {QByteArray(), QByteArray("<STMTTRN>\n<TRNAMT>1\n"),
                                   QByteArray("\x00\xff\xfe<OF X>", 8)}) {
        result = reader.ProcessData(data, {}, 0);
        EXPECT_FALSE(result.ofxFound);
        EXPECT_FALSE(result.failed());
        EXPECT_EQ(reader.Count(), 0);
    }
}

TEST(OFXReaderFile, SecondProcessReplacesItemsButKeepsUnsetFileValues)
{
    TYMOFXReader reader;
    QByteArray first = statement("<ACCTID>1234-5\n<ACCTTYPE>CHECKING\n" + transaction("<TRNAMT>-5")
                                 + "\n" + transaction("<TRNAMT>-6"));
    ASSERT_FALSE(reader.ProcessData(first, {}, 0).failed());
    ASSERT_EQ(reader.Count(), 2);

    // This statement has no bank, account or account type, so the three checks on those values can
    // pass only with what the first read left.
    const QByteArray second = "<OFX>\n" + transaction("<TRNAMT>7").toLatin1() + "\n</OFX>\n";
    const TOFXResult result = reader.ProcessData(second, {}, 0);
    EXPECT_TRUE(result.ofxFound);
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(reader.Get(0).Value, brl(7.0));
    EXPECT_EQ(reader.BankID, 341);
    EXPECT_EQ(reader.AccountID, "1234-5");
    EXPECT_EQ(reader.AccountType, "CHECKING");
    // Worked out from the new item alone, 0 - 7.00. The first read's two debits, which gave 11.00,
    // do not carry over.
    EXPECT_EQ(reader.InitialBalance, brl(-7.0));
}

TEST(OFXReaderFile, ProcessReadsTheFileGivenInOFXFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("extrato.ofx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(statement(transaction("<TRNAMT>-5")));
    // Closing writes out what is still buffered; the reader opens the file by its path and would
    // otherwise possibly find it empty.
    file.close();

    TYMOFXReader reader;
    // Sets the path through Qt's property system by name. If the name were not a declared
    // property, Qt would merely attach a dynamic one, the path would not reach the reader and the
    // checks below would fail.
    reader.setProperty("OFXFile", path);
    const TOFXResult result = reader.Process({}, 0);
    EXPECT_TRUE(result.ofxFound);
    EXPECT_FALSE(result.failed());
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(reader.Get(0).Value, brl(-5.0));
}

TEST(OFXReaderEncoding, Utf8BytesWinOverTheHeaderOtherwiseTheHeaderChooses)
{
    // The expected formatLing lacks the last character of its header line: USASCII gives USASCI,
    // and UTF-8 gives UTF-. It stays empty where the header has no encoding entry. A change that
    // returns the full name has to look at whatever compares these shortened values.
    struct Case { QByteArray header; QByteArray memo; QString desc; QString formatLing; };
    const Case cases[] = {
        {"ENCODING:USASCII\nCHARSET:1252", "A\xc7\xc3O \x80", "AÇÃO €", "USASCI"},
        {"ENCODING:UTF-8\nCHARSET:NONE", "A\xc3\x87\xc3\x83O \xe2\x82\xac", "AÇÃO €", "UTF-"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "A\xc3\x87\xc3\x83O", "AÇÃO",
         "rsion=\"1.0\" encoding=\"UTF-8\"?"},
        {"\xef\xbb\xbfOFXHEADER:100", "A\xc3\x87\xc3\x83O", "AÇÃO", ""},
        // Banks label UTF-8 files as 1252: valid UTF-8 with accents is UTF-8.
        {"CHARSET:1252", "A\xc3\x87\xc3\x83O", "AÇÃO", ""},
        {"ENCODING:USASCII\nCHARSET:1252", "SERVI\xc3\x87OS", "SERVIÇOS", "USASCI"},
        // True Windows-1252 is never valid UTF-8 with those accents.
        {"CHARSET:1252", "SERVI\xc7OS CR\xc9" "DITO", "SERVIÇOS CRÉDITO", ""},
        {"", "SERVI\xc7OS", "SERVIÇOS", ""},
        // Bytes that are not UTF-8 under a UTF-8 header: as the header says.
        {"ENCODING:UTF-8", "A\xc7\xc3O", QStringLiteral("A\uFFFD\uFFFDO"), "UTF-"},
    };
    for (const Case &c : cases) {
        // The header is followed by a line feed even when it is empty, so the OFX line always
        // starts a line of its own. The memo bytes go in unchanged, which the statement helper
        // could not do for text outside Latin-1.
        const QByteArray data = c.header + "\n<OFX>\n<BANKID>1\n<STMTTRN>\n<TRNTYPE>DEBIT\n"
                                           "<DTPOSTED>20240105\n<TRNAMT>1\n<FITID>1\n<MEMO>"
            + c.memo + "\n</STMTTRN>\n</OFX>\n";
        TYMOFXReader reader;
        ASSERT_FALSE(reader.ProcessData(data, {}, 0).failed());
        ASSERT_EQ(reader.Count(), 1);
        EXPECT_EQ(reader.Get(0).Desc, c.desc) << c.header.toStdString();
        EXPECT_EQ(reader.FormatLing, c.formatLing) << c.header.toStdString();
    }
}

TEST(OFXReaderEncoding, FormataStringRepairsUtf8ReadAsWindows1252)
{
    // The bytes C3 87 are Ç in UTF-8 but show as the two characters Ã‡ when read as Windows-1252.
    // The repair turns them back, and only if formato names UTF, in either letter case. Text that
    // is already right would not give valid UTF-8 that way, and Ł has no Windows-1252 byte at all.
    struct Case { QString formato; QString text; QString expected; };
    const Case cases[] = {
        {"UTF-", "AÃ‡ÃƒO", "AÇÃO"},
        {"utf", "CRÃ‰DITO", "CRÉDITO"},
        {"USASCI", "AÃ‡ÃƒO", "AÃ‡ÃƒO"},
        {"", "AÃ‡ÃƒO", "AÃ‡ÃƒO"},
        // Already right, or not Windows-1252 at all: left alone.
        {"UTF-", "AÇÃO", "AÇÃO"},
        {"UTF-", "Łódź", "Łódź"},
        {"UTF-", "plain", "plain"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TYMOFXReader::FormataString(c.formato, c.text), c.expected) << show(c.text);
}

TEST(OFXReaderEncoding, BlockReadingDecodesMemosCutBetweenTags)
{
    // The body's ENCODING line makes FormatLing name UTF while the file was
    // decoded as Windows-1252 (a true 1252 byte in its header): only the
    // memo between tags is repaired.
    const QByteArray data = "NOTA:caf\xe9\n<OFX>\n<BANKID>707\nENCODING:UTF-8\n"
                            "<STMTTRN>\n<TRNTYPE>DEBIT\n<MEMO>CR\xc3\x89" "DITO</MEMO>\n</STMTTRN>\n"
                            "<STMTTRN>\n<TRNTYPE>DEBIT\n<MEMO>CR\xc3\x89" "DITO\n</STMTTRN>\n</OFX>\n";
    TYMOFXReader reader;
    ASSERT_FALSE(reader.ProcessData(data, {}, 0).failed());
    ASSERT_EQ(reader.Count(), 2);
    // Both memos hold the bytes C3 89. The closing tag on the first one leads to the repair into
    // É, while the second keeps the two characters of the Windows-1252 reading. Neither block has
    // a date or an amount, and the read does not fail for that.
    EXPECT_EQ(reader.Get(0).Desc, "CRÉDITO");
    EXPECT_EQ(reader.Get(1).Desc, "CRÃ‰DITO");
}

TEST(OFXReaderUtilities, StrPosFindsTheNthOccurrence)
{
    // Positions count from 1, and 0 means not found. Matches may overlap: ana is in banana at 2
    // and again at 4. An empty search text or an occurrence number of 0 also gives 0, and letter
    // case matters.
    struct Case { QString what, in; int n; int pos; };
    const Case cases[] = {
        {"a", "banana", 1, 2}, {"a", "banana", 3, 6}, {"a", "banana", 4, 0},
        {"ana", "banana", 2, 4}, {"x", "banana", 1, 0}, {"", "banana", 1, 0},
        {"a", "banana", 0, 0}, {"A", "banana", 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TYMOFXReader::StrPos(c.what, c.in, c.n), c.pos)
            << show(c.what) << " " << show(c.in) << " " << c.n;
}

TEST(OFXReaderLines, EveryLineEndAndAnEndOfFileMarkReadAlike)
{
    // The line-feed form is the reference for the other line ends. replace changes the array it is
    // called on, so each case below works on a copy.
    const QByteArray lf = statement(transaction("<TRNAMT>-7,50") + "\n" + transaction("<TRNAMT>2.25"));
    struct Case { const char *name; QByteArray data; };
    const Case cases[] = {
        {"CR LF", QByteArray(lf).replace("\n", "\r\n")},
        {"CR alone", QByteArray(lf).replace("\n", "\r")},
        {"Ctrl-Z at the end", lf + "\x1a"},
        {"CR LF, blank lines and Ctrl-Z at the end", QByteArray(lf).replace("\n", "\r\n") + "\r\n  \r\n\x1a"},
    };
    // The reference reader stays alive for the whole loop, because each item of the other readers
    // is compared with its own.
    TYMOFXReader expected;
    ASSERT_FALSE(expected.ProcessData(lf, {}, 0).failed());
    ASSERT_EQ(expected.Count(), 2);
    // Each transaction knows the line of its STMTTRN.
    EXPECT_EQ(expected.Get(0).Line, 5);
    // Seven lines after the first one. As Line is compared below too, CR LF must count as one line
    // end and not as two.
    EXPECT_EQ(expected.Get(1).Line, 12);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TYMOFXReader reader;
        const TOFXResult result = reader.ProcessData(c.data, {}, 0);
        EXPECT_FALSE(result.failed()) << show(result.message);
        // The counts must match before the loop, which uses the same index on both readers.
        ASSERT_EQ(reader.Count(), expected.Count());
        for (int i = 0; i < reader.Count(); ++i) {
            EXPECT_EQ(reader.Get(i).MovType, expected.Get(i).MovType);
            EXPECT_EQ(reader.Get(i).MovDate, expected.Get(i).MovDate);
            EXPECT_EQ(reader.Get(i).Value, expected.Get(i).Value);
            EXPECT_EQ(reader.Get(i).ID, expected.Get(i).ID);
            EXPECT_EQ(reader.Get(i).Desc, expected.Get(i).Desc);
            EXPECT_EQ(reader.Get(i).Line, expected.Get(i).Line);
        }
    }
}

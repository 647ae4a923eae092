/*
 * Exports a small temporary table to CSV and to workbooks, and reads the files back without the
 * exporter's help: CSV as raw bytes or through a small parser, workbooks by unzipping them and
 * reading their XML. Questions and messages go through scripted dialogs, so an answer has to be
 * queued before the call that asks, and the message list then shows what was asked. The tests
 * cover the rules for text, numbers and days, the choice of columns, and failures, where the old
 * file must survive. A last fixture puts the export dialog on top of the same data.
 */
#include "src/framework/QueryExport.h"
#include "src/framework/TF_RelatorioExportar.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace zepra;
using framework::ExportError;
using framework::QueryExport;
using ui::Dialogs;
using ui::ScriptedDialogs;

namespace {

// Spreadsheet day numbers (days since 30/12/1899).
constexpr double kDay15Dec2026 = 46371;
// 2 January is day 2 of the year and 15 December day 349, so the two numbers lie 347 apart: 46024
// + 347 = 46371.
constexpr double kDay02Jan2026 = 46024;

const QString kWorkbookFailure =
    QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
const QString kViewQuestion = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString kOverwriteQuestion =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");

QByteArray unzipped(const QString &path, const QString &member)
{
    QProcess unzip;
    // -p sends the member to standard output. If the file or the member is missing there are no
    // bytes, and the reader below finds no cells.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// What a workbook's first sheet holds, read back from its XML.
struct Workbook {
    struct Cell {
        QString type;  // "n" number, "s" text
        QString value; // the number, or the text itself
        bool styled = false;
    };
    QMap<QString, Cell> cells; // by reference, "B2"
    // Holds only the columns the sheet gives a width for; a column missing here has the default
    // width.
    QMap<int, double> widths;  // 1-based column
    QStringList sheets;
    QByteArray styles;

    // A missing or empty cell also reads as 0, so a test has to check the type or presence where 0
    // would matter.
    double number(const QString &ref) const { return cells.value(ref).value.toDouble(); }
};

Workbook readWorkbook(const QString &path)
{
    Workbook book;
    QStringList strings;
    // The shared strings come first, because a text cell holds only an index into this list. Each
    // t element is taken as one entry, which fits strings that are not split into formatted runs.
    QXmlStreamReader shared(unzipped(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!shared.atEnd()) {
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == QLatin1String("t"))
            strings.append(shared.readElementText());
    }
    QXmlStreamReader sheet(unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Outlives one pass of the loop, because the value element comes after the cell element that
    // names its position.
    QString ref;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = sheet.attributes();
        if (sheet.name() == QLatin1String("col")) {
            // One element can cover a range: min 2 and max 4 give columns 2, 3 and 4 the same
            // width.
            for (int c = attributes.value("min").toInt(); c <= attributes.value("max").toInt(); ++c)
                book.widths[c] = attributes.value("width").toDouble();
        } else if (sheet.name() == QLatin1String("c")) {
            ref = attributes.value("r").toString();
            // Creates the entry even for a cell without a value, so contains() tells whether the
            // sheet has the cell at all.
            Workbook::Cell &cell = book.cells[ref];
            cell.type = attributes.hasAttribute("t") ? attributes.value("t").toString() : QStringLiteral("n");
            cell.styled = attributes.hasAttribute("s");
        } else if (sheet.name() == QLatin1String("v")) {
            Workbook::Cell &cell = book.cells[ref];
            const QString v = sheet.readElementText();
            // In a text cell "3" stands for the fourth shared string; in others the value is used
            // as it is.
            cell.value = cell.type == QLatin1String("s") ? strings.value(v.toInt()) : v;
        }
    }
    QXmlStreamReader workbook(unzipped(path, QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == QLatin1String("sheet"))
            book.sheets.append(workbook.attributes().value("name").toString());
    }
    book.styles = unzipped(path, QStringLiteral("xl/styles.xml"));
    return book;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeContents(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A folder nothing can be created in, even by root (through the immutable
// flag). ok() is false where neither works.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        // Permission bits do not stop root, so a probe file decides whether the flag is needed; a
        // second probe below decides ok().
        if (canCreate())
            setImmutable(true);
        m_ok = !canCreate();
    }
    ~ReadOnlyFolder()
    {
        // The flag goes first, since an immutable folder refuses the change of permissions, and
        // without write permission the temporary folder could not be emptied.
        setImmutable(false);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok() const { return m_ok; }

private:
    // Tries for real instead of reading the permissions, and removes the probe so that a later
    // count of the folder's files is not off by one.
    bool canCreate() const
    {
        QFile probe(m_path + QStringLiteral("/probe"));
        const bool created = probe.open(QIODevice::WriteOnly);
        if (created)
            probe.remove();
        return created;
    }
    void setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        // Reads the flags before writing them, so the other flags of the folder are kept. Failures
        // pass without a word here, as the caller's probe shows whether it worked.
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QString m_path;
    bool m_ok = false;
};

// Three rows with a text, a money value, a day, a free text and a text
// that reads as a number, a day or neither; the last row has nulls.
class QueryExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // A temporary table exists only for the connection that made it, so the inserts below and
        // the query have to use this same one.
        database.attach(testDb.connectionName());
        database.execute(QStringLiteral("CREATE TEMP TABLE exp_t (ordem INTEGER, conta VARCHAR(30), "
                                        "valor NUMERIC(15,2), dia DATE, obs VARCHAR(40), texto VARCHAR(40))"));
        QSqlQuery insert(database.connection());
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO exp_t VALUES (?, ?, ?, ?, ?, ?)")));
        const QVariant null;
        const QList<QVariantList> rows{
            {1, QStringLiteral("1.01.001"), 12.5, QDate(2026, 12, 15), QStringLiteral("A;\"B\""),
             QStringLiteral("12,5")},
            {2, QStringLiteral("2"), 1234.56, QDate(2026, 1, 2), QStringLiteral("texto de vinte letra"),
             QStringLiteral("15/12/2026")},
            {3, null, null, null, null, QStringLiteral("ABC")}};
        for (const QVariantList &row : rows) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row.at(i));
            ASSERT_TRUE(insert.exec());
        }
        open(QStringLiteral("SELECT ordem, conta, valor, dia, obs, texto FROM exp_t ORDER BY ordem"));
    }

    // Labels go on by position, so the statement has to select these six columns in this order.
    // They are set after opening and again for each new statement. The format turns 1234.56 into
    // "1.234,56".
    void open(const QString &sql)
    {
        query.setSql(sql);
        query.open();
        const QStringList labels{QStringLiteral("Ordem"), QStringLiteral("Conta"), QStringLiteral("Valor"),
                                 QStringLiteral("Dia"), QStringLiteral("Observação"), QStringLiteral("Texto")};
        for (int i = 0; i < labels.size(); ++i)
            query.field(i).setDisplayLabel(labels.at(i));
        query.field(2).setDisplayFormat(QStringLiteral("#,0.00"));
    }

    QString file(const QString &name) const { return folder.filePath(name); }

    // Connection, database and query are declared in this order so that they are destroyed the
    // other way round, the query before the connection it uses.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
    db::Query query{database};
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    QueryExport exporter;
};

// The order and the titles come from this text, not from the query: "obs" is headed "Obs" and not
// "Observação". "nenhum" names no field and must leave no column.
const QString kColumns = QStringLiteral(
    R"([{"campo":"conta","descricao":"Conta"},{"campo":"nenhum","descricao":"Nada"},)"
    R"({"campo":"valor","descricao":"Valor"},{"campo":"dia","descricao":"Dia"},{"campo":"obs","descricao":"Obs"}])");

TEST_F(QueryExportTest, CsvWritesTheFieldTextsWithSemicolonsCrLfAndBom)
{
    const QString path = file(QStringLiteral("saida.csv"));
    writeContents(path, "antigo");
    query.first();
    exporter.exportar_csv_filtro_fields(query, path, kColumns);

    // Every cell is followed by ";", the last one too, so the row of four nulls is ";;;;". The
    // quotes in A;"B" are doubled and the whole cell is quoted. The old content is gone without a
    // question.
    EXPECT_EQ(contents(path), QByteArray("\xEF\xBB\xBF"
                                         "Conta;Valor;Dia;Obs;\r\n"
                                         "1.01.001;12,50;15/12/2026;\"A;\"\"B\"\"\";\r\n"
                                         "2;1.234,56;02/01/2026;texto de vinte letra;\r\n"
                                         ";;;;\r\n"));
    EXPECT_TRUE(dialogs.messages().empty());
}

// Cells of RFC 4180 text with ";" between them, as a spreadsheet reads it.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote is one quote character and the second is skipped; a
            // single one closes the cell. So "A;""B""" reads as A;"B".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"') && cell.isEmpty()) {
            // A quote opens a cell only at its start; further on it is plain text.
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // Only CR LF outside quotes ends a row; a lone LF, or a CR LF within quotes, stays
            // part of the cell.
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    EXPECT_FALSE(quoted) << "an open quote at the end";
    EXPECT_TRUE(row.isEmpty() && cell.isEmpty()) << "a last line without CR LF";
    return rows;
}

// A cell that begins with = or the like would be taken as a formula, so such texts get an
// apostrophe in front, while negative amounts in the number column stay bare: the text -5 becomes
// '-5 but the value -12.5 is written -12,50. The file is parsed back and compared cell by cell.
TEST_F(QueryExportTest, CsvReadsBackIntoTheSameCellsWithFormulasMadeInert)
{
    database.execute(QStringLiteral("CREATE TEMP TABLE hostil (ordem INTEGER, texto VARCHAR(80), valor NUMERIC(15,2))"));
    const struct {
        const char *text;
        double value;
        const char *cell;  // the text cell as a spreadsheet gets it
        const char *shown; // the value's cell
    } cases[] = {
        {"=HYPERLINK(\"http://x.invalid/?a=1\";\"clique\")", -12.5, "'=HYPERLINK(\"http://x.invalid/?a=1\";\"clique\")", "-12,50"},
        {"+55 11 5555-0000", 0, "'+55 11 5555-0000", "0,00"},
        {"-2+3", -1234.56, "'-2+3", "-1.234,56"},
        {"@SUM(A1:A9)", 1, "'@SUM(A1:A9)", "1,00"},
        {"\tTAB", 2, "'\tTAB", "2,00"},
        {"linha 1\r\nlinha 2", 3, "linha 1\r\nlinha 2", "3,00"},
        {"só LF\naqui", 4, "só LF\naqui", "4,00"},
        {"a;b \"c\"", 5, "a;b \"c\"", "5,00"},
        {"PAGTO 12 = ok", 6, "PAGTO 12 = ok", "6,00"},
        {"-5", 7, "'-5", "7,00"}, // a text, not a number
    };
    QSqlQuery insert(database.connection());
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO hostil VALUES (?, ?, ?)")));
    int order = 0;
    for (const auto &c : cases) {
        insert.bindValue(0, ++order);
        insert.bindValue(1, QString::fromUtf8(c.text));
        insert.bindValue(2, c.value);
        ASSERT_TRUE(insert.exec());
    }
    query.setSql(QStringLiteral("SELECT texto, valor FROM hostil ORDER BY ordem"));
    query.open();
    query.field(1).setDisplayFormat(QStringLiteral("#,0.00"));
    const QString path = file(QStringLiteral("hostil.csv"));
    exporter.exportar_csv_filtro_fields(
        query, path, QStringLiteral(R"([{"campo":"texto","descricao":"=Texto"},{"campo":"valor","descricao":"Valor"}])"));

    const QByteArray bytes = contents(path);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    ASSERT_EQ(rows.size(), int(std::size(cases)) + 1);
    // Titles are treated like texts; the empty third cell comes from the closing ";".
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("'=Texto"), QStringLiteral("Valor"), QString()}));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.text);
        // Every row has its two cells and the empty one after the last ";".
        EXPECT_EQ(rows[i + 1], (QStringList{QString::fromUtf8(c.cell), QString::fromUtf8(c.shown), QString()}));
    }
}

// The numeric flag spares only what reads as a number: "+5" stays, but "=1+1" gets its apostrophe
// even with the flag. When a cell needs both, the apostrophe goes inside the quotes, as for =a;b.
TEST(CsvCell, QuotesWhatWouldSplitACellAndLeavesNumbersAlone)
{
    const struct {
        const char *text;
        bool numeric;
        const char *cell;
    } cases[] = {
        {"", false, ""},           {"plain", false, "plain"},      {"-12,50", true, "-12,50"},
        {"-1.234,56", true, "-1.234,56"}, {"+5", true, "+5"},      {"-5", false, "'-5"},
        {"=1+1", true, "'=1+1"},   {"a\"b", false, "\"a\"\"b\""}, {"=a;b", false, "\"'=a;b\""},
        {"\rx", false, "\"'\rx\""}, {"x\n", false, "\"x\n\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(framework::csvCell(QString::fromUtf8(c.text), c.numeric), QString::fromUtf8(c.cell)) << c.text;
}

TEST_F(QueryExportTest, CsvStartsAtTheCurrentRowAndAnEmptyQueryGivesTheHeaderOnly)
{
    const QString path = file(QStringLiteral("saida.csv"));
    const QString columns = QStringLiteral(R"([{"campo":"texto","descricao":"Texto"}])");
    // Rows count from 0, so this is the third one, and the export goes on from there without
    // rewinding.
    query.moveTo(2);
    exporter.exportar_csv_filtro_fields(query, path, columns);
    EXPECT_EQ(contents(path), QByteArray("\xEF\xBB\xBFTexto;\r\nABC;\r\n"));

    open(QStringLiteral("SELECT ordem, conta, valor, dia, obs, texto FROM exp_t WHERE ordem < 0"));
    exporter.exportar_csv_filtro_fields(query, path, columns);
    EXPECT_EQ(contents(path), QByteArray("\xEF\xBB\xBFTexto;\r\n"));
}

TEST_F(QueryExportTest, CsvFailuresAreRaisedAndLeaveTheOldFile)
{
    const QString path = file(QStringLiteral("saida.csv"));
    writeContents(path, "antigo");
    // A missing key is reported behind the "Erro ao Gerar Arquivo!" prefix, while a text that is
    // not a JSON list raises its own message without it. In each case the file must still hold its
    // old bytes.
    const struct {
        const char *columns;
        QString message; // empty: any message that is not wrapped
    } cases[] = {
        {R"([{"campo":"conta"}])", QStringLiteral("Erro ao Gerar Arquivo!\rValue 'descricao' not found")},
        {R"([{"descricao":"Conta"}])", QStringLiteral("Erro ao Gerar Arquivo!\rValue 'campo' not found")},
        {R"({"campo":"conta","descricao":"Conta"})", QString()},
        {"não é json", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columns);
        query.first();
        try {
            exporter.exportar_csv_filtro_fields(query, path, QString::fromUtf8(c.columns));
            ADD_FAILURE() << "no error";
        } catch (const ExportError &error) {
            if (c.message.isEmpty())
                EXPECT_FALSE(error.message().startsWith(QStringLiteral("Erro ao Gerar Arquivo!")));
            else
                EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(contents(path), QByteArray("antigo"));
    }
}

TEST_F(QueryExportTest, UnwritableFolderKeepsTheOldFileAndReportsIt)
{
    const QString csv = file(QStringLiteral("saida.csv"));
    const QString xlsx = file(QStringLiteral("saida.xlsx"));
    writeContents(csv, "antigo");
    writeContents(xlsx, "antigo");
    // Locked only after both files exist. Being a local object it is undone at the end of the
    // test, also after a skip, before the fixture removes the folder.
    ReadOnlyFolder readOnly(folder.path());
    if (!readOnly.ok())
        GTEST_SKIP() << "no way to make a folder read-only here";

    query.first();
    try {
        exporter.exportar_csv_filtro_fields(query, csv, kColumns);
        ADD_FAILURE() << "no error";
    } catch (const ExportError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Erro ao Gerar Arquivo!\r"))) << error.what();
    }

    // The three exports fail in different ways: this one shows a message and returns, the other
    // two throw.
    exporter.exportar_excel2(query, xlsx);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, kWorkbookFailure);
    EXPECT_EQ(dialogs.messages()[0].kind, Dialogs::Kind::Information);

    // Answers the overwrite question, so that the export gets as far as writing.
    dialogs.queueAnswer(Dialogs::Yes);
    EXPECT_THROW(exporter.exportar_excel(query, xlsx, 0), ExportError);

    // A locked folder does not keep an existing file from being written to, so the old bytes show
    // that nothing was written straight into it.
    EXPECT_EQ(contents(csv), QByteArray("antigo"));
    EXPECT_EQ(contents(xlsx), QByteArray("antigo"));
    // The two old files and nothing else: no temporary file, hidden or not, is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(QueryExportTest, Excel2TypesEachCellByItsFieldAndAddsAnEmptySheetPerRun)
{
    const QString path = file(QStringLiteral("saida.xlsx"));
    dialogs.queueAnswer(Dialogs::No);
    exporter.exportar_excel2(query, path);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, kViewQuestion);

    Workbook book = readWorkbook(path);
    EXPECT_EQ(book.sheets, (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    const QStringList header{QStringLiteral("Ordem"), QStringLiteral("Conta"), QStringLiteral("Valor"),
                             QStringLiteral("Dia"), QStringLiteral("Observação"), QStringLiteral("Texto")};
    for (int i = 0; i < header.size(); ++i)
        EXPECT_EQ(book.cells.value(QChar('A' + i) + QStringLiteral("1")).value, header.at(i));
    // Titles are in row 1, so the first record is in row 2 and the one with the nulls in row 4.
    EXPECT_EQ(book.cells.value("A2").type, "n");
    EXPECT_EQ(book.number("A2"), 1);
    EXPECT_EQ(book.cells.value("B2").type, "s");
    EXPECT_EQ(book.cells.value("B2").value, "1.01.001");
    EXPECT_EQ(book.cells.value("C3").type, "n");
    EXPECT_DOUBLE_EQ(book.number("C3"), 1234.56);
    EXPECT_EQ(book.cells.value("D3").type, "n");
    EXPECT_TRUE(book.cells.value("D3").styled);
    EXPECT_EQ(book.number("D3"), kDay02Jan2026);
    EXPECT_TRUE(book.styles.contains("formatCode=\"dd/mm/yyyy\""));
    EXPECT_EQ(book.cells.value("E2").value, "A;\"B\"");
    EXPECT_EQ(book.cells.value("F2").type, "s"); // a text field stays text here
    EXPECT_EQ(book.cells.value("F2").value, "12,5");
    // A null leaves no cell at all, not an empty text.
    EXPECT_FALSE(book.cells.contains("B4"));
    EXPECT_EQ(book.cells.value("F4").value, "ABC");

    // Written over without a question; the workbook keeps growing.
    dialogs.queueAnswer(Dialogs::No);
    exporter.exportar_excel2(query, path);
    // Two messages in all, one viewing question per run: no overwrite question came in between.
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(readWorkbook(path).sheets,
              (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")}));
}

TEST_F(QueryExportTest, FilteredWorkbookTakesDisplayNamesBetweenCommas)
{
    // Gives another column a label that contains "Valor", so a search without the commas would
    // pick up both.
    query.field(4).setDisplayLabel(QStringLiteral("Valor Total"));
    const QString path = file(QStringLiteral("saida.xlsx"));
    // The list picks columns but does not order them: Texto, Valor Total, Ordem comes out in the
    // query's order. A name without a comma on each side matches nothing and leaves the sheet
    // empty.
    const struct {
        QString fields;
        QStringList header;
    } cases[] = {
        {QStringLiteral(",Valor,"), {QStringLiteral("Valor")}},
        {QStringLiteral(",Texto,Valor Total,Ordem,"),
         {QStringLiteral("Ordem"), QStringLiteral("Valor Total"), QStringLiteral("Texto")}},
        {QStringLiteral("Valor"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields.toStdString());
        dialogs.queueAnswer(Dialogs::No);
        exporter.exportar_excel_filtro_fields(query, c.fields, path);
        const Workbook book = readWorkbook(path);
        QStringList header;
        for (int i = 0; book.cells.contains(QChar('A' + i) + QStringLiteral("1")); ++i)
            header.append(book.cells.value(QChar('A' + i) + QStringLiteral("1")).value);
        EXPECT_EQ(header, c.header);
        // Three titles give C; qMax keeps A when there is none, and A2 must then be missing.
        const QString lastColumn = QChar('A' + qMax(0, int(c.header.size()) - 1));
        EXPECT_EQ(book.cells.contains(lastColumn + QStringLiteral("2")), !c.header.isEmpty());
        EXPECT_FALSE(book.cells.contains(QChar('A' + int(c.header.size())) + QStringLiteral("2")));
    }
}

TEST_F(QueryExportTest, ExcelReadsTextsAsNumbersOrDaysAndOnlyWidensColumns)
{
    const QString path = file(QStringLiteral("saida.xlsx"));
    exporter.exportar_excel(query, path, 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Relatório exportado com sucesso"));

    const Workbook book = readWorkbook(path);
    EXPECT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.cells.value("E1").value, QStringLiteral("Observação"));
    // Numbers from "12,50" and "1.234,56" of the money field, and from a text.
    EXPECT_EQ(book.cells.value("C2").type, "n");
    EXPECT_DOUBLE_EQ(book.number("C2"), 12.5);
    EXPECT_DOUBLE_EQ(book.number("C3"), 1234.56);
    EXPECT_EQ(book.cells.value("F2").type, "n");
    EXPECT_DOUBLE_EQ(book.number("F2"), 12.5);
    // Days, from the day field and from a text.
    EXPECT_EQ(book.number("D2"), kDay15Dec2026);
    EXPECT_TRUE(book.cells.value("D2").styled);
    EXPECT_EQ(book.cells.value("F3").type, "n");
    EXPECT_EQ(book.number("F3"), kDay15Dec2026);
    EXPECT_TRUE(book.cells.value("F3").styled);
    EXPECT_EQ(book.cells.value("F4").type, "s");
    EXPECT_EQ(book.cells.value("F4").value, "ABC");
    EXPECT_FALSE(book.cells.contains("B4")); // a null is an empty cell

    // Widths: the writer pads them a little, so compare whole characters.
    auto width = [&book](int column) { return int(book.widths.value(column, 0)); };
    EXPECT_EQ(width(1), 0);  // "Ordem" and "1" fit the default width
    // Nor do the eight characters of "1.01.001" set a width.
    EXPECT_EQ(width(2), 0);  // the null of the last row widens nothing
    EXPECT_EQ(width(4), 20); // "Dia", then a 10-letter day
    // The 10 letters of a day give 20 and the 20 letters here give 30, ten more than the text in
    // both.
    EXPECT_EQ(width(5), 30); // a 10-letter title (13), then 20 letters
}

TEST_F(QueryExportTest, ExcelReadsTextsTheBrazilianWay)
{
    // The point groups thousands and the comma starts the decimals. Days read day first: "1/2/26"
    // is 1 February 2026, 31 days after 1 January, so 46023 + 31 = 46054. A time adds its part of
    // the day, 10:30 being 10.5 / 24 = 0.4375. What is not a complete, valid number or day, such
    // as 31 February, stays text.
    const struct {
        const char *text;
        const char *type;
        double number; // when a number
        bool styled;   // a day
    } cases[] = {
        {"-3,25", "n", -3.25, false},
        {"1.234,5", "n", 1234.5, false},
        {"15/12/2026 10:30:00", "n", 46371.4375, true},
        {"1/2/26", "n", 46054, true},
        {"31/02/2026", "s", 0, false},
        {"12/2026", "s", 0, false},
        {"R$ 5,00", "s", 0, false},
        {"10:30", "s", 0, false},
    };
    database.execute(QStringLiteral("CREATE TEMP TABLE exp_txt (n INTEGER, texto VARCHAR(40))"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        QSqlQuery insert(database.connection());
        insert.prepare(QStringLiteral("INSERT INTO exp_txt VALUES (?, ?)"));
        insert.addBindValue(i);
        insert.addBindValue(QString::fromUtf8(cases[i].text));
        ASSERT_TRUE(insert.exec());
    }
    query.setSql(QStringLiteral("SELECT texto FROM exp_txt ORDER BY n"));
    query.open();
    const QString path = file(QStringLiteral("textos.xlsx"));
    exporter.exportar_excel(query, path, 0);

    const Workbook book = readWorkbook(path);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].text);
        // Row 1 holds the title, so case 0 is in A2.
        const Workbook::Cell cell = book.cells.value(QStringLiteral("A%1").arg(i + 2));
        EXPECT_EQ(cell.type, QString::fromLatin1(cases[i].type));
        EXPECT_EQ(cell.styled, cases[i].styled);
        if (cell.type == QLatin1String("n"))
            EXPECT_DOUBLE_EQ(cell.value.toDouble(), cases[i].number);
        else
            EXPECT_EQ(cell.value, QString::fromUtf8(cases[i].text));
    }
}

TEST_F(QueryExportTest, ExcelTakesTheFirstColumnsOnly)
{
    const QString path = file(QStringLiteral("saida.xlsx"));
    exporter.exportar_excel(query, path, 2);
    const Workbook book = readWorkbook(path);
    EXPECT_EQ(book.cells.value("A1").value, "Ordem");
    EXPECT_EQ(book.cells.value("B1").value, "Conta");
    for (const char *ref : {"C1", "C2", "C3"})
        EXPECT_FALSE(book.cells.contains(QString::fromLatin1(ref))) << ref;
}

TEST_F(QueryExportTest, OverwriteQuestionNoLeavesTheFileAndSaysNothingMore)
{
    const QString path = file(QStringLiteral("saida.xlsx"));
    writeContents(path, "antigo");
    dialogs.queueAnswer(Dialogs::No);
    exporter.exportar_excel(query, path, 0);
    // Just the question: after No there is neither a success message nor an error.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, kOverwriteQuestion);
    EXPECT_EQ(dialogs.messages()[0].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(contents(path), QByteArray("antigo"));

    dialogs.queueAnswer(Dialogs::Yes);
    exporter.exportar_excel(query, path, 0);
    // The list was not emptied, so the 3 are the first question, the second one and the success
    // message.
    EXPECT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(readWorkbook(path).cells.value("A1").value, "Ordem");
}

// Adds the dialog to the query fixture. Members of this class are destroyed before those of the
// base, so the dialog goes before the query it points to.
class ExportDialogTest : public QueryExportTest {
protected:
    void save() { QTest::mouseClick(dialog.B_Localiza, Qt::LeftButton); }

    framework::TF_RelatorioExportar dialog;
    QStringList pdfPaths;
};

TEST_F(ExportDialogTest, SavesAsTheChosenFormat)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Exportar"));
    EXPECT_EQ(dialog.B_Localiza->text(), QStringLiteral("&Salvar"));
    // isHidden() is asked because the dialog is not shown yet, and isVisible() would be false for
    // every button.
    EXPECT_TRUE(dialog.b_detalhe->isHidden());
    EXPECT_TRUE(dialog.b_imprime->isHidden());
    dialog.Q_Registro = &query;
    dialog.exportar_pdf = [this](const QString &path) { pdfPaths.append(path); };
    dialog.cxComboFormaExportar->setCurrentIndex(1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));

    save();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));

    dialog.cxComboFormaExportar->setCurrentText(QStringLiteral("PDF"));
    // The ending is added without looking at the typed name, so "relatorio.pdf" becomes
    // "relatorio.pdf.pdf".
    for (const QString &typed : {file(QStringLiteral("relatorio")), file(QStringLiteral("relatorio.pdf"))}) {
        dialog.caminho->setText(typed);
        save();
    }
    EXPECT_EQ(pdfPaths, (QStringList{file(QStringLiteral("relatorio.pdf")), file(QStringLiteral("relatorio.pdf.pdf"))}));

    dialog.cxComboFormaExportar->setCurrentText(QStringLiteral("Excel"));
    dialog.caminho->setText(file(QStringLiteral("planilha")));
    dialogs.queueAnswer(Dialogs::No);
    save();
    // An Excel name is used just as typed, with no ending added, and the dialog stays open after
    // the export.
    EXPECT_EQ(readWorkbook(file(QStringLiteral("planilha"))).sheets.value(0), QStringLiteral("Relatório"));
    EXPECT_TRUE(dialog.isVisible());

    // Stands for the user's choice in the file dialog. A name picked there gets ".xlsx" at once,
    // unlike a typed one.
    dialogs.queueFileName(file(QStringLiteral("escolhido")));
    QTest::mouseClick(dialog.b_arquivo, Qt::LeftButton);
    EXPECT_EQ(dialog.caminho->text(), file(QStringLiteral("escolhido.xlsx")));
}

} // namespace

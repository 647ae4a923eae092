/*
 * Renders reports from seeded rows and checks the finished result: PDF files read back as text,
 * positions and page data, the elements of a ReportDocument, and screen images. The usual path is
 * seed, openRows, buildListing, then a render call. The layout only points to the fixture's
 * queries, so they must be open when rendering starts, and a test can still change bands and hooks
 * up to that moment. The programs pdftotext, pdfinfo and pdffonts have to be on the path, because
 * the checks work on their output.
 */
#include "TestDatabase.h"
#include "tests/statement/PdfWords.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/report/ReportDevices.h"
#include "src/platform/report/ReportFonts.h"
#include "src/platform/report/ReportLayout.h"
#include "src/platform/report/ReportRenderer.h"
#include "src/platform/report/ScreenPages.h"

#include <QFontDatabase>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zepra::db::Database;
using zepra::db::Query;
using namespace zepra::report;

namespace {

// Waits up to 60 seconds and returns standard output alone. A program that cannot start gives an
// empty string, which the callers below turn into no pages, -1 or an invalid size.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page of a PDF, in reading order.
QStringList pdfPages(const QString &path)
{
    // pdftotext ends each page with a form feed, so two pages split into three parts; the empty
    // last one is dropped to keep the list as long as the page count. The option -layout keeps
    // columns side by side on a line.
    QStringList pages = runTool("pdftotext", {"-layout", path, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

int pdfPageCount(const QString &path)
{
    // No match gives -1, which cannot be taken for a real page count.
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(runTool("pdfinfo", {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QSizeF pdfPageSizePoints(const QString &path)
{
    // The size is in points, 72 to the inch. An unreadable answer gives an invalid size, which
    // matches no expected paper.
    const auto match = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(runTool("pdfinfo", {path}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// Rows id 1..n: name "Item 001"..., group "G<id / 10>", amount id * 1000.5,
// a short note.
class ReportEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        database.attach(testDb.connectionName());
        database.execute("CREATE TABLE t_report (id INTEGER PRIMARY KEY, grp VARCHAR(10), name VARCHAR(40), "
                         "amount NUMERIC(15,2), note VARCHAR(2000))");
        // A second table with a single row, so that a band can show a field from a query other
        // than the one that drives the report.
        database.execute("CREATE TABLE t_report_head (code INTEGER, caption VARCHAR(40))");
        database.execute("INSERT INTO t_report_head (code, caption) VALUES (7, 'Conta Principal')");
        // A fatal failure in SetUp keeps the test body from running without a folder to write to.
        ASSERT_TRUE(folder.isValid());
    }

    void seed(int count, const QString &note = QStringLiteral("curta"))
    {
        Query insert(database);
        insert.setSql("INSERT INTO t_report (id, grp, name, amount, note) VALUES (:id, :grp, :name, :amount, :note)");
        for (int id = 1; id <= count; ++id) {
            insert.setParam("id", id);
            // Integer division: ids 1 to 9 give G0, and 10 starts G1.
            insert.setParam("grp", QStringLiteral("G%1").arg(id / 10));
            // Padded to three digits, so id 7 gives "Item 007", the form the tests search for in
            // the printed text.
            insert.setParam("name", QStringLiteral("Item %1").arg(id, 3, 10, QLatin1Char('0')));
            insert.setParam("amount", id * 1000.5);
            insert.setParam("note", note);
            insert.execSql();
        }
    }

    void openRows(const QString &where = {})
    {
        // The ORDER BY matters: the checks on row order and on groups rely on rising ids.
        rows.setSql("SELECT id, grp, name, amount, note FROM t_report " + where + " ORDER BY id");
        rows.open();
    }

    // Title, column headers, one detail line per row and a footer with the
    // print date and "page n of m".
    void buildListing()
    {
        layout.dataSet = &rows;
        head.setSql("SELECT code, caption FROM t_report_head");
        head.open();
        // Item rectangles are x, y, width and height in millimetres, measured from the corner of
        // the band and not of the page.
        ReportBand &title = layout.addBand(ReportBand::Kind::Title, 12);
        title.addLabel("Relatório de Teste", {0, 0, 120, 8}).font = reportFont("Arial", 14, true);
        // Names its own query; the items without one read from the layout's data set.
        title.addDataText("caption", {130, 0, 60, 5}, &head);
        ReportBand &columns = layout.addBand(ReportBand::Kind::ColumnHeader, 6);
        columns.background = Qt::lightGray;
        columns.addLabel("Código", {0, 0, 20, 5});
        columns.addLabel("Nome", {25, 0, 60, 5});
        columns.addLabel("Valor", {90, 0, 40, 5}).alignment = Qt::AlignRight;
        ReportBand &detail = layout.addBand(ReportBand::Kind::Detail, 5);
        detail.addDataText("id", {0, 0, 20, 5});
        detail.addDataText("name", {25, 0, 60, 5});
        ReportItem &amount = detail.addDataText("amount", {90, 0, 40, 5});
        amount.alignment = Qt::AlignRight;
        // The part before the semicolon is for positive values, the other for negative ones. Comma
        // and point are placeholders here: 1000.5 prints as 1.000,50.
        amount.displayFormat = "#,0.00;-#,0.00";
        ReportBand &footer = layout.addBand(ReportBand::Kind::PageFooter, 8);
        footer.frameTop = true;
        footer.addLabel("Emissão:", {90, 2, 16, 5});
        footer.addSystemVariable(ReportItem::Variable::PrintDateTime, {107, 2, 35, 5});
        footer.addSystemVariable(ReportItem::Variable::PageNofM, {150, 2, 40, 5}).alignment = Qt::AlignRight;
    }

    QString pdfPath(const QString &name) const { return folder.filePath(name); }

    // The order of declaration counts: the layout is destroyed before the queries it points to,
    // and those before the database they run on.
    TestDatabase testDb;
    Database database;
    Query rows{database};
    Query head{database};
    ReportLayout layout;
    QTemporaryDir folder;
};

TEST_F(ReportEngineTest, MultiPagePdfHasFrameDetailsInOrderAndPageNumbers)
{
    // 200 detail lines of 5 mm need 1000 mm, far more than one page holds.
    seed(200);
    openRows();
    buildListing();
    // Puts the cursor in the middle, so that the check after rendering can tell a restored
    // position from one left at the start or the end.
    rows.moveTo(41);
    const QString path = pdfPath("listing.pdf");
    QString error;
    ASSERT_TRUE(renderToPdf(layout, path, &error)) << error.toStdString();
    EXPECT_EQ(rows.recNo(), 41) << "the caller's row comes back";

    const QStringList pages = pdfPages(path);
    const int count = pdfPageCount(path);
    // Stops the test here if there is a single page, because the second page is read below.
    ASSERT_GT(count, 1);
    ASSERT_EQ(pages.size(), count);
    ASSERT_TRUE(pages.front().contains("Relatório de Teste"));
    EXPECT_LT(pages.front().indexOf("Relatório de Teste"), pages.front().indexOf("Código")) << "title above the column titles";
    EXPECT_TRUE(pages.front().contains("Conta Principal")) << "header field from the second query";
    EXPECT_FALSE(pages.at(1).contains("Relatório de Teste")) << "the title prints once";

    const QRegularExpression printed("Emissão:\\s+\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}");
    const QRegularExpression item("Item (\\d{3})");
    int expected = 1;
    for (int i = 0; i < count; ++i) {
        const QString &page = pages.at(i);
        EXPECT_TRUE(page.contains("Código") && page.contains("Nome") && page.contains("Valor")) << "page " << i + 1;
        // The total is printed on the first page already, so it must be known before that page is
        // finished.
        EXPECT_TRUE(page.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(count))) << "page " << i + 1;
        EXPECT_TRUE(printed.match(page).hasMatch()) << "page " << i + 1;
        // The expected number runs on from page to page, so a row lost or printed twice at a page
        // break fails here.
        for (auto it = item.globalMatch(page); it.hasNext();) {
            const int number = it.next().captured(1).toInt();
            ASSERT_EQ(number, expected) << "rows in order";
            ++expected;
        }
    }
    EXPECT_EQ(expected, 201) << "every row printed once";
    // The last row is 200 * 1000.5 = 200100.
    EXPECT_TRUE(pages.back().contains("200.100,00")) << "display format of the amount";
    EXPECT_TRUE(pages.front().contains("1.000,50"));
}

TEST_F(ReportEngineTest, EmptyDataSetPrintsTheFrame)
{
    seed(3);
    // Matches no row although the table has three: the title, column headers and footer still
    // print, without a detail line.
    openRows("WHERE id < 0");
    buildListing();
    const QString path = pdfPath("empty.pdf");
    ASSERT_TRUE(renderToPdf(layout, path));
    ASSERT_EQ(pdfPageCount(path), 1);
    const QString page = pdfPages(path).value(0);
    EXPECT_TRUE(page.contains("Relatório de Teste"));
    EXPECT_TRUE(page.contains("Código"));
    EXPECT_TRUE(page.contains("Página 1 de 1"));
    EXPECT_FALSE(page.contains("Item"));
}

TEST_F(ReportEngineTest, PdfIsWrittenBesideAndReplacesTheTargetOnlyWhenComplete)
{
    seed(3);
    openRows();
    buildListing();
    // Gives empty bytes for a file that cannot be opened, so a missing file fails the comparisons
    // instead of ending the test.
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Must return nothing, because ASSERT_TRUE leaves a function with a plain return.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };

    // A link at the target is replaced; the file it pointed to stays.
    const QString other = pdfPath("outro.txt");
    write(other, "não mexa");
    const QString linked = pdfPath("linked.pdf");
    // Makes linked.pdf a link to outro.txt. Writing through it would overwrite the text file.
    ASSERT_TRUE(QFile::link(other, linked));
    ASSERT_TRUE(renderToPdf(layout, linked));
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_TRUE(contents(linked).startsWith("%PDF"));
    EXPECT_EQ(contents(other), QByteArray("não mexa"));

    // A target that cannot be replaced (a folder stands there) is left as
    // it was, and nothing is left beside it.
    const QString blocked = pdfPath("blocked.pdf");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("blocked.pdf")));
    // A file inside keeps the folder from being empty, so it cannot simply be removed to make
    // room, and its content shows whether it was touched.
    write(blocked + QStringLiteral("/dentro.txt"), "fica");
    QString error;
    EXPECT_FALSE(renderToPdf(layout, blocked, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("blocked.pdf"))) << error.toStdString();
    EXPECT_EQ(contents(blocked + QStringLiteral("/dentro.txt")), QByteArray("fica"));

    // No folder to write beside: refused with the reason.
    EXPECT_FALSE(renderToPdf(layout, pdfPath("nenhuma/pasta.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());

    // Hidden and system files are listed too, so a working file left behind by one of the renders
    // would show. The folder blocked.pdf is not a file and does not appear.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("linked.pdf"), QStringLiteral("outro.txt")}));
}

TEST_F(ReportEngineTest, GroupHeaderPrintsWhenTheValueChanges)
{
    seed(25); // groups G0 (1..9), G1 (10..19), G2 (20..25)
    openRows();
    buildListing();
    ReportBand &group = layout.addBand(ReportBand::Kind::GroupHeader, 6);
    // A header prints when this field differs from the row before, which relies on rows of one
    // group standing together.
    group.groupField = "grp";
    group.addLabel("Grupo:", {0, 0, 15, 5});
    group.addDataText("grp", {16, 0, 20, 5});
    // Group headers go before the detail whatever the order they were added in.
    const QString path = pdfPath("groups.pdf");
    ASSERT_TRUE(renderToPdf(layout, path));
    // The pages are joined so that the sequence can run across a page break.
    const QString text = pdfPages(path).join(QString());

    QStringList sequence;
    // One pattern for both kinds of mark, so the matches come in the order in which they stand on
    // the page.
    const QRegularExpression marks("Grupo:\\s+(G\\d)|Item (\\d{3})");
    for (auto it = marks.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // Keeps every group header but only the rows at the edges of groups, so a header printed
        // twice or one row late changes the sequence.
        if (!match.captured(1).isEmpty())
            sequence << match.captured(1);
        else if (QList<int>{1, 9, 10, 19, 20}.contains(match.captured(2).toInt()))
            sequence << match.captured(2);
    }
    EXPECT_EQ(sequence.join(' '), "G0 001 009 G1 010 019 G2 020");
}

TEST_F(ReportEngineTest, MemoBandGrowsAndPushesTheNextBand)
{
    seed(1, QString("palavra ").repeated(60).trimmed());
    openRows();
    layout.dataSet = &rows;
    ReportBand &detail = layout.addBand(ReportBand::Kind::Detail, 5);
    ReportItem &memo = detail.addMemo({0, 0, 60, 5});
    memo.fieldName = "note";
    layout.addBand(ReportBand::Kind::Summary, 5).addLabel("Fim do relatório", {0, 0, 60, 5});

    // Gives -1 when the summary is not on the first page.
    const auto summaryTop = [](const ReportDocument &document) {
        for (const PageElement &element : document.page(0)) {
            if (element.lines == QStringList{"Fim do relatório"})
                return element.rect.top();
        }
        return -1.0;
    };
    const ReportDocument grown = ReportRenderer(layout).render();
    // The same layout is rendered again with one fixed word: without a field name the memo prints
    // its text, and the band keeps its 5 mm. The first document is already complete and does not
    // change.
    memo.fieldName.clear();
    memo.text = "palavra";
    const ReportDocument single = ReportRenderer(layout).render();

    const PageElement *wrapped = nullptr;
    for (const PageElement &element : grown.page(0)) {
        if (!element.lines.isEmpty() && element.lines.front().startsWith("palavra"))
            wrapped = &element;
    }
    ASSERT_NE(wrapped, nullptr);
    ASSERT_GT(wrapped->lines.size(), 3);
    // Wrapping may remove only the space at each break, so joining the lines with spaces gives the
    // whole text back.
    EXPECT_EQ(wrapped->lines.join(' '), QString("palavra ").repeated(60).trimmed()) << "no word lost";
    const double pushed = summaryTop(grown) - summaryTop(single);
    // The band grows from 5 mm to the height of its text, and the summary moves by the difference.
    // Eight lines of 4 mm, say, would push it down by 32 - 5 = 27 mm.
    EXPECT_NEAR(pushed, wrapped->lines.size() * wrapped->lineHeight - 5, 0.01);

    const QString path = pdfPath("memo.pdf");
    ASSERT_TRUE(renderToPdf(grown, path));
    const QStringList lines = pdfPages(path).value(0).split('\n', Qt::SkipEmptyParts);
    // Each wrapped line must come out as one printed line: drawing does not break the text again.
    const auto memoLines = std::count_if(lines.begin(), lines.end(),
                                         [](const QString &line) { return line.contains("palavra"); });
    EXPECT_EQ(memoLines, wrapped->lines.size());
    ASSERT_EQ(lines.filter("Fim do relatório").size(), 1);
    EXPECT_TRUE(lines.back().contains("Fim do relatório")) << "the summary follows the whole memo";
}

TEST_F(ReportEngineTest, AJustifiedMemoFillsEveryLineButItsLast)
{
    const QString text = "Cadastrar o Histórico Bancário Correspondente de Débito no Cadastro de Bancos na Guia "
                         "Extrato Bancário, para o histórico TARIFA e Banco 1.";
    // With a left margin of 10 mm and a memo 60 mm wide, full lines run from 10 to 70, the edges
    // checked below.
    layout.margins = QMarginsF(10, 10, 10, 10);
    // A Summary band prints without a data set, so this test needs no rows.
    ReportBand &detail = layout.addBand(ReportBand::Kind::Summary, 5);
    ReportItem &memo = detail.addMemo({0, 0, 60, 5});
    memo.text = text;
    memo.font = reportFont("Arial", 8);
    memo.alignment = Qt::AlignJustify;
    const ReportDocument document = ReportRenderer(layout).render();
    const QString path = pdfPath("justified.pdf");
    ASSERT_TRUE(renderToPdf(document, path));

    // The words of each printed line, by their height on the page.
    QMap<int, std::vector<pdf::Word>> lines;
    // Words share a line when twice their top, rounded, is the same number. The map sorts by that
    // number, so the lines come out from top to bottom.
    for (const pdf::Word &word : pdf::words(path))
        lines[qRound(word.yMin * 2)].push_back(word);
    ASSERT_GE(lines.size(), 3);
    QStringList printed;
    int index = 0;
    for (const auto &line : std::as_const(lines)) {
        ++index;
        for (const pdf::Word &word : line)
            printed << word.text;
        EXPECT_NEAR(line.front().xMin, 10, 0.6) << index;
        if (index < lines.size())
            EXPECT_NEAR(line.back().xMax, 70, 0.6) << "line " << index << " reaches the right edge";
        else
            EXPECT_LT(line.back().xMax, 65) << "the last line keeps its spaces";
    }
    // The words read line by line give the original text, so stretching the spaces neither lost
    // nor reordered any.
    EXPECT_EQ(printed.join(' '), text);
}

TEST_F(ReportEngineTest, HooksRunBeforePrinting)
{
    seed(6);
    openRows();
    buildListing();
    // The band owns the item; the raw pointer stays good because the layout is not rebuilt before
    // rendering.
    ReportItem *caption = layout.band(ReportBand::Kind::Title)->items().front().get();
    int reportRuns = 0;
    // Runs once for the whole render and before the title is laid out, or the new caption would
    // come too late.
    layout.beforePrint = [&](ReportLayout &) {
        ++reportRuns;
        caption->text = "Título definido antes";
    };
    // Only the rows with an odd id print.
    layout.band(ReportBand::Kind::Detail)->beforePrint = [this](ReportBand &band) {
        // Runs for each detail row with the query standing on it. It sets both true and false, so
        // the outcome does not depend on what the row before left.
        band.visible = rows.fieldByName("id").asInteger() % 2 == 1;
    };
    const QString path = pdfPath("hooks.pdf");
    ASSERT_TRUE(renderToPdf(layout, path));
    EXPECT_EQ(reportRuns, 1);
    const QString page = pdfPages(path).value(0);
    EXPECT_TRUE(page.contains("Título definido antes"));
    QStringList printed;
    const QRegularExpression item("Item (\\d{3})");
    for (auto it = item.globalMatch(page); it.hasNext();)
        printed << it.next().captured(1);
    EXPECT_EQ(printed.join(' '), "001 003 005");
}

TEST_F(ReportEngineTest, LandscapePageOnPdfAndPrinter)
{
    seed(2);
    openRows();
    buildListing();
    layout.orientation = QPageLayout::Landscape;
    // 297 mm across, less the two side margins, leaves 277.
    EXPECT_NEAR(layout.printableWidthMm(), 277, 0.5);

    const QString pdf = pdfPath("landscape.pdf");
    ASSERT_TRUE(renderToPdf(layout, pdf));
    const QSizeF size = pdfPageSizePoints(pdf);
    // A4 on its side: 297 / 25.4 * 72 = 841.9 points wide and 210 / 25.4 * 72 = 595.3 high.
    EXPECT_NEAR(size.width(), 841.9, 1);
    EXPECT_NEAR(size.height(), 595.3, 1);

    QPrinter printer(QPrinter::HighResolution);
    // The printer writes a PDF as well, so the result can be measured without a device.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = pdfPath("printer.pdf");
    printer.setOutputFileName(printed);
    // The printer was not told about landscape; print has to take it from the layout.
    print(layout, printer);
    const QSizeF printedSize = pdfPageSizePoints(printed);
    EXPECT_NEAR(printedSize.width(), 841.9, 1);
    EXPECT_TRUE(pdfPages(printed).value(0).contains("Item 002"));
}

TEST_F(ReportEngineTest, ScreenPagesRenderEveryPageAtTheZoom)
{
    seed(120);
    openRows();
    buildListing();
    const ScreenPages pages(layout);
    ASSERT_GT(pages.pageCount(), 1);
    for (const double zoom : {0.5, 1.0}) {
        for (int i = 0; i < pages.pageCount(); ++i) {
            const QImage image = pages.page(i, zoom);
            ASSERT_FALSE(image.isNull());
            EXPECT_NEAR(double(image.width()) / image.height(), 210.0 / 297.0, 0.01);
            // At zoom 1 the page has 96 pixels to the inch, so 210 mm give about 794 pixels, and
            // zoom 0.5 gives about 397.
            EXPECT_NEAR(image.width(), 210 / 25.4 * 96 * zoom, 1);
            // Samples every second pixel down one column, a quarter of the way across, and stops
            // at the first that is not white.
            bool inked = false;
            for (int y = 0; y < image.height() && !inked; y += 2)
                inked = image.pixel(image.width() / 4, y) != qRgb(255, 255, 255);
            EXPECT_TRUE(inked) << "page " << i + 1 << " has something drawn";
        }
    }
}

TEST_F(ReportEngineTest, ArialFallsBackToAMetricCompatibleFont)
{
    // Has to run before the fonts of the report are looked up.
    installFontSubstitutes();
    // With the real font present nothing is replaced, so there would be no substitute to find.
    if (QFontDatabase::hasFamily("Arial"))
        GTEST_SKIP() << "Arial is installed here";
    seed(1);
    openRows();
    buildListing();
    const QString path = pdfPath("fonts.pdf");
    ASSERT_TRUE(renderToPdf(layout, path));
    const QString fonts = runTool("pdffonts", {path});
    // The PDF names the font that was really used: Liberation Sans has the same character widths
    // as Arial, so the layout does not shift.
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
}

} // namespace

/*
 * Prints a browse form's grid as a listing and checks the result from outside and inside. The
 * fixture installs a preview handler that renders the report to a PDF in a temporary directory. A
 * test binds a grid to a query over the demo table, clicks print, then reads the PDF back with
 * pdftotext and pdfinfo for page size, text order and word positions in points. Other tests skip
 * the PDF, call CriaRelatorio on a listing themselves and inspect its bands. Layout widths are in
 * pixels, at 0.75 points each.
 */
#include "DemoCadastro.h"

#include "src/framework/TF_EntryGrid5.h"
#include "src/framework/TF_Listagem5.h"
#include "src/platform/report/ReportDevices.h"
#include "src/platform/report/ReportFonts.h"
#include "src/platform/ui/DataGrid.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to stay in the
// global namespace, where QString lives. Moved into the anonymous namespace below, it would no
// longer be picked up for failure messages.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace zepra;
using framework::TF_Listagem5;

namespace {

// A timeout of 30 seconds, a program that does not start or a non-zero exit code is recorded as a
// test failure, but the function still returns whatever output there was. Callers therefore go on
// and may fail a second time on empty text.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A word of a PDF page with its box in points.
struct Word {
    QString text;
    double xMin = 0, xMax = 0, yMin = 0;
};

std::vector<Word> words(const QString &pdf)
{
    std::vector<Word> result;
    // The groups follow the order of the attributes in the pdftotext output: xMin, yMin, xMax,
    // then the text. Word is declared in another order, which is why the groups are picked as 4,
    // 1, 3, 2 when it is filled below.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    auto it = word.globalMatch(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    while (it.hasNext()) {
        const auto m = it.next();
        result.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()});
    }
    return result;
}

// Returns the first exact match in output order, or null when there is none. The pointer refers
// into the vector passed in, so that vector must outlive it; do not pass a temporary.
const Word *findWord(const std::vector<Word> &all, const QString &text)
{
    for (const Word &w : all)
        if (w.text == text)
            return &w;
    return nullptr;
}

// A list screen over the demo table with a grid of the given kind.
class Browse : public framework::TF_EntryGrid5 {
public:
    Browse(db::Database &database, ui::DataGrid::Kind kind) : TF_EntryGrid5(database)
    {
        setWindowTitle(QStringLiteral("Cadastro Demo"));
        Grid = new ui::DataGrid(this, kind);
        formLayout()->addWidget(Grid);
    }
    using TF_EntryGrid5::B_PrintClick;
};

class Listing : public testing::Test {
protected:
    // The handler captures this and writes to pdf, so the destructor replaces it with an empty one
    // before the members it uses are destroyed. Another print in the same test would write to the
    // same path again.
    Listing()
    {
        // The browse prints through the listing without any set-up.
        framework::setPreviewHandler([this](report::ReportLayout &report, QWidget *) {
            ++previews;
            QString error;
            EXPECT_TRUE(report::renderToPdf(framework::generateReport(report), pdf, &error)) << error.toStdString();
        });
    }
    ~Listing() override { framework::setPreviewHandler({}); }

    // Opens the browse's query over the statement and shows the columns.
    void bind(Browse &browse, const QString &select, const std::vector<ui::DataGrid::Column> &columns)
    {
        // The statement becomes a derived table named T, so aliases given in it, such as longa and
        // fim, are the field names the grid columns refer to.
        browse.MainTable->sql() = {QStringLiteral("SELECT *"), QStringLiteral("FROM ("), select, QStringLiteral(") T")};
        browse.MainTable->open();
        browse.Grid->setQuery(browse.MainTable);
        browse.Grid->setColumns(columns);
    }

    QString text() { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }
    // Takes the two numbers out of the "Page size:" line, for example "595 x 842", without the
    // unit that follows. The result is empty when the line is not found.
    QString pageSize()
    {
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        return QRegularExpression(QStringLiteral("Page size:\\s+(\\S+ x \\S+)")).match(info).captured(1);
    }

    demo::Database db;
    QTemporaryDir dir;
    // Initialised from dir, so it has to be declared after it. The file goes away with the
    // temporary directory at the end of the test.
    QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    int previews = 0;
};

const QString kSelect = QStringLiteral("SELECT codigo, descricao FROM demo_cadastro ORDER BY codigo");

TEST_F(Listing, PrintsTitleColumnsRowsAndFooterInPortrait)
{
    Browse browse(db.database, ui::DataGrid::Kind::DbGrid);
    bind(browse, kSelect, {{QStringLiteral("codigo"), QStringLiteral("Código"), 80},
                           {QStringLiteral("descricao"), QStringLiteral("Descrição"), 300}});

    browse.B_PrintClick();

    // Stops the test here if the handler did not run, since the checks below would otherwise start
    // the tools on a PDF that was never written.
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(pageSize(), "595 x 842") << "A4 portrait";
    const QString printed = text();
    const QStringList expectedInOrder = {"Listagem Cadastro Demo", "Código", "Descrição", "1", "Tarifa bancária",
                                         "2", "Depósito", "3", "Cheque compensado", "ZEPRA - Sistemas Corporativos",
                                         "Emissão:", "Página:"};
    // Each search starts behind the previous hit, so a text that is present but printed too early
    // counts as missing. This proves the order title, headings, rows, footer with one pass over
    // the page.
    qsizetype from = 0;
    for (const QString &expected : expectedInOrder) {
        const qsizetype at = printed.indexOf(expected, from);
        ASSERT_GE(at, 0) << expected.toStdString() << " missing or out of order in:\n" << printed.toStdString();
        from = at + expected.size();
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Página:\\s+1\\s*$"), QRegularExpression::MultilineOption)
                    .match(printed)
                    .hasMatch())
        << printed.toStdString();

    // The number column is right-aligned, header included; the text column
    // of a data grid starts at its left edge.
    const std::vector<Word> all = words(pdf);
    const Word *codigo = findWord(all, QStringLiteral("Código"));
    const Word *descricao = findWord(all, QStringLiteral("Descrição"));
    ASSERT_TRUE(codigo && descricao);
    // The footer also holds a "1", the page number. findWord takes the first match, so this relies
    // on the cell coming before the footer in the pdftotext output.
    for (const char *number : {"1", "2", "3"}) {
        const Word *cell = findWord(all, QString::fromLatin1(number));
        ASSERT_TRUE(cell) << number;
        EXPECT_NEAR(cell->xMax, codigo->xMax, 1.5) << number;
    }
    // The box output splits text at spaces, so "Tarifa bancária" can only be looked up by one of
    // its words; the first one gives the left edge of the cell.
    const Word *tarifa = findWord(all, QStringLiteral("Tarifa"));
    ASSERT_TRUE(tarifa);
    EXPECT_NEAR(tarifa->xMin, descricao->xMin, 1.5);
    // Column 2 starts 10 pixels after the 80 of column 1 (7.5 points per 10 pixels).
    EXPECT_NEAR(descricao->xMin - codigo->xMax, 7.5, 1.5);
}

TEST_F(Listing, TooWideForPortraitTurnsLandscapeAndLeavesOutWhatStillDoesNotFit)
{
    Browse browse(db.database, ui::DataGrid::Kind::DbGrid);
    // Widths add up with a gap of 10 pixels: Descrição runs from 90 to 790, already past the
    // portrait limit of 718. Sobra would run from 800 to 1100 and is left out, while Final ends at
    // 900 and fits. Leaving out one column must not stop the later ones from being tried.
    bind(browse,
         QStringLiteral("SELECT codigo, descricao, descricao AS longa, codigo AS fim FROM demo_cadastro ORDER BY codigo"),
         {{QStringLiteral("codigo"), QStringLiteral("Código"), 80},
          {QStringLiteral("descricao"), QStringLiteral("Descrição"), 700},
          {QStringLiteral("longa"), QStringLiteral("Sobra"), 300},   // 800 + 300 > 1046
          {QStringLiteral("fim"), QStringLiteral("Final"), 100}});   // takes its place at 800

    browse.B_PrintClick();

    ASSERT_EQ(previews, 1);
    EXPECT_EQ(pageSize(), "842 x 595") << "A4 landscape";
    const QString printed = text();
    EXPECT_FALSE(printed.contains(QStringLiteral("Sobra")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Código\\s+Descrição\\s+Final")).match(printed).hasMatch())
        << printed.toStdString();
    // The page number sits at the right end of the wider footer.
    const std::vector<Word> all = words(pdf);
    const Word *pagina = findWord(all, QStringLiteral("Página:"));
    ASSERT_TRUE(pagina);
    // 10 mm at 96 pixels per inch is 37.8 pixels. Adding 624 for the portrait position and 328 for
    // the landscape shift gives 989.8 pixels, or about 742.3 points.
    EXPECT_NEAR(pagina->xMin, (10 / 25.4 * 96 + 624 + 328) * 0.75, 1.5);
}

// Right edge at 718 pixels stays portrait; one pixel more turns the page,
// moves the issue date and the page number 328 pixels right.
TEST_F(Listing, LandscapeSwitchAtThePortraitBandWidth)
{
    // The second column starts at 100 + 10 = 110, so a width of 608 ends exactly at 718 and 609
    // ends at 719. The shift of 328 is the width gained by turning the page, 1046 - 718.
    struct {
        int secondWidth;
        QPageLayout::Orientation orientation;
        double footerShift;
    } cases[] = {{608, QPageLayout::Portrait, 0}, {609, QPageLayout::Landscape, 328}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.secondWidth);
        Browse browse(db.database, ui::DataGrid::Kind::DbGrid);
        bind(browse, kSelect, {{QStringLiteral("codigo"), QStringLiteral("Código"), 100},
                               {QStringLiteral("descricao"), QStringLiteral("Descrição"), c.secondWidth}});
        TF_Listagem5 listagem(&db.database);
        listagem.CriaRelatorio(*browse.Grid);
        EXPECT_EQ(listagem.QuickRep.orientation, c.orientation);
        EXPECT_EQ(listagem.DetailBand1->items().size(), 2u);
        // Item rectangles are in millimetres, while 672 and 393 are the portrait positions in
        // pixels, hence the conversion. The two items must move by the same amount.
        EXPECT_NEAR(listagem.QRSysData2->rect.left(), report::pixelsToMm(672 + c.footerShift), 0.01);
        EXPECT_NEAR(listagem.QRLabel5->rect.left(), report::pixelsToMm(393 + c.footerShift), 0.01);
    }
}

// Which columns print and how they align, by grid kind.
TEST_F(Listing, GridKindDecidesHiddenColumnsAndTextAlignment)
{
    // Hiding codigo in the grid removes it from the listing for the banded kind alone; the other
    // two kinds still print it. Text is left-aligned for DbGrid and right-aligned for the two view
    // kinds.
    struct {
        ui::DataGrid::Kind kind;
        size_t columns;           // the first column is hidden in the grid
        Qt::Alignment textAlign;  // of "descricao"
    } cases[] = {{ui::DataGrid::Kind::DbGrid, 2, Qt::AlignLeft},
                 {ui::DataGrid::Kind::TableView, 2, Qt::AlignRight},
                 {ui::DataGrid::Kind::BandedTableView, 1, Qt::AlignRight}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        Browse browse(db.database, c.kind);
        bind(browse, kSelect, {{QStringLiteral("codigo"), QStringLiteral("Código"), 80},
                               {QStringLiteral("descricao"), QStringLiteral("Descrição"), 300}});
        browse.Grid->setColumnHidden(0, true);
        TF_Listagem5 listagem(&db.database);
        listagem.CriaRelatorio(*browse.Grid);
        // Must be an ASSERT, because back() on an empty band is undefined. The last item is
        // descricao in all three cases, whether or not codigo precedes it.
        ASSERT_EQ(listagem.DetailBand1->items().size(), c.columns);
        const report::ReportItem &texto = *listagem.DetailBand1->items().back();
        EXPECT_EQ(texto.fieldName, "descricao");
        EXPECT_EQ(texto.alignment, c.textAlign);
        EXPECT_EQ(listagem.ColumnHeaderBand1->items().back()->alignment, c.textAlign);
        EXPECT_EQ(listagem.ColumnHeaderBand1->items().back()->text, "Descrição");
        // With a single column, front() would be descricao again, so the check on the number
        // heading makes sense only when codigo is printed.
        if (c.columns == 2) {
            EXPECT_EQ(listagem.ColumnHeaderBand1->items().front()->alignment, Qt::AlignRight); // number
        }
    }
}

// Skips bind(), so the grid has neither query nor columns. CriaRelatorio has to cope with that and
// leave the data set null and the column bands empty, rather than fail.
TEST_F(Listing, GridWithoutQueryGivesNoColumns)
{
    Browse browse(db.database, ui::DataGrid::Kind::DbGrid);
    TF_Listagem5 listagem(&db.database);
    listagem.CriaRelatorio(*browse.Grid);
    EXPECT_EQ(listagem.QuickRep.dataSet, nullptr);
    EXPECT_TRUE(listagem.DetailBand1->items().empty());
    EXPECT_TRUE(listagem.ColumnHeaderBand1->items().empty());
}

} // namespace

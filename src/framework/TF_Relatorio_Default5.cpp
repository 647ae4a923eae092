/*
 * Builds the page frame that reports share and routes reports to the preview or the printer. The
 * constructor only describes the header and footer in QuickRep and runs no query itself; the logo
 * is loaded by hooks called while the report is generated. preview passes QuickRep to showPreview,
 * which calls the installed handler or else opens a TF_Preview window, and printDocument chooses
 * between its handler and the print dialog in the same way. Both handlers are shared by the whole
 * process.
 */
#include "TF_Relatorio_Default5.h"

#include "TF_Preview.h"
#include "src/host/DatabaseRoutines.h"
#include "src/platform/report/ReportDevices.h"
#include "src/platform/report/ReportFonts.h"
#include "src/platform/report/ReportRenderer.h"

#include <QDateTime>

namespace zepra::framework {

namespace {

// The static lives inside the function, so it is constructed on first use and can be set even
// while other globals are still being initialised. It starts empty, which selects the default
// window.
PreviewHandler &previewSlot()
{
    static PreviewHandler handler;
    return handler;
}

PrintHandler &printSlot()
{
    static PrintHandler handler;
    return handler;
}

// 210 mm less two margins of 10 mm leaves 190 mm, which is about 718 pixels at 96 dpi. Items that
// end at the right margin derive their width from it: the title starts at 150 and is 568 wide.
constexpr double kBandWidth = 718; // A4 portrait inside 10 mm margins

} // namespace

QRectF TF_Relatorio_Default5::pixels(double left, double top, double width, double height)
{
    return {report::pixelsToMm(left), report::pixelsToMm(top), report::pixelsToMm(width),
            report::pixelsToMm(height)};
}

TF_Relatorio_Default5::TF_Relatorio_Default5(db::Database *database) : m_database(database)
{
    report::installFontSubstitutes();
    QuickRep.title = QStringLiteral("Visualização");
    QuickRep.pageSize = QPageSize::A4;
    QuickRep.orientation = QPageLayout::Portrait;
    QuickRep.margins = QMarginsF(10, 10, 10, 10);
    QuickRep.font = report::reportFont(QStringLiteral("Arial"), 10);
    QuickRep.printIfEmpty = true;
    // The lambda keeps the bare pointer, so the database must outlive the generation of the
    // report.
    if (database)
        QuickRep.printMoment = [database] { return host::DataServidor(*database); };
    QuickRep.pageHeaderOnFirstPage = true;
    QuickRep.pageFooterOnLastPage = true;

    QRBand2 = &QuickRep.addBand(report::ReportBand::Kind::PageHeader, report::pixelsToMm(56));
    QRBand2->name = QStringLiteral("QRBand2");
    QRBand2->font = QuickRep.font;
    QRImage1 = &QRBand2->addImage(pixels(0, 0, 145, 47));
    QRImage1->name = QStringLiteral("QRImage1");
    QRImage1->stretchImage = true;
    QRLabel1 = &QRBand2->addLabel(QStringLiteral("Título do Relatório"), pixels(150, 26, kBandWidth - 150, 23));
    QRLabel1->name = QStringLiteral("QRLabel1");
    QRLabel1->font = report::reportFont(QStringLiteral("Arial"), 14);
    QRLabel1->alignment = Qt::AlignRight;
    QRShape2 = &QRBand2->addLine(pixels(0, 49, kBandWidth, 0));
    QRShape2->name = QStringLiteral("QRShape2");

    QRBand4 = &QuickRep.addBand(report::ReportBand::Kind::PageFooter, report::pixelsToMm(33));
    QRBand4->name = QStringLiteral("QRBand4");
    QRBand4->font = QuickRep.font;
    ShapeRodape = &QRBand4->addLine(pixels(0, 0, kBandWidth, 0));
    ShapeRodape->name = QStringLiteral("ShapeRodape");
    // The add calls return references to items owned by the band; the helper turns them into the
    // pointers kept as members, which are valid only as long as QuickRep.
    auto footerText = [this](report::ReportItem &item, const QString &name) {
        item.name = name;
        item.font = QuickRep.font;
        return &item;
    };
    QRLabel4 = footerText(QRBand4->addLabel(QStringLiteral(" ZEPRA - Sistemas Corporativos"),
                                            pixels(0, 8, 300, 17)),
                          QStringLiteral("QRLabel4"));
    QRLabel5 = footerText(QRBand4->addLabel(QStringLiteral("Emissão:"), pixels(393, 8, 56, 17)),
                          QStringLiteral("QRLabel5"));
    QRSysData1 = footerText(QRBand4->addSystemVariable(report::ReportItem::Variable::PrintDateTime,
                                                       pixels(451, 8, 160, 17)),
                            QStringLiteral("QRSysData1"));
    QRLabel6 = footerText(QRBand4->addLabel(QStringLiteral("Página:"), pixels(624, 8, 46, 17)),
                          QStringLiteral("QRLabel6"));
    QRSysData2 = footerText(QRBand4->addSystemVariable(report::ReportItem::Variable::PageNumber,
                                                       pixels(672, 8, kBandWidth - 672, 17)),
                            QStringLiteral("QRSysData2"));
    QRSysData2->alignment = Qt::AlignRight;

    // The hooks capture this and call virtual methods, so an override in a descendant takes
    // effect. The captured pointer is also why the object must stay where it was built.
    QuickRep.beforePrint = [this](report::ReportLayout &) { QuickRepBeforePrint(); };
    QRBand2->beforePrint = [this](report::ReportBand &) { QRBand2BeforePrint(); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint()
{
    carregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint()
{
    // Repeats the call for a descendant that overrides QuickRepBeforePrint without calling the
    // base one; after a first load it returns at once.
    carregaLogotipo();
}

void TF_Relatorio_Default5::carregaLogotipo()
{
    // A hidden logo is not fetched and leaves the tag at 0, so it can still load if it is made
    // visible before a later run.
    if (!QRImage1->visible || QRImage1Tag != 0)
        return;
    // Set before the fetch, so a company without a logo is not queried again for each page header.
    QRImage1Tag = 1;
    // Without a logo the header simply has no picture.
    QRImage1->image = m_database ? host::LogotipoEmpresa(*m_database) : QImage();
}

void TF_Relatorio_Default5::preview(QWidget *parent)
{
    showPreview(QuickRep, parent);
}

report::ReportDocument generateReport(report::ReportLayout &report)
{
    // The issue moment comes from the layout (the server's clock).
    return report::ReportRenderer(report).render();
}

void setPreviewHandler(PreviewHandler handler)
{
    previewSlot() = std::move(handler);
}

void showPreview(report::ReportLayout &report, QWidget *parent)
{
    // An empty std::function tests false, which is how setting an empty handler brings the default
    // back.
    if (const PreviewHandler &handler = previewSlot()) {
        handler(report, parent);
        return;
    }
    // Released however Execute ends.
    TF_Preview window(parent);
    window.Execute(report);
}

void setPrintHandler(PrintHandler handler)
{
    printSlot() = std::move(handler);
}

void printDocument(const report::ReportDocument &document, QWidget *parent)
{
    if (const PrintHandler &handler = printSlot())
        handler(document, parent);
    else
        report::printWithDialog(document, parent);
}

} // namespace zepra::framework

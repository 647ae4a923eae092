/*
 * Prints a browse's grid as a listing: CriaRelatorio walks the grid's columns, and adicionaColuna
 * gives each a title in the header band and a data text in the detail band. Columns are placed
 * from left to right; the first one that does not fit in portrait turns the page to landscape, and
 * those that still do not fit are left out. installListingPrinter hands this to TF_EntryGrid5 as
 * its printing function.
 */
#include "TF_Listagem5.h"

#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"
#include "src/platform/report/ReportFonts.h"
#include "src/platform/ui/DataGrid.h"

#include <QColor>
#include <QtMath>

namespace zepra::framework {

namespace {

// Converts at 96 pixels per inch: 190 mm is 718.1 and gives 718, while 277 mm is 1046.9 and gives
// 1046, where rounding would give 1047. The small addition keeps a whole number of pixels that the
// conversion left a hair too low from losing one.
int toPixels(double mm)
{
    // Floor, so that A4 portrait gives 718 and landscape 1046.
    return int(std::floor(mm * 96.0 / 25.4 + 1e-6));
}

} // namespace

TF_Listagem5::TF_Listagem5(db::Database *database) : TF_Relatorio_Default5(database)
{
    // The base constructor has already made these bands and items; this one only adapts them,
    // turning pixel measures into the millimetres the report uses.
    QRBand2->height = report::pixelsToMm(66);
    QRImage1->rect = pixels(0, 0, 145, 61);
    QRLabel1->rect.moveTop(report::pixelsToMm(40));
    QRShape2->visible = false;

    ShapeRodape->visible = false;
    QRBand4->frameTop = true;
    QRLabel4->rect.moveTop(report::pixelsToMm(4));
    for (report::ReportItem *item : {QRLabel5, QRSysData1, QRLabel6, QRSysData2})
        item->rect.moveTop(report::pixelsToMm(4));

    // The bands in printing order: header, column header, detail, footer.
    ColumnHeaderBand1 = &QuickRep.addBand(report::ReportBand::Kind::ColumnHeader, report::pixelsToMm(20));
    ColumnHeaderBand1->name = QStringLiteral("ColumnHeaderBand1");
    ColumnHeaderBand1->background = QColor(Qt::lightGray); // silver
    ColumnHeaderBand1->font = QuickRep.font;
    // ColumnHeaderBand1 is still used after this second addBand, so the report has to keep its
    // bands at fixed addresses.
    DetailBand1 = &QuickRep.addBand(report::ReportBand::Kind::Detail, report::pixelsToMm(17));
    DetailBand1->name = QStringLiteral("DetailBand1");
    DetailBand1->background = QColor(Qt::white);
    DetailBand1->font = QuickRep.font;
}

// Numbers go to the right in every grid; types not listed, such as booleans, go to the left.
bool TF_Listagem5::alinhaADireita(QMetaType::Type type, bool tableView)
{
    switch (type) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    // The table grids also push texts and dates to the right.
    case QMetaType::QString:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return tableView;
    default:
        return false;
    }
}

int TF_Listagem5::larguraBanda() const
{
    // Depends on the page's orientation, so adicionaColuna asks again after turning the page
    // instead of keeping the first result.
    return toPixels(QuickRep.printableWidthMm());
}

void TF_Listagem5::CriaRelatorio(ui::DataGrid &grid)
{
    // A grid without a query leaves the report with no columns.
    QuickRep.dataSet = grid.query();
    if (!QuickRep.dataSet)
        return;
    const bool tableView = grid.kind() != ui::DataGrid::Kind::DbGrid;
    for (int column = 0; column < grid.columnCountShown(); ++column) {
        // Only the banded grid leaves its hidden columns out.
        if (grid.kind() == ui::DataGrid::Kind::BandedTableView && grid.isColumnHidden(column))
            continue;
        const QString campo = grid.columnFieldName(column);
        // A column whose field is not found is still printed, aligned to the left.
        const db::Field *field = QuickRep.dataSet->findField(campo);
        const Qt::Alignment alinhamento =
            field && alinhaADireita(field->dataType(), tableView) ? Qt::AlignRight : Qt::AlignLeft;
        adicionaColuna(grid.columnTitle(column), campo, grid.columnWidth(column), alinhamento);
    }
}

void TF_Listagem5::adicionaColuna(const QString &titulo, const QString &campo, int largura,
                                  Qt::Alignment alinhamento)
{
    const auto proximaPosicao = [](const report::ReportBand &band) {
        // The first column starts at 0, later ones kEspaco pixels after the rightmost item. A
        // column that was removed leaves no item, so a narrower one after it can still take the
        // place.
        return band.items().empty() ? 0 : toPixels(band.rightmostEdge() + 1e-6) + kEspaco;
    };
    const int left = proximaPosicao(*ColumnHeaderBand1);
    report::ReportItem &label = ColumnHeaderBand1->addLabel(titulo, pixels(left, 2, largura, 16));
    label.autoSize = false;
    label.font = report::reportFont(QStringLiteral("Arial"), 10, true);
    label.alignment = alinhamento;
    label.background = QColor(); // the band's silver shows through

    report::ReportItem &texto = DetailBand1->addDataText(campo, pixels(left, 1, largura, 15));
    texto.autoSize = false;
    texto.font = QuickRep.font;
    texto.alignment = alinhamento;

    // In portrait with 718 pixels, a column at 650 with width 100 ends at 750 and turns the page;
    // the 1046 of landscape then hold it. One at 1000 with the same width ends at 1100 and is
    // dropped.
    const int direita = left + largura;
    if (direita > larguraBanda() && QuickRep.orientation == QPageLayout::Portrait) {
        QuickRep.orientation = QPageLayout::Landscape;
        const double shift = report::pixelsToMm(kDeslocamentoPaisagem);
        for (report::ReportItem *item : {QRLabel5, QRSysData1, QRLabel6, QRSysData2})
            item->rect.translate(shift, 0);
        // The title keeps to the right edge of the wider band.
        QRLabel1->rect.setWidth(QRLabel1->rect.width() + shift);
    }
    if (direita > larguraBanda()) {
        // Both halves go together, so no title stands without its data.
        ColumnHeaderBand1->removeItem(&label);
        DetailBand1->removeItem(&texto);
    }
}

TF_EntryGrid5::ListingPrinter listagemPadrao()
{
    return [](ui::DataGrid &grid, const QString &title, QWidget *browse) {
        // The report lives only for this call; without a query it gets no database.
        TF_Listagem5 listagem(grid.query() ? &grid.query()->database() : nullptr);
        listagem.CriaRelatorio(grid);
        listagem.QRLabel1->text = title;
        listagem.preview(browse);
    };
}

void installListingPrinter()
{
    // The setter belongs to the class, so one call serves all its grids.
    TF_EntryGrid5::setListingPrinter(listagemPadrao());
}

} // namespace zepra::framework

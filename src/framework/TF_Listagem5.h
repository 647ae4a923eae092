#pragma once

#include "TF_EntryGrid5.h"
#include "TF_Relatorio_Default5.h"

#include <QMetaType>

namespace zepra::ui {
class DataGrid;
}

namespace zepra::framework {

// A plain listing of a grid: one column per grid column, left to right with
// the grid's widths and 10 pixels between them, on A4 that turns to
// landscape when the columns do not fit in portrait.
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    explicit TF_Listagem5(db::Database *database = nullptr);

    report::ReportBand *ColumnHeaderBand1 = nullptr;
    report::ReportBand *DetailBand1 = nullptr;

    // Binds the listing to the grid's query and adds its columns; prints
    // nothing. A grid without a query gives a listing without columns.
    void CriaRelatorio(ui::DataGrid &grid);

    // Whether a field of that type prints right-aligned in that kind of grid.
    static bool alinhaADireita(QMetaType::Type type, bool tableView);

    // The width of the detail band in pixels for the current orientation.
    int larguraBanda() const;

    static constexpr int kEspaco = 10;
    static constexpr int kDeslocamentoPaisagem = 328;

private:
    void adicionaColuna(const QString &titulo, const QString &campo, int largura, Qt::Alignment alinhamento);
};

// The browse's print: a fresh listing of the grid under the title, shown
// in the preview and freed.
TF_EntryGrid5::ListingPrinter listagemPadrao();
// The browse's print button prints through the listing from now on.
void installListingPrinter();

} // namespace zepra::framework

/*
 * Shows the accounts of the current company in a read-only grid, and can print that grid to a PDF
 * file with no user present. The PDF route presses the form's own print button: it swaps the
 * shared listing printer for one that writes to a file, clicks, then puts the earlier printer
 * back.
 */
#include "TF_ContasCorrentesListagem.h"

#include "src/framework/TF_Listagem5.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Dialect.h"
#include "src/platform/db/Query.h"
#include "src/platform/report/ReportDevices.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/SpeedButton.h"

#include <QVBoxLayout>
#include <stdexcept>

namespace zepra::library {

TF_ContasCorrentesListagem::TF_ContasCorrentesListagem(db::Database &database, QWidget *parent)
    : TF_EntryGrid5(database, parent)
{
    setObjectName(QStringLiteral("F_ContasCorrentesListagem"));
    setWindowTitle(tr("Contas Correntes"));
    // The quoted aliases become the field names, and the outer ORDER BY uses them, so renaming one
    // means changing both places.
    MainTable->sql() = {
        QStringLiteral("SELECT *"),
        QStringLiteral("FROM ("),
        QStringLiteral("SELECT a.codigo_banco AS \"Banco\", a.codigo_agencia AS \"Agência\","
                       " c.numero_conta AS \"Número Conta\", c.digito AS \"Dígito\", c.nome AS \"Nome\","
                       " c.ativa AS \"Ativa\""
                       " FROM zepra_fin.conta_corrente c"
                       " JOIN zepra_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia"
                       " WHERE c.codigo_empresa = ")
            + MainTable->database().dialect().routineCall(QStringLiteral("zepra.pkg_zepra.get_empresa")),
        QStringLiteral(") T"),
        QStringLiteral("ORDER BY \"Banco\", \"Agência\", \"Número Conta\""),
    };
    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setQuery(MainTable);
    formLayout()->addWidget(DBGrid1);
    bindTitleClick(*DBGrid1);
    Grid = DBGrid1;
    resize(760, 420);
}

void TF_ContasCorrentesListagem::imprimeListagemPdf(db::Database &database, const QString &path, QWidget *parent)
{
    // Holds the earlier printer by value, since setListingPrinter replaces it. Restore puts it
    // back even when opening the screen or clicking throws, which matters because the temporary
    // printer refers to locals of this call.
    const ListingPrinter previous = listingPrinter();
    struct Restore {
        const ListingPrinter &previous;
        ~Restore() { setListingPrinter(previous); }
    } restore{previous};

    QString error;
    bool printed = false;
    setListingPrinter([&](ui::DataGrid &grid, const QString &title, QWidget *) {
        framework::TF_Listagem5 listagem(&database);
        listagem.CriaRelatorio(grid);
        listagem.QRLabel1->text = title;
        printed = report::renderToPdf(listagem.QuickRep, path, &error);
    });

    TF_ContasCorrentesListagem screen(database, parent);
    screen.show();
    screen.B_Print->click();
    screen.close();
    // Still false both when renderToPdf fails and when the click never reached the printer; in the
    // second case error is empty.
    if (!printed)
        throw std::runtime_error(
            tr("Não foi possível gravar a listagem em %1.\n%2").arg(path, error).toStdString());
}

} // namespace zepra::library

// The browse listing of 5,000 rows, in rows per second: laid out into pages
// alone, and laid out and written to a PDF file, as the listing print does.
//
//   QT_QPA_PLATFORM=offscreen zepra-bench-report [benchmark flags]

#include "LancamentoTable.h"
#include "src/framework/TF_Listagem5.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/report/Report.h"
#include "src/platform/ui/DataGrid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace zepra;

namespace {

constexpr int kRows = 5000;
const QString kConnection = QStringLiteral("zepra_bench_report");

// A statement listing's columns in an in-memory SQLite table, shown in a
// grid the way a browse shows them.
struct Source {
    QTemporaryDir folder;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> query;
    // Holds a plain pointer to query, so it is declared after it: members are destroyed in reverse
    // order and the grid goes first.
    std::unique_ptr<ui::DataGrid> grid;

    Source()
    {
        // The table comes first because attach finds the connection by its name.
        createLancamentoTable(kConnection, kRows, [](int i) { return QStringLiteral("PAGAMENTO FORNECEDOR %1").arg(i); });

        database = std::make_unique<db::Database>(host::kDataBase);
        database->attach(kConnection);
        query = std::make_unique<db::Query>(*database);
        query->setSql(QStringLiteral("SELECT ordem, conta, valor, dia, historico FROM lancamento ORDER BY ordem"));
        query->open();
        // Counting from 0 in the SELECT list, field 2 is valor; reordering the columns means
        // changing this index.
        query->field(2).setDisplayFormat(QStringLiteral("#,0.00"));
        grid = std::make_unique<ui::DataGrid>();
        grid->setQuery(query.get());
        grid->resize(900, 400);
    }
};

Source &source()
{
    // Built on the first call, from inside a running benchmark and so after main has made the
    // QApplication; both benchmarks then share the one filled table.
    static Source instance;
    return instance;
}

void finish(benchmark::State &state, int pages)
{
    // Rows over all passes: 3 iterations of 5000 rows count as 15000 items, from which the library
    // derives the rate. pages is a plain counter holding the last pass's count.
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["pages"] = pages;
}

void LayoutPages(benchmark::State &state)
{
    Source &s = source();
    framework::TF_Listagem5 listagem;
    // The report is built from the grid before the loop, so its cost stays out of the timing; each
    // pass pays for a new renderer and the layout.
    listagem.CriaRelatorio(*s.grid);
    listagem.QRLabel1->text = QStringLiteral("Listagem Lançamentos");
    int pages = 0;
    for (auto _ : state) {
        report::ReportRenderer renderer(listagem.QuickRep);
        pages = renderer.render().pageCount();
    }
    finish(state, pages);
}

void LayoutAndPdf(benchmark::State &state)
{
    Source &s = source();
    framework::TF_Listagem5 listagem;
    listagem.CriaRelatorio(*s.grid);
    listagem.QRLabel1->text = QStringLiteral("Listagem Lançamentos");
    // Every pass writes to this same path, inside the temporary folder that Source owns.
    const QString path = s.folder.filePath(QStringLiteral("listagem.pdf"));
    int pages = 0;
    for (auto _ : state) {
        report::ReportRenderer renderer(listagem.QuickRep);
        const report::ReportDocument document = renderer.render();
        pages = document.pageCount();
        QString error;
        if (!report::renderToPdf(document, path, &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    finish(state, pages);
}

// A fixed count of 3 replaces the library's own search for an iteration count.
BENCHMARK(LayoutPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LayoutAndPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when QApplication is constructed, so it must be set before; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // QApplication and Initialize have each removed the options they know from argv; anything left
    // over ends the run with exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

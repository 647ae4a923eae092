// The export operations over 100,000 rows, in rows per second: the two
// workbook writers, the delimited text, and, as the floor, the same cells
// written straight through libxlsxwriter from plain values.
//
//   zepra-bench-export [benchmark flags]

#include "LancamentoTable.h"
#include "src/framework/QueryExport.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zepra;

namespace {

// Sets both the size of the table and the item count in finish(), so the reported rate stays true
// when it changes.
constexpr int kRows = 100000;
const QString kConnection = QStringLiteral("zepra_bench_export");

// The rows in an in-memory SQLite table, opened once in a Query: an
// account code, money, a day and a free text, as a statement listing has.
struct Source {
    QTemporaryDir folder;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> query;

    Source()
    {
        // The text holds a semicolon and double quotes, characters that matter to delimited text.
        // Row 98, for instance, reads: PAGAMENTO FORNECEDOR 98; DOC "1", since 98 % 97 is 1.
        createLancamentoTable(kConnection, kRows, [](int i) {
            return QStringLiteral("PAGAMENTO FORNECEDOR %1; DOC \"%2\"").arg(i).arg(i % 97);
        });

        // The query refers to the database, so the database is made first. Members are destroyed
        // in reverse order, which takes the query down before it.
        database = std::make_unique<db::Database>(host::kDataBase);
        database->attach(kConnection);
        query = std::make_unique<db::Query>(*database);
        query->setSql(QStringLiteral("SELECT ordem, conta, valor, dia, historico FROM lancamento ORDER BY ordem"));
        query->open();
        // Field numbers count from zero in the order of the SELECT list, so 2 is valor. Changing
        // the list means changing this index and those in XlsxwriterFloor.
        query->field(2).setDisplayFormat(QStringLiteral("#,0.00"));
    }

    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
};

// Built on the first call and then shared, so a benchmark calls it ahead of its timed loop to keep
// the table's creation out of the figures. The cursor is shared too and stays where the last user
// left it.
Source &source()
{
    static Source instance;
    return instance;
}

// Called after the loop, when the iteration count is final: 3 iterations give 300,000 items.
void finish(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * kRows);
}

void Excel2ByFieldType(benchmark::State &state)
{
    Source &s = source();
    for (auto _ : state)
        framework::writeWorkbookByType(*s.query, s.path("tipo.xlsx"), std::nullopt, 1);
    finish(state);
}

void ExcelByText(benchmark::State &state)
{
    Source &s = source();
    for (auto _ : state)
        framework::writeWorkbookByText(*s.query, s.path("texto.xlsx"), 0);
    finish(state);
}

void Csv(benchmark::State &state)
{
    Source &s = source();
    // The column list is parsed once, outside the timed loop; each campo names a column of the
    // SELECT.
    const QJsonArray columns = framework::csvColumnList(QStringLiteral(
        R"([{"campo":"ordem","descricao":"Ordem"},{"campo":"conta","descricao":"Conta"},)"
        R"({"campo":"valor","descricao":"Valor"},{"campo":"dia","descricao":"Dia"},)"
        R"({"campo":"historico","descricao":"Histórico"}])"));
    for (auto _ : state) {
        // The previous iteration or benchmark may have left the cursor at the end, so it is
        // rewound before the text is built.
        s.query->first();
        framework::writeFileReplacing(s.path("saida.csv"), framework::csvText(*s.query, columns));
    }
    finish(state);
}

// The same cells from plain C values, read out of the query beforehand.
void XlsxwriterFloor(benchmark::State &state)
{
    Source &s = source();
    struct Row {
        double ordem;
        std::string conta;
        double valor;
        lxw_datetime dia;
        std::string historico;
    };
    std::vector<Row> rows;
    rows.reserve(kRows);
    // Copying the rows into plain structs before the timed loop leaves only libxlsxwriter's work
    // in the floor.
    for (s.query->first(); !s.query->eof(); s.query->next()) {
        const QDate day = s.query->field(3).asDate();
        rows.push_back({s.query->field(0).asFloat(), s.query->field(1).asString().toStdString(),
                        s.query->field(2).asFloat(), lxw_datetime{day.year(), day.month(), day.day(), 0, 0, 0},
                        s.query->field(4).asString().toStdString()});
    }
    const std::string path = s.path("piso.xlsx").toStdString();
    const char *titles[] = {"Ordem", "Conta", "Valor", "Dia", "Histórico"};
    for (auto _ : state) {
        // The workbook owns its sheets and formats, and workbook_close frees them all, so each
        // iteration has to create them again.
        lxw_workbook *book = workbook_new(path.c_str());
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Relatório");
        // With a null name the library picks a default one for this second, empty sheet.
        workbook_add_worksheet(book, nullptr);
        lxw_format *day = workbook_add_format(book);
        format_set_num_format(day, "dd/mm/yyyy");
        for (lxw_col_t c = 0; c < 5; ++c)
            worksheet_write_string(sheet, 0, c, titles[c], nullptr);
        // Row 0 holds the titles, so the data fills rows 1 to 100,000.
        lxw_row_t r = 1;
        for (Row &row : rows) {
            worksheet_write_number(sheet, r, 0, row.ordem, nullptr);
            worksheet_write_string(sheet, r, 1, row.conta.c_str(), nullptr);
            worksheet_write_number(sheet, r, 2, row.valor, nullptr);
            worksheet_write_datetime(sheet, r, 3, &row.dia, day);
            worksheet_write_string(sheet, r, 4, row.historico.c_str(), nullptr);
            ++r;
        }
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
    }
    finish(state);
}

// A fixed count replaces the library's own search for a suitable number of iterations.
BENCHMARK(Excel2ByFieldType)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExcelByText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Csv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(XlsxwriterFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Initialize takes the flags it knows out of argv, so whatever remains is reported as unrecognized
// and ends the program with 1. The application object comes first because Qt loads its SQL drivers
// as plugins.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

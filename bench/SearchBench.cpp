// The customer lookup of the entry editor over 100,000 customers: the time
// from Open to the dialog shown with its rows, and of a "Contendo" search
// typed in the dialog (the statement rerun, the rows read, the grid
// repainted). SQLite, and PostgreSQL when ZEPRA_BENCH_PG holds a libpq
// conninfo. The dialog runs offscreen, driven from inside its modal loop.
//
//   zepra-bench-search [benchmark flags]

#include "TestDatabase.h"

#include "db/ServerDatabase.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/search/TF_PesquisaGlobal5.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace zepra;
using search::pgStyle;
using search::TF_PesquisaGlobal5;

namespace {

constexpr int kCustomers = 100000;

const QString kClientes = QStringLiteral(
    "SELECT codigo_cliente AS \"Código\", razao_social AS \"Razão Social\", cnpj_cpf AS \"CNPJ/CPF\" "
    "FROM zepra_fin.cliente");

enum class Engine { SQLite, PostgreSQL };

QString engineLabel(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

void check(bool ok, const QSqlQuery &query)
{
    if (!ok)
        throw std::runtime_error(query.lastError().text().toStdString());
}

// The demo database plus kCustomers customers named after their code,
// every other one "Ltda".
std::unique_ptr<TestDatabase> customerDatabase(Engine engine)
{
    if (engine == Engine::PostgreSQL) {
        qputenv("ZEPRA_TEST_ENGINE", "postgres");
        qputenv("ZEPRA_TEST_PG", qgetenv("ZEPRA_BENCH_PG"));
    } else {
        qputenv("ZEPRA_TEST_ENGINE", "sqlite");
    }
    auto database = std::make_unique<TestDatabase>();
    QSqlDatabase connection = QSqlDatabase::database(database->connectionName());
    if (!connection.transaction())
        throw std::runtime_error(connection.lastError().text().toStdString());
    QSqlQuery insert(connection);
    check(insert.prepare(QStringLiteral(
              "INSERT INTO zepra_fin.cliente (codigo_cliente, razao_social, cnpj_cpf) VALUES (?, ?, ?)")),
          insert);
    for (int i = 0; i < kCustomers; ++i) {
        const int code = 1000 + i;
        insert.bindValue(0, code);
        insert.bindValue(1, QStringLiteral("Cliente %1 %2").arg(code).arg(i % 2 ? QStringLiteral("Ltda")
                                                                               : QStringLiteral("ME")));
        insert.bindValue(2, QStringLiteral("%1").arg(qint64(10000000000LL) + i, 14, 10, QLatin1Char('0')));
        check(insert.exec(), insert);
    }
    if (!connection.commit())
        throw std::runtime_error(connection.lastError().text().toStdString());
    if (engine == Engine::PostgreSQL)
        QSqlQuery(QStringLiteral("ANALYZE zepra_fin.cliente"), connection);
    return database;
}

// One database per engine for the whole run; its making is not timed.
struct Fixture {
    std::unique_ptr<TestDatabase> testDb;
    std::unique_ptr<db::Database> database;
};

Fixture &fixtureOf(Engine engine)
{
    static Fixture fixtures[2];
    Fixture &fixture = fixtures[int(engine)];
    if (!fixture.testDb) {
        fixture.testDb = customerDatabase(engine);
        fixture.database = std::make_unique<db::Database>(host::kDataBase);
        fixture.database->attach(fixture.testDb->connectionName());
    }
    return fixture;
}

// Runs the actions once the dialog is up; the lookup is then cancelled.
QVariant lookup(TF_PesquisaGlobal5 &dialog, const std::function<void()> &whileShown)
{
    QTimer::singleShot(0, &dialog, [&dialog, whileShown] {
        whileShown();
        dialog.reject();
    });
    return dialog.Open(kClientes, 1, 2, 3, pgStyle::pgWordSearch, {});
}

// Open to the first paint of the dialog with every customer in the grid.
void BM_Open(benchmark::State &state, Engine engine)
{
    TF_PesquisaGlobal5 dialog(*fixtureOf(engine).database);
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        lookup(dialog, [&] {
            QApplication::processEvents();
            state.SetIterationTime(clock.nsecsElapsed() / 1e9);
            rows = dialog.Query->recordCount();
        });
    }
    if (rows < kCustomers)
        state.SkipWithError("the dialog did not show every customer");
    state.counters["rows"] = rows;
}

// The floor of Open: the framed statement read into a query, no dialog.
void BM_QueryOnly(benchmark::State &state, Engine engine)
{
    Fixture &fixture = fixtureOf(engine);
    db::Query query(*fixture.database);
    query.sql() = search::searchFrame(kClientes);
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        query.open();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        rows = query.recordCount();
        query.close();
    }
    state.counters["rows"] = rows;
}

// A "Contendo" search on the name, started by the search button, up to
// the repainted grid.
void BM_Contendo(benchmark::State &state, Engine engine, QString word)
{
    TF_PesquisaGlobal5 dialog(*fixtureOf(engine).database);
    QString failure;
    ui::UnhandledExceptions::setHandler([&failure](const std::exception &error) { failure = error.what(); });
    int rows = 0;
    lookup(dialog, [&] {
        dialog.Word_Search->setText(word);
        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            dialog.B_Localiza->click();
            QApplication::processEvents();
            state.SetIterationTime(clock.nsecsElapsed() / 1e9);
            rows = dialog.Query->recordCount();
        }
    });
    ui::UnhandledExceptions::setHandler({});
    if (!failure.isEmpty())
        state.SkipWithError(failure.toStdString().c_str());
    state.counters["rows"] = rows;
}

void registerAll()
{
    std::vector<Engine> engines{Engine::SQLite};
    if (!qEnvironmentVariableIsEmpty("ZEPRA_BENCH_PG"))
        engines.push_back(Engine::PostgreSQL);
    for (Engine engine : engines) {
        const std::string prefix = engineLabel(engine).toStdString() + '/';
        benchmark::RegisterBenchmark(("Open/" + prefix + "100000").c_str(), BM_Open, engine)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("QueryOnly/" + prefix + "100000").c_str(), BM_QueryOnly, engine)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        // "777": a few hundred names; "Ltda": every other name.
        benchmark::RegisterBenchmark(("Contendo/" + prefix + "777").c_str(), BM_Contendo, engine,
                                     QStringLiteral("777"))
            ->Iterations(10)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Contendo/" + prefix + "Ltda").c_str(), BM_Contendo, engine,
                                     QStringLiteral("Ltda"))
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    server::installSqliteRoutines();
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The whole import run, file to recorded statements, in entries per second,
// on SQLite and (when ZEPRA_BENCH_PG holds a libpq conninfo) on PostgreSQL;
// next to it the floors: the same staged rows, statements and items
// inserted in one transaction with prepared statements, and on PostgreSQL
// copied with COPY.
//
//   zepra-bench-import-run [benchmark flags]
//   zepra-bench-import-run --peak-rss LAYOUT ENTRIES   one SQLite run, prints the peak RSS

#include "StatementFileGenerator.h"
#include "TestDatabase.h"

#include "db/ServerDatabase.h"
#include "src/host/DataBaseName.h"
#include "src/import/Classification.h"
#include "src/import/FebrabanImport.h"
#include "src/import/ImportRecording.h"
#include "src/import/ImportReview.h"
#include "src/import/ImportRun.h"
#include "src/import/ImportTransaction.h"
#include "src/import/OfxImport.h"
#include "src/import/StagingTables.h"
#include "src/import/TxtImport.h"
#include "src/import/Validation.h"
#include "src/platform/db/CopyIn.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/PreparedStatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

using namespace zepra;
using namespace zepra::bench;
using namespace zepra::import;

namespace {

// The size of each generated file and the number of items BM_WholeRun expects to find recorded.
constexpr int kEntries = 100000;

enum class Engine { SQLite, PostgreSQL };

// The label becomes part of the benchmark names, so filters given on the command line depend on
// it.
QString engineLabel(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

// TestDatabase picks its engine from the environment; the bench names it
// through ZEPRA_BENCH_PG instead.
std::unique_ptr<TestDatabase> freshDatabase(Engine engine)
{
    // The variables have to be set before the constructor below runs. They stay set for the whole
    // process, so both branches write ZEPRA_TEST_ENGINE and a call is not affected by the engine
    // of the one before.
    if (engine == Engine::PostgreSQL) {
        qputenv("ZEPRA_TEST_ENGINE", "postgres");
        qputenv("ZEPRA_TEST_PG", qgetenv("ZEPRA_BENCH_PG"));
    } else {
        qputenv("ZEPRA_TEST_ENGINE", "sqlite");
    }
    return std::make_unique<TestDatabase>();
}

// The whole run reads the file by its path, while the floors parse the bytes in memory and so
// leave the disk read out.
struct GeneratedFile {
    QString path;
    QByteArray bytes;
};

// Makes each file once for a layout and size and hands out the cached one afterwards. The
// references stay valid when further files are added, because std::map does not move its elements.
// Callers ask for the file before their timed loop, so generating it is not measured.
const GeneratedFile &fileOf(FileLayout layout, int entries)
{
    static QTemporaryDir dir;
    static std::map<std::pair<FileLayout, int>, GeneratedFile> files;
    auto it = files.find({layout, entries});
    if (it == files.end()) {
        GeneratedFile file;
        file.path = dir.filePath(QStringLiteral("%1-%2").arg(layoutName(layout)).arg(entries));
        // Generated once to disk and once to memory from the same arguments; the whole run and its
        // floors are comparable as long as both hold the same content.
        writeStatementFile(file.path, layout, {entries});
        file.bytes = generateStatementFile(layout, {entries});
        it = files.emplace(std::pair{layout, entries}, std::move(file)).first;
    }
    return it->second;
}

// The bank code and layout come from demoAccount, as in contextFor, so the reader and the run's
// context describe the same account.
std::unique_ptr<ImportFormat> formatFor(db::Database &database, FileLayout layout)
{
    const DemoAccount account = demoAccount(layout);
    switch (account.importLayout) {
    case ImportLayout::PadraoFebraban:
        return std::make_unique<FebrabanImport>(FebrabanImport::forBank(account.bankCodeText));
    case ImportLayout::TXT:
        return std::make_unique<TxtImport>();
    case ImportLayout::OFX:
        return std::make_unique<OfxImport>(database);
    }
    // wholeRun dereferences the result without a check, so a new ImportLayout needs a case above
    // before a demo account may use it.
    return nullptr;
}

ImportRunContext contextFor(FileLayout layout, const QString &path)
{
    const DemoAccount account = demoAccount(layout);
    ImportRunContext context;
    context.Sequencial_Conta_Corrente = account.sequencialContaCorrente;
    context.sequencial_agencia = account.sequencialAgencia;
    context.bankCodeText = account.bankCodeText;
    context.layout = account.importLayout;
    context.filePath = path;
    return context;
}

QString messagesOf(const QList<ImportMessage> &messages)
{
    QStringList texts;
    for (const ImportMessage &m : messages)
        texts << m.text;
    return texts.join(QStringLiteral(" | "));
}

// The shared database the engine runs on, attached to a test connection.
class AttachedDatabase {
public:
    explicit AttachedDatabase(const QString &connectionName) { m_database.attach(connectionName); }
    ~AttachedDatabase()
    {
        // Undone before the detach, while the connection is still attached. As this is a
        // destructor, it also runs when an exception leaves wholeRun or copyFloorInsert, or when
        // BM_Phases returns early.
        DesfazTransacao(m_database);
        m_database.detach();
    }
    db::Database &operator*() { return m_database; }

private:
    db::Database m_database{host::kDataBase};
};

struct WholeRun {
    double runSeconds = 0;    // file to handed-over classification
    double recordSeconds = 0; // the recording, commit included
    int items = 0;
    int statements = 0;
};

// What zepra-import --record does: the run, the review's take-over, the recording.
WholeRun wholeRun(const QString &connectionName, FileLayout layout, const QString &path)
{
    AttachedDatabase database(connectionName);
    WholeRun result;
    QElapsedTimer timer;
    timer.start();
    // Declared after the database, so the format, which may have been built from it, is destroyed
    // first.
    const std::unique_ptr<ImportFormat> format = formatFor(*database, layout);
    ImportRunResult run = ImportRun(*database, contextFor(layout, path)).run(*format);
    // Any other outcome becomes an exception with the run's messages: the benchmark reports it as
    // skipped, and --peak-rss prints it and exits with 1.
    if (run.outcome != ImportRunResult::Outcome::HandedOver)
        throw std::runtime_error("the run stopped: " + messagesOf(run.messages).toStdString());
    const DemoAccount account = demoAccount(layout);
    // Taken before run is moved into the review, because the recording needs the bytes afterwards.
    // QByteArray shares its data, so this does not duplicate the file in memory.
    const QByteArray staged = run.fileBytes;
    ImportReview review(*database, account.bankCodeText, account.sequencialContaCorrente);
    review.takeOver(std::move(run));
    if (!review.canRecord())
        throw std::runtime_error(QStringLiteral("%1 inconsistencies, first: %2")
                                     .arg(review.inconsistencies().size())
                                     .arg(review.inconsistencies().first().erro)
                                     .toStdString());
    // The review's take-over and the canRecord check are still inside this figure. Nanoseconds
    // become seconds: 2,500,000,000 gives 2.5.
    result.runSeconds = timer.nsecsElapsed() / 1e9;
    // Restarted so that the recording is timed by itself, including the construction of
    // ImportRecording.
    timer.restart();
    ImportRecording recording(*database, staged);
    const RecordingResult recorded = recording.B_GravaClick();
    result.recordSeconds = timer.nsecsElapsed() / 1e9;
    if (!recorded.recorded())
        throw std::runtime_error("not recorded: " + messagesOf(recorded.messages).toStdString());
    result.statements = int(recorded.statements.size());
    // Items are counted per statement, so their sum is what BM_WholeRun and peakRss compare with
    // the number of entries asked for.
    for (const RecordedStatement &s : recorded.statements)
        result.items += s.items;
    return result;
}

void BM_WholeRun(benchmark::State &state, Engine engine, FileLayout layout)
{
    const GeneratedFile &file = fileOf(layout, kEntries);
    WholeRun last;
    double run = 0, record = 0;
    for (auto _ : state) {
        // Creating the database here, and dropping it at the end of the iteration, happen with the
        // clock stopped, so only the import counts.
        state.PauseTiming();
        std::unique_ptr<TestDatabase> db = freshDatabase(engine);
        state.ResumeTiming();
        try {
            last = wholeRun(db->connectionName(), layout, file.path);
        } catch (const std::exception &e) {
            // SkipWithError only marks the benchmark, so the function has to return by itself; db
            // is released on the way out.
            state.SkipWithError(e.what());
            return;
        }
        run += last.runSeconds;
        record += last.recordSeconds;
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    // last holds the final iteration's result, which is the only one while the registration asks
    // for one iteration.
    if (last.items != kEntries)
        state.SkipWithError(QStringLiteral("recorded %1 items of %2").arg(last.items).arg(kEntries).toStdString().c_str());
    state.SetItemsProcessed(state.iterations() * kEntries);
    // The sums are divided by the iterations, so run_s and record_s show how one import's time
    // splits between the run and the recording.
    state.counters["run_s"] = run / state.iterations();
    state.counters["record_s"] = record / state.iterations();
    state.counters["statements"] = last.statements;
}

// One staged row as the floor writes it, from the readers' values.
struct FloorRow {
    // Columns that may be NULL are QVariant, so a null variant can be bound or copied as it is;
    // the others always carry a value.
    double banco = 0;
    double agencia = 0;
    QVariant digitoAgencia;
    double conta = 0;
    QVariant digitoConta;
    QDate day;
    double valor = 0;
    QString tipo;
    QVariant historico;
    QVariant documento;
};

// Absent and empty text both become a null that still has the string type, so the column gets NULL
// and not an empty string.
QVariant orNull(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString));
}

std::vector<FloorRow> floorRows(FileLayout layout, const QByteArray &bytes)
{
    std::vector<FloorRow> rows;
    if (layout == FileLayout::Ofx) {
        TYMOFXReader reader;
        reader.ProcessData(bytes, QString(), 0);
        rows.reserve(reader.Count());
        for (int i = 0; i < reader.Count(); ++i) {
            const TOFXItem &item = reader.Get(i);
            // The bank, branch and account are constants here, not values of the file. The amount
            // is stored without its sign, which moves into tipo: -10.00 becomes 10.00 with D,
            // while 10.00 stays 10.00 with C.
            rows.push_back({1, 1234, QStringLiteral("5"), 12345, QStringLiteral("6"), item.MovDate,
                            item.Value.abs().toDouble(), item.Value < Money() ? QStringLiteral("D") : QStringLiteral("C"),
                            item.Desc.trimmed().toUpper(), item.Document});
        }
        return rows;
    }
    // Txt has a reader of its own; the remaining layouts share the CNAB reader, with the variant
    // chosen by the demo account's bank code.
    const FixedWidthReadResult read = layout == FileLayout::Txt
        ? TxtStatementLayout::read(bytes)
        : CnabStatementLayout::read(CnabStatementLayout::variantForBank(demoAccount(layout).bankCodeText), bytes);
    if (!read.ok())
        throw std::runtime_error(read.error->message.toStdString());
    rows.reserve(read.statement.entries.size());
    // A missing agencia becomes 0, since that member has no null state, whereas missing texts
    // become NULL through orNull.
    for (const StatementEntry &e : read.statement.entries)
        rows.push_back({e.banco, e.agencia.value_or(0), orNull(e.digitoAgencia), e.conta, orNull(e.digitoConta), e.dataLancamento,
                        e.valor.toDouble(), e.tipo, orNull(e.historico), orNull(e.numeroDocumento)});
    return rows;
}

// QSqlQuery reports failure only through its return value; as an exception it reaches the catch in
// runFloor, which skips the benchmark with the driver's text.
void prepareOrThrow(QSqlQuery &query, const QString &sql)
{
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
}

void execOrThrow(QSqlQuery &query)
{
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

// The floors' statements and items: one statement per day of the rows, each
// row an item of its day's statement, keys above the demo data's.
template <typename OnStatement, typename OnItem>
void forEachFloorItem(const std::vector<FloorRow> &rows, OnStatement onStatement, OnItem onItem)
{
    // Both counters are raised before use, so the first keys are 1001. Three rows on days 2, 2 and
    // 3 give statements 1001 and 1002 and items 1001 to 1003, the first two under statement 1001.
    qint64 statementId = 1000;
    qint64 itemId = 1000;
    // Starts as a null date, which differs from any valid day, so the first dated row opens a
    // statement.
    QDate day;
    for (const FloorRow &r : rows) {
        // Only the previous row's day is compared, so the rows must come grouped by day; a day
        // that returns later would get a second statement.
        if (r.day != day) {
            day = r.day;
            onStatement(++statementId, day);
        }
        onItem(++itemId, statementId, r);
    }
}

// The least any recording of these rows has to write: every staged row, one
// statement per day with the whole file, one item per row; positional
// parameters, keys given, one commit.
void floorInsert(const QString &connectionName, const std::vector<FloorRow> &rows, const QByteArray &file)
{
    QSqlDatabase connection = QSqlDatabase::database(connectionName);
    // Without an explicit transaction each INSERT would commit on its own, and the floor would
    // mostly measure commits.
    if (!connection.transaction())
        throw std::runtime_error(connection.lastError().text().toStdString());
    {
        // The three queries live in this inner block, so the prepared statements are gone before
        // the commit.
        QSqlQuery staged(connection);
        prepareOrThrow(staged, QStringLiteral(
                                   "INSERT INTO zepra_fin.temp_extrato_bancario\n"
                                   "  (banco, agencia, digito_agencia, conta, digito_conta, data_lancamento, valor, tipo,\n"
                                   "   historico, numero_documento, saldo_inicial, total_debito, total_credito)\n"
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"));
        for (const FloorRow &r : rows) {
            // Positions follow the column list of the INSERT: ten bound values, then three totals
            // that are literal zeros in the SQL.
            staged.bindValue(0, r.banco);
            staged.bindValue(1, r.agencia);
            staged.bindValue(2, r.digitoAgencia);
            staged.bindValue(3, r.conta);
            staged.bindValue(4, r.digitoConta);
            staged.bindValue(5, r.day);
            staged.bindValue(6, r.valor);
            staged.bindValue(7, r.tipo);
            staged.bindValue(8, r.historico);
            staged.bindValue(9, r.documento);
            execOrThrow(staged);
        }

        QSqlQuery statement(connection);
        prepareOrThrow(statement, QStringLiteral("INSERT INTO zepra_fin.extrato_bancario\n"
                                                 "  (id_extrato_bancario, sequencial_conta_corrente, data_movimento,\n"
                                                 "   situacao, origem, arquivo_importado)\n"
                                                 "VALUES (?, 1, ?, 'A', 'A', ?)"));
        QSqlQuery item(connection);
        // The history, movement and cost codes are literals, so the floor pays for writing items
        // but not for classifying them.
        prepareOrThrow(item, QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item\n"
                                            "  (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario,\n"
                                            "   documento, valor, codigo_especie_movimento, codigo_empenho,\n"
                                            "   codigo_objeto_custo, origem)\n"
                                            "VALUES (?, ?, 1, ?, ?, 'DEP', 101, 10, 'A')"));
        // A statement is inserted before the first item that names it, the order a foreign key
        // between the two tables would require.
        forEachFloorItem(
            rows,
            [&](qint64 statementId, const QDate &day) {
                statement.bindValue(0, statementId);
                statement.bindValue(1, day);
                // The whole file goes into each statement, so a file covering 20 days is written
                // 20 times.
                statement.bindValue(2, file);
                execOrThrow(statement);
            },
            [&](qint64 itemId, qint64 statementId, const FloorRow &r) {
                item.bindValue(0, itemId);
                item.bindValue(1, statementId);
                item.bindValue(2, r.documento);
                item.bindValue(3, r.valor);
                execOrThrow(item);
            });
    }
    if (!connection.commit())
        throw std::runtime_error(connection.lastError().text().toStdString());
}

// The same rows into the same tables in one transaction through COPY, the
// server's bulk path: staged rows, statements with the file, items.
void copyFloorInsert(const QString &connectionName, const std::vector<FloorRow> &rows, const QByteArray &file)
{
    AttachedDatabase database(connectionName);
    (*database).startTransaction();
    // This floor writes to temp_extrato_bancario_dados, which has a sessao column that
    // floorInsert's INSERT does not name. The session's id is therefore fetched once and put into
    // each row.
    QVariant sessao;
    db::forEachRow(*database, QStringLiteral("SELECT zepra.sessao_id()"), {},
                   [&sessao](const QSqlQuery &q) { sessao = q.value(0); });
    db::CopyIn staged(*database, QStringLiteral("zepra_fin.temp_extrato_bancario_dados"),
                      {QStringLiteral("sessao"), QStringLiteral("banco"), QStringLiteral("agencia"),
                       QStringLiteral("digito_agencia"), QStringLiteral("conta"), QStringLiteral("digito_conta"),
                       QStringLiteral("data_lancamento"), QStringLiteral("valor"), QStringLiteral("tipo"),
                       QStringLiteral("historico"), QStringLiteral("numero_documento"), QStringLiteral("saldo_inicial"),
                       QStringLiteral("total_debito"), QStringLiteral("total_credito")});
    // The values must follow the column list given to CopyIn, since nothing else ties a value to
    // its column; the last three are the zero totals.
    for (const FloorRow &r : rows)
        staged.addRow({sessao, r.banco, r.agencia, r.digitoAgencia, r.conta, r.digitoConta, r.day, r.valor, r.tipo,
                       r.historico, r.documento, 0.0, 0.0, 0.0});
    staged.flush();

    db::CopyIn statements(*database, QStringLiteral("zepra_fin.extrato_bancario"),
                          {QStringLiteral("id_extrato_bancario"), QStringLiteral("sequencial_conta_corrente"),
                           QStringLiteral("data_movimento"), QStringLiteral("situacao"), QStringLiteral("origem"),
                           QStringLiteral("arquivo_importado")},
                          1);
    // Fed in step with statements by the callbacks below, which share the ids that
    // forEachFloorItem hands out.
    db::CopyIn items(*database, QStringLiteral("zepra_fin.extrato_bancario_item"),
                     {QStringLiteral("id_extrato_bancario_item"), QStringLiteral("id_extrato_bancario"),
                      QStringLiteral("codigo_historico_bancario"), QStringLiteral("documento"), QStringLiteral("valor"),
                      QStringLiteral("codigo_especie_movimento"), QStringLiteral("codigo_empenho"),
                      QStringLiteral("codigo_objeto_custo"), QStringLiteral("origem")},
                     int(rows.size()));
    forEachFloorItem(
        rows,
        [&](qint64 statementId, const QDate &day) {
            statements.addRow({statementId, 1, day, QStringLiteral("A"), QStringLiteral("A"), file});
        },
        [&](qint64 itemId, qint64 statementId, const FloorRow &r) {
            items.addRow({itemId, statementId, 1, r.documento, r.valor, QStringLiteral("DEP"), 101, 10,
                          QStringLiteral("A")});
        });
    // Statements are flushed ahead of the items, so a statement still waiting reaches the server
    // before the items that carry its id. Both flushes have to come before the commit.
    statements.flush();
    items.flush();
    (*database).commit();
}

using FloorInsert = void (*)(const QString &, const std::vector<FloorRow> &, const QByteArray &);

// The file's rows stored by insert on a fresh database each iteration.
void runFloor(benchmark::State &state, Engine engine, FileLayout layout, FloorInsert insert)
{
    const GeneratedFile &file = fileOf(layout, kEntries);
    // Parsed once before the loop, so a floor measures storing alone, unlike the whole run, which
    // also reads the file.
    const std::vector<FloorRow> rows = floorRows(layout, file.bytes);
    for (auto _ : state) {
        state.PauseTiming();
        // A new database each time keeps the ids from 1001 free; a second pass over the same
        // tables would repeat them.
        std::unique_ptr<TestDatabase> db = freshDatabase(engine);
        state.ResumeTiming();
        try {
            insert(db->connectionName(), rows, file.bytes);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    // Counts the rows actually parsed and stored, so the rate does not rest on kEntries.
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
}

void BM_CopyFloor(benchmark::State &state, Engine engine, FileLayout layout)
{
    runFloor(state, engine, layout, copyFloorInsert);
}

void BM_Floor(benchmark::State &state, Engine engine, FileLayout layout)
{
    runFloor(state, engine, layout, floorInsert);
}

// Where the run's time goes: the engine's own staging inserts, the
// classification query and the validation, each alone, over the same rows
// (the rest is the run's time less these and the read).
void BM_Phases(benchmark::State &state, Engine engine, FileLayout layout)
{
    const GeneratedFile &file = fileOf(layout, kEntries);
    const std::vector<FloorRow> rows = floorRows(layout, file.bytes);
    double stage = 0, classify = 0, validate = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TestDatabase> db = freshDatabase(engine);
        state.ResumeTiming();
        {
            // Lives in an inner block so that it is detached before db.reset() drops the database.
            // Nothing here commits; the transaction is left to the destructor.
            AttachedDatabase database(db->connectionName());
            (*database).startTransaction();
            QElapsedTimer timer;
            timer.start();
            StagingTables staging(*database);
            staging.clear();
            for (const FloorRow &r : rows) {
                // The conversion from FloorRow runs inside the timed part, so stage_s includes a
                // little more than the inserts.
                StagingRow row;
                row.banco = r.banco;
                row.agencia = r.agencia;
                // Turns the null variants made by orNull back into empty optionals, the form
                // StagingRow uses for a missing text.
                row.digitoAgencia = r.digitoAgencia.isNull() ? std::nullopt : std::optional(r.digitoAgencia.toString());
                row.conta = r.conta;
                row.digitoConta = r.digitoConta.isNull() ? std::nullopt : std::optional(r.digitoConta.toString());
                row.dataLancamento = r.day;
                // fromDouble may yield no value, in which case the row is staged with a default
                // Money.
                row.valor = Money::fromDouble(r.valor).value_or(Money());
                row.tipo = r.tipo;
                row.historico = r.historico.isNull() ? std::nullopt : std::optional(r.historico.toString());
                row.numeroDocumento = r.documento.isNull() ? std::nullopt : std::optional(r.documento.toString());
                staging.insert(row);
            }
            // Flushed before the clock is read, so rows still buffered are charged to staging and
            // not to the classification after it.
            staging.flush();
            stage += timer.nsecsElapsed() / 1e9;
            timer.restart();
            const int classified = ClassifiedRows(*database).classify();
            classify += timer.nsecsElapsed() / 1e9;
            // A lower count would make the classification and validation look faster than they
            // are, so the benchmark is skipped: 99,999 of 100,000 is already a failure.
            if (classified != int(rows.size())) {
                state.SkipWithError(QStringLiteral("classified %1 rows of %2").arg(classified).arg(rows.size())
                                        .toStdString().c_str());
                return;
            }
            // Restarted after the check, so that neither the comparison nor its message counts as
            // validation.
            timer.restart();
            ClassifiedRows kept(*database);
            ErrorRows errors(*database, ErrorRows::DocumentRule::AsGiven);
            // The bank code is fixed and not taken from demoAccount, which fits the registration
            // below: this benchmark is registered for CnabGeneric alone. The count from classify()
            // is passed on.
            ImportRun::validate(*database, kept, ValidationTexts::forBank(QStringLiteral("1")), 1, errors, nullptr,
                                classified);
            validate += timer.nsecsElapsed() / 1e9;
            // Inconsistencies would mean the validation took its error path, so its time would no
            // longer stand for a file that can be recorded.
            if (errors.insertedCount() != 0) {
                state.SkipWithError(QStringLiteral("%1 inconsistencies").arg(errors.insertedCount()).toStdString().c_str());
                return;
            }
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
    // The three figures are averages per iteration in seconds, directly comparable with run_s of
    // BM_WholeRun for the same engine and layout.
    state.counters["stage_s"] = stage / state.iterations();
    state.counters["classify_s"] = classify / state.iterations();
    state.counters["validate_s"] = validate / state.iterations();
}

void registerAll()
{
    std::vector<Engine> engines{Engine::SQLite};
    // An unset and an empty variable are treated alike: only SQLite is registered.
    if (!qEnvironmentVariableIsEmpty("ZEPRA_BENCH_PG"))
        engines.push_back(Engine::PostgreSQL);
    for (Engine engine : engines) {
        const QString prefix = engineLabel(engine) + QLatin1Char('/');
        // On PostgreSQL the prepared-statement floor takes about a minute (a
        // round trip per row), so it covers one fixed-width layout and OFX.
        const std::vector<FileLayout> layouts = engine == Engine::SQLite
            ? std::vector<FileLayout>(std::begin(kAllLayouts), std::end(kAllLayouts))
            : std::vector<FileLayout>{FileLayout::CnabGeneric, FileLayout::Ofx};
        for (FileLayout layout : layouts) {
            // Engine and layout follow the benchmark's kind, as in WholeRun/sqlite/ and then the
            // layout name, so one filter can pick an engine, a layout or a kind.
            const std::string name = (prefix + layoutName(layout)).toStdString();
            // Every iteration is a whole 100,000-entry import on a fresh database.
            benchmark::RegisterBenchmark(("WholeRun/" + name).c_str(), BM_WholeRun, engine, layout)
                ->Iterations(1)
                ->Unit(benchmark::kSecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("Floor/" + name).c_str(), BM_Floor, engine, layout)
                ->Iterations(1)
                ->Unit(benchmark::kSecond)
                ->UseRealTime();
            // COPY from the client is a PostgreSQL command, so this floor has no SQLite
            // counterpart.
            if (engine == Engine::PostgreSQL)
                benchmark::RegisterBenchmark(("CopyFloor/" + name).c_str(), BM_CopyFloor, engine, layout)
                    ->Iterations(1)
                    ->Unit(benchmark::kSecond)
                    ->UseRealTime();
        }
        // Registered once per engine, outside the loop over the layouts.
        benchmark::RegisterBenchmark(("Phases/" + prefix + layoutName(FileLayout::CnabGeneric)).toStdString().c_str(),
                                     BM_Phases, engine, FileLayout::CnabGeneric)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    }
}

// Resident memory of this process from /proc/self/status, in KiB: "VmRSS"
// now or "VmHWM" its peak; -1 when the line is not there.
long statusKib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the match cover the whole field name and not just its beginning.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From a line such as "VmRSS:   12345 kB" the prefix is cut, the padding trimmed and the
        // first word read, giving 12345.
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts the peak over from the present resident size (Linux 4.0 and later);
// false when the kernel does not allow it.
bool resetPeakRss()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 asks the kernel to reset the VmHWM mark. Nothing is written when the file cannot
    // be opened, and the caller then gets false.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// One SQLite run in this process alone, so the peak RSS is its own. The
// file is written and the database made before the peak starts over, so the
// run's own peak is measured apart from the generator's.
int peakRss(const QString &layoutText, int entries)
{
    std::optional<FileLayout> layout;
    for (FileLayout l : kAllLayouts)
        if (layoutName(l) == layoutText)
            layout = l;
    // An unknown layout leaves the optional empty, and toInt in main gives 0 for text that is no
    // number, so both end in the usage line.
    if (!layout || entries < 1) {
        std::fprintf(stderr, "usage: --peak-rss LAYOUT ENTRIES\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statement"));
    writeStatementFile(path, *layout, {entries});
    std::unique_ptr<TestDatabase> db = freshDatabase(Engine::SQLite);
    rusage before{};
    // Read before the reset, while the peak still includes generating the file and making the
    // database.
    getrusage(RUSAGE_SELF, &before);
    // The result is kept for the output: without a reset VmHWM would still contain the generator's
    // peak, so run_peak_rss_kib is printed as -1 instead.
    const bool reset = resetPeakRss();
    const long atStart = statusKib("VmRSS");
    const WholeRun run = wholeRun(db->connectionName(), *layout, path);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // One line of key=value pairs, easy to collect from repeated runs. VmHWM is read only now,
    // after the run has returned.
    std::printf("%s entries=%d items=%d file_bytes=%lld peak_rss_kib_before=%ld peak_rss_kib=%ld"
                " rss_kib_at_start=%ld run_peak_rss_kib=%ld run_s=%.2f record_s=%.2f\n",
                qPrintable(layoutText), entries, run.items, qint64(QFileInfo(path).size()), before.ru_maxrss,
                after.ru_maxrss, atStart, reset ? statusKib("VmHWM") : -1L, run.runSeconds, run.recordSeconds);
    // A run that recorded another number of items than asked for exits with 1, although its
    // figures are printed.
    return run.items == entries ? 0 : 1;
}

} // namespace

// Prepares the process and then goes one of two ways: a single measured import for --peak-rss, or
// the benchmark library with the benchmarks from registerAll().
int main(int argc, char **argv)
{
    // Without TZ the C library reads the zone file for every local time Qt builds.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    // Installed ahead of both modes, so it is done before either of them opens a SQLite database.
    server::installSqliteRoutines();
    // Handled before the benchmark library sees the arguments, and only with exactly a layout and
    // an entry count after the option.
    if (argc == 4 && QByteArrayView(argv[1]) == "--peak-rss") {
        try {
            return peakRss(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    // Registered at run time because the set depends on ZEPRA_BENCH_PG; it has to be complete
    // before RunSpecifiedBenchmarks applies the filter.
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Random small files against random mapping registries, seeded and
// repeatable: whatever the registry, an import records each entry of the
// file once or refuses. A model of the mapping rules, written apart from
// the classification, says which entries are classified and what each day
// must hold; the recording must hold exactly that, or refuse when the model
// finds an entry it cannot classify.
#include "ImportTestSupport.h"

#include "src/import/ImportRecording.h"

#include <QSqlQuery>
#include <map>
#include <random>
#include <set>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// Histories of the demo with their species' side; each has what an entry
// needs (commitment, cost object) so only the mapping decides.
const std::map<int, QString> kHistorySide = {{1, "C"}, {6, "C"}, {8, "C"}, {2, "D"}, {5, "D"}, {7, "D"}, {9, "D"}};

// Bank texts built from words that make prefixes of one another.
const QStringList kTexts = {"PIX",           "PIX REC",         "PIX RECEBIDO",  "PIX ENVIADO",   "TED",
                            "TED ENVIADA",   "TED RECEBIDA",    "TARIFA",        "TARIFA PACOTE", "DEPOSITO",
                            "DEPOSITO EM DINHEIRO", "IOF",      "RENDIMENTO",    "PAGTO FORNECEDOR"};

struct Mapping {
    QString text;
    int forma = 0; // 0 the whole text, 1 its beginning
    std::optional<int> credito, debito;
    std::optional<int> atualiza; // null or 1 in force, 0 switched off

    bool inForce() const { return !atualiza || *atualiza == 1; }
};

struct Entry {
    QDate day;
    QString tipo;
    qint64 cents = 0;
    QString text;
    std::optional<QString> documento;
};

struct DayTotals {
    qint64 credit = 0, debit = 0;
    bool operator==(const DayTotals &) const = default;
};

void PrintTo(const DayTotals &totals, std::ostream *os)
{
    *os << "C " << totals.credit << " D " << totals.debit;
}

// The mapping rules: the mappings in force that match, the whole text
// before any beginning, then the longest beginning; a tie, a missing side
// or a history of the other side leaves the entry unclassified.
std::optional<int> historyOf(const Entry &entry, const std::vector<Mapping> &registry)
{
    const Mapping *best = nullptr;
    bool tie = false;
    auto rank = [](const Mapping &m) { return m.forma == 0 ? 1000 : int(m.text.size()); };
    for (const Mapping &m : registry) {
        if (!m.inForce())
            continue;
        const bool matches = m.forma == 0 ? entry.text == m.text : entry.text.startsWith(m.text);
        if (!matches)
            continue;
        if (!best || rank(m) > rank(*best)) {
            best = &m;
            tie = false;
        } else if (rank(m) == rank(*best)) {
            tie = true;
        }
    }
    if (!best || tie)
        return std::nullopt;
    const std::optional<int> history = entry.tipo == "C" ? best->credito : best->debito;
    if (!history || kHistorySide.at(*history) != entry.tipo)
        return std::nullopt;
    return history;
}

struct Case {
    std::vector<Mapping> registry;
    std::vector<Entry> entries;

    // The case as a failure shows it.
    std::string describe() const
    {
        auto number = [](const std::optional<int> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        QStringList lines;
        for (const Mapping &m : registry)
            lines << QStringLiteral("  map '%1' %2 C%3 D%4 %5")
                         .arg(m.text, m.forma == 0 ? "exact" : "prefix", number(m.credito), number(m.debito),
                              m.inForce() ? "in force" : "off");
        for (const Entry &e : entries)
            lines << QStringLiteral("  %1 %2 %3 '%4' doc %5")
                         .arg(e.day.toString(Qt::ISODate), e.tipo)
                         .arg(e.cents)
                         .arg(e.text, e.documento.value_or("-"));
        return lines.join('\n').toStdString();
    }
};

Case randomCase(std::mt19937 &rng, const QDate &firstDay)
{
    auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    const std::vector<int> histories = [] {
        std::vector<int> keys;
        for (const auto &h : kHistorySide)
            keys.push_back(h.first);
        return keys;
    }();
    // Mostly a history of the side, sometimes none or one of the other side.
    auto side = [&](const char *tipo) -> std::optional<int> {
        if (chance(0.08))
            return std::nullopt;
        std::vector<int> fitting;
        for (int h : histories)
            if (chance(0.1) || kHistorySide.at(h) == QLatin1String(tipo))
                fitting.push_back(h);
        return fitting[pick(int(fitting.size()))];
    };

    Case c;
    // One mapping at most per text and form: the registry's own rule.
    std::set<std::pair<QString, int>> taken;
    const int mappings = 3 + pick(8);
    for (int i = 0; i < mappings; ++i) {
        Mapping m;
        m.text = kTexts[pick(int(kTexts.size()))];
        m.forma = pick(2);
        if (!taken.insert({m.text, m.forma}).second)
            continue;
        m.credito = side("C");
        m.debito = side("D");
        const int state = pick(8);
        m.atualiza = state == 0 ? std::optional<int>(0) : state == 1 ? std::nullopt : std::optional<int>(1);
        c.registry.push_back(m);
    }
    const int entries = 1 + pick(6);
    for (int i = 0; i < entries; ++i) {
        Entry e;
        e.day = firstDay.addDays(pick(3));
        e.tipo = chance(0.5) ? "C" : "D";
        e.cents = 1 + pick(500000);
        // Mostly a text of the registry, as a bank repeats its own.
        e.text = chance(0.8) && !c.registry.empty() ? c.registry[pick(int(c.registry.size()))].text
                                                    : kTexts[pick(int(kTexts.size()))];
        if (chance(0.2))
            e.text += QStringLiteral(" %1").arg(pick(100));
        if (chance(0.6))
            e.documento = QString::number(pick(5));
        c.entries.push_back(e);
        // The same entry twice, as banks repeat a fee.
        if (chance(0.15))
            c.entries.push_back(e);
    }
    return c;
}

class ImportInvariant : public ImportDbTest, public testing::WithParamInterface<int> {
protected:
    void useRegistry(const std::vector<Mapping> &registry)
    {
        exec("DELETE FROM zepra_fin.historico_conciliacao_extrato WHERE codigo_banco = 1");
        auto number = [](const std::optional<int> &v) { return v ? QString::number(*v) : QStringLiteral("NULL"); };
        int id = 1000;
        for (const Mapping &m : registry)
            exec(QStringLiteral("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato,"
                                " codigo_banco, historico_correspondente, forma_busca_hist_bancario,"
                                " codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)"
                                " VALUES (%1, 1, '%2', %3, %4, %5, %6)")
                     .arg(++id)
                     .arg(m.text)
                     .arg(m.forma)
                     .arg(number(m.credito), number(m.debito), number(m.atualiza)));
    }

    // Credit and debit of the items recorded for account 1 on each day.
    std::map<QDate, DayTotals> recorded(const QDate &from, const QDate &to)
    {
        std::map<QDate, DayTotals> days;
        db::forEachRow(database,
                       QStringLiteral("SELECT e.data_movimento, s.tipo, i.valor"
                                      "  FROM zepra_fin.extrato_bancario e"
                                      "  JOIN zepra_fin.extrato_bancario_item i ON i.id_extrato_bancario = e.id_extrato_bancario"
                                      "  JOIN zepra_fin.especie_movimento s"
                                      "    ON s.codigo_especie_movimento = i.codigo_especie_movimento"
                                      " WHERE e.sequencial_conta_corrente = 1"
                                      "   AND e.data_movimento BETWEEN :inicio AND :fim"),
                       {{QStringLiteral("inicio"), from}, {QStringLiteral("fim"), to}}, [&](const QSqlQuery &q) {
                           DayTotals &day = days[dayOf(q.value(0))];
                           const qint64 cents = qRound64(q.value(2).toDouble() * 100);
                           (q.value(1).toString() == QLatin1String("C") ? day.credit : day.debit) += cents;
                       });
        return days;
    }
};

// Each parameter is a batch of cases on one database; SQLite runs twenty
// batches, the server four.
constexpr int kCasesPerBatch = 50;
constexpr int kServerBatches = 4;

TEST_P(ImportInvariant, EveryEntryIsRecordedOnceOrTheRecordingRefuses)
{
    const int batch = GetParam();
    if (TestDatabase::usesPostgres() && batch >= kServerBatches)
        GTEST_SKIP() << "the server runs the first batches only";
    int recordedCases = 0;
    for (int i = 0; i < kCasesPerBatch; ++i) {
        const int caseNumber = batch * kCasesPerBatch + i;
        SCOPED_TRACE(QStringLiteral("case %1").arg(caseNumber).toStdString());
        std::mt19937 rng(20261218u + unsigned(caseNumber));
        // Days of their own for each case, far from the demo's statements.
        const QDate firstDay = QDate(2030, 1, 1).addDays(4 * caseNumber);
        const Case c = randomCase(rng, firstDay);
        SCOPED_TRACE(c.describe());
        useRegistry(c.registry);

        std::map<QDate, DayTotals> expected;
        bool classifiable = true;
        StagedRowsFormat format;
        for (const Entry &e : c.entries) {
            format.rows.push_back(bbRow(e.day, e.tipo, double(e.cents) / 100, e.text, e.documento));
            if (!historyOf(e, c.registry)) {
                classifiable = false;
                continue;
            }
            DayTotals &day = expected[e.day];
            (e.tipo == "C" ? day.credit : day.debit) += e.cents;
        }

        const ImportRunResult runResult = run(format);
        RecordingResult recording;
        if (runResult.outcome == ImportRunResult::Outcome::HandedOver)
            recording = ImportRecording(database, runResult.fileBytes).B_GravaClick();
        if (database.inTransaction())
            database.rollback();

        const auto got = recorded(firstDay, firstDay.addDays(3));
        if (!recording.recorded()) {
            EXPECT_TRUE(got.empty()) << "a refused import leaves nothing";
            EXPECT_FALSE(classifiable) << "every entry has one mapping, yet the import was refused: "
                                       << (recording.messages.isEmpty()
                                               ? runResult.messages.value(0).text.toStdString()
                                               : recording.messages.value(0).text.toStdString());
            continue;
        }
        ++recordedCases;
        EXPECT_TRUE(classifiable) << "an entry without its one mapping was recorded or left out";
        EXPECT_EQ(got, expected) << "each entry of the file once, on its day and side";
    }
    // Enough cases record for the comparison to mean something.
    EXPECT_GE(recordedCases, kCasesPerBatch / 10);
}

INSTANTIATE_TEST_SUITE_P(Seeded, ImportInvariant, testing::Range(0, 20));

} // namespace

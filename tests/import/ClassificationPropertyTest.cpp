// The classification against random registries: every staged entry has
// exactly one outcome, a row the recording takes or a row the validation
// names, and no amount is lost or counted twice. Seeded, so a failing case
// comes back with the same number.
#include "ImportTestSupport.h"

#include "src/import/Classification.h"
#include "src/import/ImportReview.h"
#include "src/import/StagingTables.h"
#include "src/import/Validation.h"

#include <map>
#include <random>
#include <set>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// Histories a mapping may give, with their species: 99 has none.
struct HistorySpecies {
    int code;
    const char *especie;
    const char *tipo;
};
// The codes and types must agree with the histories in the test database, since the expected
// species type of a row is read from here. The empty type of 99 equals neither "C" nor "D", so a
// mapping to 99 gives a history but no entry that can be recorded.
const HistorySpecies kHistories[] = {{1, "DEP", "C"}, {2, "TAR", "D"}, {4, "CRE", "C"}, {7, "DEB", "D"}, {99, "", ""}};

// Many texts begin with one another, so that several mappings meet one entry. "pix rec" differs
// from "PIX REC" in letter case alone and falls under the same key, "XPTO" begins with no mapping
// text, and "PIX%" shows that a percent sign is compared as a plain character.
const char *const kEntryTexts[] = {"PIX",         "PIX REC",     "PIX RECEBIDO", "PIX RECEBIDO 12", "pix rec",
                                   "TED",         "TED ENVIADA", "TED ENVIADA X", "TARIFA",         "TARIFA PACOTE",
                                   "DOC",         "XPTO",        "PIX%"};
const char *const kMappingTexts[] = {"PIX",    "PIX REC",       "PIX RECEBIDO", "TED", "TED ENVIADA",
                                     "TARIFA", "TARIFA PACOTE", "DOC",          "PIX%"};

struct Mapping {
    QString text;
    // 0 asks for the whole text, 1 for a beginning.
    int form = 0;
    // Null when the mapping names no history for credits; the debit side is independent of it.
    std::optional<int> credit;
    std::optional<int> debit;
    // Goes into the INSERT as bare SQL, hence a text. "NULL" counts as in force, because matches()
    // turns away "0" alone.
    QString inForce; // "1", "NULL" or "0"

    // The comparison minds letter case and the mapping texts are upper case, so the history must
    // be passed in upper case, as keyOf() gives it.
    bool matches(const QString &history) const
    {
        if (inForce == QLatin1String("0"))
            return false;
        return form == 0 ? history == text : history.startsWith(text);
    }
};

// What the registry gives a history, worked out here the plain way: the
// whole text wins, then the longest beginning; ties of other histories
// give none.
struct Outcome {
    // With a tie both codes stay empty, so the entry looks unmapped to whoever reads only the
    // codes.
    bool tie = false;
    bool mapped = false;
    std::optional<int> credit;
    std::optional<int> debit;
};

Outcome outcomeOf(const std::vector<Mapping> &registry, const QString &history)
{
    std::vector<const Mapping *> best;
    // The smaller rank wins. Form 0 comes before form 1 whatever the lengths, and the negated
    // length puts longer texts first: for "PIX RECEBIDO 12", "PIX REC" ranks (1, -7) and beats
    // "PIX" with (1, -3).
    auto rank = [](const Mapping &m) { return std::pair(m.form, -int(m.text.size())); };
    for (const Mapping &m : registry) {
        if (!m.matches(history))
            continue;
        // A better rank throws away all mappings gathered so far, so the list holds mappings of
        // one rank at any time. The pointers lead into the registry, which must outlive them.
        if (best.empty() || rank(m) < rank(*best.front()))
            best = {&m};
        else if (rank(m) == rank(*best.front()))
            best.push_back(&m);
    }
    Outcome outcome;
    if (best.empty())
        return outcome;
    // Exact repeats fall together in the set and do not tie. The pair is compared as a whole:
    // credit 1 without debit and credit 1 with debit 2 tie, even for a credit entry, where both
    // would give 1. The -1 stands for a missing side and is no code of the table.
    std::set<std::pair<int, int>> sides;
    for (const Mapping *m : best)
        sides.insert({m->credit.value_or(-1), m->debit.value_or(-1)});
    if (sides.size() > 1) {
        outcome.tie = true;
        return outcome;
    }
    outcome.mapped = true;
    outcome.credit = best.front()->credit;
    outcome.debit = best.front()->debit;
    return outcome;
}

// An empty code equals no table entry, so unmapped and tied entries come out as nullptr.
const HistorySpecies *historyOf(const std::optional<int> &code)
{
    for (const HistorySpecies &h : kHistories) {
        if (code == h.code)
            return &h;
    }
    return nullptr;
}

// Spells out a case for the trace of a failing check, so that it can be rebuilt by hand from the
// message. The entry's values go in through a single arg() call, which does not search inserted
// texts for further place markers.
QString describe(const std::vector<Mapping> &registry, const std::vector<StagingRow> &entries)
{
    QStringList lines;
    for (const Mapping &m : registry)
        lines << QStringLiteral("mapping '%1' form %2 credit %3 debit %4 in force %5")
                     .arg(m.text)
                     .arg(m.form)
                     .arg(m.credit ? QString::number(*m.credit) : QStringLiteral("null"))
                     .arg(m.debit ? QString::number(*m.debit) : QStringLiteral("null"))
                     .arg(m.inForce);
    for (const StagingRow &e : entries)
        lines << QStringLiteral("entry %1 %2 %3 '%4' %5")
                     .arg(e.dataLancamento.toString(Qt::ISODate), e.numeroDocumento.value_or(QStringLiteral("null")),
                          e.tipo, e.historico.value_or(QString()), e.valor.toString());
    return lines.join(QLatin1Char('\n'));
}

// An entry's key as the classification groups it (the demo account is
// the same on every entry).
using Key = std::tuple<QDate, QString, QString, QString>;

// A null document and an empty one give the same key, and so do histories that differ in letter
// case: "pix rec" and "PIX REC" of one day, document and type are one entry to the classification.
// Staged and classified rows both pass through here, which makes their keys comparable.
Key keyOf(const QDate &day, const std::optional<QString> &document, const QString &tipo,
          const std::optional<QString> &history)
{
    return {day, document.value_or(QString()), tipo, history.value_or(QString()).toUpper()};
}

class ClassificationPropertyTest : public ImportDbTest {
protected:
    ClassificationPropertyTest()
    {
        // A history without species lets a mapping succeed while the entry still cannot be
        // recorded, a case apart from having no mapping.
        exec("INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao)"
             " VALUES (99, 'SEM ESPECIE')");
        // Bank 1's registry is each case's own.
        exec("DELETE FROM zepra_fin.historico_conciliacao_extrato WHERE codigo_banco = 1");
    }

    // Gives SQL text, with an unquoted NULL for a missing side.
    static QString code(const std::optional<int> &value)
    {
        return value ? QString::number(*value) : QStringLiteral("NULL");
    }

    // The mapping text is quoted as a literal; the codes and the in-force value are put in as they
    // are, so that they can be NULL. Ids are the caller's to choose and must be free; the tests
    // count from 900.
    void addMapping(int id, const Mapping &m)
    {
        exec(QStringLiteral("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato,"
                            " codigo_banco, historico_correspondente, forma_busca_hist_bancario,"
                            " codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)"
                            " VALUES (%1, 1, %2, %3, %4, %5, %6)")
                 .arg(id)
                 .arg(db::quotedLiteral(m.text))
                 .arg(m.form)
                 .arg(code(m.credit), code(m.debit), m.inForce));
    }
};

// A small random file and registry of bank 1.
struct RandomCase {
    std::vector<Mapping> registry;
    std::vector<StagingRow> entries;
};

// One seed gives one sequence of cases. The draws share a single generator, so a draw added,
// removed or moved changes everything that follows it, and the numbers of known cases then mean
// other data.
class CaseGenerator {
public:
    explicit CaseGenerator(unsigned seed) : m_random(seed) {}

    RandomCase next()
    {
        RandomCase c;
        // Zero to six mappings, so an empty registry is among the cases. The repeat below can add
        // a seventh.
        c.registry.resize(pick(7));
        for (Mapping &m : c.registry) {
            m.text = QString::fromLatin1(kMappingTexts[pick(int(std::size(kMappingTexts)))]);
            m.form = pick(2);
            m.credit = side();
            m.debit = side();
            // Three chances in five for "1", one for "NULL" and one for "0".
            m.inForce = QString::fromLatin1(std::array{"1", "1", "1", "NULL", "0"}[pick(5)]);
        }
        // Half the time a mapping repeated, as it is or with other histories.
        if (!c.registry.empty() && pick(2) == 0) {
            // Taken as a copy, because push_back may move the vector's elements. Repeated as it
            // is, the mapping must not tie; with another credit history it ties whenever the two
            // are the best match.
            Mapping again = c.registry[pick(int(c.registry.size()))];
            if (pick(2) == 0)
                again.credit = side();
            c.registry.push_back(again);
        }
        const int entryCount = 1 + pick(8);
        for (int i = 0; i < entryCount; ++i) {
            // About one entry in four after the first is an earlier one with a new amount. Both
            // have the same key, so the classification has to add them up; independent draws would
            // meet this far less often.
            if (!c.entries.empty() && pick(4) == 0) {
                StagingRow twin = c.entries[pick(int(c.entries.size()))];
                // From 0.01 to 999.99, never zero, so an entry lost or counted twice shows in the
                // sums.
                twin.valor = Money::fromCents(1 + pick(99999));
                c.entries.push_back(twin);
                continue;
            }
            // Null, "1" or "2": few enough values for entries to share a document, and to share
            // the lack of one.
            const std::optional<QString> document =
                std::array{std::optional<QString>(), std::optional<QString>(QStringLiteral("1")),
                           std::optional<QString>(QStringLiteral("2"))}[pick(3)];
            StagingRow entry = bbRow(QDate(2026, 12, 1).addDays(pick(3)), pick(2) ? "C" : "D", 0,
                                     QString::fromLatin1(kEntryTexts[pick(int(std::size(kEntryTexts)))]), document);
            entry.valor = Money::fromCents(1 + pick(99999));
            c.entries.push_back(entry);
        }
        return c;
    }

private:
    // The distribution includes both ends, hence n - 1. n must be at least 1, which is why the
    // callers test for an empty vector before picking from it.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    std::optional<int> side()
    {
        // One index more than the table has; the extra one means no history on that side. With
        // five histories, each outcome has one chance in six.
        const int i = pick(int(std::size(kHistories)) + 1);
        return i == int(std::size(kHistories)) ? std::nullopt : std::optional<int>(kHistories[i].code);
    }

    std::mt19937 m_random;
};

// Whether the recording can take an entry of this type and history.
bool recordable(const std::vector<Mapping> &registry, const QString &tipo, const QString &history)
{
    // The history must be in upper case, as outcomeOf() compares it. No match and a tie both leave
    // the codes empty and end in false.
    const Outcome outcome = outcomeOf(registry, history);
    // Only the side of the entry's own type counts; a mapping that has just the other side is of
    // no help.
    const HistorySpecies *species = historyOf(tipo == QLatin1String("C") ? outcome.credit : outcome.debit);
    return species && tipo == QLatin1String(species->tipo);
}

TEST_F(ClassificationPropertyTest, EveryStagedEntryHasExactlyOneOutcome)
{
    const Validation validation(ValidationTexts::forBank(QStringLiteral("1")), 1);
    CaseGenerator generator(20261201);
    for (int n = 0; n < 1000; ++n) {
        const RandomCase random = generator.next();
        const std::vector<Mapping> &registry = random.registry;
        const std::vector<StagingRow> &entries = random.entries;
        SCOPED_TRACE(QStringLiteral("case %1\n").arg(n).toStdString() + describe(registry, entries).toStdString());

        // Mappings, staged rows and kept rows of a case all go in after this point, so the
        // rollback takes them away together and the ids from 900 are free for the next case.
        database.startTransaction();
        for (size_t i = 0; i < registry.size(); ++i)
            addMapping(900 + int(i), registry[i]);
        StagingTables staging(database);
        for (const StagingRow &entry : entries)
            staging.insert(entry);
        // The rows must be in the staging table before classify() reads it.
        staging.flush();
        ClassifiedRows kept(database);
        kept.classify();
        std::vector<ClassifiedRow> rows;
        // The rows are copied into memory, because the checks come after the rollback has emptied
        // the tables.
        kept.forEach([&rows](const ClassifiedRow &row) { rows.push_back(row); });
        database.rollback();

        // What each key should come to.
        std::map<Key, Money> staged;
        std::map<QDate, Money> stagedPerDay;
        for (const StagingRow &e : entries) {
            // A key seen for the first time starts from a new Money, and repeated entries add to
            // it, which gives the one sum the classified row must carry.
            Money &sum = staged[keyOf(e.dataLancamento, e.numeroDocumento, e.tipo, e.historico)];
            sum = sum + e.valor;
            stagedPerDay[e.dataLancamento] = stagedPerDay[e.dataLancamento] + e.valor;
        }

        std::map<QDate, Money> recordablePerDay, namedPerDay;
        std::set<Key> seen;
        for (const ClassifiedRow &row : rows) {
            const Key key = keyOf(row.dataLancamento, row.numeroDocumento, row.tipo, row.historico);
            // A failed assertion ends the whole test, not just this case.
            ASSERT_TRUE(seen.insert(key).second) << "an entry classified twice: " << row.historico->toStdString();
            // Must come before staged[key] is read, since operator[] would add a missing key and
            // upset the size check after the loop.
            ASSERT_TRUE(staged.count(key)) << "a row of no entry: " << row.historico->toStdString();
            EXPECT_EQ(row.valor, staged[key]);

            const Outcome outcome = outcomeOf(registry, std::get<3>(key));
            // What the row should carry is worked out from the generated registry alone, without a
            // look at the database's answer.
            const std::optional<int> sideCode = row.tipo == QLatin1String("C") ? outcome.credit : outcome.debit;
            const HistorySpecies *history = historyOf(sideCode);
            EXPECT_EQ(row.mapeamentoEmpatado.has_value(), outcome.tie);
            EXPECT_EQ(row.codigoHistoricoBancario, sideCode ? std::optional<double>(*sideCode) : std::nullopt);
            // Without a history the type is an empty text, not null; history 99 gives the same.
            EXPECT_EQ(row.tipoEspecieMovimento, history ? QString::fromLatin1(history->tipo) : QString());

            // The validation names the row, by its day, document and history,
            // exactly when the recording could not take it.
            const bool toRecord = recordable(registry, row.tipo, std::get<3>(key));
            bool named = false;
            // A row may have several errors; one is enough to make it named. Kinds other than
            // these two would point to a fault of the case's own data, such as an unknown account.
            for (const ErrorRow &error : validation.check(row)) {
                EXPECT_TRUE(error.tipo == Kind::Historico || error.tipo == Kind::EspecieMovimento) << error.erro.toStdString();
                EXPECT_EQ(error.dataMovimento, row.dataLancamento);
                EXPECT_EQ(error.numeroDocumento, row.numeroDocumento);
                EXPECT_EQ(error.historico, row.historico);
                named = true;
            }
            // Exactly one of the two must hold: a row both named and recordable, or neither, fails
            // here.
            EXPECT_NE(named, toRecord);
            Money &total = named ? namedPerDay[row.dataLancamento] : recordablePerDay[row.dataLancamento];
            total = total + row.valor;
        }
        // No row repeats a key and each row's key was staged, so equal sizes mean that no staged
        // key is missing.
        EXPECT_EQ(seen.size(), staged.size()) << "an entry left the classification";
        // The amounts of a day must be whole again when both outcomes are added. A day missing
        // from one of the maps counts as a fresh Money there.
        for (const auto &[day, total] : stagedPerDay)
            EXPECT_EQ(recordablePerDay[day] + namedPerDay[day], total) << day.toString(Qt::ISODate).toStdString();
        // Stops at the first failing case, so that its trace is not buried under those of later
        // ones.
        if (HasFailure())
            return;
    }
}

// Through the run and the review: every entry the validation names is red
// in the grid, and an entry the recording takes is not, unless an entry of
// the other type shares its day, document and history and is named (the
// error rows do not tell the type).
TEST_F(ClassificationPropertyTest, EveryEntryTheValidationNamesIsRedInTheReview)
{
    // A seed of its own, so these cases are not simply the first 200 of the test above.
    CaseGenerator generator(20261218);
    for (int n = 0; n < 200; ++n) {
        const RandomCase random = generator.next();
        SCOPED_TRACE(QStringLiteral("case %1\n").arg(n).toStdString()
                     + describe(random.registry, random.entries).toStdString());
        // No transaction is opened here before the mappings go in, so they are deleted by id at
        // the end of each pass besides the rollback.
        for (size_t i = 0; i < random.registry.size(); ++i)
            addMapping(900 + int(i), random.registry[i]);
        StagedRowsFormat format;
        format.rows = random.entries;
        ImportRunResult result = run(format);
        // Inconsistencies do not stop the run from handing over: the review is where they are
        // shown.
        ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
        ImportReview review(database, QStringLiteral("1"), 1);
        // The result is moved into the review and must not be read afterwards.
        review.takeOver(std::move(result));

        // Keys (day, document, history) some named entry has.
        std::set<std::tuple<QDate, QString, QString>> named;
        for (const StagingRow &e : random.entries) {
            const Key key = keyOf(e.dataLancamento, e.numeroDocumento, e.tipo, e.historico);
            if (!recordable(random.registry, e.tipo, std::get<3>(key)))
                named.insert({std::get<0>(key), std::get<1>(key), std::get<3>(key)});
        }
        size_t shown = 0;
        for (const QDate &day : review.days()) {
            for (const ReviewEntry &e : review.AbreMovimento(day)) {
                ++shown;
                const Key key = keyOf(e.dataLancamento, e.numeroDocumento, e.tipo, e.historico);
                const bool red = e.inconsistencia != QLatin1String("N");
                const bool toRecord = recordable(random.registry, e.tipo, std::get<3>(key));
                SCOPED_TRACE(e.historico.value_or(QString()).toStdString());
                // An entry that cannot be recorded must be red without exception. One that can is
                // checked only when no named entry shares its key; otherwise either colour is
                // accepted.
                if (!toRecord)
                    EXPECT_TRUE(red);
                else if (!named.count({std::get<0>(key), std::get<1>(key), std::get<3>(key)}))
                    EXPECT_FALSE(red);
            }
        }
        // The review lists the entries one by one as they were staged, not the sums of equal ones,
        // so the count is that of the entries and not of the keys.
        EXPECT_EQ(shown, random.entries.size());
        // A single named entry is enough to hold back the recording.
        EXPECT_EQ(review.canRecord(), named.empty());
        database.rollback();
        // Has to follow the rollback and precede the next case, which uses the ids from 900 again.
        exec("DELETE FROM zepra_fin.historico_conciliacao_extrato WHERE id_historico_conciliacao_extrato >= 900");
        if (HasFailure())
            return;
    }
}

} // namespace

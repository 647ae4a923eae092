// zepra-import: the statement import without a window, for scheduled
// imports and scripts. The same engine as the import dialog and its review:
// file, staging, classification, validation, the history corrections and,
// when asked, the recording.
//
//   zepra-import [--data DIR | --pg CONNINFO] --account ID --layout febraban|ofx|txt
//                [--from DD/MM/YYYY --to DD/MM/YYYY] [--history-edit DAY DOC OLD NEW]...
//                [--record] [--json] [--max-file-mb N] FILE
//
// Exit status: 0 recorded, every day's recorded totals equal to its
// classified ones (or, without --record, could be recorded); 1 inconsistencies
// prevent recording; 2 the run stopped with a message; 3 anything else.

#include "MoneyJson.h"
#include "src/platform/db/LocalTimeZone.h"
#include "db/ServerDatabase.h"
#include "src/host/DataBaseName.h"
#include "src/host/ErrorTranslation.h"
#include "src/import/HistoryEditMatching.h"
#include "src/import/ImportAccount.h"
#include "src/import/ImportFormatChoice.h"
#include "src/import/ImportProgress.h"
#include "src/import/ImportRecording.h"
#include "src/import/ImportReview.h"
#include "src/import/ImportRun.h"
#include "src/import/ImportSql.h"
#include "src/import/ImportTransaction.h"
#include "src/import/RecordingTotals.h"
#include "src/platform/db/Connection.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/PreparedStatement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace zepra;
using namespace zepra::import;

namespace {

const QString kConnectionName = QStringLiteral("zepra_import");

// Recordable is returned both after a recording and after a check that found nothing in the way.
// Unexpected also covers a command line that cannot run and recorded totals that differ from the
// classified ones.
enum ExitStatus { Recordable = 0, Inconsistent = 1, StoppedWithMessage = 2, Unexpected = 3 };

// A command line that cannot run.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One --history-edit, with its fields in the order of the option's four values. runImport()
// applies the edits in command-line order.
struct HistoryEditArgs {
    QDate day;
    QString document; // empty: an entry without document
    QString oldText;
    QString newText;
};

// The parsed command line. The defaults of account and layout are never used as such, because
// parse() refuses a command line that leaves either out. After parse(), from and to are both valid
// or both null, and null means that no period was asked for.
struct Options {
    QString dataFolder;
    QString conninfo;
    double account = 0;
    ImportLayout layout = ImportLayout::PadraoFebraban;
    QDate from;
    QDate to;
    QList<HistoryEditArgs> edits;
    bool record = false;
    bool json = false;
    qint64 maxFileBytes = import::kDefaultMaxImportFileBytes;
    QString file;
};

const char *const kUsage =
    "uso: zepra-import [--data PASTA | --pg CONNINFO] --account ID --layout febraban|ofx|txt\n"
    "                  [--from DD/MM/AAAA --to DD/MM/AAAA] [--history-edit DIA DOC ANTIGO NOVO]...\n"
    "                  [--record] [--json] [--max-file-mb N] ARQUIVO\n";

// Throws instead of returning an invalid date, so a null date in Options can only mean that the
// option was not given. A day that does not exist, such as 31/02/2024, is refused like text in
// another format.
QDate parseDay(const QString &text)
{
    const QDate day = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!day.isValid())
        throw UsageError(QStringLiteral("Data inválida: %1").arg(text).toStdString());
    return day;
}

// Walks the arguments once, starting at 1 to skip the program name. A repeated option keeps its
// last value, except --history-edit, which accumulates. Rules that involve several options are
// checked after the loop, since the options may come in any order.
Options parse(const QStringList &args)
{
    Options options;
    bool accountSet = false;
    bool layoutSet = false;
    // Takes the count arguments after index i and moves i onto the last of them, so the loop's own
    // increment lands on the next option. With i = 3 and count = 4 it returns arguments 4 to 7 and
    // leaves i at 7. The values are not inspected, so one that begins with two dashes is accepted.
    auto value = [&args](int &i, int count = 1) {
        // Tested before i moves, so the message names the option itself. With two arguments and
        // the option at index 1, 1 + 1 >= 2 and the value is missing.
        if (i + count >= args.size())
            throw UsageError(QStringLiteral("Falta o valor de %1.").arg(args.at(i)).toStdString());
        QStringList values = args.mid(i + 1, count);
        i += count;
        return values;
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--data")) {
            options.dataFolder = value(i).first();
        } else if (arg == QLatin1String("--pg")) {
            options.conninfo = value(i).first();
        } else if (arg == QLatin1String("--account")) {
            bool ok = false;
            options.account = value(i).first().toDouble(&ok);
            if (!ok)
                throw UsageError("--account espera o número da conta corrente (SEQUENCIAL_CONTA_CORRENTE).");
            // Presence is tracked apart from the value, because 0 is both the default and a number
            // the conversion accepts.
            accountSet = true;
        } else if (arg == QLatin1String("--layout")) {
            // Lowercased first, so OFX and ofx select the same layout; an unknown name is also
            // quoted in lower case in the error.
            const QString layout = value(i).first().toLower();
            if (layout == QLatin1String("febraban"))
                options.layout = ImportLayout::PadraoFebraban;
            else if (layout == QLatin1String("ofx"))
                options.layout = ImportLayout::OFX;
            else if (layout == QLatin1String("txt"))
                options.layout = ImportLayout::TXT;
            else
                throw UsageError(QStringLiteral("Layout desconhecido: %1").arg(layout).toStdString());
            layoutSet = true;
        } else if (arg == QLatin1String("--from")) {
            options.from = parseDay(value(i).first());
        } else if (arg == QLatin1String("--to")) {
            options.to = parseDay(value(i).first());
        } else if (arg == QLatin1String("--history-edit")) {
            // An empty argument still counts as a value, so a DOC given as "" fills its place and
            // does not shift the texts after it.
            const QStringList v = value(i, 4);
            options.edits.append({parseDay(v.at(0)), v.at(1), v.at(2), v.at(3)});
        } else if (arg == QLatin1String("--record")) {
            options.record = true;
        } else if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (arg == QLatin1String("--max-file-mb")) {
            bool ok = false;
            const qint64 megabytes = value(i).first().toLongLong(&ok);
            // Fractions and text fail the conversion and zero or less fails the comparison. A
            // value of 5 gives a limit of 5242880 bytes.
            if (!ok || megabytes <= 0)
                throw UsageError("--max-file-mb espera um número inteiro de megabytes maior que zero.");
            options.maxFileBytes = megabytes * 1024 * 1024;
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Placed after the known options and before the file name, so a mistyped option is
            // refused and not taken for the file to import. A single leading dash does not count
            // as an option.
            throw UsageError(QStringLiteral("Opção desconhecida: %1").arg(arg).toStdString());
        } else if (options.file.isEmpty()) {
            options.file = arg;
        } else {
            throw UsageError("Informe um único arquivo.");
        }
    }
    if (!options.dataFolder.isEmpty() && !options.conninfo.isEmpty())
        throw UsageError("Use --data ou --pg, não os dois.");
    if (!accountSet || !layoutSet || options.file.isEmpty())
        throw UsageError("--account, --layout e o arquivo são obrigatórios.");
    // The two differ exactly when one date was given without the other. Whether they are in order
    // is not tested here.
    if (options.from.isValid() != options.to.isValid())
        throw UsageError("--from e --to andam juntos.");
    return options;
}

// The embedded database is created with the demo data on first use; without
// --data it is the one zepra-host uses.
db::ConnectionSettings connectionSettings(const Options &options)
{
    db::ConnectionSettings settings;
    // parse() has refused --data together with --pg, so a connection string here means that no
    // folder was named. No user name is set on this path; the embedded one below sets it.
    if (!options.conninfo.isEmpty()) {
        settings.engine = db::ConnectionSettings::Engine::PostgreSQL;
        settings.location = options.conninfo;
        return settings;
    }
    QString folder = options.dataFolder;
    if (folder.isEmpty()) {
        const QString hostData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/zepra/zepra-host/embedded");
        folder = hostData;
    }
    // Made absolute so that the existence test, the error text and the connection all use one full
    // path, even when --data was relative.
    folder = QDir(folder).absolutePath();
    // The database file decides what happens to the folder. Without it, an absent or empty folder
    // gets a new database, while one with other contents is refused, so that a mistyped --data
    // does not put a database among unrelated files. This UsageError is thrown after parsing, so
    // main() prints its text without the usage lines.
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("zepra_fin.db")))) {
        if (QDir(folder).exists() && !QDir(folder).isEmpty())
            throw UsageError(
                QStringLiteral("A pasta %1 não está vazia e não tem um banco de dados do Zepra.").arg(folder).toStdString());
        server::createEmbeddedDatabase(folder);
    }
    settings.engine = db::ConnectionSettings::Engine::SQLite;
    settings.location = folder;
    settings.userName = QStringLiteral("ZEPRA");
    return settings;
}

// Everything the run shows, gathered before it is printed.
struct Report {
    QList<ImportMessage> messages;
    // The entries of each day, in the order of the review's days. Filled by fillReview(), so it
    // stays empty when the run stops before the review.
    QList<QPair<QDate, std::vector<ReviewEntry>>> days;
    ReviewTotals totals;
    QList<Inconsistency> inconsistencies;
    std::vector<RecordedStatement> statements;
    // Day by day: what the classification holds and what was recorded (all
    // zero unless the recording committed). Empty when the run stopped first.
    std::vector<DayTotals> dayTotals;
    // Set once the run reaches the recording step with --record; it does not say that the
    // recording succeeded. printText() uses it to leave the recorded sections out after a mere
    // check.
    bool recordingAsked = false;
    // What the file states of its balances: its last statement (CNAB 240
    // lot), whose values are staged; every mismatch has its message.
    std::optional<StatedBalances> balances;
};

// The word for the JSON's "kind"; kindLabel() gives the Portuguese one for the printed text. The
// return after the switch serves Information and also gives a result for a value outside the enum.
QString kindName(ImportMessage::Kind kind)
{
    switch (kind) {
    case ImportMessage::Kind::Error:
        return QStringLiteral("error");
    case ImportMessage::Kind::Warning:
        return QStringLiteral("warning");
    case ImportMessage::Kind::Information:
        break;
    }
    return QStringLiteral("information");
}

QString kindLabel(ImportMessage::Kind kind)
{
    switch (kind) {
    case ImportMessage::Kind::Error:
        return QStringLiteral("Erro");
    case ImportMessage::Kind::Warning:
        return QStringLiteral("Atenção");
    case ImportMessage::Kind::Information:
        break;
    }
    return QStringLiteral("Informação");
}

// The keys whose numbers are amounts.
const QSet<QString> kMoneyKeys = {QStringLiteral("valor"), QStringLiteral("debito"), QStringLiteral("credito"),
                                  QStringLiteral("opening"), QStringLiteral("closing"), QStringLiteral("credits"),
                                  QStringLiteral("debits")};

// Amounts go in as plain doubles and get their two decimals only in moneyJson(), which recognizes
// them by key at any depth. A new amount field therefore needs its key in kMoneyKeys too, or a
// whole amount prints as 100 and not 100.00.
QJsonObject toJson(const Report &report)
{
    QJsonArray messages;
    for (const ImportMessage &message : report.messages) {
        QJsonObject object{{"kind", kindName(message.kind)}, {"text", message.text}};
        // The engine's own text, apart from what the user reads.
        if (!message.detail.isEmpty())
            object.insert("detail", message.detail);
        messages.append(object);
    }
    QJsonArray days;
    for (const auto &[day, entries] : report.days) {
        QJsonArray list;
        // An absent historico or numero_documento becomes null, which stays distinct from an empty
        // string; printText() shows both as nothing.
        for (const ReviewEntry &e : entries)
            list.append(QJsonObject{{"historico", e.historico ? QJsonValue(*e.historico) : QJsonValue()},
                                    {"numero_documento", e.numeroDocumento ? QJsonValue(*e.numeroDocumento) : QJsonValue()},
                                    {"desc_tipo", e.descTipo},
                                    {"valor", e.valor.toDouble()},
                                    {"inconsistencia", e.inconsistencia}});
        days.append(QJsonObject{{"day", dayText(day)}, {"entries", list}});
    }
    QJsonArray inconsistencies;
    for (const Inconsistency &i : report.inconsistencies)
        inconsistencies.append(QJsonObject{{"tipo", i.tipo}, {"erro", i.erro}, {"solucao", i.solucao}});
    QJsonArray statements;
    for (const RecordedStatement &s : report.statements)
        statements.append(QJsonObject{{"id", qint64(s.id)}, {"day", dayText(s.day)}, {"items", s.items}});
    // Builds the per-day list and the overall total for one side of DayTotals, chosen by member
    // pointer, so that the classified and recorded figures have the same shape and can be compared
    // key by key. Without days the list is an empty array.
    auto totalsJson = [&report](EntryTotals DayTotals::*which) {
        QJsonArray perDay;
        for (const DayTotals &day : report.dayTotals) {
            const EntryTotals &t = day.*which;
            perDay.append(QJsonObject{{"day", dayText(day.day)},
                                      {"lancamentos", t.lancamentos},
                                      {"debito", t.debito.toDouble()},
                                      {"credito", t.credito.toDouble()}});
        }
        const EntryTotals all = RecordingTotals::total(report.dayTotals, which);
        return QJsonObject{{"lancamentos", all.lancamentos},
                           {"debito", all.debito.toDouble()},
                           {"credito", all.credito.toDouble()},
                           {"days", perDay}};
    };
    QJsonObject json{{"messages", messages},
                     {"days", days},
                     {"totals", QJsonObject{{"lancamentos", report.totals.qtdeLancamento},
                                            {"debito", report.totals.totalDebito.toDouble()},
                                            {"credito", report.totals.totalCredito.toDouble()}}},
                     {"inconsistencies", inconsistencies},
                     {"statements", statements},
                     {"classifiedTotals", totalsJson(&DayTotals::classified)},
                     {"recordedTotals", totalsJson(&DayTotals::recorded)}};
    // The whole "balances" key is absent when the report has none, so a reader of the JSON must
    // test for it.
    if (report.balances) {
        const StatedBalances &b = *report.balances;
        QJsonObject balances{{"opening", b.opening.toDouble()},
                             {"closing", b.closing.toDouble()},
                             {"credits", b.credits.toDouble()},
                             {"debits", b.debits.toDouble()},
                             {"reconciles", b.reconciles()}};
        // Credits and debits are the details' sums; what the trailer states
        // goes beside them when it differs.
        if (b.trailerOmitsSums)
            balances.insert("trailer_sums", "omitted");
        // Shares its key with the marker above, so "trailer_sums" is either the text "omitted" or
        // an object with two amounts. If both were set, the object would replace the text.
        if (b.trailerSums)
            balances.insert("trailer_sums", QJsonObject{{"credits", b.trailerSums->credits.toDouble()},
                                                        {"debits", b.trailerSums->debits.toDouble()}});
        json.insert(QStringLiteral("balances"), balances);
    }
    return json;
}

// Sections with nothing to show are left out together with their heading. The detail of a message
// is not printed here; only the JSON carries it.
void printText(QTextStream &out, const Report &report)
{
    // "###,###,##0.00" with the ERP's Brazilian separators.
    auto money = [](const Money &value) { return value.format(u'.', u','); };
    // Further lines of a message are indented by two spaces, so they read as part of it and not as
    // new messages.
    for (const ImportMessage &message : report.messages)
        out << kindLabel(message.kind) << ": " << QString(message.text).replace(QLatin1Char('\n'), QStringLiteral("\n  "))
            << "\n";
    for (const auto &[day, entries] : report.days) {
        out << "\nDia " << dayText(day) << "\n";
        for (const ReviewEntry &e : entries)
            out << "  " << e.historico.value_or(QString()) << " | " << e.numeroDocumento.value_or(QString()) << " | "
                << e.descTipo << " | " << money(e.valor) << " | " << e.inconsistencia << "\n";
    }
    // Tied to the day list, so a run that stopped before the review does not print zero totals
    // that look like a result.
    if (!report.days.isEmpty())
        out << "\nTotais: " << report.totals.qtdeLancamento << " lançamentos, débito "
            << money(report.totals.totalDebito) << ", crédito " << money(report.totals.totalCredito) << "\n";
    if (report.balances) {
        const StatedBalances &b = *report.balances;
        out << "\nSaldos do arquivo: inicial " << money(b.opening) << ", créditos " << money(b.credits)
            << ", débitos " << money(b.debits) << ", final " << money(b.closing)
            << (b.reconciles() ? " (conferem)" : " (não conferem)") << "\n";
    }
    if (!report.inconsistencies.isEmpty()) {
        out << "\nInconsistências:\n";
        for (const Inconsistency &i : report.inconsistencies)
            out << "  " << i.tipo << " | " << i.erro << " | " << i.solucao << "\n";
    }
    if (report.recordingAsked && !report.statements.empty()) {
        out << "\nExtratos gravados:\n";
        for (const RecordedStatement &s : report.statements)
            out << "  " << qint64(s.id) << " | " << dayText(s.day) << " | " << s.items << " itens\n";
    }
    // The two lines are meant to be compared. After a recording that did not commit, the second
    // shows zeros, because runImport() has cleared the recorded side.
    if (report.recordingAsked && !report.dayTotals.empty()) {
        auto line = [&money](const EntryTotals &t) {
            return QStringLiteral("%1 lançamentos, débito %2, crédito %3")
                .arg(t.lancamentos)
                .arg(money(t.debito), money(t.credito));
        };
        out << "\nClassificados: " << line(RecordingTotals::total(report.dayTotals, &DayTotals::classified)) << "\n";
        out << "Gravados: " << line(RecordingTotals::total(report.dayTotals, &DayTotals::recorded)) << "\n";
    }
}

// Takes a snapshot of the review, replacing the days of any earlier call. It has to run after the
// last history edit that should show, since later changes to the review do not reach the report.
void fillReview(Report &report, ImportReview &review)
{
    report.days.clear();
    for (const QDate &day : review.days())
        report.days.append({day, review.AbreMovimento(day)});
    report.totals = review.totals();
    report.inconsistencies = review.inconsistencies();
}

// Prints how far the run got on one line of a terminal; nothing when
// standard error is a file or a pipe.
class TerminalProgress final : public ImportProgress {
public:
    // Standard error is tested because the progress is written there. Redirecting standard output
    // to a file therefore keeps the progress on screen.
    static bool wanted() { return isatty(fileno(stderr)) != 0; }

    // Rewrites one line: the carriage return goes back to its start, and padding to 60 columns
    // covers what a longer earlier text left behind. Step 3 of 10 adds "3 de 10"; with a total of
    // 0 only the count is added, and with both at 0 the step's text stands alone.
    bool advance(Step step, qint64 done, qint64 total) override
    {
        QString line = stepText(step);
        if (total > 0)
            line += QStringLiteral(" %1 de %2").arg(done).arg(total);
        else if (done > 0)
            line += QStringLiteral(" %1").arg(done);
        std::fprintf(stderr, "\r%-60s", line.toLocal8Bit().constData());
        std::fflush(stderr);
        m_shown = true;
        return true;
    }

    // Blanks the line and returns the cursor to its start, so that what is printed next does not
    // mix with leftover progress. Nothing is written if advance() was not called.
    ~TerminalProgress() override
    {
        if (m_shown)
            std::fprintf(stderr, "\r%-60s\r", "");
    }

private:
    bool m_shown = false;
};

// The server's text for a database failure; the raw text only when even
// the translation cannot be had.
QString userText(db::Database &database, const db::DbError &error)
{
    // The translation uses the same database that has just reported a failure, so it may fail as
    // well. Its exception is dropped to keep the first error as the one reported, and a blank
    // translation also falls through to the raw text.
    try {
        const QString text = host::mensagemErro(database, error.message());
        if (!text.trimmed().isEmpty())
            return text;
    } catch (const std::exception &) {
    }
    return error.message();
}

// The detail is set only when the translated text differs from the engine's, so an untranslated
// error does not appear twice in the JSON.
ImportMessage failureMessage(db::Database &database, const db::DbError &error)
{
    ImportMessage message = ImportMessage::error(userText(database, error));
    if (message.text != error.message())
        message.detail = error.message();
    return message;
}

// Takes the import from the account lookup to the recording or check and returns the exit status.
// What there is to show is left in report, so an early return keeps everything gathered up to
// then. Database failures and a history edit that matches nothing leave as exceptions for main()
// to handle.
int runImport(db::Database &database, const Options &options, Report &report)
{
    const std::optional<ImportAccount> account = ImportAccount::find(database, options.account);
    if (!account) {
        report.messages.append(ImportAccount::notFoundMessage());
        return StoppedWithMessage;
    }
    // Declared before the context and the recording, which are given a plain pointer to it, so it
    // outlives both. It is destroyed when this function ends, which clears the progress line
    // before main() prints the report.
    std::optional<TerminalProgress> progress;
    if (TerminalProgress::wanted())
        progress.emplace();

    ImportRunContext context;
    context.Sequencial_Conta_Corrente = options.account;
    context.sequencial_agencia = account->sequencial_agencia;
    context.bankCodeText = account->bankCodeText;
    context.layout = options.layout;
    context.filePath = options.file;
    context.maxFileBytes = options.maxFileBytes;
    context.progress = progress ? &*progress : nullptr;
    // Testing one date is enough, because parse() accepts them only together. Without them the
    // context keeps its default period option.
    if (options.from.isValid()) {
        context.periodOption = PeriodOption::SomentePeriodo;
        context.initialDate = options.from;
        context.finalDate = options.to;
    }
    // Asked once the context is filled in and before the file is opened, so a refused request
    // costs no reading.
    if (const std::optional<ImportMessage> refused = context.checkBeforeRun()) {
        report.messages.append(*refused);
        return StoppedWithMessage;
    }
    // Read once: the readers and the recording get these same bytes.
    if (const std::optional<ImportMessage> unreadable = context.readFile()) {
        report.messages.append(*unreadable);
        return StoppedWithMessage;
    }

    // The format depends on the account's bank code as well as on the layout, which is one reason
    // the account is looked up first.
    const std::unique_ptr<ImportFormat> format = formatFor(database, options.layout, account->bankCodeText);
    ImportRunResult run = ImportRun(database, context).run(*format);
    report.messages.append(run.messages);
    // Read before the run is moved into the review below. With three statements in the file, the
    // balances kept are those of the third.
    if (!run.balances.isEmpty())
        report.balances = run.balances.last();
    if (run.outcome != ImportRunResult::Outcome::HandedOver)
        return StoppedWithMessage;

    ImportReview review(database, account->bankCodeText, options.account);
    // The run is moved from here and must not be read again; its messages, balances and outcome
    // have been used by now.
    review.takeOver(std::move(run));
    // The day's entries are fetched anew for each edit, after the earlier edits have been applied,
    // and not once for the whole list.
    for (const HistoryEditArgs &edit : options.edits) {
        const QList<HistoryEdit> edits =
            historyEditsFor(review.AbreMovimento(edit.day), edit.document, edit.oldText, edit.newText);
        // Thrown and not added to the report: main() prints the text to standard error and exits
        // with 3. This happens before the recording step, so nothing is recorded with a requested
        // edit left out.
        if (edits.isEmpty())
            throw UsageError(noMatchingEntryMessage(edit.day, edit.document, edit.oldText).text.toStdString());
        review.applyHistoryEdits(edits);
        // Looked at after each edit, so the first one the review objects to ends the run and the
        // remaining ones are not tried. The report is filled before leave(), so it shows the
        // entries as they stood at that moment.
        if (review.validationMessage()) {
            report.messages.append(*review.validationMessage());
            fillReview(report, review);
            review.leave();
            return StoppedWithMessage;
        }
    }
    // Taken before the recording starts, so the report shows the reviewed entries whatever the
    // outcome of the recording.
    fillReview(report, review);

    ImportRecording recording(database, context.fileBytes);
    recording.setProgress(context.progress);
    report.recordingAsked = options.record;
    RecordingResult result;
    // check() returns a result only when something blocks the recording. An empty one is turned
    // into Outcome::Recorded so that both paths share the switch below. For that reason the
    // outcome alone does not prove that anything was written, and the later tests pair it with
    // options.record.
    if (options.record) {
        result = recording.B_GravaClick();
    } else {
        const std::optional<RecordingResult> blocked = recording.check();
        result.outcome = blocked ? RecordingResult::Outcome::Blocked : RecordingResult::Outcome::Recorded;
        if (blocked)
            result.messages = blocked->messages;
    }
    // What the classification holds, and what was recorded: nothing unless
    // the recording committed.
    report.dayTotals = result.totals.empty() ? RecordingTotals::of(database, {}) : result.totals;
    // Clears only the recorded side; the classified side stays. After a check with 1000.00
    // classified as credit, the report shows 1000.00 against 0.00.
    if (!(options.record && result.recorded())) {
        for (DayTotals &day : report.dayTotals)
            day.recorded = EntryTotals();
    }
    // Anything but a recording leaves the review without recording.
    if (!(options.record && result.recorded()))
        review.leave();
    // Added before the outcome is judged, so the recording's own messages come ahead of a mismatch
    // reported below.
    report.messages.append(result.messages);
    report.statements = result.statements;
    switch (result.outcome) {
    case RecordingResult::Outcome::Recorded:
        if (options.record) {
            // Compared day by day, because a grand total can hide differences: 10.00 too little on
            // one day and 10.00 too much on the next add up to the same sum. The first day that
            // differs ends the comparison with status 3, and the recorded statements stay in the
            // report.
            for (const DayTotals &day : report.dayTotals) {
                if (!(day.recorded == day.classified)) {
                    report.messages.append(ImportMessage::error(
                        QStringLiteral("Os totais gravados do dia %1 não conferem com os classificados.")
                            .arg(dayText(day.day))));
                    return Unexpected;
                }
            }
        }
        return Recordable;
    case RecordingResult::Outcome::Blocked:
        // Without a message the block comes from the inconsistencies, which the report already
        // lists; with one, the message gives the reason and the run counts as stopped.
        return result.messages.isEmpty() ? Inconsistent : StoppedWithMessage;
    case RecordingResult::Outcome::Cancelled:
        break;
    }
    return StoppedWithMessage;
}

} // namespace

// Parsing comes first, so a bad command line ends the program before a database is opened or
// created. The report is printed only after the connection is closed. Usage errors and unexpected
// exceptions go to standard error and leave standard output empty, even with --json.
int main(int argc, char **argv)
{
    zepra::db::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zepra-import"));
    QTextStream err(stderr);
    Options options;
    try {
        options = parse(QCoreApplication::arguments());
    } catch (const UsageError &error) {
        err << QString::fromUtf8(error.what()) << "\n" << kUsage;
        return Unexpected;
    }

    server::installSqliteRoutines();
    Report report;
    int status = Unexpected;
    try {
        db::openConnection(kConnectionName, connectionSettings(options));
        db::Database database(host::kDataBase);
        database.attach(kConnectionName);
        // The inner try keeps the attached database within reach of its handler, which needs it to
        // translate the error. The guard lives inside the try, so its destructor has run before
        // the handler queries the database.
        try {
            // Nothing the run leaves open outlives it, whatever stops it.
            TransactionGuard guard(database);
            status = runImport(database, options, report);
        } catch (const db::DbError &error) {
            // What the database refused reaches the user as the server's
            // text for it, like the error form shows it: the run stopped.
            // The engine's own text goes only into the JSON's detail.
            report.messages.append(failureMessage(database, error));
            status = StoppedWithMessage;
        }
        // Reached after a normal run and after a database error handled above.
        database.detach();
    } catch (const db::DbError &error) {
        // No session to translate with: the database could not be reached.
        report.messages.append(ImportMessage::error(
            QStringLiteral("Não foi possível acessar o banco de dados: %1").arg(error.message())));
        status = StoppedWithMessage;
    } catch (const std::exception &error) {
        // UsageErrors thrown after parsing end here too: a folder without a database, or a history
        // edit without a matching entry. This path returns before the common close below, so it
        // closes the connection itself, and the report gathered so far is not printed.
        err << QString::fromUtf8(error.what()) << "\n";
        db::closeConnection(kConnectionName);
        return Unexpected;
    }
    // The Database object went out of scope with the try block, so it no longer exists when its
    // connection is closed.
    db::closeConnection(kConnectionName);

    QTextStream out(stdout);
    // Printed for stopped runs as well, so a script finds the reason here beside the exit status.
    if (options.json)
        out << QString::fromUtf8(moneyJson(toJson(report), kMoneyKeys));
    else
        printText(out, report);
    return status;
}

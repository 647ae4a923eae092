// The real bank files of ../shared/samples through zepra-import and through
// the import dialog with its review screen: the same messages, the same
// staged rows day by day, the same inconsistencies.
#include "TestDatabase.h"

#include "src/host/DataBaseName.h"
#include "src/host/ErrorTranslation.h"
#include "src/import/ImportAccount.h"
#include "src/import/ui/TF_ExtratoBancarioImportacaoExtrato.h"
#include "src/import/ui/TF_ExtratoBancarioImportar.h"
#include "src/platform/db/Database.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace zepra;

namespace {

// What one way of importing showed.
struct Seen {
    // The kind words come from two sources, the command's JSON and the table in dialog(), and must
    // be spelled the same for the lists to compare equal.
    QStringList messages;        // "kind: text"
    QStringList entries;         // "day: history|document|type|amount|mark"
    QStringList inconsistencies; // "kind|erro|solucao"
};

} // namespace

// gtest finds PrintTo by argument-dependent lookup, so the overload has to live in the namespace
// of QString. The macros open that namespace when Qt is built inside one and expand to nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

void PrintTo(const Seen &seen, std::ostream *os)
{
    *os << (seen.messages + seen.entries + seen.inconsistencies).join('\n').toStdString();
}

// Both ways build their rows here, so a difference in a row comes from the data and not from
// formatting. The amount is fixed to two decimals: 1500 gives "1500.00", whether it came from a
// JSON number or from the review's own value.
QString entry(const QString &day, const QString &historico, const QString &documento, const QString &tipo, double valor,
              const QString &marca)
{
    return day + ": " + QStringList{historico, documento, tipo, QString::number(valor, 'f', 2), marca}.join('|');
}

class ImportSamplesBothWaysTest : public testing::Test {
protected:
    ImportSamplesBothWaysTest() { database.attach(testDb.connectionName()); }

    // Runs the import program as a separate process on the test's own database and rebuilds a Seen
    // from the JSON it prints. The function returns a value, so it can use EXPECT but not ASSERT,
    // and goes on after a failed wait.
    Seen commandLine(double account, const char *layout, const QString &file)
    {
        QStringList args = TestDatabase::usesPostgres() ? QStringList{"--pg", testDb.settings().location}
                                                        : QStringList{"--data", testDb.settings().location};
        args << "--json" << "--account" << QString::number(account) << "--layout" << layout << file;
        QProcess process;
        process.start(QStringLiteral(ZEPRA_IMPORT_PATH), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        // Output that is not a JSON object gives an empty object instead of an exception, which
        // leads to the standard error branch below.
        const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        Seen seen;
        if (json.isEmpty()) {
            // A failure the run did not expect: its text on standard error.
            QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
            // Qt's own warnings on the way out are not the run's.
            lines.removeIf([](const QString &line) {
                return line.startsWith("QStandardPaths:") || line.startsWith("Unable to free statement:");
            });
            // The dialog side has no message kind "failure", so a run that ends here makes the
            // comparison of messages fail and shows this text.
            seen.messages << "failure: " + lines.join('\n').trimmed();
        }
        for (const QJsonValue &m : json.value("messages").toArray())
            seen.messages << m.toObject().value("kind").toString() + ": " + m.toObject().value("text").toString();
        for (const QJsonValue &d : json.value("days").toArray())
            for (const QJsonValue &v : d.toObject().value("entries").toArray()) {
                const QJsonObject e = v.toObject();
                seen.entries << entry(d.toObject().value("day").toString(), e.value("historico").toString(),
                                      e.value("numero_documento").toString(), e.value("desc_tipo").toString(),
                                      e.value("valor").toDouble(), e.value("inconsistencia").toString());
            }
        for (const QJsonValue &v : json.value("inconsistencies").toArray())
            seen.inconsistencies << QStringList{v.toObject().value("tipo").toString(), v.toObject().value("erro").toString(),
                                                v.toObject().value("solucao").toString()}
                                        .join('|');
        return seen;
    }

    // Drives the real dialog without a user: the callbacks are set first, then one click runs the
    // import and the review before it returns.
    Seen dialog(double account, int layout, const QString &file)
    {
        // Indexed by the numeric value of the message kind, so the order must follow
        // ui::Dialogs::Kind.
        static const char *const kinds[] = {"error", "warning", "information", "confirmation"};
        ui::ScriptedDialogs dialogs;
        // A missing account fails the test here, but the run goes on with an empty account so that
        // the function can still return.
        const std::optional<import::ImportAccount> conta = import::ImportAccount::find(database, account);
        EXPECT_TRUE(conta);
        import::TF_ExtratoBancarioImportar window(database, conta.value_or(import::ImportAccount()), QString());
        window.show();
        window.layoutItem(layout)->click();
        window.edArquivo->setText(file);
        Seen seen;
        window.setMostraRevisao([&seen](import::TF_ExtratoBancarioImportacaoExtrato &review) {
            review.show();
            import::ExtratoBancarioImportacaoExtrato &logica = review.logica();
            for (int aba = 0; aba < logica.abas().size(); ++aba) {
                // movimento() gives the rows of the day opened last, so the day has to be opened
                // before its rows are read.
                logica.AbreMovimento(aba);
                for (const import::ReviewEntry &e : logica.movimento())
                    seen.entries << entry(logica.abas().at(aba).toString("dd/MM/yyyy"), e.historico.value_or(QString()),
                                          e.numeroDocumento.value_or(QString()), e.descTipo, e.valor.toDouble(), e.inconsistencia);
            }
            for (const import::Inconsistency &i : logica.inconsistencias())
                seen.inconsistencies << QStringList{i.tipo, i.erro, i.solucao}.join('|');
            review.B_Sair->click();
        });
        // What no handler of the dialog catches reaches the error form,
        // which shows the server's text for it.
        ui::UnhandledExceptions::setHandler([this, &seen](const std::exception &error) {
            seen.messages << "error: " + host::mensagemErro(database, QString::fromUtf8(error.what()));
        });
        window.SpeedButton2->click();
        // The handler holds a reference to the local seen and must be gone before this function
        // returns.
        ui::UnhandledExceptions::setHandler({});
        // Errors from the handler were added while the click ran, so they stand before the dialog
        // messages in the list.
        for (const auto &m : dialogs.messages())
            if (m.kind != ui::Dialogs::Kind::Confirmation) // leaving the review asks; the command line does not
                seen.messages << QString::fromLatin1(kinds[int(m.kind)]) + ": " + m.text;
        return seen;
    }

    // Declared before the database so that it exists when the constructor attaches the connection,
    // and outlives it on the way out.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
};

TEST_F(ImportSamplesBothWaysTest, BothWaysSeeTheSameOfEveryRealFile)
{
    const QDir samples(QStringLiteral(ZEPRA_SAMPLES_DIR));
    if (!samples.exists())
        GTEST_SKIP() << "no samples at " << samples.path().toStdString();
    // The number picks the radio button in the dialog and the name goes to the command line; both
    // must mean the same layout. A folder appears once for each account its files are tried with.
    const struct {
        const char *folder;
        int layout;
        const char *layoutName;
        double account;
    } kinds[] = {
        {"cnab240", 0, "febraban", 1}, // the generic layout of bank 1
        {"cnab240", 0, "febraban", 5}, // the Bradesco variant
        {"ofx", 1, "ofx", 1},
        {"ofx", 1, "ofx", 6}, // Itaú, with its account format
    };
    int files = 0;
    int staged = 0;
    for (const auto &kind : kinds) {
        for (const QFileInfo &file : QDir(samples.filePath(kind.folder)).entryInfoList(QDir::Files, QDir::Name)) {
            SCOPED_TRACE(file.fileName().toStdString() + " account " + std::to_string(int(kind.account)));
            // The two ways run one after the other on the same database, so rows left behind by
            // one could change what the other sees.
            const Seen byCommand = commandLine(kind.account, kind.layoutName, file.absoluteFilePath());
            const Seen byDialog = dialog(kind.account, kind.layout, file.absoluteFilePath());
            EXPECT_EQ(byDialog.messages, byCommand.messages);
            EXPECT_EQ(byDialog.entries, byCommand.entries);
            EXPECT_EQ(byDialog.inconsistencies, byCommand.inconsistencies);
            // Every file either stages rows or says why not.
            EXPECT_TRUE(!byCommand.entries.isEmpty() || !byCommand.messages.isEmpty());
            ++files;
            staged += int(byCommand.entries.size());
        }
    }
    // With empty folders the loops would run zero times and the comparisons would pass without
    // checking anything. The same holds if no file staged a row.
    EXPECT_GT(files, 0);
    EXPECT_GT(staged, 0);
    EXPECT_FALSE(database.inTransaction());
}

} // namespace

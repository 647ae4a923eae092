// zepra-host: the ERP shell that runs the bank statement plug-in. It opens
// the database, hands the plug-in its session through zepra.zepra_session,
// loads it and calls its entry points in their order.
//
//   zepra-host [--data FOLDER | --pg CONNINFO] [--plugin PATH] [--language N]
//              [--company N] [--user NAME] [--screenshot FILE.png]
//              [--editor-screenshot FILE.png --statement N]
//              [--import-screenshot FILE.png] [--review-screenshot FILE.png] [--inconsistency-pdf FILE.pdf]
//                  --account N --import-file FILE [--layout febraban|ofx|txt]

#include "src/platform/db/LocalTimeZone.h"
#include "HostWindow.h"
#include "PluginLoader.h"
#include "SessionParameters.h"

#include "db/ServerDatabase.h"
#include "src/platform/db/Connection.h"

#include <QApplication>
#include <QDate>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// The name under which run() opens the connection. runSession() looks it up again by this name,
// and the plug-in receives the name rather than a handle.
const QString kConnectionName = QStringLiteral("zepra_host");
const QString kTitle = QStringLiteral("Zepra ERP");

// Values are kept as the text given on the command line and are converted and checked where they
// are used. For the output files, an empty string means that the output wasn't asked for.
struct Options {
    QString dataFolder;
    QString conninfo;
    QString pluginPath;
    QString language;
    QString company;
    QString user;
    QString screenshot;
    QString editorScreenshot;
    QString listingPdf;
    QString conferencePdf;
    QString importScreenshot;
    QString reviewScreenshot;
    QString inconsistencyPdf;
    QString importFile;
    QString layout;
    QString statement;
    QString account; // with the period, what the screenshot shows
    QString from;
    QString to;
};

// The plug-in path comes in separately because main() has already taken it out of argv. An empty
// result means conflicting options, and main() then returns 2.
std::optional<Options> parse(QApplication &app, const std::optional<QString> &pluginPath)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zepra ERP com o módulo de Lançamento de Extrato Bancário."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Pasta do banco de dados embutido (criado com os dados de "
                                                 "demonstração no primeiro uso)."),
                                  QStringLiteral("PASTA"));
    const QCommandLineOption pg(QStringLiteral("pg"),
                                QStringLiteral("Usa o servidor PostgreSQL desta conexão libpq."),
                                QStringLiteral("CONNINFO"));
    // Declared although main() normally removes this option beforehand: the help text lists it,
    // and its default supplies the path when none was given.
    const QCommandLineOption plugin(QStringLiteral("plugin"),
                                    QStringLiteral("Caminho do módulo (padrão: ao lado do executável)."),
                                    QStringLiteral("ARQUIVO"), zepra::shell::PluginLoader::defaultPath());
    // Because of the default, a run without this option still passes a language on to the plug-in.
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Idioma: 1 português, 2 espanhol, 3 inglês."),
                                      QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Empresa padrão da sessão."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Usuário da sessão no banco embutido (padrão ZEPRA)."),
                                  QStringLiteral("NOME"), QStringLiteral("ZEPRA"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                       QStringLiteral("Abre a tela, grava sua imagem neste PNG e sai."),
                                       QStringLiteral("ARQUIVO.png"));
    const QCommandLineOption editorScreenshot(QStringLiteral("editor-screenshot"),
                                             QStringLiteral("Abre o editor do extrato --statement, grava sua imagem "
                                                            "neste PNG e sai."),
                                             QStringLiteral("ARQUIVO.png"));
    const QCommandLineOption listingPdf(QStringLiteral("listing-pdf"),
                                        QStringLiteral("Imprime a listagem das contas correntes da empresa neste PDF "
                                                       "e sai."),
                                        QStringLiteral("ARQUIVO.pdf"));
    const QCommandLineOption conferencePdf(QStringLiteral("conference-pdf"),
                                           QStringLiteral("Imprime a conferência do extrato --statement neste PDF "
                                                          "e sai."),
                                           QStringLiteral("ARQUIVO.pdf"));
    const QCommandLineOption importScreenshot(
        QStringLiteral("import-screenshot"),
        QStringLiteral("Abre a importação de --import-file para a conta --account, grava a imagem do diálogo "
                       "neste PNG e sai."),
        QStringLiteral("ARQUIVO.png"));
    const QCommandLineOption reviewScreenshot(
        QStringLiteral("review-screenshot"),
        QStringLiteral("Importa --import-file para a conta --account até a tela de revisão, grava sua imagem "
                       "neste PNG e sai sem gravar o extrato."),
        QStringLiteral("ARQUIVO.png"));
    const QCommandLineOption inconsistencyPdf(
        QStringLiteral("inconsistency-pdf"),
        QStringLiteral("Importa --import-file para a conta --account, imprime o relatório de inconsistências neste "
                       "PDF e sai sem gravar o extrato."),
        QStringLiteral("ARQUIVO.pdf"));
    const QCommandLineOption importFile(QStringLiteral("import-file"),
                                        QStringLiteral("Arquivo de extrato das imagens da importação."),
                                        QStringLiteral("ARQUIVO"));
    const QCommandLineOption layout(QStringLiteral("layout"),
                                    QStringLiteral("Layout do arquivo: febraban, ofx ou txt."), QStringLiteral("LAYOUT"),
                                    QStringLiteral("febraban"));
    const QCommandLineOption statement(QStringLiteral("statement"),
                                       QStringLiteral("Extrato (id_extrato_bancario) da conferência."),
                                       QStringLiteral("N"), QStringLiteral("1"));
    // Has no default, unlike the statement: an empty account tells chooseAccount() to leave the
    // screen as it opened.
    const QCommandLineOption account(QStringLiteral("account"),
                                     QStringLiteral("Conta corrente (sequencial_conta_corrente) escolhida na tela "
                                                    "antes da imagem de --screenshot."),
                                     QStringLiteral("N"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("Início do período (DD/MM/AAAA)."),
                                  QStringLiteral("DATA"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Fim do período (DD/MM/AAAA)."),
                                QStringLiteral("DATA"));
    parser.addOptions({data, pg, plugin, language, company, user, screenshot, editorScreenshot, listingPdf, conferencePdf, statement,
                       account, from, to, importScreenshot, reviewScreenshot, inconsistencyPdf, importFile, layout});
    // On --help, an unknown option or a missing value this call prints its message and ends the
    // program itself, so the code below sees only well-formed options.
    parser.process(app);

    if (parser.isSet(data) && parser.isSet(pg)) {
        qCritical("Use --data ou --pg, não os dois.");
        return std::nullopt;
    }
    Options options;
    // The standard location is built from the organization and application names, which therefore
    // have to be set before this function runs.
    options.dataFolder = parser.isSet(data)
        ? parser.value(data)
        : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/embedded");
    options.conninfo = parser.value(pg);
    // A path taken out of argv earlier wins; otherwise the parser supplies its own value or the
    // default beside the executable.
    options.pluginPath = pluginPath.value_or(parser.value(plugin));
    options.language = parser.value(language);
    options.company = parser.value(company);
    options.user = parser.value(user);
    options.screenshot = parser.value(screenshot);
    options.editorScreenshot = parser.value(editorScreenshot);
    options.listingPdf = parser.value(listingPdf);
    options.conferencePdf = parser.value(conferencePdf);
    options.statement = parser.value(statement);
    options.importScreenshot = parser.value(importScreenshot);
    options.reviewScreenshot = parser.value(reviewScreenshot);
    options.inconsistencyPdf = parser.value(inconsistencyPdf);
    options.importFile = parser.value(importFile);
    options.layout = parser.value(layout);
    options.account = parser.value(account);
    options.from = parser.value(from);
    options.to = parser.value(to);
    return options;
}

// The embedded database is created with the demo data on first use.
zepra::db::ConnectionSettings connectionSettings(const Options &options)
{
    zepra::db::ConnectionSettings settings;
    // A conninfo selects PostgreSQL, and the data folder and the user option then play no part in
    // the settings. An empty value for --pg counts as not given and leads to the embedded
    // database.
    if (!options.conninfo.isEmpty()) {
        settings.engine = zepra::db::ConnectionSettings::Engine::PostgreSQL;
        settings.location = options.conninfo;
        return settings;
    }
    // Made absolute because the folder also goes into the server name handed to the plug-in and
    // into the window's text, where a relative path would depend on the working directory.
    const QString folder = QDir(options.dataFolder).absolutePath();
    // This one file decides whether the folder holds a database. If it exists, the folder is used
    // as it is; if the folder is missing or empty, the demo database is created; a folder with
    // other content is refused, so that new files don't get mixed into it.
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("zepra_fin.db")))) {
        if (QDir(folder).exists() && !QDir(folder).isEmpty())
            throw std::runtime_error(
                QStringLiteral("A pasta %1 não está vazia e não tem um banco de dados do Zepra.").arg(folder).toStdString());
        zepra::server::createEmbeddedDatabase(folder);
    }
    settings.engine = zepra::db::ConnectionSettings::Engine::SQLite;
    settings.location = folder;
    settings.userName = options.user;
    return settings;
}

// Gives the prefixed form that tells the engines apart, for example "sqlite:/home/demo/embedded".
// A PostgreSQL conninfo is still complete here; sessionParameters() takes the password out before
// the rows are written.
QString serverName(const zepra::db::ConnectionSettings &settings)
{
    return settings.engine == zepra::db::ConnectionSettings::Engine::PostgreSQL
        ? QStringLiteral("postgresql:") + settings.location
        : QStringLiteral("sqlite:") + settings.location;
}

QString description(const zepra::db::ConnectionSettings &settings, const QString &user, const QString &company)
{
    // This text is shown in the main window, so the conninfo appears without its password.
    const QString where = settings.engine == zepra::db::ConnectionSettings::Engine::PostgreSQL
        ? QStringLiteral("PostgreSQL: %1").arg(zepra::shell::withoutPassword(settings.location))
        : QStringLiteral("Banco embutido: %1").arg(settings.location);
    return QStringLiteral("%1\nUsuário: %2 · Empresa: %3").arg(where, user, company);
}

// The call that opens the screen returns no pointer, so the window is looked up by its object
// name. Hidden windows are passed over, and the result is null if none is visible.
QWidget *openScreen()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("F_ExtratoBancario") && widget->isVisible())
            return widget;
    return nullptr;
}

// The screen's content under a drawn caption bar: offscreen windows have no
// frame, and the caption tells which screen and language this is.
QImage picture(QWidget &screen)
{
    const QImage content = screen.grab().toImage();
    QFont font = screen.font();
    font.setBold(true);
    // The bar is as high as the bold font plus 12 pixels. With a font height of 16 the bar is 28,
    // so content of 800 by 600 gives an image of 800 by 628, and the content is drawn starting at
    // y = 28.
    const int bar = QFontMetrics(font).height() + 12;
    QImage image(content.width(), content.height() + bar, QImage::Format_RGB32);
    QPainter painter(&image);
    const QPalette palette = screen.palette();
    painter.fillRect(0, 0, image.width(), bar, palette.color(QPalette::Highlight));
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.setFont(font);
    painter.drawText(QRect(10, 0, image.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, screen.windowTitle());
    painter.drawImage(0, bar, content);
    return image;
}

// The account and period the options give, chosen on the open screen.
void chooseAccount(QWidget &screen, const Options &options)
{
    // Without an account nothing is chosen, even if a period was given.
    if (options.account.isEmpty())
        return;
    bool ok = false;
    const double account = options.account.toDouble(&ok);
    const QDate today = QDate::currentDate();
    // The default period runs from the first of the current month to today: on 15/03/2024 that is
    // 01/03/2024 to 15/03/2024. Each end can be given alone.
    const QDate from = options.from.isEmpty() ? QDate(today.year(), today.month(), 1)
                                              : QDate::fromString(options.from, QStringLiteral("dd/MM/yyyy"));
    const QDate to = options.to.isEmpty() ? today : QDate::fromString(options.to, QStringLiteral("dd/MM/yyyy"));
    // One message covers an unreadable account and both dates. The order of the two dates is not
    // checked here.
    if (!ok || !from.isValid() || !to.isValid())
        throw std::runtime_error("Use --account N --from DD/MM/AAAA --to DD/MM/AAAA.");
    // Called by name through Qt's meta-object system, so the host needs no header of the plug-in's
    // screen. The argument types must match the method's signature exactly, otherwise the call
    // returns false. The direct connection makes the choice complete before the next statement.
    if (!QMetaObject::invokeMethod(&screen, "escolheConta", Qt::DirectConnection, Q_ARG(double, account),
                                   Q_ARG(QDate, from), Q_ARG(QDate, to)))
        throw std::runtime_error("Esta tela não escolhe contas.");
}

void takeScreenshot(zepra::shell::PluginLoader &plugin, const Options &options)
{
    const QString &file = options.screenshot;
    // Opened non-modally, because the steps below need control back while the screen is up.
    plugin.showExtratoBancario(false);
    // Let the screen lay itself out and load what it shows first.
    for (int i = 0; i < 5; ++i) {
        // Handling an event can post new ones, for layout or loading, so a single pass may not be
        // enough.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    QWidget *screen = openScreen();
    if (!screen)
        throw std::runtime_error("O módulo não abriu a tela de Lançamento de Extrato Bancário.");
    chooseAccount(*screen, options);
    // Choosing an account changes what the screen shows, so pending updates are handled again
    // before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    if (!picture(*screen).save(file, "PNG"))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1.").arg(file).toStdString());
}

// The statement editor over one statement, pictured by the editor itself.
void takeEditorScreenshot(zepra::shell::PluginLoader &plugin, const Options &options)
{
    plugin.showExtratoBancario(false);
    QCoreApplication::processEvents();
    QWidget *screen = openScreen();
    // The editor is sought among the screen's children. A missing screen and a missing editor both
    // end up as null and share the message below.
    QObject *editor = screen ? screen->findChild<QObject *>(QStringLiteral("F_ExtratoBancarioDetalhe")) : nullptr;
    if (!editor)
        throw std::runtime_error("O módulo não abriu o editor de extratos.");
    QString failure;
    // Two kinds of failure are kept apart: a false result means the method could not be called,
    // while a non-empty returned text is the plug-in's own account of what went wrong. The direct
    // connection is needed for the returned value to be filled in by the next line.
    if (!QMetaObject::invokeMethod(editor, "retrataExtrato", Qt::DirectConnection, Q_RETURN_ARG(QString, failure),
                                   Q_ARG(double, options.statement.toDouble()), Q_ARG(QString, options.editorScreenshot)))
        throw std::runtime_error("Este módulo não retrata o editor.");
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

// The import dialog and its review screen over one file, pictured by the
// library from the list screen of the chosen account.
void takeImportScreenshots(zepra::shell::PluginLoader &plugin, const Options &options)
{
    // The position in this list is the number passed to the plug-in: febraban 0, ofx 1, txt 2.
    // Reordering it would select another layout. Letter case doesn't matter, so "OFX" gives 1.
    const QStringList layouts = {QStringLiteral("febraban"), QStringLiteral("ofx"), QStringLiteral("txt")};
    const int layout = int(layouts.indexOf(options.layout.toLower()));
    if (layout < 0)
        throw std::runtime_error(QStringLiteral("Layout desconhecido: %1").arg(options.layout).toStdString());
    if (options.account.isEmpty() || options.importFile.isEmpty())
        throw std::runtime_error("Use --account N e --import-file ARQUIVO com as imagens da importação.");
    plugin.showExtratoBancario(false);
    QCoreApplication::processEvents();
    QWidget *screen = openScreen();
    if (!screen)
        throw std::runtime_error("O módulo não abriu a tela de Lançamento de Extrato Bancário.");
    // The call below carries no account number, so the account has to be chosen on the screen
    // first.
    chooseAccount(*screen, options);
    // The plug-in's library object is found by name among the direct children of the application
    // object, so it must have been created there before this point.
    QObject *library = qApp->findChild<QObject *>(QStringLiteral("ZepraExtratoLibrary"), Qt::FindDirectChildrenOnly);
    QString failure;
    // The three output paths go over in one call, the unset ones as empty strings, so one import
    // can serve several outputs. The input path is made absolute first.
    if (!library
        || !QMetaObject::invokeMethod(library, "pictureImport", Qt::DirectConnection, Q_RETURN_ARG(QString, failure),
                                      Q_ARG(int, layout), Q_ARG(QString, QFileInfo(options.importFile).absoluteFilePath()),
                                      Q_ARG(QString, options.importScreenshot),
                                      Q_ARG(QString, options.reviewScreenshot),
                                      Q_ARG(QString, options.inconsistencyPdf)))
        throw std::runtime_error("Este módulo não retrata a importação.");
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

// The listing print of a browse, through the library's own screen.
void printListing(const QString &file)
{
    // Works through the library object alone; unlike the picture functions, the host opens no
    // screen for it.
    QObject *library = qApp->findChild<QObject *>(QStringLiteral("ZepraExtratoLibrary"), Qt::FindDirectChildrenOnly);
    if (!library)
        throw std::runtime_error("O módulo não está carregado.");
    QString failure;
    if (!QMetaObject::invokeMethod(library, "printAccountListing", Qt::DirectConnection,
                                   Q_RETURN_ARG(QString, failure), Q_ARG(QString, file)))
        throw std::runtime_error("Este módulo não imprime listagens.");
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

// The conference report of one statement, through the library.
void printConference(const QString &statement, const QString &file)
{
    // The id must be a whole number above zero: "12" passes, while "0", "1.5" and "abc" are
    // refused before the plug-in is asked.
    bool ok = false;
    const qint64 id = statement.toLongLong(&ok);
    if (!ok || id <= 0)
        throw std::runtime_error(QStringLiteral("Extrato inválido: %1").arg(statement).toStdString());
    QObject *library = qApp->findChild<QObject *>(QStringLiteral("ZepraExtratoLibrary"), Qt::FindDirectChildrenOnly);
    if (!library)
        throw std::runtime_error("O módulo não está carregado.");
    QString failure;
    if (!QMetaObject::invokeMethod(library, "printConference", Qt::DirectConnection, Q_RETURN_ARG(QString, failure),
                                   Q_ARG(qint64, id), Q_ARG(QString, file)))
        throw std::runtime_error("Este módulo não imprime a conferência.");
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

// Takes "--name VALUE" or "--name=VALUE" out of argv before QApplication
// sees it: Qt claims some names (-plugin) for itself.
std::optional<QString> takeOption(int &argc, char **argv, const char *name)
{
    // Changes argc and argv in place and removes only the first match. A flag that stands last
    // without a value is left for the command line parser to report.
    const std::string flag = std::string("--") + name;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int used = 0;
        QString value;
        if (arg == flag && i + 1 < argc) {
            value = QString::fromLocal8Bit(argv[i + 1]);
            // Counts the argv entries to remove: two when the value is an argument of its own, one
            // when it is joined with an equals sign.
            used = 2;
        } else if (arg.rfind(flag + '=', 0) == 0) {
            value = QString::fromLocal8Bit(arg.substr(flag.size() + 1).c_str());
            used = 1;
        }
        if (used > 0) {
            // The bound includes argv[argc], so the terminating null pointer moves along. From
            // "zepra-host --plugin a.so --pg x" with argc 5, two entries go at i = 1, leaving
            // "zepra-host --pg x" and argc 3.
            for (int j = i; j + used <= argc; ++j)
                argv[j] = argv[j + used];
            argc -= used;
            return value;
        }
    }
    return std::nullopt;
}

bool hasArgument(int argc, char **argv, std::initializer_list<const char *> names)
{
    // Reads the raw arguments because no parser exists yet. "--screenshot" and
    // "--screenshot=a.png" both match, while "--screenshots" doesn't, since the character after
    // the name must be the end or an equals sign.
    for (int i = 1; i < argc; ++i)
        for (const char *name : names)
            if (std::strcmp(argv[i], name) == 0 || (std::strncmp(argv[i], name, std::strlen(name)) == 0
                                                    && argv[i][std::strlen(name)] == '='))
                return true;
    return false;
}

// A screenshot and the help need no display: without a platform chosen they
// run offscreen.
void preferOffscreen(int argc, char **argv)
{
    // A platform chosen through the environment takes precedence, which also allows the picture
    // options to run on a real display.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // An option that writes a file and exits belongs in this list and also in the condition in
    // main() that decides how errors are shown.
    if (hasArgument(argc, argv,
                    {"--screenshot", "--editor-screenshot", "--import-screenshot", "--review-screenshot", "--inconsistency-pdf", "--listing-pdf", "--conference-pdf", "--help", "-h", "-?", "--help-all"}))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runSession(QApplication &app, const Options &options, const zepra::db::ConnectionSettings &settings)
{
    // The false stops Qt from opening the connection here; run() has opened it already and closes
    // it after this function has returned.
    const QSqlDatabase connection = QSqlDatabase::database(kConnectionName, false);
    bool companyOk = false;
    const double company = options.company.toDouble(&companyOk);
    if (!companyOk)
        throw std::runtime_error(QStringLiteral("Empresa inválida: %1").arg(options.company).toStdString());
    zepra::shell::startSession(connection, company);
    // The engine is asked for the login instead of using the --user option, which has no effect on
    // a PostgreSQL connection.
    const QString user = zepra::shell::sessionUser(connection);
    // The rows must be in the table before dbSync() is called, because the plug-in takes its
    // parameters from there.
    zepra::shell::sessionParameters({serverName(settings), user, options.language, options.company})
        .write(connection);

    zepra::shell::PluginLoader plugin(options.pluginPath);
    // Stands before the guard below, so a library that failed to load doesn't get a LibExit call.
    plugin.load();
    // Whatever happens from here, the plug-in gets its LibExit before unloading.
    struct Shutdown {
        zepra::shell::PluginLoader &plugin;
        ~Shutdown()
        {
            // An exception leaving a destructor would terminate the program, so it is only logged.
            // If libExit() throws, unload() is skipped here, and the loader's own destructor,
            // which runs afterwards, unloads the library.
            try {
                plugin.libExit();
                plugin.unload();
            } catch (const std::exception &error) {
                qWarning("%s", error.what());
            }
        }
    } shutdown{plugin};

    plugin.dbSync(kConnectionName);
    // The output modes are tried in this order and the first one set ends the session, so a
    // screenshot request hides a listing request in the same run. The guard still shuts the
    // plug-in down on each return.
    if (!options.screenshot.isEmpty()) {
        takeScreenshot(plugin, options);
        return 0;
    }
    if (!options.editorScreenshot.isEmpty()) {
        takeEditorScreenshot(plugin, options);
        return 0;
    }
    if (!options.importScreenshot.isEmpty() || !options.reviewScreenshot.isEmpty()
        || !options.inconsistencyPdf.isEmpty()) {
        takeImportScreenshots(plugin, options);
        return 0;
    }
    if (!options.listingPdf.isEmpty()) {
        printListing(options.listingPdf);
        return 0;
    }
    if (!options.conferencePdf.isEmpty()) {
        printConference(options.statement, options.conferencePdf);
        return 0;
    }

    // Declared after the guard and therefore destroyed before it, so the window is gone by the
    // time the plug-in is unloaded.
    zepra::shell::HostWindow window(plugin, description(settings, user, options.company));
    window.show();
    // The zero timer fires once exec() is running, so the main window is shown first and an error
    // box has a running event loop. The window is the timer's context, which drops the call if the
    // window no longer exists.
    QTimer::singleShot(0, &window, [&window] { window.openExtratoBancario(false); });
    const int status = app.exec();
    window.hide();
    return status;
}

int run(QApplication &app, const Options &options)
{
    const zepra::db::ConnectionSettings settings = connectionSettings(options);
    zepra::db::openConnection(kConnectionName, settings);
    int status = 0;
    try {
        status = runSession(app, options, settings);
    } catch (...) {
        // By now the stack of runSession() is unwound: its connection handle is gone and the
        // plug-in has been shut down. That order matters, because the plug-in works on this same
        // connection.
        zepra::db::closeConnection(kConnectionName);
        throw;
    }
    zepra::db::closeConnection(kConnectionName);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform when it is constructed.
    preferOffscreen(argc, argv);
    const std::optional<QString> pluginPath = takeOption(argc, argv, "plugin");
    zepra::db::cacheLocalTimeZone();
    QApplication app(argc, argv);
    // Set before parse(), which derives the default data folder from both names.
    QApplication::setOrganizationName(QStringLiteral("zepra"));
    QApplication::setApplicationName(QStringLiteral("zepra-host"));
    const std::optional<Options> options = parse(app, pluginPath);
    if (!options)
        return 2;
    zepra::server::installSqliteRoutines();
    try {
        return run(app, *options);
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        // With any of the seven output options the run is unattended, so the error goes to the log
        // instead of a box that someone would have to close. The exit status is 1 either way.
        if (options->screenshot.isEmpty() && options->editorScreenshot.isEmpty() && options->listingPdf.isEmpty()
            && options->conferencePdf.isEmpty() && options->importScreenshot.isEmpty()
            && options->reviewScreenshot.isEmpty() && options->inconsistencyPdf.isEmpty())
            QMessageBox::critical(nullptr, kTitle, message);
        else
            qCritical("%s", qUtf8Printable(message));
        return 1;
    }
}

#pragma once

#include "ExtratoBancarioLauncher.h"
#include "LibrarySettings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace zepra::search {
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
} // namespace zepra::search
namespace zepra::statement {
class TF_ExtratoBancario;
}

namespace zepra::library {

class TF_Erro;
class TDataModule_Library;

// Library-wide references to the shared objects, set by the start-up and
// cleared by LibExit before each object goes.
extern zepra::search::TF_PesquisaGlobal *F_PesquisaGlobal;
extern zepra::search::TF_PesquisaGlobal2 *F_PesquisaGlobal2;
extern zepra::search::TF_PesquisaGlobal5 *F_PesquisaGlobal5;
extern zepra::search::TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
extern TF_Erro *F_Erro;
extern TDataModule_Library *DataModule_Library;
// The statement screen created last; null once a modal one is freed.
extern QPointer<zepra::statement::TF_ExtratoBancario> F_ExtratoBancario;

// The LANGUAGE parameter as a language number: 1, 2 or 3; anything else is 1.
int languageFromParameter(const QString &value);

// The plug-in while it is loaded: creating it is the start-up block,
// destroying it what unloading frees. It stands for the ERP's application
// object as owner of the shared objects and of every statement screen.
// The host finds it as the child "ZepraExtratoLibrary" of the application.
class SharedObjects : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList databaseParams READ databaseParams)
    Q_PROPERTY(int language READ language)
    Q_PROPERTY(QObject *currentExtratoBancario READ currentExtratoBancario)
    Q_PROPERTY(QStringList sharedObjects READ sharedObjectNames)
    Q_PROPERTY(bool databaseConnected READ databaseConnected)
    Q_PROPERTY(bool databaseAttached READ databaseAttached)
    Q_PROPERTY(qint64 localClockOffsetSeconds READ localClockOffsetSeconds WRITE setLocalClockOffsetSeconds)
public:
    // Needs a QApplication. settingsPath: the deployment settings file.
    explicit SharedObjects(const QString &settingsPath, QObject *parent = nullptr);
    ~SharedObjects() override;

    // The one that is alive, if any.
    static SharedObjects *instance();

    // The three exports. Failures leave as std::exception.
    void DBSync(const char *connectionName);
    void Ex_F_ExtratoBancario(bool modal);
    void LibExit();

    // Runs one statement on "Data_Base" the way a screen's handler runs its
    // work: what the server raises goes to the unhandled-exception handler.
    // The host's end-to-end checks raise real server errors through it.
    Q_INVOKABLE void runStatement(const QString &statement);

    // Prints the listing of the bank-account list into a PDF file; the
    // reason when it could not, empty when it did.
    Q_INVOKABLE QString printAccountListing(const QString &pdfPath);
    // Prints the conference report of one statement into a PDF file; the
    // reason when it could not, empty when it did.
    Q_INVOKABLE QString printConference(qint64 idExtrato, const QString &pdfPath);
    // Pictures the import of a file from the current statement screen: the
    // dialog filled in (layout 0 FEBRABAN, 1 OFX, 2 TXT) and the review
    // screen of the run into PNG files, its inconsistency report into a
    // PDF (an empty name skips one). Nothing
    // is recorded. The reason when it could not, empty when it did.
    Q_INVOKABLE QString pictureImport(int layout, const QString &file, const QString &dialogPng,
                                      const QString &reviewPng, const QString &reportPdf);

    // The clocks and the way screens are shown, for tests.
    ExtratoBancarioLauncher &launcher() { return m_launcher; }
    // The hidden window that owns the library's message boxes (after DBSync).
    QWidget *mainWindow() const { return m_mainWindow; }

    QStringList databaseParams() const;
    int language() const;
    QObject *currentExtratoBancario() const;
    QStringList sharedObjectNames() const;
    bool databaseConnected() const;
    bool databaseAttached() const;
    qint64 localClockOffsetSeconds() const { return m_localClockOffset; }
    void setLocalClockOffsetSeconds(qint64 seconds) { m_localClockOffset = seconds; }

private:
    void ensureMainWindow();

    ExtratoBancarioLauncher m_launcher;
    LibrarySettings m_settings;
    qint64 m_localClockOffset = 0;
    QPointer<QWidget> m_mainWindow;
    QList<QPointer<zepra::statement::TF_ExtratoBancario>> m_screens;
};

} // namespace zepra::library

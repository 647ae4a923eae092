#pragma once

#include "src/import/ImportAccount.h"
#include "src/import/ImportMessage.h"
#include "src/import/ImportRun.h"
#include "src/import/ImportRunContext.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zepra::db {
class Database;
}

namespace zepra::import {

class ImportProgress;

// The file dialog of b_arquivo as the chosen layout sets it up.
struct ImportFileDialog {
    QString title;
    QStringList filters;    // in the dialog's order
    QString selectedFilter; // one of filters
    QString defaultSuffix;  // without the dot
};

// What OK ended with.
struct ImportOkResult {
    enum class Outcome {
        Refused,    // a check before any database work; the dialog stays open
        Stopped,    // the reader's message; the dialog stays open
        Cancelled,  // reconciled days of an OFX file: rolled back, the dialog closes
        HandedOver, // the review screen takes over
    };

    Outcome outcome = Outcome::Refused;
    std::optional<ImportMessage> message;
    // The date check failed: the initial date takes the focus.
    bool focusInitialDate = false;
    ImportRunResult run;
};

// The import dialog TF_ExtratoBancarioImportar without its widgets: the
// file, the layout, the period, the file dialog and the layout document
// it offers, and OK's checks and run. Runs on the database given, the
// host's shared connection.
class ExtratoBancarioImportar {
public:
    // account: the list screen's current account (its Q_Conta and L_Banco);
    // supportSite: the product's support web site, a setting.
    ExtratoBancarioImportar(db::Database &database, ImportAccount account, QString supportSite);

    db::Database &database() const { return m_database; }
    const ImportAccount &account() const { return m_account; }

    QString edArquivo;
    ImportLayout layout = ImportLayout::PadraoFebraban;
    PeriodOption option = PeriodOption::TodaMovimentacao;
    QDate edtDataInicial;
    QDate edtDataFinal;
    // Larger files are refused before they are read (a deployment setting).
    qint64 maxFileBytes = kDefaultMaxImportFileBytes;

    // FormShow: the period edits on today, the whole file.
    void FormShow(const QDate &today);
    // rdgOpcoesImportacaoClick: both dates back to today; enabled only for
    // "Somente período".
    void rdgOpcoesImportacaoClick(PeriodOption chosen, const QDate &today);
    bool datesEnabled() const { return option == PeriodOption::SomentePeriodo; }
    // B_LayoutTXT shows only for the TXT layout.
    bool layoutTxtVisible() const { return layout == ImportLayout::TXT; }

    ImportFileDialog fileDialog() const;
    // The document of the TXT layout on the support site; an invalid URL
    // when the setting is no web address.
    QUrl layoutDocument() const;

    // The run OK would start.
    ImportRunContext context() const;

    // SpeedButton2Click: the date order, a file named, the file there, then
    // the reader of the layout and the account's bank. A run the progress
    // stopped is rolled back and says so; any other failure inside the run
    // rolls back what it wrote and goes on to the caller.
    ImportOkResult SpeedButton2Click(ImportProgress *progress = nullptr);

private:
    db::Database &m_database;
    ImportAccount m_account;
    QString m_supportSite;
};

} // namespace zepra::import

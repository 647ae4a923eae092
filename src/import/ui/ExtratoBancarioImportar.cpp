/*
 * Holds what the user chose for an import and turns it into a run. The public fields are edited
 * from outside, and context() copies them into a run context as they stand at that moment.
 * SpeedButton2Click checks that context, picks the reader for the layout and bank, runs it and
 * maps the way it ended to what the dialog does next. The layout field steers the file dialog, the
 * context and the reader alike. Both dates are null until FormShow or rdgOpcoesImportacaoClick
 * sets them.
 */
#include "ExtratoBancarioImportar.h"

#include "src/import/ImportFormatChoice.h"
#include "src/import/ImportProgress.h"

namespace zepra::import {

ExtratoBancarioImportar::ExtratoBancarioImportar(db::Database &database, ImportAccount account, QString supportSite)
    : m_database(database), m_account(std::move(account)), m_supportSite(std::move(supportSite))
{
}

void ExtratoBancarioImportar::FormShow(const QDate &today)
{
    edtDataInicial = today;
    edtDataFinal = today;
    option = PeriodOption::TodaMovimentacao;
}

// Both dates are reset whichever option is chosen, so a period typed earlier is lost when the user
// switches to another option and back.
void ExtratoBancarioImportar::rdgOpcoesImportacaoClick(PeriodOption chosen, const QDate &today)
{
    option = chosen;
    edtDataInicial = today;
    edtDataFinal = today;
}

ImportFileDialog ExtratoBancarioImportar::fileDialog() const
{
    ImportFileDialog dialog;
    dialog.title = QStringLiteral("Selecione o arquivo a ser importado");
    dialog.filters = {QStringLiteral("Arquivos Texto (*.ret)"), QStringLiteral("Arquivos Texto (*.txt)"),
                      QStringLiteral("Arquivos OFX (*.ofx)"), QStringLiteral("Todos (*.*)")};
    // The indexes follow the order of the filter list above: OFX takes index 2, TXT index 1. A
    // filter inserted there shifts them.
    switch (layout) {
    case ImportLayout::PadraoFebraban:
        dialog.defaultSuffix = QStringLiteral("ret");
        dialog.selectedFilter = dialog.filters.at(0);
        break;
    case ImportLayout::OFX:
        dialog.defaultSuffix = QStringLiteral("ofx");
        dialog.selectedFilter = dialog.filters.at(2);
        break;
    case ImportLayout::TXT:
        dialog.defaultSuffix = QStringLiteral("txt");
        dialog.selectedFilter = dialog.filters.at(1);
        break;
    }
    return dialog;
}

QUrl ExtratoBancarioImportar::layoutDocument() const
{
    // Only a web address goes to the shell: the setting is outside input.
    const QUrl site(m_supportSite.trimmed(), QUrl::StrictMode);
    // Text without a scheme, such as a bare host name, parses as a path with no host and gives an
    // empty URL here. QUrl lower-cases the scheme, so one typed in capitals still matches.
    if (!site.isValid() || site.host().isEmpty()
        || (site.scheme() != QLatin1String("https") && site.scheme() != QLatin1String("http")))
        return {};
    QUrl document = site;
    QString path = site.path();
    // A site path of /erp/ and one of /erp both end up as /erp/leiame/..., without a double slash.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    document.setPath(path + QStringLiteral("/leiame/LayoutExtatoBancarioTXT.pdf"));
    // Otherwise a query or fragment in the setting would be carried over to the document's
    // address.
    document.setQuery(QString());
    document.setFragment(QString());
    return document;
}

ImportRunContext ExtratoBancarioImportar::context() const
{
    ImportRunContext context;
    context.Sequencial_Conta_Corrente = m_account.Sequencial_Conta_Corrente;
    context.sequencial_agencia = m_account.sequencial_agencia;
    context.bankCodeText = m_account.bankCodeText;
    context.layout = layout;
    context.filePath = edArquivo;
    context.periodOption = option;
    context.initialDate = edtDataInicial;
    context.finalDate = edtDataFinal;
    context.maxFileBytes = maxFileBytes;
    return context;
}

ImportOkResult ExtratoBancarioImportar::SpeedButton2Click(ImportProgress *progress)
{
    ImportOkResult result;
    ImportRunContext runContext = context();
    runContext.progress = progress;
    if (std::optional<ImportMessage> refused = runContext.checkBeforeRun()) {
        // The check hands back only a message, so the date order is tested again to know whether
        // the focus should move. Equal dates do not count as a wrong order. The outcome keeps its
        // default, Refused.
        result.focusInitialDate = runContext.periodOption == PeriodOption::SomentePeriodo
            && runContext.finalDate < runContext.initialDate;
        result.message = std::move(refused);
        return result;
    }

    const std::unique_ptr<ImportFormat> format = formatFor(m_database, layout, m_account.bankCodeText);
    try {
        // The run's own guard rolls back whatever it wrote when it throws.
        result.run = ImportRun(m_database, runContext).run(*format);
    } catch (const ImportCancelled &stop) {
        // The user stopped it: the dialog stays open.
        result.outcome = ImportOkResult::Outcome::Stopped;
        result.message = ImportMessage::information(QString::fromUtf8(stop.what()));
        return result;
    }
    // Only the first message is lifted out for the dialog; the full list stays in result.run.
    if (!result.run.messages.isEmpty())
        result.message = result.run.messages.first();
    switch (result.run.outcome) {
    case ImportRunResult::Outcome::Stopped:
        result.outcome = ImportOkResult::Outcome::Stopped;
        break;
    case ImportRunResult::Outcome::Cancelled:
        result.outcome = ImportOkResult::Outcome::Cancelled;
        break;
    case ImportRunResult::Outcome::HandedOver:
        result.outcome = ImportOkResult::Outcome::HandedOver;
        break;
    }
    return result;
}

} // namespace zepra::import

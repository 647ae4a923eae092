/*
 * Connects the statement list screen to the import dialog. abreImportacao returns a callable that,
 * on each run, reads the account anew from the screen, opens the dialog on the screen's database
 * and runs it, or hands it to mostra instead.
 */
#include "ImportacaoExtrato.h"

#include "src/import/ui/TF_ExtratoBancarioImportar.h"
#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"
#include "src/statement/ExtratoBancarioList.h"

#include <QLabel>

namespace zepra::library {

import::ImportAccount contaDaLista(statement::TF_ExtratoBancario &screen)
{
    import::ImportAccount account;
    account.Sequencial_Conta_Corrente = screen.Sequencial_Conta_Corrente().toDouble();
    account.bankCodeText = screen.L_Banco->text();
    db::Query &conta = screen.lista().Q_Conta;
    auto texto = [&conta](const char *name) {
        // An inactive or empty query, or a missing column, gives an empty text, so the account can
        // be built with no current row.
        const db::Field *field = conta.isActive() && !conta.isEmpty() ? conta.findField(QString::fromLatin1(name))
                                                                       : nullptr;
        return field ? field->displayText() : QString();
    };
    if (conta.isActive() && !conta.isEmpty())
        if (const db::Field *agencia = conta.findField(QStringLiteral("sequencial_agencia")))
            account.sequencial_agencia = agencia->asFloat();
    account.CONTADIGITO = texto("CONTADIGITO");
    account.CODIGO_BANCO = texto("CODIGO_BANCO");
    account.CODIGO_AGENCIA = texto("CODIGO_AGENCIA");
    return account;
}

statement::TF_ExtratoBancario::AbreImportacao abreImportacao(LibrarySettings settings, MostraImportacao mostra)
{
    // The closure outlives this call, so it owns its settings and mostra. The dialog is a local of
    // the closure and is destroyed when the run ends.
    return [settings = std::move(settings), mostra = std::move(mostra)](statement::TF_ExtratoBancario &screen) {
        import::TF_ExtratoBancarioImportar dialog(screen.lista().database(), contaDaLista(screen), settings.supportSite,
                                                  &screen);
        dialog.logica().maxFileBytes = settings.maxImportFileBytes;
        if (mostra)
            mostra(dialog);
        else
            dialog.exec();
    };
}

} // namespace zepra::library

/*
 * Derives the state of the list's buttons from plain values, without touching a widget. The two
 * botoes functions overwrite only the members they decide, so the struct carries earlier values
 * from call to call. Both end in HabilitaImportar, which picks the width from the caption, so a
 * new caption has to be set before it.
 */
#include "ExtratoBancarioBotoes.h"

namespace zepra::statement {

void HabilitaImportar(BotaoImportar &botao, bool enable)
{
    botao.enabled = enable;
    botao.width = botao.caption == kCaptionDesfazerImportar ? 110 : 57;
}

bool bancoInformado(const QString &lBanco)
{
    // Trimmed first, so a dash with blanks around it also counts as no bank.
    const QString banco = lBanco.trimmed();
    return !banco.isEmpty() && banco != QLatin1String("-");
}

void botoesDaLinha(BotoesExtrato &botoes, const QString &situacao, const QString &origem, bool noDelete,
                   const QString &lBanco)
{
    const bool conciliado = situacao == QLatin1String("C");
    botoes.exclui = !conciliado && !noDelete;
    botoes.alteraCaption = conciliado ? kCaptionDetalhes : kCaptionAltera;
    botoes.desfazerConciliacao = conciliado || situacao == QLatin1String("D");

    if (!botoes.exclui) {
        // The caption stays as an earlier row left it; only the button is disabled.
        HabilitaImportar(botoes.importar, false);
        return;
    }
    const bool automatico = origem == QLatin1String("A");
    if (!bancoInformado(lBanco)) {
        HabilitaImportar(botoes.importar, false);
        return;
    }
    botoes.importar.caption = automatico ? kCaptionDesfazerImportar : kCaptionImportar;
    HabilitaImportar(botoes.importar, true);
}

void botoesAposRecarregar(BotoesExtrato &botoes, bool temLinhas, const QString &lBanco)
{
    if (!temLinhas && bancoInformado(lBanco)) {
        botoes.importar.caption = kCaptionImportar;
        HabilitaImportar(botoes.importar, true);
    } else {
        HabilitaImportar(botoes.importar, false);
    }
}

} // namespace zepra::statement

#pragma once

#include <QString>

// Which commands of the statement list may run, as plain values the screen
// copies onto its buttons.
namespace zepra::statement {

inline const QString kCaptionImportar = QStringLiteral("I&mportar");
inline const QString kCaptionDesfazerImportar = QStringLiteral("Desfazer I&mportar");
inline const QString kCaptionAltera = QStringLiteral("&Altera");
inline const QString kCaptionDetalhes = QStringLiteral("Det&alhes");

struct BotaoImportar {
    bool enabled = false;
    QString caption = kCaptionImportar;
    int width = 57;

    bool operator==(const BotaoImportar &) const = default;
};

struct BotoesExtrato {
    bool novo = false;
    bool exclui = false; // Exclui1 of the pop-up menu follows it
    QString alteraCaption = kCaptionAltera;
    bool desfazerConciliacao = false;
    BotaoImportar importar;

    bool operator==(const BotoesExtrato &) const = default;
};

// HabilitaImportar: the wider button for the longer caption.
void HabilitaImportar(BotaoImportar &botao, bool enable);

// A bank code is shown: neither empty nor the "-" of an empty label.
bool bancoInformado(const QString &lBanco);

// The current statement changed (MainTableAfterScroll): by its state and
// origin (a null origin is manual), the delete right and the bank shown.
void botoesDaLinha(BotoesExtrato &botoes, const QString &situacao, const QString &origem, bool noDelete,
                   const QString &lBanco);

// After the list was reopened: an empty list of an account with a bank
// offers the import; a list with rows waits for a row to be chosen.
void botoesAposRecarregar(BotoesExtrato &botoes, bool temLinhas, const QString &lBanco);

} // namespace zepra::statement

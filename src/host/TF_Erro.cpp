/*
 * Keeps an exception's raw text in the form and shows it in an error box over the active window;
 * the form's own title follows the language.
 */
#include "TF_Erro.h"

#include "src/platform/ui/Dialogs.h"

#include <QApplication>
#include <QEvent>

namespace zepra::host {

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    retranslate();
}

void TF_Erro::Translate(const std::exception &E)
{
    // The bytes of what() are read as UTF-8.
    sMensagemTecnica = QString::fromUtf8(E.what());
    ui::message(ui::Dialogs::Kind::Error, sMensagemTecnica, ui::Dialogs::Ok, QApplication::activeWindow());
}

void TF_Erro::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_Erro::retranslate()
{
    setWindowTitle(tr("Mensagem"));
}

} // namespace zepra::host

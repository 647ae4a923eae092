#include "TF_PesquisaGlobal2.h"

#include <QEvent>

namespace zepra::search {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    retranslate();
}

void TF_PesquisaGlobal2::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_PesquisaGlobal2::retranslate()
{
    setWindowTitle(tr("Pesquisa"));
}

} // namespace zepra::search

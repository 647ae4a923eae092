#include "TF_PesquisaGlobal5.h"

#include <QEvent>

namespace zepra::search {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    retranslate();
}

void TF_PesquisaGlobal5::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_PesquisaGlobal5::retranslate()
{
    setWindowTitle(tr("Pesquisa"));
}

} // namespace zepra::search

#include "TF_PesquisaGlobal.h"

#include <QEvent>

namespace zepra::search {

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    retranslate();
}

void TF_PesquisaGlobal::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_PesquisaGlobal::retranslate()
{
    setWindowTitle(tr("Pesquisa"));
}

} // namespace zepra::search

#include "TF_PesquisaGlobal5Report.h"

#include <QEvent>

namespace zepra::search {

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    retranslate();
}

void TF_PesquisaGlobal5Report::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_PesquisaGlobal5Report::retranslate()
{
    setWindowTitle(tr("Pesquisa"));
}

} // namespace zepra::search

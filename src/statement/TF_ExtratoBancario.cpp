#include "TF_ExtratoBancario.h"

#include <QEvent>

namespace zepra::statement {

TF_ExtratoBancario::TF_ExtratoBancario(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_ExtratoBancario"));
    resize(800, 500);
    retranslate();
}

void TF_ExtratoBancario::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void TF_ExtratoBancario::retranslate()
{
    setWindowTitle(tr("Lançamento de Extrato Bancário"));
}

} // namespace zepra::statement

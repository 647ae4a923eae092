#include "TF_ExtratoBancarioDetalhe.h"

#include "src/platform/ui/DBDateEdit.h"
#include "src/platform/ui/DBEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zepra::statement {

TF_ExtratoBancarioDetalhe::TF_ExtratoBancarioDetalhe(db::Query &mainTable, QWidget *parent)
    : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_ExtratoBancarioDetalhe"));
    auto *painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    auto *grade = new QGridLayout(painel);
    grade->setContentsMargins(8, 8, 8, 8);

    auto edit = [&](const char *name, const char *field, bool readOnly) {
        auto *e = new ui::DBEdit(painel);
        e->setObjectName(QLatin1String(name));
        e->setDataField(&mainTable, QLatin1String(field));
        // Shown for reference: the account comes from the list, the state
        // and origin from the reconciliation and the import.
        e->setReadOnly(readOnly);
        return e;
    };
    DBEdit_NumeroConta = edit("DBEdit_NumeroConta", "NUMERO_CONTA", true);
    DBEdit_NomeConta = edit("DBEdit_NomeConta", "NOME_CONTA", true);
    DBEdit_DataMovimento = new ui::DBDateEdit(painel);
    DBEdit_DataMovimento->setObjectName(QStringLiteral("DBEdit_DataMovimento"));
    DBEdit_DataMovimento->setDataField(&mainTable, QStringLiteral("DATA_MOVIMENTO"));
    DBEdit_Situacao = edit("DBEdit_Situacao", "SITUACAO", true);
    DBEdit_Origem = edit("DBEdit_Origem", "ORIGEM", true);
    for (QWidget *w : {static_cast<QWidget *>(DBEdit_NumeroConta), static_cast<QWidget *>(DBEdit_NomeConta),
                       static_cast<QWidget *>(DBEdit_Situacao), static_cast<QWidget *>(DBEdit_Origem)})
        w->setFocusPolicy(Qt::NoFocus);
    DBEdit_NumeroConta->setMaximumWidth(120);
    DBEdit_DataMovimento->setMaximumWidth(120);
    DBEdit_Situacao->setMaximumWidth(40);
    DBEdit_Origem->setMaximumWidth(40);
    FirstTabField = DBEdit_DataMovimento;

    m_labelConta = new QLabel(painel);
    m_labelData = new QLabel(painel);
    m_labelSituacao = new QLabel(painel);
    m_labelOrigem = new QLabel(painel);
    grade->addWidget(m_labelConta, 0, 0);
    grade->addWidget(DBEdit_NumeroConta, 0, 1);
    grade->addWidget(DBEdit_NomeConta, 0, 2, 1, 3);
    grade->addWidget(m_labelData, 1, 0);
    grade->addWidget(DBEdit_DataMovimento, 1, 1);
    grade->addWidget(m_labelSituacao, 1, 2);
    grade->addWidget(DBEdit_Situacao, 1, 3);
    grade->addWidget(m_labelOrigem, 2, 2);
    grade->addWidget(DBEdit_Origem, 2, 3);
    grade->setColumnStretch(4, 1);
    toolBar().formLayout()->addWidget(painel);
    toolBar().formLayout()->addStretch(1);
    retranslate();
    resize(560, 220);
}

void TF_ExtratoBancarioDetalhe::retranslate()
{
    setWindowTitle(tr("Extrato Bancário"));
    m_labelConta->setText(tr("Conta Corrente"));
    m_labelData->setText(tr("Data"));
    m_labelSituacao->setText(tr("Situação"));
    m_labelOrigem->setText(tr("Origem"));
}

void TF_ExtratoBancarioDetalhe::changeEvent(QEvent *event)
{
    TF_DetailGrid5::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_labelConta)
        retranslate();
}

} // namespace zepra::statement

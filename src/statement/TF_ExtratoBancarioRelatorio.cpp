/*
 * Lets the user print or preview one of two bank statement reports. Both constructors end in
 * monta, which builds the radio buttons and their texts. Either toolbar button reaches
 * B_VisualizaClick, which hands the account to the checked report, opens its data, and then uses
 * the sender to pick preview or print. conferenciaPdf goes around the window and works on a report
 * object of its own.
 */
#include "TF_ExtratoBancarioRelatorio.h"

#include "ExtratoBancarioConferencia.h"
#include "ExtratoBancarioListagem.h"
#include "src/framework/TF_Relatorio_Default5.h"
#include "src/platform/report/ReportDevices.h"
#include "src/platform/ui/SpeedButton.h"

#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

namespace zepra::statement {

// Only addresses are kept and the owning pointers stay empty, so both reports must outlive this
// window.
TF_ExtratoBancarioRelatorio::TF_ExtratoBancarioRelatorio(ExtratoBancarioListagem &listagem,
                                                         ExtratoBancarioConferencia &conferencia, QWidget *parent)
    : TF_Print_Form5(parent)
    , m_listagem(&listagem)
    , m_conferencia(&conferencia)
{
    monta();
}

// The owning pointers are declared before the plain ones in the class, so they are filled by the
// time get() is called. Swapping the declarations would break this.
TF_ExtratoBancarioRelatorio::TF_ExtratoBancarioRelatorio(db::Database &database, QWidget *parent)
    : TF_Print_Form5(parent)
    , m_listagemPropria(std::make_unique<ExtratoBancarioListagem>(database))
    , m_conferenciaPropria(std::make_unique<ExtratoBancarioConferencia>(database))
    , m_listagem(m_listagemPropria.get())
    , m_conferencia(m_conferenciaPropria.get())
{
    monta();
}

// Defined here because the unique_ptr members need the complete report classes, which the header
// only forward declares.
TF_ExtratoBancarioRelatorio::~TF_ExtratoBancarioRelatorio() = default;

void TF_ExtratoBancarioRelatorio::monta()
{
    setObjectName(QStringLiteral("F_ExtratoBancarioRelatorio"));
    // The choice sits in a panel of its own below the toolbar, which keeps
    // the form's full width.
    auto *painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    auto *escolha = new QVBoxLayout(painel);
    escolha->setContentsMargins(24, 16, 24, 16);
    escolha->setSpacing(10);
    RB_Listagem = new QRadioButton(painel);
    RB_Listagem->setObjectName(QStringLiteral("RB_Listagem"));
    RB_Conferencia = new QRadioButton(painel);
    RB_Conferencia->setObjectName(QStringLiteral("RB_Conferencia"));
    // Radio buttons under one parent exclude each other, so a report is chosen from the start.
    RB_Listagem->setChecked(true);
    escolha->addWidget(RB_Listagem);
    escolha->addWidget(RB_Conferencia);

    // The stretch after the panel takes the spare height and keeps the choice at the top.
    QVBoxLayout *layout = toolBar().formLayout();
    layout->addWidget(painel);
    layout->addStretch(1);
    retranslateUi();
}

void TF_ExtratoBancarioRelatorio::B_ImprimeClick(QObject *Sender)
{
    // The print button shares the preview button's handler.
    B_VisualizaClick(Sender);
}

void TF_ExtratoBancarioRelatorio::B_VisualizaClick(QObject *Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    report::ReportLayout *relatorio = nullptr;
    if (RB_Listagem->isChecked()) {
        // Copied on each click, before opening, so a changed account takes effect at the next
        // print.
        m_listagem->SequencialContaCorrente = SequencialContaCorrente;
        m_listagem->abreConta();
        relatorio = &m_listagem->ppReport1;
    } else if (RB_Conferencia->isChecked()) {
        m_conferencia->SequencialContaCorrente = SequencialContaCorrente;
        m_conferencia->abre();
        relatorio = &m_conferencia->ppReportConferencia;
    }
    if (!relatorio)
        return;
    // Any sender other than B_Visualiza prints.
    if (Sender == static_cast<QObject *>(B_Visualiza))
        framework::showPreview(*relatorio, this);
    else
        framework::printDocument(framework::generateReport(*relatorio), this);
}

QString TF_ExtratoBancarioRelatorio::conferenciaPdf(db::Database &database, qint64 idExtrato, const QString &path)
{
    try {
        ExtratoBancarioConferencia conferencia(database);
        conferencia.Id_Extrato_Bancario = double(idExtrato);
        conferencia.abre();
        QString error;
        // The general message is used only when the renderer gives no reason of its own.
        if (!report::renderToPdf(framework::generateReport(conferencia.ppReportConferencia), path, &error))
            return error.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo %1").arg(path) : error;
        return {};
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

void TF_ExtratoBancarioRelatorio::retranslateUi()
{
    TF_Print_Form5::retranslateUi();
    setWindowTitle(tr("Imprime Extrato Bancário"));
    // The base constructor retranslates before the buttons exist.
    if (RB_Listagem)
        RB_Listagem->setText(tr("Listagem"));
    if (RB_Conferencia)
        RB_Conferencia->setText(tr("Conferência"));
}

} // namespace zepra::statement

/*
 * Lets the user pick a format and a target path, then hands the export to the writer for that
 * format. The constructor places the fields in the inherited tool bar's form layout. The path edit
 * caminho is the shared state: b_arquivoClick fills it from the save dialog, or the user types
 * into it, and B_LocalizaClick reads it. The caller binds Q_Registro and exportar_pdf before
 * saving, because a format whose source is unset is skipped.
 */
#include "TF_RelatorioExportar.h"

#include "src/platform/ui/Dialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zepra::framework {

namespace {
// These texts both fill the combo and are compared with its current text on saving. They do not go
// through tr(), so a change of language cannot break that comparison.
const QString kExcel = QStringLiteral("Excel");
const QString kPdf = QStringLiteral("PDF");
} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent)
    : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    b_detalhe->hide();
    b_imprime->hide();

    auto *fields = new QWidget(this);
    auto *grid = new QGridLayout(fields);
    Label1 = new QLabel(fields);
    Label1->setObjectName(QStringLiteral("Label1"));
    cxComboFormaExportar = new QComboBox(fields);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({kExcel, kPdf});
    cxComboFormaExportar->setFixedWidth(219);
    Label11 = new QLabel(fields);
    Label11->setObjectName(QStringLiteral("Label11"));
    caminho = new QLineEdit(fields);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setFixedWidth(331);
    b_arquivo = new QToolButton(fields);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setText(QStringLiteral("..."));
    Label1->setBuddy(cxComboFormaExportar);
    Label11->setBuddy(caminho);

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxComboFormaExportar, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(Label11, 2, 0);
    grid->addWidget(caminho, 3, 0);
    grid->addWidget(b_arquivo, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    toolBar().formLayout()->addWidget(fields);
    toolBar().formLayout()->addStretch();

    connect(b_arquivo, &QToolButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { b_arquivoClick(); }); });

    resize(489, 168);
    retranslateUi();
}

void TF_RelatorioExportar::FormShow()
{
    TF_Consult_Form5::FormShow();
    // Each showing starts on Excel again, whatever was chosen before, while the path keeps its
    // last text.
    cxComboFormaExportar->setCurrentIndex(cxComboFormaExportar->findText(kExcel));
}

void TF_RelatorioExportar::b_arquivoClick()
{
    QString chosen = ui::Dialogs::instance().saveFileName(
        tr("Salvar como"), caminho->text(), tr("Planilha do Excel (*.xlsx);;Todos os arquivos (*)"), this);
    // An empty name means the user cancelled, so the path already entered stays. Otherwise
    // "vendas" becomes "vendas.xlsx", while "vendas.csv" has a suffix and is kept.
    if (chosen.isEmpty())
        return;
    // The default extension, as the save dialog adds it to a bare name.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".xlsx");
    caminho->setText(chosen);
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        ui::message(ui::Dialogs::Kind::Information,
                    QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                    ui::Dialogs::Ok, this);
        caminho->setFocus();
        return;
    }
    const QString forma = cxComboFormaExportar->currentText();
    if (forma == kPdf) {
        if (exportar_pdf)
            exportar_pdf(caminho->text() + QStringLiteral(".pdf"));
    } else if (forma == kExcel && Q_Registro) {
        m_export.exportar_excel2(*Q_Registro, caminho->text());
    }
}

void TF_RelatorioExportar::retranslateUi()
{
    TF_Consult_Form5::retranslateUi();
    setWindowTitle(tr("Exportar"));
    B_Localiza->setCaption(tr("&Salvar"));
    B_Localiza->setHint(tr("Salvar"));
    // Label1 answers for both labels: the constructor creates them together, and until then both
    // are null.
    if (Label1) {
        Label1->setText(tr("Formato"));
        Label11->setText(tr("Caminho"));
    }
}

} // namespace zepra::framework

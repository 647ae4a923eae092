/*
 * Provides the common window for choosing a report's parameters and starting its preview or
 * printing. A click goes from the slot to ExecutaVisualiza or ExecutaImprime and on to runGuarded,
 * which makes the edited control give up its value, sets BotaoClicado and calls the virtual
 * handler a descendant overrides. A refused value or a second click ends the click through
 * SilentAbort. The export methods pass their work to the form's one QueryExport, except the PDF,
 * which is rendered from the report layout.
 */
#include "TF_Print_Form5.h"

#include "EnterAsTab.h"
#include "KeyPreview.h"
#include "TF_RelatorioExportar.h"
#include "TF_Relatorio_Default5.h"
#include "src/platform/report/ReportDevices.h"
#include "src/platform/ui/DBEdit.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <stdexcept>

namespace zepra::framework {

TF_Print_Form5::TF_Print_Form5(QWidget *parent)
    : QDialog(parent)
    , m_toolBar(this)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    // A single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(481, 199);

    B_Visualiza = m_toolBar.addButton(QStringLiteral("B_Visualiza"), QString(), QString(),
                                      QStringLiteral("document-print-preview"), QStyle::SP_FileDialogContentsView);
    B_Imprime = m_toolBar.addButton(QStringLiteral("B_Imprime"), QString(), QString(),
                                    QStringLiteral("document-print"), QStyle::SP_DialogSaveButton);
    B_Exportar = m_toolBar.addButton(QStringLiteral("B_Exportar"), QString(), QString(),
                                     QStringLiteral("document-export"), QStyle::SP_DriveFDIcon);
    B_Envia = m_toolBar.addButton(QStringLiteral("B_Envia"), QString(), QString(),
                                  QStringLiteral("mail-send"), QStyle::SP_ArrowRight);
    ToolButton1 = m_toolBar.addDivider(QStringLiteral("ToolButton1"));
    B_Sair = m_toolBar.addButton(QStringLiteral("B_Sair"), QString(), QString(),
                                 QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton);
    // Neither hidden button is connected to a handler here, so a descendant that shows one has to
    // connect it as well.
    B_Exportar->hide();
    B_Envia->hide();
    retranslateUi();

    connect(B_Sair, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_SairClick(B_Sair); }); });

    // The lambda calls the virtual FormKeyPress, so a descendant's override takes effect without
    // installing anything again.
    new KeyPreview(this, [this](QKeyEvent *event) { return FormKeyPress(event); });

    // During construction this runs the version of this class and not a descendant's override,
    // which is why a descendant calls its own.
    FormCreate();
}

void TF_Print_Form5::FormCreate()
{
    // The buttons reach the descendant's handlers only through the guard.
    connect(B_Visualiza, &QAbstractButton::clicked, this, &TF_Print_Form5::visualizaClicked, Qt::UniqueConnection);
    // Qt can recognise a repeated connection only for member functions, not for lambdas. That is
    // why the two clicks go to named slots: a second FormCreate then adds no second connection,
    // and one click still runs the report once.
    connect(B_Imprime, &QAbstractButton::clicked, this, &TF_Print_Form5::imprimeClicked, Qt::UniqueConnection);
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow() {}

bool TF_Print_Form5::FormKeyPress(QKeyEvent *event)
{
    return handleEnterAsTab(this, event, EnterAsTabRule::DetailGrid);
}

void TF_Print_Form5::B_VisualizaClick(QObject *) {}

void TF_Print_Form5::B_ImprimeClick(QObject *) {}

void TF_Print_Form5::B_SairClick(QObject *)
{
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject *)
{
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject *)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.exec();
}

void TF_Print_Form5::exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas)
{
    m_export.exportar_excel(Q_Registro, caminho, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_excel2(db::Query &Q_Registro, const QString &caminho)
{
    m_export.exportar_excel2(Q_Registro, caminho);
}

void TF_Print_Form5::exportar_excel_filtro_fields(db::Query &Q_Registro, const QString &pFields,
                                                  const QString &caminho)
{
    m_export.exportar_excel_filtro_fields(Q_Registro, pFields, caminho);
}

void TF_Print_Form5::exportar_csv_filtro_fields(db::Query &DataSet, const QString &caminho,
                                                const QString &pJsonArrayStr)
{
    m_export.exportar_csv_filtro_fields(DataSet, caminho, pJsonArrayStr);
}

// When the user declines to overwrite, it returns with nothing written and no message. A failed
// rendering becomes an exception carrying the renderer's text, so the success message appears only
// after the file was written.
void TF_Print_Form5::exportar_pdf(report::ReportLayout &ppRelatorio, const QString &caminho)
{
    if (!m_export.confirmaSobrescrever(caminho))
        return;
    QString error;
    if (!report::renderToPdf(ppRelatorio, caminho, &error))
        throw std::runtime_error(error.toStdString());
    m_export.informaSucesso();
}

void TF_Print_Form5::exportar_relatorio(db::Query &Q_Registro, report::ReportLayout *ppRelatorio,
                                        int NumeroTotalColunas)
{
    // The dialog receives plain pointers to the query and the report. They stay valid because exec
    // blocks until it closes and the dialog is destroyed on return.
    TF_RelatorioExportar dialog(this);
    dialog.Q_Registro = &Q_Registro;
    dialog.NumeroTotalColunas = NumeroTotalColunas;
    if (ppRelatorio)
        dialog.exportar_pdf = [this, ppRelatorio](const QString &path) { exportar_pdf(*ppRelatorio, path); };
    dialog.exec();
}

void TF_Print_Form5::Preview(QObject *, report::ReportLayout &Report)
{
    showPreview(Report, this);
}

void TF_Print_Form5::visualizaClicked()
{
    // The exceptions of runGuarded, SilentAbort among them, must end here, since this slot is
    // called from Qt's signal delivery.
    ui::UnhandledExceptions::run([this] { ExecutaVisualiza(B_Visualiza); });
}

void TF_Print_Form5::imprimeClicked()
{
    ui::UnhandledExceptions::run([this] { ExecutaImprime(B_Imprime); });
}

void TF_Print_Form5::ExecutaVisualiza(QObject *Sender)
{
    runGuarded(Sender, &TF_Print_Form5::B_VisualizaClick);
}

void TF_Print_Form5::ExecutaImprime(QObject *Sender)
{
    runGuarded(Sender, &TF_Print_Form5::B_ImprimeClick);
}

// Calls the handler through a member pointer, which for a virtual method reaches the descendant's
// override.
void TF_Print_Form5::runGuarded(QObject *Sender, void (TF_Print_Form5::*handler)(QObject *))
{
    // Done before the flag is set: if a control refuses its value, the exception leaves
    // BotaoClicado false and the user can correct the value and click again.
    leaveActiveControl();
    // A click that arrives while the report runs (its preview lets events
    // through) is dropped without a word.
    if (BotaoClicado)
        throw ui::SilentAbort();
    BotaoClicado = true;
    // Clears the flag when the handler returns and also when it throws, so a failed report does
    // not block the buttons. It is created after the check above, so a dropped second click cannot
    // clear the flag of the report still running.
    struct Release {
        bool &flag;
        ~Release() { flag = false; }
    } release{BotaoClicado};
    (this->*handler)(Sender);
}

void TF_Print_Form5::leaveActiveControl()
{
    QWidget *control = QApplication::focusWidget();
    // Nothing to leave when no control has the focus, when the form itself has it, or when it lies
    // in another window.
    if (!control || control == this || !isAncestorOf(control))
        return;
    // A refused text raises here, before anything runs on it.
    if (auto *edit = qobject_cast<ui::DBEdit *>(control))
        edit->updateRecord();
    // Losing the focus makes the control run its exit handling, which a click alone would not
    // ensure if the button does not take the focus.
    control->clearFocus();
    // A control that takes the focus back has refused its value and told
    // the user why.
    if (QApplication::focusWidget() == control)
        throw ui::SilentAbort();
}

void TF_Print_Form5::retranslateUi()
{
    setWindowTitle(tr("Relatorio"));
    B_Visualiza->setCaption(tr("&Visualiza"));
    B_Visualiza->setHint(tr("Exibir o relatório em vídeo"));
    B_Imprime->setCaption(tr("&Imprime"));
    B_Imprime->setHint(tr("Imprimir o relatório"));
    B_Exportar->setCaption(tr("E&xportar"));
    B_Exportar->setHint(tr("Exportar"));
    B_Envia->setCaption(tr("&Envia"));
    B_Envia->setHint(tr("Enviar E-mail"));
    B_Sair->setCaption(tr("&Sair"));
    B_Sair->setHint(tr("Fechar a janela"));
}

void TF_Print_Form5::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TF_Print_Form5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is no new show for the form, so FormShow does not run again.
    if (event->spontaneous())
        return;
    if (!m_positioned) {
        // A fixed size, centred on the screen the first time.
        m_positioned = true;
        // Fixed at the first show and not in the constructor, so a size a descendant sets while it
        // is built is kept. Later shows skip this block and leave the window where the user moved
        // it.
        setFixedSize(size());
        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // Uses the frame with its title bar, because move places the frame's corner. A frame
            // of 500 by 240 on a free area of 1920 by 1040 starting at 0,0 goes to 710,400.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    ui::UnhandledExceptions::run([this] { FormShow(); });
}

} // namespace zepra::framework

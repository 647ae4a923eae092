#pragma once

#include "QueryExport.h"
#include "src/platform/ui/ToolBarLayout.h"

#include <QDialog>
#include <QString>

class QKeyEvent;

namespace zepra::db { class Query; }
namespace zepra::report { class ReportLayout; }
namespace zepra::ui { class SpeedButton; }

namespace zepra::framework {

// The base of the report-parameter windows: a small fixed window whose
// "&Visualiza" and "&Imprime" run the descendant's report. Each of the two
// buttons goes through a guard: the control being edited is left first (it
// writes its text and runs its exit validation; a refusal stops the click),
// and a report already running makes a second click a silent no-op. The
// clicked button reaches the handler as Sender, so one handler can serve
// both buttons: a descendant whose two buttons do the same overrides
// B_ImprimeClick to call its B_VisualizaClick(Sender).
//
// Enter moves to the next control except in a DbGrid (its column steps) or
// a memo.
class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);

    ui::ToolBarLayout &toolBar() { return m_toolBar; }

    ui::SpeedButton *B_Visualiza = nullptr;
    ui::SpeedButton *B_Imprime = nullptr;
    ui::SpeedButton *B_Exportar = nullptr; // hidden
    ui::SpeedButton *B_Envia = nullptr;    // hidden
    QWidget *ToolButton1 = nullptr;
    ui::SpeedButton *B_Sair = nullptr;

    // For descendants; the base form reads none of them.
    db::Query *MainTable = nullptr;
    report::ReportLayout *ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    // True while a preview or print handler runs.
    bool isReportRunning() const { return BotaoClicado; }

    // Export operations offered to report windows and to code holding a
    // query. They ask and report to the user themselves, as QueryExport
    // describes; the workbook count of exportar_excel2 is per form.
    void exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    void exportar_excel2(db::Query &Q_Registro, const QString &caminho);
    void exportar_excel_filtro_fields(db::Query &Q_Registro, const QString &pFields, const QString &caminho);
    void exportar_csv_filtro_fields(db::Query &DataSet, const QString &caminho, const QString &pJsonArrayStr);
    // The report as a PDF file, after the overwrite question; a failure of
    // the report propagates.
    void exportar_pdf(report::ReportLayout &ppRelatorio, const QString &caminho);
    // The export dialog, modal; without a report its "PDF" has nothing to
    // write.
    void exportar_relatorio(db::Query &Q_Registro, report::ReportLayout *ppRelatorio, int NumeroTotalColunas);

    // The preview window on the report, modal; the window goes when it
    // closes, also after a failure. Sender is the clicked button.
    void Preview(QObject *Sender, report::ReportLayout &Report);

protected:
    // The creation handler: installs the guard around the two buttons. A
    // descendant with its own calls it at the end of its constructor and
    // calls this one first; calling it again does no harm.
    virtual void FormCreate();
    virtual void FormShow();
    // Key preview; returns true when the key is consumed.
    virtual bool FormKeyPress(QKeyEvent *event);

    // The report hooks, empty here; Sender is the clicked button.
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    virtual void B_SairClick(QObject *Sender);
    virtual void ToolButton6Click(QObject *Sender);
    // Printer set-up with a page range; what the user chose is not kept.
    virtual void B_ConfiguraClick(QObject *Sender);

    // Puts the form's texts in the current language; descendants that
    // override it call this one first.
    virtual void retranslateUi();

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    ui::ToolBarLayout m_toolBar;

private:
    void ExecutaVisualiza(QObject *Sender);
    void ExecutaImprime(QObject *Sender);
    void runGuarded(QObject *Sender, void (TF_Print_Form5::*handler)(QObject *));
    // Takes the focus off the control being edited so that it writes its
    // text and validates; throws when it refuses to let go.
    void leaveActiveControl();

private slots:
    void visualizaClicked();
    void imprimeClicked();

private:
    bool BotaoClicado = false;
    bool m_positioned = false;
    QueryExport m_export{this};
};

} // namespace zepra::framework

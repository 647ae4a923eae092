#pragma once

#include "QueryExport.h"
#include "TF_Consult_Form5.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace zepra::db { class Query; }

namespace zepra::framework {

// Asks for a format and a target path and exports into it: "Excel" writes
// Q_Registro as a workbook under the path as typed, "PDF" the report under
// the path with ".pdf" appended. The dialog stays open after each export.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *cxComboFormaExportar = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *caminho = nullptr;
    QToolButton *b_arquivo = nullptr;

    // The rows exported as a workbook.
    db::Query *Q_Registro = nullptr;
    // Writes the report as PDF into the file given; the print window that
    // opens the dialog binds its exportar_pdf and report here.
    std::function<void(const QString &caminho)> exportar_pdf;
    // Kept for the caller; the dialog does not read it.
    int NumeroTotalColunas = 0;

protected:
    void FormShow() override;
    virtual void b_arquivoClick();
    // "Salvar".
    void B_LocalizaClick() override;

    void retranslateUi() override;

private:
    QueryExport m_export{this};
};

} // namespace zepra::framework

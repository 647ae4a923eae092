#pragma once

#include "src/framework/TF_Single_Form5.h"

#include <QString>

class QLabel;

namespace zepra::db {
class Database;
class Query;
} // namespace zepra::db
namespace zepra::ui {
class DataGrid;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::library {

// "Inconsistências Contábeis": the accounting inconsistencies the session
// recorded, one row each, with their count under the grid. The error form
// creates it, opens Q_Inconsistencia and shows it only when there are rows.
class TF_ProcessarContabilizacaoInconsistencia : public framework::TF_Single_Form5 {
    Q_OBJECT
public:
    // Reads the company and the server's date for the report heading.
    explicit TF_ProcessarContabilizacaoInconsistencia(db::Database &database, QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    ui::SpeedButton *B_Imprime = nullptr;
    db::Query *Q_Inconsistencia = nullptr;
    ui::DataGrid *cxGrid1 = nullptr;
    // The grid's footer under "Empresa": the number of rows.
    QLabel *L_Total = nullptr;

    // The report heading: the current company's name and the period.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // "Total:" and the count with thousands separators.
    static QString textoTotal(qsizetype count);

protected:
    virtual void FormCreate();
    void FormShow() override;
    // Extension points of the printed list; the report itself comes with
    // the report engine, which prints from B_ImprimeClick and fills its
    // heading from sEmpresaContabil and sPeriodoContabil in
    // RelatorioBeforePrint.
    virtual void B_ImprimeClick();
    virtual void RelatorioBeforePrint();

    void changeEvent(QEvent *event) override;

private:
    void atualizaTotal();
    void posicionaTotal();
    void retranslate();

    QWidget *m_footer = nullptr;
};

} // namespace zepra::library

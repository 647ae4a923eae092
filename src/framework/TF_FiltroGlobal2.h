#pragma once

#include "FilterStatement.h"
#include "src/platform/ui/ToolBarLayout.h"

#include <QDialog>
#include <vector>

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zepra::db {
class Database;
class Query;
} // namespace zepra::db

namespace zepra::ui {
class DBComboBox;
class DBEdit;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::framework {

// The criteria filter of the browse screens, caption "Filtro": the user
// composes conditions (connector, field, operator, values); on OK the WHERE
// section of the browse's query is rewritten, checked by a trial run and the
// query reopened.
//
// The criteria show as a list of row panels (DBCtrlGrid1): the current
// criterion's panel holds the data controls, the others show their values
// and a click on one makes it current.
class TF_FiltroGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(db::Database &database, QWidget *parent = nullptr);
    ~TF_FiltroGlobal2() override;

    // The criteria store: the caller fills it before Filtro and reads it after.
    db::Query *Q_Criterio = nullptr;
    // True when the last Filtro applied a filter.
    bool OK = false;

    // Shows the dialog modally and applies the criteria to MTable.
    // Criteria that do not run give the "Erro no Critério de Seleção!" box
    // and leave MTable as it was. An unreadable date gives its box and then
    // ends the command with ui::SilentAbort, MTable as it was. A criterion
    // naming no field of MTable raises MTable's field-not-found DbError.
    void Filtro(db::Query &MTable);

    ui::SpeedButton *B_OK = nullptr;
    ui::SpeedButton *B_Cancela = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label1 = nullptr; // "Critério de Seleção"
    QLabel *Label2 = nullptr; // "Campo"
    QLabel *Label3 = nullptr; // "Operador"
    QLabel *Label4 = nullptr; // "Valor"
    QScrollArea *DBCtrlGrid1 = nullptr;
    QWidget *DBNavigator1 = nullptr;
    QToolButton *DBNavigator1Insert = nullptr;
    QToolButton *DBNavigator1Delete = nullptr;
    ui::DBComboBox *DBComboBox3 = nullptr; // CONECTOR
    ui::DBComboBox *DBComboBox1 = nullptr; // CAMPO
    ui::DBComboBox *DBComboBox2 = nullptr; // OPERADOR
    ui::DBEdit *DBEdit1 = nullptr;         // VALOR1
    ui::DBEdit *DBEdit2 = nullptr;         // VALOR2
    db::Query *QryTeste = nullptr;

    // The criterion panels in row order (the current one holds the data
    // controls); for a click on another criterion.
    QFrame *criterionPanel(int row) const;

protected:
    // Handlers, protected and virtual under their own names; a descendant
    // extends one by overriding it and calling the base one first.
    virtual void B_OK1Click();
    virtual void B_Cancela1Click();
    virtual void Q_CriterioAfterInsert(db::Query &DataSet);
    virtual void DBEdit1Click();
    virtual void DBEdit2Click();
    virtual void DBComboBox2Change();

    virtual void retranslateUi();

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *makeImagePanel();
    void refreshPanels();
    void writeFocusedEdit();
    void postCurrentCriterion();
    void clearValues(bool both);
    QString currentOperator() const;

    // Values of MTable's parameters by position while Filtro runs.
    ParameterValues ParametersValues;
    // The name of MTable's first field.
    QString CampoDefault;

    ui::ToolBarLayout m_toolBar;
    QFrame *m_livePanel = nullptr;
    QWidget *m_panelsHost = nullptr;
    QVBoxLayout *m_panelsLayout = nullptr;
    std::vector<QFrame *> m_imagePanels;
    std::vector<QFrame *> m_panelOrder;
    bool m_positioned = false;
};

} // namespace zepra::framework

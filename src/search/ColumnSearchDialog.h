#pragma once

#include "SearchStatement.h"
#include "src/framework/TF_Global_Form5.h"
#include "src/platform/db/DatabaseHandle.h"

#include <QPointer>
#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace zepra::db {
class Database;
class Query;
} // namespace zepra::db

namespace zepra::ui {
class DataGrid;
class PopupMenu;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::search {

class WordSearchPanel;

// The search dialog over a caller's statement with a column-and-operator
// word search (TF_PesquisaGlobal2 and TF_PesquisaGlobal5): the statement
// framed so a condition and an ordering can be put in, the rows in a grid,
// the typed word compared on the chosen column, and the chosen row's value
// handed back. The two variants differ in their search button, their menus
// and what follows a search.
class ColumnSearchDialog : public framework::TF_Global_Form5 {
    Q_OBJECT
public:
    // Kept for the callers of the whole dialog family; these variants take
    // their lookup from the arguments of their Open.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget *TableForm = nullptr;

    // Made at the first lookup: the dialog exists before the database does.
    db::Query *Query = nullptr;
    ui::DataGrid *DBGrid1 = nullptr;
    WordSearchPanel *Panel1 = nullptr;
    // Panel1's controls under the dialog's own names.
    QLineEdit *Word_Search = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;

    ui::SpeedButton *B_OK = nullptr;
    ui::SpeedButton *B_Cancela = nullptr;
    ui::SpeedButton *B_Tabela = nullptr;

    ui::PopupMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *N1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    ui::PopupMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

    // Closing by the window's icon cancels through B_CancelaClick.
    void reject() override;

protected:
    // operators: the variant's ComboBox2 list, in order.
    ColumnSearchDialog(db::Database &database, const QStringList &operators, QWidget *parent = nullptr);

    // The lookup: frames and opens the statement (an error leaves before
    // the dialog shows), sets the controls for the style, shows the dialog
    // modally and returns column resultField (1-based) of the row current
    // at acceptance, or Null when cancelled. The query is closed after.
    QVariant runLookup(const QString &sql, int resultField, int defaultField, int defaultOperator,
                       pgStyle style, const QString &orderField);

    // PopupMenu2, attached to scope: one Enter item that searches and then
    // moves to the grid.
    void addSearchMenu(QWidget *scope);

    // The word search: the condition of Panel1 in place of the previous
    // one, the query reopened; then searchDone().
    void runWordSearch();

    // The variant's search button (shown and hidden with Panel1).
    virtual QWidget *searchButton() const = 0;
    // After the style's controls are set (the column list filled and the
    // defaults selected in word-search mode).
    virtual void styleApplied(pgStyle style);
    // After a word search opened the query.
    virtual void searchDone() {}
    // Every opening of the query, before the grid shows it.
    virtual void QueryAfterOpen(db::Query &DataSet);

    // Handlers.
    virtual void FormShow() {}
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void Pesquisar1Click() = 0;
    virtual void Localizar1Click();
    virtual void DBGrid1DblClick();
    virtual void DBGrid1TitleClick(int column);

    void retranslateUi() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    db::Query &queryOnDataBase();
    QVariant currentValue(int resultField) const;

    db::DatabaseHandle m_database;
};

} // namespace zepra::search

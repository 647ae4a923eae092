#pragma once

#include "src/framework/TF_Global_Form5.h"
#include "src/platform/db/DatabaseHandle.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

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

// The first shared search dialog. The caller writes its statement (and
// parameters) into Query, sets ResultField and WordSearch, then calls Open.
// In word-search mode the statement compares the parameter WordSearch
// itself (say UPPER(name) LIKE :WordSearch); the dialog only sets its value.
class TF_PesquisaGlobal : public framework::TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(db::Database &database, QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // The rows shown, on the dialog's database; made on first use. Throws
    // DbError once that database is gone.
    db::Query &Query();

    int ResultField = 1;     // 1-based column returned by Open
    bool WordSearch = false; // show the word-search band
    QWidget *TableForm = nullptr;

    // Shows the dialog modally; the value of column ResultField of the row
    // accepted, Null when cancelled. Query is closed afterwards.
    QVariant Open();
    // Column index (1-based) of the row last accepted; Null out of range.
    QVariant GetResults(int index) const;

    ui::SpeedButton *B_OK = nullptr;
    ui::SpeedButton *B_Cancela = nullptr;
    ui::SpeedButton *B_Tabela = nullptr;
    QWidget *Panel1 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QLabel *Label1 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // "Conteúdo"
    QRadioButton *RadioButton2 = nullptr; // "Iniciado por"
    QRadioButton *RadioButton3 = nullptr; // "Finalizado por"
    QPushButton *B_Pesquisa = nullptr;
    ui::DataGrid *DBGrid1 = nullptr;

    ui::PopupMenu *PopupMenu1 = nullptr; // the grid's
    QAction *Pesquisar1 = nullptr;
    QAction *N1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    ui::PopupMenu *PopupMenu2 = nullptr; // Panel1's
    QAction *Pesquisar2 = nullptr;

protected:
    virtual void FormShow();
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void B_PesquisaClick();
    virtual void Pesquisar1Click();
    virtual void Pesquisar2Click();
    virtual void OK1Click();
    virtual void Cancela1Click();
    virtual void DBGrid1DblClick();
    // Re-sorts by the clicked column, alternating ascending and descending.
    // A statement that fails to reopen is put back after "Erro no filtro!".
    virtual void DBGrid1TitleClick(int column);

    void retranslateUi() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The typed word, trimmed and upper-cased, shaped by the search mode.
    QString wordSearchValue() const;

    db::DatabaseHandle m_database;
    db::Query *m_query = nullptr;
    QVariantList Results;
};

} // namespace zepra::search

#pragma once

#include "ReportSearchStatement.h"
#include "TParametrosPesquisa.h"

#include "src/platform/db/DatabaseHandle.h"
#include "src/platform/ui/ToolBarLayout.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QKeyEvent;
class QWidget;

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

// The search dialog for report parameters, shared by every caller: the
// caller fills parametrosPesquisa and calls Open, which shows the rows of
// its statement narrowed by a typed word (and an active/inactive flag) and
// returns the accepted row's texts, or the chosen column of every ticked
// row in multi-selection mode.
//
// Handlers are protected and virtual under their own names.
class TF_PesquisaGlobal5Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(db::Database &database, QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // Nothing when the user cancels or anything fails before or after the
    // dialog is shown (no message then); the record is reset in every case.
    std::optional<QStringList> Open();

    static QString Predicado(const QString &operador, const QString &valor);

    ui::ToolBarLayout &toolBar() { return m_toolBar; }

    ui::SpeedButton *B_OK = nullptr;
    ui::SpeedButton *B_Cancela = nullptr;
    ui::SpeedButton *B_Localiza = nullptr;
    ui::SpeedButton *B_Tabela = nullptr;
    WordSearchPanel *Panel1 = nullptr;
    QWidget *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QWidget *pnlMultiplasSelecao = nullptr;
    ui::SpeedButton *b_SelecionarTodos = nullptr;
    ui::SpeedButton *b_DesmarcarTodos = nullptr;
    ui::SpeedButton *b_InverterSelecao = nullptr;
    ui::DataGrid *cxGrid1 = nullptr;
    ui::PopupMenu *PopupMenu1 = nullptr;
    ui::PopupMenu *PopupMenu2 = nullptr;

    // The rows shown; exists while a lookup runs.
    db::Query *query() const { return m_query.get(); }

    // The columns of the last lookup (the tick, data and flag columns).
    const ReportColumns &columnLayout() const { return m_columns; }

protected:
    virtual void FormCreate();
    virtual void FormShow();
    // Resets the record unless the dialog closes with OK.
    virtual void FormCloseQuery(bool &canClose);
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void B_LocalizaClick();
    virtual void Localizar1Click();
    virtual void Pesquisar1Click();
    virtual void OK1Click();
    virtual void Cancela1Click();
    virtual void Word_SearchChange();
    virtual void Word_SearchKeyDown(QKeyEvent *event);
    virtual void cxGrid1DBTableView1DblClick();
    virtual void b_SelecionarTodosClick();
    virtual void b_DesmarcarTodosClick();
    virtual void b_InverterSelecaoClick();
    virtual void chkAtivosClick();
    virtual void chkInativosClick();

    virtual void retranslateUi();

    void done(int result) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ui::ToolBarLayout m_toolBar;

private:
    void prepare();
    void bindGrid();
    void finish();
    void resetParameters();
    // Sets SEL on every row, from the first, to what change gives for its
    // current tick; the current row stays where it was.
    void changeTicks(const std::function<bool(bool)> &change);

    db::DatabaseHandle m_database;
    std::unique_ptr<db::Query> m_query;
    ReportColumns m_columns;
    QString m_sql;
    bool m_multi = false;
    bool m_activeFilter = false; // pnlAtivo is shown for this lookup
    int m_flagIndex = -1;        // the flag's field, for drawing
};

} // namespace zepra::search

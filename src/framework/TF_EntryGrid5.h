#pragma once

#include "KeyPreview.h"

#include "src/platform/db/UpdateSql.h"
#include "src/platform/ui/ToolBarLayout.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QVBoxLayout;

namespace zepra::db {
class Database;
class Query;
} // namespace zepra::db

namespace zepra::ui {
class DataGrid;
class PopupMenu;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::framework {

class TF_FiltroGlobal2;

// The base of the list screens: the record commands in the toolbar and in
// the form's pop-up menu, one main query (MainTable, cached updates through
// UPD_MainTable) whose rows the descendant shows in its grid, the user's
// rights read from the server at every show, the criteria filter remembered
// while the screen is open, and the title-click sort.
//
// A descendant gives MainTable its statement ("SELECT *" / "FROM (" inner
// select ") T") and UPD_MainTable its statements, adds its grid below the
// toolbar (formLayout()), sets Grid for the listing print and overrides the
// handlers it extends (B_NovoClick, B_AlteraClick, B_ExcluiClick,
// MainTableAfterOpen, ...), calling the base one first. MainTable's
// afterOpen, afterPost and afterDelete belong to this base: override the
// handlers instead of replacing those events.
class TF_EntryGrid5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(db::Database &database, QWidget *parent = nullptr);
    ~TF_EntryGrid5() override;

    QWidget *Template_Panel1 = nullptr;
    QWidget *Template_Separator1 = nullptr;
    ui::SpeedButton *B_Novo = nullptr;
    ui::SpeedButton *B_Altera = nullptr;
    ui::SpeedButton *B_Exclui = nullptr;
    QWidget *Template_Separator2 = nullptr;
    ui::SpeedButton *B_Localiza = nullptr;
    ui::SpeedButton *B_Pesquisa_Principal = nullptr;
    ui::SpeedButton *B_Filtro = nullptr;
    ui::SpeedButton *B_Print = nullptr;
    QWidget *Template_Separator3 = nullptr;
    ui::SpeedButton *B_Sair = nullptr;

    ui::PopupMenu *PopupMenu1 = nullptr;
    QAction *Novo1 = nullptr;
    QAction *Altera1 = nullptr;
    QAction *Exclui1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Filtro1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Sair1 = nullptr;

    db::Query *MainTable = nullptr;
    db::UpdateSql UPD_MainTable;
    // The criteria of the last confirmed filter of this showing.
    db::Query *Q_Criterio_Filtro2 = nullptr;

    // The grid the listing prints; set by the descendant.
    ui::DataGrid *Grid = nullptr;

    ui::ToolBarLayout &toolBar() { return *m_toolBar; }
    // The form's layout: Template_Panel1 first, the descendant's widgets below.
    QVBoxLayout *formLayout() const { return m_formLayout; }

    // Enables the record commands by the rights and the rows of MainTable.
    void Ativa_Desativa_Botoes();

    // Title-click sort of a data grid: ascending by the column's field.
    void CliqueTitulo(ui::DataGrid &grid, int column);
    // Title-click sort of a table grid: by its selected column, descending
    // when the title shows that column ascending, else ascending.
    void CliqueTituloCxGrid(ui::DataGrid &grid);
    // Binds the grid's title clicks to CliqueTitulo.
    void bindTitleClick(ui::DataGrid &grid);

    // Key preview: the form sees every key before its focused control.
    // Off in the base; a descendant wanting Enter-as-Tab switches it on.
    void setKeyPreview(bool on) { m_keyPreview->setEnabled(on); }
    bool keyPreview() const { return m_keyPreview->isEnabled(); }

    // The listing title prefix.
    QString IDS_0() const;

    // Where the listing print of the grid goes, given the grid and the
    // listing's title: the run-time listing unless a test or screen sets
    // another (an empty one prints nothing).
    using ListingPrinter = std::function<void(ui::DataGrid &grid, const QString &title, QWidget *browse)>;
    static void setListingPrinter(ListingPrinter printer);
    static const ListingPrinter &listingPrinter();

protected:
    // Opens the criteria store, reads the rights, opens MainTable and
    // enables the commands.
    virtual void FormShow();
    // Forgets the remembered criteria.
    virtual void FormClose();
    // Closes MainTable. Runs from the destructor, where only the base one
    // is reached: descendants clean up in their own destructor.
    virtual void FormDestroy();
    virtual void B_NovoClick();
    virtual void B_AlteraClick();
    virtual void B_ExcluiClick();
    virtual void B_LocalizaClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();
    virtual void MainTableAfterOpen(db::Query &dataSet);
    virtual void MainTableAfterPost(db::Query &dataSet);
    virtual void MainTableAfterDelete(db::Query &dataSet);
    // Enter-as-Tab except in a data grid; true when the key was consumed.
    virtual bool FormKeyPress(QKeyEvent *event);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    TF_FiltroGlobal2 *F_FiltroGlobal2 = nullptr;
    KeyPreview *m_keyPreview = nullptr;
    std::unique_ptr<ui::ToolBarLayout> m_toolBar;
    QVBoxLayout *m_formLayout = nullptr;
};

} // namespace zepra::framework

#pragma once

#include "KeyPreview.h"

#include "src/platform/ui/ToolBarLayout.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QKeyEvent;

namespace zepra::db { class Query; }

namespace zepra::ui {
class DataGrid;
class PopupMenu;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::framework {

// The base of the record editors: a modal form that edits the current row
// of a list screen's main query and writes it in one transaction. The list
// creates its editor once and hands it the query through NovoRegistro,
// AlteraRegistro, ConsultaRegistro or ExcluiRegistro.
//
// A user without the right to alter sees the row with every command but
// "&Sair" disabled and the data grids read-only; the next NovoRegistro
// gives the controls back their states.
//
// Descendants add their controls below the toolbar (toolBar().formLayout()),
// override the handlers they extend (FormShow, B_NovoClick, ...) calling
// the base one first, and call the public operations.
class TF_DetailGrid5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget *parent = nullptr);
    ~TF_DetailGrid5() override;

    QWidget *Template_Separator1 = nullptr;
    ui::SpeedButton *B_Novo = nullptr;
    ui::SpeedButton *B_Grava = nullptr;
    QWidget *Template_Separator2 = nullptr;
    ui::SpeedButton *B_Sair = nullptr;

    ui::PopupMenu *PopupMenu1 = nullptr;
    QAction *Novo1 = nullptr;
    QAction *Grava1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Sair1 = nullptr;

    // The detail grid's menu; none until a descendant attaches it.
    ui::PopupMenu *PopupMenu2 = nullptr;
    QAction *Adiciona1 = nullptr;
    QAction *Modifica1 = nullptr;
    QAction *Exclui1 = nullptr;
    // Builds PopupMenu2 with its shortcuts working inside scope (a detail
    // grid); the items call Adiciona1Click, Modifica1Click, Exclui1Click.
    ui::PopupMenu *attachPopupMenu2(QWidget *scope);

    // The list's query being edited, set by each entry point.
    db::Query *MainTable = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Gets the focus when the editor is shown; unless the descendant chooses
    // one, the first data control that can take the focus, in tab order.
    QWidget *FirstTabField = nullptr;
    // Called inside the save (false) and delete (true) transactions.
    std::function<void(bool deleting)> OnCommit;
    std::function<void()> OnCancel;

    ui::ToolBarLayout &toolBar() { return *m_toolBar; }

    // Entry points: each shows the editor modally on MTable's current row
    // (or a new one) and returns when it closes.
    void NovoRegistro(db::Query &MTable);
    void AlteraRegistro(db::Query &MTable);
    void ConsultaRegistro(db::Query &MTable);
    // Deletes the current row when Retorno is Yes (6), asked first when
    // Pergunta is true.
    void ExcluiRegistro(db::Query &MTable, bool Pergunta, int Retorno);

    void Novo();
    void Altera();
    // Posts, applies and commits the row; on failure rolls back, puts the
    // row back in edit state with the change still pending, and rethrows.
    void Grava();
    void Cancela();
    // Makes the focused control finish its edit and run its exit handler;
    // an error of the handler propagates.
    void ExecutaOnExit();

    void CliqueTitulo(ui::DataGrid &grid, int column);
    void bindTitleClick(ui::DataGrid &grid);

    // Key preview: on in the base (Enter-as-Tab).
    void setKeyPreview(bool on) { m_keyPreview->setEnabled(on); }
    bool keyPreview() const { return m_keyPreview->isEnabled(); }

    QString IDS_0() const; // question before deleting
    QString IDS_1() const; // question when closing with unsaved changes

    static constexpr int Yes = 6;
    static constexpr int No = 7;

protected:
    virtual void FormShow();
    // Records and locks the controls for a read-only alteration.
    virtual void FormActivate();
    // The closing rule; false keeps the editor open.
    virtual bool FormClose();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    virtual void Adiciona1Click();
    virtual void Modifica1Click();
    virtual void Exclui1Click();
    // Enter-as-Tab except in a data grid or a memo; true when consumed.
    virtual bool FormKeyPress(QKeyEvent *event);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *firstDataControl() const;

    // The save and delete frame: a transaction started when none is active,
    // the steps, the commit; on failure a rollback, then undo, then the error.
    void runSaveTransaction(const std::function<void()> &steps, const std::function<void()> &undo);
    // A control state noted by the read-only presentation; entry 0 stands
    // for the detached show handler.
    struct TSavedObject {
        QPointer<QObject> SavedObject;
        QString SavedClass;
        bool Enabled = false;
        bool ReadOnly = false;
    };

    void retranslate();
    void readPermissions();
    void recordAndLockControls();
    void restoreSavedObjects();
    int SavedObjectsCount() const { return int(SavedObjects.size()); }

    std::vector<TSavedObject> SavedObjects;
    bool SaveObjectsNow = false;
    bool m_showHandlerDetached = false;
    bool m_activatedByShow = false;
    KeyPreview *m_keyPreview = nullptr;
    std::unique_ptr<ui::ToolBarLayout> m_toolBar;
};

} // namespace zepra::framework

/*
 * Runs a modal editor for one record of a query that the host passes in. An entry point stores the
 * query in MainTable, opens an insert or edit where one is needed, calls exec() and afterwards
 * cancels what is still open. Saving goes from ExecutaOnExit, which flushes the focused control,
 * through Grava to runSaveTransaction; closing goes through FormClose, which may ask to save.
 * Without the right to update, SaveObjectsNow makes the first activation lock the controls, and
 * SavedObjects keeps their earlier states for restoreSavedObjects.
 */
#include "TF_DetailGrid5.h"

#include "EnterAsTab.h"
#include "PermissionFlags.h"
#include "TitleClickSort.h"
#include "src/framework/RecordRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataControls.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/Dialogs.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/ToolBarLayout.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

namespace zepra::framework {

using ui::UnhandledExceptions;

namespace {

// The read-only presentation goes by exact class, as the controls it
// knows: a speed button, a menu item, a data grid.
template <typename T>
bool isExactly(const QObject *object)
{
    // Unlike qobject_cast, equal meta-objects reject a subclass that declares its own Q_OBJECT, so
    // such a subclass is neither recorded nor locked.
    return object->metaObject() == &T::staticMetaObject;
}

bool isDataGrid(const QObject *object)
{
    return isExactly<ui::DataGrid>(object)
        && static_cast<const ui::DataGrid *>(object)->kind() == ui::DataGrid::Kind::DbGrid;
}

bool canTakeFocus(const QWidget *widget, const QWidget *form)
{
    // isVisibleTo asks whether the widget would show once the form does, so the answer does not
    // depend on the form being on screen already.
    return widget->isEnabled() && widget->isVisibleTo(form) && widget->focusPolicy() != Qt::NoFocus;
}

// Ends an edit or insert the modal showing left behind.
void cancelPending(db::Query &query)
{
    const auto state = query.state();
    if (state == db::Query::State::Insert || state == db::Query::State::Edit)
        query.cancel();
}

} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    m_toolBar = std::make_unique<ui::ToolBarLayout>(this);
    ui::ToolBarLayout &bar = *m_toolBar;
    Template_Separator1 = bar.addSeparator(QStringLiteral("Template_Separator1"), 5);
    B_Novo = bar.addButton(QStringLiteral("B_Novo"), QString(), QString(), QStringLiteral("document-new"),
                           QStyle::SP_FileIcon);
    B_Grava = bar.addButton(QStringLiteral("B_Grava"), QString(), QString(), QStringLiteral("document-save"),
                            QStyle::SP_DialogSaveButton);
    Template_Separator2 = bar.addDivider(QStringLiteral("Template_Separator2"));
    B_Sair = bar.addButton(QStringLiteral("B_Sair"), QString(), QString(), QStringLiteral("application-exit"),
                           QStyle::SP_DialogCloseButton);

    auto bind = [this](ui::SpeedButton *button, void (TF_DetailGrid5::*handler)()) {
        // Each click runs inside UnhandledExceptions::run, so an error thrown by a save does not
        // pass through Qt's signal delivery.
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { UnhandledExceptions::run([this, handler] { (this->*handler)(); }); });
    };
    bind(B_Novo, &TF_DetailGrid5::B_NovoClick);
    bind(B_Grava, &TF_DetailGrid5::B_GravaClick);
    bind(B_Sair, &TF_DetailGrid5::B_SairClick);

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    // Menu items click the button instead of calling the handler. click() does nothing on a
    // disabled button, so disabling B_Grava also stops Ctrl+S.
    auto clicks = [](ui::SpeedButton *button) { return [button] { button->click(); }; };
    Novo1 = PopupMenu1->addItem(QStringLiteral("Novo1"), QString(), QKeySequence(Qt::Key_Insert), clicks(B_Novo));
    Grava1 = PopupMenu1->addItem(QStringLiteral("Grava1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_S),
                                 clicks(B_Grava));
    N1 = PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QString(), QKeySequence(Qt::Key_Escape), clicks(B_Sair));

    // A do-nothing default lets the save and delete steps call OnCommit without testing whether a
    // host has set it.
    OnCommit = [](bool) {};
    OnCancel = [] {};

    m_keyPreview = new KeyPreview(this, [this](QKeyEvent *event) { return FormKeyPress(event); },
                                  true);
    retranslate();
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

// Builds the second menu, with its shortcuts scoped to the given widget, and replaces any menu
// attached earlier. The returned pointer is valid only until the next call or until the menu is
// destroyed.
ui::PopupMenu *TF_DetailGrid5::attachPopupMenu2(QWidget *scope)
{
    delete PopupMenu2;
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), scope);
    Adiciona1 = PopupMenu2->addItem(QStringLiteral("Adiciona1"), QString(), QKeySequence(Qt::Key_Insert),
                                    [this] { Adiciona1Click(); });
    Modifica1 = PopupMenu2->addItem(QStringLiteral("Modifica1"), QString(), QKeySequence(Qt::Key_Return),
                                    [this] { Modifica1Click(); });
    Exclui1 = PopupMenu2->addItem(QStringLiteral("Exclui1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                  [this] { Exclui1Click(); });
    // The menu can be destroyed before this form, and retranslate must not reach its dead actions.
    // The comparison keeps the end of a menu that is no longer current from clearing the pointers
    // of its successor.
    connect(PopupMenu2, &QObject::destroyed, this, [this](QObject *menu) {
        if (menu == PopupMenu2) {
            PopupMenu2 = nullptr;
            Adiciona1 = Modifica1 = Exclui1 = nullptr;
        }
    });
    retranslate();
    return PopupMenu2;
}

QString TF_DetailGrid5::IDS_0() const
{
    return tr("Deseja excluir registro?");
}

QString TF_DetailGrid5::IDS_1() const
{
    return tr("Dados alterados. Deseja gravar o registro?");
}

void TF_DetailGrid5::retranslate()
{
    B_Novo->setCaption(tr("&Novo"));
    B_Novo->setHint(tr("Gravar e inserir um registro"));
    B_Grava->setCaption(tr("&Grava"));
    B_Grava->setHint(tr("Gravar e fechar a tela"));
    B_Sair->setCaption(tr("&Sair"));
    B_Sair->setHint(tr("Fechar a janela"));
    Novo1->setText(tr("&Novo"));
    Grava1->setText(tr("&Grava"));
    Sair1->setText(tr("&Sair"));
    if (PopupMenu2) {
        Adiciona1->setText(tr("&Adiciona"));
        Modifica1->setText(tr("&Modifica"));
        Exclui1->setText(tr("&Exclui"));
    }
}

void TF_DetailGrid5::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// --- Entry points ----------------------------------------------------------

void TF_DetailGrid5::readPermissions()
{
    // The flags come from the query's own database, so MainTable has to be set before this is
    // called.
    const PermissionFlags flags = readPermissionFlags(MainTable->database());
    NO_Insert = flags.NO_Insert;
    NO_Update = flags.NO_Update;
    NO_Delete = flags.NO_Delete;
}

void TF_DetailGrid5::NovoRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    readPermissions();
    // The same form may have been locked by an earlier read-only showing. Its controls get their
    // states back before the new row is opened.
    restoreSavedObjects();
    Novo();
    exec();
    cancelPending(MTable);
}

void TF_DetailGrid5::AlteraRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    readPermissions();
    m_showHandlerDetached = false;
    // Only requests the lock. With NO_Update set, exec() shows the form, FormShow runs first, and
    // FormActivate then records and locks the controls as FormShow left them.
    SaveObjectsNow = NO_Update;
    Altera();
    exec();
    cancelPending(MTable);
}

// Shows the record without opening an edit. The save and new commands are disabled for the
// duration of exec() and then return to their noted states, not simply to enabled, since one may
// have been disabled beforehand.
void TF_DetailGrid5::ConsultaRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    struct Noted {
        // A guarded pointer, because a command could be destroyed while exec() runs its event
        // loop; both casts then yield null and the entry is skipped.
        QPointer<QObject> command;
        bool enabled;
    };
    auto note = [](auto *command) { return Noted{command, command->isEnabled()}; };
    const Noted noted[] = {note(B_Grava), note(B_Novo), note(Grava1), note(Novo1)};
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    exec();
    for (const Noted &n : noted) {
        if (auto *widget = qobject_cast<QWidget *>(n.command))
            widget->setEnabled(n.enabled);
        else if (auto *action = qobject_cast<QAction *>(n.command))
            action->setEnabled(n.enabled);
    }
}

// Retorno is the answer used when Pergunta is false: passing Yes deletes without a question. With
// Pergunta true it is overwritten by the user's choice. Anything but Yes returns before MainTable
// is touched.
void TF_DetailGrid5::ExcluiRegistro(db::Query &MTable, bool Pergunta, int Retorno)
{
    if (Pergunta) {
        const auto answer = ui::message(ui::Dialogs::Kind::Confirmation, IDS_0(), ui::Dialogs::Yes | ui::Dialogs::No,
                                        this);
        Retorno = answer == ui::Dialogs::Yes ? Yes : No;
    }
    if (Retorno != Yes)
        return;
    MainTable = &MTable;
    runSaveTransaction(
        [this] {
            // OnCommit(true) marks a deletion, where Grava passes false. It runs before the
            // database commit, so an exception from the host's callback rolls the deletion back.
            MainTable->remove();
            MainTable->applyUpdates();
            OnCommit(true);
        },
        [this] { Cancela(); }); // the deleted row comes back
}

// --- Operations ------------------------------------------------------------

void TF_DetailGrid5::Novo()
{
    MainTable->insert();
}

void TF_DetailGrid5::Altera()
{
    MainTable->edit();
}

void TF_DetailGrid5::Cancela()
{
    MainTable->cancelUpdates();
}

void TF_DetailGrid5::Grava()
{
    // post() ends the edit, so a failure in a later step needs Altera to open the row for editing
    // again.
    runSaveTransaction(
        [this] {
            MainTable->post();
            MainTable->applyUpdates();
            OnCommit(false);
        },
        // The change stays in the cache so the user can correct and save again.
        [this] { Altera(); });
}

// Runs steps in a transaction, commits, and only then settles the query's cache. If a step or the
// commit throws, the order is rollback, undo, rethrow, so callers such as B_GravaClick never reach
// their close().
void TF_DetailGrid5::runSaveTransaction(const std::function<void()> &steps, const std::function<void()> &undo)
{
    db::Database &database = MainTable->database();
    // A transaction the host already opened is joined, not nested. A failure therefore also rolls
    // back what the host had done in it.
    if (!database.inTransaction())
        database.startTransaction();
    try {
        steps();
        // A transaction the host had open is committed as well.
        if (database.inTransaction())
            database.commit();
    } catch (...) {
        // The error that stopped the work goes on, whatever the clean-up meets.
        try {
            if (database.inTransaction())
                database.rollback();
        } catch (...) {
        }
        undo();
        throw;
    }
    // Comes after the database commit on purpose: accepting the cached changes earlier would leave
    // nothing to save again if the commit failed.
    MainTable->commitUpdates();
}

// Does what leaving the focused control would do, but in a direct call, so that an error reaches
// the caller and stops the save. The order matters: the text is written to the field first, then
// focus is dropped, then the exit handler runs and finds the new value.
void TF_DetailGrid5::ExecutaOnExit()
{
    QPointer<QWidget> control = focusWidget();
    if (!control)
        return;
    QPointer<ui::DBEdit> edit = qobject_cast<ui::DBEdit *>(control);
    ui::DBEdit::ExitHandler exitHandler;
    if (edit) {
        exitHandler = edit->onExit();
        // Detached so that clearFocus() does not run the handler as well; it is called once,
        // explicitly, below.
        edit->setOnExit({});
    }
    // Used on both the normal and the error path. Focus goes back only if the control still exists
    // and can take it, as an exit handler may have disabled or hidden it.
    auto restore = [&] {
        if (edit)
            edit->setOnExit(exitHandler);
        if (control && canTakeFocus(control, this))
            control->setFocus();
    };
    try {
        // Written here rather than on focus loss, so a refused value or an
        // error of the field stops the save.
        ui::writePendingEdit(control);
        control->clearFocus();
        // The edit is tested again because writing the value or moving the focus may have
        // destroyed it; the local handler copy would outlive it.
        if (exitHandler && edit)
            exitHandler(*edit);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// --- Read-only presentation ------------------------------------------------

void TF_DetailGrid5::recordAndLockControls()
{
    // States recorded before and not yet restored go back first, so that a
    // second read-only showing does not record locked states.
    restoreSavedObjects();
    // While this is set, showEvent and B_NovoClick skip FormShow.
    m_showHandlerDetached = true;
    // Holds no control. It keeps index 0 for the handler, so recorded objects start at index 1, as
    // restoreSavedObjects expects.
    SavedObjects.push_back(TSavedObject{}); // entry 0: the show handler

    auto record = [this](QObject *object, bool enabled, bool readOnly) {
        SavedObjects.push_back({object, QString::fromLatin1(object->metaObject()->className()), enabled, readOnly});
    };
    for (QObject *object : findChildren<QObject *>()) {
        // B_Sair stays enabled so that a locked form can still be closed.
        if (isExactly<ui::SpeedButton>(object) && object != B_Sair) {
            auto *button = static_cast<ui::SpeedButton *>(object);
            record(button, button->isEnabled(), false);
            button->setEnabled(false);
        } else if (isDataGrid(object)) {
            auto *grid = static_cast<ui::DataGrid *>(object);
            // A grid is locked by its read-only flag and stays enabled. The false stored as its
            // enabled state is a filler that the restore does not use for grids.
            record(grid, false, grid->isReadOnly());
            grid->setReadOnly(true);
        }
    }
    // Menu items, of the form's menu and of any menu scoped inside it.
    QList<ui::PopupMenu *> menus = findChildren<ui::PopupMenu *>();
    // Adds a menu that is not a descendant of the form, without listing one twice. A second pass
    // would record its items as already disabled, and the restore, going in order, would end by
    // disabling them.
    for (ui::PopupMenu *menu : {PopupMenu1, PopupMenu2}) {
        if (menu && !menus.contains(menu))
            menus.append(menu);
    }
    for (ui::PopupMenu *menu : menus) {
        for (QAction *item : menu->actions()) {
            if (!isExactly<QAction>(item) || item == Sair1)
                continue;
            record(item, item->isEnabled(), false);
            item->setEnabled(false);
        }
    }
    // The request is used up, so coming back to the window later does not record the locked states
    // as the original ones.
    SaveObjectsNow = false;
}

void TF_DetailGrid5::restoreSavedObjects()
{
    for (int i = 0; i < SavedObjectsCount(); ++i) {
        const TSavedObject &saved = SavedObjects[i];
        if (i == 0) {
            m_showHandlerDetached = false;
            continue;
        }
        QObject *object = saved.SavedObject;
        if (!object)
            continue;
        // Has to be tested before QWidget: a grid is a widget too, and the filler false in its
        // entry would disable it.
        if (auto *grid = qobject_cast<ui::DataGrid *>(object))
            grid->setReadOnly(saved.ReadOnly);
        else if (auto *widget = qobject_cast<QWidget *>(object))
            widget->setEnabled(saved.Enabled);
        else if (auto *action = qobject_cast<QAction *>(object))
            action->setEnabled(saved.Enabled);
    }
    SavedObjects.clear();
    SaveObjectsNow = false;
}

// --- Handlers --------------------------------------------------------------

QWidget *TF_DetailGrid5::firstDataControl() const
{
    // The focus chain is a ring in tab order, so the walk ends when it comes back to the form. The
    // first data control able to take focus wins.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && ui::isDataControl(w) && canTakeFocus(w, this))
            return w;
    }
    return nullptr;
}

void TF_DetailGrid5::FormShow()
{
    if (FirstTabField && canTakeFocus(FirstTabField, this))
        FirstTabField->setFocus();
}

void TF_DetailGrid5::FormActivate()
{
    if (SaveObjectsNow)
        recordAndLockControls();
}

// Returns whether the form may close. Without a table, or without the right to update, it closes
// with no question.
bool TF_DetailGrid5::FormClose()
{
    if (!MainTable || NO_Update)
        return true;
    const auto state = MainTable->state();
    // Text still in the focused control has to reach its field first, or RegistroAlterado would
    // miss it. A refused value throws, and closeEvent then keeps the form open.
    if (state == db::Query::State::Insert || state == db::Query::State::Edit)
        ExecutaOnExit();
    // The question is asked only for a query with cached updates. In other cases the form closes,
    // and NovoRegistro or AlteraRegistro cancels an edit left open once exec() returns.
    if (!MainTable->cachedUpdates() || !(MainTable->updatesPending() || RegistroAlterado(MainTable)))
        return true;
    switch (ui::message(ui::Dialogs::Kind::Confirmation, IDS_1(),
                        ui::Dialogs::Yes | ui::Dialogs::No | ui::Dialogs::Cancel, this)) {
    case ui::Dialogs::Yes:
        // If the save throws, the return is not reached and the form stays open with the change.
        Grava();
        return true;
    case ui::Dialogs::No:
        Cancela();
        return true;
    default:
        return false;
    }
}

void TF_DetailGrid5::B_NovoClick()
{
    // The order protects the current record: an error while flushing or saving leaves before Novo,
    // so a new row is opened only after a successful save.
    ExecutaOnExit();
    Grava();
    Novo();
    // The descendant prepares the new row as on first showing.
    if (!m_showHandlerDetached)
        FormShow();
}

void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    // Closing still passes through FormClose, which after a completed save should find nothing
    // pending to ask about.
    close();
}

void TF_DetailGrid5::B_SairClick()
{
    close();
}

void TF_DetailGrid5::Adiciona1Click() {}

void TF_DetailGrid5::Modifica1Click() {}

void TF_DetailGrid5::Exclui1Click() {}

bool TF_DetailGrid5::FormKeyPress(QKeyEvent *event)
{
    return handleEnterAsTab(this, event, EnterAsTabRule::DetailGrid);
}

void TF_DetailGrid5::CliqueTitulo(ui::DataGrid &grid, int column)
{
    // A grid with no query attached ignores the click.
    if (db::Query *query = grid.query())
        sortByTitle(*query, grid.columnFieldName(column));
}

void TF_DetailGrid5::bindTitleClick(ui::DataGrid &grid)
{
    connect(&grid, &ui::DataGrid::titleClicked, this, [this, target = &grid](int column, const QString &) {
        UnhandledExceptions::run([&] { CliqueTitulo(*target, column); });
    });
}

// --- Events ----------------------------------------------------------------

void TF_DetailGrid5::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for instance on restoring a minimized
    // window, and must not repeat the first-show work.
    if (!event->spontaneous()) {
        // The descendant's controls exist by now; it may have chosen its own.
        if (!FirstTabField)
            FirstTabField = firstDataControl();
        if (!m_showHandlerDetached)
            UnhandledExceptions::run([this] { FormShow(); });
        // A modal editor is activated as it is shown, before any input.
        UnhandledExceptions::run([this] { FormActivate(); });
        // Tells event() that the activation following this show has been handled. Show runs
        // FormActivate and sets the flag, the first WindowActivate only clears it, and a second
        // one, on returning from another window, runs FormActivate again.
        m_activatedByShow = true;
    }
    QDialog::showEvent(event);
}

void TF_DetailGrid5::hideEvent(QHideEvent *event)
{
    m_activatedByShow = false;
    QDialog::hideEvent(event);
}

bool TF_DetailGrid5::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (m_activatedByShow)
            m_activatedByShow = false;
        else
            UnhandledExceptions::run([this] { FormActivate(); });
    }
    return QDialog::event(event);
}

void TF_DetailGrid5::closeEvent(QCloseEvent *event)
{
    // Starts as false so that an error inside FormClose, which run() catches, counts as a refusal
    // and the window stays open.
    bool mayClose = false;
    UnhandledExceptions::run([&] { mayClose = FormClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TF_DetailGrid5::keyPressEvent(QKeyEvent *event)
{
    // Esc closes through the closing rule, never by a bare reject.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own Esc handling calls reject(), which would hide the form without FormClose
        // being asked.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}


} // namespace zepra::framework

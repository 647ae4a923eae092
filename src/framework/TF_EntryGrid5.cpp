/*
 * Runs the part that list screens share: it builds the toolbar, the pop-up menu and the queries,
 * then keeps the record commands in step with the user's rights and the rows present. The
 * constructor only wires things together; data arrives when a showing reaches FormShow. From then
 * on the open, post and delete events of MainTable lead to Ativa_Desativa_Botoes, which recomputes
 * the buttons and mirrors them into the menu. Criteria travel from Q_Criterio_Filtro2 into a
 * temporary filter dialog and come back only if it was confirmed. The listing printer is a single
 * slot shared by the screens of the process.
 */
#include "TF_EntryGrid5.h"

#include "BrowseButtonRules.h"
#include "EnterAsTab.h"
#include "FilterCriteria.h"
#include "PermissionFlags.h"
#include "TF_FiltroGlobal2.h"
#include "TF_Listagem5.h"
#include "TitleClickSort.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/BusyCursor.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/ToolBarLayout.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace zepra::framework {

using ui::UnhandledExceptions;

namespace {

// A local static is built on first use, so no start-up order between source files matters. The
// reference returned lets setListingPrinter assign to the same object that listingPrinter reads.
TF_EntryGrid5::ListingPrinter &printerSlot()
{
    static TF_EntryGrid5::ListingPrinter printer = listagemPadrao();
    return printer;
}

// A command's "Visible" as the screen set it, whether the form shows yet or not.
CommandState stateOf(const QWidget *button, const QWidget *form)
{
    // isVisible() would answer false for a button of a hidden form, even one the screen means to
    // show; isVisibleTo(form) leaves the form's own state out.
    return {button->isVisibleTo(form), button->isEnabled()};
}

} // namespace

// The order of the steps matters: buttons come before the menu, whose items capture their
// pointers, and both come before retranslate(), which fills in the texts.
TF_EntryGrid5::TF_EntryGrid5(db::Database &database, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_EntryGrid5"));

    m_formLayout = new QVBoxLayout(this);
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);
    Template_Panel1 = new QWidget(this);
    Template_Panel1->setObjectName(QStringLiteral("Template_Panel1"));
    m_formLayout->addWidget(Template_Panel1);
    // The toolbar must exist before the panel's height is fixed, because its metrics take part: a
    // panelHeight of 30 gives max(41, 34) = 41 pixels, one of 45 gives 49.
    m_toolBar = std::make_unique<ui::ToolBarLayout>(Template_Panel1);
    // 41 pixels as designed, or what the band needs at today's fonts.
    Template_Panel1->setFixedHeight(std::max(41, m_toolBar->metrics().panelHeight + 4));

    ui::ToolBarLayout &bar = *m_toolBar;
    Template_Separator1 = bar.addSeparator(QStringLiteral("Template_Separator1"), 5);
    B_Novo = bar.addButton(QStringLiteral("B_Novo"), QString(), QString(), QStringLiteral("document-new"),
                           QStyle::SP_FileIcon);
    B_Altera = bar.addButton(QStringLiteral("B_Altera"), QString(), QString(), QStringLiteral("document-edit"),
                             QStyle::SP_FileDialogDetailedView);
    B_Exclui = bar.addButton(QStringLiteral("B_Exclui"), QString(), QString(), QStringLiteral("edit-delete"),
                             QStyle::SP_TrashIcon);
    Template_Separator2 = bar.addDivider(QStringLiteral("Template_Separator2"));
    B_Localiza = bar.addButton(QStringLiteral("B_Localiza"), QString(), QString(), QStringLiteral("edit-find"),
                               QStyle::SP_FileDialogContentsView);
    B_Pesquisa_Principal = bar.addButton(QStringLiteral("B_Pesquisa_Principal"), QString(), QString(),
                                         QStringLiteral("system-search"), QStyle::SP_FileDialogContentsView);
    // Hidden in the base and absent from the bind calls below, so a descendant that wants this
    // button must both show it and connect it.
    B_Pesquisa_Principal->hide();
    B_Filtro = bar.addButton(QStringLiteral("B_Filtro"), QString(), QString(), QStringLiteral("view-filter"),
                             QStyle::SP_FileDialogListView);
    B_Print = bar.addButton(QStringLiteral("B_Print"), QString(), QString(), QStringLiteral("document-print"),
                            QStyle::SP_FileDialogInfoView);
    Template_Separator3 = bar.addDivider(QStringLiteral("Template_Separator3"));
    B_Sair = bar.addButton(QStringLiteral("B_Sair"), QString(), QString(), QStringLiteral("application-exit"),
                           QStyle::SP_DialogCloseButton);

    // Calling through the member pointer still dispatches virtually, so a descendant's override
    // runs without a connection of its own. The call is wrapped because Qt does not support
    // exceptions passing through its signal delivery.
    auto bind = [this](ui::SpeedButton *button, void (TF_EntryGrid5::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { UnhandledExceptions::run([this, handler] { (this->*handler)(); }); });
    };
    bind(B_Novo, &TF_EntryGrid5::B_NovoClick);
    bind(B_Altera, &TF_EntryGrid5::B_AlteraClick);
    bind(B_Exclui, &TF_EntryGrid5::B_ExcluiClick);
    bind(B_Localiza, &TF_EntryGrid5::B_LocalizaClick);
    bind(B_Filtro, &TF_EntryGrid5::B_FiltroClick);
    bind(B_Print, &TF_EntryGrid5::B_PrintClick);
    bind(B_Sair, &TF_EntryGrid5::B_SairClick);

    // Each item performs a click on its button, so a descendant's handler
    // runs whichever way the command is given.
    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    // The button pointer is captured by value, so the button must already exist here. click() does
    // nothing on a disabled button, which therefore also blocks the menu command.
    auto clicks = [](ui::SpeedButton *button) { return [button] { button->click(); }; };
    Novo1 = PopupMenu1->addItem(QStringLiteral("Novo1"), QString(), QKeySequence(Qt::Key_Insert), clicks(B_Novo));
    Altera1 = PopupMenu1->addItem(QStringLiteral("Altera1"), QString(), QKeySequence(Qt::ALT | Qt::Key_Return),
                                  clicks(B_Altera));
    Exclui1 = PopupMenu1->addItem(QStringLiteral("Exclui1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                  clicks(B_Exclui));
    N1 = PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    Filtro1 = PopupMenu1->addItem(QStringLiteral("Filtro1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F),
                                  clicks(B_Filtro));
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_P),
                                   clicks(B_Print));
    N2 = PopupMenu1->addSeparatorItem(QStringLiteral("N2"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QString(), QKeySequence(Qt::ALT | Qt::Key_F4),
                                clicks(B_Sair));

    MainTable = new db::Query(database, this);
    MainTable->setObjectName(QStringLiteral("MainTable"));
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(&UPD_MainTable);
    // The lambdas call virtual handlers through this, so overrides are reached. Assigning another
    // function to one of these events would cut off the button refresh.
    MainTable->afterOpen = [this](db::Query &q) { MainTableAfterOpen(q); };
    MainTable->afterPost = [this](db::Query &q) { MainTableAfterPost(q); };
    MainTable->afterDelete = [this](db::Query &q) { MainTableAfterDelete(q); };

    Q_Criterio_Filtro2 = new db::Query(database, this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));

    m_keyPreview = new KeyPreview(this, [this](QKeyEvent *event) { return FormKeyPress(event); },
                                  false);
    retranslate();
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    // Runs before the members are destroyed, so MainTable is closed while UPD_MainTable, whose
    // address it was given, still exists. The query object itself goes later, when QObject deletes
    // the children.
    UnhandledExceptions::run([this] { TF_EntryGrid5::FormDestroy(); });
}

QString TF_EntryGrid5::IDS_0() const
{
    // The trailing space separates the prefix from the window title that B_PrintClick appends, so
    // a translation has to keep it.
    return tr("Listagem ");
}

void TF_EntryGrid5::retranslate()
{
    // Built anew at each call, not static, so that tr() answers in the current language. A null
    // item marks a command that has a button but no menu entry.
    const struct {
        ui::SpeedButton *button;
        QAction *item;
        QString caption;
        QString hint;
    } commands[] = {
        {B_Novo, Novo1, tr("&Novo"), tr("Cria um novo registro")},
        {B_Altera, Altera1, tr("&Altera"), tr("Altera o registro corrente")},
        {B_Exclui, Exclui1, tr("&Exclui"), tr("Exclui o registro corrente")},
        {B_Localiza, nullptr, tr("&Localiza"), tr("Localiza um registro")},
        {B_Pesquisa_Principal, nullptr, tr("&Pesquisa"), tr("Localiza um registro")},
        {B_Filtro, Filtro1, tr("&Filtro"), tr("Filtra os dados")},
        {B_Print, Imprime1, tr("&Imprime"), tr("Imprime relatório de conferência")},
        {B_Sair, Sair1, tr("&Sair"), tr("Fechar a janela")},
    };
    for (const auto &command : commands) {
        command.button->setCaption(command.caption);
        command.button->setHint(command.hint);
        if (command.item)
            command.item->setText(command.caption);
    }
}

void TF_EntryGrid5::changeEvent(QEvent *event)
{
    // Qt sends LanguageChange when a translator is installed or removed, so an open screen changes
    // its texts without being rebuilt.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_EntryGrid5::showEvent(QShowEvent *event)
{
    // A window restored by the window manager is not shown anew.
    if (!event->spontaneous())
        UnhandledExceptions::run([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TF_EntryGrid5::closeEvent(QCloseEvent *event)
{
    // FormClose returns nothing, so an override cannot keep the window open through a result.
    UnhandledExceptions::run([this] { FormClose(); });
    QDialog::closeEvent(event);
}

void TF_EntryGrid5::keyPressEvent(QKeyEvent *event)
{
    // Esc is no command of a list screen (a dialog would close on it
    // without passing through FormClose).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning before the base call is what prevents the close; ignore() only marks the key
        // as unhandled. Esc with a modifier still goes on to QDialog.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}


void TF_EntryGrid5::FormShow()
{
    openCriteriaStore(*Q_Criterio_Filtro2);
    // The flags must be stored before open(), because MainTableAfterOpen already computes the
    // buttons from them.
    const PermissionFlags flags = readPermissionFlags(MainTable->database());
    NO_Insert = flags.NO_Insert;
    NO_Update = flags.NO_Update;
    NO_Delete = flags.NO_Delete;
    MainTable->open();
    // Applies the rights just read without relying on open() to raise afterOpen; on a second
    // showing MainTable may still be open, since FormClose leaves it so.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose()
{
    Q_Criterio_Filtro2->close();
}

void TF_EntryGrid5::FormDestroy()
{
    MainTable->close();
}

// Empty on purpose, as are the next two: the button and the menu item already lead here, so an
// override is enough to give the command its work.
void TF_EntryGrid5::B_NovoClick() {}

void TF_EntryGrid5::B_AlteraClick() {}

void TF_EntryGrid5::B_ExcluiClick() {}

void TF_EntryGrid5::B_LocalizaClick()
{
    // The focused edit writes its text and runs its exit handler first.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void TF_EntryGrid5::B_FiltroClick()
{
    // Owned by the browse and released in every case.
    auto dialog = std::make_unique<TF_FiltroGlobal2>(MainTable->database(), this);
    F_FiltroGlobal2 = dialog.get();
    // Clears the member on each way out, exceptions included. Declared after the dialog, it is
    // destroyed first, so F_FiltroGlobal2 never points to a deleted dialog.
    struct Forget {
        TF_FiltroGlobal2 *&held;
        ~Forget() { held = nullptr; }
    } forget{F_FiltroGlobal2};

    copyCriteria(*Q_Criterio_Filtro2, *dialog->Q_Criterio);
    dialog->Filtro(*MainTable);
    // A cancelled or rejected filter keeps the criteria remembered before.
    if (dialog->OK)
        copyCriteria(*dialog->Q_Criterio, *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick()
{
    if (!Grid)
        return;
    // An empty std::function tests false and skips the print. With the window title "Clientes" the
    // listing is headed "Listagem Clientes".
    if (const ListingPrinter &print = listingPrinter())
        print(*Grid, IDS_0() + windowTitle(), this);
}

void TF_EntryGrid5::B_SairClick()
{
    // close() goes through closeEvent and so through FormClose; hide() would leave the criteria
    // store open.
    close();
}

void TF_EntryGrid5::MainTableAfterOpen(db::Query &)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost(db::Query &)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete(db::Query &)
{
    // Deleting the only row leaves the query empty, so the commands are recomputed with hasRows
    // false.
    Ativa_Desativa_Botoes();
}

bool TF_EntryGrid5::FormKeyPress(QKeyEvent *event)
{
    return handleEnterAsTab(this, event, EnterAsTabRule::EntryGrid);
}

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    BrowseCommands current{stateOf(B_Novo, this), stateOf(B_Altera, this), stateOf(B_Exclui, this),
                           stateOf(B_Print, this)};
    // isActive() is tested first, so isEmpty() is asked only of an open query; a closed one counts
    // as having no rows.
    const bool hasRows = MainTable->isActive() && !MainTable->isEmpty();
    const BrowseCommands next = browseCommandStates(current, NO_Insert, NO_Delete, hasRows);
    B_Novo->setEnabled(next.novo.enabled);
    B_Altera->setEnabled(next.altera.enabled);
    B_Exclui->setEnabled(next.exclui.enabled);
    B_Print->setEnabled(next.print.enabled);

    // The items copy the state read back from the buttons, not the computed one, so they are also
    // disabled when a parent of the button is. A disabled QAction does not answer its shortcut
    // either.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::CliqueTitulo(ui::DataGrid &grid, int column)
{
    if (db::Query *query = grid.query())
        sortByTitle(*query, grid.columnFieldName(column));
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::DataGrid &grid)
{
    ui::BusyCursor busy;
    db::Query *query = grid.query();
    if (!query)
        return;
    const int column = grid.selectedIndex();
    QHeaderView *header = grid.horizontalHeader();
    // All three conditions are needed. If column 2 shows the ascending mark, choosing it again
    // sorts DESC, and once more ASC; moving to column 3 starts at ASC, whatever column 2 showed.
    const bool ascending = header->isSortIndicatorShown() && header->sortIndicatorSection() == column
        && header->sortIndicatorOrder() == Qt::AscendingOrder;
    sortByTitle(*query, grid.columnFieldName(column), ascending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    // The mark is set after the sort, so if sortByTitle throws, the title keeps showing the
    // previous order.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TF_EntryGrid5::bindTitleClick(ui::DataGrid &grid)
{
    // The connection ends with either the grid or the form, so the captured pointer is not used
    // after the grid is gone. Bind a grid once: a second call adds a second connection, and each
    // click would sort twice.
    connect(&grid, &ui::DataGrid::titleClicked, this, [this, target = &grid](int column, const QString &) {
        UnhandledExceptions::run([&] { CliqueTitulo(*target, column); });
    });
}

void TF_EntryGrid5::setListingPrinter(ListingPrinter printer)
{
    // Replaces the printer for open screens too, since B_PrintClick looks the slot up at each
    // print.
    printerSlot() = std::move(printer);
}

const TF_EntryGrid5::ListingPrinter &TF_EntryGrid5::listingPrinter()
{
    return printerSlot();
}

} // namespace zepra::framework

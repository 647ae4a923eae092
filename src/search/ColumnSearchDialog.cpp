/*
 * Runs a caller's SELECT in a modal grid and hands back one column of the row the user accepts.
 * runLookup() frames and opens the statement, prepares the controls and blocks in exec();
 * meanwhile runWordSearch() may swap the condition and reopen the same query, and currentValue()
 * reads the result before the query is closed. One Query object is shared by the grid, the
 * searches and successive lookups. Button, title and double-click handlers run inside
 * UnhandledExceptions::run(), since Qt's event loop cannot carry an exception.
 */
#include "ColumnSearchDialog.h"

#include "WordSearchPanel.h"
#include "src/framework/StatementSections.h"
#include "src/framework/TitleClickSort.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/BusyCursor.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zepra::search {

namespace {

// The query is closed however the lookup ends.
struct CloseOnExit {
    db::Query &query;
    ~CloseOnExit() { query.close(); }
};

} // namespace

ColumnSearchDialog::ColumnSearchDialog(db::Database &database, const QStringList &operators, QWidget *parent)
    : framework::TF_Global_Form5(parent), m_database(database)
{
    // The user may widen the grid; the size stays between lookups.
    setSizeable(true);
    resize(640, 420);

    // The captions start empty here; retranslateUi() at the end of the constructor fills them in,
    // and does so again on a language change.
    B_OK = m_toolBar.addButton(QStringLiteral("B_OK"), QString(), QString(), QStringLiteral("dialog-ok"),
                               QStyle::SP_DialogOkButton);
    B_Cancela = m_toolBar.addButton(QStringLiteral("B_Cancela"), QString(), QString(),
                                    QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton);
    B_Tabela = m_toolBar.addButton(QStringLiteral("B_Tabela"), QString(), QString(),
                                   QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogDetailedView);
    B_Tabela->hide();

    Panel1 = new WordSearchPanel(operators, this);
    Word_Search = Panel1->Word_Search;
    ComboBox1 = Panel1->ComboBox1;
    ComboBox2 = Panel1->ComboBox2;
    RadioMaiuscula = Panel1->RadioMaiuscula;
    RadioMinuscula = Panel1->RadioMinuscula;
    RadioIdentico = Panel1->RadioIdentico;
    m_toolBar.formLayout()->addWidget(Panel1);

    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setTabKeyNavigation(true);
    // An item view receives its mouse events on the viewport, so a filter on the grid itself would
    // miss the double-click.
    DBGrid1->viewport()->installEventFilter(this);
    m_toolBar.formLayout()->addWidget(DBGrid1, 1);

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QString(), QKeySequence(Qt::Key_F3),
                                     [this] { Pesquisar1Click(); });
    N1 = PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QString(), QKeySequence(Qt::Key_Return), [this] { B_OKClick(); });
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QString(), QKeySequence(Qt::Key_Escape),
                                   [this] { B_CancelaClick(); });

    // The inner call is virtual, so a variant's override of the handler runs without connecting
    // again.
    connect(B_OK, &QAbstractButton::clicked, this, [this] { ui::UnhandledExceptions::run([this] { B_OKClick(); }); });
    connect(B_Cancela, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_CancelaClick(); }); });
    connect(DBGrid1, &ui::DataGrid::titleClicked, this,
            [this](int column) { ui::UnhandledExceptions::run([this, column] { DBGrid1TitleClick(column); }); });

    // Named with its class because virtual dispatch does not reach a derived override during
    // construction; a variant has to set its own texts in its own constructor.
    ColumnSearchDialog::retranslateUi();
}

void ColumnSearchDialog::addSearchMenu(QWidget *scope)
{
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), scope);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QString(), QKeySequence(Qt::Key_Return),
                                     [this] { Localizar1Click(); });
}

// Creates the query on the first call and returns the same one afterwards. The hook and the grid
// are attached only once, so code that reads Query directly needs a lookup to have come through
// here first.
db::Query &ColumnSearchDialog::queryOnDataBase()
{
    db::Database &database = m_database.get();
    if (!Query) {
        Query = new db::Query(database, this);
        Query->setObjectName(QStringLiteral("Query"));
        Query->afterOpen = [this](db::Query &dataSet) { QueryAfterOpen(dataSet); };
        DBGrid1->setQuery(Query);
    }
    return *Query;
}

QVariant ColumnSearchDialog::runLookup(const QString &sql, int resultField, int defaultField, int defaultOperator,
                                       pgStyle style, const QString &orderField)
{
    db::Query &query = queryOnDataBase();
    query.close();
    QStringList lines = searchFrame(sql);
    if (!orderField.trimmed().isEmpty())
        lines.append(QStringLiteral("ORDER BY ") + framework::quotedIdentifier(orderField.trimmed()));
    // Replaces the whole text, so a condition left by a word search in an earlier lookup does not
    // carry over.
    query.sql() = lines;
    // Declared before open() so that a failing open also closes the query. On the normal path the
    // return value is computed before this destructor runs, so currentValue() still sees an open
    // query.
    CloseOnExit closeAtEnd{query};
    query.open();

    const bool words = style == pgStyle::pgWordSearch;
    searchButton()->setVisible(words);
    Panel1->setVisible(words);
    // A disabled action also ignores its shortcut, so F3 does nothing when there is no word
    // search.
    Pesquisar1->setEnabled(words);
    if (words) {
        QStringList names;
        for (const db::Field *field : query.fields())
            names.append(field->fieldName());
        // The columns are known only once the query is open, and the list must be filled before a
        // default can be selected in it.
        Panel1->setColumns(names);
        Panel1->selectColumn(defaultField);
        Panel1->selectOperator(defaultOperator);
    }
    styleApplied(style);

    if (exec() != QDialog::Accepted)
        return {};
    return currentValue(resultField);
}

// Returns an invalid QVariant for a missing row as well as for a null value, so the caller of
// runLookup() cannot tell either from a cancel. A column number out of range throws, and that
// error leaves runLookup() after the dialog has closed.
QVariant ColumnSearchDialog::currentValue(int resultField) const
{
    // A search that found nothing (or failed) leaves no current row.
    if (!Query->isActive() || Query->isEmpty())
        return {};
    if (resultField < 1 || resultField > Query->fieldCount())
        throw db::DbError(QStringLiteral("Coluna %1 inexistente no resultado da pesquisa.").arg(resultField));
    // resultField counts from 1 and field() from 0: column 3 is read with field(2).
    const QVariant value = Query->field(resultField - 1).value();
    return value.isNull() ? QVariant() : value;
}

void ColumnSearchDialog::runWordSearch()
{
    ui::BusyCursor busy;
    // Closed first: the same condition again runs the statement again.
    Query->close();
    const SearchCondition condition = Panel1->condition();
    replaceWhereCondition(Query->sql(), condition.line);
    Query->setParam(kWordParam, condition.value);
    // If this throws, the query stays closed and searchDone() is skipped; accepting the dialog
    // then yields no value.
    Query->open();
    searchDone();
}

void ColumnSearchDialog::styleApplied(pgStyle) {}

void ColumnSearchDialog::QueryAfterOpen(db::Query &) {}

void ColumnSearchDialog::B_OKClick()
{
    done(QDialog::Accepted);
}

void ColumnSearchDialog::B_CancelaClick()
{
    // done() rather than reject(), because reject() is overridden to call this handler and the two
    // would recurse without end.
    done(QDialog::Rejected);
}

// QDialog also calls this for Escape and for closing the window, so those paths reach the same
// virtual handler as the button.
void ColumnSearchDialog::reject()
{
    ui::UnhandledExceptions::run([this] { B_CancelaClick(); });
}

void ColumnSearchDialog::Localizar1Click()
{
    Pesquisar1Click();
    // A variant's search may close the dialog, in which case the grid must not be given the focus.
    if (isVisible())
        DBGrid1->setFocus();
}

void ColumnSearchDialog::DBGrid1DblClick()
{
    B_OKClick();
}

void ColumnSearchDialog::DBGrid1TitleClick(int column)
{
    framework::sortGridByTitle(*DBGrid1, column);
}

void ColumnSearchDialog::retranslateUi()
{
    framework::TF_Global_Form5::retranslateUi();
    setWindowTitle(tr("Pesquisa "));
    B_OK->setCaption(tr("&OK"));
    B_Cancela->setCaption(tr("&Cancela"));
    B_Tabela->setCaption(tr("&Tabela"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
    Panel1->retranslate();
}

void ColumnSearchDialog::showEvent(QShowEvent *event)
{
    framework::TF_Global_Form5::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // skipping them keeps FormShow() to showings made by the program.
    if (!event->spontaneous())
        ui::UnhandledExceptions::run([this] { FormShow(); });
}

bool ColumnSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ui::UnhandledExceptions::run([this] { DBGrid1DblClick(); });
        // Consumes the event: the dialog may already be finished, so the grid should not go on to
        // handle the double-click.
        return true;
    }
    return framework::TF_Global_Form5::eventFilter(watched, event);
}

} // namespace zepra::search

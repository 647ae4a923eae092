/*
 * Specializes the shared column-and-operator dialog for quick lookups, mostly through hooks that
 * the base class provides. Open hands over to runLookup; styleApplied records in m_tag whether
 * word search is on, and FormShow reads it to choose the focus. Searches go through
 * B_LocalizaClick to runWordSearch, and searchDone then decides by the row count whether the
 * dialog can close by itself.
 */
#include "TF_PesquisaGlobal5.h"

#include "WordSearchPanel.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace zepra::search {

namespace {

const QString kRowId = QStringLiteral("ROWID");

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(db::Database &database, QWidget *parent)
    : ColumnSearchDialog(database, {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")},
                         parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    B_Localiza = m_toolBar.addButton(QStringLiteral("B_Localiza"), QString(), QString(),
                                     QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView);
    // Matches the empty word box at the start; from here on Word_SearchChange keeps the two in
    // step.
    B_Localiza->setEnabled(false);
    addSearchMenu(Word_Search);

    // The word stays from the last search; it is selected when the dialog
    // comes up again, so that what the user types replaces it. The window
    // takes the focus after the show, which drops a selection made before.
    Word_Search->installEventFilter(this);
    connect(B_Localiza, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_LocalizaClick(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this] { ui::UnhandledExceptions::run([this] { Word_SearchChange(); }); });

    TF_PesquisaGlobal5::retranslateUi();
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    return runLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

QWidget *TF_PesquisaGlobal5::searchButton() const
{
    return B_Localiza;
}

void TF_PesquisaGlobal5::styleApplied(pgStyle style)
{
    if (style != pgStyle::pgWordSearch) {
        m_tag = 0;
        return;
    }
    // Removed after the default was selected, so DefaultField counts it.
    for (int i = ComboBox1->count() - 1; i >= 0; --i) {
        if (ComboBox1->itemText(i).toUpper() == kRowId) {
            ComboBox1->removeItem(i);
            break;
        }
    }
    m_tag = 1;
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::Query &DataSet)
{
    // The caller may select a row identifier without showing it.
    for (db::Field *field : DataSet.fields()) {
        // Hidden but still a field of the query, so its value can be read although the grid does
        // not show it.
        if (field->fieldName().toUpper() == kRowId)
            field->setVisible(false);
    }
}

void TF_PesquisaGlobal5::searchDone()
{
    // One row is accepted as if OK had been clicked; with several the first becomes current; with
    // none the dialog stays open for another word.
    const int rows = Query->recordCount();
    if (rows == 1)
        B_OKClick();
    else if (rows > 1)
        Query->first();
}

void TF_PesquisaGlobal5::FormShow()
{
    if (m_tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
        // Set after setFocus, so a focus event delivered during that call does not use it up; it
        // waits for the one that follows the window's activation.
        m_selectWordOnFocus = true;
    } else {
        DBGrid1->setFocus();
    }
}

bool TF_PesquisaGlobal5::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Word_Search && event->type() == QEvent::FocusIn && m_selectWordOnFocus) {
        // Cleared at once, so only one focus event selects the word; later ones leave the cursor
        // and selection alone.
        m_selectWordOnFocus = false;
        // The zero delay runs selectAll after the current focus event has been handled, which
        // could otherwise undo the selection. Word_Search is the timer's context object, so
        // nothing runs if it is deleted first.
        QTimer::singleShot(0, Word_Search, [edit = Word_Search] { edit->selectAll(); });
    }
    return ColumnSearchDialog::eventFilter(watched, event);
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    runWordSearch();
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    // The text is not trimmed here, so a single blank already enables the button.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::retranslateUi()
{
    ColumnSearchDialog::retranslateUi();
    B_Localiza->setCaption(tr("&Localizar"));
    B_Localiza->setHint(tr("Localiza um registro"));
    Pesquisar1->setText(tr("&Localizar"));
    Localizar1->setText(tr("Localizar"));
}

} // namespace zepra::search

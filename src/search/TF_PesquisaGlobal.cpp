/*
 * Runs a modal pick list over a statement that the caller has written into Query. Open binds the
 * grid and enters the modal loop; showEvent then calls FormShow, which sets the word parameter if
 * needed and opens the query. Searching only changes that parameter and reopens, while a title
 * click rewrites the statement's sort. Buttons, menu items and double clicks end in B_OKClick or
 * B_CancelaClick, which close the loop, and Open then copies the current row into Results before
 * it closes the query.
 */
#include "TF_PesquisaGlobal.h"

#include "ToggleTitleSort.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/BusyCursor.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/Dialogs.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <optional>
#include <utility>
#include <vector>

namespace zepra::search {

using ui::UnhandledExceptions;

namespace {

const QString kWordSearchParam = QStringLiteral("WordSearch");

using ParameterValues = std::vector<std::pair<QString, QVariant>>;

// Taken before the statement text is replaced, so that the same names and values can be set again
// afterwards, whether the new text or the previous one is opened.
ParameterValues keptParameters(const db::Query &query)
{
    ParameterValues values;
    for (const QString &name : query.paramNames())
        values.emplace_back(name, query.param(name));
    return values;
}

void restoreParameters(db::Query &query, const ParameterValues &values)
{
    for (const auto &[name, value] : values)
        query.setParam(name, value);
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(db::Database &database, QWidget *parent)
    : TF_Global_Form5(parent), m_database(database)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setSizeable(true);
    resize(620, 420);

    B_OK = m_toolBar.addButton(QStringLiteral("B_OK"), QString(), QString(), QStringLiteral("dialog-ok"),
                               QStyle::SP_DialogOkButton);
    B_Cancela = m_toolBar.addButton(QStringLiteral("B_Cancela"), QString(), QString(),
                                    QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton);
    B_Tabela = m_toolBar.addButton(QStringLiteral("B_Tabela"), QString(), QString(),
                                   QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogDetailedView);
    // Hidden from the start, and no click handler is connected to it here.
    B_Tabela->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new QPushButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // Enter belongs to the panel's menu, not to a default button.
    B_Pesquisa->setAutoDefault(false);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // One mode has to be checked at the start; wordSearchValue treats this one as the fallback
    // when neither of the others is checked.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));

    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(6, 4, 6, 4);
    auto *wordRow = new QHBoxLayout;
    wordRow->addWidget(Word_Search, 1);
    wordRow->addWidget(B_Pesquisa);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(Label1);
    modeRow->addWidget(RadioButton1);
    modeRow->addWidget(RadioButton2);
    modeRow->addWidget(RadioButton3);
    modeRow->addStretch();
    panelLayout->addLayout(wordRow);
    panelLayout->addLayout(modeRow);

    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);

    m_toolBar.formLayout()->addWidget(Panel1);
    m_toolBar.formLayout()->addWidget(DBGrid1, 1);
    setTabOrder(Word_Search, B_Pesquisa);
    setTabOrder(B_Pesquisa, RadioButton1);
    setTabOrder(RadioButton1, DBGrid1);

    // Two menus share the Return key: the one on the grid accepts the row, the one on Panel1 runs
    // the search. Each is tied to its own widget, so the place of the focus decides what Enter
    // does. Putting both on one widget would make the key ambiguous.
    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), DBGrid1);
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QString(), QKeySequence(Qt::Key_F3),
                                     [this] { Pesquisar1Click(); });
    N1 = PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QString(), QKeySequence(Qt::Key_Return),
                              [this] { OK1Click(); });
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QString(), QKeySequence(Qt::Key_Escape),
                                   [this] { Cancela1Click(); });
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), Panel1);
    Pesquisar2 = PopupMenu2->addItem(QStringLiteral("Pesquisar2"), QString(), QKeySequence(Qt::Key_Return),
                                     [this] { Pesquisar2Click(); });

    connect(B_OK, &QAbstractButton::clicked, this, [this] { UnhandledExceptions::run([this] { B_OKClick(); }); });
    connect(B_Cancela, &QAbstractButton::clicked, this,
            [this] { UnhandledExceptions::run([this] { B_CancelaClick(); }); });
    connect(B_Pesquisa, &QAbstractButton::clicked, this,
            [this] { UnhandledExceptions::run([this] { B_PesquisaClick(); }); });
    // A double click anywhere on the rows, as the grid's own event.
    DBGrid1->viewport()->installEventFilter(this);
    connect(DBGrid1, &ui::DataGrid::titleClicked, this,
            [this](int column) { UnhandledExceptions::run([this, column] { DBGrid1TitleClick(column); }); });

    // The buttons, labels and menu items were made with empty texts, so this call fills them in.
    // It must come last, because it writes to each of them through its pointer.
    retranslateUi();
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

// The database handle is resolved on each call, before the cached query is looked at, so a query
// made earlier is not handed out once its database is gone. The dialog is the query's Qt parent
// and deletes it.
db::Query &TF_PesquisaGlobal::Query()
{
    db::Database &database = m_database.get();
    if (!m_query) {
        m_query = new db::Query(database, this);
        m_query->setObjectName(QStringLiteral("Query"));
    }
    return *m_query;
}

QVariant TF_PesquisaGlobal::Open()
{
    db::Query &query = Query();
    DBGrid1->setQuery(&query);
    // The query is opened during exec(), from showEvent, so the caller's SQL, its parameters,
    // ResultField and WordSearch must be set before this point.
    const bool accepted = exec() == QDialog::Accepted;
    QVariant result;
    if (accepted) {
        // An empty result has an empty current row: every value is Null.
        const bool hasRow = query.isActive() && !query.isEmpty();
        const int count = query.isActive() ? query.fieldCount() : 0;
        // Replaced only on acceptance: after a cancel, GetResults still answers from the row
        // accepted before. The values are copied out here because the query is closed below.
        Results.clear();
        for (int c = 0; c < count; ++c)
            Results.append(hasRow ? query.field(c).value() : QVariant());
        // With the row (10, "Ana") a ResultField of 2 reads position 1 and returns "Ana"; 0 or 3
        // returns Null.
        result = GetResults(ResultField);
    }
    query.close();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    return index >= 1 && index <= Results.size() ? Results.at(index - 1) : QVariant();
}

QString TF_PesquisaGlobal::wordSearchValue() const
{
    // The word " ana " gives "%ANA%", "ANA%" or "%ANA" by mode. Since it is always upper-cased,
    // the caller's statement has to upper-case its column to match mixed-case data.
    const QString word = Word_Search->text().trimmed().toUpper();
    if (RadioButton2->isChecked())
        return word + QLatin1Char('%');
    if (RadioButton3->isChecked())
        return QLatin1Char('%') + word;
    return QLatin1Char('%') + word + QLatin1Char('%');
}

void TF_PesquisaGlobal::FormShow()
{
    // Without word search the statement need not have the parameter, so F3 in the grid's menu must
    // not reach B_PesquisaClick, which sets it.
    Pesquisar1->setEnabled(WordSearch);
    // Only the word is reset. The mode button keeps its last choice when the same dialog is shown
    // again, and an empty word then gives "%" for either of the other two modes.
    Word_Search->clear();
    db::Query &query = Query();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        // The empty word: "Conteúdo" then matches every row.
        query.setParam(kWordSearchParam, wordSearchValue());
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    // Closed first, since the caller may have left the query open; the rows shown then come from
    // the current SQL and parameter values.
    query.close();
    query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    db::Query &query = Query();
    // The SQL text stays as it is; the new value takes effect through the close and reopen, which
    // also keeps a sort chosen by a title click.
    query.setParam(kWordSearchParam, wordSearchValue());
    query.close();
    query.open();
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    // Moves on to the rows, so that a second Enter goes to the grid's menu and accepts the current
    // row instead of searching again.
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::B_OKClick()
{
    // Ends exec() in Open, which reads whatever row is current at that moment; no check is made
    // here that there is one.
    accept();
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal::DBGrid1DblClick()
{
    B_OKClick();
}

// Swaps the statement for its re-sorted form and reopens it. The previous text and the parameter
// values are kept until the new statement has opened, so a failure can be undone.
void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    db::Query *query = DBGrid1->query();
    if (!query)
        return;
    // The grid knows its fields only while the query is open.
    const QString fieldName = DBGrid1->columnFieldName(column);
    // Held in an optional so that the busy cursor can be ended early, before the error message
    // waits for the user; otherwise it ends with the method.
    std::optional<ui::BusyCursor> busy(std::in_place);
    const QString previous = query->sqlText();
    const ParameterValues parameters = keptParameters(*query);
    query->close();
    query->setSql(toggledTitleSort(previous, fieldName));
    restoreParameters(*query, parameters);
    try {
        query->open();
    } catch (const std::exception &) {
        busy.reset();
        ui::message(ui::Dialogs::Kind::Error, tr("Erro no filtro!"), ui::Dialogs::Ok, this);
        // Undo in the same order as the change: close, previous text, parameters, open. This
        // second open is not guarded here, so its own failure leaves the method as an exception.
        query->close();
        query->setSql(previous);
        restoreParameters(*query, parameters);
        query->open();
        // The user has already seen the message, so the click ends with this exception and not
        // with the original one.
        throw ui::SilentAbort();
    }
}

void TF_PesquisaGlobal::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    setWindowTitle(tr("Pesquisa "));
    B_OK->setCaption(tr("&OK"));
    B_Cancela->setCaption(tr("&Cancela"));
    B_Tabela->setCaption(tr("&Tabela"));
    B_Pesquisa->setText(tr("&Pesquisar"));
    Label1->setText(tr("Modo de Pesquisa:"));
    RadioButton1->setText(tr("Conteúdo"));
    RadioButton2->setText(tr("Iniciado por"));
    RadioButton3->setText(tr("Finalizado por"));
    Pesquisar1->setText(tr("&Pesquisar"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
    Pesquisar2->setText(tr("&Localizar"));
}

void TF_PesquisaGlobal::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. Running FormShow then would clear the word and reload the rows in the middle of
    // the user's work.
    if (!event->spontaneous())
        UnhandledExceptions::run([this] { FormShow(); });
}

bool TF_PesquisaGlobal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        UnhandledExceptions::run([this] { DBGrid1DblClick(); });
        // The event is consumed, so the grid does not also act on a double click that has already
        // accepted the dialog.
        return true;
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

void TF_PesquisaGlobal::keyPressEvent(QKeyEvent *event)
{
    // Esc reaches the form only from the word band, where it does nothing;
    // the grid's menu cancels.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog rejects on Esc by default; taking the event here keeps the dialog open. Esc with
        // a modifier still goes to the base class.
        event->accept();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

} // namespace zepra::search

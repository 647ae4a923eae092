/*
 * Runs a modal lookup over a caller's SQL statement: the query is opened before the window
 * appears, searched again on demand, and read once the dialog is accepted. Open drives the
 * sequence prepare, exec, acceptedValues, finish, and showEvent starts the first search inside the
 * modal loop. The button, menu, check-box and Enter handlers that search end in B_LocalizaClick,
 * which rebuilds the statement from m_sql and reopens m_query. The grid and its row colourers read
 * that same query, so finish unbinds the grid before the query goes away. Closing passes through
 * done, which keeps parametrosPesquisa only for an accepted result.
 */
#include "TF_PesquisaGlobal5Report.h"

#include "WordSearchPanel.h"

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
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zepra::search {

namespace {

// The order matters: DefaultOperator is a 1-based position in this list, so its default 3 selects
// index 2, "Contendo". The texts do not go through tr because the panel hands the selected text
// itself to wordSearchCondition.
const QStringList kOperators = {
    QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
    QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>"),
};

const QColor kSelectedBackground(10, 36, 106);

// Connects a button to a handler that runs with the library's error path.
template <typename Button, typename Handler>
void onClick(Button *button, TF_PesquisaGlobal5Report *form, Handler handler)
{
    QObject::connect(button, &QAbstractButton::clicked, form,
                     [handler] { ui::UnhandledExceptions::run(handler); });
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(db::Database &database, QWidget *parent)
    : QDialog(parent), m_toolBar(this), m_database(database)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    resize(640, 440);

    B_OK = m_toolBar.addButton(QStringLiteral("B_OK"), QString(), QString(), QStringLiteral("dialog-ok"),
                               QStyle::SP_DialogOkButton);
    B_Cancela = m_toolBar.addButton(QStringLiteral("B_Cancela"), QString(), QString(),
                                    QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton);
    m_toolBar.addDivider(QStringLiteral("ToolButton1"));
    B_Localiza = m_toolBar.addButton(QStringLiteral("B_Localiza"), QString(), QString(),
                                     QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView);
    B_Localiza->setEnabled(false);
    B_Tabela = m_toolBar.addButton(QStringLiteral("B_Tabela"), QString(), QString(),
                                   QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogDetailedView);
    B_Tabela->hide();

    // The search band: word, column, operator and case mode, and beside
    // them the active/inactive filter.
    auto *band = new QWidget(this);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new WordSearchPanel(kOperators, band);
    bandLayout->addWidget(Panel1, 1);
    pnlAtivo = new QWidget(band);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto *ativoLayout = new QVBoxLayout(pnlAtivo);
    ativoLayout->setContentsMargins(6, 4, 6, 4);
    chkAtivos = new QCheckBox(pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativoLayout->addWidget(chkAtivos);
    ativoLayout->addWidget(chkInativos);
    ativoLayout->addStretch();
    pnlAtivo->hide();
    bandLayout->addWidget(pnlAtivo);
    m_toolBar.formLayout()->addWidget(band);

    cxGrid1 = new ui::DataGrid(this, ui::DataGrid::Kind::TableView);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setReadOnly(true);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette palette = cxGrid1->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, kSelectedBackground);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1->setPalette(palette);
    m_toolBar.formLayout()->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto *multiLayout = new QHBoxLayout(pnlMultiplasSelecao);
    multiLayout->setContentsMargins(6, 2, 6, 2);
    b_SelecionarTodos = new ui::SpeedButton(QStringLiteral("b_SelecionarTodos"), QString(), QString(),
                                            QStringLiteral("edit-select-all"), QStyle::SP_DialogYesButton,
                                            pnlMultiplasSelecao);
    b_DesmarcarTodos = new ui::SpeedButton(QStringLiteral("b_DesmarcarTodos"), QString(), QString(),
                                           QStringLiteral("edit-clear"), QStyle::SP_DialogNoButton,
                                           pnlMultiplasSelecao);
    b_InverterSelecao = new ui::SpeedButton(QStringLiteral("b_InverterSelecao"), QString(), QString(),
                                            QStringLiteral("view-refresh"), QStyle::SP_BrowserReload,
                                            pnlMultiplasSelecao);
    multiLayout->addWidget(b_SelecionarTodos);
    multiLayout->addWidget(b_DesmarcarTodos);
    multiLayout->addWidget(b_InverterSelecao);
    multiLayout->addStretch();
    pnlMultiplasSelecao->hide();
    m_toolBar.formLayout()->addWidget(pnlMultiplasSelecao);

    // The form's menu serves the whole window; the word box's own Enter
    // wins over the form's OK.
    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QString(), QKeySequence(Qt::Key_F3),
                        [this] { Pesquisar1Click(); });
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    PopupMenu1->addItem(QStringLiteral("OK1"), QString(), QKeySequence(Qt::Key_Return), [this] { OK1Click(); });
    PopupMenu1->addItem(QStringLiteral("Cancela1"), QString(), QKeySequence(Qt::Key_Escape),
                        [this] { Cancela1Click(); });
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), Panel1->Word_Search);
    PopupMenu2->addItem(QStringLiteral("Localizar1"), QString(), QKeySequence(Qt::Key_Return),
                        [this] { Localizar1Click(); });

    onClick(B_OK, this, [this] { B_OKClick(); });
    onClick(B_Cancela, this, [this] { B_CancelaClick(); });
    onClick(B_Localiza, this, [this] { B_LocalizaClick(); });
    onClick(b_SelecionarTodos, this, [this] { b_SelecionarTodosClick(); });
    onClick(b_DesmarcarTodos, this, [this] { b_DesmarcarTodosClick(); });
    onClick(b_InverterSelecao, this, [this] { b_InverterSelecaoClick(); });
    // A change made by the program searches as a click does.
    connect(chkAtivos, &QCheckBox::toggled, this,
            [this] { ui::UnhandledExceptions::run([this] { chkAtivosClick(); }); });
    connect(chkInativos, &QCheckBox::toggled, this,
            [this] { ui::UnhandledExceptions::run([this] { chkInativosClick(); }); });
    connect(Panel1->Word_Search, &QLineEdit::textChanged, this,
            [this] { ui::UnhandledExceptions::run([this] { Word_SearchChange(); }); });
    Panel1->Word_Search->installEventFilter(this);
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::UnhandledExceptions::run([this] { cxGrid1DBTableView1DblClick(); }); });

    // Drawing: the current row white on dark blue; with the filter shown,
    // an inactive row in red.
    cxGrid1->setRowColorer([](const db::Query &query, int row) -> std::optional<QColor> {
        if (row == query.recNo())
            return kSelectedBackground;
        return std::nullopt;
    });
    // The current row is tested first, so an inactive row turns white while it is current.
    // Otherwise a flag text other than "1", such as "0" or an empty value, gives red. With
    // m_flagIndex at -1 there is no flag to read and the text stays black.
    cxGrid1->setRowTextColorer([this](const db::Query &query, int row) -> std::optional<QColor> {
        if (row == query.recNo())
            return QColor(Qt::white);
        if (m_activeFilter && m_flagIndex >= 0 && query.valueAt(row, m_flagIndex).toString() != QLatin1String("1"))
            return QColor(Qt::red);
        return QColor(Qt::black);
    });

    // These two come last because retranslateUi dereferences the buttons, the panel and the menu
    // items built above. As virtual calls from a constructor they run this class's versions, not a
    // subclass's override.
    retranslateUi();
    FormCreate();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    // The grid is a child widget and outlives the members, since QWidget deletes its children
    // after m_query is destroyed. So finish has to take the query away from it first.
    finish();
}

QString TF_PesquisaGlobal5Report::Predicado(const QString &operador, const QString &valor)
{
    // The qualification picks the namespace's free function; without it the name would find this
    // member and recurse.
    return search::Predicado(operador, valor);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> values;
    try {
        prepare();
        if (exec() == QDialog::Accepted) {
            values = acceptedValues(*m_query, m_multi, parametrosPesquisa.ResultField.toInt());
        }
    } catch (const std::exception &) {
        // The caller only learns that no value came back.
        values.reset();
    }
    finish();
    resetParameters();
    return values;
}

void TF_PesquisaGlobal5Report::prepare()
{
    finish();
    m_multi = parametrosPesquisa.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(m_multi);

    // The resolved name is written back to the record because reportColumns and the fallback below
    // read it from there. An empty name turns the filter off for the whole lookup.
    parametrosPesquisa.nomeCampoAtivo = activeFlagName(parametrosPesquisa);
    m_activeFilter = !parametrosPesquisa.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(m_activeFilter);
    // Hiding the boxes does not lift the filter: FormShow still ticks chkAtivos and unticks
    // chkInativos, and the search builds the flag condition from those states.
    chkAtivos->setVisible(!parametrosPesquisa.EscondeCheckAtivoInativo);
    chkInativos->setVisible(!parametrosPesquisa.EscondeCheckAtivoInativo);

    m_query = std::make_unique<db::Query>(m_database.get());
    // Ticks stay in the cache: nothing is ever written back.
    m_query->setCachedUpdates(true);
    // The current row is drawn apart: repaint when it moves.
    connect(m_query.get(), &db::Query::currentRowChanged, cxGrid1->viewport(),
            [this] { cxGrid1->viewport()->update(); });
    m_sql = parametrosPesquisa.Sql;
    m_query->sql() = reportSearchFrame(m_sql);
    // This open comes before a word is applied, because the field names it yields are needed to
    // lay out the columns and fill the panel's list.
    m_query->open();

    B_Localiza->show();
    Panel1->show();
    PopupMenu1->item(QStringLiteral("Pesquisar1"))->setEnabled(true);

    QStringList names;
    for (db::Field *field : m_query->fields())
        names.append(field->fieldName());
    m_columns = reportColumns(names, m_multi, parametrosPesquisa.nomeCampoAtivo);
    // An index into the query's fields, not the grid's columns: with fields SEL, CODIGO, NOME,
    // ATIVO and flag ATIVO it is 3. Without a flag field it stays -1, even though the name is
    // filled in just below.
    m_flagIndex = m_columns.flagField.isEmpty() ? -1 : int(names.indexOf(m_columns.flagField));
    // A flag the statement lacks is still asked for; the server says so.
    if (m_activeFilter && m_columns.flagField.isEmpty())
        m_columns.flagField = parametrosPesquisa.nomeCampoAtivo;
    bindGrid();

    Panel1->setColumns(m_columns.searchNames);
    // The column list must be filled first, as the position is checked against its size.
    // DefaultField 2 selects the second search name; a value that toInt cannot convert gives 0 and
    // so no selection.
    Panel1->selectColumn(parametrosPesquisa.DefaultField.toInt());
    Panel1->selectOperator(parametrosPesquisa.DefaultOperator.toInt());
}

void TF_PesquisaGlobal5Report::bindGrid()
{
    std::vector<ui::DataGrid::Column> columns;
    if (m_multi) {
        ui::DataGrid::Column tick;
        tick.fieldName = m_columns.selField.isEmpty() ? kSelColumn : m_columns.selField;
        tick.title = QStringLiteral(" "); // the tick column has no caption
        tick.titleAlignment = Qt::AlignCenter;
        tick.checkBox = true;
        columns.push_back(tick);
    }
    for (const QString &name : m_columns.dataFields) {
        ui::DataGrid::Column column;
        column.fieldName = name;
        column.titleAlignment = Qt::AlignCenter;
        columns.push_back(column);
    }
    // Many columns keep the width of their content (the grid scrolls);
    // a few share the grid's width.
    cxGrid1->horizontalHeader()->setSectionResizeMode(m_columns.fitToContent ? QHeaderView::Interactive
                                                                             : QHeaderView::Stretch);
    cxGrid1->setQuery(m_query.get());
    cxGrid1->setColumns(columns);
}

// Runs from prepare, Open and the destructor, so it has to work with no query present. The grid
// lets go before the reset, otherwise it would keep a pointer to a deleted query.
void TF_PesquisaGlobal5Report::finish()
{
    m_activeFilter = false;
    cxGrid1->setQuery(nullptr);
    if (m_query)
        m_query->close();
    m_query.reset();
}

void TF_PesquisaGlobal5Report::resetParameters()
{
    // Assigning a fresh record restores the member defaults, among them ResultField 1,
    // DefaultField 2 and DefaultOperator 3. The lookup's own copies, m_sql and m_multi, keep their
    // values.
    parametrosPesquisa = TParametrosPesquisa();
}

void TF_PesquisaGlobal5Report::FormCreate()
{
    resetParameters();
}

void TF_PesquisaGlobal5Report::FormShow()
{
    Panel1->Word_Search->setFocus();
    Panel1->Word_Search->selectAll();
    // setChecked emits toggled only when the state changes, and a change already searches. After a
    // lookup left with chkAtivos off and chkInativos on, these two lines call the search twice
    // before the explicit call below; on a fresh dialog they do not.
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::FormCloseQuery(bool &canClose)
{
    canClose = true;
    // done has stored the result already, so this sees how the dialog is closing. On OK the record
    // must survive, because Open still reads ResultField from it.
    if (result() != QDialog::Accepted)
        resetParameters();
}

void TF_PesquisaGlobal5Report::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal5Report::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    if (!m_query)
        return; // no lookup running
    // Checked before the query is touched, so the rows already shown stay when both boxes are off.
    if (m_activeFilter && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::message(ui::Dialogs::Kind::Information, tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                    ui::Dialogs::Ok, this);
        return;
    }
    ui::BusyCursor busy;
    // Every search starts from the caller's statement: no earlier
    // condition or ordering survives.
    QStringList lines = reportSearchFrame(m_sql);
    const SearchCondition word = Panel1->condition();
    // The returned index is used as the position of the word's line: for 4, the flag's condition
    // is inserted at 5.
    const int condition = replaceWhereCondition(lines, word.line);
    if (m_activeFilter) {
        // The field's type has to be read while the old result is open, which is why close comes
        // later. With no open result or no such field the flag is taken as numeric.
        const db::Field *flag = m_query->isActive() ? m_query->findField(m_columns.flagField) : nullptr;
        const bool numeric = !flag || flag->isNumeric();
        lines.insert(condition + 1, activeFlagCondition(m_columns.flagField, numeric, chkAtivos->isChecked(),
                                                        chkInativos->isChecked()));
    }
    m_query->close();
    m_query->sql() = lines;
    m_query->setParam(kWordParam, word.value);
    m_query->open();
    // Exactly one hit closes the dialog as if OK were pressed. No hit leaves it open with an empty
    // grid, and from two on the first row becomes current.
    if (m_query->recordCount() == 1)
        B_OKClick();
    else if (m_query->recordCount() > 1)
        m_query->first();
}

void TF_PesquisaGlobal5Report::Localizar1Click()
{
    B_LocalizaClick();
    // Leaving the word box lets the next Enter mean OK, the form menu's shortcut, instead of
    // another search.
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal5Report::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal5Report::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    // Only the button follows the text. F3, Enter and the two check boxes call the search
    // directly, so it can still run with an empty word.
    B_Localiza->setEnabled(!Panel1->Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::Word_SearchKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (!m_query || !m_query->isActive() || m_query->isEmpty())
        return;
    // In multi-selection mode the values come from ticked rows, so the current row is ticked
    // before accepting. A row already ticked stays ticked, and ticks on other rows count too.
    if (m_multi) {
        db::Field &sel = m_query->fieldByName(m_columns.selField.isEmpty() ? kSelColumn : m_columns.selField);
        m_query->edit();
        sel.setValue(tickValue(sel, true));
        m_query->post();
    }
    B_OKClick();
}

void TF_PesquisaGlobal5Report::changeTicks(const std::function<bool(bool)> &change)
{
    if (!m_query)
        return;
    if (!m_query->isActive())
        m_query->open();
    if (m_query->isEmpty())
        return;
    const QString selName = m_columns.selField.isEmpty() ? kSelColumn : m_columns.selField;
    // The loop moves the query's current row, which the highlight follows, so its position is kept
    // here and restored at the end.
    const int remembered = m_query->recNo();
    for (int row = 0; row < m_query->recordCount(); ++row) {
        if (!m_query->isActive())
            m_query->open();
        m_query->moveTo(row);
        // The field reads the row the query stands on, so it is used only after moveTo, and change
        // gets the old tick before the edit starts. Inverting three rows ticked yes, no, yes gives
        // no, yes, no.
        db::Field &sel = m_query->fieldByName(selName);
        const bool ticked = change(isTicked(sel.value()));
        m_query->edit();
        sel.setValue(tickValue(sel, ticked));
        m_query->post();
    }
    m_query->moveTo(remembered);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    changeTicks([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    changeTicks([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    changeTicks([](bool ticked) { return !ticked; });
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::retranslateUi()
{
    setWindowTitle(tr("Pesquisa "));
    B_OK->setCaption(tr("&OK"));
    B_Cancela->setCaption(tr("&Cancela"));
    B_Localiza->setCaption(tr("&Localizar"));
    B_Localiza->setHint(tr("Localiza um registro"));
    B_Tabela->setCaption(tr("&Tabela"));
    chkAtivos->setText(tr("Ativos"));
    chkInativos->setText(tr("Inativos"));
    b_SelecionarTodos->setHint(tr("Selecionar Todos"));
    b_DesmarcarTodos->setHint(tr("Desmarcar Todos"));
    b_InverterSelecao->setHint(tr("Inverter Seleção"));
    PopupMenu1->item(QStringLiteral("Pesquisar1"))->setText(tr("&Localizar"));
    PopupMenu1->item(QStringLiteral("OK1"))->setText(tr("OK"));
    PopupMenu1->item(QStringLiteral("Cancela1"))->setText(tr("Cancela"));
    PopupMenu2->item(QStringLiteral("Localizar1"))->setText(tr("Localizar"));
    Panel1->retranslate();
}

void TF_PesquisaGlobal5Report::done(int result)
{
    bool canClose = true;
    // Accepting, rejecting and the window's close button all arrive here. The result is stored
    // first because FormCloseQuery reads it through result(). An override that clears canClose
    // keeps the dialog open.
    setResult(result);
    FormCloseQuery(canClose);
    if (canClose)
        QDialog::done(result);
}

void TF_PesquisaGlobal5Report::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Searching again then would move the user back to the first row.
    if (event->spontaneous())
        return;
    // After the modal loop has started, so a search that accepts at once
    // ends it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible()) // not after a lookup that already ended
                ui::UnhandledExceptions::run([this] { FormShow(); });
        },
        Qt::QueuedConnection);
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1->Word_Search && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        ui::UnhandledExceptions::run([this, key] { Word_SearchKeyDown(key); });
        // Returning true keeps Enter from going on to the line edit and the dialog, where QDialog
        // could press a default button. Key_Enter, the keypad's key, is tested too because the
        // menu shortcuts name only Key_Return.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zepra::search

/*
 * Runs the entry form of one bank statement: a header bound to the statement's record, a grid
 * bound to its items, and the buttons, menu and keys that act on them. The form keeps almost no
 * rules itself; it passes actions to m_detalhe, which answers through callbacks set in the
 * constructor (refusals, focus moves, saving the statement, lookups). After an action the form
 * calls mostraEstado to copy the resulting permissions onto the widgets. Text in an open cell has
 * to reach its field before a save, a lookup or a close reads it, so those paths flush the cell
 * first.
 */
#include "TF_ExtratoBancarioDetalhe.h"

#include "ExtratoBancarioList.h"

#include "src/framework/RecordRoutines.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DBDateEdit.h"
#include "src/platform/ui/DBRadioGroup.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/Dialogs.h"
#include "src/platform/ui/FieldLink.h"
#include "src/platform/ui/GridCellDelegate.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/search/TF_PesquisaGlobal5.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace zepra::statement {

using ui::UnhandledExceptions;

namespace {

// Tells which columns offer a lookup. Other values give false, including the -1 that an invalid
// current index returns as its column, so callers may pass that index unchecked.
bool temBotao(int column)
{
    switch (ColunaItem(column)) {
    case ColunaItem::Historico:
    case ColunaItem::Especie:
    case ColunaItem::Empenho:
    case ColunaItem::ObjetoCusto:
    case ColunaItem::Cliente:
        return true;
    default:
        return false;
    }
}

// Accepts both the main and the keypad Enter. Shift+Enter still counts as Enter, while Ctrl or Alt
// leaves the key to other handlers.
bool ehEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A read-only text of a field, as the header shows the statement's account.
QLabel *dbText(QWidget *parent, const char *name, db::Query &query, const char *field)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A null field shows as empty text instead of going through the conversion.
    auto *link = new ui::FieldLink(label, [label](const QVariant &value, bool) {
        label->setText(value.isNull() ? QString() : db::Field::convert(value, QMetaType::QString).toString());
    });
    link->setDataField(&query, QLatin1String(field));
    return label;
}

} // namespace

// Cell editors of the entry grid: the grid's own (numbers typed the
// Brazilian way, refused text sent back to its cell), with the button of a
// lookup column, F3 and Enter inside an open cell.
class TF_ExtratoBancarioDetalhe::CellDelegate : public ui::GridCellDelegate {
public:
    // Reads form->grd_Item at once, so the grid must already exist when the delegate is made, as
    // it does in criaGrade.
    explicit CellDelegate(TF_ExtratoBancarioDetalhe *form) : GridCellDelegate(form->grd_Item, form), m_form(form) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cast is unchecked: it relies on the grid's own delegate creating a QLineEdit for
        // every column.
        auto *line = static_cast<QLineEdit *>(GridCellDelegate::createEditor(parent, option, index));
        if (temBotao(index.column())) {
            QAction *botao = line->addAction(m_form->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                             QLineEdit::TrailingPosition);
            botao->setObjectName(QStringLiteral("botao"));
            // The column is fixed when the editor opens, so the button searches for the cell it
            // sits in, whatever the current index is by the time it is clicked.
            const int column = index.column();
            connect(botao, &QAction::triggered, m_form, [this, line, column] { lookup(line, column); });
        }
        return line;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Sees keys while a cell editor is open; the form's own eventFilter covers the grid
        // without one. F3 and Enter are consumed here even when the text is refused, so the base
        // delegate does not also close the editor on them.
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int column = m_form->grd_Item->currentIndex().column();
            if (key->key() == Qt::Key_F3 && temBotao(column)) {
                lookup(editor, column);
                return true;
            }
            if (ehEnter(key)) {
                // Moves on only when the field took the text; otherwise the editor stays open on
                // the same cell.
                if (finish(editor))
                    m_form->proximaCelula();
                return true;
            }
        }
        return GridCellDelegate::eventFilter(object, event);
    }

private:
    // The typed text goes into the field before anything else reads it;
    // false when the field refused it (the cell stays for its message).
    bool finish(QWidget *editor) const
    {
        // The signals are not const, but this is reached from the const createEditor through its
        // lambda, hence the cast. commitData has the view write the text straight away, so the
        // refusal can be read on the next statement.
        auto *self = const_cast<CellDelegate *>(this);
        emit self->commitData(editor);
        if (m_form->grd_Item->cellTextRefused())
            return false;
        emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }

    void lookup(QWidget *editor, int column) const
    {
        // The editor is closed before the search, so the value the search puts into the field is
        // not overwritten by old text still in an open editor.
        if (finish(editor))
            m_form->pesquisaColuna(column);
    }

    TF_ExtratoBancarioDetalhe *m_form;
};

// Wires the callbacks before any widget exists, then builds from the outside in: criaPainel places
// its buttons beside grd_Item and so must follow criaGrade, and retranslate sets texts on widgets
// from all three builders and so comes last.
TF_ExtratoBancarioDetalhe::TF_ExtratoBancarioDetalhe(ExtratoBancarioList &lista, QWidget *parent)
    : TF_DetailGrid5(parent), m_detalhe(std::make_unique<ExtratoBancarioDetalhe>(lista))
{
    setObjectName(QStringLiteral("F_ExtratoBancarioDetalhe"));
    ExtratoBancarioDetalhe &d = *m_detalhe;
    d.onRecusa = [this](const RecusaItem &recusa) { mostraRecusa(recusa); };
    d.onFoco = [this](ColunaItem coluna) { focaColuna(coluna); };
    // Saves the statement on behalf of the item rules and returns to editing it. If the record was
    // changed meanwhile, comRecarga throws and Altera is not reached from here.
    d.gravaExtrato = [this] {
        ExecutaOnExit();
        comRecarga([this] { Grava(); });
        Altera();
    };
    // Until usePesquisa has supplied a dialog, a lookup yields a null value.
    d.pesquisa = [this](const PesquisaItem &p) {
        return m_pesquisa ? m_pesquisa(p.sql, p.resultField, p.defaultField, p.defaultOperator) : QVariant();
    };

    m_corpo = new QWidget(this);
    m_corpo->setObjectName(QStringLiteral("Corpo"));
    auto *layout = new QVBoxLayout(m_corpo);
    layout->setContentsMargins(0, 0, 0, 0);
    toolBar().formLayout()->addWidget(m_corpo, 1);
    criaCabecalho();
    criaGrade();
    criaPainel();
    FirstTabField = grd_Item;
    retranslate();
    resize(1000, 520);
}

TF_ExtratoBancarioDetalhe::~TF_ExtratoBancarioDetalhe()
{
    // m_detalhe, which owns Q_Item, is a member and is destroyed before the child widgets, which
    // go with the QWidget base. Detaching the query here keeps the grid from pointing at a dead
    // one in between.
    grd_Item->setQuery(nullptr);
}

void TF_ExtratoBancarioDetalhe::usePesquisa(search::TF_PesquisaGlobal5 &dialog)
{
    // The dialog is captured by reference, so it has to live at least as long as this form may run
    // a lookup.
    m_pesquisa = [&dialog](const QString &sql, int resultField, int defaultField, int defaultOperator) {
        return dialog.Open(sql, resultField, defaultField, defaultOperator, search::pgStyle::pgWordSearch, QString());
    };
}

void TF_ExtratoBancarioDetalhe::criaCabecalho()
{
    db::Query &main = m_detalhe->MainTable();
    auto *painel = new QWidget(m_corpo);
    painel->setObjectName(QStringLiteral("Panel1"));
    auto *grade = new QGridLayout(painel);
    grade->setContentsMargins(8, 6, 8, 6);
    grade->setHorizontalSpacing(8);
    DBText1 = dbText(painel, "DBText1", main, "NUMERO_CONTA");
    DBText2 = dbText(painel, "DBText2", main, "NOME_CONTA");
    DBText3 = dbText(painel, "DBText3", main, "CODIGO_BANCO");
    DBText4 = dbText(painel, "DBText4", main, "NOME_BANCO");
    DBText5 = dbText(painel, "DBText5", main, "CODIGO_AGENCIA");
    DBText6 = dbText(painel, "DBText6", main, "NOME_AGENCIA");
    for (QLabel *codigo : {DBText1, DBText3, DBText5})
        codigo->setMinimumWidth(70);

    AdrockDBDateTimeEdit1 = new ui::DBDateEdit(painel);
    AdrockDBDateTimeEdit1->setObjectName(QStringLiteral("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit1->setDataField(&main, QStringLiteral("DATA_MOVIMENTO"));
    AdrockDBDateTimeEdit1->setFixedWidth(110);

    AdrockDBRadioGroup1 = new ui::DBRadioGroup(QString(), painel);
    AdrockDBRadioGroup1->setObjectName(QStringLiteral("AdrockDBRadioGroup1"));
    AdrockDBRadioGroup1->setDataField(&main, QStringLiteral("SITUACAO"));
    // The three states side by side.
    if (auto *botoes = qobject_cast<QBoxLayout *>(AdrockDBRadioGroup1->layout()))
        botoes->setDirection(QBoxLayout::LeftToRight);

    auto rotulo = [painel] {
        auto *label = new QLabel(painel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    m_labelConta = rotulo();
    m_labelBanco = rotulo();
    m_labelAgencia = rotulo();
    m_labelData = rotulo();
    m_labelData->setBuddy(AdrockDBDateTimeEdit1);
    grade->addWidget(m_labelConta, 0, 0);
    grade->addWidget(DBText1, 0, 1);
    grade->addWidget(DBText2, 0, 2);
    grade->addWidget(m_labelBanco, 1, 0);
    grade->addWidget(DBText3, 1, 1);
    grade->addWidget(DBText4, 1, 2);
    grade->addWidget(m_labelAgencia, 2, 0);
    grade->addWidget(DBText5, 2, 1);
    grade->addWidget(DBText6, 2, 2);
    grade->addWidget(m_labelData, 0, 3);
    grade->addWidget(AdrockDBDateTimeEdit1, 0, 4, Qt::AlignLeft);
    grade->addWidget(AdrockDBRadioGroup1, 1, 3, 2, 2);
    grade->setColumnStretch(2, 1);
    grade->setVerticalSpacing(2);
    m_corpo->layout()->addWidget(painel);
}

void TF_ExtratoBancarioDetalhe::criaGrade()
{
    auto *linha = new QWidget(m_corpo);
    auto *horizontal = new QHBoxLayout(linha);
    horizontal->setContentsMargins(8, 0, 8, 8);
    grd_Item = new ui::DataGrid(linha, ui::DataGrid::Kind::BandedTableView);
    grd_Item->setObjectName(QStringLiteral("grd_Item"));
    // The position in this list is the grid column number, which is cast to ColunaItem throughout
    // the form. The order must therefore match that enum and the titles in retranslate; moving
    // CODIGO_ESPECIE_MOVIMENTO from position 4, for example, would shift its lookup and read-only
    // rule onto another field.
    const std::pair<const char *, int> campos[] = {
        {"DESC_ORIGEM", 80},   {"CODIGO_HISTORICO_BANCARIO", 80}, {"DESCRICAO", 220},
        {"DOCUMENTO", 110},    {"CODIGO_ESPECIE_MOVIMENTO", 65}, {"VALOR", 100},
        {"CODIGO_EMPENHO", 100}, {"CODIGO_OBJETO_CUSTO", 75},    {"CODIGO_CLIENTE", 65},
    };
    std::vector<ui::DataGrid::Column> colunas;
    for (const auto &[campo, largura] : campos) {
        ui::DataGrid::Column coluna;
        coluna.fieldName = QLatin1String(campo);
        coluna.width = largura;
        colunas.push_back(coluna);
    }
    grd_Item->setColumns(colunas);
    grd_Item->setAlternatingRowColors(true);
    grd_Item->setItemDelegate(new CellDelegate(this));
    grd_Item->setQuery(&m_detalhe->Q_Item);
    grd_Item->installEventFilter(this);
    // This ties the handler to the selection model the grid has now. Qt gives a view a new
    // selection model when its model is replaced, so the connection comes after setQuery.
    connect(grd_Item->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                view_ItemFocusedItemChanged(current, previous);
            });
    // What may be edited can differ from item to item, so moving to another row refreshes the
    // columns and buttons.
    connect(&m_detalhe->Q_Item, &db::Query::currentRowChanged, this, [this] { mostraEstado(); });
    horizontal->addWidget(grd_Item, 1);
    m_corpo->layout()->addWidget(linha);
    static_cast<QVBoxLayout *>(m_corpo->layout())->setStretchFactor(linha, 1);
}

void TF_ExtratoBancarioDetalhe::criaPainel()
{
    // The buttons go into the same row widget as the grid, to its right, and so keep the grid's
    // height.
    QWidget *linha = grd_Item->parentWidget();
    Panel2 = new QWidget(linha);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *vertical = new QVBoxLayout(Panel2);
    vertical->setContentsMargins(0, 0, 0, 0);
    auto botao = [this](const char *name, const char *icon, QStyle::StandardPixmap fallback) {
        auto *b = new ui::SpeedButton(QLatin1String(name), QString(), QString(), QLatin1String(icon), fallback, Panel2);
        b->setFixedSize(32, 32);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Without a focus policy a click leaves the focus in the grid, so pressing a button does
        // not by itself take the user out of the current cell.
        b->setFocusPolicy(Qt::NoFocus);
        Panel2->layout()->addWidget(b);
        return b;
    };
    b_Adiciona = botao("b_Adiciona", "list-add", QStyle::SP_FileDialogNewFolder);
    b_Modifica = botao("b_Modifica", "document-edit", QStyle::SP_FileDialogDetailedView);
    b_Exclui = botao("b_Exclui", "list-remove", QStyle::SP_TrashIcon);
    vertical->addStretch(1);
    // Runs a handler inside UnhandledExceptions::run, because an exception must not travel through
    // Qt's signal delivery. The menu handlers wrap the same methods in the same way.
    auto bind = [this](ui::SpeedButton *button, void (TF_ExtratoBancarioDetalhe::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { UnhandledExceptions::run([this, handler] { (this->*handler)(); }); });
    };
    bind(b_Adiciona, &TF_ExtratoBancarioDetalhe::b_AdicionaClick);
    bind(b_Modifica, &TF_ExtratoBancarioDetalhe::b_ModificaClick);
    bind(b_Exclui, &TF_ExtratoBancarioDetalhe::b_ExcluiClick);
    linha->layout()->addWidget(Panel2);

    attachPopupMenu2(grd_Item);
    // Enter moves between the cells here; the entry is modified by Ctrl+M.
    Modifica1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
}

void TF_ExtratoBancarioDetalhe::retranslate()
{
    setWindowTitle(tr("Detalhes Lançamento de Extrato Bancário"));
    m_labelConta->setText(tr("Conta Corrente"));
    m_labelBanco->setText(tr("Banco"));
    m_labelAgencia->setText(tr("Agência"));
    m_labelData->setText(tr("Data"));
    AdrockDBRadioGroup1->setTitle(tr("Situação"));
    // Labels and stored values pair up by position: a SITUACAO of C selects the second button,
    // Conciliado.
    AdrockDBRadioGroup1->setItems({tr("Aberto"), tr("Conciliado"), tr("Divergente")},
                                  {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")});
    // The empty entry stands for the CODIGO_EMPENHO column. Its title depends on the chart of
    // accounts in use, so the loop skips it and mostraEstado sets it.
    const QString titulos[] = {tr("Origem"),  tr("Histórico"), tr("Descrição"),
                               tr("Documento"), tr("Espécie"), tr("Valor"),
                               QString(),     tr("Obj. Custo"), tr("Cliente")};
    for (int i = 0; i < kColunasItem; ++i)
        if (!titulos[i].isEmpty())
            grd_Item->setColumnTitle(i, titulos[i]);
    b_Adiciona->setHint(tr("Inclui itens de Critério"));
    b_Modifica->setHint(tr("Altera item de Critério"));
    b_Exclui->setHint(tr("Exclui item de Critério"));
    mostraEstado();
}

void TF_ExtratoBancarioDetalhe::changeEvent(QEvent *event)
{
    TF_DetailGrid5::changeEvent(event);
    // The label check skips a language change that arrives before criaCabecalho has made the
    // widgets.
    if (event->type() == QEvent::LanguageChange && m_labelConta)
        retranslate();
}

// --- State on the widgets ---------------------------------------------------------

void TF_ExtratoBancarioDetalhe::mostraEstado()
{
    // Copies the permissions held by m_detalhe onto the widgets. It can be called at any time and
    // as often as needed, since it derives everything from the present state; the guard covers
    // calls made before the grid exists.
    if (!grd_Item || !m_detalhe)
        return;
    const ExtratoBancarioDetalhe &d = *m_detalhe;
    for (int c = 0; c < kColunasItem; ++c) {
        // The origin column is never typed into, whatever the rules say about the others.
        const bool somenteLeitura = ColunaItem(c) == ColunaItem::Origem || d.somenteLeitura(ColunaItem(c));
        grd_Item->setColumnReadOnly(c, somenteLeitura);
    }
    grd_Item->setColumnTitle(indice(ColunaItem::Empenho),
                             d.plano_contas_unificado() != 0 ? tr("Conta Contábil") : tr("Empenho"));
    const BotoesItem &b = d.botoes();
    const bool pode = !m_somenteConsulta;
    b_Adiciona->setEnabled(pode && b.adiciona);
    b_Modifica->setEnabled(pode && b.modifica);
    b_Exclui->setEnabled(pode && b.exclui);
    // The menu actions follow the buttons, so both ways into an action are open or closed
    // together. The check on the first one stands for all three, as they may not be there yet.
    if (Adiciona1) {
        Adiciona1->setEnabled(b_Adiciona->isEnabled());
        Modifica1->setEnabled(b_Modifica->isEnabled());
        Exclui1->setEnabled(b_Exclui->isEnabled());
    }
    // A reconciled statement is shown only.
    grd_Item->setReadOnly(!pode || d.reconciliado());

    // A read-only date takes the window colour as its background, and the normal base colour
    // returns once it can be edited again.
    auto menuColour = [](QWidget *w, bool menu) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, menu ? QApplication::palette().color(QPalette::Window)
                                              : QApplication::palette().color(QPalette::Base));
        w->setPalette(palette);
    };
    AdrockDBDateTimeEdit1->setReadOnly(!d.dataEditavel());
    menuColour(AdrockDBDateTimeEdit1, !d.dataEditavel());
    // The situation is only displayed here. HabilitaControles switches on the whole body, this
    // group included, which is why its callers run mostraEstado afterwards.
    AdrockDBRadioGroup1->setEnabled(false);
}

void TF_ExtratoBancarioDetalhe::reiniciaControles()
{
    // Enables everything first and lets mostraEstado take back what the rules forbid; in the
    // reverse order the restrictions would be lost.
    framework::HabilitaControles(m_corpo, true);
    m_detalhe->reinicia();
    if (Grava1)
        Grava1->setEnabled(true);
    mostraEstado();
}

void TF_ExtratoBancarioDetalhe::mostraRecusa(const RecusaItem &recusa)
{
    ui::message(recusa.tipo, recusa.texto, ui::Dialogs::Ok, this, recusa.titulo);
}

std::optional<ColunaItem> TF_ExtratoBancarioDetalhe::colunaFocada() const
{
    const QModelIndex current = grd_Item->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return ColunaItem(current.column());
}

void TF_ExtratoBancarioDetalhe::focaColuna(ColunaItem coluna)
{
    // While the flag is set, view_ItemFocusedItemChanged returns at once, so a move made by the
    // code is not taken for one made by the user. It covers setFocus too, because a view that
    // gains focus may pick a current cell itself.
    m_movendo = true;
    // The destructor clears the flag on every way out, an exception included; a flag left set
    // would silence the focus rules for good.
    struct Fim {
        bool &flag;
        ~Fim() { flag = false; }
    } fim{m_movendo};
    if (!grd_Item->hasFocus() && isVisible())
        grd_Item->setFocus();
    grd_Item->setSelectedIndex(indice(coluna));
}

// --- Show, save and close ---------------------------------------------------------

void TF_ExtratoBancarioDetalhe::FormShow()
{
    // Read-only consultation is worked out on showing: updates barred on a record that is already
    // in the Edit state. mostraEstado uses the result to close the grid and the item buttons.
    m_somenteConsulta = NO_Update && MainTable && MainTable->state() == db::Query::State::Edit;
    m_detalhe->FormShow();
    // The body only: the toolbar keeps what the entry point set (no saving
    // while a reconciled statement is consulted).
    framework::HabilitaControles(m_corpo, true);
    if (Grava1)
        Grava1->setEnabled(true);
    mostraEstado();
    // A new statement starts with its day; one with entries in the grid.
    FirstTabField = m_detalhe->dataEditavel() ? static_cast<QWidget *>(AdrockDBDateTimeEdit1) : grd_Item;
    TF_DetailGrid5::FormShow();
}

void TF_ExtratoBancarioDetalhe::comRecarga(const std::function<void()> &grava)
{
    // Runs a save and handles only the case where the record changed in the database meanwhile;
    // other exceptions pass through. After reloading it throws SilentAbort, so the steps a caller
    // placed after the save, such as resetting the controls or closing, do not run as if the save
    // had worked.
    try {
        grava();
    } catch (const db::RecordChangedError &) {
        // Nothing was written: the statement as it is now is shown instead.
        m_detalhe->recarregaExtrato();
        // Returns to editing only if the reload left the record in Browse and the fresh statement
        // is not reconciled.
        if (MainTable && MainTable->state() == db::Query::State::Browse && !m_detalhe->reconciliado())
            Altera();
        mostraEstado();
        throw ui::SilentAbort();
    }
}

bool TF_ExtratoBancarioDetalhe::FormClose()
{
    // Returns whether the form may close. With a pending item, the question here settles item and
    // statement together and the base class is not called, so the user is not asked twice. Without
    // one, the base class decides about the statement alone.
    if (MainTable && !NO_Update) {
        // What the open cell holds is part of the entry.
        ExecutaOnExit();
        if (m_detalhe->itemPendente()) {
            // One question for the entry and the statement.
            switch (ui::message(ui::Dialogs::Kind::Confirmation, IDS_1(),
                                ui::Dialogs::Yes | ui::Dialogs::No | ui::Dialogs::Cancel, this)) {
            case ui::Dialogs::Yes:
                // The item is written first because that may itself alter the statement; Grava
                // then runs only if there is something to save.
                m_detalhe->gravaItem();
                if (MainTable->updatesPending() || framework::RegistroAlterado(MainTable))
                    comRecarga([this] { Grava(); });
                break;
            case ui::Dialogs::No:
                // The item is dropped before the statement it belongs to.
                m_detalhe->cancelaItem();
                Cancela();
                break;
            default:
                mostraEstado();
                return false;
            }
            reiniciaControles();
            return true;
        }
        // A new entry nothing was typed into goes without a question.
        m_detalhe->cancelaInclusao();
    }
    bool fecha = false;
    comRecarga([&] { fecha = TF_DetailGrid5::FormClose(); });
    if (!fecha)
        return false;
    reiniciaControles();
    return true;
}

void TF_ExtratoBancarioDetalhe::B_NovoClick()
{
    // The open cell first, then the entry being typed is written before the
    // statement moves on.
    ExecutaOnExit();
    // A refused item has to stop this method here, before the base class moves to a new statement.
    m_detalhe->gravaItem();
    comRecarga([this] { TF_DetailGrid5::B_NovoClick(); });
    reiniciaControles();
}

void TF_ExtratoBancarioDetalhe::B_GravaClick()
{
    // The open cell first, so what is seen is saved; then the entries: a
    // refused entry keeps the editor open on it.
    ExecutaOnExit();
    m_detalhe->antesDeGravarExtrato();
    // Writing the items can change what is allowed, so the widgets are refreshed before the
    // statement itself is saved.
    mostraEstado();
    comRecarga([this] { TF_DetailGrid5::B_GravaClick(); });
}

void TF_ExtratoBancarioDetalhe::B_SairClick()
{
    // The closing rule asks about entry work left.
    TF_DetailGrid5::B_SairClick();
}

void TF_ExtratoBancarioDetalhe::Adiciona1Click()
{
    UnhandledExceptions::run([this] { b_AdicionaClick(); });
}

void TF_ExtratoBancarioDetalhe::Modifica1Click()
{
    UnhandledExceptions::run([this] { b_ModificaClick(); });
}

void TF_ExtratoBancarioDetalhe::Exclui1Click()
{
    UnhandledExceptions::run([this] { b_ExcluiClick(); });
}

// --- Entry actions --------------------------------------------------------------------

void TF_ExtratoBancarioDetalhe::b_AdicionaClick()
{
    // The destructor refreshes the widgets on every way out, also when the action throws or the
    // button turns out to be disabled.
    struct Mostra {
        TF_ExtratoBancarioDetalhe *form;
        ~Mostra() { form->mostraEstado(); }
    } mostra{this};
    // The menu reaches this method without going through the button, so the button's state is
    // checked here for both.
    if (!b_Adiciona->isEnabled())
        return;
    m_detalhe->b_AdicionaClick();
}

void TF_ExtratoBancarioDetalhe::b_ModificaClick()
{
    struct Mostra {
        TF_ExtratoBancarioDetalhe *form;
        ~Mostra() { form->mostraEstado(); }
    } mostra{this};
    if (!b_Modifica->isEnabled())
        return;
    m_detalhe->b_ModificaClick();
}

void TF_ExtratoBancarioDetalhe::b_ExcluiClick()
{
    struct Mostra {
        TF_ExtratoBancarioDetalhe *form;
        ~Mostra() { form->mostraEstado(); }
    } mostra{this};
    if (!b_Exclui->isEnabled())
        return;
    m_detalhe->b_ExcluiClick();
}

// --- The grid ----------------------------------------------------------------------------

void TF_ExtratoBancarioDetalhe::view_ItemFocusedItemChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Turns a move between cells into a column change for m_detalhe, which gets the column left
    // and the column entered. Moves made by focaColuna and the loss of a current cell are ignored.
    if (m_movendo || !current.isValid())
        return;
    std::optional<ColunaItem> atual = ColunaItem(current.column());
    // The description is shown, never entered: the focus passes it by.
    if (atual == ColunaItem::Descricao) {
        // The direction of travel decides the side: coming from Documento (column 3) to Descricao
        // (column 2), 3 > 2 sends the focus on to Historico; coming from Historico (column 1) it
        // goes to Documento. Without a previous cell it also goes to Documento.
        atual = previous.isValid() && previous.column() > current.column() ? ColunaItem::Historico
                                                                           : ColunaItem::Documento;
        focaColuna(*atual);
    }
    std::optional<ColunaItem> anterior;
    // A column counts as left only within the same row. After a change of row the previous column
    // belongs to another item, so anterior stays empty and no exit rule is run against the wrong
    // record.
    if (previous.isValid() && previous.row() == current.row() && previous.column() != current.column())
        anterior = ColunaItem(previous.column());
    UnhandledExceptions::run([&] { m_detalhe->colunaMudou(anterior, atual); });
    mostraEstado();
}

void TF_ExtratoBancarioDetalhe::pesquisaColuna(int column)
{
    // F3 in a grid without a current cell passes -1, which ends here.
    if (column < 0 || column >= kColunasItem)
        return;
    UnhandledExceptions::run([&] { m_detalhe->pesquisaColuna(ColunaItem(column)); });
    mostraEstado();
}

void TF_ExtratoBancarioDetalhe::proximaCelula()
{
    const QModelIndex current = grd_Item->currentIndex();
    if (!current.isValid())
        return;
    // From Historico (1) the next column would be Descricao (2), so one more step leads to
    // Documento (3).
    int next = current.column() + 1;
    if (next == indice(ColunaItem::Descricao))
        ++next;
    if (next >= kColunasItem) {
        // The last cell ends the entry: it is posted, its checks first.
        UnhandledExceptions::run([this] { m_detalhe->gravaItem(); });
        mostraEstado();
        return;
    }
    grd_Item->setSelectedIndex(next);
}

bool TF_ExtratoBancarioDetalhe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grd_Item && event->type() == QEvent::KeyPress) {
        // Handles the keys that reach the grid itself, with no cell editor open.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            pesquisaColuna(grd_Item->currentIndex().column());
            return true;
        }
        if (ehEnter(key)) {
            proximaCelula();
            return true;
        }
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            db::Query &item = m_detalhe->Q_Item;
            // recNo counts from zero: with 3 items the last one is at 2. An empty list counts as
            // being on its last row, so Down can start the first item.
            const bool ultima = item.isActive() && (item.isEmpty() || item.recNo() == item.recordCount() - 1);
            if (ultima) {
                // Appending in the grid waits until the entries were worked on.
                if (m_detalhe->podeAcrescentarNaGrade() && !grd_Item->isReadOnly() && b_Adiciona->isEnabled())
                    UnhandledExceptions::run([&] { item.append(); });
                // Down on the last row is consumed even when no item may be added, and the grid
                // does not see it.
                mostraEstado();
                return true;
            }
        }
    }
    return TF_DetailGrid5::eventFilter(watched, event);
}

bool TF_ExtratoBancarioDetalhe::FormKeyPress(QKeyEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    // Keys pressed in the grid or in one of its editors are kept from the base form's key
    // handling, which would otherwise compete with the cell-to-cell movement of Enter.
    if (focus && (focus == grd_Item || grd_Item->isAncestorOf(focus)))
        return false;
    return TF_DetailGrid5::FormKeyPress(event);
}

// --- Picture without a display ---------------------------------------------------------------

QString TF_ExtratoBancarioDetalhe::retrataExtrato(double id, const QString &file)
{
    // Saves a picture of the statement to the file and returns an empty text, or the message of
    // the step that failed. It finds the statement's account and day, has the parent screen list
    // them, opens the form on that record and grabs it from a timer.
    QString falha;
    UnhandledExceptions::run([&] {
        db::Query extrato(m_detalhe->database());
        extrato.sql() = {QStringLiteral("SELECT sequencial_conta_corrente, data_movimento FROM zepra_fin.extrato_bancario"
                                        " WHERE id_extrato_bancario = :id")};
        extrato.setParam(QStringLiteral("id"), id);
        extrato.declareFieldType(QStringLiteral("data_movimento"), QMetaType::QDate);
        extrato.open();
        if (extrato.isEmpty()) {
            falha = tr("Extrato %1 não encontrado.").arg(id, 0, 'f', 0);
            return;
        }
        // Field positions follow the SELECT: 0 is the account, 1 the date. The one date serves as
        // start and end, which narrows the list to that day.
        const QDate dia = extrato.field(1).asDate();
        // The parent is reached by method name, so this form needs no knowledge of its class. The
        // name and the argument types (double, QDate, QDate) must match an invokable method
        // exactly, and the direct connection finishes the call before the list is read again.
        if (!QMetaObject::invokeMethod(parentWidget(), "escolheConta", Qt::DirectConnection,
                                       Q_ARG(double, extrato.field(0).asFloat()), Q_ARG(QDate, dia), Q_ARG(QDate, dia))) {
            falha = tr("A tela do editor não escolhe contas.");
            return;
        }
        m_detalhe->lista().B_LocalizaClick();
        db::Query &main = m_detalhe->MainTable();
        if (!main.isActive() || !main.locate(QStringLiteral("ID_EXTRATO_BANCARIO"), id)) {
            falha = tr("Extrato %1 não está na lista.").arg(id, 0, 'f', 0);
            return;
        }
        // Queued before the form is opened below, so it fires in the event loop that runs while
        // the form is shown. It writes to falha by reference and so needs this method to be still
        // waiting in that call.
        QTimer::singleShot(0, this, [this, file, &falha] {
            // A few passes let pending layout and paint events finish before the picture is taken.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            const QImage content = grab().toImage();
            const int bar = 26;
            // The extra strip on top holds the window title, which grab leaves out: a 1000 by 520
            // form gives an image of 1000 by 546, with the content starting at 26.
            QImage image(content.width(), content.height() + bar, QImage::Format_RGB32);
            image.fill(palette().color(QPalette::Window).darker(125));
            QPainter painter(&image);
            QFont font = painter.font();
            font.setBold(true);
            painter.setFont(font);
            painter.drawText(QRect(10, 0, image.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
            painter.drawImage(0, bar, content);
            painter.end();
            if (!image.save(file, "PNG"))
                falha = tr("Não foi possível gravar %1.").arg(file);
            m_detalhe->cancelaInclusao();
            B_Sair->setEnabled(true);
            reject();
        });
        // A reconciled statement is opened for consultation, others for editing, so the picture
        // shows the form in the state that fits the record.
        if (main.fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("C"))
            ConsultaRegistro(main);
        else
            AlteraRegistro(main);
    });
    return falha;
}

} // namespace zepra::statement

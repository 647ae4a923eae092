/*
 * Shows the bank statements of one account over a period and runs the commands on them. The state
 * lives in ExtratoBancarioList: the edits write into it, and mostraConta and mostraBotoes copy the
 * result back to the widgets. The constructor puts the list's query in place of the base's main
 * query, and the destructor reverses this. Most commands pass contaConfirmada first, so an account
 * still being typed is settled before anything acts on the rows, and new, alter, import and undo
 * end in a reload. Slots that can fail run inside UnhandledExceptions::run.
 */
#include "TF_ExtratoBancario.h"

#include "ExtratoBancarioConferencia.h"
#include "ExtratoBancarioList.h"
#include "ExtratoBancarioListagem.h"
#include "TF_ExtratoBancarioDetalhe.h"
#include "TF_ExtratoBancarioRelatorio.h"

#include "src/framework/PermissionFlags.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DBLookupComboBox.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/DateEdit.h"
#include "src/platform/ui/Dialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/search/TF_PesquisaGlobal5.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <iterator>

namespace zepra::statement {

using ui::UnhandledExceptions;

namespace {

// Row text colours by SITUACAO: blue for A, red for D and green for C.
const QColor kAberto(0, 0, 255);
const QColor kDivergente(255, 0, 0);
const QColor kConciliado(0, 128, 0);

} // namespace

// Wraps the search window in a function, so the rest of the class depends only on getting back a
// key. The window is captured by reference and must outlive this screen.
TF_ExtratoBancario::TF_ExtratoBancario(db::Database &database, search::TF_PesquisaGlobal5 &pesquisa, QWidget *parent)
    : TF_ExtratoBancario(
          database,
          [&pesquisa](const QStringList &sql) {
              return pesquisa.Open(sql.join(QLatin1Char('\n')), 4, 1, 1, search::pgStyle::pgWordSearch, QString());
          },
          parent)
{
    // Possible only after the delegated constructor, which creates the editor. The other
    // constructor leaves this call out.
    F_ExtratoBancarioDetalhe->usePesquisa(pesquisa);
}

// The order of the steps matters: the query is swapped before the controls are made, since the
// grid binds to MainTable, and the texts are set after the controls exist.
TF_ExtratoBancario::TF_ExtratoBancario(db::Database &database, PesquisaConta pesquisa, QWidget *parent)
    : TF_EntryGrid5(database, parent), m_list(std::make_unique<ExtratoBancarioList>(database)),
      m_listagem(std::make_unique<ExtratoBancarioListagem>(database)),
      m_conferencia(std::make_unique<ExtratoBancarioConferencia>(database)), m_pesquisa(std::move(pesquisa))
{
    setObjectName(QStringLiteral("F_ExtratoBancario"));

    // The list's query is the browse's main query: the base's commands,
    // filter and title sort work on the statements shown.
    m_mainTableBase = MainTable;
    MainTable = &m_list->MainTable;
    // The list's own handler is kept and called first, so its state is current before the base and
    // the buttons read it. It is copied because the member is overwritten next, and it is called
    // without a test, so the list must have set it.
    auto listaAbriu = MainTable->afterOpen;
    MainTable->afterOpen = [this, listaAbriu](db::Query &q) {
        listaAbriu(q);
        MainTableAfterOpen(q);
    };
    // Chained in the same way. The button states depend on the current statement, so they are
    // refreshed on every row change.
    auto listaRolou = MainTable->afterScroll;
    MainTable->afterScroll = [this, listaRolou](db::Query &q) {
        listaRolou(q);
        mostraBotoes();
    };
    // These two are assigned outright, without keeping an earlier handler as above.
    MainTable->afterPost = [this](db::Query &q) { MainTableAfterPost(q); };
    MainTable->afterDelete = [this](db::Query &q) { MainTableAfterDelete(q); };
    // A list closed without a reload (the account cleared, a search
    // cancelled) leaves no row for the row commands.
    connect(MainTable, &db::Query::stateChanged, this, [this] {
        // B_Importar serves as the sign that criaControles has run; before that there are no
        // buttons to update.
        if (!MainTable->isActive() && B_Importar) {
            Ativa_Desativa_Botoes();
            mostraBotoes();
        }
    });
    // Both reports borrow the query the grid shows, so they print the same rows under the same
    // filter and order.
    m_listagem->MainTable = MainTable;
    m_conferencia->MainTable = MainTable;

    criaControles();
    F_ExtratoBancarioDetalhe = new TF_ExtratoBancarioDetalhe(*m_list, this);
    setKeyPreview(true);
    retranslate();
    mostraConta();
    mostraBotoes();
    // Room for the ten columns with their days and times.
    resize(1100, 560);
}

// The editor is a child widget and would otherwise be deleted by the QWidget destructor, after
// m_list, which it refers to, is already gone. Deleting it here also takes it off the parent's
// child list, so it is not deleted twice.
TF_ExtratoBancario::~TF_ExtratoBancario()
{
    // The base closes its main query after this destructor, when the list
    // is gone: hand it back its own, and unbind what shows the list's rows.
    delete F_ExtratoBancarioDetalhe;
    // The grid too outlives m_list, so it must let go of the query first.
    DBGrid1->setQuery(nullptr);
    MainTable->close();
    MainTable = m_mainTableBase;
}

QVariant TF_ExtratoBancario::Sequencial_Conta_Corrente() const
{
    return m_list->Sequencial_Conta_Corrente;
}

// Runs once, from the constructor. It only creates and connects; the translated texts come from
// retranslate.
void TF_ExtratoBancario::criaControles()
{
    ui::ToolBarLayout &bar = toolBar();
    // The position is taken before the new buttons are added. They are appended at the end and
    // then moved to stand right after the delete button, import first.
    const int depois = bar.buttonLayout()->indexOf(B_Exclui) + 1;
    B_Importar = bar.addButton(QStringLiteral("B_Importar"), QString(), QString(), QStringLiteral("document-import"),
                               QStyle::SP_ArrowDown);
    B_DesfazerConciliacao = bar.addButton(QStringLiteral("B_DesfazerConciliacao"), QString(), QString(),
                                          QStringLiteral("edit-undo"), QStyle::SP_ArrowBack);
    bar.buttonLayout()->insertWidget(depois, B_Importar);
    bar.buttonLayout()->insertWidget(depois + 1, B_DesfazerConciliacao);
    B_Pesquisa_Principal->hide();
    B_Pesquisa_Principal->setEnabled(false);
    // B_ImportarClick and B_DesfazerConciliacaoClick report failures by throwing, and an exception
    // must not travel through Qt's signal delivery, so the slots catch it here.
    connect(B_Importar, &QAbstractButton::clicked, this,
            [this] { UnhandledExceptions::run([this] { B_ImportarClick(); }); });
    connect(B_DesfazerConciliacao, &QAbstractButton::clicked, this,
            [this] { UnhandledExceptions::run([this] { B_DesfazerConciliacaoClick(); }); });

    auto *painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    auto *grade = new QGridLayout(painel);
    grade->setContentsMargins(8, 6, 8, 6);
    grade->setHorizontalSpacing(6);
    // The buddy lets a mnemonic in the caption move the focus to its control. Bank and agency pass
    // null, as they only display values.
    auto rotulo = [painel](QWidget *buddy) {
        auto *label = new QLabel(painel);
        label->setBuddy(buddy);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    auto valor = [painel](const char *name) {
        auto *label = new QLabel(QStringLiteral("-"), painel);
        label->setObjectName(QLatin1String(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };

    DBLookupComboBox1 = new ui::DBLookupComboBox(painel);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(&m_list->Q_Empresa, QStringLiteral("CODIGO_EMPRESA"),
                                     QStringLiteral("RAZAO_SOCIAL"));
    DBLookupComboBox1->setMinimumWidth(300);
    // activated fires for a choice made by the user and not for setCurrentIndex, so FormShow can
    // select the company without setting it again in the list.
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this] { UnhandledExceptions::run([this] { DBLookupComboBox1CloseUp(); }); });

    auto dataEdit = [painel](const char *name) {
        auto *edit = new ui::DateEdit(painel);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    AdrockDateTimeEdit1 = dataEdit("AdrockDateTimeEdit1");
    AdrockDateTimeEdit2 = dataEdit("AdrockDateTimeEdit2");
    // After the edit has taken what was typed, so the reload reads it.
    connect(AdrockDateTimeEdit2, &ui::DateEdit::editingLeft, this,
            [this] { UnhandledExceptions::run([this] { AdrockDateTimeEdit2Exit(); }); });
    for (ui::DateEdit *edit : {AdrockDateTimeEdit1, AdrockDateTimeEdit2})
        connect(edit, &ui::DateEdit::dateChanged, this, [this] {
            // FormShow fills the first edit before the second. Without this test, the first
            // setDate would store the second edit's old date in the list, and FormShow would then
            // read that back as the final date.
            if (!m_mostrando)
                lePeriodo();
        });

    Edit_Conta = new QLineEdit(painel);
    Edit_Conta->setObjectName(QStringLiteral("Edit_Conta"));
    Edit_Conta->setFixedWidth(120);
    Edit_Conta->installEventFilter(this);
    // textEdited reports typing only, so the setText in mostraConta does not count as a newly
    // typed account.
    connect(Edit_Conta, &QLineEdit::textEdited, this, [this](const QString &texto) {
        m_list->Edit_ContaChange(texto);
    });
    b_Conta = new ui::SpeedButton(QStringLiteral("b_Conta"), QString(), QString(), QStringLiteral("edit-find"),
                                  QStyle::SP_FileDialogContentsView, painel);
    b_Conta->setFixedSize(24, 22);
    // Without focus the button leaves the cursor in Edit_Conta, so clicking it does not trigger
    // the check in Edit_ContaExit before the search opens.
    b_Conta->setFocusPolicy(Qt::NoFocus);
    connect(b_Conta, &QAbstractButton::clicked, this, [this] { UnhandledExceptions::run([this] { b_ContaClick(); }); });

    L_ContaCorrente = valor("L_ContaCorrente");
    L_Banco = valor("L_Banco");
    L_BancoDescricao = valor("L_BancoDescricao");
    L_Agencia = valor("L_Agencia");
    L_AgenciaDescricao = valor("L_AgenciaDescricao");
    // Room for the longest names, so the panel does not move as they change.
    L_ContaCorrente->setMinimumWidth(320);
    L_Banco->setMinimumWidth(40);
    L_Agencia->setMinimumWidth(40);
    L_BancoDescricao->setMinimumWidth(220);
    L_AgenciaDescricao->setMinimumWidth(220);

    m_labelEmpresa = rotulo(DBLookupComboBox1);
    m_labelPeriodo = rotulo(AdrockDateTimeEdit1);
    m_labelA = new QLabel(painel);
    m_labelConta = rotulo(Edit_Conta);
    m_labelBanco = rotulo(nullptr);
    m_labelAgencia = rotulo(nullptr);

    // Packs the widgets to the left of a cell; the stretch at the end takes the spare width.
    auto linha = [](std::initializer_list<QWidget *> widgets) {
        auto *layout = new QHBoxLayout;
        layout->setSpacing(6);
        for (QWidget *w : widgets)
            layout->addWidget(w);
        layout->addStretch(1);
        return layout;
    };
    grade->addWidget(m_labelEmpresa, 0, 0);
    grade->addLayout(linha({DBLookupComboBox1}), 0, 1);
    grade->addWidget(m_labelPeriodo, 0, 2);
    grade->addLayout(linha({AdrockDateTimeEdit1, m_labelA, AdrockDateTimeEdit2}), 0, 3);
    grade->addWidget(m_labelConta, 1, 0);
    grade->addLayout(linha({Edit_Conta, b_Conta, L_ContaCorrente}), 1, 1);
    grade->addWidget(m_labelBanco, 2, 0);
    grade->addLayout(linha({L_Banco, L_BancoDescricao}), 2, 1);
    grade->addWidget(m_labelAgencia, 2, 2);
    grade->addLayout(linha({L_Agencia, L_AgenciaDescricao}), 2, 3);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    formLayout()->addWidget(painel);

    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    // The order is shared with the titles in retranslate, which are matched by position, so a
    // column must be added or moved in both.
    const char *campos[] = {"DESC_ORIGEM",   "DATA_MOVIMENTO",  "LANCAMENTO",   "VALOR_DEBITO",
                            "VALOR_CREDITO", "DESCRICAO_SITUACAO", "DATA_CRIACAO", "USUARIO_CRIACAO",
                            "DATA_CONCILIACAO", "USUARIO_CONCILIACAO"};
    std::vector<ui::DataGrid::Column> colunas;
    for (const char *campo : campos) {
        ui::DataGrid::Column coluna;
        coluna.fieldName = QLatin1String(campo);
        coluna.titleAlignment = Qt::AlignCenter;
        colunas.push_back(coluna);
    }
    DBGrid1->setColumns(colunas);
    DBGrid1->setQuery(MainTable);
    // The selected cell is drawn with the highlight's white text; every
    // other cell, those of the current row included, in its state's colour.
    QPalette cores = DBGrid1->palette();
    cores.setColor(QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(cores);
    DBGrid1->setRowTextColorer([this](const db::Query &query, int row) -> std::optional<QColor> {
        // The index is looked up once per open in MainTableAfterOpen, not for each cell, and is
        // negative when the rows have no SITUACAO. The letter is compared, not the description
        // shown, so changing the wording does not affect the colours.
        if (m_situacaoIndex < 0)
            return std::nullopt;
        const QString situacao = query.valueAt(row, m_situacaoIndex).toString();
        if (situacao == QLatin1String("A"))
            return kAberto;
        if (situacao == QLatin1String("D"))
            return kDivergente;
        if (situacao == QLatin1String("C"))
            return kConciliado;
        return std::nullopt;
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        UnhandledExceptions::run([this] {
            // A double click on an empty grid does nothing. B_AlteraClick tests again, since
            // confirming the account may change the rows.
            if (MainTable->isActive() && !MainTable->isEmpty())
                B_AlteraClick();
        });
    });
    bindTitleClick(*DBGrid1);
    formLayout()->addWidget(DBGrid1, 1);
    // Gives the base this grid to work on.
    Grid = DBGrid1;
}

// Runs at construction and on every language change, so a translated text set only elsewhere would
// stay in the old language.
void TF_ExtratoBancario::retranslate()
{
    setWindowTitle(tr("Lançamento de Extrato Bancário"));
    B_Importar->setHint(tr("Importar Extrato Bancário"));
    B_DesfazerConciliacao->setCaption(tr("&Desfazer Conciliação"));
    // The toolbar's buttons are as wide as their captions; the alter button
    // keeps room for both of its captions, so it stays in place as rows change.
    B_Altera->setLeastWidth(std::max(B_Altera->captionWidth(tr("&Altera")), B_Altera->captionWidth(tr("Det&alhes"))));
    b_Conta->setHint(tr("Pesquisa a conta corrente (F3)"));
    m_labelEmpresa->setText(tr("Empresa"));
    m_labelPeriodo->setText(tr("Período"));
    m_labelA->setText(tr("a"));
    m_labelConta->setText(tr("Conta Corrente"));
    m_labelBanco->setText(tr("Banco"));
    m_labelAgencia->setText(tr("Agência"));
    const QString titulos[] = {tr("Origem"),         tr("Data"),           tr("Lançamentos"),
                               tr("Total Débito"),   tr("Total Crédito"),  tr("Situação"),
                               tr("Data Criação"),   tr("Usuário Criação"), tr("Dt Conciliação"),
                               tr("Usuário Conciliação")};
    for (int i = 0; i < int(std::size(titulos)); ++i)
        DBGrid1->setColumnTitle(i, titulos[i]);
    // The captions of the alter and import buttons depend on the current statement, so they are
    // set there and not above.
    mostraBotoes();
}

void TF_ExtratoBancario::changeEvent(QEvent *event)
{
    TF_EntryGrid5::changeEvent(event);
    // A language change that arrives before the controls exist has nothing to update; the
    // constructor sets the texts later.
    if (event->type() == QEvent::LanguageChange && B_Importar)
        retranslate();
}

bool TF_ExtratoBancario::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit_Conta && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        // F3 does the same as the search button. Returning true ends the event here, so the edit
        // does not see the key.
        UnhandledExceptions::run([this] { b_ContaClick(); });
        return true;
    }
    // A box or a popup taking the focus is not the user leaving the edit:
    // the check would change the list under a question about its row.
    if (watched == Edit_Conta && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            UnhandledExceptions::run([this] { Edit_ContaExit(); });
    }
    // Losing the focus is passed on even after the check, so the edit still does its own handling
    // of it.
    return TF_EntryGrid5::eventFilter(watched, event);
}

void TF_ExtratoBancario::FormShow()
{
    // Keeps dateChanged from writing to the list while the edits are being filled from it.
    m_mostrando = true;
    // Clears the flag on every way out, exceptions included. Left set, it would stop later date
    // changes from reaching the list.
    struct Fim {
        bool &flag;
        ~Fim() { flag = false; }
    } fim{m_mostrando};

    // The list comes first, since the company and the period shown below are read from it.
    m_list->FormShow();
    const framework::PermissionFlags direitos = framework::readPermissionFlags(m_list->database());
    // The rights are stored before mostraBotoes runs at the end, so the buttons already respect
    // them.
    m_list->setDireitos(direitos.NO_Insert, direitos.NO_Delete);
    DBLookupComboBox1->reloadList();
    const QVariant empresa = m_list->codigoEmpresa();
    // Stays -1 when the company is null or not among those listed, which leaves the box without a
    // selection. Keys are compared as numbers, so the two variants may hold different types. The
    // loop ends at the first match.
    int indice = -1;
    for (int i = 0; i < DBLookupComboBox1->count() && indice < 0; ++i)
        if (!empresa.isNull() && DBLookupComboBox1->itemData(i).toDouble() == empresa.toDouble())
            indice = i;
    DBLookupComboBox1->setCurrentIndex(indice);

    TF_EntryGrid5::FormShow();
    AdrockDateTimeEdit1->setDate(m_list->dataInicial());
    AdrockDateTimeEdit2->setDate(m_list->dataFinal());
    mostraConta();
    mostraBotoes();
}

// Passes both ends together, so the list never holds one end from the edits and the other from
// before.
void TF_ExtratoBancario::lePeriodo()
{
    m_list->setPeriodo(AdrockDateTimeEdit1->date(), AdrockDateTimeEdit2->date());
}

void TF_ExtratoBancario::DBLookupComboBox1CloseUp()
{
    m_list->setCodigoEmpresa(DBLookupComboBox1->keyValue());
}

void TF_ExtratoBancario::AdrockDateTimeEdit2Exit()
{
    // The focus is on its way to the control the user chose: only the base's
    // taking it away is left out, a pending account is still checked first.
    recarrega();
}

void TF_ExtratoBancario::Edit_ContaExit()
{
    // With no account check pending, passing through the edit changes nothing on the screen.
    if (!m_list->PesquisarConta)
        return;
    mostraValidacao(m_list->Edit_ContaExit());
}

void TF_ExtratoBancario::mostraValidacao(const ValidacaoConta &validacao)
{
    using R = ValidacaoConta::Resultado;
    // The widgets are refreshed before any message, because a message box waits for the user with
    // the screen visible behind it.
    mostraConta();
    mostraBotoes();
    switch (validacao.resultado) {
    case R::Duplicada:
        // The number alone does not settle which account is meant, so the user picks one in the
        // search. b_ContaClick does not come back to this method, so there is no loop.
        b_ContaClick();
        break;
    case R::NaoEncontrada:
        ui::message(ui::Dialogs::Kind::Error, validacao.mensagem, ui::Dialogs::Ok, this);
        // Set after the box is closed, so the user can correct the number at once.
        Edit_Conta->setFocus();
        break;
    case R::Inativa:
        ui::message(ui::Dialogs::Kind::Information, validacao.mensagem, ui::Dialogs::Ok, this);
        break;
    case R::Erro:
        // The account is cleared and the screen stays usable; the reason
        // goes to the error form, translated like any database error.
        UnhandledExceptions::handle(db::DbError(validacao.mensagem));
        break;
    // The remaining results, Inalterada among them, need no message.
    default:
        break;
    }
}

// Selects an account from code, as if it had been picked in the search. The period goes in first.
// lePeriodo is called explicitly because an edit that already holds the given date emits no
// dateChanged.
void TF_ExtratoBancario::escolheConta(double sequencialContaCorrente, const QDate &inicio, const QDate &fim)
{
    ui::UnhandledExceptions::run([&] {
        AdrockDateTimeEdit1->setDate(inicio);
        AdrockDateTimeEdit2->setDate(fim);
        lePeriodo();
        m_list->contaPesquisada(sequencialContaCorrente);
        mostraConta();
        mostraBotoes();
    });
}

void TF_ExtratoBancario::b_ContaClick()
{
    // Without a search function the key is null. It is handed on all the same, so the list handles
    // that case like a search that returned no account.
    const QVariant chave = m_pesquisa ? m_pesquisa(m_list->pesquisaContaSql()) : QVariant();
    m_list->contaPesquisada(chave);
    mostraConta();
    mostraBotoes();
}

void TF_ExtratoBancario::mostraConta()
{
    const ContaExibida &conta = m_list->conta();
    // Writing the same text again would still move the cursor to the end and drop the selection
    // and undo history, so it is written only when it differs.
    if (Edit_Conta->text() != conta.Edit_Conta)
        Edit_Conta->setText(conta.Edit_Conta);
    L_ContaCorrente->setText(conta.L_ContaCorrente);
    L_Banco->setText(conta.L_Banco);
    L_BancoDescricao->setText(conta.L_BancoDescricao);
    L_Agencia->setText(conta.L_Agencia);
    L_AgenciaDescricao->setText(conta.L_AgenciaDescricao);
}

// Sets the buttons and their menu items from the list's command states. It may be called at any
// time, even before the controls exist, and does nothing then.
void TF_ExtratoBancario::mostraBotoes()
{
    if (!B_Importar)
        return;
    const BotoesExtrato &botoes = m_list->botoes();
    // Delete and undo reconciliation need an actual row as well as the list's consent. Import
    // follows the list's state alone.
    const bool temLinhas = MainTable->isActive() && !MainTable->isEmpty();
    B_Novo->setEnabled(botoes.novo);
    B_Exclui->setEnabled(temLinhas && botoes.exclui);
    // The caption from the list is used as a key that tells which command applies; the translated
    // text is chosen here.
    const QString altera = botoes.alteraCaption == kCaptionAltera ? tr("&Altera") : tr("Det&alhes");
    B_Altera->setCaption(altera);
    B_DesfazerConciliacao->setEnabled(temLinhas && botoes.desfazerConciliacao);
    B_Importar->setLeastWidth(botoes.importar.width);
    B_Importar->setCaption(botoes.importar.caption == kCaptionDesfazerImportar ? tr("Desfazer I&mportar")
                                                                               : tr("I&mportar"));
    B_Importar->setEnabled(botoes.importar.enabled);
    // The menu follows the buttons, so both ways to a command agree.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setText(altera);
    Exclui1->setEnabled(B_Exclui->isEnabled());
}

void TF_ExtratoBancario::MainTableAfterOpen(db::Query &dataSet)
{
    TF_EntryGrid5::MainTableAfterOpen(dataSet);
    const db::Field *situacao = dataSet.findField(QStringLiteral("SITUACAO"));
    // Looked up on every open, since the fields are those of the query just opened; -1 switches
    // the row colours off.
    m_situacaoIndex = situacao ? situacao->index() : -1;
    mostraBotoes();
}

void TF_ExtratoBancario::MainTableAfterPost(db::Query &dataSet)
{
    TF_EntryGrid5::MainTableAfterPost(dataSet);
    // Comes after the base handler, so the states decided here win over any the base sets on the
    // same buttons.
    mostraBotoes();
}

void TF_ExtratoBancario::MainTableAfterDelete(db::Query &dataSet)
{
    TF_EntryGrid5::MainTableAfterDelete(dataSet);
    mostraBotoes();
}

void TF_ExtratoBancario::B_LocalizaClick()
{
    // Leaving the focused control validates a pending account first.
    TF_EntryGrid5::B_LocalizaClick();
    recarrega();
}

// The common reload behind the search button and leaving the second date. The list may first have
// to settle a pending account, and any result other than Inalterada is shown. The final refresh
// runs in either case, because a reload with no account change still changes the rows.
void TF_ExtratoBancario::recarrega()
{
    // The edits are read again so that the reload uses the period now on the screen.
    lePeriodo();
    const ValidacaoConta validacao = m_list->B_LocalizaClick();
    if (validacao.resultado != ValidacaoConta::Resultado::Inalterada)
        mostraValidacao(validacao);
    mostraConta();
    mostraBotoes();
}

void TF_ExtratoBancario::B_NovoClick()
{
    ValidacaoConta validacao;
    // One call gives two answers: whether a statement may be created, and the result of an account
    // check made on the way. The second is shown even when the first is no.
    const bool permitido = m_list->B_NovoPermitido(&validacao);
    if (validacao.resultado != ValidacaoConta::Resultado::Inalterada)
        mostraValidacao(validacao);
    if (permitido)
        F_ExtratoBancarioDetalhe->NovoRegistro(*MainTable);
    // Runs whether or not the editor was opened, so the list ends up current in both cases.
    B_LocalizaClick();
}

// The gate for commands that act on existing statements. It settles an account typed but not yet
// checked, shows the outcome and tells whether the command may go on. The list may have changed or
// closed meanwhile, so callers must test for rows after this call and not before.
bool TF_ExtratoBancario::contaConfirmada()
{
    ValidacaoConta validacao;
    const bool segue = m_list->contaConfirmadaParaComando(&validacao);
    if (validacao.resultado != ValidacaoConta::Resultado::Inalterada)
        mostraValidacao(validacao);
    mostraConta();
    mostraBotoes();
    return segue;
}

void TF_ExtratoBancario::B_AlteraClick()
{
    // The order of the tests matters: the account is confirmed first, so the row tests see the
    // list as it is afterwards.
    if (!contaConfirmada() || !MainTable->isActive() || MainTable->isEmpty())
        return;
    // Decided anew from the current state and not from the caption that was clicked, since
    // confirming the account may have changed the row. Anything but the alter caption opens the
    // editor for viewing only.
    if (m_list->botoes().alteraCaption == kCaptionAltera)
        F_ExtratoBancarioDetalhe->AlteraRegistro(*MainTable);
    else
        F_ExtratoBancarioDetalhe->ConsultaRegistro(*MainTable);
    B_LocalizaClick();
}

void TF_ExtratoBancario::B_ExcluiClick()
{
    if (!contaConfirmada() || !MainTable->isActive() || MainTable->isEmpty())
        return;
    F_ExtratoBancarioDetalhe->ExcluiRegistro(*MainTable, true, framework::TF_DetailGrid5::Yes);
    // No reload follows here, unlike after new and alter; only the buttons are brought in line
    // with the row that is now current.
    mostraBotoes();
}

void TF_ExtratoBancario::B_ImportarClick()
{
    if (!contaConfirmada())
        return;
    // One button serves two commands, and the list's caption for the current statement says which
    // one applies.
    if (m_list->botoes().importar.caption != kCaptionDesfazerImportar) {
        // Without an import function installed, the user is told so and the list is left as it is.
        if (!m_abreImportacao) {
            ui::message(ui::Dialogs::Kind::Information,
                        tr("A importação de extratos bancários ainda não está disponível."), ui::Dialogs::Ok, this);
            return;
        }
        // Closed by any path, the dialog leaves the list showing what it imported.
        struct Recarrega {
            TF_ExtratoBancario &tela;
            // The reload runs in a destructor, so it happens even when the dialog throws. Its own
            // errors are caught inside, because an exception leaving a destructor would end the
            // program.
            ~Recarrega() { UnhandledExceptions::run([this] { tela.B_LocalizaClick(); }); }
        } recarrega{*this};
        m_abreImportacao(*this);
        return;
    }
    if (ui::message(ui::Dialogs::Kind::Confirmation, m_list->perguntaDesfazerImportacao(),
                    ui::Dialogs::Yes | ui::Dialogs::No, this)
        != ui::Dialogs::Yes)
        return;
    const ResultadoAcao resultado = m_list->desfazerImportacao();
    // Three outcomes are possible. A failure with a message is thrown and reported by the wrapper
    // around the click, a success shows its message, and a failure without a message is silent.
    // The last two go on to the reload.
    if (!resultado.ok && !resultado.mensagem.isEmpty())
        throw db::DbError(resultado.mensagem);
    if (resultado.ok)
        ui::message(ui::Dialogs::Kind::Information, resultado.mensagem, ui::Dialogs::Ok, this);
    B_LocalizaClick();
}

void TF_ExtratoBancario::B_DesfazerConciliacaoClick()
{
    if (!contaConfirmada())
        return;
    if (ui::message(ui::Dialogs::Kind::Confirmation, ExtratoBancarioList::perguntaDesfazerConciliacao(),
                    ui::Dialogs::Yes | ui::Dialogs::No, this)
        != ui::Dialogs::Yes)
        return;
    const ResultadoAcao resultado = m_list->desfazerConciliacao();
    // Handled like the import undo, except that success is shown only by the reloaded list.
    if (!resultado.ok && !resultado.mensagem.isEmpty())
        throw db::DbError(resultado.mensagem);
    B_LocalizaClick();
}

void TF_ExtratoBancario::B_FiltroClick()
{
    // The filter works on the rows of the account shown, so a pending account must be settled
    // before its window opens.
    if (contaConfirmada())
        TF_EntryGrid5::B_FiltroClick();
}

void TF_ExtratoBancario::B_PrintClick()
{
    // Confirmed first, so that the rows, the period and the account key taken below all belong to
    // the same account.
    if (!contaConfirmada())
        return;
    // The period the rows were read for, not what the edits hold now.
    m_listagem->DataInicial = m_list->periodoLido().first;
    m_listagem->DataFinal = m_list->periodoLido().second;
    // Without owner, released also when printing fails.
    TF_ExtratoBancarioRelatorio relatorio(*m_listagem, *m_conferencia);
    relatorio.SequencialContaCorrente = m_list->Sequencial_Conta_Corrente;
    // Returns only when the window is closed, so the references it holds to the two reports stay
    // valid while it is in use.
    relatorio.exec();
}

} // namespace zepra::statement

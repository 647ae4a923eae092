/*
 * Shows the review of an import run and passes the user's actions to
 * ExtratoBancarioImportacaoExtrato, which holds the data and makes the decisions. Each action
 * calls the logic object first and then copies its state back into the widgets: mostraEstado
 * refreshes commands, status, totals and tabs, and ends in mostraMovimento, which fills the grid.
 * While either of them writes, m_mostrando is set, so that signals raised by the code are not
 * taken for user input. m_saiu records that the run has been recorded or rolled back, and
 * closeEvent lets the form close only then.
 */
#include "TF_ExtratoBancarioImportacaoExtrato.h"

#include "ImportMessageBox.h"
#include "ImportProgressWindow.h"
#include "RB_Inconsistencias.h"
#include "TF_ExtratoBancarioImportar.h"

#include "src/framework/TF_Preview.h"
#include "src/import/ImportRun.h"
#include "src/import/StagingLimits.h"
#include "src/platform/ui/Dialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zepra::import {

namespace {

// 8454143 of the ERP's palette: the column the user may type in.
const QColor kEditableColumn(255, 255, 128);
const QColor kNavy(0, 0, 128);

// "###,###,##0.00" with Brazilian separators, from the exact cents.
QString money(Money value)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The sign is split off first, because an amount below one unit would lose it in the division:
    // -5 cents gives 0 and 05, shown as -0,05. The cents are padded to two digits, and 123456
    // becomes 1.234,56.
    const qint64 cents = value.cents() < 0 ? -value.cents() : value.cents();
    return (value.cents() < 0 ? QStringLiteral("-") : QString()) + brazil.toString(cents / 100)
        + brazil.decimalPoint() + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// The history cell takes no more than the staging column holds. A key
// typed past the limit stays with the editor: the grid would take it as
// the start of another edit.
class HistoricoEditor final : public QLineEdit {
public:
    explicit HistoricoEditor(QWidget *parent) : QLineEdit(parent)
    {
        setFrame(false);
        // This also cuts pasted text, which QLineEdit shortens to the maximum length.
        setMaxLength(StagingLimits::kHistorico);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QLineEdit::keyPressEvent(event);
        // Keys without printable text, such as the arrows, keep the verdict QLineEdit gave them.
        if (!event->text().isEmpty() && event->text().at(0).isPrint())
            event->accept();
    }
};

// Replaces the editor only; the inherited delegate still moves the text between cell and editor,
// through the text property of QLineEdit.
class HistoricoDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return new HistoricoEditor(parent);
    }
};

// Bold navy sets the values apart from their plain captions. The label belongs to the parent
// given.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    label->setPalette(palette);
    return label;
}

} // namespace

// The run is moved into the logic object and must not be used by the caller afterwards. The dialog
// has to outlive this form, because its database is used here and its report is borrowed by
// B_InconsistenciaClick.
TF_ExtratoBancarioImportacaoExtrato::TF_ExtratoBancarioImportacaoExtrato(TF_ExtratoBancarioImportar &dialog,
                                                                         ImportRunResult &&run)
    : m_dialog(dialog)
    , m_logica(std::make_unique<ExtratoBancarioImportacaoExtrato>(dialog.logica().database(), dialog.logica().account(),
                                                                   std::move(run)))
{
    setObjectName(QStringLiteral("F_ExtratoBancarioImportacaoExtrato"));
    // The controls have to exist before retranslateUi, which writes their captions.
    criaControles();
    retranslateUi();
    resize(720, 520);
}

TF_ExtratoBancarioImportacaoExtrato::~TF_ExtratoBancarioImportacaoExtrato()
{
    // Called here while this class's part of the object still exists; from a base destructor, its
    // overrides could no longer be reached.
    runFormDestroy();
}

// Builds the widgets without their translatable texts, which retranslateUi sets, so that a change
// of language needs no rebuilding. Qt parents own the widgets and delete them with the form.
void TF_ExtratoBancarioImportacaoExtrato::criaControles()
{
    B_Grava = toolBar().addButton(QStringLiteral("B_Grava"), QString(), QString(), QStringLiteral("document-save"),
                                  QStyle::SP_DialogSaveButton);
    // Stays off until mostraEstado applies what the logic decided.
    B_Grava->setEnabled(false);
    B_Inconsistencia = toolBar().addButton(QStringLiteral("B_Inconsistencia"), QString(), QString(),
                                           QStringLiteral("document-print-preview"), QStyle::SP_FileDialogDetailedView);
    // The caption is still empty at this point, so the width is reserved from the text it will
    // get.
    B_Inconsistencia->setLeastWidth(B_Inconsistencia->captionWidth(tr("&Inconsistências")));
    // Qt does not support exceptions leaving a slot, so the handler runs inside
    // UnhandledExceptions::run.
    connect(B_Grava, &QAbstractButton::clicked, this, [this] { ui::UnhandledExceptions::run([this] { B_GravaClick(); }); });
    connect(B_Inconsistencia, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_InconsistenciaClick(); }); });

    QVBoxLayout *form = toolBar().formLayout();

    panHeader = new QWidget(this);
    panHeader->setObjectName(QStringLiteral("panHeader"));
    auto *header = new QHBoxLayout(panHeader);
    header->setContentsMargins(10, 6, 10, 6);
    m_rotuloConta = new QLabel(panHeader);
    Lbl_Conta = valueLabel(panHeader, "Lbl_Conta");
    m_rotuloBanco = new QLabel(panHeader);
    Lbl_Banco = valueLabel(panHeader, "Lbl_Banco");
    m_rotuloAgencia = new QLabel(panHeader);
    Lbl_Agencia = valueLabel(panHeader, "Lbl_Agencia");
    for (QLabel *label : {m_rotuloConta, Lbl_Conta, m_rotuloBanco, Lbl_Banco, m_rotuloAgencia, Lbl_Agencia}) {
        header->addWidget(label);
        if (label == Lbl_Conta || label == Lbl_Banco)
            header->addSpacing(24);
    }
    header->addStretch(1);
    form->addWidget(panHeader);

    TabControl_Data = new QTabBar(this);
    TabControl_Data->setObjectName(QStringLiteral("TabControl_Data"));
    TabControl_Data->setDrawBase(false);
    TabControl_Data->setExpanding(false);
    TabControl_Data->setUsesScrollButtons(true);
    // Flat-button tabs.
    TabControl_Data->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid palette(mid); border-radius: 2px; padding: 3px 10px; margin: 2px; }"
        "QTabBar::tab:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    connect(TabControl_Data, &QTabBar::currentChanged, this, [this] {
        // Removing, adding and selecting tabs in mostraEstado also raises this signal; without the
        // flag, days would be opened while the tabs are half built.
        if (!m_mostrando)
            ui::UnhandledExceptions::run([this] { TabControl_DataChange(); });
    });
    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(6, 0, 6, 0);
    tabs->addWidget(TabControl_Data, 1);
    form->addLayout(tabs);

    // Two pages share this area: the large "Sem Inconsistência" text and the grid with its button.
    // mostraEstado picks one by whether there are tabs.
    m_area = new QStackedWidget(this);
    Pn_SemInconsistencia = new QLabel(m_area);
    Pn_SemInconsistencia->setObjectName(QStringLiteral("Pn_SemInconsistencia"));
    Pn_SemInconsistencia->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(48);
    Pn_SemInconsistencia->setFont(big);
    QPalette grey = Pn_SemInconsistencia->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    Pn_SemInconsistencia->setPalette(grey);
    m_area->addWidget(Pn_SemInconsistencia);

    Pn_Data = new QWidget(m_area);
    Pn_Data->setObjectName(QStringLiteral("Pn_Data"));
    auto *data = new QHBoxLayout(Pn_Data);
    data->setContentsMargins(6, 2, 6, 2);
    cxGrid_Inconsistencia = new QTableWidget(0, 4, Pn_Data);
    cxGrid_Inconsistencia->setObjectName(QStringLiteral("cxGrid_Inconsistencia"));
    cxGrid_Inconsistencia->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid_Inconsistencia->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing on a cell opens its editor at once, but only where mostraMovimento gave the item the
    // editable flag.
    cxGrid_Inconsistencia->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
    cxGrid_Inconsistencia->verticalHeader()->setVisible(false);
    cxGrid_Inconsistencia->verticalHeader()->setDefaultSectionSize(22);
    cxGrid_Inconsistencia->horizontalHeader()->setSectionResizeMode(Historico, QHeaderView::Stretch);
    // A view does not take ownership of a delegate, so the grid is also passed as its parent.
    cxGrid_Inconsistencia->setItemDelegateForColumn(Historico, new HistoricoDelegate(cxGrid_Inconsistencia));
    cxGrid_Inconsistencia->setColumnWidth(Documento, 130);
    cxGrid_Inconsistencia->setColumnWidth(Especie, 80);
    cxGrid_Inconsistencia->setColumnWidth(Valor, 110);
    connect(cxGrid_Inconsistencia, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Filling the grid can raise this signal too; the flag keeps those texts from being stored
        // as corrections.
        if (!m_mostrando)
            HistoricoChange(item);
    });
    data->addWidget(cxGrid_Inconsistencia, 1);

    Pn_Alterar = new QWidget(Pn_Data);
    Pn_Alterar->setObjectName(QStringLiteral("Pn_Alterar"));
    auto *alterar = new QVBoxLayout(Pn_Alterar);
    alterar->setContentsMargins(2, 0, 0, 0);
    btnAlterar = new ui::SpeedButton(QStringLiteral("btnAlterar"), QString(), QString(), QStringLiteral("document-edit"),
                                     QStyle::SP_BrowserReload, Pn_Alterar);
    btnAlterar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnAlterar->setFixedSize(30, 30);
    connect(btnAlterar, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { btnAlterarClick(); }); });
    alterar->addWidget(btnAlterar);
    alterar->addStretch(1);
    data->addWidget(Pn_Alterar);
    m_area->addWidget(Pn_Data);
    form->addWidget(m_area, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 4, 10, 8);
    Lbl_Inconsistencia = new QLabel(this);
    Lbl_Inconsistencia->setObjectName(QStringLiteral("Lbl_Inconsistencia"));
    QFont status = Lbl_Inconsistencia->font();
    status.setPixelSize(13);
    status.setBold(true);
    Lbl_Inconsistencia->setFont(status);
    Lbl_Inconsistencia->setWordWrap(true);
    bottom->addWidget(Lbl_Inconsistencia, 1);

    grbTotais = new QGroupBox(this);
    grbTotais->setObjectName(QStringLiteral("grbTotais"));
    auto *totais = new QGridLayout(grbTotais);
    m_rotuloLancamentos = new QLabel(grbTotais);
    m_rotuloDebito = new QLabel(grbTotais);
    m_rotuloCredito = new QLabel(grbTotais);
    QTDE_LANCAMENTO = valueLabel(grbTotais, "QTDE_LANCAMENTO");
    TOTAL_DEBITO = valueLabel(grbTotais, "TOTAL_DEBITO");
    TOTAL_CREDITO = valueLabel(grbTotais, "TOTAL_CREDITO");
    // Each pair becomes one row, with the caption in column 0 and the value in column 1. The
    // values are right-aligned so that the amounts line up.
    const QList<QPair<QLabel *, QLabel *>> linhas = {
        {m_rotuloLancamentos, QTDE_LANCAMENTO}, {m_rotuloDebito, TOTAL_DEBITO}, {m_rotuloCredito, TOTAL_CREDITO}};
    for (int i = 0; i < linhas.size(); ++i) {
        totais->addWidget(linhas.at(i).first, i, 0);
        linhas.at(i).second->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linhas.at(i).second->setMinimumWidth(100);
        totais->addWidget(linhas.at(i).second, i, 1);
    }
    bottom->addWidget(grbTotais);
    form->addLayout(bottom);
}

void TF_ExtratoBancarioImportacaoExtrato::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    // A null B_Grava means that criaControles has not run, so there is nothing to caption yet.
    if (!B_Grava)
        return;
    setWindowTitle(tr("Importação de Extrato"));
    B_Grava->setCaption(tr("&Grava"));
    B_Grava->setHint(tr("Gravar"));
    B_Inconsistencia->setCaption(tr("&Inconsistências"));
    B_Inconsistencia->setHint(tr("Relatório de Inconsistências"));
    m_rotuloConta->setText(tr("Conta Corrente"));
    m_rotuloBanco->setText(tr("Banco"));
    m_rotuloAgencia->setText(tr("Agência"));
    Pn_SemInconsistencia->setText(tr("Sem Inconsistência"));
    // The labels follow the column order of the texts in mostraMovimento; a change to one has to
    // be made in the other.
    cxGrid_Inconsistencia->setHorizontalHeaderLabels({tr("Histórico"), tr("Documento"), tr("Espécie"), tr("Valor")});
    btnAlterar->setHint(tr("Alterar"));
    grbTotais->setTitle(tr("Totais"));
    m_rotuloLancamentos->setText(tr("Lançamentos"));
    m_rotuloDebito->setText(tr("Débito"));
    m_rotuloCredito->setText(tr("Crédito"));
}

void TF_ExtratoBancarioImportacaoExtrato::FormShow()
{
    TF_Single_Form5::FormShow();
    Lbl_Conta->setText(m_logica->Lbl_Conta);
    Lbl_Banco->setText(m_logica->Lbl_Banco);
    Lbl_Agencia->setText(m_logica->Lbl_Agencia);
    // The logic has to go first: it reads the totals, the days and the state that mostraEstado
    // then copies.
    m_logica->FormShow();
    mostraEstado();
}

// Copies everything the logic decided into the widgets and rebuilds the tabs from nothing. It runs
// on showing, after corrections and after a blocked recording, since each of these can change the
// commands, the days and the rows.
void TF_ExtratoBancarioImportacaoExtrato::mostraEstado()
{
    const ExtratoBancarioImportacaoExtrato::Estado &estado = m_logica->estado();
    B_Grava->setEnabled(estado.B_Grava);
    B_Inconsistencia->setEnabled(estado.B_Inconsistencia);
    btnAlterar->setEnabled(estado.btnAlterar);
    Lbl_Inconsistencia->setText(estado.Lbl_Inconsistencia);
    QPalette palette = Lbl_Inconsistencia->palette();
    palette.setColor(QPalette::WindowText, estado.cor);
    Lbl_Inconsistencia->setPalette(palette);

    const ReviewTotals &totais = m_logica->totais();
    QTDE_LANCAMENTO->setText(QString::number(totais.qtdeLancamento));
    TOTAL_DEBITO->setText(money(totais.totalDebito));
    TOTAL_CREDITO->setText(money(totais.totalCredito));

    // MontaAbas.
    m_mostrando = true;
    // Removing the front tab makes another one current, which would open a day for each tab
    // removed if m_mostrando were not set.
    while (TabControl_Data->count() > 0)
        TabControl_Data->removeTab(0);
    for (const QDate &day : m_logica->abas())
        TabControl_Data->addTab(day.toString(QStringLiteral("dd/MM/yyyy")));
    // The index starts out as -1, which QTabBar ignores like any other outside its tabs.
    TabControl_Data->setCurrentIndex(m_logica->abaAtual());
    m_mostrando = false;
    m_area->setCurrentWidget(m_logica->abas().isEmpty() ? static_cast<QWidget *>(Pn_SemInconsistencia) : Pn_Data);
    // The tab signal was held back above, so the grid has to be filled by this call.
    mostraMovimento();
}

// Refills the grid from movimento(), which includes corrections typed but not applied, so those
// survive a refresh.
void TF_ExtratoBancarioImportacaoExtrato::mostraMovimento()
{
    m_mostrando = true;
    const std::vector<ReviewEntry> &movimento = m_logica->movimento();
    const bool editavel = m_logica->estado().historicoEditavel;
    // Deletes the old items but keeps the column headers.
    cxGrid_Inconsistencia->clearContents();
    cxGrid_Inconsistencia->setRowCount(int(movimento.size()));
    for (int row = 0; row < int(movimento.size()); ++row) {
        const ReviewEntry &entry = movimento.at(size_t(row));
        const bool inconsistente =
            entry.inconsistencia == QLatin1String("E") || entry.inconsistencia == QLatin1String("I");
        const QStringList texts = {entry.historico.value_or(QString()), entry.numeroDocumento.value_or(QString()),
                                   entry.descTipo, money(entry.valor)};
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            // A new item is editable by default. Setting the flags from scratch takes that away,
            // so only the history column opens an editor, and only while the logic allows
            // corrections.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (column == Historico) {
                item->setBackground(kEditableColumn);
                if (editavel)
                    flags |= Qt::ItemIsEditable;
            }
            if (column == Valor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(flags);
            if (inconsistente)
                item->setForeground(Qt::red);
            // The hidden INCONSISTENCIA column, kept with the row.
            item->setData(Qt::UserRole, entry.inconsistencia);
            // The grid takes ownership of the item and deletes it in the next refill.
            cxGrid_Inconsistencia->setItem(row, column, item);
        }
    }
    m_mostrando = false;
}

void TF_ExtratoBancarioImportacaoExtrato::HistoricoChange(QTableWidgetItem *item)
{
    // The grid row serves as the index into movimento(), because the rows are filled in that
    // order. Sorting the grid would store a correction on the wrong entry.
    if (item->column() == Historico)
        m_logica->editaHistorico(item->row(), item->text());
}

// Text in an open cell editor is not in the item yet. Moving the focus to the grid makes the
// delegate commit it and close the editor, which leads through itemChanged to HistoricoChange. A
// button that takes no focus when clicked would otherwise leave that text behind.
void TF_ExtratoBancarioImportacaoExtrato::fechaEdicao()
{
    if (QWidget *editor = cxGrid_Inconsistencia->focusWidget(); editor && editor != cxGrid_Inconsistencia
        && cxGrid_Inconsistencia->isAncestorOf(editor))
        cxGrid_Inconsistencia->setFocus();
}

void TF_ExtratoBancarioImportacaoExtrato::TabControl_DataChange()
{
    m_logica->AbreMovimento(TabControl_Data->currentIndex());
    // Only the grid is refilled; mostraEstado would rebuild the tabs from within their own change
    // signal.
    mostraMovimento();
}

void TF_ExtratoBancarioImportacaoExtrato::btnAlterarClick()
{
    // Has to come before the logic is called, or the text still being typed would not be among the
    // pending corrections.
    fechaEdicao();
    std::optional<ImportMessage> parada;
    {
        // The inner block destroys the progress window before a message box opens, so the two are
        // not on screen together.
        ImportProgressWindow progress(this, windowTitle(), ImportProgressWindow::Stop::NotOffered);
        parada = m_logica->btnAlterarClick(&progress);
    }
    // Runs after a refusal as well; the corrections are then still pending and show again in the
    // grid.
    mostraEstado();
    if (parada)
        showImportMessage(*parada, this);
}

void TF_ExtratoBancarioImportacaoExtrato::B_InconsistenciaClick()
{
    // A correction typed and not applied goes in first.
    btnAlterarClick();
    // Tested only after the corrections went in, as they may have settled the last inconsistency.
    // A warning shown by btnAlterarClick does not end this method.
    if (m_logica->inconsistencias().isEmpty()) {
        showImportMessage(ExtratoBancarioImportacaoExtrato::semInconsistencias(), this);
        return;
    }
    RB_Inconsistencias &relatorio = m_dialog.inconsistencias();
    // The dialog's report may have been opened before, so its rows are read again after the
    // validation.
    relatorio.abre();
    // A callback set from outside gets the layout in place of the preview; retrataImportacao
    // writes its PDF this way.
    if (m_mostraRelatorio) {
        m_mostraRelatorio(relatorio.ppReport);
        return;
    }
    framework::TF_Preview preview(this);
    preview.Execute(relatorio.ppReport);
}

void TF_ExtratoBancarioImportacaoExtrato::B_GravaClick()
{
    RecordingResult result;
    {
        // Unlike in btnAlterarClick, the progress window offers to stop the work, by its default
        // argument.
        ImportProgressWindow progress(this, windowTitle());
        result = m_logica->B_GravaClick(&progress);
    }
    // Shown in the order given, whatever the outcome, and once the progress window is gone.
    for (const ImportMessage &message : result.messages)
        showImportMessage(message, this);
    // After Blocked the logic has decided its state again, so the commands and the status on
    // screen are out of date.
    if (result.outcome == RecordingResult::Outcome::Blocked)
        mostraEstado();
    if (!result.recorded())
        return;
    m_gravou = true;
    // Set before close(), so that closeEvent neither asks the user nor calls sair() on a run that
    // has just been recorded.
    m_saiu = true;
    close();
}

// Asks if needed, rolls the run back and answers whether the form may close. B_SairClick and
// closeEvent share it, so every way out by the user passes the same question.
bool TF_ExtratoBancarioImportacaoExtrato::podeSair()
{
    // The box appears only while recording is possible, and an answer other than Yes keeps the
    // screen and the run as they are.
    if (m_logica->perguntaAoSair()
        && ui::message(ui::Dialogs::Kind::Confirmation, ExtratoBancarioImportacaoExtrato::perguntaSair(),
                       ui::Dialogs::Yes | ui::Dialogs::No, this)
               != ui::Dialogs::Yes)
        return false;
    m_logica->sair();
    // Follows the rollback, so that if sair() throws, the form does not count as left.
    m_saiu = true;
    return true;
}

void TF_ExtratoBancarioImportacaoExtrato::B_SairClick()
{
    // By the time the base handler runs, m_saiu is set, so a close it causes does not ask a second
    // time.
    if (podeSair())
        TF_Single_Form5::B_SairClick();
}

void TF_ExtratoBancarioImportacaoExtrato::closeEvent(QCloseEvent *event)
{
    // Esc and the title bar leave as Sair does.
    bool sai = m_saiu;
    // If podeSair throws, sai stays false: the close is refused and the form remains open.
    if (!sai)
        ui::UnhandledExceptions::run([this, &sai] { sai = podeSair(); });
    if (!sai) {
        event->ignore();
        return;
    }
    TF_Single_Form5::closeEvent(event);
}

} // namespace zepra::import

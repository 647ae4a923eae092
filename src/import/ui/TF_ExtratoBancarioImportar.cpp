/*
 * Builds the import dialog's widgets in code and carries their values to and from the logic
 * object, which holds the rules. The handlers that depend on the choices first copy the widgets
 * into the logic, and those that may change the state copy it back, so neither side is left with
 * stale values. OK runs the reader under a progress window, and the outcome decides whether the
 * dialog stays open, is rejected or goes on to the review screen. It is accepted only when that
 * review reports that it recorded the import.
 */
#include "TF_ExtratoBancarioImportar.h"

#include "ImportMessageBox.h"
#include "ImportProgressWindow.h"
#include "RB_Inconsistencias.h"
#include "TF_ExtratoBancarioImportacaoExtrato.h"

#include "src/platform/ui/DateEdit.h"
#include "src/platform/ui/Dialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zepra::import {

// The controls must exist before retranslateUi, which sets no text while B_LayoutTXT is null.
TF_ExtratoBancarioImportar::TF_ExtratoBancarioImportar(db::Database &database, ImportAccount account,
                                                       QString supportSite, QWidget *parent)
    : TFilter5(parent)
    , m_logica(std::make_unique<ExtratoBancarioImportar>(database, std::move(account), std::move(supportSite)))
    , m_inconsistencias(std::make_unique<RB_Inconsistencias>(database))
{
    setObjectName(QStringLiteral("F_ExtratoBancarioImportar"));
    criaControles();
    retranslateUi();
}

// Defined here, not in the header, because the unique_ptr to RB_Inconsistencias needs the complete
// type to delete it and the header only declares it.
TF_ExtratoBancarioImportar::~TF_ExtratoBancarioImportar() = default;

// Creates the widgets without captions; retranslateUi fills them in. Each click goes through
// UnhandledExceptions::run, since an exception must not travel out of a slot into Qt's event loop.
void TF_ExtratoBancarioImportar::criaControles()
{
    B_LayoutTXT = toolBar().addButton(QStringLiteral("B_LayoutTXT"), QString(), QString(),
                                      QStringLiteral("help-contents"), QStyle::SP_FileDialogInfoView);
    B_LayoutTXT->setFixedWidth(90);
    connect(B_LayoutTXT, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_LayoutTXTClick(); }); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    edArquivo = new QLineEdit(Panel1);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    edArquivo->setMinimumWidth(360);
    b_arquivo = new ui::SpeedButton(QStringLiteral("b_arquivo"), QString(), QString(), QStringLiteral("document-open"),
                                    QStyle::SP_DirOpenIcon, Panel1);
    b_arquivo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b_arquivo->setFixedSize(24, 22);
    connect(b_arquivo, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { b_arquivoClick(); }); });
    auto *arquivo = new QHBoxLayout;
    arquivo->setSpacing(2);
    arquivo->addWidget(edArquivo, 1);
    arquivo->addWidget(b_arquivo);
    grid->addWidget(Label1, 0, 0);
    grid->addLayout(arquivo, 0, 1);

    RadioGroup1 = new QGroupBox(Panel1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_layouts = new QButtonGroup(this);
    auto *layouts = new QVBoxLayout(RadioGroup1);
    // The button ids are the values leControles casts to ImportLayout, so their order must match
    // that enum and the captions in retranslateUi. Id 2, for example, is the item captioned TXT.
    for (int i = 0; i < 3; ++i) {
        auto *item = new QRadioButton(RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        m_layouts->addButton(item, i);
        layouts->addWidget(item);
    }
    layoutItem(0)->setChecked(true);
    // idClicked comes from clicks and not from setChecked, so mostraControles can check an item
    // without running the handler again.
    connect(m_layouts, &QButtonGroup::idClicked, this,
            [this] { ui::UnhandledExceptions::run([this] { RadioGroup1Click(); }); });

    rdgOpcoesImportacao = new QGroupBox(Panel1);
    rdgOpcoesImportacao->setObjectName(QStringLiteral("rdgOpcoesImportacao"));
    m_opcoes = new QButtonGroup(this);
    auto *opcoes = new QVBoxLayout(rdgOpcoesImportacao);
    // As with the layouts, the id is cast straight to PeriodOption: 0 takes the whole file, 1 only
    // the period.
    for (int i = 0; i < 2; ++i) {
        auto *item = new QRadioButton(rdgOpcoesImportacao);
        item->setObjectName(QStringLiteral("rdgOpcoesImportacao_%1").arg(i));
        m_opcoes->addButton(item, i);
        opcoes->addWidget(item);
    }
    opcaoItem(0)->setChecked(true);
    connect(m_opcoes, &QButtonGroup::idClicked, this,
            [this] { ui::UnhandledExceptions::run([this] { rdgOpcoesImportacaoClick(); }); });

    // The date fields start disabled, matching the preselected option 0; from then on
    // mostraControles sets them from datesEnabled.
    auto dateEdit = [this](const char *name) {
        auto *edit = new ui::DateEdit(rdgOpcoesImportacao);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEnabled(false);
        return edit;
    };
    edtDataInicial = dateEdit("edtDataInicial");
    edtDataFinal = dateEdit("edtDataFinal");
    m_labelA = new QLabel(rdgOpcoesImportacao);
    auto *datas = new QHBoxLayout;
    datas->setContentsMargins(20, 0, 0, 0);
    datas->addWidget(edtDataInicial);
    datas->addWidget(m_labelA);
    datas->addWidget(edtDataFinal);
    datas->addStretch(1);
    opcoes->addLayout(datas);

    auto *grupos = new QHBoxLayout;
    grupos->addWidget(RadioGroup1, 1);
    grupos->addWidget(rdgOpcoesImportacao, 2);
    grid->addLayout(grupos, 1, 0, 1, 2);

    toolBar().formLayout()->addWidget(Panel1);
}

// Gives null for an id that is not in the group; the callers here pass 0 to 2 and use the result
// unchecked.
QRadioButton *TF_ExtratoBancarioImportar::layoutItem(int index) const
{
    return qobject_cast<QRadioButton *>(m_layouts->button(index));
}

QRadioButton *TF_ExtratoBancarioImportar::opcaoItem(int index) const
{
    return qobject_cast<QRadioButton *>(m_opcoes->button(index));
}

void TF_ExtratoBancarioImportar::retranslateUi()
{
    TFilter5::retranslateUi();
    // Without the controls there is nothing to caption, so a call that comes before criaControles
    // ends here.
    if (!B_LayoutTXT)
        return;
    setWindowTitle(tr("Informe o arquivo do extrato a ser importado..."));
    B_LayoutTXT->setCaption(tr("&Layout TXT"));
    Label1->setText(tr("Arquivo "));
    b_arquivo->setHint(tr("Pesquisa Número das Contas"));
    RadioGroup1->setTitle(tr("Layout do Arquivo"));
    layoutItem(0)->setText(tr("Padrão Febraban"));
    layoutItem(1)->setText(tr("OFX"));
    layoutItem(2)->setText(tr("TXT"));
    rdgOpcoesImportacao->setTitle(tr("Opções de Importação"));
    opcaoItem(0)->setText(tr("Toda movimentação do Arquivo"));
    opcaoItem(1)->setText(tr("Somente período"));
    m_labelA->setText(tr("a"));
}

void TF_ExtratoBancarioImportar::showEvent(QShowEvent *event)
{
    TFilter5::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Skipping them keeps FormShow from running again over what the user has entered.
    if (!event->spontaneous())
        ui::UnhandledExceptions::run([this] { FormShow(); });
}

void TF_ExtratoBancarioImportar::leControles()
{
    m_logica->edArquivo = edArquivo->text();
    // checkedId is -1 when no button is checked; max turns that into 0, the first item, so the
    // cast never gets a negative value.
    m_logica->layout = ImportLayout(std::max(0, m_layouts->checkedId()));
    m_logica->option = PeriodOption(std::max(0, m_opcoes->checkedId()));
    m_logica->edtDataInicial = edtDataInicial->date();
    m_logica->edtDataFinal = edtDataFinal->date();
}

// Writes the logic's state to the widgets, including what follows from it: whether the dates can
// be edited and whether the TXT layout button shows. Call leControles first when the user may have
// typed something, or the older values in the logic replace it.
void TF_ExtratoBancarioImportar::mostraControles()
{
    edArquivo->setText(m_logica->edArquivo);
    layoutItem(int(m_logica->layout))->setChecked(true);
    opcaoItem(int(m_logica->option))->setChecked(true);
    edtDataInicial->setDate(m_logica->edtDataInicial);
    edtDataFinal->setDate(m_logica->edtDataFinal);
    edtDataInicial->setEnabled(m_logica->datesEnabled());
    edtDataFinal->setEnabled(m_logica->datesEnabled());
    B_LayoutTXT->setVisible(m_logica->layoutTxtVisible());
}

void TF_ExtratoBancarioImportar::FormShow()
{
    leControles();
    m_logica->FormShow(QDate::currentDate());
    mostraControles();
}

// The logic needs no call of its own here: storing the new layout is enough for mostraControles to
// bring the button's visibility up to date.
void TF_ExtratoBancarioImportar::RadioGroup1Click()
{
    leControles();
    mostraControles();
}

void TF_ExtratoBancarioImportar::rdgOpcoesImportacaoClick()
{
    leControles();
    // The logic gets the chosen option and today's date; any dates it sets reach the fields
    // through mostraControles.
    m_logica->rdgOpcoesImportacaoClick(m_logica->option, QDate::currentDate());
    mostraControles();
}

void TF_ExtratoBancarioImportar::b_arquivoClick()
{
    // Brings the logic up to date, so that fileDialog answers for the controls as they stand now.
    leControles();
    const ImportFileDialog dialog = m_logica->fileDialog();
    // Qt expects the name filters in one string separated by two semicolons, so filters A and B
    // become "A;;B".
    const QString chosen = ui::Dialogs::instance().openFileName(dialog.title, QString(), dialog.filters.join(QStringLiteral(";;")),
                                                                dialog.selectedFilter, dialog.defaultSuffix, this);
    // An empty name means that no file was chosen, and the path already in the field stays. A
    // chosen path goes only to the field; the logic picks it up at the next leControles.
    if (!chosen.isEmpty())
        edArquivo->setText(chosen);
}

void TF_ExtratoBancarioImportar::B_LayoutTXTClick()
{
    const QUrl document = m_logica->layoutDocument();
    // An invalid address is not opened at all; it ends in the same message as an address that
    // could not be opened.
    if (!document.isValid() || !ui::Dialogs::instance().openUrl(document))
        ui::message(ui::Dialogs::Kind::Information,
                    tr("Não foi possível abrir o documento do layout TXT. Verifique o endereço do site de suporte "
                       "nas configurações."),
                    ui::Dialogs::Ok, this);
}

void TF_ExtratoBancarioImportar::SpeedButton2Click()
{
    // The focused control writes its value first, as the base does.
    if (QWidget *control = focusWidget())
        control->clearFocus();
    leControles();
    ImportOkResult ok;
    {
        // The block ends the progress window's life before a message or the review screen appears,
        // also when the run throws. The result is declared outside so that it survives the block.
        ImportProgressWindow progress(this, windowTitle());
        ok = m_logica->SpeedButton2Click(&progress);
    }
    // The message is independent of the outcome, so it is shown before the switch; the focus
    // change or the closing follows once it has been dismissed.
    if (ok.message)
        showImportMessage(*ok.message, this);
    // Refused and Stopped leave the dialog open for another try, and Refused may also put the
    // focus on the initial date. Cancelled closes it as rejected. Only HandedOver reaches the
    // review below, with the run moved out of the result.
    switch (ok.outcome) {
    case ImportOkResult::Outcome::Refused:
        if (ok.focusInitialDate)
            edtDataInicial->setFocus();
        return;
    case ImportOkResult::Outcome::Stopped:
        return;
    case ImportOkResult::Outcome::Cancelled:
        reject();
        return;
    case ImportOkResult::Outcome::HandedOver:
        break;
    }
    Tela_ImportacaoExtrato(std::move(ok.run));
}

void TF_ExtratoBancarioImportar::Tela_ImportacaoExtrato(ImportRunResult &&run)
{
    // Without owner, released also when an exception leaves it.
    auto review = std::make_unique<TF_ExtratoBancarioImportacaoExtrato>(*this, std::move(run));
    // A display function that was set replaces exec, so it decides how the review runs; the
    // recorded flag is read the same way afterwards.
    if (m_mostraRevisao)
        m_mostraRevisao(*review);
    else
        review->exec();
    // The flag has to be read before the reset destroys the review. The review holds a reference
    // to this dialog, so it is released before accept closes the dialog. If nothing was recorded,
    // the dialog stays open and another file can be imported.
    const bool gravou = review->gravou();
    review.reset();
    if (gravou)
        accept();
}

} // namespace zepra::import

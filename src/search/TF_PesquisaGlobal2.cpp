/*
 * Adds a search button inside the word band to the shared column-and-operator dialog and leaves
 * the lookup itself to ColumnSearchDialog. Open passes its arguments to runLookup; the button and
 * the search menu item both go through B_PesquisaClick to runWordSearch, so an override of that
 * method covers both.
 */
#include "TF_PesquisaGlobal2.h"

#include "WordSearchPanel.h"
#include "src/framework/KeyPreview.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>

namespace zepra::search {

// The first three operators stand in another order than in TF_PesquisaGlobal5, so a position among
// them does not mean the same operator in both dialogs.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(db::Database &database, QWidget *parent)
    : ColumnSearchDialog(database, {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")},
                         parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    B_Pesquisa = new ui::SpeedButton(QStringLiteral("B_Pesquisa"), QString(), QString(), QStringLiteral("edit-find"),
                                     QStyle::SP_FileDialogContentsView, Panel1);
    // A click on the button leaves the focus where it was, so the user can go on typing in the
    // band.
    B_Pesquisa->setFocusPolicy(Qt::NoFocus);
    // The button takes column 3 across rows 0 to 2, and is placed only if the band really has a
    // grid layout.
    if (auto *grid = qobject_cast<QGridLayout *>(Panel1->layout()))
        grid->addWidget(B_Pesquisa, 0, 3, 3, 1);
    addSearchMenu(Panel1);
    new framework::KeyPreview(this, [this](QKeyEvent *event) { return FormKeyPress(event); });

    connect(B_Pesquisa, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_PesquisaClick(); }); });

    TF_PesquisaGlobal2::retranslateUi();
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    // The empty last argument means no initial order column.
    return runLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}

QWidget *TF_PesquisaGlobal2::searchButton() const
{
    return B_Pesquisa;
}

void TF_PesquisaGlobal2::FormShow()
{
    if (Word_Search->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    runWordSearch();
}

bool TF_PesquisaGlobal2::FormKeyPress(QKeyEvent *)
{
    // False lets each key go on to the focused control; a subclass returns true to stop one.
    return false;
}

void TF_PesquisaGlobal2::retranslateUi()
{
    ColumnSearchDialog::retranslateUi();
    B_Pesquisa->setCaption(tr("&Pesquisar"));
    Pesquisar1->setText(tr("&Pesquisar"));
    Localizar1->setText(tr("&Localizar"));
}

} // namespace zepra::search

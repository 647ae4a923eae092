/*
 * Adds the consultation buttons to the base form's tool bar and connects the search button and the
 * title-click sort. Clicks and title clicks run inside UnhandledExceptions::run, so an error of a
 * search or a reopen does not travel through Qt's signal delivery. The details, print and chart
 * buttons are only created and labelled here and have no handler until a descendant connects one.
 */
#include "TF_Consult_Form5.h"

#include "TitleClickSort.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

namespace zepra::framework {

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    ToolButton1 = m_toolBar.addDivider(QStringLiteral("ToolButton1"));
    B_Localiza = m_toolBar.addButton(QStringLiteral("B_Localiza"), QString(), QString(),
                                     QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView);
    b_detalhe = m_toolBar.addButton(QStringLiteral("b_detalhe"), QString(), QString(),
                                    QStringLiteral("document-properties"), QStyle::SP_FileDialogDetailedView);
    b_imprime = m_toolBar.addButton(QStringLiteral("b_imprime"), QString(), QString(),
                                    QStringLiteral("document-print"), QStyle::SP_DialogSaveButton);
    b_grafico = m_toolBar.addButton(QStringLiteral("b_grafico"), QString(), QString(),
                                    QStringLiteral("x-office-presentation"), QStyle::SP_FileDialogInfoView);
    b_grafico->hide();
    // Must follow the creation of the buttons, since it dereferences them all. A call from this
    // constructor stops at this class's version, even when a descendant overrides it.
    retranslateUi();

    // The lambda makes a virtual call, so a descendant's override of B_LocalizaClick runs without
    // a new connection.
    connect(B_Localiza, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_LocalizaClick(); }); });
}

void TF_Consult_Form5::CliqueTitulo(ui::DataGrid &grid, int column)
{
    sortGridByTitle(grid, column);
}

void TF_Consult_Form5::bindTitleClick(ui::DataGrid &grid)
{
    // The grid is held by reference, which is sound because only that grid's own signal calls the
    // lambda.
    connect(&grid, &ui::DataGrid::titleClicked, this, [this, &grid](int column, const QString &) {
        ui::UnhandledExceptions::run([this, &grid, column] { CliqueTitulo(grid, column); });
    });
}

void TF_Consult_Form5::B_LocalizaClick()
{
    // Leaving the control is what makes it write its text and run its
    // exit handler, as it would on a click elsewhere.
    if (QWidget *control = focusWidget())
        control->clearFocus();
}

void TF_Consult_Form5::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    B_Sair->setHint(tr("Fechar a janela"));
    B_Localiza->setCaption(tr("&Localizar"));
    B_Localiza->setHint(tr("Localiza um registro"));
    b_detalhe->setCaption(tr("&Detalhes"));
    b_detalhe->setHint(tr("Exibir detalhes do item selecionado"));
    b_imprime->setCaption(tr("&Imprime"));
    b_imprime->setHint(tr("Imprimir os dados da consulta"));
    b_grafico->setCaption(tr("&Gráfico"));
    b_grafico->setHint(tr("Exibir o gráfico da consulta"));
}

} // namespace zepra::framework

/*
 * Builds the controls for one search condition and turns their current state into a
 * SearchCondition. The owner passes the operators at construction, then fills the columns for a
 * lookup and selects the defaults by position. Nothing is cached: condition reads the controls
 * afresh on each call, so it reflects what the user sees at that moment.
 */
#include "WordSearchPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace zepra::search {

WordSearchPanel::WordSearchPanel(const QStringList &operators, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));

    Word_Search = new QLineEdit(this);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(160);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Filled once and left out of retranslate, because the operator's text is an input to the
    // condition and not just a label.
    ComboBox2->addItems(operators);
    RadioMaiuscula = new QRadioButton(this);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Radio buttons with the same parent exclude one another, so checking one here means a mode is
    // selected from the start.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(this);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(this);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    m_wordLabel = new QLabel(this);
    m_wordLabel->setBuddy(Word_Search);
    m_columnLabel = new QLabel(this);
    m_columnLabel->setBuddy(ComboBox1);
    m_operatorLabel = new QLabel(this);
    m_operatorLabel->setBuddy(ComboBox2);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_columnLabel, 0, 0);
    layout->addWidget(m_operatorLabel, 0, 1);
    layout->addWidget(m_wordLabel, 0, 2);
    layout->addWidget(ComboBox1, 1, 0);
    layout->addWidget(ComboBox2, 1, 1);
    layout->addWidget(Word_Search, 1, 2);
    auto *modes = new QHBoxLayout;
    modes->addWidget(RadioMaiuscula);
    modes->addWidget(RadioMinuscula);
    modes->addWidget(RadioIdentico);
    modes->addStretch();
    layout->addLayout(modes, 2, 0, 1, 3);
    layout->setColumnStretch(2, 1);

    // Tab order: word, column, operator, modes.
    setTabOrder(Word_Search, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, RadioMaiuscula);

    retranslate();
}

void WordSearchPanel::setColumns(const QStringList &names)
{
    // Clearing first drops the previous lookup's names. Qt selects the first entry when an empty
    // combo box is filled, so selectColumn has to come afterwards to set the wanted one.
    ComboBox1->clear();
    ComboBox1->addItems(names);
}

void WordSearchPanel::selectColumn(int position)
{
    // With three columns, position 2 becomes index 1, while 0 or 4 becomes -1, which Qt takes as
    // no selection.
    ComboBox1->setCurrentIndex(position >= 1 && position <= ComboBox1->count() ? position - 1 : -1);
}

void WordSearchPanel::selectOperator(int position)
{
    ComboBox2->setCurrentIndex(position >= 1 && position <= ComboBox2->count() ? position - 1 : -1);
}

CaseMode WordSearchPanel::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return CaseMode::Lower;
    if (RadioIdentico->isChecked())
        return CaseMode::Identical;
    return CaseMode::Upper;
}

SearchCondition WordSearchPanel::condition() const
{
    // A combo box with nothing selected gives an empty text, so the column or operator passed on
    // here can be empty.
    return wordSearchCondition(caseMode(), ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text());
}

void WordSearchPanel::retranslate()
{
    m_wordLabel->setText(tr("Pesquisar por:"));
    m_columnLabel->setText(tr("Campo:"));
    m_operatorLabel->setText(tr("Operador:"));
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
}

} // namespace zepra::search

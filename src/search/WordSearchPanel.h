#pragma once

#include "SearchStatement.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zepra::search {

// The word-search band shared by the column-and-operator search dialogs:
// the typed word, the column, the operator and the case mode. It knows the
// condition they describe; running it is the dialog's job.
class WordSearchPanel : public QWidget {
    Q_OBJECT
public:
    // The operators in list order differ between dialogs.
    explicit WordSearchPanel(const QStringList &operators, QWidget *parent = nullptr);

    QLineEdit *Word_Search = nullptr;
    QComboBox *ComboBox1 = nullptr; // column
    QComboBox *ComboBox2 = nullptr; // operator
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;

    // Fills the column list and selects the 1-based defaults (an out of
    // range position leaves nothing selected).
    void setColumns(const QStringList &names);
    void selectColumn(int position);
    void selectOperator(int position);

    CaseMode caseMode() const;
    // The WHERE line for the current column, operator, case mode and word,
    // with the word's value to bind.
    SearchCondition condition() const;

    void retranslate();

private:
    QLabel *m_wordLabel = nullptr;
    QLabel *m_columnLabel = nullptr;
    QLabel *m_operatorLabel = nullptr;
};

} // namespace zepra::search

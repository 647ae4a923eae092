#pragma once

#include "ColumnSearchDialog.h"

class QKeyEvent;

namespace zepra::search {

// The search dialog with its search button inside the word-search band;
// Enter anywhere in the band searches. It offers the same lookup as
// TF_PesquisaGlobal5 without the initial ordering, the single-hit
// acceptance and the ROWID column.
class TF_PesquisaGlobal2 : public ColumnSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(db::Database &database, QWidget *parent = nullptr);

    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    ui::SpeedButton *B_Pesquisa = nullptr;

protected:
    QWidget *searchButton() const override;

    void FormShow() override;
    void Pesquisar1Click() override;
    virtual void B_PesquisaClick();
    // The form sees each key before the focused control; true consumes it.
    virtual bool FormKeyPress(QKeyEvent *event);

    void retranslateUi() override;
};

} // namespace zepra::search

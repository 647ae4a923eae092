#pragma once

#include "ColumnSearchDialog.h"

namespace zepra::search {

// The search dialog every lookup of the screens uses, created once when the
// library loads. Its search button sits in the toolbar and is enabled while
// a word is typed; a search with a single hit accepts it at once; a column
// named ROWID stays out of the grid and of the column list.
class TF_PesquisaGlobal5 : public ColumnSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(db::Database &database, QWidget *parent = nullptr);

    // orderField: a column name to order by at first, or empty.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    // 1 while the word-search controls are shown, else 0.
    int tag() const { return m_tag; }

    ui::SpeedButton *B_Localiza = nullptr;

protected:
    QWidget *searchButton() const override;
    void styleApplied(pgStyle style) override;
    void searchDone() override;
    void QueryAfterOpen(db::Query &DataSet) override;

    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Pesquisar1Click() override;
    virtual void B_LocalizaClick();
    virtual void Word_SearchChange();

    void retranslateUi() override;

private:
    int m_tag = 0;
    bool m_selectWordOnFocus = false;
};

} // namespace zepra::search

#pragma once

#include "src/framework/TF_DetailGrid5.h"

class QLabel;

namespace zepra::ui {
class DBDateEdit;
class DBEdit;
} // namespace zepra::ui

namespace zepra::statement {

// The statement editor the list opens for new, alter, details and delete.
// For now it holds the statement's header only: the account, the movement
// day and the state; its entries come with the entry editor.
class TF_ExtratoBancarioDetalhe : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    // mainTable: the list's statements, which the header controls show.
    explicit TF_ExtratoBancarioDetalhe(db::Query &mainTable, QWidget *parent = nullptr);

    ui::DBEdit *DBEdit_NumeroConta = nullptr;
    ui::DBEdit *DBEdit_NomeConta = nullptr;
    ui::DBDateEdit *DBEdit_DataMovimento = nullptr;
    ui::DBEdit *DBEdit_Situacao = nullptr;
    ui::DBEdit *DBEdit_Origem = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_labelConta = nullptr;
    QLabel *m_labelData = nullptr;
    QLabel *m_labelSituacao = nullptr;
    QLabel *m_labelOrigem = nullptr;
};

} // namespace zepra::statement

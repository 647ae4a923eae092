#pragma once

#include "src/platform/db/DatabaseHandle.h"

#include <QDialog>
#include <exception>

class QAction;
class QLabel;
class QPlainTextEdit;

namespace zepra::ui {
class PopupMenu;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::library {

// The shared error form, "Mensagem". Translate is the handler of every
// exception a screen leaves unhandled once the host has called DBSync: it
// shows the server's text for the raw message, or, for an error of the
// online accounting, lists the session's accounting inconsistencies.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(db::Database &database, QWidget *parent = nullptr);

    // Failures while asking the database leave unhandled; the dialog is
    // then not shown.
    void Translate(const std::exception &E);

    QLabel *Image1 = nullptr; // the background
    QLabel *Image2 = nullptr; // the icon
    QPlainTextEdit *Memo1 = nullptr;
    ui::SpeedButton *SpeedButton1 = nullptr;
    ui::PopupMenu *PopupMenu1 = nullptr;
    QAction *Copiarinformaestcnicas1 = nullptr;
    QAction *Fechar1 = nullptr;

    // The raw message of the last error shown.
    QString sMensagemTecnica;

protected:
    virtual void SpeedButton1Click();
    virtual void Copiarinformaestcnicas1Click();

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void mostraInconsistencias();
    void retranslate();

    db::DatabaseHandle m_database;
};

} // namespace zepra::library

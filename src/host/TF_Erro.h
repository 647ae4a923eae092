#pragma once

#include <QDialog>
#include <exception>

namespace zepra::host {

// The shared error form; Translate is the handler of every exception a
// screen leaves unhandled once the host has called DBSync. For now it shows
// the raw text in an error box.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    void Translate(const std::exception &E);

    // The raw message of the last error shown.
    QString sMensagemTecnica;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
};

} // namespace zepra::host

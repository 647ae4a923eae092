#pragma once

#include <QDialog>

namespace zepra::search {

// Shared search dialog, created once when the library loads. Until the
// search screens are built it is an empty dialog under its final name.
class TF_PesquisaGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
};

} // namespace zepra::search

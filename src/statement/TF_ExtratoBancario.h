#pragma once

#include <QWidget>

namespace zepra::statement {

// The statement list screen, "Lançamento de Extrato Bancário". For now an
// empty window under its final name and caption.
class TF_ExtratoBancario : public QWidget {
    Q_OBJECT
public:
    explicit TF_ExtratoBancario(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
};

} // namespace zepra::statement

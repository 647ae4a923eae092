#pragma once

#include "src/framework/TF_Print_Form5.h"

#include <QString>
#include <QVariant>
#include <memory>

class QRadioButton;

namespace zepra::db {
class Database;
}

namespace zepra::statement {

class ExtratoBancarioConferencia;
class ExtratoBancarioListagem;

// "Imprime Extrato Bancário": the statement list's print window. The user
// picks the listing of the statements shown or the conference report of
// the current one; "Visualiza" previews it, "Imprime" prints it through the
// print dialog (which also offers a file). Both buttons run B_VisualizaClick.
class TF_ExtratoBancarioRelatorio : public framework::TF_Print_Form5 {
    Q_OBJECT
public:
    // The list screen's reports, which live as long as the list screen
    // (so the conference logo is read once).
    TF_ExtratoBancarioRelatorio(ExtratoBancarioListagem &listagem, ExtratoBancarioConferencia &conferencia,
                                QWidget *parent = nullptr);
    // Reports of its own, on the database.
    explicit TF_ExtratoBancarioRelatorio(db::Database &database, QWidget *parent = nullptr);
    ~TF_ExtratoBancarioRelatorio() override;

    QRadioButton *RB_Listagem = nullptr;
    QRadioButton *RB_Conferencia = nullptr;

    // The list's current account, set by the opener.
    QVariant SequencialContaCorrente;
    // Declared for callers; the window does not read it.
    double Id_Extrato_Bancario = 0;

    ExtratoBancarioListagem &listagem() { return *m_listagem; }
    ExtratoBancarioConferencia &conferencia() { return *m_conferencia; }

    // The conference report of one statement written to a PDF file, with
    // no window; an empty text on success, else the reason.
    static QString conferenciaPdf(db::Database &database, qint64 idExtrato, const QString &path);

protected:
    void B_VisualizaClick(QObject *Sender) override;
    void B_ImprimeClick(QObject *Sender) override;
    void retranslateUi() override;

private:
    void monta();

    std::unique_ptr<ExtratoBancarioListagem> m_listagemPropria;
    std::unique_ptr<ExtratoBancarioConferencia> m_conferenciaPropria;
    ExtratoBancarioListagem *m_listagem = nullptr;
    ExtratoBancarioConferencia *m_conferencia = nullptr;
};

} // namespace zepra::statement

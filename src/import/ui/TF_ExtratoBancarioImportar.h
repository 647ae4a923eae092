#pragma once

#include "ExtratoBancarioImportar.h"

#include "src/framework/TFilter5.h"

#include <functional>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zepra::ui {
class DateEdit;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::import {

class RB_Inconsistencias;
class TF_ExtratoBancarioImportacaoExtrato;

// "Informe o arquivo do extrato a ser importado...": the import dialog the
// statement list opens for its current account. The widgets are bound to
// ExtratoBancarioImportar; OK runs the reader and, when it hands over,
// shows the review screen (Tela_ImportacaoExtrato).
class TF_ExtratoBancarioImportar : public framework::TFilter5 {
    Q_OBJECT
public:
    // How the review screen is shown: modally, unless a test or a picture
    // drives it.
    using MostraRevisao = std::function<void(TF_ExtratoBancarioImportacaoExtrato &)>;

    TF_ExtratoBancarioImportar(db::Database &database, ImportAccount account, QString supportSite,
                               QWidget *parent = nullptr);
    ~TF_ExtratoBancarioImportar() override;

    ExtratoBancarioImportar &logica() { return *m_logica; }
    RB_Inconsistencias &inconsistencias() { return *m_inconsistencias; }

    void setMostraRevisao(MostraRevisao mostra) { m_mostraRevisao = std::move(mostra); }

    // Creates the review screen over what the run handed over, with the
    // list screen's account in its header, shows it and releases it.
    void Tela_ImportacaoExtrato(ImportRunResult &&run);

    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edArquivo = nullptr;
    ui::SpeedButton *b_arquivo = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QGroupBox *rdgOpcoesImportacao = nullptr;
    ui::DateEdit *edtDataInicial = nullptr;
    ui::DateEdit *edtDataFinal = nullptr;
    ui::SpeedButton *B_LayoutTXT = nullptr;

    // The radio items, by index.
    QRadioButton *layoutItem(int index) const;
    QRadioButton *opcaoItem(int index) const;

protected:
    virtual void FormShow();
    virtual void RadioGroup1Click();
    virtual void rdgOpcoesImportacaoClick();
    virtual void b_arquivoClick();
    virtual void B_LayoutTXTClick();
    void SpeedButton2Click() override;

    void retranslateUi() override;
    void showEvent(QShowEvent *event) override;

private:
    void criaControles();
    // Widgets to the logic and back.
    void leControles();
    void mostraControles();

    std::unique_ptr<ExtratoBancarioImportar> m_logica;
    std::unique_ptr<RB_Inconsistencias> m_inconsistencias;
    MostraRevisao m_mostraRevisao;
    QButtonGroup *m_layouts = nullptr;
    QButtonGroup *m_opcoes = nullptr;
    QLabel *m_labelA = nullptr;
};

} // namespace zepra::import

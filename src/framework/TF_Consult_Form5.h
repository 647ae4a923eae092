#pragma once

#include "TF_Single_Form5.h"

namespace zepra::ui { class DataGrid; }

namespace zepra::framework {

// A consultation screen: "&Localizar", "&Detalhes", "&Imprime" (and a hidden
// "&Gráfico") after "&Sair"; the descendant binds what the last three do.
// A descendant that prints makes its own QPrintDialog when it needs one.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    QWidget *ToolButton1 = nullptr;
    ui::SpeedButton *B_Localiza = nullptr;
    ui::SpeedButton *b_detalhe = nullptr;
    ui::SpeedButton *b_imprime = nullptr;
    ui::SpeedButton *b_grafico = nullptr;

    // The title-click sort of a grid of this screen (bind it to the grid's
    // titleClicked); the grid's query is re-sorted by the column's field.
    // An error of the reopen propagates.
    void CliqueTitulo(ui::DataGrid &grid, int column);

    // Binds the grid's title clicks to CliqueTitulo, an error going to the
    // error form.
    void bindTitleClick(ui::DataGrid &grid);

protected:
    // Takes the focus off the focused control, which writes its pending
    // text into its field and runs its exit handler; descendants call it
    // first and then search.
    virtual void B_LocalizaClick();

    void retranslateUi() override;
};

} // namespace zepra::framework

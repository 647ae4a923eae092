#pragma once

#include "src/platform/ui/ToolBarLayout.h"

#include <QDialog>

namespace zepra::framework {

// The root of the single screens: a fixed, centred window with the toolbar
// band at its top. Descendants replace the placeholder caption and add
// their widgets to toolBar().formLayout() below the band.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    ui::ToolBarLayout &toolBar() { return m_toolBar; }

    bool isSizeable() const { return m_sizeable; }

protected:
    // A fixed border keeps the size the form has when first shown; a
    // sizeable one lets the user resize it.
    void setSizeable(bool sizeable);

    // Puts the texts of the form's own controls in the current language;
    // runs on each language change. A descendant that overrides it calls
    // the base one first, then sets its own texts (its caption included).
    virtual void retranslateUi();

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    ui::ToolBarLayout m_toolBar;

private:
    bool m_sizeable = false;
    bool m_positioned = false;
};

} // namespace zepra::framework

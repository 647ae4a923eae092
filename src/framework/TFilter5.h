#pragma once

#include "src/platform/ui/ToolBarLayout.h"

#include <QDialog>

class QKeyEvent;

namespace zepra::ui { class SpeedButton; }

namespace zepra::framework {

// The plain parameter dialog: the toolbar band with "&OK" and "&Cancela"
// and Enter moving to the next control. Descendants add their fields to
// toolBar().formLayout() below the band.
//
// Handlers are protected and virtual under their own names; a descendant
// extends one by overriding it and calling the base one first.
class TFilter5 : public QDialog {
    Q_OBJECT
public:
    explicit TFilter5(QWidget *parent = nullptr);
    ~TFilter5() override;

    ui::ToolBarLayout &toolBar() { return m_toolBar; }

    ui::SpeedButton *SpeedButton2 = nullptr; // "&OK"
    ui::SpeedButton *SpeedButton1 = nullptr; // "&Cancela"

protected:
    // Both first take the focus off the focused control, so it writes its
    // pending value and runs its exit handler, then end the dialog.
    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
    // Key preview: sees each key of the dialog before its focused control;
    // returns true when the key is consumed.
    virtual bool FormKeyPress(QKeyEvent *event);

    virtual void retranslateUi();

    void changeEvent(QEvent *event) override;

    ui::ToolBarLayout m_toolBar;

private:
    void clearActiveControl();
};

} // namespace zepra::framework

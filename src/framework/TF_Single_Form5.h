#pragma once

#include "TF_Global_Form5.h"

class QAction;
class QKeyEvent;

namespace zepra::ui {
class PopupMenu;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::framework {

// A resizable screen with "&Sair" as its first command and Esc bound to it
// through the form's pop-up menu; Enter moves to the next control except in
// a grid or a memo (key preview).
//
// Handlers are the screen's event handlers under their own names. A
// descendant overrides one to extend it and calls the base one first; the
// buttons, the menu and the show event call them through
// ui::UnhandledExceptions, so what a handler leaves reaches the error form.
//
// FormDestroy runs once, before the form goes: at its deferred deletion
// (deleteLater, or a close with Qt::WA_DeleteOnClose) with the whole
// descendant still there. A form deleted directly reaches only this class's
// FormDestroy from its destructor, so a descendant whose FormDestroy does
// work calls runFormDestroy() first thing in its own destructor.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    ~TF_Single_Form5() override;

    ui::SpeedButton *B_Sair = nullptr;
    ui::PopupMenu *PopupMenu3 = nullptr;
    QAction *Sair1 = nullptr;

protected:
    // The creation handler. A virtual does not reach a descendant from this
    // constructor: a descendant that has one calls it at the end of its own
    // constructor, and it calls this one first.
    virtual void FormCreate();
    // Runs each time the form is shown, before it paints.
    virtual void FormShow();
    virtual void FormDestroy();
    virtual void B_SairClick();
    virtual void Sair1Click();
    // Key preview: sees every key press of the form before its focused
    // control; returns true when the key is consumed.
    virtual bool FormKeyPress(QKeyEvent *event);

    // Calls FormDestroy unless it ran already.
    void runFormDestroy();

    void retranslateUi() override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_formDestroyed = false;
};

} // namespace zepra::framework

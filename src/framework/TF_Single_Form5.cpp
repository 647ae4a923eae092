#include "TF_Single_Form5.h"

#include "KeyPreview.h"

#include "EnterAsTab.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>

namespace zepra::framework {

TF_Single_Form5::TF_Single_Form5(QWidget *parent)
    : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeable(true);

    B_Sair = m_toolBar.addButton(QStringLiteral("B_Sair"), tr("&Sair"), tr("Fechar a tela"),
                                 QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton);
    connect(B_Sair, &QAbstractButton::clicked, this, [this] { ui::UnhandledExceptions::run([this] { B_SairClick(); }); });

    PopupMenu3 = new ui::PopupMenu(QStringLiteral("PopupMenu3"), this);
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), tr("&Sair"), QKeySequence(Qt::Key_Escape),
                                [this] { Sair1Click(); });

    new KeyPreview(this, [this](QKeyEvent *event) { return FormKeyPress(event); });
}

TF_Single_Form5::~TF_Single_Form5()
{
    runFormDestroy();
}

void TF_Single_Form5::FormCreate()
{
    // Queued events are left to the event loop: processing them here would
    // run posted work (a timer, a deferred call) before the form is shown.
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::B_SairClick()
{
    // close() rather than reject(): a descendant's closeEvent decides, and
    // a modal exec() ends through QDialog's own closeEvent.
    close();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent *event)
{
    return handleEnterAsTab(this, event, EnterAsTabRule::SingleForm);
}

void TF_Single_Form5::runFormDestroy()
{
    if (m_formDestroyed)
        return;
    m_formDestroyed = true;
    ui::UnhandledExceptions::run([this] { FormDestroy(); });
}

void TF_Single_Form5::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    B_Sair->setCaption(tr("&Sair"));
    B_Sair->setHint(tr("Fechar a tela"));
    Sair1->setText(tr("&Sair"));
}

bool TF_Single_Form5::event(QEvent *event)
{
    // The last moment the whole descendant is still there.
    if (event->type() == QEvent::DeferredDelete)
        runFormDestroy();
    return TF_Global_Form5::event(event);
}

void TF_Single_Form5::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    // A spontaneous show is the window coming back from the task bar, not
    // the form being shown.
    if (!event->spontaneous())
        ui::UnhandledExceptions::run([this] { FormShow(); });
}

void TF_Single_Form5::keyPressEvent(QKeyEvent *event)
{
    // An Esc that reached the form without the menu's shortcut (a control
    // claimed it, then let it pass) would make QDialog reject at once,
    // past B_SairClick and the descendant's closeEvent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Sair1Click();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}


} // namespace zepra::framework

#include "TF_Global_Form5.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

namespace zepra::framework {

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : QDialog(parent)
    , m_toolBar(this)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(tr("<Inserir um Título>"));
    // A fixed single border: title and close only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
}

void TF_Global_Form5::setSizeable(bool sizeable)
{
    m_sizeable = sizeable;
    if (sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (isVisible()) {
        setFixedSize(size());
    }
}

void TF_Global_Form5::retranslateUi()
{
    // The caption is the descendant's; the base has no other text.
}

void TF_Global_Form5::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TF_Global_Form5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_sizeable)
        setFixedSize(size());
    if (!m_positioned) {
        // Centred on the screen the first time; later the user's place.
        m_positioned = true;
        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

} // namespace zepra::framework

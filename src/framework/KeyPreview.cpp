#include "KeyPreview.h"

#include "src/platform/ui/UnhandledExceptions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zepra::framework {

KeyPreview::KeyPreview(QWidget *form, Handler handler, bool enabled)
    : QObject(form), m_form(form), m_handler(std::move(handler)), m_enabled(enabled)
{
    // Only the application's filter sees a key before the focused control.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_enabled || event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_form->isVisible())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    // A key is offered to the focused control first, then to its parents
    // while ignored: preview it only on its first receiver.
    QWidget *focus = QApplication::focusWidget();
    QWidget *first = focus ? focus : m_form;
    if (receiver != first || receiver->window() != m_form->window())
        return false;
    bool consumed = false;
    ui::UnhandledExceptions::run([&] { consumed = m_handler(static_cast<QKeyEvent *>(event)); });
    return consumed;
}

} // namespace zepra::framework

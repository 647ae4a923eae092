#include "PopupMenu.h"

#include "UnhandledExceptions.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QShortcutEvent>
#include <climits>

namespace zepra::ui {

namespace {

QList<PopupMenu *> &liveMenus()
{
    static QList<PopupMenu *> menus;
    return menus;
}

// Steps from the focused control up to scope, -1 when the focus is not
// inside it. Pop-ups (a combo's list) count as part of their owner.
int depthInside(const QWidget *scope)
{
    const QWidget *w = QApplication::focusWidget();
    if (!w)
        w = QApplication::activeWindow();
    int depth = 0;
    while (w) {
        if (w == scope)
            return depth;
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return -1;
        w = w->parentWidget();
        ++depth;
    }
    return -1;
}

// Two menus with the same shortcut (a control's menu inside the form's): the
// menu of the innermost scope around the focus takes the key, as the
// control's own menu is searched before its parents'.
QAction *innermostItem(const QKeySequence &key)
{
    QAction *best = nullptr;
    int bestDepth = INT_MAX;
    for (PopupMenu *menu : liveMenus()) {
        QWidget *scope = menu->scope();
        if (!scope || !scope->isVisible() || !scope->isEnabled())
            continue;
        const int depth = depthInside(scope);
        if (depth < 0 || depth >= bestDepth)
            continue;
        for (QAction *action : menu->actions()) {
            if (action->isEnabled() && action->shortcuts().contains(key)) {
                best = action;
                bestDepth = depth;
                break;
            }
        }
    }
    return best;
}

} // namespace

PopupMenu::PopupMenu(const QString &objectName, QWidget *scope) : QMenu(scope), m_scope(scope)
{
    setObjectName(objectName);
    liveMenus().append(this);
    connect(this, &QObject::destroyed, [menu = this] { liveMenus().removeAll(menu); });

    scope->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(scope, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A scroll area reports the point in its viewport.
        const auto *area = qobject_cast<QAbstractScrollArea *>(m_scope);
        const QWidget *origin = area ? area->viewport() : m_scope;
        popup(origin->mapToGlobal(pos));
    });
}

QAction *PopupMenu::addItem(const QString &objectName, const QString &caption, const QKeySequence &shortcut,
                            std::function<void()> onClick)
{
    QAction *action = addAction(caption);
    action->setObjectName(objectName);
    QList<QKeySequence> keys;
    if (!shortcut.isEmpty()) {
        keys.append(shortcut);
        // Enter on the keypad does what the main Enter does.
        if (shortcut.count() == 1 && shortcut[0].key() == Qt::Key_Return)
            keys.append(QKeySequence(QKeyCombination(shortcut[0].keyboardModifiers(), Qt::Key_Enter)));
    }
    action->setShortcuts(keys);
    // A form's menu serves the whole window, whatever has the focus (or
    // nothing has); a control's menu only while the focus is inside it.
    action->setShortcutContext(m_scope->isWindow() ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
    m_scope->addAction(action);
    action->installEventFilter(this);
    connect(action, &QAction::triggered, this, [handler = std::move(onClick)] {
        if (handler)
            UnhandledExceptions::run(handler);
    });
    return action;
}

QAction *PopupMenu::addSeparatorItem(const QString &objectName)
{
    QAction *separator = addSeparator();
    separator->setObjectName(objectName);
    return separator;
}

QAction *PopupMenu::item(const QString &objectName) const
{
    for (QAction *action : actions()) {
        if (action->objectName() == objectName)
            return action;
    }
    return nullptr;
}

bool PopupMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (shortcut->isAmbiguous()) {
            if (QAction *action = innermostItem(shortcut->key()))
                action->trigger();
            return true;
        }
    }
    return QMenu::eventFilter(watched, event);
}

} // namespace zepra::ui

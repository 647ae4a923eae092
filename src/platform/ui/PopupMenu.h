#pragma once

#include <QKeySequence>
#include <QMenu>
#include <functional>

namespace zepra::ui {

// A pop-up menu whose item shortcuts work anywhere inside its scope widget
// (a form for the form's menu, a grid for a grid's menu), and which opens on
// a right click in that scope. Items are QActions named like the menu items
// of the screen (Novo1, Sair1, ...); their handlers run through
// UnhandledExceptions, so an error they leave reaches the error form.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    PopupMenu(const QString &objectName, QWidget *scope);

    QAction *addItem(const QString &objectName, const QString &caption, const QKeySequence &shortcut,
                     std::function<void()> onClick);
    QAction *addSeparatorItem(const QString &objectName);

    // The item of that object name, nullptr when none.
    QAction *item(const QString &objectName) const;

    QWidget *scope() const { return m_scope; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_scope;
};

} // namespace zepra::ui

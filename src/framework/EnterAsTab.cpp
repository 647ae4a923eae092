#include "EnterAsTab.h"

#include "src/platform/ui/DataGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace zepra::framework {

namespace {

enum class ControlKind { None, DbGrid, Memo, TableGrid, Other };

// What kind of control holds the focus. A widget inside a grid (its
// viewport, a cell editor) counts as the grid itself.
ControlKind kindOf(QWidget *control, QWidget *form)
{
    if (!control)
        return ControlKind::None;
    for (QWidget *w = control; w && w != form; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<ui::DataGrid *>(w))
            return grid->kind() == ui::DataGrid::Kind::DbGrid ? ControlKind::DbGrid : ControlKind::TableGrid;
        if (qobject_cast<QAbstractItemView *>(w))
            return ControlKind::TableGrid;
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return ControlKind::Memo;
    }
    return ControlKind::Other;
}

ui::DataGrid *gridOf(QWidget *control, QWidget *form)
{
    for (QWidget *w = control; w && w != form; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<ui::DataGrid *>(w))
            return grid;
    }
    return nullptr;
}

// The focused control of the form; none when the focus is elsewhere or on
// the form itself.
QWidget *activeControl(QWidget *form)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == form || !form->isAncestorOf(focus))
        return nullptr;
    return focus;
}

bool keepsEnter(ControlKind kind, EnterAsTabRule rule)
{
    switch (rule) {
    case EnterAsTabRule::SingleForm:
        return kind == ControlKind::Memo || kind == ControlKind::TableGrid;
    case EnterAsTabRule::EntryGrid:
        return false;
    case EnterAsTabRule::DetailGrid:
        return kind == ControlKind::Memo;
    case EnterAsTabRule::Filter:
        return kind == ControlKind::None;
    }
    return false;
}

// focusNextPrevChild is protected; naming it through a derived class gives
// a member pointer that calls it (virtually) on any widget.
struct FocusChain : QWidget {
    using QWidget::focusNextPrevChild;
};

void focusNextControl(QWidget *form)
{
    bool (QWidget::*next)(bool) = &FocusChain::focusNextPrevChild;
    (form->*next)(true);
}

} // namespace

bool handleEnterAsTab(QWidget *form, QKeyEvent *event, EnterAsTabRule rule)
{
    if (!form || !event)
        return false;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Ctrl+Enter and Alt+Enter are other keys (a line feed, a shortcut).
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;

    QWidget *control = activeControl(form);
    const ControlKind kind = kindOf(control, form);

    if (kind == ControlKind::DbGrid) {
        gridOf(control, form)->stepSelectedColumn();
        return false; // the grid gets its Enter as well
    }
    if (keepsEnter(kind, rule))
        return false;

    if (rule == EnterAsTabRule::Filter) {
        try {
            focusNextControl(form);
        } catch (...) {
            // The dialog ignores a control that refuses to let the focus go.
        }
    } else {
        focusNextControl(form);
    }
    return true;
}

} // namespace zepra::framework

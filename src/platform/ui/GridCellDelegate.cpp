/*
 * Edits grid cells as text, with extra rules for number fields. The delegate asks the grid for the
 * column's field when it creates an editor, fills the editor from the grid's edit text and hands
 * the typed text back to the grid, leaving the model argument unused.
 */
#include "GridCellDelegate.h"

#include "DataGrid.h"

#include "src/platform/db/Field.h"

#include <QKeyEvent>

namespace zepra::ui {

QValidator::State TypedNumberValidator::validate(QString &input, int &) const
{
    // "-1.500,25" passes, while "5-" fails because its sign is at index 1. An empty text passes
    // too, so a cell can be cleared.
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar ch = input.at(i);
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.') || ch == QLatin1Char(','))
            continue;
        if ((ch == QLatin1Char('-') || ch == QLatin1Char('+')) && i == 0)
            continue;
        return Invalid;
    }
    return Acceptable;
}

void CellLineEdit::setNumeric(bool numeric)
{
    m_numeric = numeric;
    // Testing validator() first keeps repeated calls from creating a second one.
    if (numeric && !validator())
        setValidator(new TypedNumberValidator(this));
    else if (!numeric && validator())
        setValidator(nullptr);
}

void CellLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_numeric && (event->modifiers() & Qt::KeypadModifier)
        && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma)
        && event->text().size() == 1) {
        // The key is replaced by a comma without the keypad modifier, and the base class handles
        // it at once. The accepted flag is then copied back, since the caller looks only at the
        // original event.
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers() & ~Qt::KeypadModifier, QStringLiteral(","),
                        event->isAutoRepeat(), ushort(event->count()));
        QLineEdit::keyPressEvent(&comma);
        event->setAccepted(comma.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

GridCellDelegate::GridCellDelegate(DataGrid *grid, QObject *parent)
    : QStyledItemDelegate(parent ? parent : grid), m_grid(grid)
{
}

QWidget *GridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *line = new CellLineEdit(parent);
    line->setFrame(false);
    const db::Field *field = m_grid->columnField(index.column());
    // A column without a field gets a plain, left-aligned text editor.
    line->setNumeric(field && field->isNumeric());
    if (field && field->isNumeric())
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return line;
}

void GridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(m_grid->cellEditText(index));
}

void GridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        m_grid->writeCellText(index, line->text());
}

} // namespace zepra::ui

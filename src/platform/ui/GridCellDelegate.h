#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QValidator>

namespace zepra::ui {

class DataGrid;

// What a number cell takes while it is typed: digits, the two separators
// ('.' and ',') and one sign in front. Anything else (a letter, a second
// sign, a blank) is refused as it is typed. Whether the text is a number is
// the field's to say when it is written (db::Field::typedValue).
class TypedNumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// The line edit of a cell. In a number cell the keypad's decimal key types
// the decimal comma, as on a Brazilian keyboard.
class CellLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    void setNumeric(bool numeric);
    bool isNumeric() const { return m_numeric; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_numeric = false;
};

// The cell editors of a DataGrid: a CellLineEdit showing the field's edit
// text (db::Field::editText); a number field's takes what
// TypedNumberValidator lets through. What the editor holds is written by
// DataGrid::writeCellText, which refuses what the field cannot take. Screens
// whose cells have more (a lookup button) derive from it.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(DataGrid *grid, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    DataGrid *grid() const { return m_grid; }

private:
    DataGrid *m_grid;
};

} // namespace zepra::ui

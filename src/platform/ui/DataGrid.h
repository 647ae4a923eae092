#pragma once

#include <QColor>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

namespace zepra::db {
class Field;
class Query;
class QueryModel;
} // namespace zepra::db

namespace zepra::ui {

// A grid bound to a Query: one row per row of the query, the current row
// following the query both ways.
//
// Kind tells which grid of the original screens it stands for: DbGrid is
// the plain data grid (Enter steps its selected column; title clicks sort
// through the screen), TableView and BandedTableView are the richer table
// grids (they keep Enter for themselves; the listing print tells them apart).
class DataGrid : public QTableView {
    Q_OBJECT
public:
    enum class Kind { DbGrid, TableView, BandedTableView };

    struct Column {
        QString fieldName;
        QString title;                     // empty: the field's display label
        int width = 0;                     // pixels; 0: fitted to the title and data
        Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // A tick box for a field holding 1/0 (or "1"/"0"): a click writes
        // the other value and posts it, also in a read-only grid.
        bool checkBox = false;
        // The cells take no edits, whatever the field allows.
        bool readOnly = false;
    };

    explicit DataGrid(QWidget *parent = nullptr, Kind kind = Kind::DbGrid);

    Kind kind() const { return m_kind; }

    // Binds the grid (nullptr unbinds). Without columns set, every visible
    // field shows under its display label.
    void setQuery(db::Query *query);
    db::Query *query() const;
    db::QueryModel *queryModel() const;

    // The columns shown, matched to fields by name each time the query
    // opens; a name that is no field of the query shows an empty column.
    void setColumns(const std::vector<Column> &columns);
    const std::vector<Column> &columns() const { return m_columns; }
    int columnCountShown() const;
    QString columnFieldName(int column) const;
    QString columnTitle(int column) const;
    void setColumnTitle(int column, const QString &title);
    // A column whose cells take no edits while the others do.
    bool isColumnReadOnly(int column) const;
    void setColumnReadOnly(int column, bool readOnly);
    // The field a column shows, nullptr for none (or a closed query).
    db::Field *columnField(int column) const;

    // Typing into the cells. The grid's cell editors (GridCellDelegate, or
    // a screen's own derived from it) show cellEditText and hand what they
    // hold to writeCellText, which reads it as typed (db::Field::typedValue:
    // numbers the Brazilian way, "1.500" is fifteen hundred). A text the
    // field cannot take is refused: nothing is written, the grid's row stays
    // where it is, and once the editor is gone a plain message names the
    // column by its title and the cell opens again with that text, the
    // keyboard in it.
    QString cellEditText(const QModelIndex &index) const;
    bool writeCellText(const QModelIndex &index, const QString &text);
    // A refused text waits for its message: an editor that asked must not
    // close nor move on.
    bool cellTextRefused() const;
    // Writes what the open cell editor holds, as leaving the cell does, and
    // closes it; false when the text was refused (the message shown, the
    // cell open again with it) or its write failed (the user was told).
    // True when no cell is being edited.
    bool commitPendingEdit();

    // The selected column (the cell the keyboard is on), 0-based.
    int selectedIndex() const;
    void setSelectedIndex(int column);
    // Enter-as-Tab inside the grid: one column right, from the last back
    // to the first.
    void stepSelectedColumn();

    // Read-only: cells take no edits (the query is never put in edit state
    // from the grid).
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // Background colour of a row, asked while painting; nullopt keeps the
    // default. The query is positioned nowhere: read values by row.
    using RowColorer = std::function<std::optional<QColor>(const db::Query &query, int row)>;
    void setRowColorer(RowColorer colorer);
    // Text colour of a row, asked the same way.
    void setRowTextColorer(RowColorer colorer);

signals:
    // A click on a column title (column as shown, its field name).
    void titleClicked(int column, const QString &fieldName);

private:
    class Private;
    Kind m_kind;
    bool m_readOnly = false;
    std::vector<Column> m_columns;
    Private *d = nullptr; // owned through Qt parenting of its objects
};

} // namespace zepra::ui

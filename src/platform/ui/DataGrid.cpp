/*
 * Shows a query's rows in a table view and keeps the view's current row and the query's in step.
 * Rows come from a QueryModel and pass through GridModel, which maps shown columns to fields and
 * writes edits and ticks back to the query. Typed text goes through writeCellText to
 * GridModel::setData; text the field cannot read is held as a refusal, which answerRefusal tells
 * the user about afterwards. The flags syncing, changing and answering keep these paths from
 * setting each other off. A change of query or columns runs inside a model reset, and the widths
 * and current row are settled after it.
 */
#include "DataGrid.h"

#include "Dialogs.h"
#include "GridCellDelegate.h"
#include "UnhandledExceptions.h"

#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"
#include "src/platform/db/QueryModel.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace zepra::ui {

// The grid's state behind its public members. The view shows GridModel,
// which takes its rows (and their changes) from the QueryModel of the query
// and its columns from the grid's column list.
class DataGrid::Private : public QObject {
public:
    class GridModel;
    explicit Private(DataGrid *owner);

    // Field index per shown column, -1 for a column with no field.
    void matchColumns();
    db::Field *fieldAt(int column) const;
    bool isCheckColumn(int column) const;
    void fitWidths();
    // The view's current row to the query's.
    void followQuery();
    // The query's current row to the view's.
    void followView(const QModelIndex &current);
    // The message of a refused cell text, then the cell open again with it.
    void answerRefusal();

    DataGrid *grid;
    // A guarded pointer: it turns null when the query is destroyed, so it is tested before use and
    // the grid then shows no rows.
    QPointer<db::Query> query;
    // Remade by setQuery for each bound query, null while the grid is unbound.
    db::QueryModel *source = nullptr;
    GridModel *model = nullptr;
    RowColorer colorer;
    RowColorer textColorer;
    // One entry per shown column, in view order. Its size is the model's column count, so it may
    // change only inside a model reset.
    std::vector<int> fieldOfColumn;
    // The last column the view was on. It outlives a model reset, after which the view has no
    // current index, so followQuery can return to the same column.
    int selectedColumn = 0;
    // Set while one side moves the other, so that the signal coming back from that move does not
    // start another one.
    bool syncing = false;
    // The last cell edit reached its field.
    bool editWritten = true;
    // Rows are being inserted, removed or reset: the view moves its current
    // index by itself then, which must not move the query.
    bool changing = false;
    // A typed text the cell's field refused, waiting for its message.
    struct Refusal {
        // Persistent, so it follows its row when others are inserted or removed before the message
        // comes, and turns invalid when its own row goes.
        QPersistentModelIndex cell;
        QString text;
        QString message;
    };
    std::optional<Refusal> refusal;
    // The refusal's message is up: the editor closing behind it writes nothing.
    bool answering = false;
};

// Rows map one to one to the source's rows, so row numbers pass through unchanged. Columns go
// through fieldOfColumn, since the grid may show the fields in another order, leave some out or
// name one the query lacks.
class DataGrid::Private::GridModel : public QAbstractTableModel {
public:
    GridModel(DataGrid *grid, DataGrid::Private *d) : QAbstractTableModel(d), m_grid(grid), m_d(d) {}

    // Rows come from the query model; the columns are the grid's.
    void attach(db::QueryModel *source)
    {
        // The connections made below end when setQuery deletes the source, so rebinding needs no
        // explicit disconnect.
        if (!source)
            return;
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            m_d->changing = true;
            beginResetModel();
        });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // Matched between the begin and end of the reset, because opening or closing the query
            // can change the number of columns and a view may see that only through a reset.
            m_d->matchColumns();
            endResetModel();
            // Cleared before followQuery, which returns at once while the flag is set and would
            // leave the view without a current row.
            m_d->changing = false;
            m_d->fitWidths();
            m_d->followQuery();
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    m_d->changing = true;
                    beginInsertRows({}, first, last);
                });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] {
            endInsertRows();
            m_d->changing = false;
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    m_d->changing = true;
                    beginRemoveRows({}, first, last);
                });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] {
            endRemoveRows();
            m_d->changing = false;
        });
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    // Widened to the full width of the grid: the source's columns need not line up
                    // with the grid's, and a row's colour may depend on a field shown elsewhere or
                    // not at all.
                    if (columnCount() > 0)
                        emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
                });
    }

    // Applies a change to the query or the column list as one model reset, rematching the columns
    // before the view reads the model again. Callers run fitWidths and followQuery afterwards,
    // since both need the finished model and followQuery does nothing while changing is set.
    void resetWith(const std::function<void()> &change)
    {
        m_d->changing = true;
        beginResetModel();
        change();
        m_d->matchColumns();
        endResetModel();
        m_d->changing = false;
    }

    void titlesChanged()
    {
        // With no columns the last section would be -1, which is no valid range to announce.
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_d->source || !m_d->query ? 0 : m_d->source->rowCount();
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_d->fieldOfColumn.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        db::Query *query = m_d->query;
        // The row is checked too, because an index may have been made before the query lost rows.
        if (!index.isValid() || !query || !query->isActive() || index.row() >= rowCount())
            return {};
        // Colours belong to the row, so they are answered before the field is looked up; a column
        // with no field is then coloured like its neighbours.
        if (role == Qt::BackgroundRole) {
            if (!m_d->colorer)
                return {};
            const std::optional<QColor> colour = m_d->colorer(*query, index.row());
            return colour ? QVariant(QBrush(*colour)) : QVariant();
        }
        if (role == Qt::ForegroundRole) {
            if (!m_d->textColorer)
                return {};
            const std::optional<QColor> colour = m_d->textColorer(*query, index.row());
            return colour ? QVariant(QBrush(*colour)) : QVariant();
        }
        db::Field *field = m_d->fieldAt(index.column());
        if (!field)
            return {};
        // A tick cell gives no display text, so the box stands alone without a 1 or 0 beside it.
        if (m_d->isCheckColumn(index.column())) {
            const QVariant value = query->valueAt(index.row(), field->index());
            switch (role) {
            case Qt::CheckStateRole:
                return isTicked(value) ? Qt::Checked : Qt::Unchecked;
            case Qt::EditRole:
                return value;
            default:
                return {};
            }
        }
        switch (role) {
        case Qt::DisplayRole:
            return field->formatValue(query->valueAt(index.row(), field->index()));
        case Qt::EditRole:
            return query->valueAt(index.row(), field->index());
        case Qt::TextAlignmentRole:
            return field->isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return m_grid->columnTitle(section);
        // A non-empty column list has one entry per shown column, so the section tested above is a
        // valid index here. Without a list the header keeps its default alignment.
        if (role == Qt::TextAlignmentRole && !m_grid->columns().empty())
            return QVariant(m_grid->columns().at(section).titleAlignment);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        const db::Field *field = m_d->fieldAt(index.column());
        // A tick cell is never text-editable. Whether it can be ticked depends on the field alone,
        // not on the read-only setting of the grid or the column.
        if (field && m_d->isCheckColumn(index.column()))
            return field->isReadOnly() ? flags : flags | Qt::ItemIsUserCheckable;
        if (!m_grid->isReadOnly() && field && !field->isReadOnly() && !m_grid->isColumnReadOnly(index.column()))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // Writes an already converted value into the row's field and leaves the query in edit state:
    // unlike a tick, it does not post. The flags are checked again because a call can arrive
    // without the view having opened an editor.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == Qt::CheckStateRole)
            return tick(index, value.toInt() == Qt::Checked);
        db::Query *query = m_d->query;
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !query)
            return false;
        db::Field *field = m_d->fieldAt(index.column());
        bool written = false;
        UnhandledExceptions::run([&] {
            // The query must stand on the cell's row before the field is written, since setValue
            // works on the current row. If the move does not succeed, written stays false and the
            // field is untouched.
            if (!query->moveTo(index.row()))
                return;
            if (query->state() == db::Query::State::Browse)
                query->edit();
            field->setValue(value);
            written = true;
        });
        // Kept for commitPendingEdit, which gets no result back from the editor's commit.
        m_d->editWritten = written;
        return written;
    }

private:
    static bool isTicked(const QVariant &value)
    {
        // Compared as text so that a number 1 and a string "1" both count; " 1 " counts after
        // trimming, while null, 0 and "true" do not.
        return !value.isNull() && value.toString().trimmed() == QLatin1String("1");
    }

    // The row's tick written the field's way (1/0 or "1"/"0") and posted.
    bool tick(const QModelIndex &index, bool ticked)
    {
        db::Query *query = m_d->query;
        if (!(flags(index) & Qt::ItemIsUserCheckable) || !query)
            return false;
        db::Field *field = m_d->fieldAt(index.column());
        bool written = false;
        UnhandledExceptions::run([&] {
            if (!query->moveTo(index.row()))
                return;
            if (query->state() == db::Query::State::Browse)
                query->edit();
            field->setValue(field->isNumeric() ? QVariant(ticked ? 1 : 0)
                                               : QVariant(ticked ? QStringLiteral("1") : QStringLiteral("0")));
            // Posted at once, so a tick does not leave the row in edit state. The result is true
            // only when the post went through as well.
            query->post();
            written = true;
        });
        return written;
    }

    DataGrid *m_grid;
    DataGrid::Private *m_d;
};

DataGrid::Private::Private(DataGrid *owner) : QObject(owner), grid(owner)
{
    model = new GridModel(owner, this);
}

// Rebuilds fieldOfColumn from the grid's own columns or, when there are none, from the source's.
// With own columns and a closed query each entry is -1, so the headers stay while the cells are
// empty; without own columns a closed query leaves no columns. Call it only between the begin and
// end of a model reset.
void DataGrid::Private::matchColumns()
{
    fieldOfColumn.clear();
    db::Query *open = query && query->isActive() ? query.data() : nullptr;
    if (!grid->m_columns.empty()) {
        for (const Column &column : grid->m_columns) {
            db::Field *field = open ? open->findField(column.fieldName) : nullptr;
            fieldOfColumn.push_back(field ? field->index() : -1);
        }
    } else if (source && open) {
        for (int c = 0; c < source->columnCount(); ++c)
            fieldOfColumn.push_back(source->fieldIndex(c));
    }
}

// Gives nullptr for a closed query, a column out of range or a column whose name matched no field.
// The index is compared with the query's present field count, as the mapping may be older than its
// fields.
db::Field *DataGrid::Private::fieldAt(int column) const
{
    if (!query || !query->isActive() || column < 0 || column >= int(fieldOfColumn.size()))
        return nullptr;
    const int index = fieldOfColumn[column];
    return index >= 0 && index < query->fieldCount() ? &query->field(index) : nullptr;
}

// Tick boxes exist only for columns set in the grid's list; columns taken straight from the query
// show their value as text.
bool DataGrid::Private::isCheckColumn(int column) const
{
    const auto &columns = grid->m_columns;
    return column >= 0 && column < int(columns.size()) && columns[column].checkBox;
}

void DataGrid::Private::fitWidths()
{
    const int count = model->columnCount();
    for (int c = 0; c < count; ++c) {
        // A column beyond the grid's own list counts as width 0 and is fitted to its contents, as
        // is one whose width was left at 0.
        const int width = c < int(grid->m_columns.size()) ? grid->m_columns[c].width : 0;
        if (width > 0)
            grid->setColumnWidth(c, width);
        else
            grid->resizeColumnToContents(c);
    }
}

// Does nothing while a move or row change is under way, when the query has no row the model can
// show, or when the view is already on the right row. The last case keeps the user's column and
// avoids scrolling.
void DataGrid::Private::followQuery()
{
    if (syncing || changing)
        return;
    const int row = query && query->isActive() ? query->recNo() : -1;
    const int columns = model->columnCount();
    if (row < 0 || row >= model->rowCount() || columns == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // The column is kept as far as it exists: with column 5 remembered and 3 columns shown, the
    // clamp to 0..2 gives 2.
    const int column = std::clamp(current.isValid() ? current.column() : selectedColumn, 0, columns - 1);
    syncing = true;
    const QModelIndex target = model->index(row, column);
    grid->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(target);
    syncing = false;
}

void DataGrid::Private::followView(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    // Recorded before the guards below, so a column change within the same row, or one made by
    // followQuery, is remembered too.
    selectedColumn = current.column();
    if (syncing || changing || !query || !query->isActive() || current.row() == query->recNo())
        return;
    // The row whose cell refused a text stays current until the user has
    // read why (answerRefusal brings the view back to it).
    if (refusal)
        return;
    // Moving the query makes the source announce a new current row; syncing holds that followQuery
    // back until the one below, which runs once the move has succeeded or failed.
    syncing = true;
    UnhandledExceptions::run([this, &current] { source->setCurrentRow(current.row()); });
    syncing = false;
    // Refused (a row that cannot be posted) or shifted (a dropped new row):
    // the view goes where the query is.
    followQuery();
}

// Reached from the timer set in writeCellText or directly from commitPendingEdit. Whichever comes
// first handles the refusal, and the later call finds none and returns. The refusal stays set
// while the message is up, so followView leaves the query on the refused row.
void DataGrid::Private::answerRefusal()
{
    if (!refusal || answering)
        return;
    if (!grid->isVisible()) {
        // The window went (closed with the text still in its cell): nothing
        // is left to correct, and nothing was written.
        refusal.reset();
        return;
    }
    // Copied because the member is cleared below, before the text is put back into the cell.
    const Refusal refused = *refusal;
    // Set before the editor is closed, so that a write asked for by the closing editor is turned
    // away in writeCellText.
    answering = true;
    if (grid->state() == QAbstractItemView::EditingState) {
        if (QWidget *editor = grid->indexWidget(grid->currentIndex()))
            grid->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    // A plain box: the text to read and an OK, nothing to type into.
    UnhandledExceptions::run(
        [&] { message(Dialogs::Kind::Error, refused.message, Dialogs::Ok, grid->window()); });
    answering = false;
    refusal.reset();

    // The same cell again, open with what was typed, for the user to correct.
    const QModelIndex cell = refused.cell;
    // Things may have changed while the message was up. The cell is opened again only if its row
    // still exists and is still the query's current one; otherwise the typed text is dropped.
    if (!cell.isValid() || !grid->isVisible() || !query || !query->isActive() || cell.row() != query->recNo())
        return;
    grid->setFocus(Qt::OtherFocusReason);
    if (grid->currentIndex() != cell) {
        grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        grid->scrollTo(cell);
    }
    if (grid->state() != QAbstractItemView::EditingState)
        grid->edit(cell);
    // Only a line edit gets the refused text back; another kind of editor opens with the cell's
    // stored value.
    if (auto *line = qobject_cast<QLineEdit *>(grid->indexWidget(cell))) {
        line->setText(refused.text);
        line->selectAll();
        line->setFocus(Qt::OtherFocusReason);
    }
}

DataGrid::DataGrid(QWidget *parent, Kind kind) : QTableView(parent), m_kind(kind)
{
    d = new Private(this);
    // Comes before the currentChanged connection below, because setModel gives the view a new
    // selection model. Setting another model later would lose that connection.
    setModel(d->model);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setSortingEnabled(false); // sorting is the screen's, through the statement
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Needed for sectionClicked to be sent at all, as sorting by the view itself is off.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { emit titleClicked(column, columnFieldName(column)); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { d->followView(current); });
}

// Swaps the query and its QueryModel inside one reset, so the view never reads rows of the old
// source. The old source is deleted first, which also ends its signals. With nullptr the grid has
// no rows, though columns set by setColumns keep their headers.
void DataGrid::setQuery(db::Query *query)
{
    auto *model = d->model;
    model->resetWith([this, query] {
        delete d->source;
        d->source = nullptr;
        d->query = query;
        if (query) {
            d->source = new db::QueryModel(*query, d);
            d->source->setEditable(false); // edits go through the grid's model
            connect(d->source, &db::QueryModel::currentRowChanged, d, [this] { d->followQuery(); });
            d->model->attach(d->source);
        }
    });
    d->fitWidths();
    d->followQuery();
}

db::Query *DataGrid::query() const
{
    return d->query;
}

db::QueryModel *DataGrid::queryModel() const
{
    return d->source;
}

void DataGrid::setColumns(const std::vector<Column> &columns)
{
    d->model->resetWith([this, &columns] { m_columns = columns; });
    d->fitWidths();
    d->followQuery();
}

int DataGrid::columnCountShown() const
{
    return d->model->columnCount();
}

// A configured name is returned as it was set, even if the query has no such field; a column taken
// from the query asks its field.
QString DataGrid::columnFieldName(int column) const
{
    if (column >= 0 && column < int(m_columns.size()))
        return m_columns[column].fieldName;
    const db::Field *field = d->fieldAt(column);
    return field ? field->fieldName() : QString();
}

// Falls back from the set title to the field's display label and then to the field name. A column
// without a title thus shows its label while the query is open and its field name while it is
// closed.
QString DataGrid::columnTitle(int column) const
{
    if (column >= 0 && column < int(m_columns.size()) && !m_columns[column].title.isEmpty())
        return m_columns[column].title;
    if (const db::Field *field = d->fieldAt(column))
        return field->displayLabel();
    return columnFieldName(column);
}

void DataGrid::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= columnCountShown())
        return;
    if (m_columns.empty()) {
        // The shown fields become the grid's columns, so the title sticks.
        for (int c = 0; c < columnCountShown(); ++c)
            m_columns.push_back({columnFieldName(c), QString(), columnWidth(c)});
    }
    m_columns[column].title = title;
    d->model->titlesChanged();
}

bool DataGrid::isColumnReadOnly(int column) const
{
    return column >= 0 && column < int(m_columns.size()) && m_columns[column].readOnly;
}

// Works only on columns in the grid's own list; while that list is empty the call changes nothing.
void DataGrid::setColumnReadOnly(int column, bool readOnly)
{
    if (column < 0 || column >= int(m_columns.size()) || m_columns[column].readOnly == readOnly)
        return;
    m_columns[column].readOnly = readOnly;
    // An open cell editor of that column goes without writing.
    if (readOnly && state() == QAbstractItemView::EditingState && currentIndex().column() == column) {
        if (QWidget *editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

db::Field *DataGrid::columnField(int column) const
{
    return d->fieldAt(column);
}

QString DataGrid::cellEditText(const QModelIndex &index) const
{
    const db::Field *field = d->fieldAt(index.column());
    if (!field || !d->query || !d->query->isActive() || index.row() < 0 || index.row() >= d->model->rowCount())
        return {};
    return field->editText(d->query->valueAt(index.row(), field->index()));
}

// Turns the typed text into a value and writes it through setData. A false result means either a
// refusal, which is stored with its text and message, or a cell or write that failed, which stores
// none; cellTextRefused tells the two apart.
bool DataGrid::writeCellText(const QModelIndex &index, const QString &text)
{
    if (d->answering)
        return false; // the editor closes behind the message; its text is kept there
    if (d->refusal) {
        // Asked again before the message came (the editor leaves): the text stays refused.
        return false;
    }
    db::Field *field = d->fieldAt(index.column());
    if (!field || !(d->model->flags(index) & Qt::ItemIsEditable))
        return false;
    bool ok = true;
    QString why;
    const QVariant typed = field->typedValue(text, &ok, &why);
    if (!ok) {
        d->refusal = Private::Refusal{index, text, db::Field::refusedText(text, columnTitle(index.column()), why)};
        // Delayed until control is back in the event loop, because the call comes from an editor
        // that is still in the middle of committing or losing the focus.
        QTimer::singleShot(0, d, [this] { d->answerRefusal(); });
        return false;
    }
    return d->model->setData(index, typed, Qt::EditRole);
}

bool DataGrid::cellTextRefused() const
{
    return d->refusal.has_value();
}

// Commits the open editor through its delegate and judges the outcome by refusal and editWritten,
// as commitData returns nothing. A refusal already waiting skips the commit and is answered at
// once, so the caller has its false only after the user has seen the message.
bool DataGrid::commitPendingEdit()
{
    if (!d->refusal && state() == QAbstractItemView::EditingState) {
        if (QWidget *editor = indexWidget(currentIndex())) {
            // Preset, since a commit that never reaches setData would otherwise leave the result
            // of an earlier edit here.
            d->editWritten = true;
            commitData(editor);
            // After a refusal the editor stays open here; answerRefusal closes it under its own
            // guard.
            if (!d->refusal)
                closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The field took the text but the write failed (the user was told).
            if (!d->refusal && !d->editWritten)
                return false;
        }
    }
    if (d->refusal) {
        d->answerRefusal();
        return false;
    }
    return true;
}

int DataGrid::selectedIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : d->selectedColumn;
}

void DataGrid::setSelectedIndex(int column)
{
    const int columns = columnCountShown();
    // With no columns yet, any column from 0 up is remembered for when the query opens. A
    // remembered 3 becomes column 1 if only two columns then appear, through the clamp in
    // followQuery.
    if (column < 0 || (columns > 0 && column >= columns))
        return;
    d->selectedColumn = column;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() != column) {
        const QModelIndex target = d->model->index(current.row(), column);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    }
}

void DataGrid::stepSelectedColumn()
{
    const int columns = columnCountShown();
    if (columns == 0)
        return;
    const int selected = selectedIndex();
    // With 4 columns the selection goes 2, 3, 0.
    setSelectedIndex(selected >= columns - 1 ? 0 : selected + 1);
}

void DataGrid::setReadOnly(bool readOnly)
{
    // Set before the editor is closed, so flags already denies editing if a write is still
    // attempted. Tick boxes keep working.
    m_readOnly = readOnly;
    if (readOnly) {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // An open cell editor goes without writing.
        if (state() == QAbstractItemView::EditingState) {
            if (QWidget *editor = indexWidget(currentIndex()))
                closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
    } else {
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::AnyKeyPressed);
    }
}

void DataGrid::setRowColorer(RowColorer colorer)
{
    d->colorer = std::move(colorer);
    // Colours are asked for during painting, so a repaint is enough and the model needs no reset.
    viewport()->update();
}

void DataGrid::setRowTextColorer(RowColorer colorer)
{
    d->textColorer = std::move(colorer);
    viewport()->update();
}

} // namespace zepra::ui

#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace zepra::db {

class Query;

// Shows the visible fields and rows of a Query to a Qt view: display text
// as the field formats it, the value for editing, the display label as
// header. Follows the query (open, close, row edits, inserts, deletes) and
// moves the query's current row when the view selects one.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Query &query, QObject *parent = nullptr);

    Query &query() const { return *m_query; }
    // The field index behind a model column, -1 when none.
    int fieldIndex(int column) const;
    // The model column that shows a field, -1 when hidden.
    int columnOf(int fieldIndex) const;

    // Cells accept edits (the query enters edit state on the first change).
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

public slots:
    // A view selected this row: it becomes the query's current row.
    void setCurrentRow(int row);
    // Reads fields and rows again (after labels or visibility changed).
    void refresh();

signals:
    // The query's current row moved (to follow it with the view's selection).
    void currentRowChanged(int row);

private:
    void rebuild();
    void onRowChanged(int row);
    void onRowAboutToBeInserted(int row);
    void onRowInserted();
    void onRowAboutToBeRemoved(int row);
    void onRowRemoved();

    QPointer<Query> m_query;
    std::vector<int> m_columns; // field index per model column
    int m_rows = 0;
    bool m_changing = false; // between an about-to signal and its end
    bool m_editable = false;
};

} // namespace zepra::db

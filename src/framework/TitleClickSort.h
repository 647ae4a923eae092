#pragma once

#include <QString>

namespace zepra::db { class Query; }
namespace zepra::ui { class DataGrid; }

namespace zepra::framework {

// CliqueTitulo: re-sorts the query by the field of a clicked column title
// (ascending, or by the direction given), with the hourglass shown while it
// reopens. The field is named as the engine reports it in the open query,
// whatever letter case the caller gives. The parameters keep their values.
// When the sorted statement fails, the query gets its old statement back
// and is reopened with it, and a DbError telling the user so is thrown.
void sortByTitle(db::Query &query, const QString &fieldName, const QString &direction = QString());

// The same for a column of a grid: its query re-sorted by the column's
// field. A grid bound to no query is left alone.
void sortGridByTitle(ui::DataGrid &grid, int column, const QString &direction = QString());

} // namespace zepra::framework

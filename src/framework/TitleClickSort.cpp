#include "TitleClickSort.h"

#include "StatementSections.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/BusyCursor.h"
#include "src/platform/ui/DataGrid.h"

namespace zepra::framework {

void sortByTitle(db::Query &query, const QString &fieldName, const QString &direction)
{
    ui::BusyCursor busy;
    // A rewritten statement closes the dataset; closing first also leaves
    // it closed when the reopen fails. Parameter values stay on the query.
    query.close();
    replaceOrderBy(query.sql(), fieldName, direction);
    query.open();
    query.first();
}

void sortGridByTitle(ui::DataGrid &grid, int column, const QString &direction)
{
    db::Query *query = grid.query();
    if (!query)
        return;
    sortByTitle(*query, grid.columnFieldName(column), direction);
}

} // namespace zepra::framework

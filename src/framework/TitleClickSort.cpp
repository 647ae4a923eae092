#include "TitleClickSort.h"

#include "StatementSections.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/BusyCursor.h"
#include "src/platform/ui/DataGrid.h"

#include <QCoreApplication>
#include <QtDebug>

namespace zepra::framework {

namespace {

// The column as the engine names it in the open statement. A quoted name
// is compared as written: PostgreSQL folds an unquoted alias to lower case,
// while a grid may know the field in upper case.
QString reportedName(db::Query &query, const QString &fieldName)
{
    const db::Field *field = query.findField(fieldName);
    return field ? field->fieldName() : fieldName;
}

} // namespace

void sortByTitle(db::Query &query, const QString &fieldName, const QString &direction)
{
    ui::BusyCursor busy;
    const QString column = reportedName(query, fieldName);
    const QStringList previous = query.sql();
    // A rewritten statement closes the dataset. Parameter values stay on
    // the query.
    query.close();
    replaceOrderBy(query.sql(), column, direction);
    try {
        query.open();
    } catch (const std::exception &error) {
        // A sort that does not run is not kept: the list goes back to the
        // statement it had, so it shows its rows again and the next reload
        // works.
        qWarning("Title sort by %s failed: %s", qPrintable(column), error.what());
        query.close();
        query.sql() = previous;
        try {
            query.open();
        } catch (const std::exception &) {
            // Left closed with the old statement; the next reload tells.
        }
        throw db::DbError(QCoreApplication::translate(
            "zepra::framework::TitleClickSort",
            "Não foi possível ordenar a lista por esta coluna. A lista continua na ordem anterior."));
    }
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

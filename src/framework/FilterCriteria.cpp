/*
 * Builds and reads the row sets that hold filter criteria, using a query whose select yields no
 * rows and whose edits stay cached. One column table drives both the statement text and the width
 * limits put on the fields after each open. A child object of the query carries the update
 * statements and also marks the query as prepared, so later calls do not install the hooks twice.
 */
#include "FilterCriteria.h"

#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"
#include "src/platform/db/UpdateSql.h"

#include <QObject>

#include <algorithm>

namespace zepra::framework {

namespace {

struct Column {
    const char *name;
    int width;
};

// The order here is the order of the select, and copyCriteria pairs fields by that position.
constexpr Column kColumns[] = {
    {"conector", kConectorWidth}, {"campo", kCampoWidth},  {"operador", kOperadorWidth},
    {"valor1", kValorWidth},      {"valor2", kValorWidth},
};

const QString kUpdateOwnerName = QStringLiteral("zepra_criteria_update");

// Keeps the comment update object alive as long as the store.
class CriteriaUpdate : public QObject {
public:
    explicit CriteriaUpdate(QObject *parent) : QObject(parent)
    {
        setObjectName(kUpdateOwnerName);
        // They only make the cached rows editable; nothing ever applies them.
        sql.modifySql = QStringList{QStringLiteral("/* inserido para permitir alterar */")};
        sql.insertSql = QStringList{QStringLiteral("/* inserido para permitir inserir */")};
        sql.deleteSql = QStringList{QStringLiteral("/* inserido para permitir excluir */")};
    }
    db::UpdateSql sql;
};

// Null means the query was never prepared by openCriteriaStore. The class has no Q_OBJECT macro,
// so dynamic_cast confirms the type where qobject_cast could not.
CriteriaUpdate *updateOwnerOf(db::Query &store)
{
    for (QObject *child : store.children()) {
        if (child->objectName() == kUpdateOwnerName) {
            if (auto *owner = dynamic_cast<CriteriaUpdate *>(child))
                return owner;
        }
    }
    return nullptr;
}

QString storeStatement()
{
    QStringList columns;
    for (const Column &column : kColumns) {
        // For conector this gives CAST('  ' AS VARCHAR(2)) conector, with as many blanks as the
        // width.
        columns.append(QStringLiteral("CAST('%1' AS VARCHAR(%2)) %3")
                           .arg(QString(column.width, QLatin1Char(' ')))
                           .arg(column.width)
                           .arg(QLatin1String(column.name)));
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(",\n       ")) + QStringLiteral("\nWHERE 1 = 0");
}

// Cuts a text longer than its column, as a fixed-width text column would.
void limitWidths(db::Query &store)
{
    for (const Column &column : kColumns) {
        db::Field *field = store.findField(QLatin1String(column.name));
        if (!field)
            continue;
        const int width = column.width;
        field->onChange = [width](db::Field &changed) {
            // A 45-character valor1 keeps its first 40. Should setValue run this handler again,
            // the text then fits and the handler stops there.
            const QVariant value = changed.value();
            if (!value.isNull() && value.toString().size() > width)
                changed.setValue(value.toString().left(width));
        };
    }
}

} // namespace

void openCriteriaStore(db::Query &store)
{
    store.close();
    store.setSql(storeStatement());
    // Done once per query: a second pass would wrap afterOpen around itself and add another owner.
    if (!updateOwnerOf(store)) {
        auto *owner = new CriteriaUpdate(&store);
        store.setUpdateObject(&owner->sql);
        // Fields are made anew at every open.
        store.afterOpen = [previous = store.afterOpen](db::Query &query) {
            // The limits go on first, so whatever the previous handler writes is cut as well.
            limitWidths(query);
            if (previous)
                previous(query);
        };
    }
    store.setCachedUpdates(true);
    store.open();
}

void copyCriteria(db::Query &from, db::Query &to)
{
    if (!updateOwnerOf(to))
        openCriteriaStore(to);
    // Reopening drops the rows held in the cache, since the select itself returns none.
    to.close();
    to.open();
    const int rows = from.recordCount();
    const int columns = std::min(from.fieldCount(), to.fieldCount());
    for (int row = 0; row < rows; ++row) {
        to.append();
        for (int column = 0; column < columns; ++column)
            to.field(column).setValue(from.valueAt(row, column));
        to.post();
    }
}

std::vector<FilterCriterion> criteriaOf(db::Query &store)
{
    std::vector<FilterCriterion> criteria;
    if (!store.isActive())
        return criteria;
    // Positions are looked up once, before the loop, and the values are read by row number.
    const int conector = store.fieldByName(QStringLiteral("conector")).index();
    const int campo = store.fieldByName(QStringLiteral("campo")).index();
    const int operador = store.fieldByName(QStringLiteral("operador")).index();
    const int valor1 = store.fieldByName(QStringLiteral("valor1")).index();
    const int valor2 = store.fieldByName(QStringLiteral("valor2")).index();
    for (int row = 0; row < store.recordCount(); ++row) {
        // The order must match the members of FilterCriterion; a NULL becomes an empty text.
        criteria.push_back({store.valueAt(row, conector).toString(), store.valueAt(row, campo).toString(),
                            store.valueAt(row, operador).toString(), store.valueAt(row, valor1).toString(),
                            store.valueAt(row, valor2).toString()});
    }
    return criteria;
}

} // namespace zepra::framework

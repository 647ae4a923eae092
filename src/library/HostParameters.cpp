/*
 * Moves the host's parameter rows out of the session table into text: one query reads them, a
 * second deletes them, so the returned text is the caller's only copy.
 */
#include "HostParameters.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"

namespace zepra::library {

QString readHostParameters(db::Database &database)
{
    // LIKE is case-sensitive on both engines: "*bde*" rows belong to no one here.
    QString text;
    {
        // The inner scope destroys the reading query before the delete runs on the same
        // connection.
        db::Query query(database);
        query.sql() << QStringLiteral("SELECT * FROM zepra.zepra_session")
                    << QStringLiteral("WHERE name LIKE '*BDE*%'")
                    << QStringLiteral("ORDER BY n_value");
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            QString name = query.fieldByName(QStringLiteral("name")).asString();
            // A row "*BDE*LANGUAGE" with c_value 2 becomes "LANGUAGE=2".
            name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
            text += name + QLatin1Char('=') + query.fieldByName(QStringLiteral("c_value")).asString()
                  + QLatin1Char('\n');
        }
    }
    db::Query remove(database);
    remove.sql() << QStringLiteral("DELETE FROM zepra.zepra_session WHERE name LIKE '*BDE*%'");
    remove.execSql();
    return text;
}

} // namespace zepra::library

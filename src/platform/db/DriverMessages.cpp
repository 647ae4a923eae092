/*
 * Routes PostgreSQL notices and one known driver warning to a debug logging category and passes
 * other Qt messages on to the handler that was there before.
 */
#include "DriverMessages.h"

#include <QLoggingCategory>
#include <QString>
#include <libpq-fe.h>
#include <mutex>

namespace zepra::db {
namespace {

Q_LOGGING_CATEGORY(lcServer, "zepra.db.server", QtInfoMsg)

QtMessageHandler previousHandler = nullptr;

void dropNotice(void *, const char *message)
{
    // Passed as an argument, so that a percent sign in the server's text is not taken as a format.
    qCDebug(lcServer, "%s", message);
}

// The driver's own warning, raised with plain qWarning and no category.
void filterDriverWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Unable to free statement: "))) {
        qCDebug(lcServer, "%s", qUtf8Printable(message));
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
}

} // namespace

void quietServerMessages(::pg_conn *connection)
{
    static std::once_flag installed;
    // The Qt handler serves the whole process and is installed once: a second time, the filter
    // would get itself back as previousHandler and call itself endlessly. The notice processor
    // belongs to one connection and is set on each call.
    std::call_once(installed, [] { previousHandler = qInstallMessageHandler(filterDriverWarnings); });
    if (connection)
        PQsetNoticeProcessor(connection, dropNotice, nullptr);
}

} // namespace zepra::db

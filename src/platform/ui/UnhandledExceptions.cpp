/*
 * Routes exceptions that leave a screen's action to one process-wide handler, with an error box as
 * the fallback and the log as the last resort. run() catches and passes on to handle(), which
 * drops SilentAbort and picks between the installed handler and showDefault().
 */
#include "UnhandledExceptions.h"

#include "Dialogs.h"

#include <QApplication>
#include <QString>
#include <QtDebug>
#include <stdexcept>

namespace zepra::ui {
namespace {

UnhandledExceptions::Handler &currentHandler()
{
    // A function-local static is constructed at first use, so setHandler() works even during
    // static initialisation.
    static UnhandledExceptions::Handler handler;
    return handler;
}

} // namespace

void UnhandledExceptions::setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

bool UnhandledExceptions::hasHandler()
{
    return static_cast<bool>(currentHandler());
}

void UnhandledExceptions::run(const std::function<void()> &action) noexcept
{
    try {
        action();
    } catch (const SilentAbort &) {
    } catch (const std::exception &error) {
        handle(error);
    } catch (...) {
        handle(std::runtime_error("Erro desconhecido."));
    }
}

void UnhandledExceptions::handle(const std::exception &error) noexcept
{
    if (dynamic_cast<const SilentAbort *>(&error))
        return;
    // A copy, so a handler that calls setHandler() does not destroy itself while running.
    const Handler handler = currentHandler();
    if (!handler) {
        showDefault(error);
        return;
    }
    try {
        handler(error);
    } catch (const std::exception &failure) {
        // The handler itself failed (say the connection is gone): the user
        // still learns what happened.
        showDefault(failure);
    } catch (...) {
        // What was thrown has no text to show, so the original error is shown instead.
        showDefault(error);
    }
}

void UnhandledExceptions::showDefault(const std::exception &error) noexcept
{
    try {
        message(Dialogs::Kind::Error, QString::fromUtf8(error.what()), Dialogs::Ok, QApplication::activeWindow());
    } catch (...) {
        qWarning("Unhandled error: %s", error.what());
    }
}

} // namespace zepra::ui

/*
 * Pushes a wait cursor on Qt's override stack and pops it on destruction, so nested objects pair
 * up.
 */
#include "BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zepra::ui {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace zepra::ui

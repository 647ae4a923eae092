// The plug-in's exports. Loading the library runs the start-up block,
// unloading destroys what it still owns.
#include "Exports.h"

#include "LibrarySettings.h"
#include "SharedObjects.h"

#include <QApplication>
#include <exception>
#include <stdexcept>

using zepra::library::SharedObjects;

namespace {

// The start-up needs the host's QApplication; a host that loads us before
// creating it gets the start-up on its first call instead.
SharedObjects &library()
{
    if (SharedObjects *started = SharedObjects::instance())
        return *started;
    return *new SharedObjects(zepra::library::LibrarySettings::defaultPath(), QCoreApplication::instance());
}

__attribute__((constructor)) void onLoad()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    try {
        library();
    } catch (const std::exception &error) {
        qWarning("Statement library start-up failed: %s", error.what());
    }
}

__attribute__((destructor)) void onUnload()
{
    delete SharedObjects::instance();
}

} // namespace

extern "C" {

void DBSync(std::intptr_t, const char *connectionName, std::intptr_t)
{
    library().DBSync(connectionName);
}

void Ex_F_ExtratoBancario(std::intptr_t, bool modal)
{
    library().Ex_F_ExtratoBancario(modal);
}

void LibExit()
{
    library().LibExit();
}
}

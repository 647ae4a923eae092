#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zepra::db {

// Without TZ the C library reads the zone file again for every local time Qt
// builds, which makes reading date-time columns many times slower. Call it
// before the application object is created.
inline void cacheLocalTimeZone()
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

} // namespace zepra::db

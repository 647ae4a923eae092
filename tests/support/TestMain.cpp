/*
 * Entry point of the test programs: prepares the Qt application, with widget support when
 * ZEPRA_TEST_WIDGETS is defined, then runs the GoogleTest cases.
 */
#include "db/ServerDatabase.h"
#include "TestDatabase.h"
#include "src/platform/db/LocalTimeZone.h"

#include <gtest/gtest.h>

#ifdef ZEPRA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    // Widget tests run without a display, also when ctest lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zepra::db::cacheLocalTimeZone();
    TestApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // Done for either engine, before the first test can open a database.
    zepra::server::installSqliteRoutines();
    return RUN_ALL_TESTS();
}

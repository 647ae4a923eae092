// The progress window: silent for a short step, shown once a step lasts,
// its count in the label, and Cancelar stopping the work.
#include "src/import/ui/ImportProgressWindow.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using zepra::import::ImportProgress;
using zepra::import::ImportProgressWindow;

namespace {

// Reports steps to the progress window through advance() and reads the dialog behind it. After the
// first report the dialog exists but is hidden; repeated reports of a lasting step bring it up,
// and a total turns the busy bar into a measured one.
TEST(ImportProgressWindow, ShowsOnceAStepLastsAndCancelStopsTheWork)
{
    QWidget owner;
    owner.show();
    ImportProgressWindow progress(&owner, "Importação");
    EXPECT_TRUE(progress.advance(ImportProgress::Step::Staging, 0, 0));
    ASSERT_NE(progress.dialog(), nullptr);
    EXPECT_FALSE(progress.dialog()->isVisible()) << "a short step shows nothing";

    QElapsedTimer clock;
    clock.start();
    qint64 done = 0;
    // The wait is bounded at 5 seconds, so a window that never shows fails the test instead of
    // hanging it.
    while (!progress.dialog()->isVisible() && clock.elapsed() < 5000) {
        QTest::qWait(50);
        done += ImportProgress::kStep;
        EXPECT_TRUE(progress.advance(ImportProgress::Step::Staging, done, 0));
    }
    ASSERT_TRUE(progress.dialog()->isVisible());
    EXPECT_EQ(progress.dialog()->labelText(), QStringLiteral("Lendo o arquivo...\n%1").arg(done));
    EXPECT_EQ(progress.dialog()->maximum(), 0) << "no total: a busy bar";

    EXPECT_TRUE(progress.advance(ImportProgress::Step::Recording, 500, 2000));
    EXPECT_EQ(progress.dialog()->labelText(), "Gravando o extrato...\n500 de 2000");
    EXPECT_EQ(progress.dialog()->maximum(), 2000);
    EXPECT_EQ(progress.dialog()->value(), 500);

    progress.dialog()->cancel();
    // Cancelling is learned from the next report, whose false tells the work to stop.
    EXPECT_FALSE(progress.advance(ImportProgress::Step::Recording, 1000, 2000));
}

} // namespace

/*
 * Shows a statement screen, either at once or only after checking that the server's clock and the
 * local one roughly agree. launch reads both clocks through the replaceable function members and
 * then hands the screen to showModal or showNonModal. runModal, the default for the former, spins
 * a nested event loop until the screen hides or is destroyed. serverClock has no default, so it
 * must be set before launch is called.
 */
#include "ExtratoBancarioLauncher.h"

#include "src/host/DatabaseRoutines.h"
#include "src/platform/ui/Dialogs.h"

#include <QEvent>
#include <QEventLoop>
#include <QWidget>

namespace zepra::library {
namespace {

constexpr qint64 kMaxClockDifference = 3 * 60 * 60; // 0.125 day, in seconds

// Ends the modal loop when the screen is closed (closing hides it).
class HideWatcher final : public QObject {
public:
    explicit HideWatcher(QEventLoop &loop) : m_loop(loop) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        return false;
    }

private:
    QEventLoop &m_loop;
};

} // namespace

ExtratoBancarioLauncher::ExtratoBancarioLauncher()
    : localClock([] { return QDateTime::currentDateTime(); }),
      showModal(&ExtratoBancarioLauncher::runModal),
      showNonModal([](QWidget &screen) { screen.show(); })
{
}

bool ExtratoBancarioLauncher::clocksDiffer(const QDateTime &server, const QDateTime &local)
{
    // With the server at 12:00:00, local times from 09:00:00 to 15:00:00 pass and 15:00:01
    // differs.
    return server.addSecs(-kMaxClockDifference) > local || local > server.addSecs(kMaxClockDifference);
}

ExtratoBancarioLauncher::Result ExtratoBancarioLauncher::launch(QWidget &screen, bool modal,
                                                                QWidget *messageParent) const
{
    // Both clocks are read whatever the mode, the server's first.
    const QDateTime server = serverClock();
    const QDateTime local = localClock();
    if (!modal) {
        showNonModal(screen);
        return Result::ShownNonModal;
    }
    if (clocksDiffer(server, local)) {
        ui::message(ui::Dialogs::Kind::Warning,
                    QStringLiteral("Data/hora do servidor é muito diferente do computador local."), ui::Dialogs::Ok,
                    messageParent);
        return Result::ClockWarning;
    }
    showModal(screen);
    return Result::ShownModal;
}

void ExtratoBancarioLauncher::runModal(QWidget &screen)
{
    QEventLoop loop;
    HideWatcher watcher(loop);
    screen.installEventFilter(&watcher);
    QObject::connect(&screen, &QObject::destroyed, &loop, &QEventLoop::quit);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.show();
    // A screen that closed itself while being shown has already sent its Hide, and a quit before
    // exec has no effect, so the loop would never end.
    if (screen.isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The watcher takes itself off the screen when it goes.
}

} // namespace zepra::library

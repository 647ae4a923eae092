#pragma once

#include <QDateTime>
#include <functional>

class QWidget;

namespace zepra::library {

// What Ex_F_ExtratoBancario does with a screen it has created: read the
// server's clock and then the local one, and show the screen modally (only
// when the clocks are at most three hours apart) or non-modally.
class ExtratoBancarioLauncher {
public:
    enum class Result { ShownModal, ClockWarning, ShownNonModal };

    ExtratoBancarioLauncher();

    std::function<QDateTime()> serverClock; // DataServidor on the library's database
    std::function<QDateTime()> localClock;  // the machine's clock by default
    // Show the screen and return once it is closed / return at once.
    std::function<void(QWidget &)> showModal;
    std::function<void(QWidget &)> showNonModal;

    // More than three hours apart in either direction; exactly three passes.
    static bool clocksDiffer(const QDateTime &server, const QDateTime &local);

    // A failure reading the server's clock leaves before anything is shown.
    Result launch(QWidget &screen, bool modal, QWidget *messageParent = nullptr) const;

    static void runModal(QWidget &screen);
};

} // namespace zepra::library

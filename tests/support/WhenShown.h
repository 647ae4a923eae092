#pragma once

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace zepra::test {

// Runs the steps once the modal window has come up and is active (call
// before the entry point that shows it, which returns when it closes). A
// window the steps leave open is closed by force, as a failure, so a test
// never hangs.
inline void whenShown(QWidget &window, std::function<void()> steps)
{
    QTimer::singleShot(0, &window, [&window, steps = std::move(steps)] {
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            ADD_FAILURE() << "the window did not become active";
        steps();
        if (window.isVisible()) {
            ADD_FAILURE() << "the window is still open after the test's steps";
            window.hide();
        }
    });
}

} // namespace zepra::test

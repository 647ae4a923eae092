#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Shortcuts and focus need the window to be the active one, also offscreen.
inline bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace zepra::test {

// Drives real windows the way a person does: keys go to the widget that has
// the keyboard focus, clicks go through the mouse (so the focus moves as it
// would), and modal windows (message boxes, search dialogs) are answered
// while they are up, from inside their own event loop. Use it with the real
// message boxes: no scripted dialogs installed.
//
// A modal window that comes up with no answer queued is a failure: it is
// recorded, closed and the test goes on, so a test never hangs.
class UserFlow {
public:
    // What a modal window showed while it was up.
    struct Modal {
        QString className;
        QString title;
        QString text;          // a message box's text, empty for other dialogs
        QString focusedClass;  // the widget that had the focus inside it
        bool focusInside = false;
    };

    UserFlow()
    {
        m_watch.setInterval(5);
        QObject::connect(&m_watch, &QTimer::timeout, [this] { lookForModal(); });
        m_watch.start();
        m_lastActive = QApplication::activeWindow();
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &m_watch, [this] {
            if (QWidget *active = QApplication::activeWindow(); active && !QApplication::activeModalWidget())
                m_lastActive = active;
        });
    }
    ~UserFlow()
    {
        m_watch.stop();
        if (!m_answers.empty())
            ADD_FAILURE() << m_answers.size() << " queued answer(s) found no modal window";
    }
    UserFlow(const UserFlow &) = delete;
    UserFlow &operator=(const UserFlow &) = delete;

    // --- keyboard and mouse -------------------------------------------------

    static QWidget *focused() { return QApplication::focusWidget(); }

    // Types text into whatever has the focus, one key at a time.
    static void type(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *target = focusedOrFail();
            if (!target)
                return;
            QTest::keyClicks(target, QString(c));
        }
    }

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (QWidget *target = focusedOrFail())
            QTest::keyClick(target, key, modifiers);
    }

    // Replaces the focused editor's text as a person does: Ctrl+A, then the keys.
    static void retype(const QString &text)
    {
        press(Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            press(Qt::Key_Delete);
        else
            type(text);
    }

    // A mouse click in the middle of the widget (or at pos); a widget that
    // takes the focus by click gets it, and the one before loses it.
    static void click(QWidget *widget, QPoint pos = QPoint())
    {
        ASSERT_TRUE(widget) << "nothing to click";
        ASSERT_TRUE(widget->isVisible() && widget->isEnabled())
            << "clicked " << widget->objectName().toStdString() << " is hidden or disabled";
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos.isNull() ? widget->rect().center() : pos);
    }

    static void doubleClick(QWidget *widget, QPoint pos = QPoint())
    {
        const QPoint at = pos.isNull() ? widget->rect().center() : pos;
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    }

    // Opens the combo's list with the mouse and clicks the item.
    static void pickByMouse(QComboBox *combo, int index)
    {
        ASSERT_TRUE(combo && index >= 0 && index < combo->count());
        click(combo);
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000)) << "the list did not open";
        // The list ignores a release that comes right after it opened.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QPoint at = list->visualRect(list->model()->index(index, combo->modelColumn())).center();
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 2000)) << "the list stayed open";
    }

    // Opens the focused combo's list with Alt+Down, walks to the item with
    // the arrow keys and takes it with Enter.
    static void pickByKeyboard(QComboBox *combo, int index)
    {
        ASSERT_TRUE(combo && index >= 0 && index < combo->count());
        ASSERT_EQ(focused(), combo) << "the combo has no focus";
        press(Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000)) << "the list did not open";
        int at = std::max(combo->currentIndex(), 0);
        list->setCurrentIndex(list->model()->index(at, combo->modelColumn()));
        for (; at < index; ++at)
            QTest::keyClick(list, Qt::Key_Down);
        for (; at > index; --at)
            QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 2000)) << "the list stayed open";
    }

    // --- modal windows --------------------------------------------------------

    // The next modal window that comes up gets these steps, run inside it
    // while it is up; the steps must close it.
    void onNextModal(std::function<void(QWidget &modal)> steps) { m_answers.push_back(std::move(steps)); }

    // The next message box is answered with a click on the button whose
    // caption (without '&') is given: "Sim", "Não", "OK".
    void answerBox(const QString &button)
    {
        onNextModal([button](QWidget &modal) {
            if (QAbstractButton *b = buttonOf(modal, button))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                ADD_FAILURE() << "no button \"" << button.toStdString() << "\" in the box";
        });
    }

    // The next message box is answered with a key on its focused button
    // (Enter takes the default one, Esc the way out).
    void answerBoxByKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        onNextModal([key, modifiers](QWidget &) {
            if (QWidget *target = focusedOrFail())
                QTest::keyClick(target, key, modifiers);
        });
    }

    // Every modal window seen so far, in order.
    const std::vector<Modal> &modals() const { return m_modals; }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const Modal &m : m_modals)
            if (!m.text.isEmpty())
                texts << m.text;
        return texts;
    }
    bool pending() const { return !m_answers.empty(); }

    // Waits until every queued answer was used and its steps ended; called
    // from steps, the modal those steps drive does not count.
    bool waitForAnswers(int ms = 5000)
    {
        const QList<QWidget *> enclosing = m_handling;
        return QTest::qWaitFor(
            [this, enclosing] {
                return m_answers.empty()
                    && std::all_of(m_handling.begin(), m_handling.end(),
                                   [&](QWidget *w) { return enclosing.contains(w); })
                    && (QApplication::activeWindow() || !m_lastActive);
            },
            ms);
    }

    static QAbstractButton *buttonOf(QWidget &modal, const QString &caption)
    {
        for (QAbstractButton *b : modal.findChildren<QAbstractButton *>()) {
            QString text = b->text();
            text.remove(QLatin1Char('&'));
            if (b->isVisible() && text == caption)
                return b;
        }
        return nullptr;
    }

private:
    static QWidget *focusedOrFail()
    {
        QWidget *target = focused();
        if (!target)
            ADD_FAILURE() << "no widget has the keyboard focus";
        return target;
    }

    void lookForModal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            // As a window manager does, the window the user worked in is
            // active again once a modal window over it has gone.
            if (QWidget *active = QApplication::activeWindow())
                m_lastActive = active;
            else if (m_lastActive && m_lastActive->isVisible())
                m_lastActive->activateWindow();
            return;
        }
        if (!modal->isVisible() || m_handling.contains(modal))
            return;
        const bool isBox = qobject_cast<QMessageBox *>(modal) != nullptr;
        if (m_answers.empty() && !isBox)
            return; // a window some other part of the test drives
        // Let the window finish showing and take the focus, as a person waits for it.
        if (!QTest::qWaitForWindowActive(modal, 1000))
            ADD_FAILURE() << "the modal window did not become active";
        (void)QTest::qWaitFor([modal] { return modal->isAncestorOf(QApplication::focusWidget()); }, 500);

        Modal seen;
        seen.className = QString::fromLatin1(modal->metaObject()->className());
        seen.title = modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            seen.text = box->text();
        QWidget *focus = QApplication::focusWidget();
        seen.focusInside = focus && modal->isAncestorOf(focus);
        seen.focusedClass = focus ? QString::fromLatin1(focus->metaObject()->className()) : QString();
        m_modals.push_back(seen);

        // The steps run from a timer of their own, so that this one keeps
        // watching while they wait inside a modal they bring up (a timer is
        // not fired again while its own handler runs).
        QPointer<QWidget> guard(modal);
        m_handling.append(modal);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected message box: " << seen.text.toStdString();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            m_handling.removeAll(modal);
            return;
        }
        auto steps = std::move(m_answers.front());
        m_answers.pop_front();
        QPointer<QWidget> back = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
        QTimer::singleShot(0, &m_watch, [this, guard, back, modal, steps = std::move(steps)] {
            if (guard)
                steps(*guard);
            if (guard && guard->isVisible()) {
                (void)QTest::qWaitFor([guard] { return !guard || !guard->isVisible(); }, 1000);
                if (guard && guard->isVisible()) {
                    ADD_FAILURE() << "the steps left the modal window open";
                    if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                        dialog->reject();
                }
            }
            // The window below gets the activation back, as a window manager
            // gives it (the offscreen platform leaves none active).
            if (back && back->isVisible() && !QApplication::activeWindow()) {
                back->activateWindow();
                (void)QTest::qWaitForWindowActive(back, 500);
            }
            m_handling.removeAll(modal);
        });
    }

    QTimer m_watch;
    std::deque<std::function<void(QWidget &)>> m_answers;
    std::vector<Modal> m_modals;
    QList<QWidget *> m_handling;
    QPointer<QWidget> m_lastActive;
};

} // namespace zepra::test

#pragma once

#include <QFlags>
#include <QString>

class QUrl;
class QWidget;

namespace zepra::ui {

// The message boxes of the library go through this one service, so tests can
// script the answers and read what a user would have seen.
class Dialogs {
public:
    enum class Kind { Error, Warning, Information, Confirmation };
    enum Button { NoButton = 0x0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
    Q_DECLARE_FLAGS(Buttons, Button)

    virtual ~Dialogs() = default;

    // Shows text and returns the button the user chose. The box's title is
    // caption, or the kind's usual one when caption is empty.
    virtual Button message(Kind kind, const QString &text, Buttons buttons, QWidget *parent = nullptr,
                           const QString &caption = QString()) = 0;

    // A file to open or to write; an empty text when the user cancels.
    // filter as QFileDialog takes it ("Arquivos OFX (*.ofx);;Todos (*.*)").
    virtual QString openFileName(const QString &caption, const QString &directory, const QString &filter,
                                 QWidget *parent = nullptr) = 0;
    virtual QString saveFileName(const QString &caption, const QString &directory, const QString &filter,
                                 QWidget *parent = nullptr) = 0;
    // A file to open with one of the filter's entries chosen beforehand;
    // a name typed without extension gets defaultSuffix.
    virtual QString openFileName(const QString &caption, const QString &directory, const QString &filter,
                                 const QString &selectedFilter, const QString &defaultSuffix,
                                 QWidget *parent = nullptr) = 0;

    // The desktop's "open" of a document with its default handler; false
    // when nothing could open it.
    virtual bool openUrl(const QUrl &url) = 0;

    // Puts plain text on the system clipboard.
    virtual void setClipboardText(const QString &text) = 0;

    // The service in use: the message boxes, unless something was installed.
    static Dialogs &instance();
    // Installs a service (nullptr puts the message boxes back); returns the
    // one that was in use.
    static Dialogs *setInstance(Dialogs *dialogs);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dialogs::Buttons)

// Longest text a message box is given: a box lays its whole text out before
// it appears, and one of a megabyte takes seconds, of fifty never appears.
inline constexpr qsizetype kMessageTextMax = 3000;

// text, or when longer than kMessageTextMax its beginning with a note that
// it was shortened and how long it was; never longer than kMessageTextMax.
QString messageText(const QString &text);

// Short form for the common case.
inline Dialogs::Button message(Dialogs::Kind kind, const QString &text, Dialogs::Buttons buttons,
                               QWidget *parent = nullptr, const QString &caption = QString())
{
    return Dialogs::instance().message(kind, messageText(text), buttons, parent, caption);
}

} // namespace zepra::ui

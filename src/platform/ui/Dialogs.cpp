/*
 * Shows message boxes, file dialogs, links and clipboard writes through one replaceable service
 * object. A call goes to Dialogs::instance(), which hands out whatever setInstance() put in a
 * shared pointer, or a built-in implementation on QMessageBox and QFileDialog while that pointer
 * is null. The pointer does not own its target, so an installed service has to stay alive until
 * another one, or null, takes its place.
 */
#include "Dialogs.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QUrl>

namespace zepra::ui {
namespace {

// QMessageBox with the captions and buttons of a Brazilian Portuguese desktop,
// whatever language Qt itself was built for.
class MessageBoxDialogs final : public Dialogs {
public:
    Button message(Kind kind, const QString &text, Buttons buttons, QWidget *parent, const QString &caption) override
    {
        QMessageBox box(parent);
        switch (kind) {
        case Kind::Error:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(QStringLiteral("Erro"));
            break;
        case Kind::Warning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(QStringLiteral("Aviso"));
            break;
        case Kind::Information:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(QStringLiteral("Informação"));
            break;
        case Kind::Confirmation:
            box.setIcon(QMessageBox::Question);
            box.setWindowTitle(QStringLiteral("Confirmação"));
            break;
        }
        // Runs after the switch, so a given caption replaces the title of the kind while the icon
        // stays.
        if (!caption.isEmpty())
            box.setWindowTitle(caption);
        // Shortening a second time does no harm: a text already cut by the inline message() fits
        // the limit and comes back unchanged.
        box.setText(messageText(text));
        if (buttons == NoButton)
            buttons = Ok;

        struct Choice {
            Button button;
            QMessageBox::StandardButton standard;
            const char *caption;
        };
        // Ties each Button to its Qt counterpart and its caption. The three loops below all read
        // this table, so a new Button needs a row here to be shown, captioned and returned.
        static const Choice choices[] = {
            {Yes, QMessageBox::Yes, "&Sim"},
            {No, QMessageBox::No, "&Não"},
            {Ok, QMessageBox::Ok, "OK"},
            {Cancel, QMessageBox::Cancel, "Cancelar"},
        };
        QMessageBox::StandardButtons standard;
        for (const Choice &choice : choices)
            if (buttons.testFlag(choice.button))
                standard |= choice.standard;
        box.setStandardButtons(standard);
        // The buttons exist only once setStandardButtons() has run; button() gives null for those
        // that were not asked for.
        for (const Choice &choice : choices)
            if (QAbstractButton *b = box.button(choice.standard))
                b->setText(QString::fromUtf8(choice.caption));
        // Esc or the title bar give the way out the buttons offer (Cancel, No).
        const int clicked = box.exec();
        for (const Choice &choice : choices)
            if (clicked == choice.standard)
                return choice.button;
        // Reached when exec() returns none of the table's values. With Yes, No and Cancel offered
        // the answer is Cancel; with Yes and No it is No.
        return buttons.testFlag(Cancel) ? Cancel : buttons.testFlag(No) ? No : Ok;
    }

    QString openFileName(const QString &caption, const QString &directory, const QString &filter,
                         QWidget *parent) override
    {
        return QFileDialog::getOpenFileName(parent, caption, directory, filter);
    }

    QString saveFileName(const QString &caption, const QString &directory, const QString &filter,
                         QWidget *parent) override
    {
        return QFileDialog::getSaveFileName(parent, caption, directory, filter);
    }

    QString openFileName(const QString &caption, const QString &directory, const QString &filter,
                         const QString &selectedFilter, const QString &defaultSuffix, QWidget *parent) override
    {
        // Built by hand because the static getOpenFileName() has no parameter for a default
        // suffix.
        QFileDialog dialog(parent, caption, directory, filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.selectNameFilter(selectedFilter);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // value(0) gives an empty text if the list is empty, the same as a cancelled dialog.
        return dialog.selectedFiles().value(0);
    }

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    void setClipboardText(const QString &text) override
    {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
};

// Returned by reference so that setInstance() can assign through it. As a local static it is ready
// on first use, whatever the order in which other statics are initialised.
Dialogs *&installed()
{
    static Dialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

QString messageText(const QString &text)
{
    if (text.size() <= kMessageTextMax)
        return text;
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QString note = QStringLiteral("\u2026\n\n(Mensagem abreviada: o texto completo tem %1 caracteres.)")
                             .arg(brazil.toString(qlonglong(text.size())));
    // The note counts towards the limit. For 5000 characters the number reads "5.000" and the note
    // takes 63, so 2937 of the text are kept and the result is exactly 3000.
    qsizetype keep = kMessageTextMax - note.size();
    // A pair of surrogates stays whole.
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    return text.first(keep) + note;
}

Dialogs &Dialogs::instance()
{
    if (Dialogs *dialogs = installed())
        return *dialogs;
    static MessageBoxDialogs boxes;
    return boxes;
}

Dialogs *Dialogs::setInstance(Dialogs *dialogs)
{
    Dialogs *previous = installed();
    installed() = dialogs;
    // May be null, which stands for the built-in boxes; handing it back to setInstance() restores
    // them.
    return previous;
}

} // namespace zepra::ui

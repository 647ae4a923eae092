/*
 * Checks the dialog service from both sides: a ScriptedDialogs object, which answers
 * Dialogs::instance() while it lives and records what was asked, and the real message boxes used
 * when there is none. Tests of the real boxes queue a timer first, because message() blocks in a
 * modal loop until a button is clicked. The test of long texts covers both sides, since a text is
 * shortened on either path.
 */
#include "src/platform/ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using zepra::ui::Dialogs;
using zepra::ui::ScriptedDialogs;

namespace {

TEST(ScriptedDialogsTest, FileDialogsAnswerInOrderThenCancel)
{
    ScriptedDialogs dialogs;
    // Open and save requests draw on the same queue, in the order queued. Once it is empty the
    // answer is an empty name, the same as when a user cancels.
    dialogs.queueFileName("/tmp/extrato.ofx");
    dialogs.queueFileName("/tmp/lista.xls");
    Dialogs &service = Dialogs::instance();
    EXPECT_EQ(service.openFileName("Abrir arquivo", "/tmp", "Arquivos OFX (*.ofx)"), "/tmp/extrato.ofx");
    EXPECT_EQ(service.saveFileName("Salvar como", QString(), "Planilhas (*.xls)"), "/tmp/lista.xls");
    EXPECT_EQ(service.openFileName("Abrir arquivo", "/tmp", QString()), QString());

    // The request that found the queue empty is recorded as well, so there are three for two
    // queued names.
    ASSERT_EQ(dialogs.fileRequests().size(), 3u);
    EXPECT_FALSE(dialogs.fileRequests()[0].save);
    EXPECT_EQ(dialogs.fileRequests()[0].caption, "Abrir arquivo");
    EXPECT_EQ(dialogs.fileRequests()[0].filter, "Arquivos OFX (*.ofx)");
    EXPECT_TRUE(dialogs.fileRequests()[1].save);
}

TEST(ScriptedDialogsTest, ClipboardTextIsKeptAwayFromTheSystemClipboard)
{
    // Puts a known text in the system clipboard first, so that a scripted text leaking into it
    // would show at the end.
    QGuiApplication::clipboard()->setText("antes");
    {
        // Lives only in this inner scope, so the last check runs after the scripted service has
        // gone.
        ScriptedDialogs dialogs;
        Dialogs::instance().setClipboardText("informações técnicas");
        EXPECT_EQ(dialogs.clipboardText(), "informações técnicas");
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "antes");
}

TEST(DialogsTest, MessageBoxTitleIsTheCaptionGivenOrTheKindsOwn)
{
    struct Case {
        Dialogs::Kind kind;
        QString caption;
        QString title;
    };
    // A null caption gives the title that belongs to the kind; a given one replaces that title
    // completely.
    const Case cases[] = {
        {Dialogs::Kind::Warning, QString(), "Aviso"},
        {Dialogs::Kind::Warning, ".:: Advertência ::.", ".:: Advertência ::."},
        {Dialogs::Kind::Error, QString(), "Erro"},
        {Dialogs::Kind::Information, "Extrato", "Extrato"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QString shown;
        // Runs inside the modal loop of message() below. The title is read before the click, which
        // closes the box.
        QTimer::singleShot(0, [&shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(Dialogs::instance().message(c.kind, "texto", Dialogs::Ok, nullptr, c.caption), Dialogs::Ok);
        EXPECT_EQ(shown, c.title);
    }
}

TEST(ScriptedDialogsTest, MessagesKeepTheirCaption)
{
    ScriptedDialogs dialogs;
    zepra::ui::message(Dialogs::Kind::Warning, "sem título", Dialogs::Ok);
    zepra::ui::message(Dialogs::Kind::Warning, "com título", Dialogs::Ok, nullptr, ".:: Advertência ::.");
    ASSERT_EQ(dialogs.messages().size(), 2u);
    // The recorded caption is the one the caller gave; the kind's own title is not filled in here.
    EXPECT_TRUE(dialogs.messages()[0].caption.isEmpty());
    EXPECT_EQ(dialogs.messages()[1].caption, ".:: Advertência ::.");
}

// A box lays out all of its text before it shows: a text of megabytes never
// reaches it, only its beginning and a note of how long it was.
TEST(DialogsTest, ALongTextReachesTheBoxShortenedWithANote)
{
    using zepra::ui::kMessageTextMax;
    // %1 takes the length with dots between the thousands, so 3001 reads 3.001.
    const QString note = "\n\n(Mensagem abreviada: o texto completo tem %1 caracteres.)";
    struct Case {
        const char *name;
        QString text;
        bool shortened;
        QString length; // as the note gives it
    };
    // The lengths imply a limit of 3000: one past it reads 3.001. They count UTF-16 units, not
    // visible characters, so 3000 characters of two units each give 6.000, and 5 * 1024 * 1024
    // gives 5.242.880.
    const Case cases[] = {
        {"short", "Arquivo Inexistente !", false, {}},
        {"at the limit", QString(kMessageTextMax, u'a'), false, {}},
        {"one past the limit", QString(kMessageTextMax + 1, u'a'), true, "3.001"},
        {"five megabytes", QString(5 * 1024 * 1024, u'a'), true, "5.242.880"},
        // Characters of two units all along: the cut keeps each one whole.
        {"pairs", QString("\U0001F382").repeated(kMessageTextMax), true, "6.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        zepra::ui::message(Dialogs::Kind::Error, c.text, Dialogs::Ok);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const QString shown = dialogs.messages().front().text;
        // The limit covers the ellipsis and the note too, so the kept beginning has to give up
        // room for them.
        EXPECT_LE(shown.size(), kMessageTextMax);
        if (!c.shortened) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        const QString tail = "\u2026" + note.arg(c.length);
        ASSERT_TRUE(shown.endsWith(tail)) << shown.right(100).toStdString();
        const QString kept = shown.chopped(tail.size());
        EXPECT_TRUE(c.text.startsWith(kept));
        // The ellipsis, the note and a unit dropped to keep a pair whole may take fewer than 100
        // units together, so more than 2900 of the original must remain.
        EXPECT_GT(kept.size(), kMessageTextMax - 100);
        // A high surrogate at the end would mean that the cut had separated it from its other
        // half.
        EXPECT_FALSE(kept.back().isHighSurrogate());
        // A shortened text is within the limit, so a second pass must leave it alone instead of
        // adding another note.
        EXPECT_EQ(zepra::ui::messageText(shown), shown) << "shortened once only";
    }

    // The message boxes themselves shorten what reaches them directly.
    QString boxText;
    // The scripted objects of the loop above are gone by now, so this call opens a real box and
    // needs the timer to close it.
    QTimer::singleShot(0, [&boxText] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    Dialogs::instance().message(Dialogs::Kind::Error, QString(200 * 1024, u'b'), Dialogs::Ok);
    EXPECT_LE(boxText.size(), kMessageTextMax);
    EXPECT_TRUE(boxText.endsWith(note.arg("204.800"))) << boxText.right(100).toStdString();
}

} // namespace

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
    dialogs.queueFileName("/tmp/extrato.ofx");
    dialogs.queueFileName("/tmp/lista.xls");
    Dialogs &service = Dialogs::instance();
    EXPECT_EQ(service.openFileName("Abrir arquivo", "/tmp", "Arquivos OFX (*.ofx)"), "/tmp/extrato.ofx");
    EXPECT_EQ(service.saveFileName("Salvar como", QString(), "Planilhas (*.xls)"), "/tmp/lista.xls");
    EXPECT_EQ(service.openFileName("Abrir arquivo", "/tmp", QString()), QString());

    ASSERT_EQ(dialogs.fileRequests().size(), 3u);
    EXPECT_FALSE(dialogs.fileRequests()[0].save);
    EXPECT_EQ(dialogs.fileRequests()[0].caption, "Abrir arquivo");
    EXPECT_EQ(dialogs.fileRequests()[0].filter, "Arquivos OFX (*.ofx)");
    EXPECT_TRUE(dialogs.fileRequests()[1].save);
}

TEST(ScriptedDialogsTest, ClipboardTextIsKeptAwayFromTheSystemClipboard)
{
    QGuiApplication::clipboard()->setText("antes");
    {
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
    const Case cases[] = {
        {Dialogs::Kind::Warning, QString(), "Aviso"},
        {Dialogs::Kind::Warning, ".:: Advertência ::.", ".:: Advertência ::."},
        {Dialogs::Kind::Error, QString(), "Erro"},
        {Dialogs::Kind::Information, "Extrato", "Extrato"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QString shown;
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
    EXPECT_TRUE(dialogs.messages()[0].caption.isEmpty());
    EXPECT_EQ(dialogs.messages()[1].caption, ".:: Advertência ::.");
}

} // namespace

#include "src/platform/ui/ScriptedDialogs.h"

#include <QClipboard>
#include <QGuiApplication>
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

} // namespace

// The real plug-in, loaded through the shell's own code: an error the
// server raises inside the library after DBSync comes up in the library's
// error form with the server's text for it.

#include "apps/zepra-host/PluginLoader.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QObject *library()
{
    return qApp->findChild<QObject *>(QStringLiteral("ZepraExtratoLibrary"), Qt::FindDirectChildrenOnly);
}

TEST(HostErrorForm, ServerErrorOfTheLibraryShowsTheTranslatedText)
{
    TestDatabase db;
    zepra::shell::PluginLoader plugin(QStringLiteral(ZEPRA_EXTRATO_PATH));
    plugin.load();
    ASSERT_NE(library(), nullptr);
    plugin.dbSync(db.connectionName());

    // Closes the error form once it is up, noting what it showed; any other
    // box is answered too so that a wrong one cannot hang the test.
    int errorForms = 0, otherBoxes = 0;
    QString shown;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (widget->objectName() == QLatin1String("F_Erro")) {
                ++errorForms;
                if (auto *memo = widget->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")))
                    shown = memo->toPlainText();
                widget->close();
            } else if (auto *box = qobject_cast<QMessageBox *>(widget)) {
                ++otherBoxes;
                box->done(0);
            }
        }
    });
    watcher.start();

    ASSERT_TRUE(QMetaObject::invokeMethod(
        library(), "runStatement",
        Q_ARG(QString, QStringLiteral("INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, "
                                      "tipo_empenho_financeiro, permite_movimento_bancario) "
                                      "VALUES (101, 'Repetido', 1, 1, 1)"))));

    EXPECT_EQ(errorForms, 1);
    EXPECT_EQ(otherBoxes, 0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Registro já existe.\n"))) << shown.toStdString();

    plugin.libExit();
    plugin.unload();
}

} // namespace

/*
 * Hands a file to the desktop shell and falls back to a warning box.
 */
#include "AbrirPlanilha.h"

#include "src/platform/ui/Dialogs.h"

#include <QDesktopServices>
#include <QUrl>

namespace zepra::framework {

bool AbrirPlanilha(const QString &fileName, QWidget *parent)
{
    // fromLocalFile keeps characters such as # or % in a path from being parsed as URL syntax.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
        return true;
    ui::message(ui::Dialogs::Kind::Warning,
                QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                               "Verifique se algum destes softwares estão instalado!"),
                ui::Dialogs::Ok, parent);
    return false;
}

} // namespace zepra::framework

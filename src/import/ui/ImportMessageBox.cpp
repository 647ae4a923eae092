/*
 * Translates the kind of an import message into the kind the shared dialogs know and shows its
 * text with an OK button.
 */
#include "ImportMessageBox.h"

#include "src/platform/ui/Dialogs.h"

namespace zepra::import {

void showImportMessage(const ImportMessage &message, QWidget *parent)
{
    ui::Dialogs::Kind kind = ui::Dialogs::Kind::Information;
    switch (message.kind) {
    case ImportMessage::Kind::Error:
        kind = ui::Dialogs::Kind::Error;
        break;
    case ImportMessage::Kind::Warning:
        kind = ui::Dialogs::Kind::Warning;
        break;
    case ImportMessage::Kind::Information:
        break;
    }
    ui::message(kind, message.text, ui::Dialogs::Ok, parent);
}

} // namespace zepra::import

#pragma once

#include "src/import/ImportMessage.h"

class QWidget;

namespace zepra::import {

// Shows a message of the import in the box of its kind, with OK.
void showImportMessage(const ImportMessage &message, QWidget *parent);

} // namespace zepra::import

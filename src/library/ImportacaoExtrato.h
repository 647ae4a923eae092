#pragma once

#include "LibrarySettings.h"
#include "src/import/ImportAccount.h"
#include "src/statement/TF_ExtratoBancario.h"

#include <QString>
#include <functional>

namespace zepra::import { class TF_ExtratoBancarioImportar; }

namespace zepra::library {

// The list screen's current account as the import dialog reads it: the
// key, the bank code of L_Banco and the columns of Q_Conta.
import::ImportAccount contaDaLista(statement::TF_ExtratoBancario &screen);

// How the dialog is shown: modally, unless a test or a picture drives it.
using MostraImportacao = std::function<void(import::TF_ExtratoBancarioImportar &)>;

// The list screen's import button: the import dialog over the screen's
// database for its current account, under the deployment's settings (the
// support site, the file size limit), released when it closes.
statement::TF_ExtratoBancario::AbreImportacao abreImportacao(LibrarySettings settings, MostraImportacao mostra = {});

} // namespace zepra::library

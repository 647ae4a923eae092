#pragma once

#include "ImportMessage.h"

#include <QString>
#include <optional>

namespace zepra::db {
class Database;
}

namespace zepra::import {

// The current account an import runs for, as the statement list shows it
// (its Q_Conta and L_Banco): the dialog takes it from the list screen, the
// command line looks it up, and both hand the same values to a run.
struct ImportAccount {
    double Sequencial_Conta_Corrente = 0;
    double sequencial_agencia = 0;
    // The bank code as text ("1", "237"), compared as text to pick a reader.
    QString bankCodeText;
    // Header of the review screen.
    QString CONTADIGITO;    // "12345-6"
    QString CODIGO_BANCO;   // as the list shows it
    QString CODIGO_AGENCIA;

    // An active account of the registry, nullopt when there is none.
    static std::optional<ImportAccount> find(db::Database &database, double sequencialContaCorrente);
    static ImportMessage notFoundMessage();
};

} // namespace zepra::import

#pragma once

#include "SearchStatement.h"

#include <QString>
#include <QVariant>

namespace zepra::search {

// How a caller configures the report search dialog. The dialog puts these
// values back after every lookup, so a caller sets what it needs right
// before each Open.
struct TParametrosPesquisa {
    QString Sql;
    // 0-based column returned for every ticked row (SEL is 0).
    QVariant ResultField = 1;
    // 1-based positions in the column and operator lists ("Contendo").
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    // The active-flag column (1 active, 0 inactive); empty for none.
    QString nomeCampoAtivo;
    pgStyle Style = pgStyle::pgWordSearch; // kept for callers; not read
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;

    bool operator==(const TParametrosPesquisa &other) const = default;
};

} // namespace zepra::search

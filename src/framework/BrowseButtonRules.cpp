/*
 * Computes toolbar command states as a pure function of the current states, two rights and row
 * presence.
 */
#include "BrowseButtonRules.h"

namespace zepra::framework {

BrowseCommands browseCommandStates(BrowseCommands current, bool noInsert, bool noDelete, bool hasRows)
{
    BrowseCommands next = current;
    next.novo.enabled = !noInsert;
    auto follow = [](CommandState &command, bool enabled) {
        if (command.visible)
            command.enabled = enabled;
    };
    follow(next.altera, hasRows);
    follow(next.print, hasRows);
    // With rows and noDelete set, a visible exclui is disabled.
    follow(next.exclui, hasRows && !noDelete);
    return next;
}

} // namespace zepra::framework

#pragma once

namespace zepra::framework {

// The state of one toolbar command as the enabling rules see it.
struct CommandState {
    bool visible = true;
    bool enabled = true;

    bool operator==(const CommandState &) const = default;
};

struct BrowseCommands {
    CommandState novo, altera, exclui, print;

    bool operator==(const BrowseCommands &) const = default;
};

// Ativa_Desativa_Botoes of the browse: "new" follows the insert right,
// visible or not; the row commands follow the rows (and "delete" the delete
// right too), a hidden one keeping whatever state it had.
BrowseCommands browseCommandStates(BrowseCommands current, bool noInsert, bool noDelete, bool hasRows);

} // namespace zepra::framework

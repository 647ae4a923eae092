#pragma once

class QWidget;

namespace zepra::db {
class Query;
}

namespace zepra::framework {

// True when the query's current record holds a change: an edited field whose
// text differs from what was read, a non-null field of a new record, or a
// large object modified since it was read.
bool RegistroAlterado(const db::Query *query);

// Switches editing on or off for every control inside container, children
// first: plain edit boxes turn read-only (still selectable), other editors,
// buttons, radio groups, date edits, combos and the data grid are disabled;
// labels, panels and the like stay as they are.
void HabilitaControles(QWidget *container, bool enable);

} // namespace zepra::framework

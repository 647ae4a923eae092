#pragma once

// The data-aware controls: each shows one field of a Query's current row,
// follows the query (open, close, scroll, cancel) and writes what the user
// typed into the field, putting the query in edit state when it browses.
// A control bound to no field, or to a closed query, is empty.
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBRadioGroup.h"

class QWidget;

namespace zepra::ui {

// Whether the widget is one of the controls above.
bool isDataControl(const QWidget *widget);

// Writes a data control's pending text (or the text of a data grid's open
// cell editor) into its field now; other widgets are left alone. A value the control refuses is told to the user as on
// leaving it and ends the caller (SilentAbort, or the field's error), so a
// save that asked does not go on with the old value.
void writePendingEdit(QWidget *control);

} // namespace zepra::ui

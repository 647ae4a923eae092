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

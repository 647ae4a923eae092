#include "DataControls.h"

#include "DataGrid.h"
#include "UnhandledExceptions.h"

namespace zepra::ui {

bool isDataControl(const QWidget *widget)
{
    return qobject_cast<const DBEdit *>(widget) || qobject_cast<const DBDateEdit *>(widget)
        || qobject_cast<const DBMemo *>(widget) || qobject_cast<const DBComboBox *>(widget)
        || qobject_cast<const DBLookupComboBox *>(widget) || qobject_cast<const DBRadioGroup *>(widget);
}

void writePendingEdit(QWidget *control)
{
    // A grid's open cell editor: its text goes into the cell's field.
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *grid = qobject_cast<DataGrid *>(w)) {
            if (!grid->commitPendingEdit())
                throw SilentAbort();
            return;
        }
    }
    // The focus may sit in a part of the control (an editable combo's edit).
    while (control && !control->isWindow() && !isDataControl(control))
        control = control->parentWidget();
    if (auto *edit = qobject_cast<DBEdit *>(control))
        edit->updateRecord();
    else if (auto *date = qobject_cast<DBDateEdit *>(control))
        date->writeOrRefuse();
    else if (auto *memo = qobject_cast<DBMemo *>(control))
        memo->updateRecord();
    else if (auto *combo = qobject_cast<DBComboBox *>(control))
        combo->updateRecord();
}

} // namespace zepra::ui

/*
 * Tells whether a query's current record holds unsaved changes, and switches the editing controls
 * of a window on or off. The two jobs share no state. The change test looks at the query's state
 * first and then at its fields, stopping at the first one that differs. The switch walks the
 * widget tree from a container down, and the helper predicates decide for each widget whether it
 * turns read-only, is disabled or stays untouched.
 */
#include "RecordRoutines.h"

#include "src/platform/db/Query.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace zepra::framework {

bool RegistroAlterado(const db::Query *query)
{
    if (!query || !query->isActive())
        return false;
    auto *q = const_cast<db::Query *>(query);
    // An empty result in Browse has no record to compare. An empty one in Insert goes on, because
    // its first row may already hold values.
    if (q->isEmpty() && q->state() == db::Query::State::Browse)
        return false;
    for (db::Field *field : q->fields()) {
        // Large objects are judged before the state is looked at, so a modified one counts even in
        // Browse, where other fields never do.
        if (field->isBlob()) {
            if (field->blobModified())
                return true;
            continue;
        }
        switch (q->state()) {
        case db::Query::State::Edit:
            // Comparing as text makes null and an empty string equal, so clearing a field that was
            // null is no change, while null against 0 ("" against "0") is one.
            if (field->value().toString() != field->oldValue().toString())
                return true;
            break;
        case db::Query::State::Insert:
            if (!field->isNull())
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

namespace {

// A plain line edit (the data-aware one derives from it without changing its
// nature) turns read-only; masked and numeric edits are disabled instead.
bool isPlainEdit(const QWidget *widget)
{
    const auto *edit = qobject_cast<const QLineEdit *>(widget);
    if (!edit || !edit->inputMask().isEmpty())
        return false;
    return widget->property("zepraEditKind").toString() != QLatin1String("numeric");
}

bool isSwitchedByEnabling(const QWidget *widget)
{
    // A grid marked as a plain record grid stays as it is.
    if (qobject_cast<const QAbstractItemView *>(widget))
        return widget->property("zepraGridKind").toString() != QLatin1String("record");
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
        || (qobject_cast<const QGroupBox *>(widget) && widget->property("zepraRadioGroup").toBool());
}

// Qt editors built from inner widgets: their parts follow the editor.
bool isCompositeEditor(const QWidget *widget)
{
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QLineEdit *>(widget);
}

} // namespace

void HabilitaControles(QWidget *container, bool enable)
{
    if (!container)
        return;
    const QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // The inner line edit of a spin box or combo must not be switched on its own, so composite
        // editors are not descended into.
        if (!isCompositeEditor(child) && !child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
            HabilitaControles(child, enable);
        // Tested first because a plain edit also satisfies isSwitchedByEnabling, which would
        // disable it and prevent its text from being selected.
        if (isPlainEdit(child))
            static_cast<QLineEdit *>(child)->setReadOnly(!enable);
        else if (isSwitchedByEnabling(child))
            child->setEnabled(enable);
    }
}

} // namespace zepra::framework

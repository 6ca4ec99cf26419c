/*
 * Fills a combo box with one kind of lookup value and keeps the shown text across refills.
 */
#include "main/core/framework/picker/lookup_combo_box.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace cl {

LookupComboBox::LookupComboBox(Database& db, LookupKind kind, QWidget* parent)
    : QComboBox(parent)
    , db_(db)
    , kind_(kind)
{
    setObjectName(lookupColumn(kind) + u"Lookup"_s);
    setAccessibleName(lookupCaption(kind));
}

void LookupComboBox::reload()
{
    // Read before clearing: when readLookupValues throws, the items and text stay as they were.
    const QStringList values = readLookupValues(db_, kind_);
    const QString shown = currentText();
    {
        // No change signals fire while the list is emptied and refilled; only the final setValue
        // can emit one.
        const QSignalBlocker quiet(this);
        clear();
        addItems(values);
        setCurrentIndex(-1);
    }
    setValue(shown);
}

void LookupComboBox::setValue(const QString& value)
{
    if (value.isEmpty()) {
        setCurrentIndex(-1);
        if (isEditable()) setEditText({});
        return;
    }
    int index = findText(value);
    // A missing value is appended, so "old" absent from the list becomes the last item and is
    // selected.
    if (index < 0) {
        addItem(value);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

} // namespace cl

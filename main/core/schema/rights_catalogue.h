#pragma once

#include <QList>
#include <QString>

namespace cl {

// One rights key: a 0/1 column of operatemanage. Its description is the rights-tree group,
// "_", and the label shown under that group.
struct RightsKey {
    QString column;
    QString description;
    int addedInVersion = 0; // schema version that adds the column; 0 for the base table
};

// Every rights key the programs check, in the column order of operatemanage.
const QList<RightsKey>& rightsCatalogue();

// The nine groups of the rights tree, in display order.
const QList<QString>& rightsTreeGroups();

} // namespace cl

#pragma once

#include "main/core/schema/column_descriptions.h"

#include <QList>
#include <QString>

namespace cl {

// One right under a group of the rights tree: its operatemanage column and the label shown.
struct RightsLeaf {
    QString column;
    QString label;
};

struct RightsBranch {
    QString group;
    QList<RightsLeaf> rights;
};

// The nine groups of the rights tree in display order, each with the rights columns whose
// description is that group's name + "_" + label, in column order. Columns that are not rights
// ("p_" names) or whose description names no known group are left out, so nobody can change
// them here.
QList<RightsBranch> buildRightsTree(const QList<DescribedColumn>& columns);

} // namespace cl

/*
 * Sorts the rights columns into the fixed branches from rightsTreeGroups, using the part of each
 * description before its first underscore as the group name; branches that receive no columns are
 * kept.
 */
#include "main/core/staff/rights_tree.h"

#include "main/core/schema/rights_catalogue.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {
constexpr int kMaxLabelLength = 100;
}

QList<RightsBranch> buildRightsTree(const QList<DescribedColumn>& columns)
{
    QList<RightsBranch> tree;
    for (const QString& group : rightsTreeGroups())
        tree.append({group, {}});
    for (const DescribedColumn& column : columns) {
        if (!column.column.startsWith(u"p_"_s)) continue;
        // Only the first underscore separates: "A_b_c" gives group "A" and label "b_c", and the
        // label is cut to 100 characters.
        const qsizetype separator = column.description.indexOf(u'_');
        if (separator < 0) continue;
        const QString group = column.description.left(separator);
        for (RightsBranch& branch : tree) {
            if (branch.group != group) continue;
            branch.rights.append(
                {column.column, column.description.mid(separator + 1).left(kMaxLabelLength)});
            break;
        }
    }
    return tree;
}

} // namespace cl

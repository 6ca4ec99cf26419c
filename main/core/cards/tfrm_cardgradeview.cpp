/*
 * Lists the member grades from the view CardGrade_St and opens the grade edit window to add,
 * change or view one. Only rows with an empty 作废 column are shown, and that column is hidden;
 * changes are announced under kChangeCardGrade, and voiding goes through the CardGrade table.
 */
#include "main/core/cards/tfrm_cardgradeview.h"

#include "common/lan_notice.h"
#include "main/core/cards/card_grade_service.h"
#include "main/core/cards/tfrm_cardgradeedit.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_CardGradeView::Tfrm_CardGradeView(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
{
    setWindowTitle(u"会员卡等级"_s);
}

ListDeclaration Tfrm_CardGradeView::declaration() const
{
    return ListDeclaration{}
        .view(u"CardGrade_St"_s)
        .idColumn(u"CardGradeId"_s)
        .columnWidth(150)
        .where(u"作废"_s, QString())
        .hide({u"作废"_s})
        .countUnder(u"等级编号"_s)
        .withViewButton()
        .notice(QString(notice::kChangeCardGrade))
        .announces(QString(notice::kChangeCardGrade))
        .voids({u"CardGrade"_s, u"CardGradeId"_s, kCardGradeJournalModule, {}})
        .without({ListButton::Print});
}

std::unique_ptr<EditWindow> Tfrm_CardGradeView::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    // Add passes an empty id, which makes the editor start a new grade; every other mode passes
    // the row's CardGradeId.
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"CardGradeId"_s);
    return std::make_unique<Tfrm_CardGradeEdit>(context(), id, this);
}

} // namespace cl

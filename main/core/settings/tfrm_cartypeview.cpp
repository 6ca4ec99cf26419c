/*
 * Lists car types and edits one name at a time. The list window is described through
 * ListDeclaration, and createEditor opens Tfrm_cartypeedit on a row's id and name. Deleting asks
 * for confirmation, calls CarTypes directly and then refreshes the list.
 */
#include "main/core/settings/tfrm_cartypeview.h"

#include "main/core/services/failure_text.h"
#include "main/core/settings/car_types.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kNameColumn = u"汽车类型"_s;

} // namespace

Tfrm_cartypeedit::Tfrm_cartypeedit(FormContext context, QString carTypeId, const QString& name,
                                   QWidget* parent)
    : EditWindow(std::move(context), parent)
    , carTypeId_(std::move(carTypeId))
    , name_(new QLineEdit(name))
{
    setWindowTitle(u"汽车类型编辑"_s);
    name_->setObjectName(u"cartype"_s);
    name_->setMaxLength(50);
    name_->setMinimumWidth(240);
    auto* form = new QFormLayout(fieldPanel());
    form->addRow(u"汽车类型："_s, name_);
}

// The name is trimmed first, so a name made only of spaces is refused before any database work.
bool Tfrm_cartypeedit::save()
{
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        context().tell(u"汽车类型不能为空！"_s, QString(), this);
        return false;
    }
    // In Add mode the value that add returns is discarded. In any other mode the row with
    // carTypeId_ is renamed.
    const bool saved = runSave([&] {
        CarTypes types(*context().db, *context().catalog);
        mode() == Mode::Add ? void(types.add(name)) : types.rename(carTypeId_, name);
    });
    if (!saved) return false;
    accept();
    return true;
}

// Rows are identified by cartypeid, and double-clicking one opens it for change. The record count
// is shown under the name column.
ListDeclaration Tfrm_cartypeview::declaration() const
{
    return ListDeclaration{}
        .view(u"cartype_st"_s)
        .idColumn(u"cartypeid"_s)
        .columnWidth(200)
        .countUnder(kNameColumn)
        .without({ListButton::Print}) // car types have no printed form
        .onDoubleClick(RowActivation::Change);
}

std::unique_ptr<EditWindow> Tfrm_cartypeview::createEditor(EditWindow::Mode, const ListRow& record)
{
    return std::make_unique<Tfrm_cartypeedit>(context(), record.text(u"cartypeid"_s),
                                              record.text(kNameColumn), this);
}

void Tfrm_cartypeview::onDelete()
{
    const ListRow record = currentRow();
    if (!record.isValid()) return;
    if (!context().ask(u"确认要删除本条记录吗？"_s, this)) return;
    // On failure the message is shown and the list is not refreshed.
    try {
        CarTypes(*context().db, *context().catalog).remove(record.text(u"cartypeid"_s));
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
        return;
    }
    refresh();
}

} // namespace cl

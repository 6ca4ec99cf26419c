/*
 * Shows this computer's first local address and its name in read-only boxes, with a close button
 * that accepts the dialog.
 */
#include "main/core/settings/tfrm_companyinformation.h"

#include "main/core/services/machine_info.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The boxes are read-only, so their text can be selected and copied but not changed.
QLineEdit* shown(const QString& objectName, const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setMinimumWidth(220);
    return edit;
}

} // namespace

Tfrm_CompanyInformation::Tfrm_CompanyInformation(QWidget* parent)
    : BaseDialog(parent)
{
    setWindowTitle(u"本地信息"_s);
    const QStringList addresses = localAddresses();
    auto* form = new QFormLayout;
    // When no address is found, the box is left empty rather than calling first() on an empty
    // list.
    form->addRow(u"本地IP："_s, shown(u"localIp"_s, addresses.isEmpty() ? QString() : addresses.first()));
    form->addRow(u"计算机名："_s, shown(u"computerName"_s, computerName()));
    auto* close = new QPushButton(u"关闭"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addWidget(close, 0, Qt::AlignRight);
}

} // namespace cl

/*
 * Shows a modal box with a headline and an optional detail text kept hidden behind a toggle
 * button. The box starts at a fixed 310 by 145 pixels with the detail hidden. Each toggleDetail
 * shows or hides the detail and switches the fixed height between 145 and 260.
 */
#include "main/core/windows/system_message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {
constexpr int kWidth = 310;
constexpr int kShortHeight = 145;
constexpr int kTallHeight = 260;
} // namespace

SystemMessageBox::SystemMessageBox(const QString& headline, const QString& detail, QWidget* parent)
    : QDialog(parent)
    , detail_(new QPlainTextEdit(detail, this))
{
    setWindowTitle(u"系统信息"_s);
    setObjectName(u"SystemMessageBox"_s);

    auto* headlineLabel = new QLabel(headline, this);
    headlineLabel->setObjectName(u"headline"_s);
    headlineLabel->setWordWrap(true);
    headlineLabel->setAlignment(Qt::AlignCenter);
    headlineLabel->setFrameShape(QFrame::Panel);
    headlineLabel->setFrameShadow(QFrame::Raised);
    headlineLabel->setMinimumHeight(60);

    detail_->setObjectName(u"detail"_s);
    detail_->setReadOnly(true);
    detail_->setStyleSheet(u"background-color: palette(tooltip-base); color: palette(tooltip-text);"_s);
    detail_->setVisible(false);

    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"ok"_s);
    ok->setDefault(true);
    auto* more = new QPushButton(u"详细信息"_s, this);
    more->setObjectName(u"more"_s);
    more->setVisible(!detail.trimmed().isEmpty()); // nothing to show: no button that shows nothing
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(more, &QPushButton::clicked, this, &SystemMessageBox::toggleDetail);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(more);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headlineLabel);
    layout->addLayout(buttons);
    layout->addWidget(detail_, 1);

    setFixedWidth(kWidth);
    setFixedHeight(kShortHeight);
}

bool SystemMessageBox::detailVisible() const
{
    // isVisibleTo(this) asks whether the detail would show once the box is shown, so the answer
    // holds even before the box is on screen.
    return detail_->isVisibleTo(this);
}

void SystemMessageBox::toggleDetail()
{
    const bool show = !detailVisible();
    detail_->setVisible(show);
    // The height is fixed either way, so the user cannot resize the box to uncover or squeeze the
    // detail.
    setFixedHeight(show ? kTallHeight : kShortHeight);
}

void SystemMessageBox::present(const QString& headline, const QString& detail, QWidget* parent)
{
    // The box lives on the stack, and exec blocks until it is closed.
    SystemMessageBox box(headline, detail, parent);
    box.exec();
}

} // namespace cl

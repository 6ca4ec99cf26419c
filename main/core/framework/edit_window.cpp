/*
 * Lays out the frame shared by edit windows: a field panel, a button row ending in save and close,
 * and a status bar. A save click is routed to the derived save() unless the window only views.
 * runSave catches any exception from a save's service call and shows it through the form context's
 * message box.
 */
#include "main/core/framework/edit_window.h"

#include "main/core/services/failure_text.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace cl {

EditWindow::EditWindow(FormContext context, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , fieldPanel_(new QWidget)
    , buttonRow_(nullptr)
    , saveButton_(new QPushButton(u"保存"_s))
    , closeButton_(new QPushButton(u"关闭"_s))
    , statusBar_(new QStatusBar)
{
    fieldPanel_->setObjectName(u"pan_fields"_s);
    saveButton_->setObjectName(u"btn_1"_s);
    closeButton_->setObjectName(u"btncancel"_s);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 0);
    page->addWidget(fieldPanel_, 1);
    auto* buttonPanel = new QWidget;
    buttonPanel->setObjectName(u"pan_buttons"_s);
    buttonRow_ = new QHBoxLayout(buttonPanel);
    buttonRow_->addStretch(1);
    buttonRow_->addWidget(saveButton_);
    buttonRow_->addWidget(closeButton_);
    page->addWidget(buttonPanel);
    page->addWidget(statusBar_);

    connect(saveButton_, &QPushButton::clicked, this, [this] {
        // setMode also disables the button in View mode; this check keeps save() from running
        // there even if a click arrives.
        if (mode_ != Mode::View) save();
    });
    // Connected through the virtual reject, so a derived window that overrides reject (to ask
    // about unsaved changes) also sees the close button.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void EditWindow::setMode(Mode mode)
{
    mode_ = mode;
    saveButton_->setEnabled(mode != Mode::View);
}

void EditWindow::tell(const QString& headline, const QString& detail)
{
    context_.tell(headline, detail, this);
}

void EditWindow::tellCurrentFailure()
{
    const FailureText failure = describeCurrentFailure();
    tell(failure.headline, failure.detail);
}

bool EditWindow::runSave(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (...) {
        tellCurrentFailure();
        return false;
    }
}

} // namespace cl

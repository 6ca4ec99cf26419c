/*
 * Runs a two-page wizard on a stacked widget. On page 1 the next button optionally starts the
 * server script and turns to page 2. On page 2 it optionally starts the connection setup program
 * and accepts the dialog. Programs are started through the injected starter, with paths under the
 * program folder.
 */
#include "setupcfg/installation_wizard.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Lays out one page: the word-wrapped explanation above the page's check box, with a stretch below
// so both stay at the top.
QWidget* makePage(const QString& text, QCheckBox* box)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(box);
    layout->addStretch();
    return page;
}

} // namespace

InstallationWizard::InstallationWizard(QString programDir, Starter starter, QWidget* parent)
    : QDialog(parent)
    , programDir_(std::move(programDir))
    , starter_(std::move(starter))
    , pages_(new QStackedWidget)
    , runServer_(new QCheckBox(u"运行SQL数据库服务器"_s))
    , openSetup_(new QCheckBox(u"打开服务器连接设置"_s))
{
    // Object names let the dialog, its check boxes and its button be found by name with findChild.
    setObjectName(u"sz"_s);
    setWindowTitle(u"澄岚汽车维修管理软件"_s);
    runServer_->setObjectName(u"runServer"_s);
    openSetup_->setObjectName(u"openSetup"_s);
    // Both steps are offered checked by default.
    runServer_->setChecked(true);
    openSetup_->setChecked(true);
    pages_->addWidget(makePage(u"并点击SQL　SERVER　服务器的“开始/继续”按钮运行数据库"_s, runServer_));
    pages_->addWidget(makePage(u"请点击SQL　SERVER　服务器的“开始/继续”按钮运行数据库"_s, openSetup_));
    auto* nextButton = new QPushButton(u"下一步"_s);
    nextButton->setObjectName(u"next"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(nextButton, 0, Qt::AlignRight);
    connect(nextButton, &QPushButton::clicked, this, &InstallationWizard::next);
}

int InstallationWizard::page() const
{
    // The stack index is zero-based while page numbers start at 1, so index 0 is page 1.
    return pages_->currentIndex() + 1;
}

void InstallationWizard::next()
{
    if (page() == 1) {
        // Started and not waited for: the script's outcome shows in the connection test later.
        if (runServer_->isChecked()) starter_(QDir(programDir_).filePath(serverScriptName()));
        pages_->setCurrentIndex(1);
        return;
    }
    // Page 2 ends the wizard, with or without the connection setup.
    if (openSetup_->isChecked()) starter_(QDir(programDir_).filePath(u"dblink"_s));
    // Accepting closes the dialog; there is no page after 2.
    accept();
}

} // namespace cl

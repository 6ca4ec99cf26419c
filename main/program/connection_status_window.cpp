/*
 * Builds the window that reports a successful database connection: a title, a form of database,
 * operator, administrator and version rows, and a quit button. Two local helpers compute the
 * database line and the administrator name from the data module before the labels are made.
 */
#include "main/program/connection_status_window.h"

#include "main/core/services/current_operator.h"
#include "main/core/tdm.h"
#include "main/core/version.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QString describeDatabase(Tdm& dm)
{
    Database& db = dm.db();
    // A SQLite connection is described by its file; any other backend by the server and database
    // names read from the configuration.
    if (db.backend() == Backend::Sqlite) return u"本机数据库 %1"_s.arg(db.sqliteFile());
    const ConnectionSettings settings = dm.ini().connection();
    return u"PostgreSQL 服务器 %1，数据库 %2"_s.arg(settings.serverName, settings.databaseName);
}

QString administratorName(Database& db)
{
    // A query that fails with DbError leaves the administrator row empty instead of stopping the
    // window from being built.
    try {
        return db.scalar(u"SELECT workername FROM worker WHERE workerid = ?"_s, {u"WK888"_s}).toString();
    } catch (const DbError&) {
        return {};
    }
}

} // namespace

ConnectionStatusWindow::ConnectionStatusWindow(Tdm& dm, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(u"汽修汽配管理软件"_s);
    auto* form = new QFormLayout;
    form->addRow(u"数据库："_s, new QLabel(describeDatabase(dm), this));
    form->addRow(u"操作员："_s, new QLabel(CurrentOperator::name(), this));
    form->addRow(u"系统管理员："_s, new QLabel(administratorName(dm.db()), this));
    form->addRow(u"程序版本："_s, new QLabel(QString::number(kProgramVersion), this));
    form->addRow(u"数据库版本："_s, new QLabel(dm.ini().schemaVersionText(), this));

    auto* quit = new QPushButton(u"退出"_s, this);
    // The quit button closes only this window.
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(u"数据库连接成功"_s, this);
    title->setStyleSheet(u"font-size: 16pt; font-weight: bold;"_s);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addWidget(quit, 0, Qt::AlignRight);
    resize(520, 220);
}

} // namespace cl

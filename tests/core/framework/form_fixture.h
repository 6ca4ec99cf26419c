#pragma once

#include "common/schema_catalog.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/current_operator.h"
#include "main/program/standard_form_context.h"
#include "tests/support/test_database.h"

#include <memory>

namespace cl::test {

// A new database on each backend with a few helpers to fill the cash journal, whose view
// CashWater_st has a money column (金额), a text column (备注) and the void flag (作废).
class FormDatabaseTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped()) return;
        createNewDatabase(db(), QStringLiteral("pw"));
        catalog = std::make_unique<SchemaCatalog>(db());
    }
    void TearDown() override
    {
        catalog.reset();
        DatabaseTest::TearDown();
    }
    void addCash(const QString& id, const QString& amount, const QString& remark = {}, bool voided = false)
    {
        const QString flag = voided ? QStringLiteral("'是'") : QStringLiteral("''");
        db().execute(QStringLiteral(
                         "INSERT INTO CashWater (CashWaterid, Cash, remark, defeasance) VALUES (?, ?, ?, ") +
                         flag + QStringLiteral(")"),
                     {id, amount, remark});
    }
    // `count` rows with ids "C0000001"... and 1.25 each, in one statement.
    void generateCash(int count)
    {
        db().execute(
            QStringLiteral("INSERT INTO CashWater (CashWaterid, Cash, remark, defeasance) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "SELECT 'C' || CAST(10000000 + i AS TEXT), 1.25, 'row', '' FROM n"),
            {count});
    }

    std::unique_ptr<SchemaCatalog> catalog;
};

// A window test: the administrator is the current operator, and the program's own form context
// records instead of showing: message headlines go to `messages`, questions to `questions` (each
// answered with `answer`), modal windows to `onModal` (none: rejected unseen), the notices that
// committed saves tell to `notices`; windows listen on a registry of the test's own.
class FormWindowTest : public FormDatabaseTest {
protected:
    void SetUp() override
    {
        FormDatabaseTest::SetUp();
        if (IsSkipped()) return;
        logInAsAdministrator();
        context = standardFormContext(db(), *catalog, listeners);
        db().setNoticeSink([this](const QString& notice) { notices << notice; });
        context.tell = [this](const QString& headline, const QString&, QWidget*) { messages << headline; };
        context.ask = [this](const QString& question, QWidget*) {
            questions << question;
            return answer;
        };
        context.runModal = [this](QDialog& window) {
            return onModal ? onModal(window) : int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        CurrentOperator::set({});
        FormDatabaseTest::TearDown();
    }
    static void logInAsAdministrator()
    {
        CurrentOperator::set({kAdministratorId.toString(), QStringLiteral("管理员")});
    }

    NoticeRegistry listeners;
    FormContext context;
    QStringList messages;
    QStringList questions;
    bool answer = true;
    std::function<int(QDialog&)> onModal;
    QStringList notices; // told by committed units of work, in order
};

} // namespace cl::test

/*
 * Drives the lookup editor window (Tfrm_base) and its save service for value lists kept in one
 * column of the shared base table, plus the supplier list and the edit right. Each test builds an
 * editor over a LookupTable, calls load, edits the grid model directly (values sit in model column
 * 1), then calls saveChanges and queries the database to see what reached it. The fixture's answer
 * flag scripts the confirmation reply, while questions, messages and notices collect what the
 * window asked, showed and broadcast. Each TEST_P runs once for every database backend.
 */
#include "main/core/services/lookup_table.h"
#include "main/core/services/rights_check.h"
#include "main/core/settings/tfrm_base.h"
#include "tests/core/settings/settings_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Fixture helpers that seed base rows and read the editor's grid and record-count label.
class LookupEditorTest : public cl::test::SettingsWindowTest {
protected:
    // Inserts one base row with only the id and the named lookup column filled, so the row belongs
    // to that list alone.
    void addBase(const QString& id, const QString& column, const QString& value)
    {
        // The column is one of the test's own literals.
        db().execute(u"INSERT INTO base (id, "_s + column + u") VALUES (?, ?)"_s, {id, value});
    }
    // Non-empty storage values in text order, which lets a test compare the whole storage list at
    // once.
    QStringList storages()
    {
        return column(u"SELECT storage FROM base WHERE storage <> '' ORDER BY storage"_s);
    }
    // Looks only in model column 1, the value column, for an exact match; returns -1 when absent,
    // so a missing value makes the following item() call fail.
    int rowOf(cl::Tfrm_base& editor, const QString& value)
    {
        const auto found = editor.model()->findItems(value, Qt::MatchExactly, 1);
        return found.isEmpty() ? -1 : found.first()->row();
    }
    // Assumes the editor has a QLabel named recordCount; a missing label would make this a null
    // dereference.
    QString countText(cl::Tfrm_base& editor) { return editor.findChild<QLabel*>(u"recordCount"_s)->text(); }
};

TEST_P(LookupEditorTest, AddsRenamesAndDeletesValuesOfItsOwnColumnOnly)
{
    // Clears any storage rows the schema seeds so the editor starts with exactly the one row added
    // below.
    db().execute(u"DELETE FROM base WHERE storage <> ''"_s);
    addBase(u"BASE1"_s, u"storage"_s, u"A区"_s);
    addBase(u"BASE2"_s, u"unit"_s, u"个"_s);
    // ofKind(Storage) selects the storage column of base; the unit row added above must not show
    // up.
    cl::Tfrm_base editor(context, cl::LookupTable::ofKind(cl::LookupKind::Storage));
    editor.load();
    EXPECT_EQ(editor.windowTitle(), u"货位资料编辑"_s);
    ASSERT_EQ(editor.model()->rowCount(), 1); // the unit row is not a storage
    EXPECT_EQ(countText(editor), u"记录数：1"_s);

    // The new entry lands at row 0, which is why the next line edits item(0, 1) while the existing
    // row is located by value.
    editor.addEntry();
    editor.model()->item(0, 1)->setText(u"O'Neil 货架"_s); // a quote is a value, not SQL
    editor.model()->item(rowOf(editor, u"A区"_s), 1)->setText(u"B区"_s);
    // The count label already includes the unsaved new row: one loaded plus one added gives 2.
    EXPECT_EQ(countText(editor), u"记录数：2"_s);
    // Both the insert and the rename are written by this one save.
    ASSERT_TRUE(editor.saveChanges());
    EXPECT_EQ(storages(), (QStringList{u"B区"_s, u"O'Neil 货架"_s}));
    const QString newId =
        db().scalar(u"SELECT id FROM base WHERE storage = ?"_s, {u"O'Neil 货架"_s}).toString();
    // A new entry's id is generated with the BASE prefix, like the seeded ids.
    EXPECT_TRUE(newId.startsWith(u"BASE"_s));
    // The generated row fills only its own column, so the other lookup columns concatenate to
    // empty text.
    EXPECT_EQ(
        db().scalar(u"SELECT unit || department || carbrand FROM base WHERE id = ?"_s, {newId}).toString(),
        QString());
    // The unit row seeded above is untouched by a storage save.
    EXPECT_EQ(db().scalar(u"SELECT unit FROM base WHERE id = 'BASE2'"_s).toString(), u"个"_s);
    EXPECT_TRUE(notices.isEmpty()); // lookups of `base` have no notice

    // removeCurrent acts on the grid's current index, so the row to delete is selected first.
    editor.grid()->setCurrentIndex(editor.model()->index(rowOf(editor, u"B区"_s), 1));
    // answer is the scripted reply to the confirmation question; false declines the removal.
    answer = false;
    editor.removeCurrent(); // declined: stays
    EXPECT_EQ(editor.model()->rowCount(), 2);
    answer = true;
    editor.removeCurrent();
    EXPECT_EQ(questions.last(), u"确认要删除本条记录吗？"_s);
    // A removal, like an addition, only reaches the database when saved.
    ASSERT_TRUE(editor.saveChanges());
    EXPECT_EQ(storages(), QStringList{u"O'Neil 货架"_s});
    // Deleting a storage value leaves the unit row in the same table alone.
    EXPECT_EQ(column(u"SELECT unit FROM base WHERE unit <> ''"_s), QStringList{u"个"_s});
}

// The editor lives in an inner scope, so it is destroyed with an unsaved entry still pending.
TEST_P(LookupEditorTest, ClosingWithoutSavingLeavesTheListAsItWas)
{
    // Snapshot of the unit list, ordered by id, to compare after the editor is gone.
    const QStringList before = column(u"SELECT unit FROM base WHERE unit <> '' ORDER BY id"_s);
    {
        cl::Tfrm_base editor(context, cl::LookupTable::ofKind(cl::LookupKind::Unit));
        editor.load();
        editor.addEntry();
        editor.model()->item(0, 1)->setText(u"箱"_s);
        // The added entry counts as an unsaved change before any save.
        EXPECT_TRUE(editor.hasUnsavedChanges());
    }
    // Destroying the editor without saveChanges writes nothing.
    EXPECT_EQ(column(u"SELECT unit FROM base WHERE unit <> '' ORDER BY id"_s), before);
}

// The supplier list is kept in the provide table rather than base, and its save differs from base
// lookups by broadcasting a notice.
TEST_P(LookupEditorTest, SupplierNamesGetSupplierIdsAndTellTheOtherWorkstations)
{
    cl::Tfrm_base editor(context, cl::LookupTable::suppliers());
    editor.load();
    EXPECT_EQ(editor.windowTitle(), u"供应商资料编辑（详细资料请在供应商查看中编辑）"_s);
    editor.addEntry();
    editor.model()->item(0, 1)->setText(u"宏达配件"_s);
    ASSERT_TRUE(editor.saveChanges());
    const QString id =
        db().scalar(u"SELECT provideid FROM provide WHERE name = ?"_s, {u"宏达配件"_s}).toString();
    // A supplier's id gets the GYS prefix; the id is printed on failure.
    EXPECT_TRUE(id.startsWith(u"GYS"_s)) << id.toStdString();
    // Exactly one notice is sent for the supplier change.
    EXPECT_EQ(notices, QStringList{u"Report:changeprovide"_s});
    // Every control of the window must carry a name; the unnamed ones are printed on failure.
    EXPECT_TRUE(cl::test::unnamedControls(editor).isEmpty())
        << cl::test::unnamedControls(editor).join(u' ').toStdString();
}

// Checks the refusal at both levels: the service throws RightRefused, and the window turns that
// into a message and a false return.
TEST_P(LookupEditorTest, WritingNeedsTheEditRightEvenPastTheWindow)
{
    logInWithoutRights();
    // The service is used directly, without the window, to show the right is checked at the
    // service level too.
    cl::LookupTableService service(db(), *catalog, cl::LookupTable::ofKind(cl::LookupKind::CarColor));
    cl::LookupChanges changes;
    // An added entry is an id and value pair.
    changes.added.append({u"BASEX"_s, u"红"_s});
    EXPECT_THROW(service.save(changes), cl::RightRefused);

    cl::Tfrm_base editor(context, cl::LookupTable::ofKind(cl::LookupKind::CarColor));
    editor.load();
    editor.addEntry();
    editor.model()->item(0, 1)->setText(u"红"_s);
    // A refused save returns false instead of throwing.
    EXPECT_FALSE(editor.saveChanges());
    EXPECT_EQ(messages, QStringList{u"对不起,您没权限编辑!请与系统管理员联系!"_s});
    // Neither refused save stored the value.
    EXPECT_TRUE(column(u"SELECT carcolor FROM base WHERE carcolor = ?"_s, {u"红"_s}).isEmpty());
}

// Plain test without a database: it only reads the LookupTable definitions for their edit right
// key and window caption.
TEST(LookupTableTest, InvoiceTypesAndNamedListsNeedTheirOwnRights)
{
    EXPECT_EQ(cl::LookupTable::ofKind(cl::LookupKind::InvoiceType).editKey, u"p_invoice_edit"_s);
    EXPECT_EQ(cl::LookupTable::ofKind(cl::LookupKind::Department).windowCaption, u"部门工组编辑"_s);
    EXPECT_EQ(cl::LookupTable::clients().editKey, u"p_client_edit"_s);
}

// Runs every LookupEditorTest case once for each database backend.
CL_INSTANTIATE_FOR_BACKENDS(LookupEditorTest);

} // namespace

/*
 * Gives each test a store of its own on the engine named by the test parameter, with a fixed date,
 * so forms must be opened after SetUp has run. Rows go in through the add helpers, grids are
 * worked with simulated mouse and key events, and tables are read back as joined text for
 * comparison. A picker that opens during a click is answered through the open observer, which
 * lives outside the fixture and is therefore cleared in TearDown.
 */
#pragma once
// The cash forms' tests: a store with the ST and OI databases on either engine, a few
// helpers to fill and read the tables, and the grid cells typed as a user types them.
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/showgrid.h"
#include "members/register.h"
#include "platform/db/view.h"
#include "support/forms.h"
#include "support/picker_driver.h"
#include "support/store.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::test {

// Double-clicks a cell of a detail grid, types the text and confirms it with Enter.
inline void typeCell(framework::Xbrowse* grid, int row, int column, const QString& text)
{
    const QModelIndex at = grid->model()->index(row, column);
    grid->grid()->scrollTo(at);
    const QRect r = grid->grid()->visualRect(at);
    QTest::mouseClick(grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    // The editor is known only by having taken the focus. If the grid still has it, the assertion
    // ends this helper but not the calling test, which goes on with the cell unchanged.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid->grid()) << "no cell editor opened";
    // Empties the editor first, or the typed text would join the old value.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(0);
    QApplication::processEvents();
}

// Handles pending events before returning, so a caller can at once check what follows the current
// line, such as an entry panel.
inline void clickCell(framework::Xbrowse* grid, int row, int column)
{
    const QModelIndex at = grid->model()->index(row, column);
    grid->grid()->scrollTo(at);
    QTest::mouseClick(grid->grid()->viewport(), Qt::LeftButton, {},
                      grid->grid()->visualRect(at).center());
    QApplication::processEvents();
}

class CashTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        // Stands before the store is made, so a test skipped here has a null store; derived SetUps
        // must check IsSkipped() before using it.
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "cash");
        store->start({database::stDatabase(), database::oiDatabase()});
        core::globals()._xtoday = QDate(2024, 5, 1);
        core::globals()._xtouchmode = QStringLiteral("!");
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        store.reset();
    }

    void addMember(const std::string& no, const std::string& name)
    {
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (?, ?)", {no, name});
    }
    // The program's member list answers with the row of `number` (cancelled when it is not
    // listed).
    static void answerMemberList(const QString& number)
    {
        members::registerMembersForms();
        framework::setOpenObserver([number](framework::Stdforms& f) {
            // Keeps a form that nobody answers from blocking the run: it is rejected after five
            // seconds, pickers and other forms alike. With the form as context, the timer is
            // dropped if the form goes earlier.
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            auto* p = qobject_cast<framework::Pickerform*>(&f);
            if (!p)
                return;
            // Runs from the event loop and not inside the observer, so the picker can finish
            // opening before its rows are searched.
            QTimer::singleShot(0, &f, [p, number] {
                framework::ViewRowsModel* model = p->showgrid1()->model();
                // Both sides are trimmed, so " 00002" and "00002" count as the same number and the
                // first such row is taken.
                for (int r = 0; r < model->rowCount(); ++r)
                    if (model->cellText(r, 0).trimmed() == number.trimmed()) {
                        pickerAct(*p, PickAct::OkButton, r, 0);
                        return;
                    }
                pickerAct(*p, PickAct::CancelButton, 0, 0);
            });
        });
    }
    void addItem(db::Connection& c, const std::string& code, const std::string& name,
                 std::int64_t key, const std::string& member = {})
    {
        c.exec("INSERT INTO costi (itemno, itemname, ctmno, pkno) VALUES (?, ?, ?, ?)",
               {code, name, member, key});
    }
    void addItem(const std::string& code, const std::string& name, std::int64_t key,
                 const std::string& member = {})
    {
        addItem(*store->conn, code, name, key, member);
    }
    // costi as "code:name:member:key" rows in key order.
    std::vector<std::string> items()
    {
        // A NULL in one column would make the whole joined text NULL; addItem stores an empty
        // string when no member is given.
        return store->column("SELECT itemno || ':' || itemname || ':' || ctmno || ':' || "
                             "CAST(pkno AS TEXT) FROM costi ORDER BY pkno");
    }
    // costi3 as "row:code1,code2,code3" in row order.
    std::vector<std::string> tiles()
    {
        return store->column("SELECT CAST(pkno AS TEXT) || ':' || itemno1 || ',' || itemno2 || "
                             "',' || itemno3 FROM costi3 ORDER BY pkno");
    }

    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
};

} // namespace memberpos::test

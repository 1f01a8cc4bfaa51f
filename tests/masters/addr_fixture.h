/*
 * Gives address tests a store on the engine named by the test parameter, a fixed tree to fill it
 * with, and a way to answer pickers that open while a form is being driven. SetUp opens the store
 * and registers the masters' forms; the tree goes in when a test calls fillTree, so a test can
 * also start from an empty table. answerPickers must be called before the click that opens a
 * picker, because it works through the process-wide open observer. TearDown removes that observer
 * before the store goes.
 */
#pragma once
// A store with a small address tree (two counties, three districts, four road sections)
// on either engine, and the level picker answered through its widgets.
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/showgrid.h"
#include "masters/addr.h"
#include "masters/register.h"
#include "support/forms.h"
#include "support/store.h"

#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace memberpos::test {

struct AddrFixtureRow {
    const char* serno;
    const char* fatherno;
    const char* name;
    const char* areano;
    const char* type;
    const char* scoop;
};

// Parents are linked by key: 300003 has father 200003, whose father is 100002, and a blank
// fatherno marks a county. The tests rely on the ranges 1xxxxx, 2xxxxx and 3xxxxx for the three
// levels, on 300004 being the highest road key, and on 中正區 having exactly two roads.
inline const AddrFixtureRow kAddrTree[] = {
    {"100001", "", "臺北市", "100", "0", ""},
    {"100002", "", "新北市", "220", "0", ""},
    {"200001", "100001", "中正區", "100", "0", ""},
    {"200002", "100001", "大安區", "106", "0", ""},
    {"200003", "100002", "板橋區", "220", "0", ""},
    {"300001", "200001", "重慶南路一段", "10041", "1", "全"},
    {"300002", "200001", "羅斯福路一段", "10045", "1", "單號"},
    {"300003", "200003", "文化路一段", "22041", "1", ""},
    {"300004", "200002", "和平東路二段", "10663", "1", ""},
};

class AddrTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "addr");
        store->start({database::stDatabase()});
        masters::registerMastersForms();
    }
    void TearDown() override
    {
        // The observer set by answerPickers captures this fixture and lives outside it, so it has
        // to be cleared before the fixture is destroyed.
        framework::setOpenObserver({});
        store.reset();
    }

    void fillTree()
    {
        for (const AddrFixtureRow& r : kAddrTree)
            store->conn->exec("INSERT INTO addr (serno, fatherno, name, areano, type, scoop) "
                              "VALUES (?, ?, ?, ?, ?, ?)",
                              {std::string(r.serno), std::string(r.fatherno), std::string(r.name),
                               std::string(r.areano), std::string(r.type), std::string(r.scoop)});
    }

    // Every row of addr as "serno|fatherno|name|areano|type|scoop", in key order.
    std::vector<std::string> table() const
    {
        return store->column("SELECT serno || '|' || fatherno || '|' || name || '|' || areano "
                             "|| '|' || type || '|' || scoop FROM addr ORDER BY serno");
    }

    // What the next level pickers do, one action each, in order; each picker's rows are
    // recorded in `pickerRows`.
    void answerPickers(std::vector<std::function<void(framework::Pickerform&)>> actions)
    {
        // The observer is a copyable std::function, so the queue is shared: a copy of the observer
        // takes from the same list and no action is played twice.
        auto queue = std::make_shared<std::vector<std::function<void(framework::Pickerform&)>>>(
            std::move(actions));
        framework::setOpenObserver([this, queue](framework::Stdforms& f) {
            auto* p = qobject_cast<framework::Pickerform*>(&f);
            // Forms that are not pickers pass through without using up an action, and a picker
            // opened after the last action is left unanswered.
            if (!p || queue->empty())
                return;
            auto act = queue->front();
            queue->erase(queue->begin());
            // The observer runs while the picker is still opening. The zero timer puts the action
            // off until the picker's event loop runs, and having p as its context drops the action
            // if the picker is destroyed first.
            QTimer::singleShot(0, p, [this, p, act] {
                QStringList names;
                for (int r = 0; r < p->showgrid1()->model()->rowCount(); ++r)
                    names << p->showgrid1()->model()->cellText(r, 0);
                pickerRows.push_back(names);
                act(*p);
            });
        });
    }

    static void tapRow(framework::Pickerform& p, int row, int column = 0)
    {
        // The row is scrolled into view first, since visualRect gives a usable point only for a
        // visible cell. The click goes to the viewport, which is the widget that receives mouse
        // events in a Qt item view.
        QTableView* grid = p.showgrid1()->grid1();
        const QModelIndex index = p.showgrid1()->model()->index(row, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    static std::function<void(framework::Pickerform&)> tap(int row)
    {
        return [row](framework::Pickerform& p) { tapRow(p, row); };
    }
    static std::function<void(framework::Pickerform&)> cancelImage()
    {
        return [](framework::Pickerform& p) { click(p.image("cancelimage")); };
    }
    static std::function<void(framework::Pickerform&)> cancelButton()
    {
        return [](framework::Pickerform& p) { click(p.showgrid1()->command2()); };
    }

    std::unique_ptr<TestStore> store;
    std::vector<QStringList> pickerRows;
    core::ScopedScriptedMessages messages;
};

} // namespace memberpos::test

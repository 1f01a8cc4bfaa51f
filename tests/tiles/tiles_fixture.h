/*
 * Builds a fresh store for each test, fills it by SQL and runs the counter under a real event
 * loop, so that a test's steps arrive as clicks and keys. Switches are shared state: SetUp resets
 * them, a test changes them, and withHost saves them before it opens the screen. withHost blocks
 * until the screen closes; an observer queues the test's body into the event loop, and the body
 * reads results from the widgets, the sale's view or the recorded messages. TearDown drops the
 * `tl` schema over the store's connection before letting the store go.
 */
#pragma once
// What the tiles' tests stand on: a store of either engine with the sales and membership
// databases (the tiles' own `tl` made by the test counter as it opens), the settings of a
// fresh installation, scripted message boxes, goods and members written into the store,
// the tiles' switches saved to tiles.ovl, and the test counter `tilehost` opened by its
// name and driven through its widgets while it is open.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "input/keypad.h"
#include "input/tiles.h"
#include "platform/db/view.h"
#include "support/forms.h"
#include "support/store.h"
#include "tiles/goodstile.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost.h"
#include "tiles/tl_database.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace memberpos::test {

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A goods item with the tiles' fields.
struct TileItem {
    std::string goodno;
    std::string goodname;
    std::string listprice = "0";
    std::string gbarcode{};
    std::array<std::string, 5> levels{"0", "0", "0", "0", "0"};
    int stopmark = 0;
    int notaxmk = 0;
    std::string photopath{};
    std::string tunitqty{}; // empty: no goodsext row
    int zmark = 0;
    std::string unitp{};
};

class TilesTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "tl");
        store->start({database::stDatabase(), database::mpDatabase()});
        tiles::registerTilesForms();
        input::registerKeypads();
        // The switches outlive a test's fixture, so one set by an earlier test would otherwise
        // carry over.
        tiles::resetTileSettings();
        set(core::marks::qty_decimals, "2");
        set(core::marks::price_decimals, "2");
        set(core::marks::amount_decimals, "0");
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        if (store && GetParam() == db::Engine::Postgres)
            store->conn->exec("DROP SCHEMA IF EXISTS \"" + store->config.schemaPrefix +
                              "tl\" CASCADE");
        store.reset();
    }

    static void set(core::MarkPos at, const char* value)
    {
        core::setMark(at, QString::fromUtf8(value));
    }
    // Call this before withHost, which saves the switches ahead of opening the counter.
    static void tileSet(core::MarkPos at, const char* value)
    {
        tiles::setTilemark(at, QString::fromUtf8(value));
    }

    // The values must stand in the order of the columns named in the INSERT, and the number texts
    // must be valid decimals.
    void addItem(const TileItem& i) const
    {
        std::vector<db::Value> v{i.goodno, i.goodname, *db::Decimal::parse(i.listprice),
                                 i.gbarcode};
        for (const std::string& l : i.levels)
            v.emplace_back(*db::Decimal::parse(l));
        v.emplace_back(std::int64_t{i.stopmark});
        v.emplace_back(std::int64_t{i.notaxmk});
        v.emplace_back(i.photopath);
        store->conn->exec("INSERT INTO goods (goodno, goodname, listprice, gbarcode, listprice1, "
                          "listprice2, listprice3, listprice4, listprice5, stopmark, notaxmk, "
                          "photopath) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          v);
        // Any one of the three fields calls for a goodsext row. With only zmark set to 1, tunitqty
        // is stored as 0 and unitp as empty text; with all three at their defaults `tl` is not
        // touched at all.
        if (i.tunitqty.empty() && i.zmark == 0 && i.unitp.empty())
            return;
        // An item may be added before the counter has opened, when goodsext need not exist yet.
        tiles::ensureTilesDatabase(*store->conn);
        store->conn->exec(
            "INSERT INTO goodsext (goodno, tunitqty, zmark, unitp) VALUES (?, ?, ?, ?)",
            {i.goodno, *db::Decimal::parse(i.tunitqty.empty() ? "0" : i.tunitqty),
             std::int64_t{i.zmark}, i.unitp});
    }
    void addMember(const std::string& ctmno, int outside, const std::string& discrate = "0",
                   const std::string& name = "") const
    {
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname, outside, discrate, mobtel, vipno, "
                          "enddate) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {ctmno, name, *db::Decimal::parse(std::to_string(outside)),
                           *db::Decimal::parse(discrate), std::string("0912345678"),
                           std::string("V") + ctmno, std::string("2025-12-31")});
    }

    // Opens `tilehost` by name; `body` drives it while it is open. The tiles' goods rows
    // are written once the counter has made its database. The switches are saved first.
    void withHost(const std::function<void(tiles::Tilehost&)>& body)
    {
        QString error;
        ASSERT_TRUE(tiles::saveTileSettings(&error)) << error.toStdString();
        bool ran = false;
        framework::setOpenObserver([&](framework::Stdforms& f) {
            // A guard against hanging: a form still open after 20 seconds is rejected. With the
            // form as context the timer dies with it.
            QTimer::singleShot(20000, &f, [&f] { f.reject(); });
            // Looked up in lower case, so the keys of `drivers` must be lower case too.
            const auto it = drivers.find(f.formName().toLower());
            if (f.formName() == u"tilehost") {
                // The zero timer holds the body back until the event loop runs. A failed ASSERT in
                // the body leaves only the body, so the reject below still closes the form and
                // openForm returns.
                QTimer::singleShot(0, &f, [&] {
                    auto& host = static_cast<tiles::Tilehost&>(f);
                    ran = true;
                    body(host);
                    f.reject();
                });
            } else if (it != drivers.end()) {
                auto drive = it->second;
                QTimer::singleShot(0, &f, [drive, &f] {
                    drive(f);
                    if (f.isVisible())
                        f.reject();
                });
            }
        });
        framework::openForm(QStringLiteral("tilehost"));
        framework::setOpenObserver({});
        // Catches a counter that never opened, when no check in the body would have run.
        EXPECT_TRUE(ran);
    }

    // The class chosen in the class box by keys.
    static void chooseClass(tiles::Tilehost& host, tiles::TileClass c)
    {
        auto* box = host.findChild<QComboBox*>(QStringLiteral("Opkey1"));
        // The class's number is its place in the box, so c must be one the box offers. Each key
        // moves one step, as a user's would, and only one of the two loops has anything to do.
        while (box->currentIndex() < int(c))
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > int(c))
            QTest::keyClick(box, Qt::Key_Up);
    }
    static void chooseText(tiles::Tilehost& host, const char* name, const QString& text)
    {
        auto* box = host.findChild<QComboBox*>(QString::fromLatin1(name));
        const int want = box->findText(text);
        // findText gives -1 for a missing text; stopping here keeps the loops from chasing a place
        // that is not there.
        ASSERT_GE(want, 0) << text.toStdString();
        while (box->currentIndex() < want)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > want)
            QTest::keyClick(box, Qt::Key_Up);
    }
    static void typeBox(tiles::Tilehost& host, const char* name, const QString& text)
    {
        auto* box = host.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static QString box(tiles::Tilehost& host, const char* name)
    {
        auto* b = host.findChild<QLineEdit*>(QString::fromLatin1(name));
        // EXPECT and not ASSERT, which can only be used in functions returning void.
        EXPECT_NE(b, nullptr) << name;
        return b ? b->text() : QString();
    }
    static void touch(tiles::Tilehost& host, int n)
    {
        QTest::mouseClick(host.tile(n)->cover(), Qt::LeftButton);
    }
    // A click on a row of the lines grid.
    static void clickLine(tiles::Tilehost& host, int row)
    {
        auto* browse = host.findChild<framework::Xbrowse*>(QStringLiteral("xbrowse1"));
        ASSERT_NE(browse, nullptr);
        QTableView* grid = browse->grid();
        // visualRect is in viewport coordinates, hence the click on the viewport; the row must be
        // scrolled into sight for the point to lie within it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
    }
    static void press(tiles::Tilehost& host, const char* name)
    {
        auto* b = host.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The texts the message boxes showed, without their kind letters.
    std::vector<QString> shown()
    {
        // A snapshot: messages shown later are not in it, so call again after each step.
        std::vector<QString> out;
        for (const auto& s : messages->shown())
            out.push_back(s.text);
        return out;
    }
    static std::string lineText(db::View& v, int row, const char* field)
    {
        return db::asText(v.valueAt(row, v.fieldIndex(field)));
    }
    static std::int64_t lineKey(db::View& v, int row)
    {
        return db::asInt(v.valueAt(row, v.fieldIndex("pkno")));
    }
    // Gives text with fixed decimals, so 150 reads 150.00 by default.
    static std::string lineNumber(db::View& v, int row, const char* field, int decimals = 2)
    {
        return db::asDecimal(v.valueAt(row, v.fieldIndex(field))).toString(decimals);
    }

    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages messages;
    // A form with no entry here gets no keys or clicks from withHost and stays open until
    // something else or the 20 seconds end it.
    std::map<QString, std::function<void(framework::Stdforms&)>> drivers;
};

} // namespace memberpos::test

/*
 * Sets up a store, a fixed business date and the registered forms for tests of slots and bookings.
 * SetUp seeds members and goods, while slots and bookings are left to each test, through fiveSlots
 * or addSlot and then addBooking. Bookings name their slots by code, so the codes passed to
 * addBooking should match those written before. Results are read back with column, and TearDown
 * stops the form drivers before it releases the store.
 */
#pragma once
// What the slot and booking tests stand on: a started store of either engine with the
// store and membership databases, members A1 and A10, goods with a code of twenty
// characters, slots 01 to 05 and bookings written into it, and the forms of the bookings
// registered with the goods and member pickers they open.
#include "app/settings_positions.h"
#include "booking/register.h"
#include "booking/settings_positions.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "input/adjustwindow.h"
#include "masters/register.h"
#include "members/register.h"
#include "platform/db/connection.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/goods_fixture.h"
#include "support/grid_cells.h"
#include "support/store.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::test {

using Strings = std::vector<std::string>;

// Six characters of "VENUE-" and the fourteen letters A to N make the twenty; keep the length when
// changing the text.
inline constexpr char kLongGoods[] = "VENUE-ABCDEFGHIJKLMN"; // twenty characters

// Runs per engine like the other parameterised fixtures, with a new store for each test but form
// registrations shared by the whole process.
class BookingTest : public ::testing::TestWithParam<db::Engine>, protected FormDriver {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "bk");
        store->start({database::stDatabase(), database::mpDatabase()});
        auto& g = core::globals();
        // Fixed, so that dates in bookings can be written as constants relative to it.
        g._xtoday = QDate(2024, 5, 20);
        g._xtemppath = store->work.file(QStringLiteral("temp")) + QLatin1Char('/');
        QDir().mkpath(store->work.file(QStringLiteral("temp")));
        core::setMark(core::marks::no_save_continue_prompt, QStringLiteral("1"));
        core::setMark(core::marks::booking_no_mode, QStringLiteral("0"));
        // Works together with the number mode set just above; tests that expect certain booking
        // numbers depend on both.
        core::setMark(core::marks::booking_no_prefix, QStringLiteral("R"));
        core::setMark(core::marks::date_type, QStringLiteral("2"));
        db::Connection& c = *store->conn;
        // A1 is also the beginning of A10, and C1 of C10, so a search that matches by prefix finds
        // two rows where an exact match finds one.
        c.exec("INSERT INTO ctm (ctmno, ctmname, vipno) VALUES ('A1', '甲', 'C1'), ('A10', '乙', "
               "'C10')");
        addGoods(c, {.goodno = "G1", .goodname = "羽球場"});
        addGoods(c, {.goodno = kLongGoods, .goodname = "長代號場地"});
        driveForms(true);
        // The static initialiser runs once per process, at the first test that gets this far.
        // Later tests, on either engine, reuse the registered forms, so nothing that belongs to
        // one store may be put in here.
        static const bool registered = [] {
            masters::registerMastersForms();
            members::registerMembersForms();
            booking::registerBookingForms();
            input::registerAdjustWindows();
            return true;
        }();
        (void)registered;
    }
    void TearDown() override
    {
        stopDrivingForms();
        store.reset();
    }

    // Times are written as HH:MM with a colon, and pkno is the caller's choice.
    void addSlot(const std::string& code, const std::string& from, const std::string& to, int pkno,
                 const std::string& rem = {})
    {
        store->conn->exec(
            "INSERT INTO mttime (rtno, rbtime, retime, rem, pkno) VALUES (?, ?, ?, ?, ?)",
            {code, from, to, rem, std::int64_t{pkno}});
    }
    // Slots 01 to 05, an hour each from 09:00.
    void fiveSlots()
    {
        // The leading "0" of the code is fixed, so the loop is good for codes up to 09.
        for (int i = 1; i <= 5; ++i) {
            const std::string code = "0" + std::to_string(i);
            // Only the first start needs a zero in front. For i = 1 the slot is 01 from 09:00 to
            // 10:00, for i = 5 it is 05 from 13:00 to 14:00; each slot ends when the next begins.
            addSlot(code, (i < 2 ? "0" : "") + std::to_string(8 + i) + ":00",
                    (i < 1 ? "0" : "") + std::to_string(9 + i) + ":00", i);
        }
    }
    // The arguments first and last are slot codes, not clock times. With the five slots above,
    // "02" and "04" reach from 10:00 to 13:00, and a booking of one slot passes the same code
    // twice. The defaults store a zero chkmk and an empty chkdate.
    void addBooking(const std::string& tradeno, const std::string& date, const std::string& ctmno,
                    const std::string& goodno, const std::string& first, const std::string& last,
                    int chkmk = 0, const std::string& chkdate = {})
    {
        store->conn->exec(
            "INSERT INTO rsalc (tradeno, datadate, ctmno, goodno, brtno, ertno, "
            "chkmk, chkdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {tradeno, date, ctmno, goodno, first, last, std::int64_t{chkmk}, chkdate});
    }
    Strings column(const std::string& sql) const { return store->column(sql); }

    std::unique_ptr<TestStore> store;
    // Outlives the store, which TearDown has already released when the members are destroyed.
    core::ScopedScriptedMessages msgs;
};

} // namespace memberpos::test

/*
 * Prepares a store, the global state and the form drivers for tests of peak months and their
 * lines, and reads the stored result back as short strings. A test seeds rows with addMonth and
 * addLine, works the forms, then compares storedMonth and storedLines with what it expects. The
 * globals and settings outlive each fixture object, so SetUp assigns them afresh every time.
 * TearDown stops the drivers before it drops the store they work against.
 */
#pragma once
// What the peak-period tests stand on: a started store of either engine with the store and
// membership databases, months and lines written into it, the business date in November
// 2017, and the forms each test opens answered by its drivers.
#include "app/settings_positions.h"
#include "booking/register.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/detailgrid.h"
#include "platform/db/connection.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/grid_cells.h"
#include "support/store.h"

#include <QApplication>
#include <QDir>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::test {

using Strings = std::vector<std::string>;

// FormDriver is a protected base, so its helpers can be called inside the tests but are not part
// of the fixture's public face.
class PeakTest : public ::testing::TestWithParam<db::Engine>, protected FormDriver {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "pk");
        store->start({database::stDatabase(), database::mpDatabase()});
        auto& g = core::globals();
        // A fixed business date keeps the results independent of the day the tests run.
        g._xtoday = QDate(2017, 11, 15);
        g._xtouchmode = QStringLiteral("!");
        // The path ends in a slash so that a file name can be appended directly; the directory
        // itself is created on the next line, inside the store's work folder.
        g._xtemppath = store->work.file(QStringLiteral("temp")) + QLatin1Char('/');
        QDir().mkpath(store->work.file(QStringLiteral("temp")));
        core::setMark(core::marks::no_save_continue_prompt, QStringLiteral("1"));
        core::setMark(core::marks::date_type, QStringLiteral("2"));
        driveForms(true);
        booking::registerBookingForms();
    }
    void TearDown() override
    {
        // Must come before the reset, so that no driver is still answering a form once the
        // database is gone.
        stopDrivingForms();
        store.reset();
    }

    void addMonth(const std::string& monthno, int day, int imaxno)
    {
        store->conn->exec("INSERT INTO rhtime (monthno, day, imaxno) VALUES (?, ?, ?)",
                          {monthno, std::int64_t{day}, std::int64_t{imaxno}});
    }
    // Line number and key are both int and stand side by side, so swapping them compiles without a
    // warning. The defaults give a period from 18:00 to 19:00, written as four digits without a
    // colon.
    void addLine(const std::string& monthno, int lineNo, int pkno, const std::string& date,
                 const std::string& btime = "1800", const std::string& etime = "1900",
                 const std::string& rem = {})
    {
        store->conn->exec(
            "INSERT INTO rhtimei (monthno, line_no, pkno, datadate, btime, etime, "
            "rem) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {monthno, std::int64_t{lineNo}, std::int64_t{pkno}, date, btime, etime, rem});
    }
    // The stored lines of a month as "number:key:date:start-end", in number order.
    Strings storedLines(const std::string& monthno) const
    {
        const bool pg = GetParam() == db::Engine::Postgres;
        const std::string number = "CAST(CAST(line_no AS integer) AS text)";
        const std::string key = pg ? "CAST(pkno AS text)" : "pkno";
        return store->column("SELECT " + number + " || ':' || " + key +
                             " || ':' || datadate || ':' || btime || '-' || etime FROM rhtimei "
                             "WHERE monthno = '" +
                             monthno + "' ORDER BY line_no, pkno");
    }
    // The month row as "day/imaxno"; empty when there is none.
    std::string storedMonth(const std::string& monthno) const
    {
        // The day is cast to integer on both engines for the same reason as the line number, so 30
        // and 12 read "30/12" on either.
        const bool pg = GetParam() == db::Engine::Postgres;
        const Strings v =
            store->column(std::string("SELECT ") +
                          (pg ? "CAST(CAST(day AS integer) AS text) || '/' || CAST(imaxno AS text)"
                              : "CAST(CAST(day AS integer) AS text) || '/' || imaxno") +
                          " FROM rhtime WHERE monthno = '" + monthno + "'");
        return v.empty() ? std::string() : v.front();
    }

    std::unique_ptr<TestStore> store;
    // A member rather than a local of SetUp, so it is in place before SetUp begins and stays until
    // after TearDown.
    core::ScopedScriptedMessages msgs;
};

} // namespace memberpos::test

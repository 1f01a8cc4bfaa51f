/*
 * Sets up a store with two goods and a teacher for the schedule form, and reads back what the form
 * stored. addSchedule and addLesson write rows directly, so a test can start from a state the form
 * did not create; lessons, imaxno and counter then show the numbering in the schedule, its lessons
 * and the counter table. SetUp must finish before a form is opened, since it places the globals,
 * the settings and the form registrations.
 */
#pragma once
// What the schedule tests stand on: a started store of either engine with the store and
// membership databases, goods and staff to name, schedules and lessons written into it,
// and the grid of the schedule form typed into as a user does.
#include "app/settings_positions.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "courses/register.h"
#include "courses/settings_positions.h"
#include "database/definitions.h"
#include "framework/detailgrid.h"
#include "masters/register.h"
#include "platform/db/connection.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/goods_fixture.h"
#include "support/grid_cells.h"
#include "support/store.h"

#include <QApplication>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::test {

using Strings = std::vector<std::string>;

class ScheduleTest : public ::testing::TestWithParam<db::Engine>, protected FormDriver {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "sc");
        store->start({database::stDatabase(), database::mpDatabase()});
        // Lies between the default schedule date, 2024-04-01, and the default lesson date,
        // 2024-05-06, so by default a schedule is past and its lessons are still to come.
        core::globals()._xtoday = QDate(2024, 5, 1);
        core::globals()._xtemppath = store->work.path() + QStringLiteral("/");
        core::setMark(core::marks::no_save_continue_prompt, QStringLiteral("1"));
        core::setMark(core::marks::schedule_no_prefix, QStringLiteral("S"));
        addGoods(*store->conn, {.goodno = "C01", .goodname = "瑜珈"});
        addGoods(*store->conn, {.goodno = "C02", .goodname = "有氧"});
        store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('T01', '王老師')");
        driveForms(true);
        // Registration happens once per process, although SetUp runs for each test.
        static const bool registered = [] {
            masters::registerMastersForms();
            courses::registerCoursesForms();
            return true;
        }();
        (void)registered;
    }
    void TearDown() override
    {
        // Stops the driver while the store still exists, so no driven form is left working on a
        // closed one.
        stopDrivingForms();
        store.reset();
    }

    // imaxno is taken as given and not checked against the lessons, so a test can make it lag
    // behind or run ahead of the stored keys.
    void addSchedule(const std::string& tradeno, int imaxno, const std::string& kind = {},
                     const std::string& tradedate = "2024-04-01")
    {
        store->conn->exec(
            "INSERT INTO schclass (tradeno, tradedate, skind, imaxno) VALUES (?, ?, ?, ?)",
            {tradeno, tradedate, kind, std::int64_t{imaxno}});
    }
    // The line number and the key are separate, so a test can store lessons whose order differs
    // from the order of their keys. lineNo is parsed unchecked and must be a valid decimal.
    void addLesson(const std::string& tradeno, const char* lineNo, int pkno,
                   const std::string& date = "2024-05-06", const std::string& goodno = {})
    {
        store->conn->exec("INSERT INTO schclassi (tradeno, line_no, pkno, datadate, goodno) VALUES "
                          "(?, ?, ?, ?, ?)",
                          {tradeno, *db::Decimal::parse(lineNo), std::int64_t{pkno}, date, goodno});
    }
    // The stored lessons of a schedule as "number:key", in number order.
    Strings lessons(const std::string& tradeno) const
    {
        return store->column(
            "SELECT " +
            std::string(GetParam() == db::Engine::Postgres
                            ? "CAST(CAST(line_no AS integer) AS text) || ':' || "
                              "CAST(pkno AS text)"
                            : "CAST(CAST(line_no AS integer) AS text) || ':' || pkno") +
            " FROM schclassi WHERE tradeno = '" + tradeno + "' ORDER BY line_no");
    }
    std::string imaxno(const std::string& tradeno) const
    {
        // An empty text means that the schedule does not exist.
        const Strings v =
            store->column("SELECT imaxno FROM schclass WHERE tradeno = '" + tradeno + "'");
        return v.empty() ? std::string() : v.front();
    }
    // Returns the counter rows as they stand, so an unused counter table can be told from one
    // holding a number.
    Strings counter() const { return store->column("SELECT schcseqno FROM mpseqno"); }

    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
};

} // namespace memberpos::test

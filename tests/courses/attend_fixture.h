/*
 * Gives each attendance test a new store, fixes its date, clock and settings, and takes it down
 * again afterwards. SetUp writes a base set of rows; addCourse and addLesson extend it, billOf
 * turns goods codes into a bill that can be saved, and one and number read the outcome back as
 * text. Cloud cases call startCloud first, because ledger reads through the server it creates. The
 * counter clock, the cloud link ids and the key file variable are process-wide, so TearDown puts
 * them back before the next test.
 */
#pragma once
// What the attendance tests stand on: a started store of either engine with the store and
// membership databases, a course goods, a card and its member, today's lessons, the
// counter's clock set, and (for the cloud cases) a central server of the test's own
// reached through psqlODBC.
#include "app/settings_positions.h"
#include "core/central_settings.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "courses/attendance.h"
#include "courses/register.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "masters/register.h"
#include "platform/odbc/link.h"
#include "sale/salerules.h"
#include "support/cloud_server.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/goods_fixture.h"
#include "support/store.h"
#include "sync/servertables.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::test {

using Strings = std::vector<std::string>;
namespace marks = core::marks;

// The parse result is dereferenced unchecked, so s must be a valid decimal literal. Expected
// values built here print through the same toString as those from number(), which lets a test
// compare them as text.
inline text::Decimal dec(const char* s)
{
    return *text::Decimal::parse(s);
}

class AttendTest : public ::testing::TestWithParam<db::Engine>, protected FormDriver {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "at");
        store->start({database::stDatabase(), database::mpDatabase()});
        database::ensureSysTables(*store->conn);
        auto& g = core::globals();
        g._xtoday = QDate(2024, 5, 6);
        // A null date by default; a test of the login date sets its own.
        g._xtodayudf = QDate();
        g._xtemppath = store->work.path() + QStringLiteral("/");
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
        set(marks::qty_decimals, "0");
        set(marks::no_save_continue_prompt, "1");
        // Same day as _xtoday and as the default date of addLesson, so the clock, the login day
        // and the lessons agree unless a test moves one of them.
        setClock(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        addGoods(*store->conn, {.goodno = "C01", .goodname = "瑜珈", .pointqty = "5"});
        // No WHERE is needed, as C01 is the only goods added so far. scost and cost differ on
        // purpose: a bill line showing 45 can only have taken the standard cost, one showing 40
        // the other.
        store->conn->exec("UPDATE goods SET quantity = 50, scost = 45, cost = 40");
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname, photo01) VALUES ('M1', '王小明', '')");
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, vipkind) VALUES "
                          "('V1', 'M1', 100, 'G')");
        store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('T01', '王老師')");
        driveForms(true);
        // SetUp runs for each test but the form registry is filled once per process; the static's
        // initialiser runs only the first time through.
        static const bool registered = [] {
            masters::registerMastersForms();
            courses::registerCoursesForms();
            return true;
        }();
        (void)registered;
    }
    void TearDown() override
    {
        stopDrivingForms();
        sale::setCounterClock({});
        // GoogleTest calls TearDown even when SetUp or the test ended early, and most cases have
        // no server, so this part runs only after startCloud got as far as creating one.
        if (server) {
            server.reset();
            auto& g = core::globals();
            g._xclooudctmconnid.reset();
            g._xcloudpointconnid.reset();
            core::resetLinkDefaults();
            qunsetenv("MEMBERPOS_KEY_FILE");
        }
        // Goes last, because the key file and the installation of the cloud server lie in the
        // store's work directory.
        store.reset();
    }

    static void set(core::MarkPos at, const char* v) { core::setMark(at, QString::fromUtf8(v)); }
    // The clock stands still at t until the next call. t is captured by value, so the lambda stays
    // valid after the caller's temporary is gone.
    static void setClock(const QDateTime& t)
    {
        sale::setCounterClock([t] { return t; });
    }

    // A central server of the test's own with the tables the attendance screens use, and
    // the cloud-points settings pointing at it (cloud points switched on).
    bool startCloud()
    {
        // Returns before anything is changed, so the caller can skip the test and TearDown finds
        // no server to undo.
        if (!testOdbcConnectionString())
            return false;
        qputenv("MEMBERPOS_KEY_FILE", store->work.file("key/install.key").toUtf8());
        server = std::make_unique<CloudServer>();
        server->createTables(
            {"mp_ctmdata", "st_vipcnast", "mp_srest", std::string(sync::kAppliedKeyTable)});
        server->writeInstallation(store->work.path());
        server->pointBlock(core::links::cloudpointconn);
        return true;
    }
    // Rows read as card/goods=points, for example "V1/G=10". The coalesce matters because joining
    // a NULL goodno with || would make the whole text NULL. The integer cast hides fractions, so
    // use whole points in tests that read this.
    QStringList ledger() const
    {
        return server->column(
            QStringLiteral("SELECT vipno || '/' || coalesce(goodno, '') || '=' || "
                           "CAST(CAST(pointqty AS integer) AS text) FROM mp_ctmdata ORDER BY 1"));
    }

    // A course goods of its own.
    void addCourse(const std::string& goodno, const char* points, const std::string& kind = "A",
                   const std::string& pgoodno = {})
    {
        addGoods(
            *store->conn,
            {.goodno = goodno, .goodname = "課" + goodno, .pointqty = points, .ckindno = kind});
        // Sets the points goods and a stock of 50 for this code alone; cost and scost are not
        // given here, unlike for C01.
        store->conn->exec("UPDATE goods SET pgoodno = ?, quantity = 50 WHERE goodno = ?",
                          {pgoodno, goodno});
    }
    void addLesson(const std::string& schedule, int pkno, const std::string& goodno,
                   const std::string& btime, const std::string& etime = "1100",
                   const std::string& date = "2024-05-06", const std::string& kind = "")
    {
        // The head is inserted only for the first lesson of a schedule. For later lessons the kind
        // argument is ignored, and imaxno stays 0 however many lessons follow.
        if (store->column("SELECT tradeno FROM schclass WHERE tradeno = '" + schedule + "'")
                .empty())
            store->conn->exec("INSERT INTO schclass (tradeno, skind, imaxno) VALUES (?, ?, 0)",
                              {schedule, kind});
        // pkno serves as both line number and key, so give each lesson of a schedule its own.
        store->conn->exec(
            "INSERT INTO schclassi (tradeno, line_no, pkno, datadate, btime, etime, "
            "goodno, salesno, croom) VALUES (?, ?, ?, ?, ?, ?, ?, 'T01', 'R1')",
            {schedule, text::Decimal(pkno), std::int64_t{pkno}, date, btime, etime, goodno});
    }

    // A bill of one line per goods code, for card V1.
    courses::AttendanceBill billOf(const std::vector<std::string>& goods,
                                   const QString& source = courses::kKioskSource)
    {
        courses::AttendanceBill b;
        b.source = source;
        b.vipno = QStringLiteral("V1");
        b.ctmno = QStringLiteral("M1");
        // The clock is read here, not at the save. A test that needs another date sets the clock
        // before this call or replaces dating afterwards.
        b.dating = courses::billDating();
        int n = 0;
        for (const std::string& g : goods) {
            courses::Lesson l;
            l.tradeno = QStringLiteral("S00001");
            l.goodno = QString::fromStdString(g);
            l.btime = QStringLiteral("10:00");
            l.etime = QStringLiteral("11:00");
            l.pkno = ++n;
            // Built with the store connection, so the goods must already be in the store when
            // billOf is called.
            courses::AttendanceLine line = courses::lineOfLesson(*store->conn, l, true);
            line.lineNo = text::Decimal(n);
            line.pkno = n;
            b.lines.push_back(line);
        }
        b.imaxno = n;
        return b;
    }

    std::string one(const std::string& sql) const
    {
        const Strings v = store->column(sql);
        return v.empty() ? std::string("<none>") : v.front();
    }
    // Goes through Decimal so that a value is compared in one text form, whichever engine returned
    // it.
    std::string number(const std::string& sql) const
    {
        const auto v = store->conn->scalar(sql);
        return v ? db::asDecimal(*v).toString() : std::string("<none>");
    }

    // Declared before server, so even without TearDown the server would be destroyed first, while
    // the work directory still exists.
    std::unique_ptr<TestStore> store;
    std::unique_ptr<CloudServer> server;
    core::ScopedScriptedMessages msgs;
};

} // namespace memberpos::test

#pragma once
// What the report screen tests stand on: a store of either engine with the store and
// membership databases, the program's own pickers, keyboard, calendar, adjust windows and
// report screens registered as the program registers them, members, cards, goods, bills
// and their lines and point notes written as the counter and the points desk store them,
// the forms the screens open answered by the test's drivers, and the rows a report hands
// its layout read back from the plain export.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/reportrun.h"
#include "input/register.h"
#include "masters/register.h"
#include "members/register.h"
#include "reports/register.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/report.h"
#include "support/store.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace memberpos::test {

class ReportTest : public ::testing::TestWithParam<db::Engine>, public FormDriver {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "rp");
        store->start({database::stDatabase(), database::mpDatabase()});
        auto& g = core::globals();
        g._xtoday = QDate(2024, 5, 20);
        g._xtemppath = store->work.file(QStringLiteral("temp")) + QLatin1Char('/');
        for (const char* folder : {"temp", "prg", "rpt"})
            QDir().mkpath(store->work.file(QLatin1String(folder)));
        core::setMark(core::marks::date_type, QStringLiteral("2"));
        core::setMark(core::marks::qty_decimals, QStringLiteral("2"));
        core::setMark(core::marks::amount_decimals, QStringLiteral("0"));
        static const bool registered = [] {
            input::registerInputForms();
            masters::registerMastersForms();
            members::registerMembersForms();
            reports::registerReportsForms();
            return true;
        }();
        (void)registered;
        previousOpener = framework::setFileOpener([this](const QString& path) {
            exported << path;
            return true;
        });
        driveForms();
    }
    void TearDown() override
    {
        stopDrivingForms();
        framework::setFileOpener(previousOpener);
        core::globals()._xur.clear();
        store.reset();
    }

    void exec(const std::string& sql, const std::vector<db::Value>& params = {})
    {
        store->conn->exec(sql, params);
    }
    static db::Value dec(const char* v) { return *text::Decimal::parse(v); }

    void member(const std::string& ctmno, const std::string& name = {},
                const std::string& kind = {})
    {
        exec("INSERT INTO ctm (ctmno, ctmname, ctmkname) VALUES (?, ?, ?)",
             {ctmno, name.empty() ? "會員" + ctmno : name, kind});
    }
    void card(const std::string& vipno, const std::string& ctmno, const char* points = "0")
    {
        exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES (?, ?, ?)",
             {vipno, ctmno, dec(points)});
    }
    void goods(const std::string& goodno, const std::string& name = {})
    {
        exec("INSERT INTO goods (goodno, goodname) VALUES (?, ?)",
             {goodno, name.empty() ? "品" + goodno : name});
    }
    void bill(const std::string& tradeno, const std::string& date, const std::string& vipno,
              const std::string& ctmno, int outmark = 0)
    {
        exec("INSERT INTO outp (tradeno, tradedate, vipno, ctmno, outmark) VALUES (?, ?, ?, ?, ?)",
             {tradeno, date, vipno, ctmno, std::int64_t{outmark}});
    }
    // A line of a bill: the date and member copied from the bill as the counter does.
    struct Line {
        std::string tradeno;
        std::string goodno;
        const char* qty = "1";
        const char* price = "0";
        const char* points = "0"; // signed points per unit
        std::string goodno2{};    // the points item
    };
    void line(const Line& l)
    {
        const int pkno = ++pkno_;
        auto bill =
            store->conn->query("SELECT tradedate, ctmno FROM outp WHERE tradeno = ?", {l.tradeno});
        std::string date, ctmno;
        if (bill->next()) {
            date = db::asText(bill->value(0));
            ctmno = db::asText(bill->value(1));
        }
        exec("INSERT INTO opitem (tradeno, pkno, line_no, tradedate, ctmno, goodno, goodno2, "
             "tradeqty, saleprice, pointqty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {l.tradeno, std::int64_t{pkno}, std::int64_t{pkno}, date, ctmno, l.goodno, l.goodno2,
              dec(l.qty), dec(l.price), dec(l.points)});
    }
    // A line without its bill, or of a bill of another member: everything given.
    void looseLine(const std::string& tradeno, const std::string& date, const std::string& ctmno,
                   const std::string& goodno, const char* qty, const char* points)
    {
        const int pkno = ++pkno_;
        exec("INSERT INTO opitem (tradeno, pkno, line_no, tradedate, ctmno, goodno, tradeqty, "
             "pointqty) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {tradeno, std::int64_t{pkno}, std::int64_t{pkno}, date, ctmno, goodno, dec(qty),
              dec(points)});
    }
    void note(const std::string& tradeno, const std::string& date, const std::string& vipno,
              const std::string& ctmno, const char* points, const std::string& pgoodno = {})
    {
        exec("INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, pointqty, pgoodno) VALUES "
             "(?, ?, ?, ?, ?, ?)",
             {tradeno, date, vipno, ctmno, dec(points), pgoodno});
    }

    // The texts of the boxes shown so far.
    QStringList shown()
    {
        QStringList out;
        for (const auto& m : msgs->shown())
            out << m.text;
        return out;
    }
    // The rows the last plain export handed out.
    std::vector<QMap<QString, QString>> exportedRows()
    {
        if (exported.isEmpty())
            return {};
        return csvRows(exported.last(), &fields);
    }
    // Whether the session's scratch table `name` still exists.
    bool scratchExists(const QString& name)
    {
        const std::string n = name.toLower().toStdString();
        const std::string sql =
            GetParam() == db::Engine::Sqlite
                ? "SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = ?"
                : "SELECT count(*) FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
                  "WHERE s.oid = pg_my_temp_schema() AND c.relname = ?";
        return db::asInt(store->conn->scalar(sql, {n}).value_or(db::Value{})) > 0;
    }

    std::unique_ptr<TestStore> store;
    QStringList exported;
    QStringList fields; // of the last export read
    framework::FileOpener previousOpener;
    core::ScopedScriptedMessages msgs;

private:
    int pkno_ = 0;
};

} // namespace memberpos::test

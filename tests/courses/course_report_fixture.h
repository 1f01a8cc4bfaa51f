/*
 * Fills a store with members, bills, lines, schedules and lessons, and turns a report's plain
 * export back into rows a test can compare. A test writes its data with bill, line, schedule and
 * lesson, then runs the report; the file opener installed by SetUp notes the path of each file
 * instead of opening it. exportedRows then parses the newest of those files and leaves its column
 * names in fields. The opener and the globals are shared by the process, so TearDown restores the
 * opener and clears _xur.
 */
#pragma once
// What the course report tests stand on: a store of either engine with the store and
// membership databases, members, goods, teachers, schedules and lessons, bills and their
// lines written as the class check-ins store them, and the rows a report hands its layout
// read back from the plain export of the report toolbar.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "courses/register.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/reportrun.h"
#include "input/adjustwindow.h"
#include "masters/register.h"
#include "support/forms.h"
#include "support/goods_fixture.h"
#include "support/store.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace memberpos::test {

class CourseReportTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "cr");
        store->start({database::stDatabase(), database::mpDatabase()});
        auto& g = core::globals();
        g._xtoday = QDate(2024, 5, 20);
        g._xtemppath = store->work.file(QStringLiteral("temp")) + QLatin1Char('/');
        QDir().mkpath(store->work.file(QStringLiteral("temp")));
        QDir().mkpath(store->work.file(QStringLiteral("prg")));
        core::setMark(core::marks::date_type, QStringLiteral("2"));
        core::setMark(core::marks::qty_decimals, QStringLiteral("0"));
        static const bool registered = [] {
            masters::registerMastersForms();
            courses::registerCoursesForms();
            input::registerAdjustWindows();
            return true;
        }();
        (void)registered;
        // The replacement reports success, so the export goes on as if the file had been opened.
        // It captures this, which is why the former opener must be back in place before the
        // fixture is destroyed.
        previousOpener = framework::setFileOpener([this](const QString& path) {
            exported << path;
            return true;
        });
        for (const char* m : {"M1", "M2", "M3"})
            store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (?, ?)",
                              {std::string(m), "會員" + std::string(m)});
    }
    void TearDown() override
    {
        // Done before the store goes, so no later call can reach the lambda of a finished test.
        framework::setFileOpener(previousOpener);
        // SetUp does not touch _xur, so what a test put there would carry over into the next one.
        core::globals()._xur.clear();
        store.reset();
    }

    // One date fills both tradedate and tradedate2, so a report gives the same result whichever of
    // the two it filters on.
    void bill(const std::string& tradeno, const std::string& vipno, int outmark,
              const std::string& date, const std::string& ckindno = {})
    {
        store->conn->exec("INSERT INTO outp (tradeno, vipno, outmark, tradedate, tradedate2, "
                          "ckindno, tkname) VALUES (?, ?, ?, ?, ?, ?, '排課前台')",
                          {tradeno, vipno, std::int64_t{outmark}, date, date, ckindno});
    }
    // The defaults describe one lesson that costs one point. scno and scpkno name the schedule and
    // the lesson key that the line belongs to; left out, they are blank and 0. A second line on
    // the same bill needs its own pkno, as nothing here numbers the lines.
    struct Line {
        std::string tradeno;
        int pkno = 1;
        std::string ctmno;
        std::string goodno;
        int qty = 1;
        std::string points = "-1";
        std::string date;
        std::string scno;
        int scpkno = 0;
        std::string teacher;
    };
    void line(const Line& l)
    {
        // pkno is written as line_no too. points is dereferenced after parsing, so it must be a
        // valid decimal such as "-1" or "-2.5".
        store->conn->exec("INSERT INTO opitem (tradeno, pkno, line_no, ctmno, goodno, tradeqty, "
                          "pointqty, tradedate, scno, scpkno, mpteacher) VALUES (?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?)",
                          {l.tradeno, std::int64_t{l.pkno}, std::int64_t{l.pkno}, l.ctmno, l.goodno,
                           std::int64_t{l.qty}, *text::Decimal::parse(l.points), l.date, l.scno,
                           std::int64_t{l.scpkno}, l.teacher});
    }
    void schedule(const std::string& tradeno, const std::string& kind)
    {
        // The date and imaxno are fixed and do not follow the lessons added later.
        store->conn->exec("INSERT INTO schclass (tradeno, tradedate, skind, imaxno) VALUES (?, "
                          "'2024-05-01', ?, 9)",
                          {tradeno, kind});
    }
    void lesson(const std::string& tradeno, int pkno, const std::string& from,
                const std::string& to, const std::string& date = "2024-05-06")
    {
        store->conn->exec("INSERT INTO schclassi (tradeno, line_no, pkno, datadate, btime, "
                          "etime) VALUES (?, ?, ?, ?, ?, ?)",
                          {tradeno, std::int64_t{pkno}, std::int64_t{pkno}, date, from, to});
    }

    // The rows of the last plain export: each a map of field to text.
    std::vector<QMap<QString, QString>> exportedRows()
    {
        std::vector<QMap<QString, QString>> out;
        // With no export made, the result is empty and fields keeps what an earlier call left in
        // it.
        if (exported.isEmpty())
            return out;
        QFile csv(exported.last());
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value
        // and cannot be used in a function that returns one.
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
        QString head = lines.value(0);
        // Without this the byte order mark would stay glued to the first column name, and looking
        // that field up by its plain name would find nothing.
        if (head.startsWith(QChar(0xFEFF)))
            head.remove(0, 1);
        // Plain split with no handling of quotes, so keep commas and line breaks out of the names
        // and texts a report test stores.
        fields = head.split(u',');
        for (const QString& l : lines.mid(1)) {
            // The line end after the last row leaves an empty piece behind the split, which is no
            // row.
            if (l.isEmpty())
                continue;
            const QStringList v = l.split(u',');
            QMap<QString, QString> row;
            // Driven by the head: with columns a,b,c a row "1,2" gives c an empty text, and values
            // beyond the last column are dropped.
            for (qsizetype i = 0; i < fields.size(); ++i)
                row.insert(fields[i], v.value(i));
            out.push_back(row);
        }
        return out;
    }

    std::unique_ptr<TestStore> store;
    // Paths in the order the files were handed to the opener; only the last one is read.
    QStringList exported;
    QStringList fields; // of the last export read
    framework::FileOpener previousOpener;
    core::ScopedScriptedMessages msgs;
};

} // namespace memberpos::test

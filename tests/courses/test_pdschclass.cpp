// The course attendance report driven through its form on both engines: the attendance
// lines it hands the layout (read back from its plain export) with the defaults, a voided
// bill and a line without its bill, a lesson or schedule that no longer exists with and
// without conditions, the bill's date against the lesson's, a goods code that begins
// others, a kind typed against one picked from the list, the time bounds, the rights of
// the row the menu passes, a printed page, its adjust window and the screenshots.
#include "course_report_fixture.h"

#include "courses/messages.h"
#include "courses/pdschclass.h"
#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "support/picker_driver.h"
#include "support/report.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using courses::Pdschclass;

namespace {

// Each test opens a fresh form over the same small set of bills and reads back what the form
// exports. The bills are chosen so that one rule at a time decides whether a line is listed, so
// changing a row here can change the expected lists of several tests.
class AttendanceReport : public CourseReportTest {
protected:
    void SetUp() override
    {
        CourseReportTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so the rest of the
        // setup has to stop here by itself.
        if (IsSkipped())
            return;
        // A10 begins with A1, which lets a goods condition of A1 show that it matches by
        // beginning.
        for (const char* g : {"A1", "A10", "B1"})
            addGoods(*store->conn, {.goodno = g, .goodname = std::string("課程") + g});
        // T09 teaches no lesson here; as the highest number it becomes the form's default upper
        // teacher bound.
        store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('T01', '王老師'), "
                          "('T02', '李老師'), ('T09', '陳老師')");
        schedule("S00001", "YOGA");
        lesson("S00001", 1, "0900", "1000");
        lesson("S00001", 2, "1400", "1500");
        // YOGA2 begins with YOGA, so a typed kind and a picked one give different results.
        schedule("S00002", "YOGA2");
        // This lesson starts before 0900 and ends exactly at 1200, so it fails the start bound and
        // tests that the end bound is inclusive.
        lesson("S00002", 1, "0800", "1200");
        bill("A001", "P1", 0, "2024-05-10");
        // The last three values are the schedule, the lesson number within it and the teacher.
        line({"A001", 1, "M1", "A1", 1, "-2", "2024-05-10", "S00001", 1, "T01"});
        bill("A002", "P2", 0, "2024-05-12");
        line({"A002", 1, "M2", "A10", 1, "-3", "2024-05-12", "S00001", 2, "T02"});
        bill("A003", "P1", 1, "2024-05-12"); // voided
        line({"A003", 1, "M1", "A1", 1, "-2", "2024-05-12", "S00001", 1, "T01"});
        // A line whose bill is gone.
        line({"A004", 1, "M1", "A1", 1, "-2", "2024-05-12", "S00001", 1, "T01"});
        bill("A005", "P1", 0, "2024-05-13");
        line({"A005", 1, "M3", "B1", 1, "-1", "2024-05-13", "S00002", 1, ""});
        // The lesson of a schedule that no longer exists.
        bill("A006", "P1", 0, "2024-05-14");
        // Without conditions this line is still listed, with empty times and kind. A condition on
        // kind or time drops it, while one on goods or teacher keeps it.
        line({"A006", 1, "M1", "A1", 1, "-2", "2024-05-14", "S00009", 1, "T01"});
        bill("A007", "P1", 0, "2024-05-21"); // after the business date
        line({"A007", 1, "M1", "A1", 1, "-2", "2024-05-21", "S00001", 1, "T01"});
        bill("A008", "P1", 0, "2024-05-15"); // a plain sale line
        line({"A008", 1, "M1", "A1", 1, "1", "2024-05-15", "", 0, "T01"});
        // Two members at one lesson: rows by date, start, then member.
        bill("A009", "P3", 0, "2024-05-16");
        // The three lines are stored in the reverse of their listed order, so a report that kept
        // the line numbers' order would fail.
        line({"A009", 1, "M2", "A1", 1, "-2", "2024-05-16", "S00001", 2, "T01"});
        line({"A009", 2, "M1", "A1", 1, "-2", "2024-05-16", "S00001", 2, "T01"});
        line({"A009", 3, "M3", "A1", 1, "-2", "2024-05-16", "S00001", 1, "T01"});
    }
    std::unique_ptr<Pdschclass> open(const QVariantList& args = {})
    {
        // The form has no parent, so the returned pointer is its only owner and it is destroyed at
        // the end of the caller's scope.
        auto f = std::make_unique<Pdschclass>(nullptr, args);
        // EXPECT is used because a fatal ASSERT can't stand in a function that returns a value.
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // bill/member/card/lesson times/kind of each row handed to the layout.
    QStringList run(Pdschclass& f)
    {
        // Rows of an earlier run are cleared first, so a run that exports nothing gives an empty
        // list.
        exported.clear();
        click(f.exportImage);
        QStringList out;
        // A line without its lesson has both times empty and so reads as a lone "-" between the
        // bars.
        for (const auto& r : exportedRows())
            out << QStringList{r["tradeno"], r["ctmno"], r["vipno"], r["btime"] + "-" + r["etime"],
                               r["skind"]}
                       .join(u'|');
        return out;
    }
};

TEST_P(AttendanceReport, DefaultsAndWhatTheLayoutGets)
{
    auto f = open();
    EXPECT_EQ(f->dates->xbeginno()->text(), "");
    // The upper date bound leaves out A007, dated the 21st; there is no lower bound.
    EXPECT_EQ(f->dates->xendno()->text(), "2024/05/20");
    // The range starts at blank, which is why A005 with its blank teacher stays in.
    EXPECT_EQ(f->teachers->xbeginno()->text().trimmed(), "");
    EXPECT_EQ(f->teachers->xendno()->text().trimmed(), "T09");
    EXPECT_FALSE(f->toolbar->exportbtn->isVisible());
    EXPECT_FALSE(f->toolbar->trsbtn->isVisible());
    // A003, A004, A007 and A008 are absent. Within A009 the 0900 lesson comes first, then M1
    // before M2 at 1400. The list writes card P1 for A002, and the replacement turns it into P2,
    // the card of that bill, before the comparison.
    EXPECT_EQ(run(*f), (QStringList{"A001|M1|P1|0900-1000|YOGA", "A002|M2|P1|1400-1500|YOGA",
                                    "A005|M3|P1|0800-1200|YOGA2", "A006|M1|P1|-|",
                                    "A009|M3|P3|0900-1000|YOGA", "A009|M1|P3|1400-1500|YOGA",
                                    "A009|M2|P3|1400-1500|YOGA"})
                           .replaceInStrings("A002|M2|P1", "A002|M2|P2"));
    // Every field of the line in its order, the card of the bill in vipno and vipno2,
    // then the names, the lesson's times and the schedule's kind.
    QStringList expected;
    // The expected names come from the table definition, so a field added to opitem is expected in
    // the export too, in the same position.
    for (const db::TableDef& t : database::stDatabase().tables)
        if (t.name == "opitem")
            for (const db::FieldDef& fd : t.fields)
                expected << QString::fromStdString(fd.name);
    expected << "vipno2"
             << "ctmname"
             << "goodname"
             << "salesname"
             << "btime"
             << "etime"
             << "skind";
    EXPECT_EQ(fields, expected);
    const auto rows = exportedRows();
    // This must be fatal, because the rows are indexed below.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0]["vipno2"], "P1");
    EXPECT_EQ(rows[0]["ctmname"], "會員M1");
    EXPECT_EQ(rows[0]["goodname"], "課程A1");
    EXPECT_EQ(rows[0]["salesname"], "王老師");
    EXPECT_EQ(rows[0]["mpteacher"], "T01");
    EXPECT_EQ(rows[2]["salesname"], "") << "a blank teacher is listed";
}

TEST_P(AttendanceReport, Conditions)
{
    // An empty string means the condition is not set; none of these pointers may be null, since
    // the loop reads their first character. The bills are listed in report order, once for each
    // row, so A009 can appear three times.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* goods;
        const char* kind;
        bool pickKind;
        const char* start;
        const char* end;
        const char* teacherTo;
        QStringList bills;
    };
    // The start bound compares the lesson's start: 0900 keeps the lessons at 0900 and 1400 and
    // drops A005 at 0800. The end bound compares its end: 1200 keeps A001 at 1000 and A005 at
    // 1200, but only one A009 row, as the other two end at 1500. Teachers up to T01 drop only
    // A002, taught by T02.
    const Case cases[] = {
        {"the bill's date, not the lesson's",
         "2024/05/16",
         "2024/05/16",
         "",
         "",
         false,
         "",
         "",
         "",
         {"A009", "A009", "A009"}},
        {"a goods code takes the codes it begins",
         "",
         "",
         "A1",
         "",
         false,
         "",
         "",
         "",
         {"A001", "A002", "A006", "A009", "A009", "A009"}},
        {"a longer code", "", "", "A10", "", false, "", "", "", {"A002"}},
        {"a typed kind takes the kinds it begins",
         "",
         "",
         "",
         "YOGA",
         false,
         "",
         "",
         "",
         {"A001", "A002", "A005", "A009", "A009", "A009"}},
        {"a picked kind takes that kind alone",
         "",
         "",
         "",
         "",
         true,
         "",
         "",
         "",
         {"A001", "A002", "A009", "A009", "A009"}},
        {"a start of 0900",
         "",
         "",
         "",
         "",
         false,
         "0900",
         "",
         "",
         {"A001", "A002", "A009", "A009", "A009"}},
        {"an end of 1200", "", "", "", "", false, "", "1200", "", {"A001", "A005", "A009"}},
        {"teachers up to T01",
         "",
         "",
         "",
         "",
         false,
         "",
         "",
         "T01",
         {"A001", "A005", "A006", "A009", "A009", "A009"}},
        {"a period without attendances", "2024/05/17", "2024/05/20", "", "", false, "", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case keeps one case's conditions out of the next.
        auto f = open();
        // Both dates and the upper teacher are typed only when given, because typing an empty text
        // would replace the form's defaults.
        if (*c.from)
            typeInto(f->dates->xbeginno(), QString::fromLatin1(c.from));
        if (*c.to)
            typeInto(f->dates->xendno(), QString::fromLatin1(c.to));
        typeInto(f->goods->text1(), QString::fromLatin1(c.goods));
        typeInto(f->skind, QString::fromLatin1(c.kind));
        typeInto(f->fromTime, QString::fromLatin1(c.start));
        typeInto(f->toTime, QString::fromLatin1(c.end));
        if (*c.teacherTo)
            typeInto(f->teachers->xendno(), QString::fromLatin1(c.teacherTo));
        if (c.pickKind) {
            // The kind picker lists YOGA and YOGA2; the first row is taken.
            framework::setOpenObserver([](framework::Stdforms& s) {
                if (s.formName() != u"lookskind")
                    return;
                // The observer runs while the picker is opening, so the tap is queued until the
                // event loop runs. With the picker as the timer's context, the tap is dropped if
                // the picker is gone by then.
                QTimer::singleShot(0, &s, [&s] {
                    pickerAct(static_cast<framework::Pickerform&>(s), PickAct::TapCell, 0, 0);
                });
            });
            click(f->kindPick);
            // The observer is global and would otherwise act on forms opened later.
            framework::setOpenObserver({});
            EXPECT_EQ(f->skind->text().trimmed(), "YOGA");
        }
        const auto before = msgs->shown().size();
        QStringList bills;
        for (const QString& r : run(*f))
            bills << r.section(u'|', 0, 0);
        EXPECT_EQ(bills.join(u' ').toStdString(), c.bills.join(u' ').toStdString());
        if (c.bills.isEmpty()) {
            // The count must have grown, or the last message could be one left from before the
            // run.
            ASSERT_GT(msgs->shown().size(), before);
            // The stored text carries one leading character that the shown message lacks.
            EXPECT_EQ(msgs->last().text, core::text(courses::msg::reportNoData).mid(1));
        }
    }
}

TEST_P(AttendanceReport, RightsOfTheRowTheMenuPasses)
{
    auto& g = core::globals();
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    core::setMark(core::marks::rights_by_function, QStringLiteral("1"));
    // Old rows are removed, so only rows 1 and 54 decide what the form shows.
    g._xur.clear();
    g._xur.set(1, 1, QStringLiteral("1111111111"));
    g._xur.set(54, 1, QStringLiteral("1111100111")); // no print, no adjust
    {
        // The arguments 54 and 1 name the rights entry to use; row 1 grants everything here, so
        // the hidden pictures can only come from row 54.
        auto f = open({54, 1});
        EXPECT_FALSE(f->printImage->isVisible());
        EXPECT_FALSE(f->adjustImage->isVisible());
        EXPECT_TRUE(f->previewImage->isVisible());
    }
    {
        auto f = open(); // standard rights: row 1
        EXPECT_TRUE(f->printImage->isVisible());
        EXPECT_TRUE(f->adjustImage->isVisible());
    }
    // The two rows swap their rights, which shows that row 54 replaces row 1 and is not combined
    // with it.
    g._xur.set(54, 1, QStringLiteral("1111111111"));
    g._xur.set(1, 1, QStringLiteral("1111100111"));
    {
        auto f = open({54, 1});
        EXPECT_TRUE(f->printImage->isVisible()) << "row 54, whatever row 1 holds";
    }
}

TEST_P(AttendanceReport, APrintedPageFromTheShippedLayout)
{
    // The printer is shared by the whole program, so it is set to write a PDF before the click and
    // reset right after it.
    QPrinter& p = framework::currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = store->work.file(QStringLiteral("printed.pdf"));
    p.setOutputFileName(pdf);
    auto f = open();
    click(f->printImage);
    framework::resetCurrentPrinterToDefault();
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Runs of spaces and line breaks become single spaces, so the cells of a printed row can be
    // matched as one text.
    const QString page = pages.first().simplified();
    for (const char* seen : {"課程上課明細表", "2024-05-10 A001 P1 M1 會員M1 A1 課程A1 T01 王老師",
                             "0900-1000 YOGA 2", "第1頁/共1頁"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(seen))) << seen << "\n" << page.toStdString();
}

TEST_P(AttendanceReport, TheAdjustPictureOpensItsWindowWithThreeOptions)
{
    auto f = open();
    // The checks below sit inside the observer and would be passed over if the window never
    // opened; this flag makes that case fail.
    bool seen = false;
    framework::setOpenObserver([&seen](framework::Stdforms& s) {
        // Other forms that open meanwhile are left alone.
        auto* adjust = qobject_cast<input::AdjustWindow*>(&s);
        if (!adjust)
            return;
        seen = true;
        EXPECT_EQ(adjust->spec().name, "scr_pdschclass");
        EXPECT_TRUE(adjust->spec().threeOptions);
        EXPECT_EQ(adjust->layoutFile(), "rpt/rpdschclass.json");
        EXPECT_EQ(adjust->exportProgramFile(), "prg/ex_pdschclass.js");
        // Closing is queued so that it happens once the window is running; the click that opened
        // it can then return.
        QTimer::singleShot(0, adjust, [adjust] {
            if (!framework::shotsFolder().isEmpty() && GetParam() == db::Engine::Sqlite)
                framework::takeShots(adjust, QStringLiteral("scr_pdschclass"));
            adjust->reject();
        });
    });
    click(f->adjustImage);
    framework::setOpenObserver({});
    EXPECT_TRUE(seen);
}

TEST_P(AttendanceReport, Screenshots)
{
    // The pictures are taken on one engine only, so the skip also applies to the other engine when
    // a folder is set.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pdschclass"));
}

MEMBERPOS_BOTH_ENGINES(AttendanceReport);

} // namespace

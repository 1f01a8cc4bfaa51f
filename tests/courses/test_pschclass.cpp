// The schedule print on both engines, printed to PDF through its picture: the stored
// lessons in date order with their names (empty for codes no longer on file), never the
// schedule form's unsaved buffers, and a schedule without lessons refused.
#include "courses/pschclass.h"
#include "courses/register.h"
#include "courses/schclass_form.h"
#include "framework/prtseter.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/register.h"
#include "schedule_fixture.h"
#include "support/report.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

using namespace memberpos;
using namespace memberpos::framework;
using courses::Pschclass;
using memberpos::test::click;
using memberpos::test::Strings;

namespace {

class PschclassTest : public test::ScheduleTest {
protected:
    void SetUp() override
    {
        ScheduleTest::SetUp();
        if (IsSkipped())
            return;
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
        addSchedule("S00001", 4, "瑜珈");
        store->conn->exec("UPDATE schclass SET bsdate = '2024-05-01', esdate = '2024-05-31'");
        // Numbered one way, dated another; lesson 3 names a course and a teacher since gone.
        addLesson("S00001", "1", 1, "2024-05-09", "C01");
        addLesson("S00001", "2", 2, "2024-05-07", "C02");
        addLesson("S00001", "3", 3, "2024-05-08", "GONE");
        addLesson("S00001", "4", 4, "2024-05-07", "C01");
        store->conn->exec("UPDATE schclassi SET salesno = 'T01' WHERE pkno = 1");
        store->conn->exec("UPDATE schclassi SET salesno = 'NOBODY' WHERE pkno = 3");
    }

    // The detail lines of the printed PDF (those that begin with a lesson number).
    QStringList printed(Pschclass& f)
    {
        QFile::remove(pdf);
        click(f.printImage);
        QStringList out;
        if (!QFile::exists(pdf))
            return out;
        for (const QString& page : test::pdfPages(pdf))
            for (QString line : page.split(u'\n')) {
                line = line.simplified();
                if (QRegularExpression(QStringLiteral("^\\d\\.\\d ")).match(line).hasMatch())
                    out << line;
            }
        return out;
    }

    QString pdf;
};

} // namespace

TEST_P(PschclassTest, StoredLessonsInDateOrderWithTheirNames)
{
    // The schedule form holds an unsaved change meanwhile: the print shows what is stored.
    courses::SchclassForm form;
    ASSERT_TRUE(test::showAndActivate(form));
    click(form.toolbar1->editbtn);
    test::typeCell(form.xbrowse1, 0, courses::kColBtime, QStringLiteral("0700"));

    Pschclass f(nullptr, {QStringLiteral("S00001")});
    ASSERT_TRUE(test::showAndActivate(f));
    EXPECT_FALSE(f.tradeno->isEnabled());
    EXPECT_EQ(f.tradeno->text(), QStringLiteral("S00001"));
    framework::takeShots(&f, QStringLiteral("pschclass"));
    const QStringList lines = printed(f);
    for (const auto& m : msgs->shown())
        EXPECT_NE(m.kind, core::MessageKind::Stop) << m.text.toStdString();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("2.0 2024-05-07 C02 有氧 0 2"),
                                  QStringLiteral("4.0 2024-05-07 C01 瑜珈 0 4"),
                                  QStringLiteral("3.0 2024-05-08 GONE NOBODY 0 3"),
                                  QStringLiteral("1.0 2024-05-09 C01 瑜珈 T01 王老師 0 1")}));
    QString all;
    for (const QString& page : test::pdfPages(pdf))
        all += page;
    EXPECT_TRUE(all.contains(QStringLiteral("2024-05-01 ~ 2024-05-31"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("S00001")));
}

TEST_P(PschclassTest, NoLessonsNothingPrinted)
{
    addSchedule("S00002", 0);
    for (const char* number : {"S00002", "S09999"}) {
        Pschclass f(nullptr, {QLatin1String(number)});
        ASSERT_TRUE(test::showAndActivate(f));
        EXPECT_TRUE(printed(f).isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(msgs->last().text, QStringLiteral("無此資料"));
        EXPECT_EQ(msgs->last().kind, core::MessageKind::Stop);
        EXPECT_TRUE(f.isVisible());
    }
}

// The schedule form's 列印 opens the print on the current schedule.
TEST_P(PschclassTest, OpenedFromTheScheduleForm)
{
    QString shown;
    drivers["pschclass"] = [&shown](Stdforms& s) {
        shown = static_cast<Pschclass&>(s).tradeno->text();
        s.reject();
    };
    courses::SchclassForm form;
    ASSERT_TRUE(test::showAndActivate(form));
    click(form.funbar->prnbtn);
    EXPECT_EQ(shown, QStringLiteral("S00001"));
}

// Both adjust windows: the schedule form's edits its screen program only, the print's its
// layout, its screen program and its export program.
TEST_P(PschclassTest, AdjustWindows)
{
    QStringList options;
    for (const char* name : {"scr_schclass", "scr_pschclass"}) {
        drivers[QLatin1String(name)] = [&options, name](Stdforms& s) {
            auto& w = static_cast<input::AdjustWindow&>(s);
            options << QLatin1String(name) + QStringLiteral(":") + w.layoutFile() +
                           QStringLiteral(":") + w.startupProgramFile() + QStringLiteral(":") +
                           w.exportProgramFile();
            framework::takeShots(&w, QLatin1String(name));
            s.reject();
        };
    }
    courses::SchclassForm form;
    ASSERT_TRUE(test::showAndActivate(form));
    click(form.funbar->adjbtn);
    Pschclass f(nullptr, {QStringLiteral("S00001")});
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.adjustImage);
    ASSERT_EQ(options.size(), 2);
    EXPECT_TRUE(options[0].startsWith(QStringLiteral("scr_schclass:"))) << options[0].toStdString();
    EXPECT_TRUE(options[1].contains(QStringLiteral("rpschclass"))) << options[1].toStdString();
    EXPECT_TRUE(options[1].contains(QStringLiteral("ex_pschclass"))) << options[1].toStdString();
}

MEMBERPOS_BOTH_ENGINES(PschclassTest);

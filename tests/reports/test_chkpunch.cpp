// The attendance inquiry on both engines, over records the punch clock wrote: an open
// record, a shift across midnight under its clock-in date, A1 also taking A10 (chosen in
// the staff picker), a staff member no longer on file, a second query that finds nothing
// keeping the first one's rows for the print, the date bounds, the shown toolbar, and the
// screenshots.
#include "report_fixture.h"

#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "reports/chkpunch.h"
#include "support/picker_driver.h"
#include "users/punch.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using reports::Chkpunch;

namespace {

class Attendance : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        exec("INSERT INTO sales (salesno, salesname) VALUES ('A1', '甲'), ('A10', '乙'), "
             "('B1', '丙')");
        db::Connection& c = *store->conn;
        const auto at = [](int day, int h, int m) {
            return QDateTime(QDate(2024, 5, day), QTime(h, m));
        };
        using users::PunchOutcome;
        ASSERT_EQ(users::punchIn(c, "A1", at(1, 9, 0), "早"), PunchOutcome::Done);
        ASSERT_EQ(users::punchOut(c, "A1", at(1, 18, 0)), PunchOutcome::Done);
        ASSERT_EQ(users::punchIn(c, "A10", at(2, 22, 0), "夜"), PunchOutcome::Done);
        ASSERT_EQ(users::punchOut(c, "A10", at(3, 6, 30)), PunchOutcome::Done);
        ASSERT_EQ(users::punchIn(c, "B1", at(3, 8, 0), "早"), PunchOutcome::Done); // still in
        ASSERT_EQ(users::punchIn(c, "X9", at(1, 10, 0), "早"), PunchOutcome::Done);
        ASSERT_EQ(users::punchOut(c, "X9", at(1, 12, 0)), PunchOutcome::Done);
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
    }
    std::unique_ptr<Chkpunch> open()
    {
        auto f = std::make_unique<Chkpunch>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    static QStringList cells(Chkpunch& f)
    {
        QStringList out;
        const QAbstractItemModel* m = f.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c)
                row << m->data(m->index(r, c)).toString().trimmed();
            out << row.join(u'|');
        }
        return out;
    }
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }
    QString pdf;
};

TEST_P(Attendance, RecordsAsTheClockStoredThem)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), "出勤明細查詢作業");
    EXPECT_TRUE(f->toolbar->isVisible()) << "the report toolbar stands beside the icons";
    click(f->queryImage);
    QStringList rows = cells(*f);
    ASSERT_EQ(rows.size(), 4);
    // A deleted staff member keeps his records, with an empty name; the night shift stands
    // under its clock-in date with its hours across midnight; an open record has no
    // clock-out and no hours.
    rows.sort(); // records of one date come in no particular order
    EXPECT_EQ(rows, sorted(QStringList{"A1|甲|2024-05-01|09:00|18:00|||9.00|0.00",
                                       "A10|乙|2024-05-02|22:00|06:30|||8.50|0.00",
                                       "B1|丙|2024-05-03|08:00||||0.00|0.00",
                                       "X9||2024-05-01|10:00|12:00|||2.00|0.00"}));
    // By clock-in date.
    EXPECT_EQ(cells(*f).last().left(2), "B1");

    // A second date before the first finds nothing.
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/05/03"));
    typeInto(f->dates->xendno(), QStringLiteral("2024/05/02"));
    click(f->queryImage);
    EXPECT_EQ(shown().last(), "查無資料");
    EXPECT_EQ(f->rows(), 4);
}

TEST_P(Attendance, StaffPrefixFromThePickerAndAnEmptyQueryKeepsTheRows)
{
    auto f = open();
    framework::setOpenObserver([](framework::Stdforms& s) {
        if (s.formName() != u"seeksales")
            return;
        auto* picker = qobject_cast<framework::Pickerform*>(&s);
        ASSERT_NE(picker, nullptr);
        QTimer::singleShot(0, picker,
                           [picker] { pickerAct(*picker, PickAct::DoubleClickCell, 0, 0); });
    });
    click(f->staffPick);
    framework::setOpenObserver({});
    EXPECT_EQ(f->staff->text(), "A1");
    click(f->queryImage);
    QStringList rows = cells(*f);
    EXPECT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.join(u'\n').contains("A10|乙")) << rows.join(u'\n').toStdString();

    typeInto(f->staff, QStringLiteral("ZZ"));
    click(f->queryImage);
    EXPECT_EQ(shown().last(), "查無資料");
    EXPECT_EQ(cells(*f), rows);
    click(f->printImage);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString page = pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("乙")) && page.contains(QStringLiteral("甲")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("丙")));
    // The output variables are read at output time.
    EXPECT_TRUE(page.contains(QStringLiteral("ZZ")));
}

TEST_P(Attendance, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    click(f->queryImage);
    framework::takeShots(f.get(), QStringLiteral("chkpunch"));
    drivers[QStringLiteral("scr_chkpunch")] = [](framework::Stdforms& s) {
        framework::takeShots(&s, QStringLiteral("scr_chkpunch"));
        s.reject();
    };
    click(f->funbar->adjbtn);
}

MEMBERPOS_BOTH_ENGINES(Attendance);

} // namespace

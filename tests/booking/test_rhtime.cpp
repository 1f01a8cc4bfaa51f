// The peak-period form driven through its pictures, its month fields, its line grid, its
// line editor and its month fill on both engines: the proposed month key, the month fill
// of months of every length, the save's order and keys, the key checked when typed and
// inside the save, the times the door must be able to read, undo, and a month changed by
// another workstation meanwhile.
#include "booking/messages.h"
#include "booking/rhtime_form.h"
#include "booking/rhtimein.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/view.h"
#include "rhtime_fixture.h"
#include "support/layout_placement.h"
#include "support/workstations.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <cstdlib>

using namespace memberpos;
using namespace memberpos::framework;
using booking::RhtimeForm;
using memberpos::test::click;
using memberpos::test::Strings;
namespace bmsg = booking::msg;

namespace {

class RhtimeTest : public test::PeakTest {
protected:
    static QString cell(RhtimeForm& f, int row, int column)
    {
        return f.xbrowse1->model()
            ->data(f.xbrowse1->model()->index(row, column), Qt::DisplayRole)
            .toString();
    }
    // The lines the grid shows, as "number:key:date".
    static QStringList shown(RhtimeForm& f)
    {
        QStringList out;
        db::View& v = *f.lines;
        for (int r = 0; r < v.rowCount(); ++r)
            out << QString::fromStdString(
                db::asDecimal(v.valueAt(r, v.fieldIndex("line_no"))).toString(0) + ":" +
                std::to_string(db::asInt(v.valueAt(r, v.fieldIndex("pkno")))) + ":" +
                db::asText(v.valueAt(r, v.fieldIndex("datadate"))));
        return out;
    }
    // 新增 with a month key typed over the proposed one (Enter leaves the field).
    static void newMonth(RhtimeForm& f, const QString& key)
    {
        click(f.toolbar1->newbtn);
        test::typeInto(f.monthno->text1(), key);
        QTest::keyClick(f.monthno->text1(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // The month fill from the form's picture, with the times typed and OK tapped; whether
    // the fill window was still open after OK.
    bool fill(RhtimeForm& f, const QString& from, const QString& to)
    {
        bool stayedOpen = false;
        drivers[QStringLiteral("rhtimein")] = [&](framework::Stdforms& s) {
            auto& w = static_cast<booking::Rhtimein&>(s);
            test::typeInto(w.btime, from);
            test::typeInto(w.etime, to);
            click(w.okImage);
            stayedOpen = w.isVisible();
        };
        click(f.fillbtn);
        drivers.erase(QStringLiteral("rhtimein"));
        EXPECT_TRUE(test::showAndActivate(f));
        return stayedOpen;
    }
    // The line editor's fields typed and its OK tapped.
    static void editorLine(RhtimeForm& f, const QString& date, const QString& from,
                           const QString& to, const QString& rem = {})
    {
        test::typeInto(f.eDate, date);
        test::typeInto(f.eBtime->text1(), from);
        test::typeInto(f.eEtime->text1(), to);
        test::typeInto(f.eRem->text1(), rem);
        click(f.eOk);
    }
};

} // namespace

// 新增 proposes the business date's month: the ROC year zero-filled under date type '0',
// the common year under every other.
TEST_P(RhtimeTest, NewProposesTheBusinessMonthByTheDateType)
{
    struct Case {
        const char* dateType;
        const char* key;
    } const cases[] = {{"0", "010611"}, {"1", "201711"}, {"2", "201711"}, {"3", "201711"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateType);
        core::setMark(core::marks::date_type, QLatin1String(c.dateType));
        RhtimeForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        click(f.toolbar1->newbtn);
        ASSERT_EQ(f.pcondflag(), kAdding);
        EXPECT_EQ(f.monthno->text(), QLatin1String(c.key));
        EXPECT_EQ(f.xbrowse1->model()->rowCount(), 0);
        click(f.toolbar1->undobtn);
        EXPECT_EQ(f.pcondflag(), kBrowsing);
    }
    EXPECT_EQ(store->column("SELECT count(*) FROM rhtime"), Strings{"0"});
}

// The month fill makes one line a day of the month the key names (both year forms), numbered
// and keyed 1 to n, with the month's count and last key at n; empty times stay empty.
TEST_P(RhtimeTest, MonthFillMakesOneLinePerDayOfTheMonth)
{
    struct Case {
        const char* dateType;
        const char* key;
        const char* from;
        const char* to;
        int days;
    } const cases[] = {{"0", "010602", "1800", "1900", 28}, // February 2017
                       {"2", "202402", "18:00", "19:30", 29},
                       {"2", "201704", "", "", 30},
                       {"0", "010605", "0930", "1130", 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        core::setMark(core::marks::date_type, QLatin1String(c.dateType));
        RhtimeForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        newMonth(f, QLatin1String(c.key));
        EXPECT_FALSE(fill(f, QLatin1String(c.from), QLatin1String(c.to)));
        EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
        EXPECT_EQ(f.lines->rowCount(), c.days);
        EXPECT_EQ(db::asDecimal(f.head->value("day")).toString(0), std::to_string(c.days));
        EXPECT_EQ(f.day->text().trimmed(), QString::number(c.days));
        EXPECT_EQ(db::asInt(f.head->value("imaxno")), c.days);
        EXPECT_EQ(store->column("SELECT count(*) FROM rhtimei"), Strings{"0"})
            << "nothing is stored before the save";
        click(f.toolbar1->savebtn);
        EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
        const Strings stored = storedLines(c.key);
        ASSERT_EQ(int(stored.size()), c.days);
        const int year = QString::fromLatin1(c.key).left(4).toInt() +
                         (QLatin1String(c.dateType) == QLatin1String("0") ? 1911 : 0);
        const int month = QString::fromLatin1(c.key).mid(4).toInt();
        const QString span = QLatin1String(c.from) + u'-' + QLatin1String(c.to);
        EXPECT_EQ(
            stored.front(),
            ("1:1:" + QDate(year, month, 1).toString(Qt::ISODate) + u':' + span).toStdString());
        EXPECT_EQ(stored.back(), (QString::number(c.days) + u':' + QString::number(c.days) + u':' +
                                  QDate(year, month, c.days).toString(Qt::ISODate) + u':' + span)
                                     .toStdString());
        EXPECT_EQ(storedMonth(c.key), std::to_string(c.days) + "/" + std::to_string(c.days));
        store->conn->exec("DELETE FROM rhtimei");
        store->conn->exec("DELETE FROM rhtime");
    }
}

// A month whose first line holds a date asks before the fill: No keeps the lines and the
// fill window; Yes replaces them (keys start again at 1). A month whose first line has no
// date is replaced without a question.
TEST_P(RhtimeTest, MonthFillAsksBeforeReplacingDatedLines)
{
    addMonth("201711", 2, 7);
    addLine("201711", 1, 6, "2017-11-03");
    addLine("201711", 2, 7, "2017-11-04");
    {
        RhtimeForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        click(f.toolbar1->editbtn);
        msgs->answer(core::kAnswerNo);
        EXPECT_TRUE(fill(f, QStringLiteral("1800"), QStringLiteral("1900")));
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(msgs->last().text, QStringLiteral("明細有資料，是否刪除代入?"));
        EXPECT_EQ(shown(f), (QStringList{"1:6:2017-11-03", "2:7:2017-11-04"}));

        msgs->answer(core::kAnswerYes);
        EXPECT_FALSE(fill(f, QStringLiteral("1800"), QStringLiteral("1900")));
        EXPECT_EQ(f.lines->rowCount(), 30);
        EXPECT_EQ(shown(f).first(), QStringLiteral("1:1:2017-11-01"));
        click(f.toolbar1->savebtn);
        EXPECT_EQ(storedMonth("201711"), "30/30");
        EXPECT_EQ(storedLines("201711").size(), 30u);
    }
    // The first line undated: replaced without a question.
    store->conn->exec("UPDATE rhtimei SET datadate = '' WHERE line_no = 1");
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    const std::size_t before = msgs->shown().size();
    EXPECT_FALSE(fill(f, QStringLiteral("0800"), QStringLiteral("0900")));
    EXPECT_EQ(msgs->shown().size(), before);
    EXPECT_EQ(f.lines->rowCount(), 30);
}

// Right after a fill of 30 lines the line editor adds the 31st line with key 31; after its
// OK the editor is empty, so a second OK adds another line instead of overwriting.
TEST_P(RhtimeTest, EditorAddsAfterAFillAndEmptiesItself)
{
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    newMonth(f, QStringLiteral("201711"));
    fill(f, QStringLiteral("1800"), QStringLiteral("1900"));
    click(f.editorbtn);
    ASSERT_TRUE(f.editorOpen());
    EXPECT_FALSE(f.toolbar1->isVisible()) << "the line toolbar takes the record images' place";
    EXPECT_TRUE(f.lineBar->isVisible());
    editorLine(f, QStringLiteral("2017-11-30"), QStringLiteral("2000"), QStringLiteral("2100"),
               QStringLiteral("加場"));
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    ASSERT_EQ(f.lines->rowCount(), 31);
    EXPECT_EQ(shown(f).last(), QStringLiteral("31:31:2017-11-30"));
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(f.eDate), static_cast<QLineEdit*>(f.eBtime->text1()),
          static_cast<QLineEdit*>(f.eEtime->text1()), static_cast<QLineEdit*>(f.eRem->text1())})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(f.ePkno->text(), QStringLiteral("0"));
    EXPECT_EQ(f.eLineNo->text(), QStringLiteral("0"));
    editorLine(f, QStringLiteral("2017-11-29"), QStringLiteral("0930"), QStringLiteral("09:45"));
    EXPECT_EQ(f.lines->rowCount(), 32);
    EXPECT_EQ(shown(f).last(), QStringLiteral("32:32:2017-11-29"));
    click(f.closeEditorBtn);
    EXPECT_FALSE(f.editorOpen());
    EXPECT_TRUE(f.toolbar1->isVisible());
    click(f.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    const Strings stored = storedLines("201711");
    ASSERT_EQ(stored.size(), 32u);
    EXPECT_EQ(stored[30], "31:31:2017-11-30:2000-2100");
    EXPECT_EQ(stored[31], "32:32:2017-11-29:0930-09:45");
    EXPECT_EQ(storedMonth("201711"), "32/32");
    EXPECT_EQ(store->column("SELECT rem FROM rhtimei WHERE pkno = 31"), Strings{"加場"});
}

// The save orders the lines by the numbers typed into 項次 (equal numbers keep the order
// shown), numbers them 1 to n and stores them in that order; a line without a date and a
// row still numbered 0 go, and the day count counts what is kept.
TEST_P(RhtimeTest, SaveOrdersNumbersAndDropsLines)
{
    addMonth("201711", 5, 5);
    addLine("201711", 1, 1, "2017-11-01");
    addLine("201711", 2, 2, "2017-11-02");
    addLine("201711", 3, 3, "2017-11-03");
    addLine("201711", 4, 4, "2017-11-04");
    addLine("201711", 5, 5, "");
    {
        RhtimeForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        ASSERT_EQ(f.lines->rowCount(), 5);
        click(f.toolbar1->editbtn);
        ASSERT_EQ(f.pcondflag(), kEditing);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f.day->text1()));
        test::typeCell(f.xbrowse1, 0, booking::kPeakLineNo, QStringLiteral("3"));
        test::typeCell(f.xbrowse1, 1, booking::kPeakLineNo, QStringLiteral("1"));
        test::typeCell(f.xbrowse1, 2, booking::kPeakLineNo, QStringLiteral("2"));
        test::typeCell(f.xbrowse1, 3, booking::kPeakLineNo, QStringLiteral("2"));
        // A row added past the last one and never numbered.
        test::clickCell(f.xbrowse1, 4, booking::kPeakBtime);
        QTest::keyClick(f.xbrowse1->grid(), Qt::Key_Down);
        ASSERT_EQ(f.lines->rowCount(), 6);
        test::typeCell(f.xbrowse1, 5, booking::kPeakDate, QStringLiteral("2017-11-06"));
        test::typeCell(f.xbrowse1, 5, booking::kPeakLineNo, QStringLiteral("0"));
        test::typeCell(f.xbrowse1, 2, booking::kPeakDate, QStringLiteral("2017-11-13"));
        test::typeCell(f.xbrowse1, 0, booking::kPeakBtime, QStringLiteral("1700"));
        test::typeInto(f.day->text1(), QStringLiteral("9"));
        click(f.toolbar1->savebtn);
        EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
        EXPECT_EQ(f.pcondflag(), kBrowsing);
        EXPECT_EQ(f.day->text().trimmed(), QStringLiteral("4"));
    }
    EXPECT_EQ(storedLines("201711"),
              (Strings{"1:2:2017-11-02:1800-1900", "2:3:2017-11-13:1800-1900",
                       "3:4:2017-11-04:1800-1900", "4:1:2017-11-01:1700-1900"}));
    EXPECT_EQ(storedMonth("201711"), "4/6");
    // Stored in number order: the form reads them back so.
    RhtimeForm again;
    ASSERT_TRUE(test::showAndActivate(again));
    EXPECT_EQ(shown(again), (QStringList{"1:2:2017-11-02", "2:3:2017-11-13", "3:4:2017-11-04",
                                         "4:1:2017-11-01"}));
}

// The line toolbar: delete of the only line leaves the month empty and the editor cleared;
// insert on an empty month does nothing; insert and copy key their new line from imaxno.
TEST_P(RhtimeTest, LineToolbarDeletesInsertsAndCopies)
{
    addMonth("201711", 1, 4);
    addLine("201711", 1, 4, "2017-11-01");
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    click(f.editorbtn);
    ASSERT_TRUE(f.editorOpen());
    test::clickCell(f.xbrowse1, 0, booking::kPeakDate);
    EXPECT_EQ(f.eDate->text(), QStringLiteral("2017-11-01")) << "the line is loaded";
    EXPECT_EQ(f.ePkno->text(), QStringLiteral("4"));
    click(f.delLineBtn);
    EXPECT_EQ(f.lines->rowCount(), 0);
    EXPECT_TRUE(f.eDate->text().isEmpty());
    click(f.insLineBtn);
    EXPECT_EQ(f.lines->rowCount(), 0) << "insert on an empty month does nothing";

    editorLine(f, QStringLiteral("2017-11-05"), QStringLiteral("1800"), QStringLiteral("1900"));
    editorLine(f, QStringLiteral("2017-11-07"), QStringLiteral("1800"), QStringLiteral("1900"));
    EXPECT_EQ(shown(f), (QStringList{"1:5:2017-11-05", "2:6:2017-11-07"}));
    test::clickCell(f.xbrowse1, 0, booking::kPeakDate);
    click(f.insLineBtn);
    EXPECT_EQ(shown(f), (QStringList{"1:5:2017-11-05", "2:7:", "3:6:2017-11-07"}));
    EXPECT_EQ(f.ePkno->text(), QStringLiteral("7")) << "the blank line is in the editor";
    editorLine(f, QStringLiteral("2017-11-06"), QStringLiteral("1700"), QStringLiteral("1800"));
    test::clickCell(f.xbrowse1, 2, booking::kPeakDate);
    click(f.copyLineBtn);
    EXPECT_EQ(shown(f).last(), QStringLiteral("4:8:2017-11-07"));
    click(f.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(storedLines("201711"),
              (Strings{"1:5:2017-11-05:1800-1900", "2:7:2017-11-06:1700-1800",
                       "3:6:2017-11-07:1800-1900", "4:8:2017-11-07:1800-1900"}));
    EXPECT_EQ(storedMonth("201711"), "4/8");
}

// The line editor and the month fill work only while adding or editing; 修改 with no month
// at all says so and stays browsing.
TEST_P(RhtimeTest, EditorFillAndEditRefusedOutsideTheirStates)
{
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("無資料可修改，請點選新增功能"));
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    click(f.editorbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("本功能須於修改功能下才能執行!"));
    EXPECT_FALSE(f.editorOpen());
    click(f.fillbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此功能必須在新增或修改狀態下才可執行!"));
    EXPECT_FALSE(opened.contains(QStringLiteral("rhtimein")));
}

// A month key already on file is refused when typed, and again inside the save when another
// workstation stored it after the field was left; the refused month keeps its lines.
TEST_P(RhtimeTest, ExistingKeyRefusedWhenTypedAndInsideTheSave)
{
    addMonth("201710", 0, 0);
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    newMonth(f, QStringLiteral("201710"));
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_TRUE(f.monthno->text().trimmed().isEmpty());

    test::typeInto(f.monthno->text1(), QStringLiteral("201711"));
    QTest::keyClick(f.monthno->text1(), Qt::Key_Return);
    const std::size_t before = msgs->shown().size();
    fill(f, QStringLiteral("1800"), QStringLiteral("1900"));
    EXPECT_EQ(msgs->shown().size(), before);
    // Another workstation stores the month meanwhile.
    auto other = store->open();
    other->exec("INSERT INTO rhtime (monthno, day, imaxno) VALUES ('201711', 0, 0)");
    click(f.toolbar1->savebtn);
    ASSERT_GT(msgs->shown().size(), before);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(f.pcondflag(), kAdding);
    EXPECT_EQ(f.lines->rowCount(), 30) << "the buffers are kept";
    EXPECT_EQ(store->column("SELECT count(*) FROM rhtime WHERE monthno = '201711'"), Strings{"1"});
    EXPECT_EQ(store->column("SELECT count(*) FROM rhtimei"), Strings{"0"});
}

// Times the door cannot read are refused at the editor's OK, in the month fill and at the
// save, naming the line; four digits, the colon form and empty times are taken.
TEST_P(RhtimeTest, TimesTheDoorCannotReadAreRefused)
{
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    newMonth(f, QStringLiteral("201711"));
    EXPECT_TRUE(fill(f, QStringLiteral("18"), QStringLiteral("1900")));
    EXPECT_EQ(msgs->last().text, QStringLiteral("時段「18」無法辨識,請輸入 HHMM 或 HH:MM"));
    EXPECT_EQ(f.lines->rowCount(), 0);

    click(f.editorbtn);
    editorLine(f, QStringLiteral("2017-11-01"), QStringLiteral("0930"), QStringLiteral("9:3x"));
    EXPECT_EQ(msgs->last().text,
              QStringLiteral("第 1 筆明細的時段「9:3x」無法辨識,請輸入 HHMM 或 HH:MM"));
    EXPECT_EQ(f.lines->rowCount(), 0);
    const std::size_t before = msgs->shown().size();
    struct Good {
        const char* date;
        const char* from;
        const char* to;
    } const good[] = {
        {"2017-11-01", "0930", "1030"}, {"2017-11-02", "09:30", "10:30"}, {"2017-11-03", "", ""}};
    for (const Good& g : good)
        editorLine(f, QLatin1String(g.date), QLatin1String(g.from), QLatin1String(g.to));
    EXPECT_EQ(msgs->shown().size(), before);
    EXPECT_EQ(f.lines->rowCount(), 3);
    click(f.closeEditorBtn);

    // Typed into the grid, it is caught by the save.
    test::typeCell(f.xbrowse1, 1, booking::kPeakEtime, QStringLiteral("2560"));
    click(f.toolbar1->savebtn);
    EXPECT_EQ(msgs->last().text,
              QStringLiteral("第 2 筆明細的時段「2560」無法辨識,請輸入 HHMM 或 HH:MM"));
    EXPECT_EQ(f.pcondflag(), kAdding);
    EXPECT_EQ(store->column("SELECT count(*) FROM rhtime"), Strings{"0"});
    test::typeCell(f.xbrowse1, 1, booking::kPeakEtime, QStringLiteral("23:59"));
    click(f.toolbar1->savebtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(storedLines("201711"), (Strings{"1:1:2017-11-01:0930-1030",
                                              "2:2:2017-11-02:09:30-23:59", "3:3:2017-11-03:-"}));
}

// A month of more than 99 lines is refused at the save with its count; nothing is stored.
TEST_P(RhtimeTest, MonthOfMoreThan99LinesIsRefused)
{
    addMonth("201711", 0, 100);
    for (int i = 1; i <= 100; ++i)
        addLine("201711", i, i, "2017-11-01");
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    click(f.toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("本月份共 100 筆明細,超過 99 筆,無法存檔"));
    EXPECT_EQ(f.pcondflag(), kEditing);
    EXPECT_EQ(storedMonth("201711"), "0/100");
    click(f.editorbtn);
    test::clickCell(f.xbrowse1, 0, booking::kPeakDate);
    click(f.delLineBtn);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(storedMonth("201711"), "99/100");
}

// Undo after a month fill leaves the stored lines as they were.
TEST_P(RhtimeTest, UndoDiscardsAMonthFill)
{
    addMonth("201711", 2, 2);
    addLine("201711", 1, 1, "2017-11-03");
    addLine("201711", 2, 2, "2017-11-04");
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    fill(f, QStringLiteral("0800"), QStringLiteral("0900"));
    EXPECT_EQ(f.lines->rowCount(), 30);
    click(f.toolbar1->undobtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(shown(f), (QStringList{"1:1:2017-11-03", "2:2:2017-11-04"}));
    EXPECT_EQ(storedLines("201711"),
              (Strings{"1:1:2017-11-03:1800-1900", "2:2:2017-11-04:1800-1900"}));
    EXPECT_EQ(storedMonth("201711"), "2/2");
}

// Two workstations change one month: the later save meets the month changed since it was
// read and fails with the framework's message, its buffers kept.
TEST_P(RhtimeTest, MonthChangedElsewhereFailsTheSave)
{
    addMonth("201711", 1, 1);
    addLine("201711", 1, 1, "2017-11-03");
    RhtimeForm first;
    RhtimeForm second;
    ASSERT_TRUE(test::showAndActivate(first));
    click(first.toolbar1->editbtn);
    ASSERT_TRUE(test::showAndActivate(second));
    click(second.toolbar1->editbtn);
    click(second.editorbtn);
    editorLine(second, QStringLiteral("2017-11-09"), QStringLiteral("1800"),
               QStringLiteral("1900"));
    ASSERT_TRUE(test::showAndActivate(first));
    click(first.editorbtn);
    editorLine(first, QStringLiteral("2017-11-08"), QStringLiteral("1800"), QStringLiteral("1900"));
    click(first.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    ASSERT_TRUE(test::showAndActivate(second));
    click(second.toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功")))
        << msgs->last().text.toStdString();
    EXPECT_EQ(second.pcondflag(), kEditing);
    EXPECT_EQ(second.lines->rowCount(), 2);
    EXPECT_EQ(storedLines("201711"),
              (Strings{"1:1:2017-11-03:1800-1900", "2:2:2017-11-08:1800-1900"}));
}

// 刪除 asks first and removes the month with all its lines, then shows the next month.
TEST_P(RhtimeTest, DeleteRemovesTheMonthWithItsLines)
{
    addMonth("201710", 2, 2);
    addLine("201710", 1, 1, "2017-10-01");
    addLine("201710", 2, 2, "2017-10-02");
    addMonth("201711", 1, 1);
    addLine("201711", 1, 1, "2017-11-01");
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    ASSERT_EQ(f.monthno->text(), QStringLiteral("201710"));
    msgs->answer(core::kAnswerYes);
    click(f.toolbar1->delbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("是否確定刪除?"));
    EXPECT_EQ(store->column("SELECT monthno FROM rhtime"), Strings{"201711"});
    EXPECT_EQ(store->column("SELECT DISTINCT monthno FROM rhtimei"), Strings{"201711"});
    EXPECT_EQ(f.monthno->text(), QStringLiteral("201711"));
    EXPECT_EQ(shown(f), QStringList{QStringLiteral("1:1:2017-11-01")});
}

// The rights: row 1 of the login rights in the standard mode, row 40 (尖峰時段) in the
// per-function mode whatever numbers the form was opened with; a refused image is hidden.
TEST_P(RhtimeTest, RightsFromRowOneOrForty)
{
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    core::globals()._xur.set(1, 1, QStringLiteral("1011100000"));
    core::globals()._xur.set(40, 1, QStringLiteral("1100011111"));
    const std::pair<const char*, const char*> cases[] = {{"0", "1011100000"}, {"1", "1100011111"}};
    for (const auto& [byFunction, expected] : cases) {
        SCOPED_TRACE(byFunction);
        core::setMark(core::marks::rights_by_function, QLatin1String(byFunction));
        for (const QVariantList& args : {QVariantList{}, QVariantList{7, 1}}) {
            RhtimeForm f(nullptr, args);
            ASSERT_TRUE(test::showAndActivate(f));
            EXPECT_EQ(f.pUserright, QLatin1String(expected));
            const std::pair<QWidget*, int> pictures[] = {{f.toolbar1->newbtn, 2},
                                                         {f.toolbar1->seabtn, 3},
                                                         {f.toolbar1->editbtn, 4},
                                                         {f.toolbar1->delbtn, 5},
                                                         {f.funbar->prnbtn, 6}};
            for (const auto& [picture, pos] : pictures)
                EXPECT_EQ(picture->isVisibleTo(&f), expected[pos - 1] == '1')
                    << picture->objectName().toStdString();
        }
    }
}

// The form with its line editor open, and the month fill, at every touch layout.
// Opened at each touch layout, the form has the layout's size without a window frame, as
// the other touch forms do, and lies on the screen: at the menu's remembered position on the
// widest layout and centred on the others, but never with a part off the screen that the
// screen has room for (on a screen of the layout's size it covers it).
TEST_P(RhtimeTest, OpensAtTheLayoutsSizeOnTheScreenAtEveryLayout)
{
    addMonth("201711", 1, 1);
    addLine("201711", 1, 1, "2017-11-01", "1800", "1900");
    test::expectOpensOnTheScreenAtEveryLayout(
        [] {
            return std::make_unique<RhtimeForm>(nullptr, QVariantList{40, 1});
        },
        test::Placement::CentredBelowTheWidest);
}

TEST_P(RhtimeTest, Screenshots)
{
    addMonth("201711", 3, 3);
    addLine("201711", 1, 1, "2017-11-01", "1800", "1900", "週三夜間");
    addLine("201711", 2, 2, "2017-11-02");
    addLine("201711", 3, 3, "2017-11-03", "1730", "2030");
    RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    click(f.editorbtn);
    test::clickCell(f.xbrowse1, 0, booking::kPeakDate);
    framework::takeShots(&f, QStringLiteral("rhtime"));
    booking::Rhtimein in(nullptr, {QStringLiteral("201711"), QVariant::fromValue(f.head),
                                   QVariant::fromValue(f.lines)});
    framework::takeShots(&in, QStringLiteral("rhtimein"));
    SUCCEED();
}

MEMBERPOS_BOTH_ENGINES(RhtimeTest);

// ------------------------------------------------------------------ two workstations

namespace {

const char* const kWorkerVariable = "MEMBERPOS_RHTIME_WORKER";

} // namespace

// Started by the test below as a workstation of its own: adds the month 201801, passes the
// field's check, waits for the go file and saves with the save picture.
TEST(RhtimeWorker, AddsTheMonthWhenStartedAsAWorkstation)
{
    const QStringList args = test::workstationArguments(kWorkerVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of RhtimeWorkstations";
    test::addAsWorkstation<RhtimeForm>(
        args,
        [](RhtimeForm& f) {
            test::typeInto(f.monthno->text1(), QStringLiteral("201801"));
            QTest::keyClick(f.monthno->text1(), Qt::Key_Return);
            test::typeInto(f.day->text1(), QStringLiteral("0"));
        },
        {database::stDatabase(), database::mpDatabase()}, [] { booking::registerBookingForms(); });
}

class RhtimeWorkstations : public test::StoreTest {};

// Two workstations add one month at the same moment: both pass the field's check, one
// stores it, the other is refused at its save.
TEST_P(RhtimeWorkstations, TwoAddingOneMonthStoreItOnce)
{
    test::TestStore store(GetParam(), "rw");
    store.start({database::stDatabase(), database::mpDatabase()});
    QStringList outcomes;
    ASSERT_NO_FATAL_FAILURE(test::raceTwoWorkstations(store, kWorkerVariable, "RhtimeWorker.*",
                                                      QStringLiteral("站"), outcomes));
    EXPECT_EQ(outcomes,
              (QStringList{QStringLiteral("refused|此編號已存在檔內"), QStringLiteral("saved")}));
    EXPECT_EQ(store.column("SELECT count(*) FROM rhtime WHERE monthno = '201801'"), Strings{"1"});
}

MEMBERPOS_BOTH_ENGINES(RhtimeWorkstations);

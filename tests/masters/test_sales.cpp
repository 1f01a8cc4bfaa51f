// The staff master, its query and its pickers driven through their widgets on both
// engines: adding, editing (the unshown fields kept), deleting, undoing and moving; the
// number checks, also inside the save and between two workstations; the department list;
// phrases, address entry, dates and picture; the query's match rules; the pickers' choices.
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/remarkbox.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "input/calendar.h"
#include "input/register.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/addrentry.h"
#include "masters/register.h"
#include "masters/sales_form.h"
#include "masters/sales_pickers.h"
#include "platform/db/tablehelpers.h"
#include "platform/text/big5.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/picker_driver.h"
#include "support/recorded_form.h"
#include "support/store.h"
#include "support/workstations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <map>

using namespace memberpos;
using namespace memberpos::test;
using masters::Sales;

namespace {

// Enter leaves the field, and leaving is what sets off the check of a typed number. Text put in
// without it would stay unchecked until the focus moves.
void typeAndEnter(QLineEdit* box, const QString& text)
{
    typeInto(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// The form and picker answers carry the number at its full field width, so the expected value is
// padded likewise. Cell and field texts are compared trimmed or bare instead.
QString padded(const std::string& text, int width = masters::kSalesnoWidth)
{
    return QString::fromStdString(text::big5Pad(text, std::size_t(width)));
}

// Each test puts a function under a form's name in drivers, and it is run when that form opens, so
// that modal forms are worked without a user. A RecordedForm keeps the arguments of each opening
// in calls, which the tests read to see what a form was given.
class SalesTest : public ::testing::TestWithParam<db::Engine>, protected FormDriver {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "sf");
        store->start({database::stDatabase()});
        core::globals()._xtouchmode = QStringLiteral("!");
        masters::registerSalesForms();
        // The department list is the program's own, recorded; the phrase list, address
        // entry and calendar are the program's own too, left at once unless a test drives
        // them.
        masters::registerMastersForms();
        // The program's forms are registered before the recorder is made and before three of them
        // are set to leave at once, since both work on forms that already have their names.
        input::registerInputForms();
        lookdept = std::make_unique<RecordedForm>(QStringLiteral("lookdept"));
        for (const char* name : {"lookphrase", "getaddr", "calendar"})
            leaveAtOnce(QString::fromLatin1(name));
        // Comes last, when the forms and their default handling are in place; from here on an
        // opening form is driven.
        driveForms();
    }
    void TearDown() override
    {
        // Driving stops first because the functions in drivers refer to locals of a test that has
        // ended. The recorder and the registered names go next, and the store last.
        stopDrivingForms();
        lookdept.reset();
        for (const char* n : {"sales", "salessfmt", "scr_sales", "seeksales", "looksales"})
            framework::unregisterForm(QString::fromLatin1(n));
        store.reset();
    }

    // In the picker that opened: the row of staff member `number` chosen by `act`, or the
    // cancel key when no row holds it.
    static void pickNumber(framework::Stdforms& s, const QString& number, PickAct act)
    {
        // The cast to a reference throws when the form is not a picker, so a wrong form shows up
        // at once and not as a missing row.
        auto& p = dynamic_cast<framework::Pickerform&>(s);
        framework::ViewRowsModel* model = p.showgrid1()->model();
        // Cells and number are compared trimmed because either may carry padding. An empty number
        // matches no row, not even a blank one, and that is how the tests ask for a cancel.
        for (int r = 0; r < model->rowCount(); ++r)
            if (!number.trimmed().isEmpty() &&
                model->cellText(r, 0).trimmed() == number.trimmed()) {
                pickerAct(p, act, r, 0);
                return;
            }
        // Reached when no row fits. The picker still has to be closed, or the click that opened it
        // would not return.
        pickerAct(p, PickAct::CancelButton, 0, 0);
    }
    // The hire date is the same for all rows; the calendar test relies on 2020-01-02. Columns not
    // named here are left to the table's defaults.
    void addStaff(const std::string& no, const std::string& name, const std::string& tel = {},
                  const std::string& addr = {}, const std::string& dept = {})
    {
        store->conn->exec("INSERT INTO sales (salesno, salesname, tel, saddr, deptno, startdate) "
                          "VALUES (?, ?, ?, ?, ?, '2020-01-02')",
                          {no, name, tel, addr, dept});
    }
    std::vector<std::string> column(const std::string& sql) const { return store->column(sql); }
    // Returns the fields of one staff member joined by bars, for example 乙|2.5|1, and an empty
    // string when the number is not stored. The field list goes into the SQL text as it stands, so
    // it must be a plain column list; the number is bound.
    std::string row(const std::string& no, const std::string& fields) const
    {
        auto r = store->conn->query("SELECT " + fields + " FROM sales WHERE salesno = ?", {no});
        std::string out;
        while (r->next()) {
            for (int i = 0; i < r->columnCount(); ++i) {
                const db::Value v = r->value(i);
                std::string t = db::asText(v);
                // Decimals and integers are written out from their own types, so one expected
                // string serves both engines.
                if (const auto* d = std::get_if<text::Decimal>(&v))
                    t = d->toString();
                else if (const auto* n = std::get_if<std::int64_t>(&v))
                    t = std::to_string(*n);
                out += (i ? "|" : "") + t;
            }
        }
        return out;
    }

    // The caller owns the form. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value; the form is returned even when it could not be activated.
    std::unique_ptr<Sales> openSales(const QVariantList& args = {})
    {
        auto f = std::make_unique<Sales>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<RecordedForm> lookdept;
    core::ScopedScriptedMessages msgs;
};

} // namespace

// A new staff member typed and stored; the moves; an edit that keeps what the form does
// not show (commission fields, e-mail, second number).
TEST_P(SalesTest, AddsMovesAndEditsKeepingTheUnshownFields)
{
    // The row carries values in columns the form does not show. They are compared again at the end
    // of the test, after an edit that changes the name alone.
    store->conn->exec("INSERT INTO sales (salesno, salesname, comrate, stopmark, dtgno, email, "
                      "salesno2, srate) VALUES ('S001', '甲', 2.5, 1, 'DG1', 'a@b.tw', 'X9', 5)");
    auto f = openSales();
    input::Toolbar1& bar = *f->toolbar1;
    EXPECT_EQ(f->salesno->text(), QStringLiteral("S001"));
    // The form fills the screen: a window manager's title bar would push its bottom bar off.
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::FramelessWindowHint));

    click(bar.newbtn);
    ASSERT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_TRUE(f->salesno->text1()->hasFocus());
    typeAndEnter(f->salesno->text1(), QStringLiteral("S1234567890"));
    EXPECT_EQ(f->salesno->text(), QStringLiteral("S123456789")) << "ten characters, no more";
    typeInto(f->salesname->text1(), QStringLiteral("王小明"));
    // A negative rate with a decimal has to pass through the field and come back unchanged.
    typeInto(f->srate->text1(), QStringLiteral("-3.5"));
    typeInto(f->tel->text1(), QStringLiteral("02-1234"));
    typeInto(f->mobile->text1(), QStringLiteral("0912"));
    typeInto(f->emptype->text1(), QStringLiteral("正職"));
    typeInto(f->startdate->text1(), QStringLiteral("2024-03-01"));
    // Earlier than the start date on purpose: both dates are stored as typed, with no check of one
    // against the other.
    typeInto(f->leftdate->text1(), QStringLiteral("2024-01-01"));
    f->rem->setFocus();
    typeText(f->rem, QStringLiteral("收銀"));
    click(bar.savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    // The second part of the expected text is the unshown fields of a new row: two zeros, then
    // three empty texts, which leave the three bars at the end.
    EXPECT_EQ(row("S123456789", "salesname, srate, tel, mobile, emptype, startdate, leftdate, rem, "
                                "comrate, stopmark, dtgno, email, salesno2"),
              "王小明|-3.5|02-1234|0912|正職|2024-03-01|2024-01-01|收銀|0|0|||");

    click(bar.topbtn);
    EXPECT_EQ(f->salesno->text(), QStringLiteral("S001"));
    click(bar.nextbtn);
    EXPECT_EQ(f->salesno->text(), QStringLiteral("S123456789"));
    // Steps back to S001 first, so that the move to the end has somewhere to go and its result is
    // not simply the old position.
    click(bar.prevbtn);
    click(bar.endbtn);
    EXPECT_EQ(f->salesno->text(), QStringLiteral("S123456789"));
    click(bar.topbtn);
    click(bar.editbtn);
    ASSERT_EQ(f->pcondflag(), framework::kEditing);
    EXPECT_TRUE(f->salesno->text1()->isReadOnly()) << "the number is fixed while editing";
    typeInto(f->salesname->text1(), QStringLiteral("乙"));
    click(bar.savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing);
    // The name alone has changed. Had the save written the whole row from the form, the
    // commission, e-mail and second number would be blank or zero here.
    EXPECT_EQ(row("S001", "salesname, comrate, stopmark, dtgno, email, salesno2, srate"),
              "乙|2.5|1|DG1|a@b.tw|X9|5");
}

// A blank number is refused at the save; an existing one is refused and cleared whether
// typed or picked; an empty table refuses 修改 and offers no department list.
TEST_P(SalesTest, NumberChecks)
{
    {
        // This form gets a block of its own because it has to open on an empty table; the second
        // one opens after S001 is stored.
        auto f = openSales();
        click(f->toolbar1->editbtn);
        EXPECT_EQ(msgs->last().text, QStringLiteral("無資料可修改，請點選新增功能"));
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
        click(f->toolbar1->newbtn);
        // No department code is stored yet, so a message takes the place of the list, and the
        // recorder shows that the list was not opened at all.
        click(f->deptSearch);
        EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
        EXPECT_TRUE(lookdept->calls.isEmpty());
        typeInto(f->salesname->text1(), QStringLiteral("無號"));
        click(f->toolbar1->savebtn);
        EXPECT_EQ(msgs->last().text, QStringLiteral("員工代號無法為空白,故不可存檔"));
        EXPECT_EQ(f->pcondflag(), framework::kAdding);
        // The refused save leaves the typed name in place, so the user has only the number to add.
        EXPECT_EQ(f->salesname->text(), QStringLiteral("無號"));
        EXPECT_EQ(column("SELECT count(*) FROM sales"), std::vector<std::string>{"0"});
    }
    addStaff("S001", "甲");
    auto f = openSales();
    click(f->toolbar1->newbtn);
    typeAndEnter(f->salesno->text1(), QStringLiteral("S001"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_TRUE(f->salesno->text().isEmpty());

    RecordedForm seeksales(QStringLiteral("seeksales"));
    drivers["seeksales"] = [](framework::Stdforms& s) {
        pickNumber(s, QStringLiteral("S001"), PickAct::TapCell);
    };
    // The same refusal has been shown once already, so its text alone would prove nothing. The
    // count shows that the picked number brings a message of its own.
    const std::size_t before = msgs->shown().size();
    f->salesno->text1()->setFocus();
    QTest::keyClick(f->salesno->text1(), Qt::Key_F2);
    ASSERT_EQ(seeksales.calls.size(), 1);
    // The picker has only filled the field so far; the number is still there and the check has yet
    // to run.
    EXPECT_EQ(f->salesno->text().trimmed(), QStringLiteral("S001"));
    // The picker took the activation with it. The form is made active again so that moving the
    // focus on the next line really leaves the number field and sets off its check.
    ASSERT_TRUE(showAndActivate(*f));
    f->salesname->text1()->setFocus();
    ASSERT_EQ(msgs->shown().size(), before + 1);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_TRUE(f->salesno->text().isEmpty());
    EXPECT_EQ(column("SELECT count(*) FROM sales"), std::vector<std::string>{"1"});
}

// The save's own check under the file lock: a number stored elsewhere after the field was
// left is refused at the save, and the typed record stays for another number.
TEST_P(SalesTest, NumberStoredElsewhereAfterTheFieldWasLeftIsRefusedAtTheSave)
{
    auto f = openSales();
    click(f->toolbar1->newbtn);
    // N1 is not stored at this point, so the check on leaving the field lets it pass.
    typeAndEnter(f->salesno->text1(), QStringLiteral("N1"));
    typeInto(f->salesname->text1(), QStringLiteral("我的"));
    // A second connection plays the other workstation and stores N1 between the field's check and
    // the save.
    store->open()->exec("INSERT INTO sales (salesno, salesname) VALUES ('N1', '別處')");
    click(f->toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(f->salesname->text(), QStringLiteral("我的"));
    // Just the number is typed again. The name stored with N2 is the one entered before the
    // refusal, which shows that the record was kept.
    typeAndEnter(f->salesno->text1(), QStringLiteral("N2"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(row("N2", "salesname"), "我的");
    // One row holds N1, the one from the other connection, so the refused save added nothing.
    EXPECT_EQ(column("SELECT count(*) FROM sales WHERE salesno = 'N1'"),
              std::vector<std::string>{"1"});
}

// Delete asks with No preselected; undo drops a new row and shows the last one.
TEST_P(SalesTest, DeleteAndUndo)
{
    addStaff("S001", "甲");
    addStaff("S002", "乙");
    addStaff("S003", "丙");
    auto f = openSales();
    msgs->answer(core::kAnswerNo);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("是否確定刪除?"));
    // The answer offered first must be No, so that a careless Enter does not delete.
    EXPECT_EQ(msgs->last().defaultAnswer, core::kAnswerNo);
    EXPECT_EQ(column("SELECT count(*) FROM sales"), std::vector<std::string>{"3"});
    msgs->answer(core::kAnswerYes);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(column("SELECT salesno FROM sales ORDER BY salesno"),
              (std::vector<std::string>{"S002", "S003"}));
    // After deleting the first row the form moves on to the one that followed it.
    EXPECT_EQ(f->salesno->text(), QStringLiteral("S002"));

    click(f->toolbar1->newbtn);
    typeAndEnter(f->salesno->text1(), QStringLiteral("Z9"));
    click(f->toolbar1->undobtn);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    // The form stood on S002 before 'new'. The undo does not go back there but shows the last row,
    // S003.
    EXPECT_EQ(f->salesno->text(), QStringLiteral("S003"));
    EXPECT_EQ(column("SELECT count(*) FROM sales"), std::vector<std::string>{"2"});
}

// The department list holds each stored code once, in order, without the blank code; a
// code typed into the row being edited counts only once saved.
TEST_P(SalesTest, DepartmentListOfTheStoredCodes)
{
    // 業務 is stored twice and one code is blank, so the four rows must give a list of two.
    addStaff("S001", "甲", {}, {}, "業務");
    addStaff("S002", "乙", {}, {}, "");
    addStaff("S003", "丙", {}, {}, "會計");
    addStaff("S004", "丁", {}, {}, "業務");
    std::vector<std::string> listed;
    QString answer;
    drivers["lookdept"] = [this, &listed, &answer](framework::Stdforms& s) {
        // The picker's first argument names the table that holds its list. It is read here, while
        // the picker is open, before a row is chosen.
        const std::string t = lookdept->calls.back().value(0).toString().toStdString();
        listed = column("SELECT deptno FROM " + t);
        pickNumber(s, answer, PickAct::TapCell);
    };
    auto f = openSales();
    click(f->toolbar1->editbtn);
    // Typed but not saved. The list opened next must lack this code and still hold 業務.
    typeInto(f->deptno->text1(), QStringLiteral("新部門"));
    answer = QStringLiteral("會計");
    click(f->deptSearch);
    std::vector<std::string> expected{"業務", "會計"};
    // The expected order is worked out with machineCompare, because a plain comparison of the
    // UTF-8 strings need not give the order the list uses.
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return text::machineCompare(a, b) < 0;
    });
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(f->deptno->text(), QStringLiteral("會計"));
    // a cancelled list leaves the field
    answer.clear();
    // The empty answer finds no row in pickNumber and so cancels the list.
    click(f->deptSearch);
    EXPECT_EQ(f->deptno->text(), QStringLiteral("會計"));
    typeInto(f->deptno->text1(), QStringLiteral("新部門"));
    click(f->toolbar1->savebtn);
    click(f->toolbar1->editbtn);
    click(f->deptSearch);
    // S001 now holds 新部門, while 業務 stays in the list through S004 and 會計 through S003, which makes
    // three.
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "新部門"), listed.end());
}

// Phrases, the address entry and the calendar write into their fields; browsing they do
// nothing.
TEST_P(SalesTest, PhrasesAddressAndDatesAppendOrSet)
{
    // The program's own phrase list, address entry and calendar, each opening recorded.
    masters::registerMastersForms();
    // The forms are registered once more before the two recorders are made, so that these record
    // the program's own forms and not the ones SetUp leaves at once.
    input::registerInputForms();
    RecordedForm getaddr(QStringLiteral("getaddr"));
    RecordedForm calendar(QStringLiteral("calendar"));
    // The phrases of a common list, offered to every field: the one named `phrase` tapped.
    store->conn->exec("INSERT INTO phmst (phmstno, imaxno) VALUES ('共用片語', 3)");
    // Numbers the phrases 1 to 3 in the order of the list, matching the 3 stored in phmst above.
    int line = 0;
    for (const char* text : {"小明", "信義路", "店長"})
        store->conn->exec("INSERT INTO phrase (phraseno, phrasename, phmstno, pkno) VALUES ('', ?, "
                          "'共用片語', ?)",
                          {std::string(text), std::int64_t{++line}});
    QString phrase;
    // Looks through all cells, since the phrases may be spread over several columns. The wanted
    // text is held by reference, so each step of the test sets it just before its double-click.
    drivers["lookphrase"] = [&phrase](framework::Stdforms& s) {
        auto& p = dynamic_cast<framework::Pickerform&>(s);
        framework::ViewRowsModel* model = p.showgrid1()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->cellText(r, c).trimmed() == phrase) {
                    pickerAct(p, PickAct::TapCell, r, c);
                    return;
                }
        // Reports the missing phrase and still cancels, because an open picker would block the
        // test.
        ADD_FAILURE() << "no phrase " << phrase.toStdString();
        pickerAct(p, PickAct::CancelButton, 0, 0);
    };
    // The address entry: its keys, then 確定.
    drivers["getaddr"] = [](framework::Stdforms& s) {
        auto& a = dynamic_cast<masters::Getaddr&>(s);
        for (const char* k : {"5", "號", "okkey"})
            click(a.key(QString::fromUtf8(k)));
    };
    // The calendar: the 1st of the month it shows (June 2024) and OK; then its cancel key.
    core::globals()._xtoday = QDate(2024, 6, 10);
    // Switches the one calendar driver between choosing a day and cancelling.
    bool pickDay = true;
    drivers["calendar"] = [&pickDay](framework::Stdforms& s) {
        auto& cal = dynamic_cast<input::Calendar&>(s);
        if (!pickDay) {
            click(cal.findChild<QAbstractButton*>(QStringLiteral("Image3")));
            return;
        }
        // The cells are numbered from 1. Which of them shows the 1st depends on the weekday the
        // month begins with, so it is found by its text, and the first match is taken.
        for (int n = 1; n <= input::Calendar::kCells; ++n)
            if (cal.cellText(n) == QStringLiteral("1")) {
                QWidget* day = cal.cell(n)->shape();
                QTest::mouseClick(day, Qt::LeftButton, {}, day->rect().center());
                break;
            }
        click(cal.findChild<QAbstractButton*>(QStringLiteral("Image4")));
    };

    addStaff("S001", "王", {}, "臺北市");
    // The phrases of the local lists.
    core::setMark(core::marks::phrase_source, QStringLiteral("1"));
    auto f = openSales();
    // The same click is made twice in this test: here it must open nothing, and after 'edit' it
    // must open the address entry once.
    click(f->addrImage);
    EXPECT_TRUE(getaddr.calls.isEmpty()) << "browsing";
    click(f->toolbar1->editbtn);
    phrase = QStringLiteral("小明");
    QTest::mouseDClick(f->salesname->text1(), Qt::LeftButton);
    // The phrase is added behind the 王 already stored and does not replace it.
    EXPECT_EQ(f->salesname->text(), QStringLiteral("王小明"));
    phrase = QStringLiteral("信義路");
    QTest::mouseDClick(f->saddr->text1(), Qt::LeftButton);
    EXPECT_EQ(f->saddr->text(), QStringLiteral("臺北市信義路"));
    click(f->addrImage);
    EXPECT_EQ(getaddr.calls.size(), 1);
    // The entered 5號 is added behind the phrase, and the cursor stands at the end so that typing
    // can go on from there.
    EXPECT_EQ(f->saddr->text(), QStringLiteral("臺北市信義路5號"));
    EXPECT_EQ(f->saddr->text1()->cursorPosition(), f->saddr->text().size());
    phrase = QStringLiteral("店長");
    QTest::mouseDClick(f->rem->viewport(), Qt::LeftButton);
    EXPECT_EQ(f->rem->text(), QStringLiteral("店長"));
    click(f->leftdateImage);
    EXPECT_EQ(f->leftdate->text(), QStringLiteral("2024-06-01"));
    // The leaving date was empty, so the calendar was opened without a date. It then showed the
    // month of the program's today, June 2024, and its 1st was taken.
    EXPECT_EQ(calendar.calls.back().value(0).toDate(), QDate());
    // Here the field has a date, the one addStaff stores. The calendar is given it, and after the
    // cancel the saved row must still hold 2020-01-02.
    pickDay = false; // cancelled: the date given
    click(f->startdateImage);
    EXPECT_EQ(calendar.calls.back().value(0).toDate(), QDate(2020, 1, 2));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(row("S001", "salesname, saddr, rem, leftdate, startdate"),
              "王小明|臺北市信義路5號|店長|2024-06-01|2020-01-02");
}

// A picture inside the working folder is stored by its relative path; one whose path still
// exceeds the 40 bytes of the field is refused with the width named, never cut.
TEST_P(SalesTest, PicturePathRelativeOrRefused)
{
    addStaff("S001", "甲");
    const QString shortPath = store->work.file(QStringLiteral("pic/a.jpg"));
    // pic/ + 32 + .jpg = 40 bytes fits; one more does not
    const QString fits = store->work.file(QStringLiteral("pic/") + QString(32, 'p') + ".jpg");
    const QString longPath = store->work.file(QStringLiteral("pic/") + QString(33, 'p') + ".jpg");
    QDir().mkpath(store->work.file(QStringLiteral("pic")));
    // A real picture is written under each name, so that the form has something to load and the
    // pixmap check means something.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    for (const QString& p : {shortPath, fits, longPath})
        ASSERT_TRUE(img.save(p, "JPG"));
    auto f = openSales();
    click(f->toolbar1->editbtn);
    // The file dialog is modal and holds the click on photoSearch until it closes, so the choice
    // is queued beforehand and runs inside the dialog's own loop.
    const auto choose = [&](const QString& path) {
        QTimer::singleShot(0, [path] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                d->selectFile(path);
                // QFileDialog declares accept as protected, so it is called through QDialog, and
                // the virtual call still reaches the file dialog's own version.
                static_cast<QDialog*>(d)->accept();
            }
        });
        click(f->photoSearch);
    };
    // The path is 4 + 33 + 4 = 41 bytes, one too many even after the working folder is taken off.
    // The message must name the limit and no picture may be shown.
    choose(longPath);
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("40")))
        << msgs->last().text.toStdString();
    EXPECT_TRUE(f->photo->pixmap().isNull());
    const std::size_t before = msgs->shown().size();
    // Exactly 40 bytes, so it is taken without a further message.
    choose(fits);
    EXPECT_EQ(msgs->shown().size(), before);
    choose(shortPath);
    EXPECT_FALSE(f->photo->pixmap().isNull());
    click(f->toolbar1->savebtn);
    // The folder in front is gone and the separators are forward slashes. The last picture chosen
    // is the one stored.
    EXPECT_EQ(row("S001", "photopath"), "pic/a.jpg");
}

// The rights of row 3 (opened with 3, 1 and rights per function) or of the account hide
// the pictures; print is never offered.
TEST_P(SalesTest, RightsHideThePictures)
{
    addStaff("S001", "甲");
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    core::setMark(core::marks::rights_by_function, QStringLiteral("1"));
    // The two strings differ in such a way that each picture checked for both forms has the
    // opposite state in them, print apart. A form that read the wrong row would therefore fail.
    core::globals()._xur.set(1, 1, QStringLiteral("1101111111"));
    core::globals()._xur.set(3, 1, QStringLiteral("1011110111"));
    {
        // The arguments 3 and 1 point at the second string set above. The form opened below
        // without arguments goes by the first.
        auto f = openSales({3, 1});
        EXPECT_TRUE(f->toolbar1->newbtn->isHidden());
        EXPECT_FALSE(f->toolbar1->seabtn->isHidden());
        EXPECT_TRUE(f->funbar->adjbtn->isHidden());
        EXPECT_TRUE(f->funbar->prnbtn->isHidden());
    }
    auto f = openSales();
    EXPECT_FALSE(f->toolbar1->newbtn->isHidden());
    EXPECT_TRUE(f->toolbar1->seabtn->isHidden());
    EXPECT_FALSE(f->funbar->adjbtn->isHidden());
    EXPECT_TRUE(f->funbar->prnbtn->isHidden());
}

// The query through salessfmt, driven through its boxes: which rows match and where the
// form goes.
TEST_P(SalesTest, QueryCases)
{
    // The names and addresses are chosen in pairs that differ in case or contain a wildcard
    // character, so that a search which ignored case or took _ and % literally would list other
    // rows.
    addStaff("S001", "王大同", "02-111", "臺北市中山路");
    addStaff("S002", "李四", "02-222", "新北市");
    addStaff("S003", "老王", "03-333", "臺北市信義路");
    addStaff("S004", "Amy", "04-444", "abc");
    addStaff("S005", "amy", "05-555", "ABC");
    addStaff("S006", "A_y", "06-666", "a%c");
    RecordedForm looksales(QStringLiteral("looksales"));
    auto f = openSales();
    // The cases share one form. Where a query finds nothing or is cancelled, the number shown is
    // the one left by the case before.
    struct Case {
        const char* name;
        const char *number, *tel, *salesname, *addr;
        const char* chosen; // what looksales answers ("" when cancelled)
        const char* listed; // the numbers the list held ("" not opened)
        const char* shown;  // where the form stands afterwards
    };
    // One match goes straight to the row and several open the list. The phone 02 fits S001 and
    // S002, the address 臺北 S001 and S003; both together leave S001, so no list opens. A_y fits Amy
    // and A_y but not amy, which gives S004 S006.
    const Case cases[] = {
        {"the number beats the other boxes", "S002", "03", "王", "", "", "", "S002"},
        {"王 anywhere in the name", "", "", "王", "", "S003", "S001 S003", "S003"},
        {"two boxes at once", "", "02", "", "臺北", "", "", "S001"},
        {"letters keep their case", "", "", "Amy", "", "", "", "S004"},
        {"small letters too", "", "", "amy", "", "", "", "S005"},
        {"_ is any one character", "", "", "A_y", "", "S006", "S004 S006", "S006"},
        {"% is any run", "", "", "", "a%c", "S006", "S004 S006", "S006"},
        {"a name longer than the field matches nothing", "", "", "王大同王大同王大同", "", "", "",
         "S006"},
        {"no match stays", "", "09", "", "", "", "", "S006"},
        {"the list cancelled stays", "", "", "王", "", "", "S001 S003", "S006"},
        {"all blank lists everyone", "", "", "", "", "S002", "S001 S002 S003 S004 S005 S006",
         "S002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList listed;
        // The case is copied into the driver, while the list of numbers is shared with the loop so
        // it can be compared after the search. The table name is taken from the latest opening.
        drivers["looksales"] = [this, &listed, &looksales, c](framework::Stdforms& s) {
            const std::string t = looksales.calls.back().value(0).toString().toStdString();
            for (const std::string& n : column("SELECT salesno FROM " + t))
                listed << QString::fromStdString(n);
            pickNumber(s, QString::fromUtf8(c.chosen), PickAct::DoubleClickCell);
        };
        // Drops the openings of the earlier cases, so the last entry belongs to this one.
        looksales.calls.clear();
        drivers["salessfmt"] = [c](framework::Stdforms& w) {
            auto& q = static_cast<masters::Salessfmt&>(w);
            typeInto(q.tel->text1(), QString::fromUtf8(c.tel));
            typeInto(q.salesname->text1(), QString::fromUtf8(c.salesname));
            typeInto(q.saddr->text1(), QString::fromUtf8(c.addr));
            typeInto(q.salesno->text1(), QString::fromUtf8(c.number));
            click(q.okImage);
        };
        click(f->toolbar1->seabtn);
        // An empty text here means that the list did not open, because a list that opened would
        // have filled it.
        EXPECT_EQ(listed.join(' '), QString::fromUtf8(c.listed));
        EXPECT_EQ(f->salesno->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    }
    // None of the cases may bring a message, not even the ones that match nothing.
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();

    // A number that is not stored is refused and cleared; cancel answers nothing.
    drivers["salessfmt"] = [this](framework::Stdforms& w) {
        auto& q = static_cast<masters::Salessfmt&>(w);
        // The window is made active so that moving the focus to the phone really leaves the number
        // field, which is when the number is looked up.
        ASSERT_TRUE(showAndActivate(q));
        typeInto(q.salesno->text1(), QStringLiteral("NONE"));
        q.tel->text1()->setFocus();
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
        EXPECT_TRUE(q.salesno->text().isEmpty());
        click(q.cancelImage);
    };
    click(f->toolbar1->seabtn);
    // Still S002, where the last case of the table had left the form.
    EXPECT_EQ(f->salesno->text(), QStringLiteral("S002"));

    // A number deleted elsewhere meanwhile: the first staff member.
    drivers["salessfmt"] = [](framework::Stdforms& w) {
        // Sets the answer and closes the window directly, past its own check of the number. The
        // form thus receives a number that was there when chosen and has been deleted since.
        auto& q = static_cast<masters::Salessfmt&>(w);
        q.pkeyvalue = padded("S005");
        q.accept();
    };
    store->open()->exec("DELETE FROM sales WHERE salesno = 'S005'");
    click(f->toolbar1->seabtn);
    // The answered row cannot be found, so the form falls back to the first staff member and does
    // not stay on S002.
    EXPECT_EQ(f->salesno->text(), QStringLiteral("S001"));

    // All blank over one row: found without a list.
    store->conn->exec("DELETE FROM sales WHERE salesno <> 'S004'");
    looksales.calls.clear();
    // The search behind the window, called with no conditions, matches the one row left. It
    // returns the bare number, while the window answers it padded.
    EXPECT_EQ(masters::salesMatching(*store->conn, {}), QStringList{QStringLiteral("S004")});
    drivers["salessfmt"] = [](framework::Stdforms& w) {
        click(static_cast<masters::Salessfmt&>(w).okImage);
    };
    // Opened directly and not through the form's search picture, so that the answer itself can be
    // compared and not just the row the form moves to.
    const auto answer = framework::openForm(QStringLiteral("salessfmt"), {QString()}, f.get());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, padded("S004"));
    EXPECT_TRUE(looksales.calls.isEmpty());
}

// The magnifier of the query's number opens seeksales from blanks; a cancel leaves the
// field as it was.
TEST_P(SalesTest, QueryNumberFromThePicker)
{
    addStaff("S001", "甲");
    addStaff("S002", "乙");
    RecordedForm seeksales(QStringLiteral("seeksales"));
    // The driver holds this by reference; clearing it later turns the second opening into a
    // cancel.
    QString choose = QStringLiteral("S002");
    drivers["seeksales"] = [&choose](framework::Stdforms& s) {
        pickNumber(s, choose, PickAct::TapCell);
    };
    masters::Salessfmt q(nullptr, {QString()});
    ASSERT_TRUE(showAndActivate(q));
    click(q.searchImage);
    ASSERT_EQ(seeksales.calls.size(), 1);
    // The picker is started from ten blanks, the full width of the number, while the field is
    // still empty.
    EXPECT_EQ(seeksales.calls[0].value(0).toString(), QString(10, ' '));
    EXPECT_EQ(q.salesno->text(), QStringLiteral("S002"));
    choose.clear();
    click(q.searchImage);
    EXPECT_EQ(q.salesno->text(), QStringLiteral("S002"));
    click(q.okImage);
    // The field shows the bare number, but the window answers it at full width.
    EXPECT_EQ(q.result(), padded("S002"));
}

// The pickers by their controls: which taps, clicks and keys choose and what each answers.
TEST_P(SalesTest, PickerCases)
{
    for (int i = 1; i <= 6; ++i)
        addStaff("S00" + std::to_string(i), "員" + std::to_string(i), "0" + std::to_string(i));
    db::Session scratch;
    const db::TableDef* def = store->conn->table("sales");
    // A temporary table with the same fields as sales. The picker is given nothing but its name,
    // so it must exist as long as the pickers below, and scratch lives to the end of the test.
    const std::string list = scratch.createTempCursor("salelist", def->fields);
    store->conn->exec("INSERT INTO " + list +
                      " (salesno, salesname, tel, saddr) SELECT salesno, salesname, tel, saddr "
                      "FROM sales WHERE salesno IN ('S002', 'S004', 'S005') ORDER BY salesno");
    enum class Act { Tap, DoubleClick, Enter, OkImage, OkButton, CancelImage, CancelButton };
    // The answer counts just where the picker closes. In the other cases the row does, because the
    // picker must stay open with that row current.
    struct Case {
        const char* name;
        bool seek;
        Act act;
        int row, column;
        bool closes;
        QString answer;
    };
    const QString s2 = padded("S002"), s4 = padded("S004"), s5 = padded("S005"),
                  s6 = padded("S006");
    const Case cases[] = {
        // seeksales from S002: S002 .. S006
        {"seeksales: a tap on the number chooses", true, Act::Tap, 0, 0, true, s2},
        {"seeksales: a tap on the name chooses", true, Act::Tap, 2, 1, true, s4},
        {"seeksales: a tap on the hire date chooses", true, Act::Tap, 4, 2, true, s6},
        {"seeksales: Enter does nothing", true, Act::Enter, 1, 0, false, {}},
        {"seeksales: OK chooses the current row", true, Act::OkImage, 3, 0, true, s5},
        {"seeksales: cancel image answers empty", true, Act::CancelImage, 0, 0, true, ""},
        {"seeksales: the grid's cancel answers empty", true, Act::CancelButton, 0, 0, true, ""},
        // looksales over S002 S004 S005
        {"looksales: a tap only moves", false, Act::Tap, 1, 0, false, {}},
        {"looksales: a double-click on the address chooses", false, Act::DoubleClick, 1, 3, true,
         s4},
        {"looksales: Enter on the number chooses", false, Act::Enter, 2, 0, true, s5},
        {"looksales: Enter on the phone does nothing", false, Act::Enter, 2, 2, false, {}},
        {"looksales: the grid's OK chooses", false, Act::OkButton, 1, 1, true, s4},
        {"looksales: cancel image answers empty", false, Act::CancelImage, 0, 0, true, ""},
        {"looksales: the grid's cancel answers empty", false, Act::CancelButton, 0, 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // seeksales begins at its start value: from S002 the rows run to S006, so row 2 is S004.
        // looksales shows the three rows of the prepared list, where row 2 is S005.
        framework::Pickerform p(c.seek ? masters::seeksalesSpec() : masters::looksalesSpec(),
                                c.seek ? QVariantList{QStringLiteral("S002"), 5, 20}
                                       : QVariantList{QString::fromStdString(list)});
        ASSERT_TRUE(showAndActivate(p));
        framework::Showgrid* g = p.showgrid1();
        QTableView* grid = g->grid1();
        // Confirms that both lists begin with S002, since the row numbers in the cases are counted
        // from there.
        ASSERT_EQ(g->model()->keyText(0).trimmed(), QStringLiteral("S002"));
        const QModelIndex index = g->model()->index(c.row, c.column);
        grid->scrollTo(index);
        const QPoint at = grid->visualRect(index).center();
        // For keys and buttons the row is set beforehand. For taps it is not, so a row that ends
        // up current got there through the tap itself.
        if (c.act != Act::Tap && c.act != Act::DoubleClick)
            grid->setCurrentIndex(index);
        switch (c.act) {
        case Act::Tap:
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            break;
        case Act::DoubleClick:
            // A real double-click starts with a single click, so one is sent first. In looksales
            // it may move the row but must not close the picker.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            break;
        case Act::Enter:
            QTest::keyClick(grid, Qt::Key_Return);
            break;
        case Act::OkImage:
            click(p.image("okimage"));
            break;
        case Act::OkButton:
            click(g->command1());
            break;
        case Act::CancelImage:
            click(p.image("cancelimage"));
            break;
        case Act::CancelButton:
            click(g->command2());
            break;
        }
        EXPECT_EQ(!p.isVisible(), c.closes);
        if (c.closes)
            EXPECT_EQ(p.result(), c.answer);
        else
            EXPECT_EQ(grid->currentIndex().row(), c.row);
    }
    // The staff list carries the moves a second time as buttons.
    framework::Pickerform p(masters::looksalesSpec(), {QString::fromStdString(list)});
    ASSERT_TRUE(showAndActivate(p));
    ASSERT_NE(p.image("lastbutton"), nullptr);
    click(p.image("lastbutton"));
    // The list has three rows, so the last one is row 2.
    EXPECT_EQ(p.showgrid1()->grid1()->currentIndex().row(), 2);
}

// The adjust window with no start-up script names the path and creates nothing.
TEST_P(SalesTest, AdjustWindowWithoutItsScript)
{
    QString caption;
    drivers["scr_sales"] = [&caption](framework::Stdforms& w) {
        caption = w.windowTitle();
        // Runs the chosen adjustment without its script in the working folder. The attempt must
        // end in a message and leave the window open.
        static_cast<input::AdjustWindow&>(w).runChosen();
        EXPECT_TRUE(w.isVisible()) << "the window stays open";
        // Closes the window, without which openForm below would not return.
        w.reject();
    };
    framework::openForm(QStringLiteral("scr_sales"), {});
    EXPECT_EQ(caption, QStringLiteral("密碼資料建立系統調整劃面"));
    ASSERT_FALSE(msgs->empty());
    // Compared without regard to case, since the script's name is written with a capital in the
    // path.
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("scr_sales"), Qt::CaseInsensitive))
        << msgs->last().text.toStdString();
    EXPECT_FALSE(QFile::exists(store->work.file(QStringLiteral("prg/Scr_sales.js"))));
}

TEST_P(SalesTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    store->conn->exec("INSERT INTO sales (salesno, salesname, tel, mobile, saddr, startdate, "
                      "emptype, rem, deptno, srate) VALUES ('S0001', '王大同', '02-23456789', "
                      "'0912-345678', '臺北市中正區重慶南路一段122號', '2021-03-01', '正職', "
                      "'門市收銀與會員服務', '門市部', 5)");
    addStaff("S0002", "李小美", "02-87654321", "新北市板橋區文化路一段1號", "業務部");
    auto f = openSales();
    // The staff form places its own controls, so it hands over a function that lays it out for
    // each size asked for.
    framework::takeShots(f.get(), QStringLiteral("sales"),
                         [&f](int w, int h) { f->placeControls(w, h); });
    masters::Salessfmt q(nullptr, {QString()});
    framework::takeShots(&q, QStringLiteral("salessfmt"));
    framework::Pickerform seek(masters::seeksalesSpec(), {QString(10, ' '), 5, 20});
    framework::takeShots(&seek, QStringLiteral("seeksales"));
    db::Session scratch;
    const std::string list =
        scratch.createTempCursor("shotlist", store->conn->table("sales")->fields);
    store->conn->exec("INSERT INTO " + list +
                      " (salesno, salesname, tel, saddr) SELECT salesno, salesname, tel, saddr "
                      "FROM sales ORDER BY salesno");
    framework::Pickerform look(masters::looksalesSpec(), {QString::fromStdString(list)});
    framework::takeShots(&look, QStringLiteral("looksales"));
    // This window is opened through the registry and runs its own loop, so the picture is taken by
    // the driver, which then closes it.
    drivers["scr_sales"] = [](framework::Stdforms& w) {
        framework::takeShots(&w, QStringLiteral("scr_sales"));
        w.reject();
    };
    framework::openForm(QStringLiteral("scr_sales"), {}, f.get());
}

MEMBERPOS_BOTH_ENGINES(SalesTest);

// ------------------------------------------------------------------ two workstations

namespace {

// The parent test passes the worker's arguments under this variable and the worker test reads them
// back, so both must use the same name.
const char* const kWorkerVariable = "MEMBERPOS_SALES_WORKER";

} // namespace

// Started by the test below as a workstation of its own: adds the number, passes the
// field's check, waits for the go file and saves with the save picture.
TEST(SalesWorker, AddsTheNumberWhenStartedAsAWorkstation)
{
    const QStringList args = workstationArguments(kWorkerVariable);
    // Without the variable there are no arguments and the test skips itself, as in an ordinary run
    // of the whole program.
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of SalesWorkstations";
    addAsWorkstation<Sales>(args, [&args](Sales& f) {
        // Enter runs the field's check here, before the go signal, when neither workstation has
        // stored TWIN. Both therefore pass it, and the decision falls at the save.
        typeAndEnter(f.salesno->text1(), QStringLiteral("TWIN"));
        typeInto(f.salesname->text1(), args[5]);
    });
}

// A fixture apart from SalesTest, because the forms of this test run in the worker processes and
// need no drivers here.
class SalesWorkstations : public StoreTest {};

// Two workstations add one number at the same moment: both pass the field's check, one
// stores it, the other is refused at its save.
TEST_P(SalesWorkstations, TwoAddingOneNumberStoreItOnce)
{
    TestStore store(GetParam(), "sw");
    store.start({database::stDatabase()});
    QStringList outcomes;
    // A fatal failure inside the helper would leave just the helper. The macro stops the test as
    // well, so that outcomes is not compared half filled.
    ASSERT_NO_FATAL_FAILURE(raceTwoWorkstations(store, kWorkerVariable, "SalesWorker.*",
                                                QStringLiteral("站"), outcomes));
    // The race may go either way, and the entries do not say which workstation won. What matters
    // is one save and one refusal with the duplicate message.
    EXPECT_EQ(outcomes,
              (QStringList{QStringLiteral("refused|此編號已存在檔內"), QStringLiteral("saved")}));
    EXPECT_EQ(store.column("SELECT count(*) FROM sales WHERE salesno = 'TWIN'"),
              std::vector<std::string>{"1"});
}

MEMBERPOS_BOTH_ENGINES(SalesWorkstations);

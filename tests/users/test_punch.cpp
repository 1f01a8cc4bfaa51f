// The punch clock driven through its buttons and the real confirmation dialogs on both
// engines, with its clock set: the hours of each event (across midnight too), the order
// in which open records are closed, every refusal, a cancelled dialog, the moment a
// clock-out is stamped with, the shift written at clock-in, and the list on the form.
#include "core/settings_catalogue.h"
#include "framework/screenshots.h"
#include "test_chklogin_fixture.h"
#include "users/chklogin.h"
#include "users/clock.h"
#include "users/punch.h"
#include "users/register.h"
#include "users/settings_positions.h"

#include <QPushButton>
#include <QTableWidget>

#include <map>

using namespace memberpos;
using namespace memberpos::test;
using users::Punch;

namespace {

// The four buttons of the clock, in the order in which they fill one record: In opens it, Out
// closes the work, OvertimeIn needs a record already clocked out and OvertimeOut ends that
// overtime. After OvertimeOut the record takes no further event.
enum class Event { In, Out, OvertimeIn, OvertimeOut };

// One press of a button with everything run() needs to answer the dialog and check the outcome. A
// refused press is a step too, with the refusal as its message.
struct Step {
    // Takes UTF-8 literals so that the tables can be written as plain brace lists. With the
    // defaults a step is S01 confirming in the same minute as the press; passing "" for who means
    // cancelling.
    Step(Event e, const char* at, const char* message, const char* who = "S01",
         const char* confirmedAt = "")
        : event(e), at(QString::fromUtf8(at)), message(QString::fromUtf8(message)),
          who(QString::fromUtf8(who)), confirmedAt(QString::fromUtf8(confirmedAt))
    {
    }
    Event event;
    QString at;          // "yyyy-MM-dd HH:mm": the clock when the button is pressed
    QString message;     // the one message shown; "+" is the event's greeting
    QString who;         // the account typed in the dialog; empty: "取消"
    QString confirmedAt; // the clock when "確定" is touched; empty: unchanged
};

// Text in another layout gives an invalid QDateTime, which for confirmedAt means that the clock is
// not moved.
QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Ties three scripted parts together: run() sets now, who and confirmedAt and clicks a button, the
// driver answers the dialog this opens from those same members, and the punch code reads its time
// through the clock installed in SetUp.
class PunchClock : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        staff = std::make_unique<StaffStore>(GetParam());
        users::registerUsersForms();
        // Dates in the greetings as 2024/03/01.
        core::setMark(core::marks::date_type, QStringLiteral("2"));
        // The function reads the member at each call, so a later change of now takes effect at
        // once, even while a dialog is open.
        users::setPunchClock([this] { return now; });
        staff->addAccount(QStringLiteral("S01"), QStringLiteral("p1"), 0);
        // S02 gets an account but no staff row, which gives the tests somebody who can be
        // identified yet has no name to show.
        staff->addAccount(QStringLiteral("S02"), QStringLiteral("p2"), 1);
        staff->addStaff(QStringLiteral("S01"), QStringLiteral("王小明"));
        // Runs inside the dialog's own event loop while the click on the punch button is still
        // waiting for it, so it must end by touching a key that closes the dialog.
        driver.drive = [this](framework::Stdforms& s) {
            // The account-only dialog passes this cast as well; its password field is null, hence
            // the check before typing a password. Another kind of screen is left to the driver's
            // timeout.
            auto* d = qobject_cast<users::Chklogin2*>(&s);
            if (!d)
                return;
            if (who.isEmpty()) {
                touch(d->keys, QStringLiteral("cancelbtn"));
                return;
            }
            typeIntoField(d->account, who);
            if (d->password)
                typeIntoField(d->password,
                              who == u"S01" ? QStringLiteral("p1") : QStringLiteral("p2"));
            // Moved after the typing and just before the confirm key, so press and confirmation
            // fall on different times. With a press at 23:59 and a confirmation at 00:01, the
            // record must still say 23:59.
            if (confirmedAt.isValid())
                now = confirmedAt;
            touch(d->keys, QStringLiteral("okbtn"));
        };
    }
    void TearDown() override
    {
        // The installed clock captures this fixture, so it has to be taken out before the fixture
        // is destroyed.
        users::setPunchClock({});
        staff.reset();
    }

    // Reads the work list while being built, so now and the table must be set up first. The tests
    // hold the form in a local, which is gone before TearDown drops the store.
    std::unique_ptr<Punch> open()
    {
        auto f = std::make_unique<Punch>();
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }

    // OvertimeOut is reached through the default branch, so a further event needs a case of its
    // own.
    QPushButton* button(Punch& f, Event e)
    {
        switch (e) {
        case Event::In:
            return f.inbtn;
        case Event::Out:
            return f.outbtn;
        case Event::OvertimeIn:
            return f.ovstartbtn;
        default:
            return f.ovendbtn;
        }
    }

    // Presses the event's button as the step says and checks the one message it shows.
    void run(Punch& f, const Step& s)
    {
        SCOPED_TRACE(s.at.toStdString() + " " + s.who.toStdString());
        // The clock and the scripted answer must be in place before the click, because the dialog
        // is opened and answered during it.
        now = at(s.at);
        who = s.who;
        confirmedAt = s.confirmedAt.isEmpty() ? QDateTime() : at(s.confirmedAt);
        // Messages pile up over the steps of a test, so the step is judged by the growth of the
        // list: exactly one more, whether the event was accepted or refused.
        const std::size_t before = staff->messages->shown().size();
        QTest::mouseClick(button(f, s.event), Qt::LeftButton);
        const auto& shown = staff->messages->shown();
        // A failure here leaves only this step; the caller goes on with the next one.
        ASSERT_EQ(shown.size(), before + 1);
        // The greeting's wording has its own test, so "+" only asks for the 您好 that the refusals
        // do not contain.
        if (s.message == u"+")
            EXPECT_TRUE(shown.back().text.contains(QStringLiteral("您好")))
                << shown.back().text.toStdString();
        else
            EXPECT_EQ(shown.back().text, s.message);
        // Whenever the list has rows, the first one is the current row after an event, refused
        // ones included.
        if (!f.rows().empty()) {
            EXPECT_EQ(f.list->currentRow(), 0);
        }
    }

    // Every record, oldest clock-in first, as "salesno datadate mtime mltime ovmtime
    // ovmltime mhour ovmhour datadate2 datadate3 schno".
    std::vector<std::string> records()
    {
        auto cur = staff->store.conn->query(
            "SELECT salesno, datadate, mtime, mltime, ovmtime, ovmltime, mhour, ovmhour, "
            "datadate2, datadate3, schno FROM tsclasslog ORDER BY datadate, mtime, salesno");
        std::vector<std::string> out;
        while (cur->next()) {
            std::string row;
            for (int i = 0; i < cur->columnCount(); ++i) {
                const db::Value v = cur->value(i);
                // Columns 6 and 7 are mhour and ovmhour. Printing them with two decimals gives one
                // expected text for both engines, and hours not yet worked read as 0.00, while
                // times not yet written read as empty text.
                const std::string t =
                    i == 6 || i == 7 ? db::asDecimal(v).toString(2) : db::asText(v);
                row += (i ? "|" : "") + t;
            }
            out.push_back(row);
        }
        return out;
    }

    std::unique_ptr<StaffStore> staff;
    // Installs its observer when the fixture is constructed and removes it on destruction; drive
    // is filled in by SetUp.
    ScreenDriver driver;
    QDateTime now = at(QStringLiteral("2024-03-01 08:00"));
    // Written by run() and read by the driver's function while the dialog is open.
    QString who;
    QDateTime confirmedAt;
};

// The Part's days at the clock, each from an empty table.
TEST_P(PunchClock, HoursAndRecords)
{
    // Closing order, traced for S01 with open records from 10:00 yesterday and 08:00 today: the
    // clock-out at 12:00 closes today's (4.00 hours), the one at 13:00 closes yesterday's (27.00
    // hours), and the one at 14:00 finds nothing and is refused. A record from two days back is
    // not considered.
    struct Scenario {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> records;
    };
    using E = Event;
    // Worked hours keep two decimals: 09:00 to 17:10 is 8 h 10 min, so 8.17, and 15:00 to 23:59
    // gives 8.98. Overtime is rounded to one decimal: 15 minutes are 0.25 and stored as 0.30. An
    // end on the next day counts across midnight, 22:30 to 01:00 being 2.50, and datadate2 and
    // datadate3 hold the days on which work and overtime ended.
    const Scenario scenarios[] = {
        {"a day's work",
         {{E::In, "2024-03-01 09:00", "+"}, {E::Out, "2024-03-01 17:10", "+"}},
         {"S01|2024-03-01|09:00|17:10|||8.17|0.00|2024-03-01||"}},
        {"a night's work closes the record of the day before",
         {{E::In, "2024-03-01 22:00", "+"}, {E::Out, "2024-03-02 06:00", "+"}},
         {"S01|2024-03-01|22:00|06:00|||8.00|0.00|2024-03-02||"}},
        {"overtime across midnight",
         {{E::In, "2024-03-01 09:00", "+"},
          {E::Out, "2024-03-01 18:00", "+"},
          {E::OvertimeIn, "2024-03-01 22:30", "+"},
          {E::OvertimeOut, "2024-03-02 01:00", "+"}},
         {"S01|2024-03-01|09:00|18:00|22:30|01:00|9.00|2.50|2024-03-01|2024-03-02|"}},
        {"a quarter of an hour's overtime is 0.3 hours",
         {{E::In, "2024-03-01 09:00", "+"},
          {E::Out, "2024-03-01 17:00", "+"},
          {E::OvertimeIn, "2024-03-01 17:00", "+"},
          {E::OvertimeOut, "2024-03-01 17:15", "+"}},
         {"S01|2024-03-01|09:00|17:00|17:00|17:15|8.00|0.30|2024-03-01|2024-03-01|"}},
        {"today's open record first, then yesterday's",
         {{E::In, "2024-03-01 10:00", "+"},
          {E::In, "2024-03-02 08:00", "+"},
          {E::Out, "2024-03-02 12:00", "+"},
          {E::Out, "2024-03-02 13:00", "+"},
          {E::Out, "2024-03-02 14:00", "尚未上班"}},
         {"S01|2024-03-01|10:00|13:00|||27.00|0.00|2024-03-02||",
          "S01|2024-03-02|08:00|12:00|||4.00|0.00|2024-03-02||"}},
        {"a record older than yesterday stays open",
         {{E::In, "2024-03-01 10:00", "+"}, {E::Out, "2024-03-03 09:00", "尚未上班"}},
         {"S01|2024-03-01|10:00||||0.00|0.00|||"}},
        {"one open record a day; after clock-out a second one",
         {{E::In, "2024-03-01 09:00", "+"},
          {E::In, "2024-03-01 09:30", "目前已上班"},
          {E::Out, "2024-03-01 12:00", "+"},
          {E::In, "2024-03-01 13:00", "+"},
          {E::Out, "2024-03-01 17:00", "+"}},
         {"S01|2024-03-01|09:00|12:00|||3.00|0.00|2024-03-01||",
          "S01|2024-03-01|13:00|17:00|||4.00|0.00|2024-03-01||"}},
        {"overtime refusals",
         {{E::OvertimeOut, "2024-03-01 08:00", "尚未上班"},
          {E::In, "2024-03-01 09:00", "+"},
          {E::OvertimeIn, "2024-03-01 10:00", "目前未下班"},
          {E::OvertimeOut, "2024-03-01 10:30", "未開始加班"},
          {E::Out, "2024-03-01 17:00", "+"},
          {E::OvertimeOut, "2024-03-01 17:30", "未開始加班"},
          {E::OvertimeIn, "2024-03-01 18:00", "+"},
          {E::OvertimeIn, "2024-03-01 18:30", "目前加班中"},
          {E::OvertimeOut, "2024-03-01 19:00", "+"},
          {E::OvertimeIn, "2024-03-01 19:30", "目前未下班"},
          {E::OvertimeOut, "2024-03-01 20:00", "尚未上班"}},
         {"S01|2024-03-01|09:00|17:00|18:00|19:00|8.00|1.00|2024-03-01|2024-03-01|"}},
        {"a staff number without a staff row",
         {{E::In, "2024-03-01 09:00", "您好\n\n上班登入OK!\n\n2024/03/01  09:00", "S02"}},
         {"S02|2024-03-01|09:00||||0.00|0.00|||"}},
        {"the clock-out is the moment it was pressed",
         {{E::In, "2024-03-01 15:00", "+"},
          {E::Out, "2024-03-01 23:59", "+", "S01", "2024-03-02 00:01"},
          {E::OvertimeIn, "2024-03-01 23:59", "+"},
          {E::OvertimeOut, "2024-03-01 23:59", "+", "S01", "2024-03-02 00:30"}},
         {"S01|2024-03-01|15:00|23:59|23:59|23:59|8.98|0.00|2024-03-01|2024-03-01|"}},
    };
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.name);
        // The scenarios share one store, and a record left open by one would be closed or refused
        // in the next. The form is opened afterwards because it reads the table at opening.
        staff->store.conn->exec("DELETE FROM tsclasslog");
        auto f = open();
        for (const Step& s : sc.steps)
            run(*f, s);
        EXPECT_EQ(records(), sc.records);
    }
}

// The greeting of each event: name, the event's word, the date in the settings' layout
// and the event's time.
TEST_P(PunchClock, Greetings)
{
    // The four events run on one record and have to stay in this order, each being accepted only
    // after the one before it.
    auto f = open();
    run(*f, {Event::In, "2024-03-01 09:00", "王小明 您好\n\n上班登入OK!\n\n2024/03/01  09:00"});
    run(*f, {Event::Out, "2024-03-01 17:05", "王小明 您好\n\n下班登出OK!\n\n2024/03/01  17:05"});
    run(*f,
        {Event::OvertimeIn, "2024-03-01 18:00", "王小明 您好\n\n加班開始OK!\n\n2024/03/01  18:00"});
    run(*f, {Event::OvertimeOut, "2024-03-01 19:00",
             "王小明 您好\n\n加班結束OK!\n\n2024/03/01  19:00"});
}

// A cancelled dialog refuses the event with its own message, writes nothing and leaves
// the working shift; a clock-out or overtime end of somebody identified clears the shift
// even when there is nothing to close.
TEST_P(PunchClock, CancelledAndRefusedEvents)
{
    auto f = open();
    // A reference to the global itself, so each check sees what the form left there.
    auto& shift = core::globals()._xschno;
    const Step cancelled[] = {
        {Event::In, "2024-03-01 09:00", "請輸入正確的資訊,否則無法上班", ""},
        {Event::Out, "2024-03-01 09:00", "請輸入正確的資訊,否則無法下班", ""},
        {Event::OvertimeIn, "2024-03-01 09:00", "請輸入正確的資訊,否則無法開始加班", ""},
        {Event::OvertimeOut, "2024-03-01 09:00", "請輸入正確的資訊,否則無法結束加班", ""},
    };
    for (const Step& s : cancelled) {
        // Set again before each step, so that every event is tested against a shift it could have
        // cleared.
        shift = QStringLiteral("早班");
        run(*f, s);
        EXPECT_EQ(shift, QStringLiteral("早班"));
    }
    EXPECT_TRUE(records().empty());

    // S01 is identified but the table is empty: the event is refused, and the shift is cleared all
    // the same.
    run(*f, {Event::Out, "2024-03-01 09:00", "尚未上班"});
    EXPECT_EQ(shift, QString());
    shift = QStringLiteral("早班");
    run(*f, {Event::OvertimeOut, "2024-03-01 09:00", "尚未上班"});
    EXPECT_EQ(shift, QString());
    // The start of overtime differs from the two events above: its refusal leaves the shift alone.
    shift = QStringLiteral("早班");
    run(*f, {Event::OvertimeIn, "2024-03-01 09:00", "目前未下班"});
    EXPECT_EQ(shift, QStringLiteral("早班"));
    EXPECT_TRUE(records().empty());
}

// Clock-in writes the working shift as sales keep it: its first 10 positions, never half
// a character.
TEST_P(PunchClock, ShiftAtClockIn)
{
    auto f = open();
    // Nine letters take nine positions and 早 needs two, so it would end at position 11; it is
    // dropped whole and nine characters remain.
    core::globals()._xschno = QStringLiteral("ABCDEFGHI早班");
    run(*f, {Event::In, "2024-03-01 09:00", "+"});
    core::globals()._xschno = QStringLiteral("早班");
    // S02 clocks in because S01 already has an open record for the day; the later minute fixes the
    // order of the query below.
    run(*f, {Event::In, "2024-03-01 09:01", "+", "S02"});
    EXPECT_EQ(staff->store.column("SELECT schno FROM tsclasslog ORDER BY mtime"),
              (std::vector<std::string>{"ABCDEFGHI", "早班"}));
}

// The account-and-password dialog when counter_auth_mode is '1', the account-only one
// otherwise.
TEST_P(PunchClock, DialogByTheSetting)
{
    auto f = open();
    run(*f, {Event::In, "2024-03-01 09:00", "+"});
    // Changed while the form stays open, so the setting has to be read at each event and not once
    // at opening.
    core::setMark(core::marks::counter_auth_mode, QStringLiteral("1"));
    run(*f, {Event::Out, "2024-03-01 10:00", "+"});
    // Holds only screens opened by name, in order; the punch form is constructed directly and does
    // not appear.
    EXPECT_EQ(driver.opened, (QStringList{QStringLiteral("memberpos::users::Chklogin3"),
                                          QStringLiteral("memberpos::users::Chklogin2")}));
}

// The list shows today's open and in-overtime records with their names, follows each
// event, and is built again from the table at every opening.
TEST_P(PunchClock, WorkList)
{
    // S03 has a staff row but no account, so the records are inserted directly instead of being
    // punched.
    staff->addStaff(QStringLiteral("S03"), QStringLiteral("李四"));
    auto& c = *staff->store.conn;
    // Yesterday's open record, today's closed one, today's in overtime, today's finished.
    c.exec("INSERT INTO tsclasslog (salesno, datadate, mtime) VALUES ('S03', '2024-02-29', "
           "'09:00')");
    c.exec("INSERT INTO tsclasslog (salesno, datadate, mtime, mltime, datadate2) VALUES "
           "('S03', '2024-03-01', '06:00', '07:00', '2024-03-01')");
    c.exec("INSERT INTO tsclasslog (salesno, datadate, mtime, mltime, ovmtime, datadate2) "
           "VALUES ('S03', '2024-03-01', '07:10', '07:20', '07:30', '2024-03-01')");
    c.exec("INSERT INTO tsclasslog (salesno, datadate, mtime, mltime, ovmtime, ovmltime, "
           "datadate2) VALUES ('S03', '2024-03-01', '05:00', '05:10', '05:20', '05:30', "
           "'2024-03-01')");
    // Must precede open(), since this clock decides which records count as today's.
    now = at(QStringLiteral("2024-03-01 08:00"));
    const auto shownRows = [](Punch& f) {
        std::vector<std::string> out;
        for (int r = 0; r < f.list->rowCount(); ++r) {
            std::string row;
            for (int col = 0; col < 4; ++col)
                row += (col ? "|" : "") + f.list->item(r, col)->text().toStdString();
            out.push_back(row);
        }
        return out;
    };
    auto f = open();
    // Of the four records only the one in overtime is left, shown with its overtime start 07:30
    // rather than its clock-in 07:10.
    EXPECT_EQ(shownRows(*f), (std::vector<std::string>{"S03|李四|加班|07:30"}));

    run(*f, {Event::In, "2024-03-01 09:00", "+"});
    run(*f, {Event::In, "2024-03-01 09:05", "+", "S02"});
    EXPECT_EQ(shownRows(*f),
              (std::vector<std::string>{"S03|李四|加班|07:30", "S01|王小明|上班|09:00",
                                        "S02||上班|09:05"}));
    run(*f, {Event::Out, "2024-03-01 12:00", "+"});
    run(*f, {Event::OvertimeIn, "2024-03-01 12:30", "+"});
    // Clocking out took S01 off the list; the start of overtime brings the record back below S02,
    // now with 12:30 in place of 09:00.
    EXPECT_EQ(shownRows(*f), (std::vector<std::string>{"S03|李四|加班|07:30", "S02||上班|09:05",
                                                       "S01|王小明|加班|12:30"}));
    run(*f, {Event::OvertimeOut, "2024-03-01 13:00", "+"});
    EXPECT_EQ(shownRows(*f), (std::vector<std::string>{"S03|李四|加班|07:30", "S02||上班|09:05"}));
    // Two rows remain and row 0 is current after the last event, so both the end key and a page
    // down must land on row 1.
    QTest::mouseClick(f->endbtn, Qt::LeftButton);
    EXPECT_EQ(f->list->currentRow(), 1);
    QTest::mouseClick(f->topbtn, Qt::LeftButton);
    EXPECT_EQ(f->list->currentRow(), 0);
    QTest::mouseClick(f->pgdnbtn, Qt::LeftButton);
    EXPECT_EQ(f->list->currentRow(), 1);
    QTest::mouseClick(f->pgupbtn, Qt::LeftButton);
    EXPECT_EQ(f->list->currentRow(), 0);

    // The next day the list starts empty: yesterday's records are never listed.
    now = at(QStringLiteral("2024-03-02 08:00"));
    // A second form on the same table: S02's record is still open, but its day is now yesterday.
    auto next = open();
    EXPECT_EQ(next->list->rowCount(), 0);
    QTest::mouseClick(next->closebtn, Qt::LeftButton);
    EXPECT_FALSE(next->isVisible());
}

MEMBERPOS_BOTH_ENGINES(PunchClock);

TEST(PunchScreens, Shots)
{
    // Declared before the form, so the store outlives it.
    StaffStore staff(db::Engine::Sqlite);
    staff.addStaff(QStringLiteral("S01"), QStringLiteral("王小明"));
    staff.store.conn->exec("INSERT INTO tsclasslog (salesno, datadate, mtime) VALUES "
                           "('S01', '2024-03-01', '09:00')");
    // Set to the day of the inserted record before the form is built, otherwise the list would be
    // empty in the picture. The clock it replaces is kept and put back at the end.
    const users::PunchClock previous =
        users::setPunchClock([] { return QDateTime(QDate(2024, 3, 1), QTime(10, 0)); });
    Punch f;
    ASSERT_TRUE(showAndActivate(f));
    framework::takeShots(&f, QStringLiteral("punch"));
    EXPECT_EQ(f.list->rowCount(), 1);
    // The form has to fit a screen of 1024 by 768.
    EXPECT_LE(f.width(), 1024);
    EXPECT_LE(f.height(), 768);
    users::setPunchClock(previous);
}

} // namespace

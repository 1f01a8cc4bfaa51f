// The class check-in kiosk through its widgets on both storage engines: the course-kind
// pages, the lessons a tab lists by kind and by the time window, the card read's refusals
// and balances, the checks of 扣點 (late lessons, short points), the saved bill and the
// popup, a failed save told to the member, the cloud link down, and leaving.
#include "attend_fixture.h"
#include "courses/csmonitor.h"
#include "courses/messages.h"
#include "courses/settings_positions.h"
#include "framework/screenshots.h"
#include "invoice/settings_positions.h"
#include "ledger/savecheck.h"
#include "sale/sale_save.h"
#include "sale/settings_positions.h"
#include "support/balance_race.h"
#include "support/failing_connection.h"
#include "support/forms.h"
#include "support/lost_commit.h"
#include "support/staff_confirm.h"
#include "users/register.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

namespace memberpos::test {
namespace {

using courses::Csmonitor;
namespace cmsg = courses::msg;

// Drives the kiosk as a member does: swipe() reads a card, pick() presses a lesson's button, and
// the deduct button saves the bill. Results are read from the status line, the boxes, the popup
// and the store. Balances and quantities build on the base data: V1 has 100 points, and a C01
// lesson costs 5.
class Kiosk : public AttendTest {
protected:
    void SetUp() override
    {
        AttendTest::SetUp();
        if (IsSkipped())
            return;
        // SetUp runs before each test, but a function's static is initialised once per process, so
        // the forms are registered a single time.
        static const bool registered = [] {
            users::registerUsersForms();
            return true;
        }();
        (void)registered;
        // Gives the base course a kind, so that it has a tab. The tests rely on it: the first tab
        // is "A" and lists the C01 lessons as soon as the kiosk opens.
        store->conn->exec("UPDATE goods SET ckindno = 'A' WHERE goodno = 'C01'");
    }
    std::unique_ptr<Csmonitor> open()
    {
        auto f = std::make_unique<Csmonitor>(nullptr, QVariantList{0, 0});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // Acts like a card reader that types the number and ends it with Return. Events are processed
    // before returning, so that work the read has queued is done when the caller checks.
    static void swipe(Csmonitor& f, const QString& card)
    {
        QTest::mouseClick(f.cardBox, Qt::LeftButton);
        typeInto(f.cardBox, card);
        QTest::keyClick(f.cardBox, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Column 0 of the lesson list holds a button as a cell widget and no text, which is why the
    // tests compare lessons from column 1 on. The ASSERT leaves only this helper: the calling test
    // goes on after the failure.
    static void pick(Csmonitor& f, int row)
    {
        auto* b = qobject_cast<QPushButton*>(f.lessonList->cellWidget(row, 0));
        ASSERT_NE(b, nullptr) << "no lesson in row " << row;
        click(b);
    }
    static QStringList tabTexts(const Csmonitor& f)
    {
        QStringList out;
        for (QPushButton* t : f.tabs)
            out << t->text();
        return out;
    }
    // A cell without an item counts as an empty text, so the result has one entry per row and a
    // missing cell shows up in the comparison.
    static QStringList column(const QTableWidget* t, int col)
    {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << (t->item(r, col) ? t->item(r, col)->text() : QString());
        return out;
    }
    // The boxes shown since the last forget(), as the box shows them.
    QStringList shownTexts()
    {
        QStringList out;
        for (std::size_t i = seen_; i < msgs->shown().size(); ++i)
            out << msgs->shown()[i].text;
        return out;
    }
    // Sets the mark that shownTexts() starts from. Reading does not move it, so the same boxes
    // come back until a test calls this.
    void forget() { seen_ = msgs->shown().size(); }
    std::size_t seen_ = 0;
};

// Walks through the pages of five kinds with the two arrow buttons, checking the tabs and the box
// after each click.
TEST_P(Kiosk, TheKindPagesMoveByFiveAndSayWhereTheyEnd)
{
    struct Step {
        const char* key; // "next" or "prev"
        QStringList tabs;
        const core::Message* note;
    };
    struct Case {
        int kinds;
        std::vector<Step> steps;
    };
    // Builds the five tab texts of a page, filling up with empty ones: kinds(6, 7) gives K06, K07
    // and three blanks.
    const auto kinds = [](int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("K%1").arg(i, 2, 10, QChar('0'));
        while (out.size() < 5)
            out << QString();
        return out;
    };
    const QStringList empty(5, QString());
    // With 7 kinds the second page is the last: a further "next" keeps it and says so. With
    // exactly 5 kinds, "next" first shows an empty page without a box, and the next one goes round
    // to K01 to K05. With 17 kinds the fourth page holds K16 and K17, and "prev" on the first page
    // stays there with its own box.
    const Case cases[] = {
        {7,
         {{"next", kinds(6, 7), nullptr},
          {"next", kinds(6, 7), &cmsg::lastKindPage},
          {"prev", kinds(1, 5), nullptr}}},
        {5, {{"next", empty, nullptr}, {"next", kinds(1, 5), nullptr}}},
        {17,
         {{"next", kinds(6, 10), nullptr},
          {"next", kinds(11, 15), nullptr},
          {"next", kinds(16, 17), nullptr},
          {"prev", kinds(11, 15), nullptr},
          {"prev", kinds(6, 10), nullptr},
          {"prev", kinds(1, 5), nullptr},
          {"prev", kinds(1, 5), &cmsg::firstKindPage}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kinds);
        // Removes the base course too, so that the kinds are just K01 up to the case's number, one
        // per course.
        store->conn->exec("DELETE FROM goods");
        for (int i = 1; i <= k.kinds; ++i)
            addCourse(QString("G%1").arg(i).toStdString(), "1",
                      QString("K%1").arg(i, 2, 10, QChar('0')).toStdString());
        auto f = open();
        EXPECT_EQ(tabTexts(*f), kinds(1, std::min(5, k.kinds)));
        for (const Step& s : k.steps) {
            // Forgets earlier boxes before each click, so that a step without a note proves that
            // this click showed none.
            forget();
            click(std::string_view(s.key) == "next" ? f->nextKinds : f->previousKinds);
            EXPECT_EQ(tabTexts(*f), s.tabs) << s.key;
            EXPECT_EQ(shownTexts(), s.note ? QStringList{boxText(*s.note)} : QStringList{});
        }
    }
}

// A tab takes its kind exactly: "A" does not list the AB course, unlike a search by prefix. The
// time setting is written with a trailing blank and must still count as 30 minutes.
TEST_P(Kiosk, ATabListsItsOwnKindInTheTimeWindow)
{
    addCourse("AB1", "1", "AB");
    // At a clock of 10:00 and a limit of 30 minutes, 0929 has run out at 09:59 while 09:30 lasts
    // until 10:00 and is still listed. Start times are stored with or without a colon; both must
    // be understood, and they are shown as stored.
    addLesson("S1", 1, "C01", "0929");
    addLesson("S1", 2, "C01", "09:30");
    addLesson("S1", 3, "C01", "1500", "1600");
    addLesson("S1", 4, "AB1", "1000");
    // Would pass the time window, but it is a lesson of the next day and must not appear.
    addLesson("S1", 5, "C01", "1000", "1100", "2024-05-07");
    set(marks::class_hide_minutes, "30 ");
    auto f = open();
    ASSERT_EQ(tabTexts(*f).mid(0, 2), (QStringList{"A", "AB"}));
    EXPECT_EQ(column(f->lessonList, 1), (QStringList{"09:30~1100", "1500~1600"}));
    EXPECT_EQ(column(f->lessonList, 2), (QStringList{"瑜珈", "瑜珈"}));
    EXPECT_EQ(column(f->lessonList, 3), (QStringList{"王老師", "王老師"}));
    click(f->tabs[1]);
    EXPECT_EQ(column(f->lessonList, 1), QStringList{"1000~1100"});
    // Never set: a lesson is listed up to the minute it starts.
    set(marks::class_hide_minutes, "000");
    setClock(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
    // Cancelling reads the list again and returns from tab AB to the first tab. With a limit of 0
    // at 09:30, the 0929 lesson is gone and the 09:30 one is still there.
    click(f->cancelButton);
    EXPECT_EQ(column(f->lessonList, 1), (QStringList{"09:30~1100", "1500~1600"}));
    framework::takeShots(f.get(), QStringLiteral("csmonitor"));
}

// The kiosk is a screen of its own: it lies over the whole screen, and a lesson's 時段
// shows whole in both lists at every layout.
TEST_P(Kiosk, CoversItsScreenAndShowsWholeSpans)
{
    // Two forms of a span: the one with colons is the longer text and so the harder one to fit.
    addLesson("S1", 1, "C01", "21:00", "23:30");
    addLesson("S1", 2, "C01", "1500", "1600");
    auto f = open();
    ASSERT_NE(f->screen(), nullptr);
    EXPECT_EQ(f->geometry(), f->screen()->geometry());
    EXPECT_TRUE(f->windowState() & Qt::WindowFullScreen);
    // Both lessons are picked so that the bill's line list has spans to measure as well.
    pick(*f, 0);
    pick(*f, 1);
    // Returns the spans that do not fit their column. A table cell keeps a margin of the style's
    // focus frame plus one pixel on either side of the text, so twice that is added to the text's
    // width.
    const auto cuts = [](const QTableWidget* t) {
        const QFontMetrics fm(t->font());
        const int margin =
            2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            if (fm.horizontalAdvance(t->item(r, 1)->text()) + margin > t->columnWidth(1))
                out << t->item(r, 1)->text();
        return out;
    };
    for (const QSize size : {QSize(1366, 768), QSize(1280, 800), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        f->resize(size);
        // The new size reaches the columns through events, so they are processed before the widths
        // are measured.
        QApplication::processEvents();
        EXPECT_EQ(column(f->lessonList, 1), (QStringList{"21:00~23:30", "1500~1600"}));
        EXPECT_EQ(column(f->lineList, 1), (QStringList{"21:00~23:30", "1500~1600"}));
        EXPECT_EQ(cuts(f->lessonList), QStringList{});
        EXPECT_EQ(cuts(f->lineList), QStringList{});
    }
}

// Takes one card per reason for a refusal and checks the three places where the result shows: the
// status line, the card on the bill and the balance box.
TEST_P(Kiosk, TheCardReadRefusesWhatCannotCheckIn)
{
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, losemark) VALUES "
                      "('LOST', 'M1', 50, 1), ('NOBODY', '', 50, 0), ('OLD', 'M1', 50, 0), "
                      "('ZERO', 'M1', 0, 0), ('FREE', 'M1', -5, 0)");
    // Valid until 2024-05-05, the day before the business date, so whether OLD is taken depends on
    // the expired-member check alone.
    store->conn->exec("UPDATE vipcnast SET eatvdate = '2024-05-05', vipkind = 'G' WHERE vipno = "
                      "'OLD'");
    store->conn->exec("UPDATE vipcnast SET vipkind = 'VIP' WHERE vipno = 'FREE'");
    set(marks::course_exempt_class, "VIP");
    struct Case {
        const char* card;
        const char* expiredCheck;
        const core::Message* status; // nullptr: taken, status "會員資格有效…"
        const char* vipno;           // the card on the bill afterwards
        const char* balance;
    };
    // A lost card and a card without a member get the same message as an unknown number, and none
    // of them reaches the bill. ZERO does go onto the bill although the status says it has no
    // points. FREE is exempt by its kind VIP, and its balance of -5 in the card table is shown as
    // 0.
    const Case cases[] = {
        {"NONE", "0", &cmsg::noSuchCard, "", "0"},
        {"LOST", "0", &cmsg::noSuchCard, "", "0"},
        {"NOBODY", "0", &cmsg::noSuchCard, "", "0"},
        {"OLD", "1", &cmsg::memberExpired, "", "0"},
        {"OLD", "0", nullptr, "OLD", "50"},
        {"ZERO", "0", &cmsg::noPointsLeft, "ZERO", "0"},
        {"FREE", "0", nullptr, "FREE", "0"},
        {"V1", "0", nullptr, "V1", "100"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.card);
        set(marks::expired_member_check, k.expiredCheck);
        auto f = open();
        swipe(*f, QString::fromLatin1(k.card));
        if (k.status) {
            EXPECT_EQ(f->statusLine->text(), core::text(*k.status));
        } else {
            // Only the start is compared, because the status text goes on after the fixed message.
            EXPECT_TRUE(f->statusLine->text().startsWith(core::text(cmsg::memberValid)))
                << f->statusLine->text().toStdString();
        }
        EXPECT_EQ(f->bill().vipno, QString::fromLatin1(k.vipno));
        EXPECT_EQ(f->balanceBox->text(), QString::fromLatin1(k.balance));
        // The box is emptied after each read, taken or refused, so that the next card's number
        // does not follow the last one.
        EXPECT_TRUE(f->cardBox->text().isEmpty());
        if (std::string_view(k.card) == "V1") {
            EXPECT_EQ(f->nameBox->text(), QStringLiteral("王小明"));
        }
    }
    // Chip-card mode: the balance is not read from the card table.
    set(marks::chip_card_wizard, "1");
    set(marks::counter_card_machine, "0");
    // V1 has 100 points in the card table, so the 0 shown here proves that the table was not
    // asked.
    auto f = open();
    swipe(*f, QStringLiteral("V1"));
    EXPECT_EQ(f->balanceBox->text(), QStringLiteral("0"));
    EXPECT_EQ(f->statusLine->text(), core::text(cmsg::noPointsLeft));
}

// A card whose number keeps a blank head (" 00009") is taken typed as the screens show it
// or with the head; the bill holds the number as the card table does.
TEST_P(Kiosk, ACardTypedAsShownIsTakenWithItsStoredNumber)
{
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, losemark) VALUES "
                      "(' 00009', 'M1', 50, 0)");
    // Both ways of typing must lead to the number with its blank, since the bill has to match the
    // card table's key.
    for (const QString& typed : {QStringLiteral("00009"), QStringLiteral(" 00009")}) {
        SCOPED_TRACE(typed.toStdString());
        auto f = open();
        swipe(*f, typed);
        EXPECT_TRUE(f->statusLine->text().startsWith(core::text(cmsg::memberValid)))
            << f->statusLine->text().toStdString();
        EXPECT_EQ(f->bill().vipno, QStringLiteral(" 00009"));
        EXPECT_EQ(f->balanceBox->text(), QStringLiteral("50"));
    }
    // Only the leading blank may be left out. A number that is merely the end of a stored one,
    // 0009 for 00009, is not found.
    auto f = open();
    swipe(*f, QStringLiteral("0009"));
    EXPECT_EQ(f->statusLine->text(), core::text(cmsg::noSuchCard));
}

// Follows one bill from the swipe to the store: two picks of one lesson, a third line after which
// the first is deleted, the deduction, the popup, and the empty bill that comes next.
TEST_P(Kiosk, DeductingSavesOneBillOfThePicksAndShowsThePointsLeft)
{
    addLesson("S1", 1, "C01", "1000");
    QString popupBalance, kioskBalance;
    QStringList hidden;
    // Runs while the popup is open, in the middle of the click on the deduct button. What it sees
    // is therefore copied into locals and checked once the click has returned.
    drivers["dispretp"] = [&](framework::Stdforms& s) {
        auto& p = dynamic_cast<courses::Dispretp&>(s);
        popupBalance = p.balance->text();
        // The popup hides none of the member's fields, and the kiosk's balance beside it
        // says the same points.
        auto* kiosk = dynamic_cast<Csmonitor*>(p.parentWidget());
        ASSERT_NE(kiosk, nullptr);
        // The popup and the member's fields have different parents, so their rectangles can be
        // compared only in global coordinates.
        const QRect popup(p.mapToGlobal(QPoint(0, 0)), p.size());
        for (QWidget* w : std::initializer_list<QWidget*>{kiosk->vipnoBox, kiosk->ctmnoBox,
                                                          kiosk->nameBox, kiosk->balanceBox}) {
            if (popup.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
                hidden << w->objectName();
        }
        kioskBalance = kiosk->balanceBox->text();
        // The popup closes by its own timer.
        p.closeTimer->start(0);
    };
    bool popupClosedItself = false;
    framework::setOpenObserver({});
    // With rejectLeftOpen off, the popup is not rejected when its driver returns and has to end by
    // its own timer. The names of opened forms still go into opened.
    DriveOptions options{.rejectLeftOpen = false, .opened = &opened};
    driveOpenedForms(drivers, options);
    auto f = open();
    swipe(*f, QStringLiteral("V1"));
    // The same lesson may be picked more than once; each pick is a line of its own that costs 5
    // points.
    pick(*f, 0);
    pick(*f, 0);
    EXPECT_EQ(column(f->lineList, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(column(f->lineList, 3), (QStringList{"-5", "-5"}));
    // A deleted line: the others are numbered again, their keys kept.
    pick(*f, 0);
    // Three lines with the keys 1, 2 and 3, of which the first is deleted. The list numbers the
    // rest 1 and 2, while their pkno stay 2 and 3 on the bill and later in opitem.
    f->lineList->selectRow(0);
    click(f->deleteButton);
    EXPECT_EQ(column(f->lineList, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(f->bill().lines.at(0).pkno, 2);
    // The clock moves on between the picks and the deduction, so the stored 10:05 is the time of
    // the deduction.
    setClock(QDateTime(QDate(2024, 5, 6), QTime(10, 5)));
    click(f->deductButton);
    popupClosedItself = opened.contains(QStringLiteral("dispretp"));
    EXPECT_TRUE(popupClosedItself);
    // Two lines of 5 points: 100 - 10 = 90, the same in the popup, on the kiosk and in the card
    // table.
    EXPECT_EQ(popupBalance, QStringLiteral("90"));
    EXPECT_EQ(kioskBalance, QStringLiteral("90"));
    EXPECT_EQ(hidden, QStringList{});
    EXPECT_EQ(store->column("SELECT tradeno || '|' || tkname || '|' || tradetime FROM outp"),
              (Strings{"A00001|排課前台|10:05"}));
    EXPECT_EQ(store->column("SELECT CAST(pkno AS TEXT) FROM opitem ORDER BY line_no"),
              (Strings{"2", "3"}));
    EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"), "90");
    // A new bill: no card, no lines, the next number previewed.
    EXPECT_TRUE(f->bill().vipno.isEmpty());
    EXPECT_EQ(f->lineList->rowCount(), 0);
    EXPECT_EQ(f->billNo->text(), QStringLiteral("A00002"));
}

// Takes the checks in the order in which the kiosk makes them: a card first, then lines, then late
// lessons, then enough points. The first one that fails ends the deduction.
TEST_P(Kiosk, DeductingChecksTheCardLateLessonsAndShortPoints)
{
    addCourse("C2", "2", "A");
    addLesson("S1", 1, "C01", "1000");
    addLesson("S1", 2, "C01", "10:05");
    addLesson("S1", 3, "C2", "1010");
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V3', 'M1', 3)");
    set(marks::class_overtime_minutes, "15 ");
    set(marks::class_hide_minutes, "999");
    // With 15 minutes allowed, the 1000 lesson ran out at 10:15 and is late at 10:20, while the
    // 10:05 one lasts until exactly 10:20 and passes. The list's own limit of 999 minutes keeps
    // both on show, so that they can be picked at all.
    setClock(QDateTime(QDate(2024, 5, 6), QTime(10, 20)));
    auto f = open();
    click(f->deductButton);
    EXPECT_EQ(f->statusLine->text(), core::text(cmsg::noCard));
    swipe(*f, QStringLiteral("V1"));
    click(f->deductButton);
    EXPECT_EQ(f->statusLine->text(), core::text(cmsg::noLines));
    pick(*f, 0);
    pick(*f, 1);
    click(f->deductButton);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("項次:1課程已逾時!")});
    EXPECT_EQ(one("SELECT count(*) FROM outp"), "0");

    // Short points: a balance of 3 and two lessons of 2.
    struct Case {
        const char* check;
        const char* stored;
    };
    // Two lessons of 2 points come to 4 against a balance of 3. Setting "1" refuses the bill; "2"
    // gives the same status text but stores it, which leaves 3 - 4 = -1.
    for (const Case k : {Case{"1", "0"}, Case{"2", "1"}}) {
        SCOPED_TRACE(k.check);
        set(marks::point_short_check, k.check);
        // Starts from an empty bill, because a refused deduction leaves its card and lines on the
        // kiosk.
        click(f->cancelButton);
        swipe(*f, QStringLiteral("V3"));
        // Row 2 is the C2 lesson of 1010, which lasts until 10:25 and so does not fail the check
        // for late lessons.
        pick(*f, 2);
        pick(*f, 2);
        click(f->deductButton);
        EXPECT_EQ(one("SELECT count(*) FROM outp"), k.stored);
        EXPECT_EQ(f->statusLine->text(), QStringLiteral("本張扣點:-4>剩餘點數:3"));
    }
    EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V3'"), "-1");
}

// The number is previewed before midnight and given out after it. It must follow the date the bill
// is stored with: its date part goes from 0506 to 0507, and the count within the day is 01 again.
TEST_P(Kiosk, ABillDeductedAfterMidnightIsNumberedByTheDateItIsStoredWith)
{
    set(marks::sale_no_mode, "2");
    addLesson("S1", 1, "C01", "2330", "2359");
    set(marks::class_hide_minutes, "030");
    set(marks::class_overtime_minutes, "030");
    setClock(QDateTime(QDate(2024, 5, 6), QTime(23, 40)));
    auto f = open();
    EXPECT_EQ(f->billNo->text(), QStringLiteral("0113050601")) << "the preview";
    swipe(*f, QStringLiteral("V1"));
    pick(*f, 0);
    // Card and lesson were taken on the day before; only the deduction falls on the new day. The
    // lesson of 2330 has a margin of 30 minutes, and the bill still goes through.
    setClock(QDateTime(QDate(2024, 5, 7), QTime(0, 0, 30)));
    click(f->deductButton);
    EXPECT_EQ(store->column("SELECT tradeno || '|' || tradedate || '|' || tradetime FROM outp"),
              (Strings{"0113050701|2024-05-07|00:00"}));
}

// Breaks the save at its points step. The failure is certain here, so nothing may remain in the
// store, no popup may open, and the kiosk starts a new bill.
TEST_P(Kiosk, AFailedSaveIsToldAndStartsANewBill)
{
    addLesson("S1", 1, "C01", "1000");
    auto f = open();
    swipe(*f, QStringLiteral("V1"));
    pick(*f, 0);
    sale::setSaveStepObserver([](sale::SaveStep at) {
        if (at == sale::SaveStep::Points)
            throw db::DbError(db::DbError::Kind::Other, "injected");
    });
    click(f->deductButton);
    // Removed before the checks, because the observer is set for the whole process and would also
    // break the saves of later tests.
    sale::setSaveStepObserver({});
    EXPECT_EQ(shownTexts(), QStringList{boxText(cmsg::courseFailed)});
    EXPECT_EQ(one("SELECT count(*) FROM outp"), "0");
    EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"), "100");
    EXPECT_TRUE(f->bill().vipno.isEmpty()) << "a new bill";
    EXPECT_FALSE(opened.contains(QStringLiteral("dispretp")));
}

// A 扣點 whose commit answer was lost while the store was gone cannot say whether the bill
// is stored: the kiosk says so and keeps the bill. Once the store is back the next 扣點
// asks it first: a bill it holds is shown as stored (its popup) and nothing is saved
// again; a bill it does not hold is saved then, once.
TEST_P(Kiosk, ADeductionWhoseCommitAnswerWasLostIsLookedUpByTheNext)
{
    addLesson("S1", 1, "C01", "1000");
    FailingConnection* c = failingDefaultConnection(*store);
    const LostCommitAnswers answers;
    const QString& unknown = answers.unknown;
    drivers["dispretp"] = [](framework::Stdforms& p) { p.reject(); };
    // One kiosk serves both cases, so the first must leave it ready for a new card, with nothing
    // remembered of its lost answer.
    auto f = open();
    struct Case {
        FailingConnection::LostCommit lost;
        Strings bills;
        const char* points;
    };
    // The cases share the store as well. Stored: A00001 is there already, 100 - 5 = 95. NotStored:
    // A00002 is added by the second press, 95 - 5 = 90.
    const Case cases[] = {{FailingConnection::LostCommit::Stored, {"A00001"}, "95"},
                          {FailingConnection::LostCommit::NotStored, {"A00001", "A00002"}, "90"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.lost));
        swipe(*f, QStringLiteral("V1"));
        pick(*f, 0);
        forget();
        opened.clear();
        // Set only once the card and the lesson are on the bill, so that the deduction's commit is
        // the one whose answer is lost and the reads before it work.
        c->loseCommit = k.lost;
        c->goneAfterLostCommit = true;
        click(f->deductButton);
        EXPECT_EQ(shownTexts().join(u'/').toStdString(), unknown.toStdString());
        EXPECT_FALSE(opened.contains(QStringLiteral("dispretp")));
        // Keeping card and line is what lets the next press look up this same bill, or save it,
        // without a new swipe.
        EXPECT_EQ(f->bill().vipno, QStringLiteral("V1")) << "the bill stays on the kiosk";
        EXPECT_EQ(f->lineList->rowCount(), 1);

        c->goneAfterLostCommit = false;
        c->failReads = false;
        forget();
        click(f->deductButton);
        // Success is told by the popup alone, without a box, whether the bill was found in the
        // store or saved just now.
        EXPECT_EQ(shownTexts().join(u'/').toStdString(), "");
        EXPECT_EQ(opened.join(u'/').toStdString(), "dispretp") << "told as stored";
        EXPECT_TRUE(f->bill().vipno.isEmpty()) << "a new bill";
        const Strings bills = store->column("SELECT tradeno FROM outp ORDER BY tradeno");
        EXPECT_EQ(bills, k.bills) << "each bill once";
        EXPECT_EQ(one("SELECT count(*) FROM opitem"), std::to_string(bills.size()));
        EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"), k.points)
            << "points moved once per stored bill";
        // The stock follows the stored bills too: 50 - 1 = 49 after the first case and 50 - 2 = 48
        // after the second.
        EXPECT_EQ(number("SELECT quantity FROM goods WHERE goodno = 'C01'"),
                  std::to_string(50 - int(bills.size())));
    }
}

// A confirmation that is not given keeps the kiosk open with a box. A manager's confirmation
// closes it and sends programEnded exactly once.
TEST_P(Kiosk, LeavingNeedsAStaffConfirmation)
{
    core::setPasswordIterations(1000);
    // The accounts are made with the same iteration count that was just set for the process.
    addStaffAccounts(*store->conn, 1000);
    auto f = open();
    QSignalSpy ended(f.get(), &Csmonitor::programEnded);
    drivers["chklogin2"] = confirmAs(QString(), QString());
    click(f->leaveButton);
    EXPECT_EQ(shownTexts(), QStringList{boxText(cmsg::cannotLeave)});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(ended.count(), 0);
    // Escape does not leave either.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    drivers["chklogin2"] = confirmAs(kManager);
    forget();
    click(f->leaveButton);
    EXPECT_EQ(shownTexts(), QStringList{});
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(f->isVisible());
}

// Without the link the kiosk does not fall back on the card table: V1 holds 100 points there, yet
// the balance shows 0 and the deduction is refused.
TEST_P(Kiosk, WithTheCloudLinkDownNoDeductionIsMade)
{
    if (!startCloud())
        GTEST_SKIP() << "no ODBC test server";
    addLesson("S1", 1, "C01", "1000");
    // Written before the kiosk opens, since the box about being offline is expected from the
    // opening itself.
    server->writeInstallation(store->work.path(), QStringLiteral("1")); // nothing listens
    auto f = open();
    EXPECT_FALSE(f->pconnectpmk());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("無法與雲端主機連線，設定為離線狀態")});
    swipe(*f, QStringLiteral("V1"));
    EXPECT_EQ(f->balanceBox->text(), QStringLiteral("0"));
    pick(*f, 0);
    click(f->deductButton);
    // A lesson can still be picked offline; it is the deduction that refuses, on the status line,
    // before any bill is stored.
    EXPECT_EQ(f->statusLine->text(), core::text(cmsg::cloudDeductFailed));
    EXPECT_EQ(one("SELECT count(*) FROM outp"), "0");
}

// The balance comes from the central table, 30, and not from the 100 in the card table. One lesson
// leaves 30 - 5 = 25, in the popup and in the ledger alike.
TEST_P(Kiosk, WithTheCloudUpTheCentralTotalShowsAndALeaveRecordRefuses)
{
    if (!startCloud())
        GTEST_SKIP() << "no ODBC test server";
    addLesson("S1", 1, "C01", "1000");
    server->exec(QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty, goodno) VALUES "
                                "('V1', 'M1', 30, '')"));
    server->exec(QStringLiteral("INSERT INTO st_vipcnast (vipno, vipkind) VALUES ('V1', 'G')"));
    QString popupBalance;
    drivers["dispretp"] = [&](framework::Stdforms& s) {
        popupBalance = dynamic_cast<courses::Dispretp&>(s).balance->text();
    };
    auto f = open();
    ASSERT_TRUE(f->pconnectpmk());
    swipe(*f, QStringLiteral("V1"));
    EXPECT_EQ(f->balanceBox->text(), QStringLiteral("30"));
    pick(*f, 0);
    click(f->deductButton);
    EXPECT_EQ(popupBalance, QStringLiteral("25"));
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("V1/=25")});

    set(marks::gate_cloud_leave, "1");
    // The leave ends on 2024-05-06, the business date itself, so its last day still counts. The
    // mark and the record are set while the kiosk is open, and the next swipe must already obey
    // them.
    server->exec(QStringLiteral("INSERT INTO mp_srest (vipno, bdate, edate) VALUES ('V1', "
                                "'20240501', '20240506')"));
    forget();
    swipe(*f, QStringLiteral("V1"));
    EXPECT_EQ(shownTexts(), QStringList{boxText(cmsg::onLeave)});
    EXPECT_TRUE(f->bill().vipno.isEmpty());
}

// Opens the popup directly on a stored bill, without a kiosk. The saved C01 line takes V1 from 100
// to the 95 it must show.
TEST_P(Kiosk, ThePopupShowsTheBalanceAndClosesByItsTimer)
{
    ASSERT_TRUE(courses::saveAttendance(*store->conn, billOf({"C01"})).stored());
    courses::Dispretp p(nullptr, {QStringLiteral("A00001"), false});
    ASSERT_TRUE(showAndActivate(p));
    EXPECT_EQ(p.balance->text(), QStringLiteral("95"));
    // The real interval is only compared. The timer is then restarted with 1 ms, so that the test
    // need not wait it out; 5000 ms is the limit for the signal, not a delay.
    EXPECT_EQ(p.closeTimer->interval(), courses::Dispretp::kCloseMs);
    EXPECT_TRUE(p.closeTimer->isActive());
    framework::takeShots(&p, QStringLiteral("dispretp"));
    QSignalSpy closed(&p, &QDialog::accepted);
    p.closeTimer->start(1);
    EXPECT_TRUE(closed.wait(5000));

    // A card whose number begins with a blank is read as its master stores it.
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, losemark) VALUES "
                      "(' 00009', 'M1', 50, 0)");
    courses::AttendanceBill blankHead = billOf({"C01"});
    blankHead.vipno = QStringLiteral(" 00009");
    ASSERT_TRUE(courses::saveAttendance(*store->conn, blankHead).stored());
    // This popup is never shown, so its balance must be filled in by the constructor: 50 - 5 = 45.
    // Had the number lost its blank on the way, the card would not be found.
    courses::Dispretp q(nullptr, {QStringLiteral("A00002"), false});
    EXPECT_EQ(q.balance->text(), QStringLiteral("45"));
}

// Two kiosks reading the same card that holds exactly one lesson's points press 扣點 at the
// same moment: one bill is stored, the other kiosk is refused as short, the card ends at 0.
constexpr char kKioskRaceVariable[] = "MEMBERPOS_KIOSK_RACE";
// Whether the two presses really overlap is a matter of timing, so a single round would prove
// little.
constexpr int kRaceRounds = 50;

// Called in the parent and in both workers, since these settings live in the process. The
// short-points check is set to "1", the value that refuses, so the loser must be turned away and
// the card cannot go below 0.
void kioskRaceSettings()
{
    core::setMark(marks::sale_no_mode, QStringLiteral("0"));
    core::setMark(marks::sale_no_prefix, QStringLiteral("A"));
    core::setMark(marks::qty_decimals, QStringLiteral("0"));
    core::setMark(marks::point_short_check, QStringLiteral("1"));
    core::globals()._xtoday = QDate(2024, 5, 6);
    sale::setCounterClock([] { return QDateTime(QDate(2024, 5, 6), QTime(10, 0)); });
}

// The body of one kiosk process; without race arguments it skips. It has no fixture, so it
// prepares settings, store, forms and the popup's driver itself.
TEST(KioskRaceWorker, DeductsWhenReleased)
{
    const QStringList args = balanceRaceArguments(kKioskRaceVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of the kiosk race";
    resetSettings(args[1]);
    kioskRaceSettings();
    core::globals()._xtemppath = args[1] + QStringLiteral("/");
    core::ScopedScriptedMessages msgs;
    openKillWorkerStore(args);
    masters::registerMastersForms();
    courses::registerCoursesForms();
    bool popup = false;
    FormDrivers drivers;
    // The popup opens only for a stored bill, so the flag tells a save from a refusal. Its timer
    // is set to 0 so that the round does not wait for it.
    drivers["dispretp"] = [&popup](framework::Stdforms& s) {
        popup = true;
        dynamic_cast<courses::Dispretp&>(s).closeTimer->start(0);
    };
    driveOpenedForms(drivers, false);
    {
        // One kiosk lasts through the rounds. The block destroys it before the open observer and
        // the clock are taken back below.
        Csmonitor f(nullptr, QVariantList{0, 0});
        ASSERT_TRUE(showAndActivate(f));
        raceAsWorkstation(
            args,
            [&] {
                popup = false;
                // Clears what the last round left, above all the loser's refused bill with its
                // card and line, which would otherwise be deducted together with the new pick.
                click(f.cancelButton);
                QTest::mouseClick(f.cardBox, Qt::LeftButton);
                typeInto(f.cardBox, QStringLiteral("V1"));
                QTest::keyClick(f.cardBox, Qt::Key_Return);
                QApplication::processEvents();
                auto* b = qobject_cast<QPushButton*>(f.lessonList->cellWidget(0, 0));
                // A missing button mostly means that the kiosk is not in the expected state, so
                // the failure prints its status line.
                ASSERT_NE(b, nullptr) << f.statusLine->text().toStdString();
                click(b);
                ASSERT_EQ(f.bill().lines.size(), 1U);
            },
            [&] {
                // The click returns only after the popup has closed, so the flag is final when the
                // outcome is put together.
                click(f.deductButton);
                return (popup ? QStringLiteral("saved|") : QStringLiteral("refused|")) +
                       f.statusLine->text();
            });
    }
    framework::setOpenObserver({});
    sale::setCounterClock({});
}

// The card gets 5 points before each round, exactly one lesson's price, and both workers spend
// them. The quantity is raised so that fifty rounds do not use up the stock.
TEST_P(Kiosk, TwoKiosksSpendingACardsLastPointsStoreOneBill)
{
    addLesson("S1", 1, "C01", "1000");
    store->conn->exec("UPDATE goods SET quantity = 100000");
    kioskRaceSettings();
    raceRounds(
        *store, kKioskRaceVariable, "KioskRaceWorker.DeductsWhenReleased", kRaceRounds,
        [&](int) { store->conn->exec("UPDATE vipcnast SET pointqty = 5 WHERE vipno = 'V1'"); },
        [&](int round, const QStringList& outcomes) {
            // One more bill per round, which counts from 0. Both kiosks saving would make it two,
            // neither none.
            EXPECT_EQ(one("SELECT count(*) FROM outp"), std::to_string(round + 1))
                << outcomes.join(u'/').toStdString();
            EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"), "0");
            QStringList sorted = outcomes;
            sorted.sort();
            ASSERT_EQ(sorted.size(), 2);
            // Sorting puts "refused" before "saved", whichever worker won. Both kiosks had read 5
            // points at the swipe, so the 0 in this text shows that the loser was judged by the
            // balance after the winner's bill.
            EXPECT_EQ(sorted[0].toStdString(), "refused|本張扣點:-5>剩餘點數:0");
            EXPECT_TRUE(sorted[1].startsWith(QStringLiteral("saved|"))) << sorted[1].toStdString();
        });
}

// Runs the Kiosk tests on both engines; the race worker above is a plain TEST and is started by
// its name.
MEMBERPOS_BOTH_ENGINES(Kiosk);

} // namespace
} // namespace memberpos::test

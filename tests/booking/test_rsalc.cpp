// The booking form driven through its pictures on both engines: the slot list a save
// stores (the ranges of the slot table, 10 before 9, blank bounds, unknown codes), serial
// numbers previewed at 新增 and taken at the save (another workstation saving in between,
// a new prefix), typed numbers that must be given and new (also when another workstation
// stores the number after the field was checked), check-in by the tick or by the date
// alone, and the screenshots.
#include "booking/settings_positions.h"
#include "rsalc_fixture.h"

#include "booking/rsalc_form.h"
#include "booking/rsalc_messages.h"
#include "booking/rsalc_rules.h"
#include "core/docnumbers.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/simplecontrols.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "sale/booking_rule.h"

using namespace memberpos;
using namespace memberpos::test;
using booking::Rsalc;
using framework::kAdding;
using framework::kBrowsing;

namespace {

class RsalcTest : public BookingTest {
protected:
    std::unique_ptr<Rsalc> open()
    {
        auto f = std::make_unique<Rsalc>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // 新增, the slot codes typed, 存檔.
    void addWithSlots(Rsalc& f, const QString& first, const QString& last)
    {
        click(f.toolbar1->newbtn);
        ASSERT_EQ(f.pcondflag(), kAdding);
        typeInto(f.brtno->text1(), first);
        typeInto(f.ertno->text1(), last);
        click(f.toolbar1->savebtn);
    }
    Strings counter() const { return column("SELECT rsseqno FROM mpseqno"); }
};

TEST_P(RsalcTest, TheSaveStoresTheSlotsOfTheRangeInCodeOrder)
{
    fiveSlots();
    addSlot("9", "20:00", "21:00", 6);
    addSlot("10", "21:00", "22:00", 7);
    struct Case {
        const char* name;
        const char* first;
        const char* last;
        const char* list;
        const char* start; // 時間(起) shown after the save
    };
    const Case cases[] = {
        {"02 to 04", "02", "04", "02,03,04", "10:00"},
        {"04 to 02: the first after the last", "04", "02", "", "12:00"},
        {"a blank last code", "02", "", "", "10:00"},
        {"a blank first code up to 02", "", "02", "01,02", ""},
        {"9 to 10: 10 sorts before 9", "9", "10", "", "20:00"},
        {"a first code no slot has", "035", "05", "04,05", ""},
    };
    auto f = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addWithSlots(*f, QString::fromLatin1(c.first), QString::fromLatin1(c.last));
        ASSERT_EQ(f->pcondflag(), kBrowsing)
            << (msgs->empty() ? "" : msgs->last().text.toStdString());
        const QString number = f->tradeno->text().trimmed();
        EXPECT_EQ(column("SELECT rtlist FROM rsalc WHERE tradeno = '" + number.toStdString() + "'"),
                  Strings{c.list});
        EXPECT_EQ(f->rbtime->text(), QString::fromLatin1(c.start));
    }
}

// Serial numbers: 新增 only shows the next one; the save takes the number the counter
// gives at that moment, so a booking another workstation saved in between moves it on.
TEST_P(RsalcTest, SerialNumbersAreTakenAtTheSave)
{
    store->conn->exec("INSERT INTO mpseqno (rsseqno) VALUES ('R00041')");
    auto f = open();
    click(f->toolbar1->newbtn);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("R00042"));
    EXPECT_EQ(counter(), Strings{"R00041"}) << "shown, not taken";
    EXPECT_TRUE(f->tradeno->text1()->isReadOnly());
    {
        // Another workstation saves a booking meanwhile.
        auto other = store->open();
        EXPECT_EQ(core::getbotno(*other, QStringLiteral("mpseqno"), QStringLiteral("rsseqno"),
                                 QStringLiteral("R"), QLatin1Char('1')),
                  QStringLiteral("R00042"));
    }
    click(f->toolbar1->savebtn);
    EXPECT_EQ(column("SELECT tradeno FROM rsalc"), Strings{"R00043"});
    EXPECT_EQ(counter(), Strings{"R00043"});
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("R00043"));
    EXPECT_EQ(column("SELECT datadate FROM rsalc"), Strings{"2024-05-20"}) << "the business date";

    // A new head goes on from the counter's digits.
    core::setMark(core::marks::booking_no_prefix, QStringLiteral("B"));
    store->conn->exec("UPDATE mpseqno SET rsseqno = 'A00017'");
    auto g = open();
    click(g->toolbar1->newbtn);
    EXPECT_EQ(g->tradeno->text().trimmed(), QStringLiteral("B00018"));
    click(g->toolbar1->savebtn);
    EXPECT_EQ(column("SELECT tradeno FROM rsalc ORDER BY tradeno"), (Strings{"B00018", "R00043"}));
}

// A typed number must be given (a blank one could never be checked in at the counter) and
// new: checked when the field is left, and again inside the save, where another
// workstation may have stored it meanwhile.
TEST_P(RsalcTest, TypedNumbersMustBeGivenAndNew)
{
    core::setMark(core::marks::booking_no_mode, QStringLiteral("1"));
    addBooking("T1", "2024-05-20", "A1", "G1", "", "");
    auto f = open();
    click(f->toolbar1->newbtn);
    EXPECT_FALSE(f->tradeno->text1()->isReadOnly());
    click(f->toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, core::text(booking::msg::bookingNoBlank).mid(1));
    EXPECT_EQ(f->pcondflag(), kAdding);
    EXPECT_EQ(column("SELECT count(*) FROM rsalc"), Strings{"1"});

    typeInto(f->tradeno->text1(), QStringLiteral("T1"));
    f->datadate->text1()->setFocus();
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));

    typeInto(f->tradeno->text1(), QStringLiteral("T2"));
    f->datadate->text1()->setFocus();
    const std::size_t shown = msgs->shown().size();
    // Another workstation stores T2 after the field let it pass.
    addBooking("T2", "2024-05-21", "A10", "G1", "", "");
    click(f->toolbar1->savebtn);
    ASSERT_GT(msgs->shown().size(), shown);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(column("SELECT ctmno FROM rsalc WHERE tradeno = 'T2'"), Strings{"A10"});
    EXPECT_EQ(f->pcondflag(), kAdding) << "the typing stays for another number";

    typeInto(f->tradeno->text1(), QStringLiteral("T3"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(column("SELECT tradeno FROM rsalc ORDER BY tradeno"), (Strings{"T1", "T2", "T3"}));
}

// The tick alone, or the check-in date alone, takes a booking out of the counter's list;
// clearing both opens it again.
TEST_P(RsalcTest, CheckInByTheTickOrTheDateAlone)
{
    addBooking("R00001", "2024-05-20", "A1", "G1", "", "");
    addBooking("R00002", "2024-05-20", "A1", "G1", "", "");
    const auto open = [this] {
        return column("SELECT tradeno FROM rsalc WHERE " + sale::openBookingCondition() +
                      " ORDER BY tradeno");
    };
    auto f = this->open();
    click(f->toolbar1->editbtn);
    click(f->chkmk);
    click(f->toolbar1->savebtn);
    click(f->toolbar1->nextbtn);
    click(f->toolbar1->editbtn);
    typeInto(f->chkdate->text1(), QStringLiteral("2024-05-20"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(open(), Strings{});
    EXPECT_EQ(column("SELECT CAST(chkmk AS TEXT) || '|' || chkdate FROM rsalc ORDER BY tradeno"),
              (Strings{"1|", "0|2024-05-20"}));

    click(f->toolbar1->editbtn);
    typeInto(f->chkdate->text1(), QString());
    click(f->toolbar1->savebtn);
    EXPECT_EQ(open(), Strings{"R00002"});
}

TEST_P(RsalcTest, NamesAndTimesBesideTheCodes)
{
    fiveSlots();
    addSlot("03", "99:99", "99:99", 9); // a second slot of code 03: the first one counts
    addBooking("R00001", "2024-05-20", "A10", kLongGoods, "03", "03");
    auto f = open();
    EXPECT_EQ(f->ctmname->text(), QStringLiteral("乙"));
    EXPECT_EQ(f->goodname->text(), QStringLiteral("長代號場地"));
    EXPECT_EQ(f->rbtime->text(), QStringLiteral("11:00"));
    EXPECT_EQ(f->retime->text(), QStringLiteral("12:00"));
    click(f->toolbar1->editbtn);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(column("SELECT rtlist FROM rsalc"), Strings{"03,03"});
}

// A member and a venue numbered with the blank head of a generated number (" 00001") are
// typed as the screens show them, or as stored: the fields find them, show their names,
// and the booking stores the masters' numbers.
TEST_P(RsalcTest, MemberAndVenueTypedAsShownAreFound)
{
    store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (' 00001', '丙')");
    addGoods(*store->conn, {.goodno = " 00002", .goodname = "桌球場"});
    const QString cases[] = {QStringLiteral("%1"), QStringLiteral(" %1")};
    auto f = open();
    for (const QString& typed : cases) {
        SCOPED_TRACE(typed.arg(QString()).toStdString() + "|");
        store->conn->exec("DELETE FROM rsalc");
        click(f->toolbar1->newbtn);
        ASSERT_EQ(f->pcondflag(), kAdding);
        typeInto(f->ctmno->text1(), typed.arg(QStringLiteral("00001")));
        typeInto(f->goodno->text1(), typed.arg(QStringLiteral("00002")));
        f->brtno->text1()->setFocus();
        EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
        EXPECT_EQ(f->ctmname->text(), QStringLiteral("丙"));
        EXPECT_EQ(f->goodname->text(), QStringLiteral("桌球場"));
        click(f->toolbar1->savebtn);
        ASSERT_EQ(f->pcondflag(), kBrowsing)
            << (msgs->empty() ? "" : msgs->last().text.toStdString());
        EXPECT_EQ(column("SELECT ctmno || '|' || goodno FROM rsalc"), Strings{" 00001| 00002"});
    }
}

TEST_P(RsalcTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    fiveSlots();
    addBooking("R00001", "2024-05-20", "A1", "G1", "02", "04");
    store->conn->exec("UPDATE rsalc SET remark = '兩人同行,需要球拍'");
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("rsalc"),
                         [&f](int w, int h) { f->placeControls(w, h); });
    // Its adjust window, as the adjust picture opens it.
    bool adjusted = false;
    drivers[QStringLiteral("scr_rsalc")] = [&adjusted](framework::Stdforms& s) {
        adjusted = true;
        framework::takeShots(&s, QStringLiteral("scr_rsalc"));
        s.reject();
    };
    click(f->funbar->adjbtn);
    EXPECT_TRUE(adjusted);
}

} // namespace

MEMBERPOS_BOTH_ENGINES(RsalcTest);

// The points desk driven through its screen on both engines: the card look-up (typed and
// swiped, lost, without member, expired, balance 0, by member data with the cards that have
// no end date), the used-points captions over live bills only, the auto-clear timer, the
// service bill with its stock, balance and number, a refused write in each of its tables,
// the receipt copies and the end key.
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "members/settings_positions.h"
#include "points/settings_positions.h"
#include "points_fixture.h"
#include "sale/settings_positions.h"

#include "core/msgbox.h"
#include "core/oplog.h"
#include "database/sys_tables.h"
#include "framework/screenshots.h"
#include "ledger/savecheck.h"
#include "members/chipcard.h"
#include "members/desk_card_pickers.h"
#include "members/disppoint.h"
#include "members/register.h"
#include "platform/report/output.h"
#include "platform/text/big5.h"
#include "points/desk.h"
#include "points/desk_messages.h"
#include "points/deskreceipt.h"
#include "sale/afterprint_messages.h"
#include "sale/afterprint_receipt.h"
#include "support/balance_race.h"
#include "support/lost_commit.h"
#include "support/ptypair.h"
#include "support/recorded_form.h"
#include "support/staff_confirm.h"
#include "support/vpcd_card_fixture.h"
#include "users/register.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using points::Counter;
namespace pmsg = points::msg;
namespace marks = core::marks;

namespace {

// One count serves both the program's setting and the staff accounts stored in SetUp, so the two
// cannot drift apart.
constexpr int kStaffIterations = 1000;

// Each test starts from one known desk: service button 0 sells G1, which earns 5 points, button 1
// sells G2, which deducts 3, cards A and B hold 10 points each, and the last bill number is
// A00041. Tests change settings or rows from there, open a desk, enter a card, touch a service and
// compare the tables as joined text.
class Desk : public PointsFixture {
public:
    void SetUp() override
    {
        PointsFixture::SetUp();
        if (IsSkipped())
            return;
        // The operation log is off unless a test turns it on, as CourseCategory does to read it.
        core::setMark(marks::oplog_on, QStringLiteral("0"));
        core::setMark(marks::point_item1_shown, QStringLiteral("1"));
        core::setMark(marks::point_item1_goodno, QStringLiteral("G1"));
        core::setMark(marks::point_item2_shown, QStringLiteral("1"));
        core::setMark(marks::point_item2_goodno, QStringLiteral("G2"));
        // With 000 seconds the shown card is not cleared by the timer while a test is still
        // checking it.
        core::setMark(marks::member_clear_secs, QStringLiteral("000"));
        core::setMark(marks::sale_no_mode, QStringLiteral("0"));
        core::setMark(marks::sale_no_prefix, QStringLiteral("A"));
        core::setMark(marks::login_business_date, QStringLiteral("1"));
        // The business date is fixed, so expiry dates and the period of used points give the same
        // result on whatever day the tests run.
        core::globals()._xtodayudf = QDate(2024, 5, 20);
        store->conn->exec("DELETE FROM seqno");
        // The counter holds the last number used: A00041 makes the next bill A00042.
        store->conn->exec("INSERT INTO seqno (outseqno) VALUES ('A00041')");
        setBalance("A", 10);
        setBalance("B", 10);
        // The third argument is the point type: in the bills below type 2 adds the goods' points,
        // type 3 takes them off and type 1 gives 0.
        goods("G1", 5, 2);
        goods("G2", 3, 3);
        // The staff confirmation is the real dialog; unless a test says otherwise it is
        // cancelled.
        core::setPasswordIterations(kStaffIterations);
        addStaffAccounts(*store->conn, kStaffIterations);
        users::registerUsersForms();
        drivers[QString::fromLatin1(users::kStaffDialogForm)] = confirmAs(QString(), QString());
        // The chip card write is the program's own dialog; only chip mode may open it.
        members::registerMembersForms();
        // A dialog that opens by mistake fails the test and is then rejected, so the run goes on
        // instead of waiting in it. ChipMode puts its own driver in this place.
        drivers["disppoint"] = [](framework::Stdforms& s) {
            ADD_FAILURE() << "the chip card write opened outside chip mode";
            s.reject();
        };
        members::registerDeskCardPickers();
    }
    void TearDown() override
    {
        // The sinks set by the tests capture local variables by reference, so none may stay set
        // once the test body has ended.
        sale::setReceiptSink({});
        framework::unregisterForm(QStringLiteral("counter"));
        PointsFixture::TearDown();
    }
    // Each call also puts the stock back to 0 and, unless one is given, empties the points item.
    // It updates an existing row only, so a number that is not in goods stays unknown.
    void goods(const std::string& no, int points, int type, const std::string& pgoodno = {})
    {
        store->conn->exec("UPDATE goods SET pointqty = ?, pointtype = ?, pgoodno = ?, quantity = 0 "
                          "WHERE goodno = ?",
                          {std::int64_t{points}, std::int64_t{type}, pgoodno, no});
    }
    std::unique_ptr<Counter> openDesk()
    {
        auto f = std::make_unique<Counter>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // Types (or swipes: the wedge ends with Enter) and returns the message shown, "" for none.
    QString enter(Counter& f, const QString& text)
    {
        // The count taken before the entry tells a new message from one left by an earlier step;
        // without it the last old message would be returned as this one's.
        const auto before = msgs->shown().size();
        typeAndEnter(f.entry, text);
        return msgs->shown().size() > before ? shown().last() : QString();
    }
    // Returns the last message the touch gave, or an empty text when it gave none, which is how a
    // stored bill with nothing to report shows. A test that expects several messages reads them
    // from shown() instead.
    QString touch(Counter& f, int i)
    {
        const auto before = msgs->shown().size();
        click(f.services[std::size_t(i)]);
        return msgs->shown().size() > before ? shown().last() : QString();
    }
    // Writes an earlier bill of one line straight to the tables: negative points are a deduction,
    // outmark 1 a voided bill. Card balance and stock are not touched, and vipno is not filled in,
    // so a test can pick out the desk's own bills with vipno = 'A'.
    void bill(const std::string& no, const std::string& goodno, int points, const std::string& date,
              int outmark = 0, const std::string& ctmno = "M1")
    {
        store->conn->exec(
            "INSERT INTO outp (tradeno, tradedate, ctmno, outmark) VALUES (?, ?, ?, ?)",
            {no, date, ctmno, std::int64_t{outmark}});
        store->conn->exec("INSERT INTO opitem (tradeno, goodno, pointqty, ctmno, tradedate) VALUES "
                          "(?, ?, ?, ?, ?)",
                          {no, goodno, std::int64_t{points}, ctmno, date});
    }
    std::string bills()
    {
        // The join gives one row per bill line, so a header without a line, or a line without a
        // header, does not appear.
        return rows("SELECT o.tradeno, o.vipno, o.ctmno, o.addpoint, o.tkname, i.goodno, "
                    "i.pointqty, i.goodno2 FROM outp o JOIN opitem i ON i.tradeno = o.tradeno "
                    "ORDER BY o.tradeno");
    }
    std::string stock()
    {
        // The text before the slash is the stock in goods, the text after it the rows of dgoods.
        // "G1|-1;G2|0/|G1|-1" is one G1 sold, with a dgoods row whose stno is empty.
        return rows("SELECT goodno, quantity FROM goods ORDER BY goodno") + "/" +
               rows("SELECT stno, goodno, quantity FROM dgoods ORDER BY goodno");
    }
};

TEST_P(Desk, CardLookUp)
{
    addCard("L", "M1", "", "", "", 1);
    addCard("N");
    addCard("X", "M2");
    addCard("Y", "M2");
    // The end date is the day before the business date 2024-05-20, so the card has just expired.
    store->conn->exec("UPDATE vipcnast SET eatvdate = '2024-05-19' WHERE vipno = 'X'");
    store->conn->exec("UPDATE vipcnast SET eatvdate = '2024-05-19' WHERE vipno = 'Y'");
    setBalance("X", 10);
    setBalance("L", 10);
    setBalance("N", 10);
    setBalance("Y", 0);
    struct Case {
        const char* name;
        const char* typed;
        // The value of expired_member_check for this case. For the same expired card, '0' shows
        // neither message nor card and leaves the number in the entry, '1' gives the message and
        // still shows the card, '2' gives the message and shows no card.
        char expired;
        QString said;
        const char* card;  // the card shown
        const char* entry; // what the entry holds afterwards
    };
    // The message box shows the stored text without its first character and its outer blanks, so
    // the expected text is cut in the same way.
    const QString notFound = core::text(pmsg::deskNotFound).mid(1).trimmed();
    const QString expired = core::text(pmsg::deskExpired).mid(1).trimmed();
    const Case cases[] = {
        {"typed", "A", '0', "", "A", ""},
        {"trailing blanks", "A   ", '0', "", "A", ""},
        {"a longer number", "AB", '0', notFound, "", ""},
        {"lost", "L", '0', notFound, "", ""},
        {"without member", "N", '0', notFound, "", ""},
        {"expired, '0'", "X", '0', "", "", "X"},
        {"expired, '1'", "X", '1', expired, "X", ""},
        {"expired, '2'", "X", '2', expired, "", ""},
        {"balance 0", "B", '0', core::text(pmsg::deskNoPoints).mid(1).trimmed(), "", ""},
    };
    // Card B gets its 0 after SetUp gave it 10; without this the last case would find a card with
    // points.
    setBalance("B", 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        core::setMark(marks::expired_member_check, QString(QLatin1Char(k.expired)));
        // A new desk for each case, so that no card or entry is carried over from the case before.
        auto f = openDesk();
        EXPECT_EQ(enter(*f, QString::fromLatin1(k.typed)), k.said);
        EXPECT_EQ(f->cardField->text(), QString::fromLatin1(k.card));
        EXPECT_EQ(f->entry->text(), QString::fromLatin1(k.entry));
        // The entry must have the focus after a refusal as well, or the next swipe would be typed
        // elsewhere.
        EXPECT_TRUE(f->entry->hasFocus());
    }
    // A blank entry changes nothing.
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    EXPECT_EQ(enter(*f, QString()), QString());
    EXPECT_EQ(f->cardField->text(), QStringLiteral("A"));
    EXPECT_EQ(f->pointsField->text(), QStringLiteral("10"));
}

// By member data the member's current cards are offered, a card without an end date
// among them; the picked row's per-item balance is shown.
TEST_P(Desk, LookUpByMemberDataListsCardsWithoutEndDate)
{
    // With this setting the typed number leads to the member, and the card is then picked from a
    // list of the member's cards.
    core::setMark(marks::card_point_source, QStringLiteral("1"));
    addCard("A2", "M1");
    addCard("A3", "M1");
    store->conn->exec("UPDATE vipcnast SET eatvdate = '2024-12-31' WHERE vipno = 'A2'");
    // A3 ended before the business date and must not be offered.
    store->conn->exec("UPDATE vipcnast SET eatvdate = '2024-01-01' WHERE vipno = 'A3'");
    // Two item rows for one card give it two rows in the list: A once, as it has no item row, then
    // A2 twice. Row 2, picked below, is A2 with G2, hence the 4 points shown and not 7 or 11.
    setItem("A2", "G1", 7);
    setItem("A2", "G2", 4);
    QStringList listed;
    drivePicker(QStringLiteral("lookcardsr3"), PickAct::OkImage, 2, 0,
                [&](framework::Pickerform& p) { listed = firstColumn(p); });
    auto f = openDesk();
    EXPECT_EQ(enter(*f, QStringLiteral("A2")), QString());
    EXPECT_EQ(listed, (QStringList{"A", "A2", "A2"}));
    EXPECT_EQ(f->cardField->text(), QStringLiteral("A2"));
    EXPECT_EQ(f->pointsField->text(), QStringLiteral("4"));
    // A cancelled pick leaves the shown card.
    drivePicker(QStringLiteral("lookcardsr3"), PickAct::CancelImage);
    enter(*f, QStringLiteral("A"));
    EXPECT_EQ(f->cardField->text(), QStringLiteral("A2"));
}

TEST_P(Desk, UsedPointsCountLiveBillsOnly)
{
    core::setMark(marks::point_counter_show_used, QStringLiteral("1"));
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> lines; // points, voided
        const char* shows;
    };
    // The caption is the sum of the live lines with its sign turned: -3 and -2 show 5, while 4 and
    // -1 sum to 3 and show -3. When the bill with -2 is voided, only the 3 remains.
    const Case cases[] = {
        {"deductions", {{-3, 0}, {-2, 0}}, "5"},
        {"an earning", {{4, 0}, {-1, 0}}, "-3"},
        {"a voided bill", {{-3, 0}, {-2, 1}}, "3"},
        {"none", {}, "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        store->conn->exec("DELETE FROM outp");
        store->conn->exec("DELETE FROM opitem");
        int n = 0;
        // The counter supplies the last digit, so each line gets a bill of its own and can be
        // voided separately.
        for (const auto& [points, voided] : k.lines)
            bill("Z0000" + std::to_string(++n), "G1", points, "2024-05-10", voided);
        auto f = openDesk();
        enter(*f, QStringLiteral("A"));
        EXPECT_TRUE(f->services[0]->usedCaption->isVisible());
        EXPECT_EQ(f->services[0]->usedCaption->text(),
                  core::text(pmsg::deskUsed) + QString::fromLatin1(k.shows));
    }
}

// Each service button shows its own goods' sum: the member's live lines of the period (from
// the member's last addition to today) and no one else's.
TEST_P(Desk, UsedPointsOfEachServiceAreItsOwnGoods)
{
    core::setMark(marks::point_counter_show_used, QStringLiteral("1"));
    // Opens the period at 2024-05-05; the bill of the day before must drop out of G1's sum.
    store->conn->exec("UPDATE ctm SET lastadd = '2024-05-05' WHERE ctmno = 'M1'");
    bill("Z00001", "G1", -3, "2024-05-10");
    bill("Z00002", "G2", -4, "2024-05-11");
    // A bill of the business date itself still counts: 4 and 1 make the 5 expected for G2.
    bill("Z00003", "G2", -1, "2024-05-20");
    bill("Z00004", "G1", -7, "2024-05-04");          // before the last addition
    bill("Z00005", "G2", -9, "2024-05-21");          // after today
    bill("Z00006", "G1", -5, "2024-05-10", 0, "M2"); // another member's
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    // Only Z00001 is left for G1: Z00004 is too early and Z00006 is another member's. Counting
    // both as well would show 15.
    EXPECT_EQ(f->services[0]->usedCaption->text(), core::text(pmsg::deskUsed) + "3");
    EXPECT_EQ(f->services[1]->usedCaption->text(), core::text(pmsg::deskUsed) + "5");
}

TEST_P(Desk, AutoClearTimer)
{
    core::setMark(marks::member_clear_secs, QStringLiteral("030"));
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    EXPECT_TRUE(f->clearTimer->isActive());
    EXPECT_TRUE(f->clearTimer->isSingleShot());
    // The setting is in seconds and the timer in milliseconds: "030" becomes 30000.
    EXPECT_EQ(f->clearTimer->interval(), 30000);
    // Raises the timer's signal by name instead of waiting half a minute. Raising it does not stop
    // the timer, so the inactive timer checked below shows that clearing the screen stops it.
    QMetaObject::invokeMethod(f->clearTimer, "timeout");
    EXPECT_EQ(f->cardField->text(), QString());
    EXPECT_FALSE(f->clearTimer->isActive());

    // Changed while the desk is open: the setting is read at the look-up, not once when the form
    // is made.
    core::setMark(marks::member_clear_secs, QStringLiteral("000"));
    enter(*f, QStringLiteral("A"));
    EXPECT_FALSE(f->clearTimer->isActive());
    EXPECT_EQ(f->cardField->text(), QStringLiteral("A"));
}

TEST_P(Desk, ServiceBill)
{
    struct Case {
        const char* name;
        int button;
        // Runs after the tables and settings are put back to their start, so a case states only
        // what differs from the plain service; empty when nothing does.
        std::function<void(Desk&)> prepare;
        const char* bills;
        const char* balances;
        const char* items;
        const char* stock;
    };
    // Touching button 0 writes a bill of 5 points, moves card A from 10 to 15 and takes one G1
    // from both stock tables. A deduction may take the card below zero: 10 less 12 is stored as
    // -2. Goods that are not in the table still give a bill, with 0 points, and a dgoods row but
    // no goods row.
    const Case cases[] = {
        {"earning 5", 0, {}, "A00042|A|M1|5|點數前檯|G1|5|", "A|15;B|10", "", "G1|-1;G2|0/|G1|-1"},
        {"deducting 3",
         1,
         {},
         "A00042|A|M1|-3|點數前檯|G2|-3|",
         "A|7;B|10",
         "",
         "G1|0;G2|-1/|G2|-1"},
        {"deducting below zero", 1, [](Desk& d) { d.goods("G2", 12, 3); },
         "A00042|A|M1|-12|點數前檯|G2|-12|", "A|-2;B|10", "", "G1|0;G2|-1/|G2|-1"},
        {"point type 1", 0, [](Desk& d) { d.goods("G1", 5, 1); }, "A00042|A|M1|0|點數前檯|G1|0|",
         "A|10;B|10", "", "G1|-1;G2|0/|G1|-1"},
        {"unknown goods", 0,
         [](Desk&) { core::setMark(marks::point_item1_goodno, QStringLiteral("G9")); },
         "A00042|A|M1|0|點數前檯|G9|0|", "A|10;B|10", "", "G1|0;G2|0/|G9|-1"},
        {"per item without a row", 0,
         [](Desk& d) {
             // With balances per item the points go to the goods' points item: a row P1 with 5 is
             // created for the card, and the card's own balance stays at 10. The next case has no
             // points item, and there neither balance moves.
             core::setMark(marks::point_balance_by, QStringLiteral("1"));
             d.goods("G1", 5, 2, "P1");
         },
         "A00042|A|M1|5|點數前檯|G1|5|P1", "A|10;B|10", "A|P1|5", "G1|-1;G2|0/|G1|-1"},
        {"per item, no points item", 0,
         [](Desk&) { core::setMark(marks::point_balance_by, QStringLiteral("1")); },
         "A00042|A|M1|5|點數前檯|G1|5|", "A|10;B|10", "", "G1|-1;G2|0/|G1|-1"},
        {"earning 2.5 with one decimal: the balance moves by the bill's points", 0,
         [](Desk& d) {
             // One decimal has to be kept through the bill, its line and the card: 10 and 2.5 must
             // give 12.5, with no rounding to a whole point on the way.
             core::setMark(marks::qty_decimals, QStringLiteral("1"));
             d.store->conn->exec("UPDATE goods SET pointqty = 2.5 WHERE goodno = 'G1'");
         },
         "A00042|A|M1|2.5|點數前檯|G1|2.5|", "A|12.5;B|10", "", "G1|-1;G2|0/|G1|-1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Settings and rows outlive a case, so all that a prepare step or a saved bill may have
        // changed is put back first.
        core::setMark(marks::qty_decimals, QStringLiteral("0"));
        store->conn->exec("DELETE FROM outp");
        store->conn->exec("DELETE FROM opitem");
        store->conn->exec("DELETE FROM dgoods");
        store->conn->exec("DELETE FROM goodpoint");
        // Every case expects the number A00042, so the counter goes back as well.
        store->conn->exec("UPDATE seqno SET outseqno = 'A00041'");
        core::setMark(marks::point_balance_by, QStringLiteral("0"));
        core::setMark(marks::point_item1_goodno, QStringLiteral("G1"));
        setBalance("A", 10);
        goods("G1", 5, 2);
        goods("G2", 3, 3);
        if (k.prepare)
            k.prepare(*this);
        auto f = openDesk();
        enter(*f, QStringLiteral("A"));
        EXPECT_EQ(touch(*f, k.button), QString());
        EXPECT_EQ(bills(), k.bills);
        EXPECT_EQ(balances(), k.balances);
        EXPECT_EQ(items(), k.items);
        EXPECT_EQ(stock(), k.stock);
        // The screen is clear: the next touch needs the card again.
        EXPECT_EQ(f->cardField->text(), QString());
        // A touch without a card only gives a message; it also shows that the card is gone from
        // the desk itself and not just from the field.
        EXPECT_EQ(touch(*f, k.button), boxText(pmsg::deskNoCard));
    }
}

TEST_P(Desk, BillNumbers)
{
    struct Case {
        char mode;
        char dateType;
        QString number;
    };
    // These numbers are built from the computer's date, as the business date setting is switched
    // off below; the expected texts are therefore worked out from the same day.
    const QDate day = QDate::currentDate();
    // The year counted from 1911, filled to four digits: 2024 gives 113 and so 0113.
    const QString roc = QString::number(day.year() - 1911).rightJustified(4, u'0');
    // For 2024-05-20, mode '2' gives 0113052001, or 2024052001 with date type '1', and mode '3'
    // gives A13050001: prefix, two digits of the year, month and a serial of four. Modes '0' and
    // '1' go on from the stored counter.
    const Case cases[] = {
        {'0', '0', QStringLiteral("A00042")},
        {'1', '0', QStringLiteral("A00042")},
        {'2', '0', roc + day.toString(QStringLiteral("MMdd")) + QStringLiteral("01")},
        {'2', '1', day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("01")},
        {'3', '0',
         QStringLiteral("A") + roc.right(2) + day.toString(QStringLiteral("MM")) +
             QStringLiteral("0001")},
    };
    core::setMark(marks::login_business_date, QStringLiteral("0"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        store->conn->exec("DELETE FROM outp");
        store->conn->exec("DELETE FROM opitem");
        // The dated modes keep their last number in oseqno; a row left by the case before would
        // make the serial 02 instead of 01.
        store->conn->exec("DELETE FROM oseqno");
        store->conn->exec("UPDATE seqno SET outseqno = 'A00041'");
        setBalance("A", 10);
        core::setMark(marks::sale_no_mode, QString(QLatin1Char(k.mode)));
        core::setMark(marks::date_type, QString(QLatin1Char(k.dateType)));
        auto f = openDesk();
        enter(*f, QStringLiteral("A"));
        touch(*f, 0);
        EXPECT_EQ(column("SELECT tradeno FROM outp"),
                  std::vector<std::string>{k.number.toStdString()});
    }
    // Desk's SetUp does not write this setting, so it is put back here.
    core::setMark(marks::date_type, QStringLiteral("0"));
}

// The take re-checks the stored bills: a counter that lags behind them moves past the
// largest stored number, and a day whose serials are used up stores nothing.
TEST_P(Desk, BillNumberAgainstStoredBills)
{
    // A bill with the number the counter would give next is already stored, for another member;
    // the desk has to step over it to A00043.
    bill("A00042", "G1", 0, "2024-05-01", 0, "M2");
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    EXPECT_EQ(touch(*f, 0), QString());
    EXPECT_EQ(column("SELECT tradeno FROM outp WHERE vipno = 'A'"),
              std::vector<std::string>{"A00043"});

    core::setMark(marks::sale_no_mode, QStringLiteral("2"));
    core::setMark(marks::login_business_date, QStringLiteral("0"));
    // In mode '2' the serial has two digits, so a number ending in 99 is the last of its day.
    const QDate day = QDate::currentDate();
    const QString full = QString::number(day.year() - 1911).rightJustified(4, u'0') +
                         day.toString(QStringLiteral("MMdd")) + QStringLiteral("99");
    store->conn->exec("INSERT INTO oseqno (seqno) VALUES (?)", {full.toStdString()});
    bill(full.toStdString(), "G1", 0, "2024-05-01", 0, "M2");
    // The first bill raised the card to 15 and cleared the screen; balance and card are set up
    // again for the second part.
    setBalance("A", 10);
    enter(*f, QStringLiteral("A"));
    const auto before = rows("SELECT count(*) FROM outp");
    // Which message comes is not checked, only that the desk does not fail silently. No bill is
    // added, the balance keeps its 10 and the card stays on the screen.
    EXPECT_FALSE(touch(*f, 0).isEmpty());
    EXPECT_EQ(rows("SELECT count(*) FROM outp"), before);
    EXPECT_EQ(balances(), "A|10;B|10");
    EXPECT_EQ(f->cardField->text(), QStringLiteral("A"));
}

// Stock and balance move by this bill from what is stored when it commits, so a change
// another workstation made after the card was shown is kept.
TEST_P(Desk, AnotherWorkstationsChangeIsKept)
{
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    // A second connection stands for the other workstation. The desk read a balance of 10 when the
    // card was entered; writing 10 and 5 back would lose the change, so 25 and not 15 must be
    // stored.
    auto other = store->open();
    other->exec("UPDATE vipcnast SET pointqty = 20 WHERE vipno = 'A'");
    other->exec("UPDATE goods SET quantity = 7 WHERE goodno = 'G1'");
    touch(*f, 0);
    EXPECT_EQ(balances(), "A|25;B|10");
    // The stock follows the same rule: 7 less 1, where a value worked out from the earlier 0 would
    // give -1.
    EXPECT_EQ(rows("SELECT quantity FROM goods WHERE goodno = 'G1'"), "6");
}

// With the look-up by member data a service needs the card's balance row of the item
// (or of its points item).
TEST_P(Desk, ItemRowNeededByMemberData)
{
    core::setMark(marks::card_point_source, QStringLiteral("1"));
    // The only item row is for G2, while button 0 sells G1, so the service touched below finds no
    // row.
    setItem("A", "G2", 4);
    drivePicker(QStringLiteral("lookcardsr3"), PickAct::OkImage, 0, 0);
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    // Without a card the touch would stop at the message for a missing card and never reach the
    // item row, so the test ends here if the pick failed.
    ASSERT_EQ(f->cardField->text(), QStringLiteral("A"));
    EXPECT_EQ(touch(*f, 0), boxText(pmsg::deskNoItemRow));
    EXPECT_EQ(bills(), "");
    // The refused button must not stay pressed, or it would look like a service under way.
    EXPECT_FALSE(f->services[0]->isChecked());
}

TEST_P(Desk, CourseCategory)
{
    core::setMark(marks::oplog_on, QStringLiteral("1"));
    core::setMark(marks::installment_wizard, QStringLiteral("1"));
    core::setMark(marks::counter_course_class, QStringLiteral("1"));
    // The course goods carry category K01; a member's earlier bill for C1 is where the desk can
    // find a category.
    store->conn->exec("INSERT INTO goods (goodno, goodname, ckindno) VALUES ('C1', '課', 'K01')");
    struct Case {
        const char* name;
        char check;
        bool earlierCourse;
        QString said;
        // An empty text and "(none)" differ: the first is a stored bill without a category, the
        // second no bill at all.
        const char* stored; // the header's ckindno, "(none)" for no bill
        QStringList logged;
    };
    const QString goOn = boxText(pmsg::courseMissingGoOn);
    const QString refuse = boxText(pmsg::courseMissingRefuse);
    // The steps logged when no category is found: the line that names it ends at the colon, and
    // the two steps that fill in the header are absent.
    const QStringList none{QStringLiteral("判斷處理課程類別"),
                           QStringLiteral("判斷處理課程類別開始"), QStringLiteral("抓到課程類別:"),
                           QStringLiteral("判斷處理課程類別結束"),
                           QStringLiteral("結束判斷處理課程類別")};
    // With '1' the message is given and the bill is stored without a category; with '2' it is
    // refused, and only the message is logged. An earlier course settles it without a message, and
    // its K01 is copied to the new header.
    const Case cases[] = {
        {"'1', no course", '1', false, goOn, "", QStringList{goOn} + none},
        {"'2', no course", '2', false, refuse, "(none)", QStringList{refuse}},
        {"'2', an earlier course",
         '2',
         true,
         "",
         "K01",
         {QStringLiteral("判斷處理課程類別"), QStringLiteral("判斷處理課程類別開始"),
          QStringLiteral("抓到課程類別:K01"), QStringLiteral("填入主檔開始"),
          QStringLiteral("填入主檔結束"), QStringLiteral("判斷處理課程類別結束"),
          QStringLiteral("結束判斷處理課程類別")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        store->conn->exec("DELETE FROM outp");
        store->conn->exec("DELETE FROM opitem");
        setBalance("A", 10);
        if (k.earlierCourse)
            bill("Z00001", "C1", 0, "2024-05-01");
        core::setMark(marks::course_class_check, QString(QLatin1Char(k.check)));
        auto f = openDesk();
        enter(*f, QStringLiteral("A"));
        // The log table has to exist before rows can be deleted from it.
        core::ensureKvlogTable();
        // Done after the card was entered, so that the rows read below come from this touch alone.
        db::defaultConnection().exec("DELETE FROM syskvlog WHERE cmdname = 'Shape1'");
        EXPECT_EQ(touch(*f, 1), k.said);
        // The earlier course bill has no vipno, so this finds the desk's own bill only.
        const auto stored = column("SELECT ckindno FROM outp WHERE vipno = 'A'");
        EXPECT_EQ(stored.empty() ? std::string("(none)") : stored.front(), k.stored);
        QStringList logged;
        auto cur =
            db::defaultConnection().query("SELECT rem FROM syskvlog WHERE cmdname = 'Shape1'");
        while (cur->next())
            logged << QString::fromStdString(db::asText(cur->value(0))).trimmed();
        // Rows of one second carry the same time: compared as a set.
        QStringList expected = k.logged;
        logged.sort();
        expected.sort();
        EXPECT_EQ(logged, expected);
    }
}

// A refused write in any of the bill's tables stores nothing, says so, keeps the card and
// prints nothing.
TEST_P(Desk, RefusedWriteInEachTable)
{
    // The store's writes now pass through a connection that refuses a statement when told to; each
    // entry of the table below is a piece of the SQL to refuse.
    RefusingWrites* c = refuseWrites();
    core::setMark(marks::point_receipt_on, QStringLiteral("1"));
    core::setMark(marks::point_receipt_copies, QStringLiteral("01"));
    int printed = 0;
    sale::setReceiptSink([&](const report::Document&, const QString&) { return ++printed, true; });
    const char* const tables[] = {"INSERT INTO outp", "INSERT INTO opitem", "UPDATE goods",
                                  "INTO dgoods",      "UPDATE vipcnast",    "goodpoint"};
    for (const char* t : tables) {
        SCOPED_TRACE(t);
        // The goodpoint table is written only with balances per item and goods that have a points
        // item, so both are switched on for that entry; otherwise nothing would be refused and the
        // bill would be stored.
        const bool perItem = std::string(t) == "goodpoint";
        core::setMark(marks::point_balance_by, QString(QLatin1Char(perItem ? '1' : '0')));
        goods("G1", 5, 2, perItem ? "P1" : "");
        auto f = openDesk();
        enter(*f, QStringLiteral("A"));
        // Set after the look-up and cleared right after the touch, so only the bill's own
        // statements are hit and the checks run on a working connection.
        c->failing = t;
        const QString said = touch(*f, 0);
        c->failing.clear();
        // Only the part before the first bracket is compared, as the text after it can differ from
        // one failure to another.
        EXPECT_TRUE(said.startsWith(boxText(pmsg::serviceFailed).section(u'(', 0, 0)))
            << said.toStdString();
        EXPECT_EQ(f->cardField->text(), QStringLiteral("A"));
        EXPECT_EQ(bills(), "");
        EXPECT_EQ(balances(), "A|10;B|10");
        EXPECT_EQ(items(), "");
        EXPECT_EQ(stock(), "G1|0;G2|0/");
        // The number is taken in the same transaction as the bill: the counter is still at A00041,
        // so a refused bill leaves no gap.
        EXPECT_EQ(column("SELECT outseqno FROM seqno"), std::vector<std::string>{"A00041"});
    }
    // Printing waits for the commit, so not one of the refused bills may have reached the sink.
    EXPECT_EQ(printed, 0);
}

// A service bill whose commit answer was lost with the connection is looked up: stored, the
// desk says so as for any stored bill (a second touch would bill the service twice);
// not stored, it says that nothing was stored.
TEST_P(Desk, ACommitWhoseAnswerWasLostIsLookedUp)
{
    RefusingWrites* c = refuseWrites();
    database::ensureSysTables(*c); // the commit armed below is the bill's
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    // The store keeps the bill, yet the desk gets an error for the commit. It has to look for the
    // bill before it says anything, and here it finds it.
    c->loseCommit = FailingConnection::LostCommit::Stored;
    EXPECT_EQ(touch(*f, 0), QString());
    EXPECT_EQ(bills(), "A00042|A|M1|5|點數前檯|G1|5|");
    EXPECT_EQ(balances(), "A|15;B|10");
    EXPECT_EQ(f->cardField->text(), QString()) << "the screen is clear as after a stored bill";

    enter(*f, QStringLiteral("A"));
    // Now the bill is gone when the desk looks for it, so it reports a failure and keeps the card
    // for another try. Balance 15 and counter A00042 are those of the first bill.
    c->loseCommit = FailingConnection::LostCommit::NotStored;
    const QString said = touch(*f, 0);
    EXPECT_TRUE(said.startsWith(boxText(pmsg::serviceFailed).section(u'(', 0, 0)))
        << said.toStdString();
    EXPECT_EQ(f->cardField->text(), QStringLiteral("A"));
    EXPECT_EQ(bills(), "A00042|A|M1|5|點數前檯|G1|5|");
    EXPECT_EQ(balances(), "A|15;B|10");
    EXPECT_EQ(column("SELECT outseqno FROM seqno"), std::vector<std::string>{"A00042"});
}

// A service bill whose commit answer was lost while the store was gone cannot say whether
// it is stored: the desk says so, keeps the card, and says it again while the store stays
// gone. Once the store is back the next touch of that service asks it first: a bill it
// holds is told as stored (its receipt) and nothing is saved again; a bill it does not
// hold is saved then, once.
TEST_P(Desk, ACommitWhoseAnswerWasLostIsLookedUpByTheNextTouch)
{
    RefusingWrites* c = refuseWrites();
    database::ensureSysTables(*c); // the commit armed below is the bill's
    const LostCommitAnswers answers;
    const QString& unknown = answers.unknown;
    core::setMark(marks::point_receipt_on, QStringLiteral("1"));
    core::setMark(marks::point_receipt_copies, QStringLiteral("01"));
    int printed = 0;
    sale::setReceiptSink([&](const report::Document&, const QString&) { return ++printed, true; });
    struct Case {
        FailingConnection::LostCommit lost;
        const char* bills;
        const char* balances;
        const char* last; // the counter's last number
        int printed;
    };
    // The rows build on each other, as tables and desk are not reset between them: the second case
    // adds A00043 to A00042, takes the card from 15 to 20 and brings the receipts to 2.
    const Case cases[] = {{FailingConnection::LostCommit::Stored, "A00042|A|M1|5|點數前檯|G1|5|",
                           "A|15;B|10", "A00042", 1},
                          {FailingConnection::LostCommit::NotStored,
                           "A00042|A|M1|5|點數前檯|G1|5|;A00043|A|M1|5|點數前檯|G1|5|", "A|20;B|10",
                           "A00043", 2}};
    // One desk serves both cases, because the bill in doubt is remembered by the form between
    // touches; a new desk would know nothing of it.
    auto f = openDesk();
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.lost));
        enter(*f, QStringLiteral("A"));
        c->loseCommit = k.lost;
        // After the lost commit the store stays out of reach, so the look-up for the bill fails
        // too and the desk cannot tell either way.
        c->goneAfterLostCommit = true;
        EXPECT_EQ(touch(*f, 0).toStdString(), unknown.toStdString());
        EXPECT_EQ(f->cardField->text(), QStringLiteral("A")) << "the card stays";
        // The second touch must not start a new bill while the first is in doubt: the same message
        // comes again and no receipt is printed.
        EXPECT_EQ(touch(*f, 0).toStdString(), unknown.toStdString()) << "still not known";
        EXPECT_EQ(f->cardField->text(), QStringLiteral("A"));
        EXPECT_EQ(printed, k.printed - 1);

        // Both switches are turned off, since reads are refused as well while the store is gone.
        c->goneAfterLostCommit = false;
        c->failReads = false;
        // One touch settles both cases in the same outward way. A stored bill only gets its
        // receipt; one that was not stored is saved now, and the tables checked below tell which
        // happened.
        EXPECT_EQ(touch(*f, 0), QString());
        EXPECT_EQ(f->cardField->text(), QString()) << "the screen is clear as after a stored bill";
        EXPECT_EQ(printed, k.printed) << "told as stored";
        EXPECT_EQ(bills(), k.bills) << "each bill once";
        EXPECT_EQ(balances(), k.balances) << "points moved once per stored bill";
        EXPECT_EQ(column("SELECT outseqno FROM seqno"), std::vector<std::string>{k.last});
    }
}

TEST_P(Desk, ReceiptCopies)
{
    TempWorkdir out;
    core::setMark(marks::point_receipt_on, QStringLiteral("1"));
    struct Case {
        const char* copies;
        int printed;
    };
    for (const Case& k : {Case{"00", 0}, Case{"02", 2}}) {
        SCOPED_TRACE(k.copies);
        core::setMark(marks::point_receipt_copies, QString::fromLatin1(k.copies));
        // Back to 10, so that the bill of each round brings the card to 15, the value the receipt
        // built at the end must show.
        setBalance("A", 10);
        QStringList files;
        QVariantMap values;
        sale::setReceiptSink([&](const report::Document& doc, const QString&) {
            // The name uses the number of files so far, so it is made before the path is added:
            // r0.pdf, then r1.pdf.
            const QString path = out.file(QStringLiteral("r%1.pdf").arg(files.size()));
            report::ReportError e;
            files << path;
            return report::writePdf(doc, path, &e);
        });
        auto f = openDesk();
        enter(*f, QStringLiteral("A"));
        touch(*f, 0);
        EXPECT_EQ(files.size(), k.printed) << shown().join(u'|').toStdString();
        for (const QString& p : files)
            EXPECT_GT(QFileInfo(p).size(), 0);
    }
    // The round with 0 copies still stored its bill as A00042, so A00043 is the bill of the second
    // round: 5 points in total, 15 left and one line.
    const auto receipt = points::buildDeskReceipt(*store->conn, {QStringLiteral("A00043"),
                                                                 QStringLiteral("A"),
                                                                 QStringLiteral("M1"),
                                                                 QStringLiteral("王小明"),
                                                                 QString(),
                                                                 false,
                                                                 {}});
    EXPECT_EQ(receipt.values.value(QStringLiteral("nTotpointqty")).toString(), QStringLiteral("5"));
    EXPECT_EQ(receipt.values.value(QStringLiteral("nPointqty")).toString(), QStringLiteral("15"));
    EXPECT_EQ(receipt.values.value(QStringLiteral("nMaxline_no")).toInt(), 1);
}

// In chip mode the desk shows 0, writes the card after the commit with the bill's number,
// and its receipt carries the balance written; a cancelled write marks the bill.
TEST_P(Desk, ChipMode)
{
    const QString key = QStringLiteral("ShopKey-0001");
    const QString uid = QStringLiteral("01020304");
    const char* const chipCard = "67305985";
    core::setMark(marks::chip_card_wizard, QStringLiteral("1"));
    core::setMark(marks::counter_card_machine, QStringLiteral("0"));
    core::setMark(marks::card_no_len, QStringLiteral("0"));
    core::setMark(marks::chip_card_key, key);
    core::setMark(marks::point_receipt_on, QStringLiteral("1"));
    core::setMark(marks::point_receipt_copies, QStringLiteral("01"));
    addCard(chipCard, "M1");
    setBalance(chipCard, 10);
    ChipReaderRig rig;
    rig.keyRecordSector(members::kDefaultMifareKey);
    // The chip holds 30 points while the stored balance is 10. The two differ on purpose in this
    // test's data, so each later check shows which of them was used. The record is bound to shop
    // key and chip number, and reading it back below needs the same pair.
    rig.putRecord(members::getmd5encry(text::Decimal(30), key, uid));
    ASSERT_TRUE(rig.insert());
    QString printed;
    sale::setReceiptSink([&](const report::Document& doc, const QString&) {
        printed += report::plainText(doc);
        return true;
    });
    auto f = openDesk();
    enter(*f, QString::fromLatin1(chipCard));
    EXPECT_EQ(f->pointsField->text(), QStringLiteral("0"));
    // Replaces the driver from SetUp, which would fail the test as soon as the chip dialog opened.
    drivers["disppoint"] = [](framework::Stdforms& s) {
        auto& d = dynamic_cast<members::Disppoint&>(s);
        click(d.okButton());
    };
    // The answer is queued before the touch, as the question comes up while the touch is still
    // running.
    msgs->answer(core::kAnswerYes);
    touch(*f, 0);
    EXPECT_TRUE(opened.contains(QStringLiteral("disppoint")));
    // The 5 points are added to what the chip held: 30 becomes 35, while the stored balance goes
    // from 10 to 15 on its own.
    EXPECT_EQ(members::decodeRecord(rig.record(), key, uid).balance(), text::Decimal(35));
    // An sfailmk of 0 means that the bill is not marked for a failed card write.
    EXPECT_EQ(rows("SELECT tradeno, addpoint, sfailmk FROM outp"), "A00042|5|0");
    EXPECT_EQ(balances(), std::string("67305985|15;A|10;B|10"));
    EXPECT_TRUE(printed.contains(QStringLiteral("剩餘點數: 35"))) << printed.toStdString();
}

// One label per unit, numbered k/n with n in the quantity decimals; a line of no quantity
// gives none.
TEST_P(Desk, LabelRows)
{
    bill("Z00001", "G1", 0, "2024-05-01");
    // Runs while the bill still has a single line, so only that line gets the quantity 1.
    store->conn->exec("UPDATE opitem SET tradeqty = 1");
    store->conn->exec("INSERT INTO opitem (tradeno, pkno, goodno, tradeqty) VALUES "
                      "('Z00001', 2, 'G2', 2.5), ('Z00001', 3, 'G2', 0)");
    struct Case {
        char decimals;
        QStringList lotnos;
    };
    // The line of 1 gives one label, that of 2.5 gives three and that of 0 none: four in all. The
    // running number stays whole; only the total takes the decimals, as in 1/3.00.
    const Case cases[] = {{'0', {"1/1", "1/3", "2/3", "3/3"}},
                          {'2', {"1/1.00", "1/3.00", "2/3.00", "3/3.00"}}};
    for (const Case& k : cases) {
        core::setMark(marks::qty_decimals, QString(QLatin1Char(k.decimals)));
        QStringList lotnos;
        report::VectorRows rows = points::buildDeskLabels(*store->conn, QStringLiteral("Z00001"));
        const auto lotno = int(rows.fields().indexOf(QStringLiteral("lotno")));
        for (int r = 0; r < rows.rowCount(); ++r)
            lotnos << rows.value(r, lotno).toString();
        EXPECT_EQ(lotnos, k.lotnos);
    }
    core::setMark(marks::qty_decimals, QStringLiteral("0"));
}

// Receipt off and labels on: the label alone, on the label printer.
TEST_P(Desk, LabelsPrinted)
{
    core::setMark(marks::point_receipt_on, QStringLiteral("0"));
    core::setMark(marks::label_print_on, QStringLiteral("1"));
    core::setMark(marks::label_printer, QStringLiteral("LABELS"));
    QStringList printers;
    QString printed;
    sale::setReceiptSink([&](const report::Document& doc, const QString& printer) {
        printers << printer;
        printed += report::plainText(doc);
        return true;
    });
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    EXPECT_EQ(touch(*f, 0), QString());
    EXPECT_EQ(column("SELECT tradeno FROM outp"), std::vector<std::string>{"A00042"});
    // Exactly one document, and for the label printer: a receipt would have added a second entry.
    EXPECT_EQ(printers, QStringList{QStringLiteral("LABELS")});
    EXPECT_TRUE(printed.contains(QStringLiteral("點數品G1"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("1/1"))) << printed.toStdString();
}

// With a receipt port the shop's serial program prints each copy through the port
// control, the counter's wait word showing for each; a port that does not open prints
// nothing and says nothing.
TEST_P(Desk, SerialReceipt)
{
    PtyPair pair;
    // Without the pair of linked terminals there is no port to print to, so the test is skipped
    // and not failed.
    if (!pair.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    QFile ini(store->work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Port 3 leads to one end of the pair and port 4 to a device that does not exist. The test
    // listens at the other end of the pair.
    ini.write("[serial]\n3=" + pair.a().toUtf8() +
              "\n4=" + store->work.file(QStringLiteral("no-such-tty")).toUtf8() + "\n");
    ini.close();
    Peer peer(pair.b(), QByteArray(), QByteArray());
    ASSERT_TRUE(peer.open());
    QDir().mkpath(store->work.file(QStringLiteral("prg")));
    ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("MEMBERPOS_SOURCE_DIR"))
                                .filePath(QStringLiteral("tests/fixtures/prg/rptset1.js")),
                            store->work.file(QStringLiteral("prg/rptset1.js"))));
    core::setMark(marks::point_receipt_on, QStringLiteral("1"));
    core::setMark(marks::point_receipt_copies, QStringLiteral("02"));
    int printed = 0;
    // The sink only counts here: a serial receipt must not go through the ordinary printer path as
    // well.
    sale::setReceiptSink([&](const report::Document&, const QString&) { return ++printed, true; });

    // The port cannot be opened, yet the bill is already stored, so the desk stays silent and
    // clears as usual.
    core::setMark(marks::point_receipt_port, QStringLiteral(" 4"));
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    EXPECT_EQ(touch(*f, 0), QString());
    EXPECT_EQ(column("SELECT tradeno FROM outp"), std::vector<std::string>{"A00042"});

    core::setMark(marks::point_receipt_port, QStringLiteral(" 3"));
    enter(*f, QStringLiteral("A"));
    const auto before = msgs->shown().size();
    const QString printing = QStringLiteral("列印結帳單1中....");
    EXPECT_EQ(touch(*f, 0), printing);
    // The wait word comes once per copy, so two copies show it twice.
    EXPECT_EQ(shown().mid(before), (QStringList{printing, printing}));
    // The printer gets Big5 bytes. This is the second bill, hence A00043, and the card has gone
    // from 10 to 15 and then to 20, the amount printed as left.
    const std::string big5 =
        text::toBig5("NO A00043 1/2\nCARD A 王小明\n1 點數品G1 5\nPOINTS 5 LEFT 20\n"
                     "NO A00043 2/2\nCARD A 王小明\n1 點數品G1 5\nPOINTS 5 LEFT 20\n");
    const QByteArray want(big5.data(), qsizetype(big5.size()));
    (void)QTest::qWaitFor([&] { return peer.received().size() >= want.size(); }, 60000);
    EXPECT_EQ(peer.received(), want);
    EXPECT_EQ(printed, 0);
}

// The adjust key shows with the marker file only and edits prg/Scr_counter.js, then
// compiles it; a missing printer is named and the bill stays.
TEST_P(Desk, AdjustKeyAndMissingPrinter)
{
    // The program's own editor: what it shows is noted, then its close key.
    RecordedForm editor(QStringLiteral("editfile"));
    QString edited;
    // The editor is closed by its own key after its text is noted; the click on the adjust key
    // returns only then.
    drivers["editfile"] = [&edited](framework::Stdforms& s) {
        auto* text = s.findChild<QPlainTextEdit*>(QStringLiteral("Edit1"));
        ASSERT_NE(text, nullptr);
        edited = text->toPlainText();
        auto* close = s.findChild<QPushButton*>(QStringLiteral("Close"));
        ASSERT_NE(close, nullptr);
        click(close);
    };
    {
        auto f = openDesk();
        EXPECT_FALSE(f->adjustButton->isVisible());
    }
    // The file is empty: that it exists is enough to show the key on a desk opened afterwards.
    QFile marker(store->work.file(QStringLiteral("sysinit.set")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QDir().mkpath(store->work.file(QStringLiteral("prg")));
    const QString file = QStringLiteral("prg/Scr_counter.js");
    struct Case {
        const char* program; // nullptr: no file
        QStringList said;
    };
    // Without a program file the desk names it and opens no editor. A program that compiles gives
    // one message, and one that does not gives the error as a second.
    const Case cases[] = {
        {nullptr, {boxText(pmsg::deskNoProgram).arg(file)}},
        {"var a = 1;", {boxText(pmsg::deskCompile).arg(file)}},
        {"var = ;",
         {boxText(pmsg::deskCompile).arg(file), boxText(pmsg::deskCompileError).arg(file)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.program ? k.program : "none");
        // The file of the case before is removed first, or the case without a program would find
        // it.
        QFile::remove(store->work.file(file));
        if (k.program) {
            QFile p(store->work.file(file));
            ASSERT_TRUE(p.open(QIODevice::WriteOnly));
            p.write(k.program);
        }
        auto f = openDesk();
        ASSERT_TRUE(f->adjustButton->isVisible());
        const auto before = msgs->shown().size();
        click(f->adjustButton);
        EXPECT_EQ(shown().mid(before), k.said);
        EXPECT_EQ(editor.calls.size(), k.program ? 1 : 0);
        EXPECT_EQ(edited, QString::fromLatin1(k.program ? k.program : ""));
        editor.calls.clear();
        edited.clear();
        // The next swipe has to land in the entry, so the focus must come back from the editor.
        EXPECT_EQ(f->focusWidget(), f->entry);
    }

    core::setMark(marks::point_receipt_on, QStringLiteral("1"));
    core::setMark(marks::point_receipt_copies, QStringLiteral("01"));
    // No receipt sink is set in this test, so the desk has to look for the named printer itself.
    // The bill was committed before printing and stays.
    core::setMark(marks::point_receipt_printer, QStringLiteral("NO-SUCH-PRINTER"));
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    EXPECT_EQ(touch(*f, 0),
              boxText(sale::msg::receiptMissing).arg(QStringLiteral("NO-SUCH-PRINTER")));
    EXPECT_EQ(column("SELECT tradeno FROM outp"), std::vector<std::string>{"A00042"});
}

TEST_P(Desk, Exits)
{
    core::globals().lcquitmk = QStringLiteral("0");
    {
        auto f = openDesk();
        // SetUp's driver cancels the staff confirmation, so the desk stays open; only once a
        // cashier confirms does the same key close it.
        click(f->backButton);
        EXPECT_TRUE(f->isVisible());
        drivers[QString::fromLatin1(users::kStaffDialogForm)] = confirmAs(kCashier);
        click(f->backButton);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(core::globals().lcquitmk, QStringLiteral("0"));
    }
    auto f = openDesk();
    // This key also asks the caller to leave: the result and the global quit mark both become "1",
    // where the back key left the mark at "0".
    click(f->quitButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QStringLiteral("1"));
    EXPECT_EQ(core::globals().lcquitmk, QStringLiteral("1"));
    // The mark is global and would be seen by later tests.
    core::globals().lcquitmk = QStringLiteral("0");
}

TEST_P(Desk, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    core::setMark(marks::point_counter_show_used, QStringLiteral("1"));
    auto f = openDesk();
    enter(*f, QStringLiteral("A"));
    framework::takeShots(f.get(), QStringLiteral("counter"));
}

// Two desks serving the same card at the same moment, its points enough to be shown but
// spent by one service: one bill, the other desk refused as having no points left.
constexpr char kDeskRaceVariable[] = "MEMBERPOS_DESK_RACE";

// Shared by the test and its worker processes, so that all number, date and sell in the same way.
// The worker does not use the Desk fixture and gets these values from here alone.
void deskRaceSettings()
{
    for (const auto& [at, v] :
         std::vector<std::pair<core::MarkPos, const char*>>{{marks::oplog_on, "0"},
                                                            {marks::point_item1_shown, "1"},
                                                            {marks::point_item1_goodno, "G2"},
                                                            {marks::member_clear_secs, "000"},
                                                            {marks::sale_no_mode, "0"},
                                                            {marks::sale_no_prefix, "A"},
                                                            {marks::login_business_date, "1"}})
        core::setMark(at, QString::fromLatin1(v));
    core::globals()._xtodayudf = QDate(2024, 5, 20);
    core::globals()._xtoday = QDate(2024, 5, 20);
}

// The body of one competing desk, run in a process of its own. In an ordinary run there are no
// race arguments, and it skips itself.
TEST(DeskRaceWorker, ServesWhenReleased)
{
    const QStringList args = balanceRaceArguments(kDeskRaceVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of the desk race";
    resetSettings(args[1]);
    // Comes after the reset, which would otherwise wipe the values again.
    deskRaceSettings();
    core::ScopedScriptedMessages msgs;
    openKillWorkerStore(args);
    points::registerPointsForms();
    sale::setReceiptSink([](const report::Document&, const QString&) { return true; });
    Counter f(nullptr, QVariantList{});
    ASSERT_TRUE(showAndActivate(f));
    std::size_t seen = 0;
    raceAsWorkstation(
        args,
        [&] {
            // Before the release each worker shows card A without a message, so both desks have
            // seen enough points when the race starts. The refusal can then come only from the
            // check made while saving.
            seen = msgs->shown().size();
            typeAndEnter(f.entry, QStringLiteral("A"));
            ASSERT_EQ(f.cardField->text(), QStringLiteral("A"));
            ASSERT_EQ(msgs->shown().size(), seen);
        },
        [&] {
            click(f.services[0]);
            // The outcome starts with a fixed word followed by any messages, so a desk that billed
            // reports just "touched".
            QStringList out{QStringLiteral("touched")};
            for (std::size_t i = seen; i < msgs->shown().size(); ++i)
                out << msgs->shown()[i].text;
            return out.join(u'|');
        });
    // There is no fixture here to clear the sink at the end.
    sale::setReceiptSink({});
}

TEST_P(Desk, TwoDesksSpendingACardsLastPointsStoreOneBill)
{
    goods("G2", 5, 3);
    // Enough stock for every round, so that stock plays no part in which desk is refused.
    store->conn->exec("UPDATE goods SET quantity = 100000");
    database::ensureSysTables(*store->conn); // made before the two workers would both make it
    deskRaceSettings();
    raceRounds(
        *store, kDeskRaceVariable, "DeskRaceWorker.ServesWhenReleased", 50,
        [&](int) { setBalance("A", 3); },
        [&](int round, const QStringList& outcomes) {
            // Bills are kept from round to round, so their number must grow by exactly one: 1
            // after round 0, 2 after round 1.
            EXPECT_EQ(rows("SELECT count(*) FROM outp"), std::to_string(round + 1))
                << outcomes.join(u'/').toStdString();
            // The one service may take the card below 0, the second may not follow it.
            EXPECT_EQ(balances(), "A|-2;B|10");
            // Either worker may win, so the outcomes are sorted: the bare word comes before the
            // one followed by the refusal.
            QStringList sorted = outcomes;
            sorted.sort();
            ASSERT_EQ(sorted.size(), 2);
            EXPECT_EQ(sorted[0].toStdString(), "touched");
            EXPECT_EQ(sorted[1].toStdString(),
                      ("touched|" + core::text(pmsg::deskNoPoints).mid(1).trimmed()).toStdString());
        });
}

MEMBERPOS_BOTH_ENGINES(Desk);

} // namespace

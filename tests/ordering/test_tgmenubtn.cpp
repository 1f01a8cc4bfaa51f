// The simplified item button's touch driven on the simplified screen over a seeded
// directory, on both engines and the server's twins: the main line, the quantity pad, the
// special price with a flavour surcharge, the member's prices, a set meal's components and
// a combo offer with their keys, bundles and line numbers, the scale and the displays read
// at the far end of socat pty pairs, and the second screen's file.
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "input/keypad.h"
#include "ordering/flavorform.h"
#include "ordering/gflavbtn.h"
#include "ordering/ordering_marks.h"
#include "ordering/promotions.h"
#include "ordering/tgmenubtn.h"
#include "ordering/tgmenubtn_flavour.h"
#include "ordering/tsorder2_marks.h"
#include "platform/device/secondscreen.h"
#include "platform/text/big5.h"
#include "support/picker_driver.h"
#include "support/ptypair.h"
#include "support/recorded_form.h"
#include "support/scalesim.h"
#include "test_tsorder2_fixture.h"
#include "tiles/getpromo.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>

using namespace memberpos;
using namespace memberpos::ordering;
using memberpos::test::SimpleOrderingTest;

namespace {

namespace om = ordering::marks;

class FixedClock : public OrderClock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 30), QTime(12, 0)); }
};

class ItemButtonTest : public SimpleOrderingTest {
protected:
    void SetUp() override
    {
        SimpleOrderingTest::SetUp();
        if (IsSkipped())
            return;
        input::registerKeypads();
        tiles::registerGetpromo();
        registerFlavorform();
        setOrderClock(&clock);
        nameOf = [](framework::Stdforms& f) {
            auto* k = qobject_cast<input::Idnoadd*>(&f);
            return k ? input::keypadName(k->member()) : f.formName();
        };
        directory(QStringLiteral("D"), QStringLiteral("Dinner"));
    }
    void TearDown() override
    {
        setOrderClock(nullptr);
        flavourPicker.reset();
        SimpleOrderingTest::TearDown();
    }
    // The screen with the directory's items shown.
    std::unique_ptr<Tsorder2> openDirectory()
    {
        auto f = open();
        if (f)
            touch(*f, Grid::Category, 1);
        return f;
    }
    static Tgmenubtn* button(Tsorder2& f, const char* caption)
    {
        for (Ordbtn* b : f.buttons(Grid::Item))
            if (b->caption() == QString::fromUtf8(caption))
                return qobject_cast<Tgmenubtn*>(b);
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    static long long counter(Tsorder2& f, const char* field)
    {
        return db::asInt(f.header().value(field));
    }
    // The program's flavour picker, its openings recorded: once open, it takes the given
    // tastes by their buttons and leaves by 確定 (with none given, by 取消).
    void flavours(const QStringList& codes)
    {
        flavourPicker = std::make_unique<test::RecordedForm>(QString::fromLatin1(kFlavourPicker));
        answer(QString::fromLatin1(kFlavourPicker), [codes](framework::Stdforms& form) {
            auto* picker = qobject_cast<Flavorform*>(&form);
            ASSERT_NE(picker, nullptr);
            for (const QString& code : codes)
                for (Gflavbtn* b : picker->flavourButtons())
                    if (b->isVisible() && b->ptasteno.trimmed() == code)
                        test::click(b->shape3());
            test::click(codes.isEmpty() ? picker->cancelButton : picker->okButton);
        });
    }
    QVariantList flavourArgs() const
    {
        return flavourPicker && !flavourPicker->calls.isEmpty() ? flavourPicker->calls.front()
                                                                : QVariantList{};
    }

    FixedClock clock;
    std::unique_ptr<test::RecordedForm> flavourPicker;
};

// One touch per case on an empty order: what the main line carries, or that nothing was
// added; the boxes with it.
TEST_P(ItemButtonTest, TheMainLineAsTheItemGivesIt)
{
    item({.key = 1, .name = "Plain", .price = "80", .goodno = "G1", .cost = "30", .nodismk = 1});
    item({.key = 2,
          .name = "Special",
          .price = "100",
          .goodtype = 1,
          .probdate = "2026-12-01",
          .proedate = "2026-12-30",
          .proprice = "70"});
    item({.key = 3, .name = "NoStart", .price = "100", .proedate = "2026-12-31", .proprice = "50"});
    item({.key = 4,
          .name = "Over",
          .price = "100",
          .probdate = "2026-11-01",
          .proedate = "2026-12-29",
          .proprice = "50"});
    item({.key = 5, .name = "", .price = "10"});
    row("tsfset", {{"tsmno", QStringLiteral("D")}, {"pkno", 2}, {"fsetno", QStringLiteral("F1")}});
    core::setMark(om::flavour_form_on, QStringLiteral("1"));
    core::setMark(om::flavour_form_mode, QStringLiteral("0"));
    row("taste", {{"tasteno", QStringLiteral("HOT")},
                  {"taname", QStringLiteral("Hot")},
                  {"taprice", QStringLiteral("10")}});
    flavours({QStringLiteral("HOT")});
    const struct {
        const char* button;
        bool added;
        const char* saleprice;
        const char* saleprice2;
        const char* oaddpri;
        const char* rem;
    } cases[] = {
        {"Plain", true, "80", "80", "0", ""},
        // Inside the special price's days, on its last day: the special price, and the
        // flavour's surcharge charged on it.
        {"Special", true, "80", "70", "10", "Hot"},
        {"NoStart", true, "100", "100", "0", ""},        // no first day: no special price
        {"Over", true, "100", "100", "0", ""},           // the days are over
        {"", false, nullptr, nullptr, nullptr, nullptr}, // a blank name does nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto f = openDirectory();
        if (flavourPicker)
            flavourPicker->calls.clear();
        test::click(button(*f, c.button)->shape1());
        ASSERT_EQ(f->lines().rowCount(), c.added ? 1 : 0);
        EXPECT_EQ(counter(*f, "imaxno"), c.added ? 1 : 0);
        EXPECT_EQ(counter(*f, "bmaxno"), c.added ? 1 : 0);
        if (!c.added) {
            EXPECT_EQ(box(*f, "stextbox1"), QString());
            test::click(f->abandonButton);
            continue;
        }
        EXPECT_EQ(cell(*f, 0, "goodname2"), QString::fromLatin1(c.button));
        EXPECT_EQ(number(*f, 0, "saleprice"), dec(c.saleprice));
        EXPECT_EQ(number(*f, 0, "saleprice2"), dec(c.saleprice2));
        EXPECT_EQ(number(*f, 0, "oaddpri"), dec(c.oaddpri));
        EXPECT_EQ(cell(*f, 0, "rem"), QString::fromLatin1(c.rem));
        EXPECT_EQ(number(*f, 0, "line_no"), db::Decimal(1));
        EXPECT_EQ(number(*f, 0, "pkno"), db::Decimal(1));
        EXPECT_EQ(number(*f, 0, "bpkno"), db::Decimal(1));
        EXPECT_EQ(cell(*f, 0, "mkdname"), QStringLiteral("Dinner"));
        EXPECT_EQ(cell(*f, 0, "tsmno"), QStringLiteral("D"));
        EXPECT_EQ(box(*f, "stextbox1"), QString::fromLatin1(c.button));
        EXPECT_EQ(box(*f, "stextbox10"), QStringLiteral("1"));
        EXPECT_EQ(box(*f, "getkey6"), QString::fromLatin1(c.saleprice));
        EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("1"));
        if (std::string(c.button) == "Plain") {
            EXPECT_EQ(number(*f, 0, "cost"), dec("30"));
            EXPECT_EQ(cell(*f, 0, "goodno"), QStringLiteral("G1"));
            EXPECT_EQ(number(*f, 0, "notdis"), db::Decimal(1));
        }
        if (std::string(c.button) == "Special") {
            EXPECT_EQ(cell(*f, 0, "omemo"), QStringLiteral(",HOT"));
            ASSERT_EQ(flavourArgs().size(), 8);
            EXPECT_EQ(flavourArgs().value(3).toString(), QStringLiteral("D         "));
            EXPECT_EQ(flavourArgs().value(4).toInt(), 2);
            EXPECT_EQ(flavourArgs().value(6).toString(), QStringLiteral("Special"));
        } else {
            EXPECT_TRUE(flavourArgs().isEmpty());
        }
        test::click(f->abandonButton);
    }
}

// The flavour picker left by 取消: the flavoured item is added without flavours.
TEST_P(ItemButtonTest, TheFlavourPickerLeftByCancelAddsTheItemWithoutFlavours)
{
    item({.key = 2, .name = "Tea", .price = "30", .goodtype = 1});
    row("tsfset", {{"tsmno", QStringLiteral("D")}, {"pkno", 2}, {"fsetno", QStringLiteral("F1")}});
    core::setMark(om::flavour_form_on, QStringLiteral("1"));
    core::setMark(om::flavour_form_mode, QStringLiteral("0"));
    flavours({});
    auto f = openDirectory();
    test::click(button(*f, "Tea")->shape1());
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(kFlavourPicker)});
    ASSERT_EQ(f->lines().rowCount(), 1);
    EXPECT_EQ(number(*f, 0, "oaddpri"), db::Decimal());
    EXPECT_EQ(cell(*f, 0, "rem"), QString());
    test::click(f->abandonButton);
}

// The quantity pad opens only for a picture item with the setting on; its 0 adds nothing
// and takes no key.
TEST_P(ItemButtonTest, TheQuantityPad)
{
    item({.key = 1, .name = "Rice", .price = "20"});
    core::setMark(om::item_qty_pad, QStringLiteral("1"));
    QStringList keys;
    answer(QStringLiteral("qtyadd"), [&keys](framework::Stdforms& f) {
        for (const QString& k : keys)
            test::click(f.findChild<QAbstractButton*>(k));
    });
    auto f = openDirectory();
    Tgmenubtn* rice = button(*f, "Rice");
    test::click(rice->shape1()); // no picture: no pad, one
    EXPECT_TRUE(opened.isEmpty());
    rice->pimgmk = true;
    keys = {QStringLiteral("keyBack"), QStringLiteral("key3"), QStringLiteral("keyOk")};
    test::click(rice->shape1());
    EXPECT_EQ(opened, QStringList{QStringLiteral("qtyadd")});
    keys = {QStringLiteral("keyBack"), QStringLiteral("key0"), QStringLiteral("keyOk")};
    test::click(rice->shape1());
    ASSERT_EQ(f->lines().rowCount(), 2);
    EXPECT_EQ(number(*f, 0, "tradeqty"), db::Decimal(1));
    EXPECT_EQ(number(*f, 1, "tradeqty"), db::Decimal(3));
    EXPECT_EQ(box(*f, "stextbox10"), QStringLiteral("3"));
    EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("4"));
    EXPECT_EQ(counter(*f, "imaxno"), 2);
    EXPECT_EQ(counter(*f, "bmaxno"), 2);
    test::click(f->abandonButton);
}

// A set meal of three components after two lines already ordered: its lines share its
// bundle, the components follow with the next numbers and keys; a combo offer's partner
// and discount line come between with a bundle of their own; the totals count by the
// button's rule.
TEST_P(ItemButtonTest, ASetMealsComponentsAndAComboOffer)
{
    if (onServer())
        GTEST_SKIP() << "combo offers are the store's own";
    item({.key = 1, .name = "Set", .price = "150", .goodtype = 2});
    item({.key = 2, .name = "Cola", .price = "30", .goodno = "C1", .cost = "9"});
    item({.key = 3, .name = "Soup", .price = "40", .goodno = "S1"});
    row("tststg2", {{"tsmno", QStringLiteral("D")},
                    {"pkno", 1},
                    {"goodname", QStringLiteral("Rice")},
                    {"saleprice", 20}});
    row("tststg2", {{"tsmno", QStringLiteral("D")},
                    {"pkno", 1},
                    {"goodname", QStringLiteral("Soup")},
                    {"saleprice", 15},
                    {"gtsmno", QStringLiteral("D")},
                    {"igpkno", 3}});
    row("tststg2", {{"tsmno", QStringLiteral("D")},
                    {"pkno", 1},
                    {"goodname", QStringLiteral("Egg")},
                    {"saleprice", 5}});
    store->conn->exec("UPDATE toutp SET imaxno = 5, bmaxno = 2 WHERE tradeno = 'T1'");
    store->conn->exec("INSERT INTO topitem (tradeno, line_no, goodname2, tradeqty, saleprice, "
                      "pkno, bpkno) VALUES ('T1', 1, 'Old', 1, 10, 4, 1), "
                      "('T1', 3, '服務費', 1, 5, 5, 2)");
    auto f = openDirectory();
    const struct {
        const char* name;
        const char* okind;
        int pkno, bpkno;
        const char* line_no;
        const char* saleprice;
        const char* goodno;
    } plain[] = {{"Set", "", 6, 3, "4", "150", ""},
                 {"-Rice", "附", 7, 3, "5", "0", ""},
                 {"-Soup", "附", 8, 3, "6", "0", "S1"},
                 {"-Egg", "附", 9, 3, "7", "0", ""}};
    test::click(button(*f, "Set")->shape1());
    ASSERT_EQ(f->lines().rowCount(), 6);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(plain[i].name);
        EXPECT_EQ(cell(*f, i + 2, "goodname2"), QString::fromUtf8(plain[i].name));
        EXPECT_EQ(cell(*f, i + 2, "okind"), QString::fromUtf8(plain[i].okind));
        EXPECT_EQ(number(*f, i + 2, "pkno"), db::Decimal(plain[i].pkno));
        EXPECT_EQ(number(*f, i + 2, "bpkno"), db::Decimal(plain[i].bpkno));
        EXPECT_EQ(number(*f, i + 2, "line_no"), dec(plain[i].line_no));
        EXPECT_EQ(number(*f, i + 2, "saleprice"), dec(plain[i].saleprice));
        EXPECT_EQ(cell(*f, i + 2, "goodno"), QString::fromLatin1(plain[i].goodno));
    }
    EXPECT_EQ(number(*f, 3, "listprice"), dec("20"));
    EXPECT_EQ(cell(*f, 4, "tsmno"), QStringLiteral("D"));
    EXPECT_EQ(number(*f, 4, "tsgno"), db::Decimal(3));
    EXPECT_EQ(counter(*f, "imaxno"), 9);
    EXPECT_EQ(counter(*f, "bmaxno"), 3);
    // Neither the components nor the service charge count.
    EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("2"));
    test::click(f->abandonButton);

    // The combo offer: the partner at its own price and the discount line of 10.
    core::setMark(om::promo_module_on, QStringLiteral("1"));
    core::setMark(om::promo_disc_show_amount, QStringLiteral("1"));
    row("promo", {{"promono", QStringLiteral("P1")},
                  {"promtype", 2},
                  {"tsmno", QStringLiteral("D")},
                  {"pkno", 1},
                  {"pbdate", QStringLiteral("2026-01-01")},
                  {"pedate", QStringLiteral("2026-12-31")},
                  {"pbtime", QStringLiteral("00:00")},
                  {"petime", QStringLiteral("23:59")},
                  {"mtsmno", QStringLiteral("D")},
                  {"mpkno", 2},
                  {"promt2", 0},
                  {"mdis", 10}});
    QStringList offered;
    answer(QStringLiteral("getpromo"), [&offered](framework::Stdforms& form) {
        auto* p = qobject_cast<framework::Pickerform*>(&form);
        ASSERT_NE(p, nullptr);
        for (int r = 0; r < p->showgrid1()->model()->rowCount(); ++r)
            offered << p->showgrid1()->model()->index(r, 1).data().toString() + u' ' +
                           p->showgrid1()->model()->index(r, 2).data().toString();
        framework::takeShots(p, QStringLiteral("getpromo-ordering"));
        test::pickerAct(*p, test::PickAct::TapCell, 0, 0);
    });
    auto g = openDirectory();
    g->header().setValue("tradedate", db::Value{std::string("2026-12-30")});
    g->header().setValue("tradetime", db::Value{std::string("12:00")});
    test::click(button(*g, "Set")->shape1());
    EXPECT_EQ(offered, QStringList{QStringLiteral("C1 Cola")});
    ASSERT_EQ(g->lines().rowCount(), 8);
    const struct {
        const char* name;
        const char* okind;
        int pkno, bpkno;
        const char* line_no;
        const char* saleprice;
    } combo[] = {{"Set", "", 6, 3, "4", "150"},
                 {"Cola", "", 7, 4, "5", "30"},
                 {"搭配促銷單品折讓(10元)", "折", 8, 4, "5.1", "-10"},
                 {"-Rice", "附", 9, 3, "6", "0"},
                 {"-Soup", "附", 10, 3, "7", "0"},
                 {"-Egg", "附", 11, 3, "8", "0"}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(combo[i].name);
        EXPECT_EQ(cell(*g, i + 2, "goodname2"), QString::fromUtf8(combo[i].name));
        EXPECT_EQ(cell(*g, i + 2, "okind"), QString::fromUtf8(combo[i].okind));
        EXPECT_EQ(number(*g, i + 2, "pkno"), db::Decimal(combo[i].pkno));
        EXPECT_EQ(number(*g, i + 2, "bpkno"), db::Decimal(combo[i].bpkno));
        EXPECT_EQ(number(*g, i + 2, "line_no"), dec(combo[i].line_no));
        EXPECT_EQ(number(*g, i + 2, "saleprice"), dec(combo[i].saleprice));
    }
    EXPECT_EQ(cell(*g, 3, "goodno"), QStringLiteral("C1"));
    EXPECT_EQ(number(*g, 3, "cost"), dec("9"));
    EXPECT_EQ(cell(*g, 4, "mkdname"), QStringLiteral("單折"));
    EXPECT_EQ(cell(*g, 4, "discname"), QStringLiteral("單品折讓"));
    EXPECT_EQ(number(*g, 4, "datakind"), db::Decimal(1));
    EXPECT_EQ(counter(*g, "imaxno"), 11);
    EXPECT_EQ(counter(*g, "bmaxno"), 4);
    EXPECT_EQ(box(*g, "stextbox4"), QStringLiteral("-10"));
    EXPECT_EQ(box(*g, "stextbox5"), QStringLiteral("3")); // Old, Set, Cola
    EXPECT_EQ(box(*g, "getkey6"), QStringLiteral("185"));
    test::click(g->closeButton);
    EXPECT_EQ(db::asInt(*store->conn->scalar("SELECT count(*) FROM topitem")), 8);
}

// The member's rate and price come from the server only, never under the reduced edition
// of version 7; the member price waits for a member.
TEST_P(ItemButtonTest, MemberPrices)
{
    item({.key = 1, .name = "Steak", .price = "100", .mebprice = "85"});
    if (onServer()) {
        server->exec(
            QStringLiteral("INSERT INTO st_ctm (ctmno, discrate) VALUES (?, 90), (?, 0), (?, 90)"),
            {QStringLiteral("M1").leftJustified(10), QStringLiteral("M0").leftJustified(10),
             QStringLiteral(" 00001").leftJustified(10)});
    }
    const struct {
        const char* mode;
        const char* member;
        const char* program;
        const char* price; // on the server; the store's tables always give 100
    } cases[] = {
        {"1", "M1", "", "90"},
        {"1", "M0", "", "100"},
        {"1", "NONE", "", "100"},
        {"2", "M1", "", "85"},
        {"2", "", "", "100"},
        {"1", "M1", "MPRT7", "100"},
        {"0", "M1", "", "100"},
        // A member number with a blank head, as the member table holds it.
        {"1", " 00001", "", "90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + c.member + c.program);
        core::setMark(om::member_price_mode, QString::fromLatin1(c.mode));
        settings[QStringLiteral("_xprogram")] = QString::fromLatin1(c.program);
        auto f = openDirectory();
        f->header().setValue("ctmno", db::Value{std::string(c.member)});
        test::click(button(*f, "Steak")->shape1());
        ASSERT_EQ(f->lines().rowCount(), 1);
        EXPECT_EQ(number(*f, 0, "saleprice"), dec(onServer() ? c.price : "100"));
        test::click(f->abandonButton);
    }
}

// A read on the server that fails ends the touch with its message before anything changed.
TEST_P(ItemButtonTest, AFailedServerReadLeavesTheOrderAsItWas)
{
    if (!onServer())
        GTEST_SKIP() << "the server's twins only";
    item({.key = 1, .name = "Set", .price = "150", .goodtype = 2});
    core::setMark(om::member_price_mode, QStringLiteral("1"));
    for (const char* dropped : {"ts_tststg2", "st_ctm", "ts_tsmenui"}) {
        SCOPED_TRACE(dropped);
        auto f = openDirectory();
        server->exec(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(dropped)));
        test::click(button(*f, "Set")->shape1());
        ASSERT_FALSE(messages->empty());
        EXPECT_EQ(messages->last().text, QStringLiteral("無法建立通道,請重新進入系統"));
        EXPECT_EQ(f->lines().rowCount(), 0);
        EXPECT_EQ(counter(*f, "imaxno"), 0);
        EXPECT_EQ(counter(*f, "bmaxno"), 0);
        test::click(f->abandonButton);
    }
}

// The scale at the far end of a pty pair: every reading 0 with the retries "00" is one
// reading, the message, no line and both counters one up; a weighed set meal carries the
// weight on its main line and the pad's quantity on its components, and the total quantity
// keeps the weight's decimals.
TEST_P(ItemButtonTest, WeighingOnTheScale)
{
    if (onServer())
        GTEST_SKIP() << "items sold by weight are the store's own";
    test::PtyPair pair;
    if (!pair.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    test::ScaleSim scale(pair.b(), {test::ScaleSim::frame("ST", "+0000.000")});
    ASSERT_TRUE(scale.open());
    QFile ini(store->work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[serial]\n4=" + pair.a().toUtf8() + "\n[scale]\nwait_ms=300\n");
    ini.close();
    core::setMark(om::simple_scale_wizard, QStringLiteral("1"));
    core::setMark(om::simple_scale_manual, QStringLiteral("0"));
    core::setMark(om::simple_scale_port, QStringLiteral("04"));
    core::setMark(om::simple_scale_retries, QStringLiteral("00"));
    core::setMark(core::marks::qty_decimals, QStringLiteral("2"));
    item({.key = 1, .name = "Fish", .price = "200", .weightmk = 1});
    item({.key = 2, .name = "Box", .price = "100", .goodtype = 2, .weightmk = 1});
    row("tststg2",
        {{"tsmno", QStringLiteral("D")}, {"pkno", 2}, {"goodname", QStringLiteral("Side")}});
    auto f = openDirectory();
    test::click(button(*f, "Fish")->shape1());
    EXPECT_EQ(scale.enqCount(), 1);
    ASSERT_FALSE(messages->empty());
    EXPECT_EQ(messages->last().text, QStringLiteral("讀取重量為0,請重試!"));
    EXPECT_EQ(f->lines().rowCount(), 0);
    EXPECT_EQ(counter(*f, "imaxno"), 1);
    EXPECT_EQ(counter(*f, "bmaxno"), 1);
    EXPECT_EQ(box(*f, "stextbox1"), QString());
    EXPECT_EQ(box(*f, "stextbox10"), QStringLiteral("0"));

    scale.setFrames({test::ScaleSim::frame("ST", "+0001.500")});
    core::setMark(om::item_qty_pad, QStringLiteral("1"));
    button(*f, "Box")->pimgmk = true;
    answer(QStringLiteral("qtyadd"), [](framework::Stdforms& k) {
        for (const char* key : {"keyBack", "key2", "keyOk"})
            test::click(k.findChild<QAbstractButton*>(QString::fromLatin1(key)));
    });
    test::click(button(*f, "Box")->shape1());
    ASSERT_EQ(f->lines().rowCount(), 2);
    EXPECT_EQ(number(*f, 0, "tradeqty"), dec("1.5"));
    EXPECT_EQ(number(*f, 1, "tradeqty"), dec("2"));
    EXPECT_EQ(box(*f, "stextbox10"), QStringLiteral("2.00"));
    EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("1.50"));
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("150"));
    EXPECT_EQ(number(*f, 0, "pkno"), db::Decimal(2));
    EXPECT_EQ(number(*f, 1, "pkno"), db::Decimal(3));
    test::click(f->abandonButton);
    core::setMark(core::marks::qty_decimals, QStringLiteral("0"));
}

// The displays at the far end of pty pairs: model 0's full-width lines, model 1's PRICE
// and TOTAL, model 2's eight digits without a port test, model 3 nothing; the second
// screen's rows and summary counting the total quantity.
TEST_P(ItemButtonTest, CustomerDisplaysAndTheSecondScreen)
{
    if (GetParam() != test::Path::Sqlite)
        GTEST_SKIP() << "the displays are the workstation's own";
    test::PtyPair pole, disp8;
    if (!pole.ready() || !disp8.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    QFile ini(store->work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[serial]\n2=" + pole.a().toUtf8() + "\n3=" + disp8.a().toUtf8() + "\n");
    ini.close();
    test::Peer polePeer(pole.b(), {}, {}), disp8Peer(disp8.b(), {}, {});
    ASSERT_TRUE(polePeer.open() && disp8Peer.open());
    settings[QStringLiteral("pdispport")] = 2;
    settings[QStringLiteral("disp8port")] = 3;
    core::setMark(om::customer_display_on, QStringLiteral("1"));
    item({.key = 1, .name = "Tea", .price = "30"});
    item({.key = 2, .name = "Set", .price = "90", .goodtype = 2});
    row("tststg2",
        {{"tsmno", QStringLiteral("D")}, {"pkno", 2}, {"goodname", QStringLiteral("Cake")}});
    auto f = openDirectory();
    auto big5 = [](const QString& s) {
        return QByteArray::fromStdString(text::toBig5(s.toStdString()));
    };
    auto take = [](test::Peer& p, qsizetype n) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.received().size() >= n; }, 5000));
        return p.received();
    };
    core::setMark(om::alt_display_model, QStringLiteral("0"));
    test::click(button(*f, "Tea")->shape1());
    // Full width: "Ｔｅａ" and blanks to 30 columns; "Ｘ" the quantity in 5, 2 blanks, the
    // amount in 7; "小計：" and the total right-aligned in 12.
    QByteArray want =
        "\x0C" + big5(QStringLiteral("Ｔｅａ") + QString(24, u' ')) +
        big5(QStringLiteral("Ｘ　　　　１　　　　　　　３０")) +
        big5(QStringLiteral("小計：") + QString(10, QChar(0x3000)) + QStringLiteral("３０"));
    EXPECT_EQ(take(polePeer, want.size()), want);
    core::setMark(om::alt_display_model, QStringLiteral("1"));
    test::click(button(*f, "Tea")->shape1());
    want += "\x0C"
            "PRICE:                  30"
            "TOTAL:                  60";
    EXPECT_EQ(take(polePeer, want.size()), want);
    core::setMark(om::alt_display_model, QStringLiteral("3"));
    test::click(button(*f, "Tea")->shape1());
    f->pdispport = 7; // no such port: the text model shows nothing and says nothing
    core::setMark(om::alt_display_model, QStringLiteral("0"));
    test::click(button(*f, "Tea")->shape1());
    core::setMark(om::alt_display_model, QStringLiteral("2")); // needs no port test
    core::setMark(om::disp2_show_total, QStringLiteral("0"));
    test::click(button(*f, "Tea")->shape1());
    core::setMark(om::disp2_show_total, QStringLiteral("1"));
    test::click(button(*f, "Tea")->shape1());
    const QByteArray frames = "\x1BQA30\r\x1Bs1\x1BQA180\r\x1Bs2";
    EXPECT_EQ(take(disp8Peer, frames.size()), frames);
    EXPECT_EQ(polePeer.received(), want);

    core::setMark(om::customer_display_on, QStringLiteral("0"));
    core::setMark(om::second_screen_on, QStringLiteral("1"));
    core::setMark(om::second_screen_mode, QStringLiteral("0"));
    device::SecondScreen screen(store->work.path());
    device::SecondScreen::Summary before;
    before.cashpay = 500;
    ASSERT_TRUE(screen.writeSummary(before));
    test::click(button(*f, "Set")->shape1());
    const auto shown = screen.read();
    ASSERT_EQ(shown.lines.size(), 2u);
    EXPECT_EQ(shown.lines[0].first.goodname2, QStringLiteral("Set"));
    EXPECT_EQ(shown.lines[0].first.pkno, 7);
    EXPECT_EQ(shown.lines[1].first.goodname2, QStringLiteral("-Cake"));
    EXPECT_EQ(shown.lines[1].first.okind, QStringLiteral("附"));
    EXPECT_EQ(shown.lines[1].first.pkno, 8);
    // The last line is shown: the component.
    EXPECT_EQ(shown.summary.line1, QStringLiteral("-Cake"));
    EXPECT_EQ(shown.summary.line2, QStringLiteral("1 X 0=0"));
    EXPECT_EQ(shown.summary.itemcount, 7); // six teas and the set
    EXPECT_EQ(shown.summary.tamount, dec("270"));
    EXPECT_EQ(shown.summary.cashpay, db::Decimal());
    EXPECT_TRUE(messages->empty());
    framework::takeShots(f.get(), QStringLiteral("tsorder2-order"));
    test::click(f->abandonButton);
}

// In English the host's words tell the lines: a component is the attach word and does not
// count, nor does the service charge by its English name; the three-part invoice is
// "Plus_tax", its tax from the order's rate.
TEST_P(ItemButtonTest, TheEnglishWordsTellTheLines)
{
    if (onServer())
        GTEST_SKIP() << "the words are the screen's own, whichever path it reads";
    core::setMark(core::marks::english_ui, QStringLiteral("!"));
    item({.key = 1, .name = "Set", .price = "100", .goodtype = 2});
    row("tststg2",
        {{"tsmno", QStringLiteral("D")}, {"pkno", 1}, {"goodname", QStringLiteral("Side")}});
    store->conn->exec("UPDATE toutp SET taxrate = 10 WHERE tradeno = 'T1'");
    store->conn->exec("INSERT INTO topitem (tradeno, line_no, goodname2, tradeqty, saleprice, "
                      "pkno, bpkno) VALUES ('T1', 1, 'Service', 1, 10, 1, 1)");
    // A combo offer's discount line is "折" in either language: a discount all the same.
    store->conn->exec("INSERT INTO topitem (tradeno, line_no, goodname2, tradeqty, saleprice, "
                      "pkno, bpkno, okind) VALUES ('T1', 1.1, 'Off', 1, -5, 2, 1, '折')");
    store->conn->exec("UPDATE toutp SET imaxno = 2, bmaxno = 1 WHERE tradeno = 'T1'");
    auto f = openDirectory();
    f->findChild<framework::Getkey*>(QStringLiteral("getkey11"))
        ->setText(QStringLiteral("Plus_tax"));
    test::click(button(*f, "Set")->shape1());
    ASSERT_EQ(f->lines().rowCount(), 4);
    EXPECT_EQ(cell(*f, 3, "okind"), OrderingLook{}._xAttachname);
    EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("1"));
    EXPECT_EQ(box(*f, "stextbox4"), QStringLiteral("-5"));
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("105"));
    EXPECT_EQ(box(*f, "stextbox3"), QStringLiteral("116"));
    test::click(f->abandonButton);
    core::setMark(core::marks::english_ui, QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Paths, ItemButtonTest,
                         ::testing::Values(test::Path::Sqlite, test::Path::Postgres,
                                           test::Path::Server),
                         test::pathName);

} // namespace

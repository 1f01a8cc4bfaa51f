// The return screen and its refund split driven through their widgets on both stores,
// opened by a stand-in counter that holds the open sale and makes the work table: the
// returnable quantities, single-line and whole-bill returns with their stock, points and
// tenders, the refusals, the bill numbers of every numbering mode, a write refused at each
// of the six tables, and the points of the cloud ledger and of the chip card.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "framework/formregistry.h"
#include "framework/layouts.h"
#include "framework/screenshots.h"
#include "input/keyboard.h"
#include "input/register.h"
#include "invoice/backoutp.h"
#include "invoice/backoutp_messages.h"
#include "invoice/backpay.h"
#include "invoice/register.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "members/chip_messages.h"
#include "members/chipcard.h"
#include "members/disppoint.h"
#include "members/register.h"
#include "members/settings_positions.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "support/failing_connection.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/recorded_form.h"
#include "support/store.h"
#include "support/vpcd_card_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace memberpos::test {
namespace {

using invoice::Backoutp;

// The card in the test's reader: its UID gives the card number 67305985.
const QString kShopKey = QStringLiteral("ShopKey-0001");
const QString kUid = QStringLiteral("01020304");
using invoice::Backpay;
namespace marks = core::marks;
namespace imsg = invoice::msg;

// Fails the first write whose statement begins with `prefix`.
class FailOnStatement : public FailingConnection {
public:
    using FailingConnection::FailingConnection;
    std::string prefix;
    std::int64_t exec(std::string_view sql, const std::vector<db::Value>& params) override
    {
        if (!prefix.empty() && sql.starts_with(prefix))
            failAt = writes + 1;
        return FailingConnection::exec(sql, params);
    }
};

struct Line {
    const char* goodno;
    int qty;
    int price;
    int points = 0; // per unit
    const char* goodno2 = "";
};

class Returns : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam());
        store->start({database::stDatabase(), database::gaDatabase(), database::mpDatabase()});
        conn = store->conn;
        database::ensureSysTables(*conn);
        core::globals()._xtemppath = store->work.file("temp") + "/";
        QDir().mkpath(store->work.file("temp"));
        core::globals()._xschno = QStringLiteral("早班");
        core::globals()._xtoday = QDate(2024, 5, 20);
        core::setMark(marks::sale_no_mode, QStringLiteral("0"));
        core::setMark(marks::sale_no_prefix, QStringLiteral("A"));
        core::setMark(marks::qty_decimals, QStringLiteral("0"));
        core::setMark(marks::amount_decimals, QStringLiteral("0"));
        core::setMark(marks::point_balance_by, QStringLiteral("0"));
        core::setMark(marks::cloud_point_wizard, QStringLiteral("0"));
        core::setMark(marks::chip_card_wizard, QStringLiteral("0"));
        invoice::registerInvoiceForms();
        // The chip card write is the program's own dialog over a card in the test's
        // reader: each opening is recorded, then written.
        members::registerMembersForms();
        core::setMark(marks::chip_card_key, kShopKey);
        disppoint2 = std::make_unique<RecordedForm>(QStringLiteral("disppoint2"));
        drivers[QStringLiteral("disppoint2")] = [](framework::Stdforms& s) {
            click(dynamic_cast<members::Disppoint2&>(s).okButton());
        };
        driveOpenedForms(drivers, DriveOptions{.rejectLeftOpen = false,
                                               .lowerCaseNames = false,
                                               .rejectUndriven = true,
                                               .opened = &opened});
        for (const char* g : {"G1", "G2", "G3"})
            conn->exec("INSERT INTO goods (goodno, goodname, quantity) VALUES (?, ?, 10)",
                       {std::string(g), std::string("貨品") + g});
        conn->exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES ('S1', 'G1', 10), "
                   "('S1', 'G2', 10)");
        conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('M1', '王小明')");
        conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('67305985', 'M1', 100)");
        conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('U01', '陳店長')");
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        disppoint2.reset();
        counter.reset();
        failing.reset();
        store.reset();
    }

    // A sold bill with its lines (points per unit; the bill's addpoint their sum).
    void sale(const std::string& tradeno, const std::string& date, const std::vector<Line>& lines,
              const std::string& recpno = {}, const std::string& mtradeno = {}, int outmark = 0)
    {
        int amount = 0, points = 0, n = 0;
        for (const Line& l : lines) {
            amount += l.qty * l.price;
            points += l.qty * l.points;
            ++n;
            conn->exec("INSERT INTO opitem (tradeno, pkno, line_no, tradedate, ctmno, goodno, "
                       "goodno2, tradeqty, saleprice, pointqty, vipno) VALUES (?, ?, ?, ?, 'M1', "
                       "?, ?, ?, ?, ?, '67305985')",
                       {tradeno, std::int64_t{n}, std::int64_t{n}, date, std::string(l.goodno),
                        std::string(l.goodno2), std::int64_t{l.qty}, std::int64_t{l.price},
                        std::int64_t{l.points}});
        }
        conn->exec(
            "INSERT INTO outp (tradeno, mtradeno, tradedate, stno, ctmno, vipno, amount, "
            "tamount, moneypay, cashpay, addpoint, recpno, outmark, schno, salesno, imaxno) "
            "VALUES (?, ?, ?, 'S1', 'M1', '67305985', ?, ?, ?, ?, ?, ?, ?, '早班', 'U01', ?)",
            {tradeno, mtradeno, date, std::int64_t{amount}, std::int64_t{amount},
             std::int64_t{amount}, std::int64_t{amount}, std::int64_t{points}, recpno,
             std::int64_t{outmark}, std::int64_t{n}});
    }

    // The counter: the open sale's header and the work table, then the screen over them,
    // opened by the staff `staff`.
    Backoutp& open(db::Connection* through = nullptr, const QString& staff = QStringLiteral("U01"))
    {
        counter = std::make_unique<framework::Stdforms>(QStringLiteral("output4"));
        if (counterPlace.isValid())
            counter->setGeometry(counterPlace);
        if (through)
            counter->useConnection(*through);
        else
            counter->useConnection(*conn);
        db::View& v = db::View::open(counter->session(), "outp_v", db::Buffering::Row);
        v.append();
        v.setValue("stno", std::string("S1"));
        v.setValue("tradedate", std::string("2024-05-20"));
        std::vector<db::FieldDef> fields = conn->table("opitem")->fields;
        fields.push_back({"goodname", db::FieldType::Char, 98, 0});
        fields.push_back({"tradeqty2", db::FieldType::Numeric, 13, 3});
        fields.push_back({"chomark", db::FieldType::Numeric, 1, 0});
        fields.push_back({"deptno", db::FieldType::Char, 10, 0});
        fields.push_back({"salesno", db::FieldType::Char, 10, 0});
        fields.push_back({"schno", db::FieldType::Char, 10, 0});
        fields.push_back({"discount", db::FieldType::Numeric, 14, 4});
        fields.push_back({"tamount", db::FieldType::Numeric, 14, 4});
        fields.push_back({"bdiscount", db::FieldType::Numeric, 14, 4});
        fields.push_back({"taxmark", db::FieldType::Numeric, 1, 0});
        fields.push_back({"recpno2", db::FieldType::Char, 10, 0});
        work = counter->session().createTempCursor("bo_work", fields);
        form = new Backoutp(counter.get(), {staff, QString::fromStdString(work)});
        EXPECT_TRUE(showAndActivate(*form));
        return *form;
    }

    void listGoods(Backoutp& f, const char* code)
    {
        typeInto(f.goodnoBox(), QString::fromLatin1(code));
        QTest::keyClick(f.goodnoBox(), Qt::Key_Return);
    }
    void listDates(Backoutp& f, const char* date, const char* days)
    {
        typeInto(f.dateBox(), QString::fromLatin1(date));
        typeInto(f.daysBox(), QString::fromLatin1(days));
        click(f.button("query"));
    }
    // The grid as "bill:goods:returnable" in its order.
    static std::string listed(Backoutp& f)
    {
        std::string out;
        for (int r = 0; r < f.grid()->rowCount(); ++r)
            out += (r ? ";" : "") + f.grid()->item(r, Backoutp::ColTradeno)->text().toStdString() +
                   ":" + f.grid()->item(r, Backoutp::ColGoods)->text().toStdString() + ":" +
                   f.grid()->item(r, Backoutp::ColBack)->text().toStdString();
        return out;
    }
    static void tick(Backoutp& f, int row)
    {
        QTableWidgetItem* it = f.grid()->item(row, Backoutp::ColTick);
        const QRect cell = f.grid()->visualItemRect(it);
        // The check box sits at the cell's left edge.
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                          QPoint(cell.left() + 10, cell.center().y()));
    }
    static void typeBack(Backoutp& f, int row, const char* qty)
    {
        const QPoint at = f.grid()->visualItemRect(f.grid()->item(row, Backoutp::ColBack)).center();
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f.grid()->viewport(), Qt::LeftButton, {}, at);
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(line, nullptr);
        line->selectAll();
        typeText(line, QString::fromLatin1(qty));
        QPointer<QLineEdit> editor(line);
        QTest::keyClick(line, Qt::Key_Return);
        // The grid commits the edit and drops the editor from its event loop.
        EXPECT_TRUE(QTest::qWaitFor([&editor] { return editor.isNull(); }, 2000));
    }
    // The refund dialog answers with these seven tenders (empty: the defaults), pressing
    // 確定 until it closes or `tries` presses were made.
    void driveBackpay(const std::vector<int>& tenders, int tries = 1)
    {
        drivers[QStringLiteral("backpay")] = [tenders, tries](framework::Stdforms& s) {
            auto& d = dynamic_cast<Backpay&>(s);
            for (std::size_t i = 0; i < tenders.size(); ++i)
                typeInto(d.tenderBox(int(i)), QString::number(tenders[i]));
            for (int t = 0; t < tries && d.isVisible(); ++t)
                click(d.okButton());
            if (d.isVisible())
                d.done(0);
        };
    }
    std::string rows(const std::string& sql)
    {
        std::string out;
        for (const std::string& r : store->column(sql))
            out += (out.empty() ? "" : ";") + r;
        return out;
    }
    std::string one(const std::string& sql)
    {
        const auto c = store->column(sql);
        return c.empty() ? "(none)" : c.front();
    }
    QStringList shown()
    {
        QStringList out;
        for (const auto& m : msgs->shown())
            out << m.text;
        return out;
    }
    static QString boxText(const core::Message& m, const QString& arg = {})
    {
        QString t = core::text(m);
        if (!arg.isNull())
            t = t.arg(arg);
        return t.mid(1).trimmed();
    }

    std::unique_ptr<TestStore> store;
    db::Connection* conn = nullptr;
    std::unique_ptr<FailOnStatement> failing;
    std::unique_ptr<framework::Stdforms> counter;
    QRect counterPlace; // where the counter stands, when a case sets it
    Backoutp* form = nullptr;
    std::string work;
    core::ScopedScriptedMessages msgs;
    FormDrivers drivers;
    QStringList opened;
    std::unique_ptr<RecordedForm> disppoint2;
};

// What is still returnable: a line less its live returns, per sold bill and goods;
// a void return counts nothing; two lines of one goods both lose what was returned of
// it; a bill fully returned and the return bills themselves are never listed.
TEST_P(Returns, ReturnableQuantities)
{
    sale("B1", "2024-05-18", {{"G1", 5, 100}});
    sale("R1", "2024-05-19", {{"G1", -2, 100}}, "", "B1");
    sale("R0", "2024-05-19", {{"G1", -3, 100}}, "", "B1", 1); // void: counts nothing
    sale("B2", "2024-05-19", {{"G2", 1, 50}, {"G2", 1, 50}, {"G3", 2, 30}});
    sale("R2", "2024-05-19", {{"G2", -1, 50}}, "", "B2");
    sale("B3", "2024-05-20", {{"G1", 1, 100}});
    sale("R3", "2024-05-20", {{"G1", -1, 100}}, "", "B3");
    sale("B4", "2024-05-20", {{"G1", 4, 100}}, "", "", 1); // a void sale
    Backoutp& f = open();
    struct Case {
        const char* name;
        std::function<void()> list;
        const char* rows;
    };
    const Case cases[] = {
        {"by goods G1", [&] { listGoods(f, "G1"); }, "B1:貨品G1:3"},
        {"by goods G2: both lines lose the one returned", [&] { listGoods(f, "G2"); }, ""},
        {"by date, three days", [&] { listDates(f, "2024-05-20", "3"); },
         "B2:貨品G3:2;B1:貨品G1:3"},
        {"by date, that day only", [&] { listDates(f, "2024-05-18", "0"); }, "B1:貨品G1:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.list();
        EXPECT_EQ(listed(f), c.rows);
    }
    // 3 more of B1's G1 returned: it is no longer listed.
    sale("R4", "2024-05-20", {{"G1", -3, 100}}, "", "B1");
    listGoods(f, "G3");
    listGoods(f, "G1");
    EXPECT_EQ(listed(f), "");
    EXPECT_EQ(shown().last(), boxText(imsg::boNoGoodsLines));
}

// Three ticked lines: three return bills, each with a number of its own, one line, a cash
// refund of that line and its stock; the card loses each line's points, and the line keeps
// the points per unit as every line does.
TEST_P(Returns, SingleLineReturnsWriteABillEach)
{
    sale("B1", "2024-05-18", {{"G1", 5, 100, 10, "P1"}, {"G2", 2, 50, 3}});
    sale("B2", "2024-05-19", {{"G3", 1, 30}});
    conn->exec("INSERT INTO seqno (outseqno) VALUES ('A00007')");
    Backoutp& f = open();
    listDates(f, "2024-05-19", "1");
    ASSERT_EQ(listed(f), "B2:貨品G3:1;B1:貨品G1:5;B1:貨品G2:2");
    for (int r = 0; r < 3; ++r)
        tick(f, r);
    typeBack(f, 1, "2");
    click(f.button("single"));
    EXPECT_EQ(shown().join('|').toStdString(), boxText(imsg::boSaved).toStdString());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(rows("SELECT tradeno || '|' || mtradeno || '|' || CAST(tamount AS INTEGER) || '|' "
                   "|| CAST(cashpay AS INTEGER) || '|' || CAST(addpoint AS INTEGER) || '|' || "
                   "CAST(imaxno AS INTEGER) || '|' || stno || '|' || tradedate || '|' || salesno "
                   "FROM outp WHERE mtradeno <> '' ORDER BY tradeno"),
              "A00008|B2|-30|-30|0|1|S1|2024-05-20|U01;A00009|B1|-200|-200|-20|1|S1|2024-05-20|"
              "U01;A00010|B1|-100|-100|-6|1|S1|2024-05-20|U01");
    EXPECT_EQ(rows("SELECT tradeno || '|' || goodno || '|' || CAST(tradeqty AS INTEGER) || '|' || "
                   "CAST(gamount AS INTEGER) || '|' || CAST(pointqty AS INTEGER) || '|' || "
                   "CAST(pkno AS INTEGER) FROM opitem WHERE tradeno LIKE 'A%' ORDER BY tradeno"),
              "A00008|G3|-1|-30|0|1;A00009|G1|-2|-200|-10|1;A00010|G2|-2|-100|-3|1");
    EXPECT_EQ(rows("SELECT goodno || '|' || CAST(quantity AS INTEGER) FROM goods ORDER BY goodno"),
              "G1|12;G2|12;G3|11");
    // The store's rows move where they are; G3 has none and gets none.
    EXPECT_EQ(rows("SELECT goodno || '|' || CAST(quantity AS INTEGER) FROM dgoods ORDER BY goodno"),
              "G1|12;G2|12");
    EXPECT_EQ(one("SELECT CAST(pointqty AS INTEGER) FROM vipcnast"), "74");
    EXPECT_EQ(one("SELECT outseqno FROM seqno"), "A00010");
}

// A sold line whose goods, points goods, card and staff numbers have a blank head, as
// their masters may keep them: the return bill holds them as the sold bill does, and the
// stock and points go back to the masters' own rows, adding none beside them.
TEST_P(Returns, NumbersWithABlankHeadAsTheSoldBillHoldsThem)
{
    core::setMark(marks::point_balance_by, QStringLiteral("1"));
    conn->exec("INSERT INTO goods (goodno, goodname, quantity) VALUES (' 00005', '划船機', 10)");
    conn->exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES ('S1', ' 00005', 10)");
    conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES (' 00002', 'M1', 100)");
    conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES (' 00002', ' 00003', 40)");
    conn->exec("INSERT INTO sales (salesno, salesname) VALUES (' 07', '林店員')");
    conn->exec("INSERT INTO opitem (tradeno, pkno, line_no, tradedate, ctmno, goodno, goodno2, "
               "tradeqty, saleprice, pointqty, vipno) VALUES ('B1', 1, 1, '2024-05-18', 'M1', "
               "' 00005', ' 00003', 3, 100, 10, ' 00002')");
    conn->exec("INSERT INTO outp (tradeno, mtradeno, tradedate, stno, ctmno, vipno, amount, "
               "tamount, moneypay, cashpay, addpoint, outmark, schno, salesno, imaxno) VALUES "
               "('B1', '', '2024-05-18', 'S1', 'M1', ' 00002', 300, 300, 300, 300, 30, 0, "
               "'早班', ' 07', 1)");
    Backoutp& f = open(nullptr, QStringLiteral(" 07"));
    listDates(f, "2024-05-18", "0");
    ASSERT_EQ(listed(f), "B1:划船機:3");
    tick(f, 0);
    typeBack(f, 0, "2");
    click(f.button("single"));
    EXPECT_EQ(shown().join('|').toStdString(), boxText(imsg::boSaved).toStdString());
    EXPECT_EQ(rows("SELECT '[' || vipno || '|' || salesno || ']' FROM outp WHERE mtradeno = 'B1'"),
              "[ 00002| 07]");
    EXPECT_EQ(rows("SELECT '[' || goodno || '|' || goodno2 || '|' || vipno || ']' FROM opitem "
                   "WHERE tradeno <> 'B1'"),
              "[ 00005| 00003| 00002]");
    EXPECT_EQ(rows("SELECT '[' || goodno || ']' || CAST(quantity AS INTEGER) FROM goods WHERE "
                   "goodno NOT LIKE 'G%'"),
              "[ 00005]12");
    EXPECT_EQ(rows("SELECT '[' || goodno || ']' || CAST(quantity AS INTEGER) FROM dgoods WHERE "
                   "goodno NOT LIKE 'G%'"),
              "[ 00005]12");
    EXPECT_EQ(rows("SELECT '[' || vipno || ']' || CAST(pointqty AS INTEGER) FROM vipcnast WHERE "
                   "vipno <> '67305985'"),
              "[ 00002]80");
    EXPECT_EQ(rows("SELECT '[' || vipno || '|' || goodno || ']' || CAST(pointqty AS INTEGER) FROM "
                   "goodpoint"),
              "[ 00002| 00003]20");
}

// A return gives back what the customer paid for the returned lines, tax included: the
// counter keeps the rate on the bill (its lines hold 0), so a line of a tax-added bill is
// refunded with its tax at the bill's rate, whichever list it came from, and a return bill
// shows its total as its invoice amount in the void list.
TEST_P(Returns, TaxedSalesRefundWhatWasPaid)
{
    // The rate setting holds nothing: a return must not take the rate from it.
    core::setMark(marks::custom_tax_flag, QStringLiteral(" "));
    core::setMark(marks::tax_rate, QStringLiteral("    "));
    struct Case {
        const char* name;
        int taxmark;
        bool whole;
        const char* bill;  // amount|tax|tamount|cashpay|moneypay|taxmark|taxrate|taxamount
        const char* lines; // goodno|tradeqty|gamount|taxrate
    };
    const Case cases[] = {
        {"tax added, one of two units of a line", 1, false, "-60|-3|-63|-63|-63|1|5|-63",
         "G1|-1|-60|0"},
        {"tax added, the whole bill", 1, true, "-160|-8|-168|-168|-168|1|5|-168",
         "G1|-2|-120|0;G2|-1|-40|0"},
        {"tax included, one of two units of a line", 2, false, "-60|0|-60|-60|-60|2|5|-60",
         "G1|-1|-60|0"},
        {"tax included, the whole bill", 2, true, "-160|0|-160|-160|-160|2|5|-160",
         "G1|-2|-120|0;G2|-1|-40|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"outp", "opitem", "seqno"})
            conn->exec(std::string("DELETE FROM ") + table);
        // 2 x 60 + 40 = 160; tax added: 8 on top, 168 paid in cash.
        sale("B1", "2024-05-18", {{"G1", 2, 60}, {"G2", 1, 40}});
        const std::int64_t tax = c.taxmark == 1 ? 8 : 0;
        conn->exec("UPDATE outp SET taxmark = ?, taxrate = 5, tax = ?, tamount = ?, moneypay = ?, "
                   "cashpay = ?, taxamount = ? WHERE tradeno = 'B1'",
                   {std::int64_t{c.taxmark}, tax, 160 + tax, 160 + tax, 160 + tax, 160 + tax});
        driveBackpay({});
        Backoutp& f = open();
        listGoods(f, "G1");
        if (c.whole) {
            QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                              f.grid()->visualItemRect(f.grid()->item(0, 0)).center());
            click(f.button("whole"));
        } else {
            tick(f, 0);
            typeBack(f, 0, "1");
            click(f.button("single"));
        }
        EXPECT_EQ(shown().last(), boxText(imsg::boSaved));
        EXPECT_EQ(rows("SELECT CAST(amount AS INTEGER) || '|' || CAST(tax AS INTEGER) || '|' || "
                       "CAST(tamount AS INTEGER) || '|' || CAST(cashpay AS INTEGER) || '|' || "
                       "CAST(moneypay AS INTEGER) || '|' || CAST(taxmark AS INTEGER) || '|' || "
                       "CAST(taxrate AS INTEGER) || '|' || CAST(taxamount AS INTEGER) FROM outp "
                       "WHERE mtradeno = 'B1'"),
                  c.bill);
        EXPECT_EQ(rows("SELECT i.goodno || '|' || CAST(i.tradeqty AS INTEGER) || '|' || "
                       "CAST(i.gamount AS INTEGER) || '|' || CAST(i.taxrate AS INTEGER) FROM "
                       "opitem i JOIN outp o ON o.tradeno = i.tradeno WHERE o.mtradeno = 'B1' "
                       "ORDER BY i.pkno"),
                  c.lines);
        counter.reset();
    }
}

// 退貨數 takes above 0 and up to what is returnable; 單價 is not editable at all.
TEST_P(Returns, QuantityAndPriceRefused)
{
    sale("B1", "2024-05-18", {{"G1", 5, 100}});
    sale("R1", "2024-05-19", {{"G1", -2, 100}}, "", "B1");
    Backoutp& f = open();
    listGoods(f, "G1");
    ASSERT_EQ(listed(f), "B1:貨品G1:3");
    for (const char* typed : {"4", "0", "-1"}) {
        SCOPED_TRACE(typed);
        typeBack(f, 0, typed);
        ASSERT_FALSE(msgs->empty()) << listed(f);
        EXPECT_EQ(shown().last(), boxText(imsg::boBadQty, QStringLiteral("3")));
        EXPECT_EQ(listed(f), "B1:貨品G1:3");
        EXPECT_EQ(one("SELECT CAST(tradeqty2 AS INTEGER) FROM " + work), "3");
    }
    typeBack(f, 0, "1");
    EXPECT_EQ(one("SELECT CAST(tradeqty2 AS INTEGER) FROM " + work), "1");
    EXPECT_FALSE(f.grid()->item(0, Backoutp::ColPrice)->flags() & Qt::ItemIsEditable);
}

// A whole bill of three lines and 30 points: one return bill, the card's 30 once, each
// line's points off its goodpoint row, the tenders as the dialog confirmed them, negated;
// the dialog refuses until they add up to the total.
TEST_P(Returns, WholeBillReturn)
{
    core::setMark(marks::point_balance_by, QStringLiteral("1"));
    sale("B1", "2024-05-18", {{"G1", 3, 100, 10, "P1"}, {"G2", 1, 50, 0, "P2"}, {"G3", 1, 50}});
    conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES ('67305985', 'P1', 40), "
               "('67305985', "
               "'P2', 5)");
    Backoutp& f = open();
    listGoods(f, "G2");
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                      f.grid()->visualItemRect(f.grid()->item(0, 0)).center());
    ASSERT_EQ(f.billBox()->text(), QStringLiteral("B1"));
    // 300 + 50 + 50 = 400: first 300 + 50 (short by 50), then 300 + 100.
    drivers[QStringLiteral("backpay")] = [this](framework::Stdforms& s) {
        auto& d = dynamic_cast<Backpay&>(s);
        EXPECT_EQ(d.totalBox()->text(), QStringLiteral("400"));
        EXPECT_EQ(d.tenderBox(0)->text(), QStringLiteral("400"));
        typeInto(d.tenderBox(0), QStringLiteral("300"));
        typeInto(d.tenderBox(3), QStringLiteral("50"));
        click(d.okButton());
        ASSERT_TRUE(d.isVisible());
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(shown().last(),
                  boxText(imsg::bpNotEqual)
                      .arg(QStringLiteral("400"), QStringLiteral("350"), QStringLiteral("50")));
        typeInto(d.tenderBox(3), QStringLiteral("100"));
        click(d.okButton());
        EXPECT_FALSE(d.isVisible());
    };
    click(f.button("whole"));
    EXPECT_TRUE(opened.contains(QStringLiteral("backpay")));
    EXPECT_EQ(shown().last(), boxText(imsg::boSaved));
    EXPECT_EQ(rows("SELECT tradeno || '|' || CAST(tamount AS INTEGER) || '|' || CAST(cashpay AS "
                   "INTEGER) || '|' || CAST(crdpay AS INTEGER) || '|' || CAST(addpoint AS INTEGER) "
                   "|| '|' || CAST(imaxno AS INTEGER) FROM outp WHERE mtradeno = 'B1'"),
              "A00001|-400|-300|-100|-30|3");
    EXPECT_EQ(rows("SELECT CAST(pkno AS INTEGER) || '|' || goodno || '|' || CAST(tradeqty AS "
                   "INTEGER) || '|' || CAST(pointqty AS INTEGER) FROM opitem WHERE tradeno = "
                   "'A00001' ORDER BY pkno"),
              "1|G1|-3|-10;2|G2|-1|0;3|G3|-1|0");
    EXPECT_EQ(one("SELECT CAST(pointqty AS INTEGER) FROM vipcnast"), "70");
    EXPECT_EQ(rows("SELECT goodno || '|' || CAST(pointqty AS INTEGER) FROM goodpoint ORDER BY "
                   "goodno"),
              "P1|10;P2|5");
    EXPECT_EQ(f.result(), QString()); // 全單退貨 hands nothing back
}

// The refund dialog offers what the customer paid: the cash handed over less the change
// given back, the other tenders as they were; confirming the offer passes its own check.
TEST_P(Returns, WholeBillRefundOffersThePaymentLessTheChange)
{
    struct Case {
        const char* name;
        int cashpay, crdpay, retcash; // the sold bill of 53
        const char* offered;          // 收現金額|刷卡金額 as the dialog offers them
        const char* stored;           // the return bill's cashpay|crdpay
    };
    const Case cases[] = {
        {"100 in cash, 47 back", 100, 0, 47, "53|0", "-53|-53|0"},
        {"the exact amount in cash", 53, 0, 0, "53|0", "-53|-53|0"},
        {"card and cash, the change from the cash", 50, 20, 17, "33|20", "-53|-33|-20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"outp", "opitem"})
            conn->exec(std::string("DELETE FROM ") + table);
        sale("B1", "2024-05-18", {{"G1", 1, 53}});
        conn->exec("UPDATE outp SET cashpay = ?, crdpay = ?, retcash = ? WHERE tradeno = 'B1'",
                   {std::int64_t{c.cashpay}, std::int64_t{c.crdpay}, std::int64_t{c.retcash}});
        QString offered;
        drivers[QStringLiteral("backpay")] = [&offered](framework::Stdforms& s) {
            auto& d = dynamic_cast<Backpay&>(s);
            offered = d.tenderBox(0)->text() + u'|' + d.tenderBox(3)->text();
            click(d.okButton());
            if (d.isVisible())
                d.done(0);
        };
        const auto before = msgs->shown().size();
        Backoutp& f = open();
        listGoods(f, "G1");
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                          f.grid()->visualItemRect(f.grid()->item(0, 0)).center());
        click(f.button("whole"));
        EXPECT_EQ(offered.toStdString(), c.offered);
        ASSERT_EQ(msgs->shown().size(), before + 1);
        EXPECT_EQ(shown().last(), boxText(imsg::boSaved));
        EXPECT_EQ(rows("SELECT CAST(tamount AS INTEGER) || '|' || CAST(cashpay AS INTEGER) || '|' "
                       "|| CAST(crdpay AS INTEGER) FROM outp WHERE mtradeno = 'B1'"),
                  c.stored);
        counter.reset();
    }
}

// 退貨重開 hands the bill back to the counter only once the return is stored.
TEST_P(Returns, ReopenHandsBackOnlyAfterACommit)
{
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the commit fails" : "the commit succeeds");
        conn->exec("DELETE FROM outp");
        conn->exec("DELETE FROM opitem");
        sale("B1", "2024-05-18", {{"G1", 2, 100}});
        failing = std::make_unique<FailOnStatement>(*conn);
        if (fails)
            failing->prefix = "INSERT INTO opitem";
        driveBackpay({});
        Backoutp& f = open(failing.get());
        listGoods(f, "G1");
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                          f.grid()->visualItemRect(f.grid()->item(0, 0)).center());
        click(f.button("reopen"));
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), fails ? QString() : QStringLiteral("B1"));
        EXPECT_EQ(one("SELECT count(*) FROM outp WHERE mtradeno = 'B1'"), fails ? "0" : "1");
        counter.reset();
    }
}

// Every refusal leaves the screen open and writes nothing.
TEST_P(Returns, Refusals)
{
    sale("B1", "2024-05-18", {{"G1", 2, 100}}, "AB12345678");
    sale("B2", "2024-05-18", {{"G2", 2, 50}});
    sale("B3", "2024-05-18", {{"G3", 2, 30}});
    sale("R3", "2024-05-19", {{"G3", -1, 30}}, "", "B3");
    struct Case {
        const char* name;
        const char* goods; // listed first ("": nothing listed)
        bool tickFirst;
        bool pickBill;
        const char* action;
        QString message;
    };
    const Case cases[] = {
        {"single, invoiced", "G1", true, false, "single", boxText(imsg::boLineInvoiced)},
        {"whole, invoiced", "G1", false, true, "whole", boxText(imsg::boBillInvoiced)},
        {"reopen, invoiced", "G1", false, true, "reopen", boxText(imsg::boReopenInvoiced)},
        {"nothing ticked", "G2", false, false, "single", boxText(imsg::boNothingTicked)},
        {"no bill picked", "G2", false, false, "whole", boxText(imsg::boNoBill)},
        {"no bill picked, reopen", "", false, false, "reopen", boxText(imsg::boNoBill)},
        {"bill with a return", "G3", false, true, "whole", boxText(imsg::boBillHasReturns)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Backoutp& f = open();
        if (*c.goods)
            listGoods(f, c.goods);
        if (c.tickFirst)
            tick(f, 0);
        if (c.pickBill)
            QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                              f.grid()->visualItemRect(f.grid()->item(0, 0)).center());
        const auto before = msgs->shown().size();
        click(f.button(c.action));
        ASSERT_EQ(msgs->shown().size(), before + 1);
        EXPECT_EQ(shown().last(), c.message);
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(opened.contains(QStringLiteral("backpay")));
        EXPECT_EQ(one("SELECT count(*) FROM outp"), "4");
        counter.reset();
    }
}

// The return-bill numbers of every mode, the counter corrected against the stored bills;
// typed numbers ('1') take the serial.
TEST_P(Returns, NumberingModes)
{
    struct Case {
        const char* mode;
        const char* counterSql; // the counter before ("" none)
        const char* stored;     // a stored bill besides the sold one
        const char* number;
        const char* counterAfter;
    };
    const Case cases[] = {
        {"0", "INSERT INTO seqno (outseqno) VALUES ('A00012')", "A00020", "A00021",
         "SELECT outseqno FROM seqno"},
        {"0", "INSERT INTO seqno (outseqno) VALUES ('A00030')", "A00020", "A00031",
         "SELECT outseqno FROM seqno"},
        {"1", "INSERT INTO seqno (outseqno) VALUES ('A00012')", "A00020", "A00021",
         "SELECT outseqno FROM seqno"},
        {"2", "INSERT INTO oseqno (seqno) VALUES ('0113052003')", "0113052007", "0113052008",
         "SELECT seqno FROM oseqno"},
        {"3", "", "A13050041", "A13050042", "SELECT seqno FROM oseqno"},
    };
    core::setMark(marks::date_type, QStringLiteral("0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + " " + c.stored);
        for (const char* t : {"outp", "opitem", "seqno", "oseqno"})
            conn->exec(std::string("DELETE FROM ") + t);
        core::setMark(marks::sale_no_mode, QString::fromLatin1(c.mode));
        if (*c.counterSql)
            conn->exec(c.counterSql);
        sale("B1", "2024-05-18", {{"G1", 1, 100}});
        sale(c.stored, "2024-05-18", {});
        Backoutp& f = open();
        listGoods(f, "G1");
        tick(f, 0);
        click(f.button("single"));
        EXPECT_EQ(one("SELECT tradeno FROM outp WHERE mtradeno = 'B1'"), c.number);
        const std::string after = one(c.counterAfter);
        EXPECT_TRUE(
            QString::fromStdString(c.number).endsWith(QString::fromStdString(after).right(4)))
            << after;
        counter.reset();
    }
}

// The return-bill numbers running out at the second of two bills: the first bill goes
// back with the rest, the counter keeps its number, and the operator hears why once,
// without a failed-write box.
TEST_P(Returns, NumbersUsedUpAtTheSecondBillWriteNothing)
{
    sale("B1", "2024-05-18", {{"G1", 2, 100}, {"G2", 2, 50}});
    conn->exec("INSERT INTO seqno (outseqno) VALUES ('A99998')");
    const std::string state =
        "SELECT (SELECT count(*) FROM outp) || '|' || (SELECT count(*) FROM opitem) || '|' || "
        "(SELECT CAST(quantity AS INTEGER) FROM goods WHERE goodno = 'G1') || '|' || (SELECT "
        "CAST(pointqty AS INTEGER) FROM vipcnast) || '|' || (SELECT outseqno FROM seqno)";
    const std::string before = one(state);
    ASSERT_EQ(before, "1|2|10|100|A99998");
    Backoutp& f = open();
    listDates(f, "2024-05-18", "0");
    ASSERT_EQ(listed(f), "B1:貨品G1:2;B1:貨品G2:2");
    tick(f, 0);
    tick(f, 1);
    const auto told = msgs->shown().size();
    click(f.button("single"));
    ASSERT_EQ(msgs->shown().size(), told + 1) << shown().join('|').toStdString();
    // The one box names the last number given; no failed-write box follows it.
    EXPECT_TRUE(shown().last().contains(QStringLiteral("A99999"))) << shown().last().toStdString();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(one(state), before);
}

// A write refused at each of the six tables names it in the flags, and the return leaves
// nothing behind: no bill, no line, no stock or points moved, no number used.
TEST_P(Returns, FailureAtEachWrite)
{
    core::setMark(marks::point_balance_by, QStringLiteral("1"));
    struct Case {
        const char* statement;
        const char* flags;
    };
    const Case cases[] = {
        {"INSERT INTO outp", "011111"}, {"INSERT INTO opitem", "101111"},
        {"UPDATE goods", "110111"},     {"UPDATE dgoods", "111011"},
        {"UPDATE vipcnast", "111101"},  {"UPDATE goodpoint", "111110"},
    };
    sale("B1", "2024-05-18", {{"G1", 2, 100, 5, "P1"}});
    conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES ('67305985', 'P1', 40)");
    conn->exec("INSERT INTO seqno (outseqno) VALUES ('A00003')");
    const std::string state =
        "SELECT (SELECT count(*) FROM outp) || '|' || (SELECT count(*) FROM opitem) || '|' || "
        "(SELECT CAST(quantity AS INTEGER) FROM goods WHERE goodno = 'G1') || '|' || (SELECT "
        "CAST(quantity AS INTEGER) FROM dgoods WHERE goodno = 'G1') || '|' || (SELECT "
        "CAST(pointqty AS INTEGER) FROM vipcnast) || '|' || (SELECT CAST(pointqty AS INTEGER) "
        "FROM goodpoint) || '|' || (SELECT outseqno FROM seqno)";
    const std::string before = one(state);
    ASSERT_EQ(before, "1|1|10|10|100|40|A00003");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        failing = std::make_unique<FailOnStatement>(*conn);
        failing->prefix = c.statement;
        Backoutp& f = open(failing.get());
        listGoods(f, "G1");
        tick(f, 0);
        click(f.button("single"));
        EXPECT_EQ(shown().last(), boxText(imsg::boSaveFailed, QString::fromLatin1(c.flags)));
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(one(state), before);
        counter.reset();
    }
    // Nothing refused: the same return is stored.
    failing = std::make_unique<FailOnStatement>(*conn);
    Backoutp& f = open(failing.get());
    listGoods(f, "G1");
    tick(f, 0);
    click(f.button("single"));
    EXPECT_EQ(one(state), "2|2|12|12|90|30|A00004");
}

// With cloud points the points go back through the outbox, per card or per card and
// points goods, the local balances untouched; in chip mode the card in the reader is
// written the points taken back once the return is stored.
TEST_P(Returns, CloudAndChipPoints)
{
    struct Case {
        const char* name;
        const char* cloud;
        const char* perGoods;
        const char* chip;
        const char* outbox; // rows queued
        const char* card;   // the local balance after
        int chipCalls;
    };
    const Case cases[] = {
        {"cloud, per card", "1", "0", "0", "1", "100", 0},
        {"cloud, per points goods", "1", "1", "0", "2", "100", 0},
        {"chip", "0", "0", "1", "0", "70", 1},
    };
    // The card in the reader holds 100 points.
    ChipReaderRig rig;
    rig.keyRecordSector(members::kDefaultMifareKey);
    ASSERT_TRUE(rig.insert());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"outp", "opitem", "seqno", "cloudoutbox"})
            conn->exec(std::string("DELETE FROM ") + t);
        conn->exec("UPDATE vipcnast SET pointqty = 100");
        rig.putRecord(members::getmd5encry(text::Decimal(100), kShopKey, kUid));
        QList<QVariantList>& chipCalls = disppoint2->calls;
        chipCalls.clear();
        core::setMark(marks::cloud_point_wizard, QString::fromLatin1(c.cloud));
        core::setMark(marks::point_balance_by, QString::fromLatin1(c.perGoods));
        core::setMark(marks::chip_card_wizard, QString::fromLatin1(c.chip));
        core::setMark(marks::counter_card_machine, QStringLiteral("0"));
        sale("B1", "2024-05-18", {{"G1", 2, 100, 10, "P1"}, {"G2", 1, 50, 10, "P2"}});
        driveBackpay({});
        Backoutp& f = open();
        listGoods(f, "G1");
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                          f.grid()->visualItemRect(f.grid()->item(0, 0)).center());
        click(f.button("whole"));
        QStringList said{boxText(imsg::boSaved)};
        if (c.chipCalls)
            said << boxText(members::msg::noteWriteOk);
        const QStringList all = shown();
        EXPECT_EQ(all.mid(std::max<qsizetype>(0, all.size() - said.size())), said);
        EXPECT_EQ(one("SELECT count(*) FROM cloudoutbox"), c.outbox);
        EXPECT_EQ(one("SELECT CAST(pointqty AS INTEGER) FROM vipcnast"), c.card);
        ASSERT_EQ(chipCalls.size(), c.chipCalls);
        if (c.chipCalls) {
            EXPECT_EQ(chipCalls[0].value(0).toString(), QStringLiteral("-30"));
            EXPECT_EQ(chipCalls[0].value(1).toString(), QStringLiteral("67305985"));
            // The card was written what it held less the points taken back.
            EXPECT_EQ(members::decodeRecord(rig.record(), kShopKey, kUid).balance(),
                      text::Decimal(70));
        }
        counter.reset();
    }
}

// The keyboard edits the days box only once the box has had the focus.
TEST_P(Returns, KeyboardEditsTheDaysBox)
{
    // The program's own keyboard: 7 typed over what it shows, then its OK key.
    input::registerInputForms();
    drivers[QStringLiteral("kvkeyboard")] = [](framework::Stdforms& s) {
        auto& kb = dynamic_cast<input::Kvkeyboard&>(s);
        typeInto(kb.editBox(), QStringLiteral("7"));
        QAbstractButton* ok = kb.key(42);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    Backoutp& f = open();
    click(f.button("keyboard"));
    EXPECT_FALSE(opened.contains(QStringLiteral("kvkeyboard")));
    EXPECT_EQ(f.daysBox()->text(), QStringLiteral("0"));
    QTest::mouseClick(f.daysBox(), Qt::LeftButton);
    click(f.button("keyboard"));
    EXPECT_TRUE(opened.contains(QStringLiteral("kvkeyboard")));
    EXPECT_EQ(f.daysBox()->text(), QStringLiteral("7"));
}

// Every column shows its caption and its values whole, with 品項名稱 taking the rest, and
// the screen fits each of the three layouts without a sideways scroll.
TEST_P(Returns, TheColumnsHaveRoomAtEveryLayout)
{
    for (const core::MarkPos at :
         {marks::qty_decimals, marks::price_decimals, marks::amount_decimals})
        core::setMark(at, QStringLiteral("2"));
    conn->exec("UPDATE goods SET goodname = '特級阿薩姆紅茶大杯加珍珠' WHERE goodno = 'G3'");
    conn->exec("UPDATE ctm SET ctmname = '歐陽大明' WHERE ctmno = 'M1'");
    sale("A2405180001", "2024-05-18", {{"G3", 120, 12345, 10, "P1"}, {"G1", 1, 5}});
    Backoutp& f = open();
    listDates(f, "2024-05-20", "5");
    QTableWidget* grid = f.grid();
    ASSERT_EQ(grid->rowCount(), 2);
    const int margin =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics heads(bold);
    const QFontMetrics cells(grid->font());
    for (const framework::TouchLayout& layout : framework::kTouchLayouts) {
        SCOPED_TRACE(layout.width);
        f.resize(layout.size());
        QApplication::processEvents();
        EXPECT_EQ(f.width(), layout.width) << "the screen is wider than the layout";
        QStringList cut;
        int total = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const int have = grid->columnWidth(c);
            total += have;
            const QString head = grid->horizontalHeaderItem(c)->text();
            if (heads.horizontalAdvance(head) + margin > have)
                cut << head;
            for (int r = 0; r < grid->rowCount(); ++r)
                if (const QTableWidgetItem* it = grid->item(r, c);
                    it && cells.horizontalAdvance(it->text()) + margin > have)
                    cut << head + u'=' + it->text();
        }
        EXPECT_EQ(cut.join(u' ').toStdString(), "");
        EXPECT_LE(total, grid->viewport()->width()) << "the list scrolls sideways";
    }
}

// The screen lies on the counter at each layout: the counter's keys, which act on the sale
// underneath, show nowhere around it.
TEST_P(Returns, TheScreenCoversTheCounterAtEveryLayout)
{
    for (const framework::TouchLayout& layout : framework::kTouchLayouts) {
        SCOPED_TRACE(layout.width);
        counterPlace = QRect(QPoint(0, 0), layout.size());
        Backoutp& f = open();
        EXPECT_EQ(f.frameGeometry(), counterPlace);
        f.reject();
    }
}

TEST_P(Returns, Screenshots)
{
    sale("B1", "2024-05-18", {{"G1", 3, 100, 10, "P1"}, {"G2", 1, 50}});
    Backoutp& f = open();
    listDates(f, "2024-05-20", "5");
    tick(f, 0);
    f.billBox()->setText(QStringLiteral("B1"));
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    EXPECT_EQ(framework::takeShots(&f, QStringLiteral("backoutp")), 3);
    invoice::BackpayAmounts a;
    a.total = 350;
    a.split.cashpay = 350;
    Backpay pay(nullptr, {QVariant::fromValue(static_cast<void*>(&a))});
    EXPECT_EQ(framework::takeShots(&pay, QStringLiteral("backpay")), 3);
}

MEMBERPOS_BOTH_ENGINES(Returns);

} // namespace
} // namespace memberpos::test

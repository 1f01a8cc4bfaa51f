// The back-office sales adjustment driven through its widgets on both storage engines:
// the three tender tests, the whole bill number (A1 never touches A10), a number changed
// after the load, a bill saved unchanged, the void box as a mark, the delete of a live
// bill with the invoice question and of a void bill refused, a failure part way through
// the delete, the link down, the invoice line's tax by tax kind and a buyer number that
// fails its check; with a central server of its own, the points of a bill newly marked
// void taken back once.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "invoice/codeentry.h"
#include "invoice/outpadj.h"
#include "invoice/register.h"
#include "invoice/settings_positions.h"
#include "support/cloud_server.h"
#include "support/failing_connection.h"
#include "support/store.h"
#include "sync/outbox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using invoice::Outpadj;
using text::Decimal;
namespace marks = core::marks;

// Dereferences the parse result without a look, so the text passed in must be a valid decimal:
// literals of the tests or values read back from number columns.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// Each test starts from a store of its own with two bills, A1 and A10, and works through the real
// widgets: load, type, press. What the form did is then read from the tables, not from the form's
// own state.
class OutpadjTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "oa");
        store->start({database::stDatabase(), database::mpDatabase()});
        // The day is fixed so that the edit date written by a save can be compared as text:
        // 2024-06-01, apart from the 2024-05-20 the bills are stored with.
        core::globals()._xtoday = QDate(2024, 6, 1);
        core::globals()._xtemppath = store->work.file("temp") + "/";
        QDir().mkpath(store->work.file("temp"));
        core::setMark(marks::amount_decimals, "0");
        core::setMark(marks::price_decimals, "2");
        // The invoice fields and the line button are wanted on the form here; the test of the
        // hidden fields sets this mark to 0 before it opens its own form.
        core::setMark(marks::einvoice_wizard, "1");
        invoice::registerInvoiceForms();
        // The program's own goods code entry: the code of goodsAnswer typed and OK, or
        // its cancel key when there is none.
        framework::setOpenObserver([this](framework::Stdforms& f) {
            // The observer is told of other forms too, the adjustment form among them; those are
            // left alone.
            auto* entry = qobject_cast<invoice::Chogood*>(&f);
            if (!entry)
                return;
            // A goods entry still open after five seconds is rejected, so a test that goes wrong
            // ends instead of waiting for ever. The form is the timer's context: once it is gone
            // the call is dropped and the reference is not used.
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            // A delay of zero waits for the event loop, so the keys are sent after this observer
            // has returned and not while the form is still being opened.
            QTimer::singleShot(0, &f, [this, entry] {
                // Read when the entry runs, so a test may set goodsAnswer after the form is open.
                // Padding blanks are cut off, as an operator would not type them.
                const QString code = goodsAnswer.trimmed();
                if (code.isEmpty()) {
                    QTest::mouseClick(entry->cancelImage, Qt::LeftButton);
                    return;
                }
                QLineEdit* box = entry->goodno->text1();
                QTest::mouseClick(box, Qt::LeftButton);
                // With the whole text selected the first key replaces what the box held, rather
                // than adding to it.
                box->selectAll();
                QTest::keyClicks(box, code);
                QTest::mouseClick(entry->okImage, Qt::LeftButton);
            });
        });
        exec("INSERT INTO goods (goodno, quantity) VALUES ('G1', 50), ('G2', 50)");
        // Store S1 has a stock row for G1 and none for G2. The delete test needs that gap to show
        // that no row is made for goods the store does not carry.
        exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES ('S1', 'G1', 5)");
        exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 100)");
        exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', '王大明'), ('C2', '李小美')");
        // A1 has an invoice number, so its delete asks a question first; A10 has none and is
        // deleted without one. The two numbers share their first two signs, which would expose a
        // search by the beginning of the number.
        addBill("A1", "AB12345678");
        addBill("A10", "");
    }
    void TearDown() override
    {
        // The observer holds a pointer to this fixture and must be gone before it. The form goes
        // before the store, since it works on the store's connection.
        framework::setOpenObserver({});
        form.reset();
        store.reset();
    }
    void exec(const std::string& sql, const std::vector<db::Value>& params = {})
    {
        store->conn->exec(sql, params);
    }
    // A bill of 300: 250 cash, 50 card; two lines and a staff share.
    void addBill(const std::string& tradeno, const std::string& recpno, int outmark = 0)
    {
        // The tenders agree from the start: 250 cash and 50 card make 300, which is also moneypay
        // and tamount, so a save of the untouched bill passes. The one outmark argument fills both
        // outmark and stmark, as on a bill that was voided earlier and not just now.
        exec("INSERT INTO outp (tradeno, tradedate, tradetime, stno, vipno, ctmno, addpoint, "
             "recpno, tamount, amount, cashpay, crdpay, moneypay, outmark, stmark, taxrate, "
             "idno, taxmark, rem, editdate) VALUES (?, '2024-05-20', '10:15', 'S1', 'V1', 'C1', "
             "12.4, ?, 300, 300, 250, 50, 300, ?, ?, 5, '', 2, '/AB12345678', '2024-05-20')",
             {tradeno, recpno, std::int64_t(outmark), std::int64_t(outmark)});
        int line = 1;
        // Two of G1 and one of G2: a delete therefore brings the stock of 50 and 50 to 52 and 51,
        // and the store's 5 of G1 to 7.
        for (const auto& [goodno, qty] : {std::pair{"G1", "2"}, std::pair{"G2", "1"}}) {
            exec("INSERT INTO opitem (tradeno, line_no, pkno, goodno, tradeqty, ctmno, "
                 "tradedate) VALUES (?, ?, ?, ?, ?, 'C1', '2024-05-20')",
                 {tradeno, Decimal(line), std::int64_t(line), std::string(goodno), dec(qty)});
            ++line;
        }
        exec("INSERT INTO opitems (tradeno, salesno, pkno) VALUES (?, 'S1', 1)", {tradeno});
    }
    std::vector<std::string> rows(const std::string& sql) const { return store->column(sql); }
    // Every table the form may write, as text.
    std::vector<std::string> tables() const
    {
        // The numbers are cast to whole numbers in the queries so that both engines give the same
        // text; a change below one would not show here.
        std::vector<std::string> all;
        for (const char* sql :
             {"SELECT tradeno || '|' || tradedate || '|' || tradetime || '|' || recpno || '|' || "
              "CAST(CAST(outmark AS INTEGER) AS TEXT) || CAST(stmark AS TEXT) || '|' || ctmno || "
              "'|' || idno || '|' || CAST(CAST(cashpay AS INTEGER) AS TEXT) || '|' || "
              "CAST(CAST(crdpay AS INTEGER) AS TEXT) || '|' || CAST(CAST(moneypay AS INTEGER) AS "
              "TEXT) || '|' || CAST(CAST(taxmark AS INTEGER) AS TEXT) || '|' || rem || '|' || "
              "editdate FROM outp ORDER BY tradeno",
              "SELECT tradeno || goodno || ctmno || tradedate FROM opitem ORDER BY tradeno, goodno",
              "SELECT tradeno || salesno FROM opitems ORDER BY tradeno",
              "SELECT goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods ORDER "
              "BY goodno",
              "SELECT stno || goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM "
              "dgoods ORDER BY goodno",
              "SELECT vipno || '=' || CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast"}) {
            for (const std::string& r : rows(sql))
                all.push_back(r);
            // A slash closes the rows of each query, so an emptied table still leaves its mark and
            // the end of the list has a fixed layout, on which stockOf relies.
            all.emplace_back("/");
        }
        return all;
    }
    std::string billRow(const std::string& tradeno) const
    {
        // The bar is part of what is looked for: "A1|" does not match the row of A10. Rows of the
        // lines and staff shares have no bar after the number, so the bill's own row is found. A
        // bill that is gone gives an empty text.
        for (const std::string& r : tables())
            if (r.rfind(tradeno + "|", 0) == 0)
                return r;
        return {};
    }

    Outpadj& openForm()
    {
        form = std::make_unique<Outpadj>(nullptr, QVariantList{});
        form->show();
        // Qt gives the keyboard focus to widgets of the active window, and the boxes react to
        // focus coming and going.
        QApplication::setActiveWindow(form.get());
        return *form;
    }
    static void click(QWidget* w)
    {
        // A missing widget is recorded as a fatal failure, but the return leaves just this helper;
        // the test that called it runs on.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // A check box or option ticked by a tap on its indicator.
    static void tick(QAbstractButton* b)
    {
        ASSERT_NE(b, nullptr);
        const bool was = b->isChecked();
        // The tap lands 8 pixels from the left edge at half height, on the indicator, and not in
        // the middle of a wide widget where there may be no text to hit.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        // What is demanded is a change, so the same helper clears a ticked box. It does not suit
        // an option that may be chosen already, as tapping it again changes nothing.
        EXPECT_NE(b->isChecked(), was) << b->objectName().toStdString();
    }
    static void type(QLineEdit* box, const QString& text)
    {
        // The click brings the focus, the selection lets the new text replace the old. With an
        // empty text no key is pressed and the box keeps what it held.
        click(box);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QLineEdit* box(const char* column) const
    {
        // The cast is not checked: the column must name a field of the form that is a Getkey, or
        // the result is undefined.
        return static_cast<framework::Getkey*>(form->field(column))->text1();
    }
    void load(const char* tradeno)
    {
        // The seek button reads the number from the box, so the number is typed first. Values left
        // on the form by an earlier refusal are replaced by those of the bill.
        type(form->tradeno()->text1(), QString::fromLatin1(tradeno));
        click(form->button("seekbtn"));
    }
    // Presses a button and gives the messages it showed.
    std::vector<QString> press(const char* name, const std::vector<int>& answers = {})
    {
        // Message boxes are answered from the script as long as this object lives. The answers are
        // queued before the click because the boxes come up during it: 6 stands for Yes and 7 for
        // No.
        core::ScopedScriptedMessages said;
        for (int a : answers)
            said->answer(a);
        click(form->button(name));
        std::vector<QString> out;
        // The texts are given in the order shown, so comparing the whole list also proves that no
        // further message followed.
        for (const auto& s : said->shown())
            out.push_back(s.text);
        return out;
    }

    // Declared before the form and so destroyed after it, the same order TearDown keeps.
    std::unique_ptr<TestStore> store;
    std::unique_ptr<Outpadj> form;
    QString goodsAnswer;
};

TEST_P(OutpadjTest, TheTenderTestsInTheirOrder)
{
    openForm();
    // One picture of the tables serves all cases, because none of them may write anything.
    const auto before = tables();
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* message;
    };
    // Each case breaks one rule with the others in order. Case one has tenders of 100 against 90
    // settled. In case two 240 and 50 make the 290 settled, but the bill is 300. In case three
    // 240, 50 and the discount of 10 still make 300, so the settled discount of 0 is what is
    // named. In case four 260 and 50 less 5 of change are 305, not 300.
    const Case cases[] = {
        {"cash 100, settled 90",
         {{"cashpay", "100"}, {"crdpay", "0"}, {"moneypay", "90"}},
         "付款金額與沖帳金額不符，請檢查"},
        {"tenders settle 290 but the total is 300",
         {{"cashpay", "240"}, {"moneypay", "290"}},
         "付款金額與銷貨總額不符，請檢查"},
        {"a cash discount of 10, settled discount 0",
         {{"cashpay", "240"}, {"discount", "10"}},
         "現金折讓與沖帳折讓不符，請檢查"},
        {"change given counts against the tenders",
         {{"cashpay", "260"}, {"retcash", "5"}},
         "付款金額與沖帳金額不符，請檢查"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The load puts the stored values back, so a case does not inherit what the one before it
        // typed; case two counts on the card payment being 50 again after case one set it to 0.
        load("A1");
        for (const auto& [column, value] : k.typed)
            type(box(column), QString::fromLatin1(value));
        // One message and no more: the first rule that fails ends the save.
        EXPECT_EQ(press("savebtn"), std::vector<QString>{QString::fromUtf8(k.message)});
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(box("cashpay")->text().isEmpty(), false) << "the values stay on the form";
    }
}

TEST_P(OutpadjTest, ASavedBillKeepsItsValuesButTheEditDateAndTheVoidMark)
{
    openForm();
    const std::string a10 = billRow("A10");
    load("A1");
    // The form keeps the number padded with blanks, as a fixed-width key, while the bill was
    // stored as plain "A1".
    EXPECT_EQ(form->loadedBill(), QStringLiteral("A1        "));
    EXPECT_EQ(box("cashpay")->text(), QStringLiteral("250"));
    EXPECT_EQ(press("savebtn"), std::vector<QString>{});
    // Against the stored bill just the last value differs, the edit date, which is now the
    // program's day. The 00 are the two void marks and the empty place is the buyer number.
    EXPECT_EQ(billRow("A1"), "A1|2024-05-20|10:15|AB12345678|00|C1||250|50|300|2|/AB12345678|"
                             "2024-06-01");
    EXPECT_EQ(billRow("A10"), a10) << "A1 never touches A10";
    EXPECT_TRUE(form->loadedBill().isEmpty()) << "the form is emptied";

    // The void box is a mark: stock and local balances stay; the lines follow the
    // member and the date.
    load("A1");
    // The one box sets two columns: the 00 of the bill's row becomes 11 after the save.
    tick(form->voidBox());
    type(form->ctmno()->text1(), QStringLiteral("C2"));
    type(box("tradedate"), QStringLiteral("2024-05-21"));
    // The last seven entries of tables(): two goods and a slash, one store row and a slash, one
    // member balance and a slash. A further goods, stock or member row in the fixture changes this
    // count.
    const auto stockOf = [this] {
        const auto all = tables();
        return std::vector<std::string>(all.end() - 7, all.end());
    };
    const auto stock = stockOf();
    EXPECT_EQ(press("savebtn"), std::vector<QString>{});
    EXPECT_EQ(billRow("A1"), "A1|2024-05-21|10:15|AB12345678|11|C2||250|50|300|2|/AB12345678|"
                             "2024-06-01");
    EXPECT_EQ(rows("SELECT goodno || ctmno || tradedate FROM opitem WHERE tradeno = 'A1' ORDER "
                   "BY goodno"),
              (std::vector<std::string>{"G1C22024-05-21", "G2C22024-05-21"}));
    EXPECT_EQ(stockOf(), stock);
}

// A member whose number keeps a blank head (" 00003") typed as the screens show it is
// named beside the box and stored on the bill and its lines as the member table holds it.
TEST_P(OutpadjTest, AMemberTypedAsShownIsStoredAsTheMemberTableHoldsIt)
{
    // The leading blank is part of the key, so "00003" and " 00003" are different texts to the
    // database and the form has to find the stored one.
    exec("INSERT INTO ctm (ctmno, ctmname) VALUES (' 00003', '陳小華')");
    openForm();
    load("A1");
    type(form->ctmno()->text1(), QStringLiteral("00003"));
    // The date is the one the bill already has, so nothing changes by it; typing there takes the
    // focus off the member box before its text is read.
    type(box("tradedate"), QStringLiteral("2024-05-20"));
    EXPECT_EQ(form->ctmno()->text(), QStringLiteral(" 00003"));
    EXPECT_EQ(form->findChild<framework::Getkey*>(QStringLiteral("ctmname"))->text().trimmed(),
              QStringLiteral("陳小華"));
    EXPECT_EQ(press("savebtn"), std::vector<QString>{});
    EXPECT_EQ(rows("SELECT ctmno FROM outp WHERE tradeno = 'A1'"),
              std::vector<std::string>{" 00003"});
    // DISTINCT over the two lines must give a single value, so both lines took the new member
    // number.
    EXPECT_EQ(rows("SELECT DISTINCT ctmno FROM opitem WHERE tradeno = 'A1'"),
              std::vector<std::string>{" 00003"});
}

TEST_P(OutpadjTest, HiddenEinvoiceFieldsAreWrittenBackAsLoaded)
{
    // Set before the form is opened, as the fields must already be hidden when it is first shown,
    // ahead of a load.
    core::setMark(marks::einvoice_wizard, "0");
    // Values that differ from an empty field: 286 and a tax of 14 make the 300 of the bill. A save
    // that wrote its hidden boxes as empty or zero would lose them.
    exec("UPDATE outp SET saleamo = 286, tax3 = 14, carryid = '/ABC1234', prtmark = 1 WHERE "
         "tradeno = 'A1'");
    openForm();
    EXPECT_FALSE(form->field("saleamo")->isVisible());
    EXPECT_FALSE(form->button("linebtn")->isVisible());
    load("A1");
    EXPECT_EQ(press("savebtn"), std::vector<QString>{});
    // The pieces run together: 286, a slash, 14, then the carrier with its own slash, and the last
    // 1 is the print mark.
    EXPECT_EQ(rows("SELECT CAST(CAST(saleamo AS INTEGER) AS TEXT) || '/' || CAST(CAST(tax3 AS "
                   "INTEGER) AS TEXT) || carryid || CAST(prtmark AS TEXT) FROM outp WHERE "
                   "tradeno = 'A1'"),
              std::vector<std::string>{"286/14/ABC12341"});
}

TEST_P(OutpadjTest, ANumberChangedAfterTheLoadIsRefused)
{
    openForm();
    const auto before = tables();
    // Save and delete follow the same rule: they act on the bill that was loaded, not on the
    // number that happens to stand in the box.
    for (const char* action : {"savebtn", "delbtn"}) {
        SCOPED_TRACE(action);
        load("A1");
        // The cash typed equals the stored cash, so the tenders still agree and the changed number
        // is the one reason for a refusal.
        type(box("cashpay"), QStringLiteral("250"));
        type(form->tradeno()->text1(), QStringLiteral("A10"));
        // A Yes is queued although no question is expected: were the delete question asked first,
        // the bill would be deleted and the tables would show it.
        EXPECT_EQ(press(action, {6}), std::vector<QString>{QStringLiteral(
                                          "銷貨單號與載入資料不符,請先查詢載入此銷貨單!")});
        EXPECT_EQ(tables(), before);
        click(form->button("clearbtn"));
        // Nothing loaded at all: the same.
        type(form->tradeno()->text1(), QStringLiteral("A1"));
        // After the clear a number is typed but not looked up, so there is no loaded bill to
        // compare it with and again one message is shown.
        EXPECT_EQ(press(action, {6}).size(), 1u);
        EXPECT_EQ(tables(), before);
    }
}

TEST_P(OutpadjTest, ABuyerNumberMustPassItsCheck)
{
    openForm();
    const auto before = tables();
    load("A1");
    // A refused save leaves the bill loaded, so the second number is typed over the first and
    // saved without a new load.
    type(box("idno"), QStringLiteral("12345678"));
    EXPECT_EQ(press("savebtn"), std::vector<QString>{QStringLiteral("統一編號不正確,請檢查")});
    EXPECT_EQ(tables(), before);
    type(box("idno"), QStringLiteral("04595257"));
    EXPECT_EQ(press("savebtn"), std::vector<QString>{});
    EXPECT_EQ(rows("SELECT idno FROM outp WHERE tradeno = 'A1'"),
              std::vector<std::string>{"04595257"});
}

// The consumer's eight zeros are no buyer; the rule is that of the bill's date.
TEST_P(OutpadjTest, TheBuyerNumberFollowsTheBillsDate)
{
    const QString bad = QStringLiteral("統一編號不正確,請檢查");
    struct Case {
        const char* billDate;
        const char* idno;
        bool taken;
    };
    // The two days on either side of the change are 2023-03-31 and 2023-04-01. The weighted digits
    // of 10000004 add up to 5, which divides by five but not by ten, so the number passes from
    // April on; 04595257 adds up to 40 and passes under both rules.
    const Case cases[] = {
        {"2024-05-20", "00000000", false}, {"2023-03-31", "00000000", false},
        {"2024-05-20", "10000004", true},  {"2023-04-01", "10000004", true},
        {"2023-03-31", "10000004", false}, {"2023-03-31", "04595257", true},
    };
    openForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billDate) + " " + c.idno);
        // The same bill serves all cases, so its date is set and its buyer number emptied each
        // time. A refused case must then read back empty, not the number an earlier case stored.
        exec("UPDATE outp SET tradedate = ?, idno = '' WHERE tradeno = 'A1'",
             {std::string(c.billDate)});
        load("A1");
        type(box("idno"), QString::fromLatin1(c.idno));
        EXPECT_EQ(press("savebtn"), c.taken ? std::vector<QString>{} : std::vector<QString>{bad});
        EXPECT_EQ(rows("SELECT idno FROM outp WHERE tradeno = 'A1'"),
                  std::vector<std::string>{c.taken ? c.idno : ""});
    }
}

TEST_P(OutpadjTest, TheDeleteOfALiveBillAndOfAVoidBill)
{
    openForm();
    const auto before = tables();
    load("A1");
    const QString question = QStringLiteral("此張銷貨單已開發票，建議改採作廢方式,是否刪除(Y/N)?");
    // With No the tables stay, yet the form is emptied, which is why the bill is loaded again
    // before the Yes.
    EXPECT_EQ(press("delbtn", {7}), std::vector<QString>{question});
    EXPECT_EQ(tables(), before) << "No leaves every table as it was";
    EXPECT_TRUE(form->loadedBill().isEmpty());

    load("A1");
    EXPECT_EQ(press("delbtn", {6}), std::vector<QString>{question});
    EXPECT_TRUE(rows("SELECT tradeno FROM outp WHERE tradeno = 'A1'").empty());
    EXPECT_TRUE(rows("SELECT tradeno FROM opitem WHERE tradeno = 'A1'").empty());
    EXPECT_TRUE(rows("SELECT tradeno FROM opitems WHERE tradeno = 'A1'").empty());
    // The quantities sold return to the goods: 50 and 2 of G1, 50 and 1 of G2.
    EXPECT_EQ(rows("SELECT goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods "
                   "ORDER BY goodno"),
              (std::vector<std::string>{"G1=52", "G2=51"}));
    // The store's 5 of G1 become 7. G2 had no row at S1, and its return does not create one.
    EXPECT_EQ(rows("SELECT stno || goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM "
                   "dgoods"),
              std::vector<std::string>{"S1G1=7"})
        << "a store without a stock row gets none";
    // The member's local balance stays at 100, although the bill carried 12.4 points.
    EXPECT_EQ(rows("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast"),
              std::vector<std::string>{"100"});
    EXPECT_EQ(rows("SELECT tradeno FROM outp"), std::vector<std::string>{"A10"});

    // A void bill had its stock back from the void: it stays.
    addBill("V9", "", 1);
    const auto voided = tables();
    load("V9");
    EXPECT_EQ(press("delbtn", {6}),
              std::vector<QString>{QStringLiteral("此銷貨單已作廢,不可刪除!")});
    EXPECT_EQ(tables(), voided);
}

TEST_P(OutpadjTest, AFailedSaveOrDeleteLeavesEveryTable)
{
    // The form works on the default connection, so the failing one must take that place before the
    // form is opened. Ownership passes on with the move, hence the plain pointer kept for setting
    // the counters.
    auto failing = std::make_unique<FailingConnection>(store->open());
    FailingConnection* f = failing.get();
    db::setDefaultConnection(std::move(failing));
    // The fixture's own reads and writes go through the same connection as the form, so they see
    // exactly what it left behind.
    store->conn = f;
    openForm();
    const auto before = tables();
    // The save's two updates go together: a failure at the lines' update keeps the bill.
    for (int at = 1; at <= 3; ++at) {
        SCOPED_TRACE(at);
        load("A10");
        // A new member number makes the save change the bill and its lines, so a save that stopped
        // half way would show in the tables.
        type(form->ctmno()->text1(), QStringLiteral("C2"));
        // Counted from here, so that writes made by the load or the typing do not shift the point
        // of failure.
        f->writes = 0;
        f->failAt = at;
        const auto said = press("savebtn");
        // Switched off before the tables are read, so nothing else in the test can fail by it.
        f->failAt = 0;
        EXPECT_EQ(said, std::vector<QString>{QStringLiteral("存檔不成功,請重存!")});
        EXPECT_EQ(tables(), before);
        click(form->button("clearbtn"));
    }
    // The delete has more to write: the bill, its lines, its staff share and the stock. A10 has no
    // invoice number, so no question comes before the writes.
    for (int at = 1; at <= 7; ++at) {
        SCOPED_TRACE(at);
        load("A10");
        f->writes = 0;
        f->failAt = at;
        const auto said = press("delbtn");
        f->failAt = 0;
        EXPECT_EQ(said, std::vector<QString>{QStringLiteral("刪除不成功,請檢查!")});
        EXPECT_EQ(tables(), before);
    }
    // The same delete without a failure goes through, so it was the failures, and not some other
    // refusal, that kept the bill above.
    load("A10");
    EXPECT_EQ(press("delbtn"), std::vector<QString>{});
    EXPECT_NE(tables(), before);
}

TEST_P(OutpadjTest, TheInvoiceLineByTaxKind)
{
    struct Case {
        const char* name;
        int taxmark;
        const char* idno;
        const char* amount;
        const char *tax2price, *taxamt;
    };
    // The rate is 5 percent. An amount of 105 with tax included holds 100 and 5; with a buyer
    // number the line's tax2price is the 100 without tax, without one it stays 105. With tax
    // added, 5 comes on top of 100, and a tax-free line has 0.
    const Case cases[] = {
        {"included, with a buyer number", 2, "04595257", "105", "100", "5"},
        {"included, no buyer number", 2, "", "105", "105", "5"},
        {"added", 1, "", "100", "100", "5"},
        {"tax free", 3, "", "100", "100", "0"},
    };
    openForm();
    goodsAnswer = QStringLiteral("G1").leftJustified(20);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The line button refuses a bill that has lines, so those of the fixture and of the case
        // before are removed first.
        exec("DELETE FROM opitem WHERE tradeno = 'A10'");
        exec("UPDATE outp SET amount = ? WHERE tradeno = 'A10'", {dec(k.amount)});
        load("A10");
        {
            // The option's id in the group is the value of taxmark. The helper tick is not used:
            // the bill is stored with tax kind 2, so that option is already chosen after the load
            // and would not change.
            QAbstractButton* option = form->taxKind()->button(k.taxmark);
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
            for (QAbstractButton* b : form->taxKind()->buttons())
                EXPECT_EQ(b->isChecked(), b == option) << "one tax kind at a time";
        }
        type(box("idno"), QString::fromLatin1(k.idno));
        EXPECT_EQ(press("linebtn"), std::vector<QString>{QStringLiteral("修正明細完畢!")});
        EXPECT_EQ(rows("SELECT goodno || '|' || CAST(saleprice AS TEXT) || '|' || "
                       "CAST(gamount AS TEXT) FROM opitem WHERE tradeno = 'A10'")
                      .size(),
                  1u);
        const auto price = rows("SELECT tax2price FROM opitem WHERE tradeno = 'A10'");
        const auto tax = rows("SELECT taxamt FROM opitem WHERE tradeno = 'A10'");
        ASSERT_EQ(price.size(), 1u);
        // Both sides are compared as decimals, so the way an engine prints a number does not
        // matter.
        EXPECT_EQ(dec(price[0].c_str()), dec(k.tax2price));
        EXPECT_EQ(dec(tax[0].c_str()), dec(k.taxamt));
        // Whatever the tax kind, saleprice and gamount both keep the full amount of the bill; the
        // split shows in tax2price and taxamt alone.
        EXPECT_EQ(rows("SELECT CAST(CAST(saleprice AS INTEGER) AS TEXT) || '/' || "
                       "CAST(CAST(gamount AS INTEGER) AS TEXT) FROM opitem WHERE tradeno = 'A10'"),
                  std::vector<std::string>{std::string(k.amount) + "/" + k.amount});
    }
    // A bill that has lines: the goods entry opens, then the refusal.
    load("A1");
    // The goods code is still answered with G1 here; the bill's two lines stay as they were and no
    // third is added.
    EXPECT_EQ(press("linebtn"), std::vector<QString>{QStringLiteral("明細已存在!")});
    EXPECT_EQ(rows("SELECT goodno FROM opitem WHERE tradeno = 'A1' ORDER BY goodno"),
              (std::vector<std::string>{"G1", "G2"}));
}

TEST_P(OutpadjTest, Screenshots)
{
    // The pictures do not depend on the engine, so one engine takes them, and then just in a run
    // that names a folder.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "no screenshot run";
    core::setMark(marks::commission_wizard, "1");
    openForm();
    load("A1");
    EXPECT_EQ(framework::takeShots(form.get(), "outpadj"), 3);
}

MEMBERPOS_BOTH_ENGINES(OutpadjTest);

// With a central server of its own: the link down refuses the save and the delete; a
// bill newly marked void gives its points back once.
class OutpadjCloud : public OutpadjTest {
protected:
    void SetUp() override
    {
        MEMBERPOS_REQUIRE_ODBC();
        OutpadjTest::SetUp();
        // A skip in the base class returns from its SetUp alone. Without this check the code below
        // would go on with no store.
        if (IsSkipped())
            return;
        // The key file is placed in the test's own work folder, and named before the installation
        // is written.
        qputenv("MEMBERPOS_KEY_FILE", store->work.file("key/install.key").toUtf8());
        server = std::make_unique<CloudServer>();
        server->createTables({"mp_ctmdata", sync::kAppliedKeyTable});
        server->writeInstallation(store->work.path());
        server->pointBlock(core::links::cloudpointconn);
        database::ensureSysTables(*store->conn);
        // The central balance starts at the same 100 as the local one, so a difference afterwards
        // shows which of the two was changed.
        server->exec(QStringLiteral(
            "INSERT INTO mp_ctmdata (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 100)"));
    }
    void TearDown() override
    {
        form.reset();
        server.reset();
        // The connection is a global that outlives the fixture; left open, the next test would
        // find a link to a server that is gone.
        core::globals()._xcloudpointconnid.reset();
        core::resetLinkDefaults();
        qunsetenv("MEMBERPOS_KEY_FILE");
        OutpadjTest::TearDown();
    }
    QStringList ledger()
    {
        return server->column(
            QStringLiteral("SELECT CAST(CAST(pointqty AS integer) AS text) FROM mp_ctmdata"));
    }
    std::unique_ptr<CloudServer> server;
};

TEST_P(OutpadjCloud, ABillNewlyMarkedVoidGivesItsPointsBackOnce)
{
    openForm();
    load("A1");
    tick(form->voidBox());
    // The message is shown when the central balance was changed; its absence in the later saves is
    // part of the proof that they did not change it again.
    EXPECT_EQ(press("savebtn"), std::vector<QString>{QStringLiteral("雲端點數更新完成!")});
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("88")}) << "12.4 points, as a whole 12";
    EXPECT_EQ(rows("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast"),
              std::vector<std::string>{"100"});
    // Saved again with the box ticked: no second change; cleared: nothing comes back.
    load("A1");
    // The bill now carries its void marks from the first save, so it is no longer newly void and
    // the points are left alone: 88 and not 76.
    EXPECT_EQ(press("savebtn"), std::vector<QString>{});
    load("A1");
    // This tap clears the box. Lifting the void does not book the 12 points again, so the central
    // balance remains at 88.
    tick(form->voidBox());
    EXPECT_EQ(press("savebtn"), std::vector<QString>{});
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("88")});
    // Nothing waits in the outbox: the change reached the central server at once and will not be
    // sent a second time.
    EXPECT_TRUE(sync::pendingRows(*store->conn).empty());
}

TEST_P(OutpadjCloud, TheLinkDownRefusesSaveAndDelete)
{
    // The installation is written again with "1" before the form opens, which in this test makes
    // the link count as down.
    server->writeInstallation(store->work.path(), QStringLiteral("1"));
    openForm();
    const auto before = tables();
    for (const char* action : {"savebtn", "delbtn"}) {
        SCOPED_TRACE(action);
        load("A10");
        // The save is refused although the void box is not ticked, and the delete gives the same
        // text.
        EXPECT_EQ(press(action), std::vector<QString>{QStringLiteral("與雲端主機離線,故無法作廢")});
        EXPECT_EQ(tables(), before);
        EXPECT_FALSE(form->loadedBill().isEmpty()) << "the values stay on the form";
        click(form->button("clearbtn"));
    }
}

MEMBERPOS_BOTH_ENGINES(OutpadjCloud);

} // namespace
} // namespace memberpos::test

// The counter's keys that change the open sale, driven through the counter and the
// keypads it opens: price and quantity of the current line, line removal, clearing the
// sale, the four discount kinds and the point discount with its three balances (the
// card table, the chip card, the central server), and what the pole display receives.
#include "cloud_fixture.h"
#include "counter/disadd.h"
#include "counter/dispoint.h"
#include "counter/messages.h"
#include "counter/settings_positions.h"
#include "counter_fixture.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "input/keypad.h"
#include "platform/text/big5.h"
#include "pole_fixture.h"
#include "sale/poledisplay.h"
#include "sale/settings_positions.h"
#include "sync/settings_positions.h"

#include <QTableView>
#include <QTimer>

#include <deque>

namespace memberpos::test {
namespace {

using text::Decimal;

// Meant for literals: the result of parse is dereferenced unchecked, so the text must be a number.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// The name a dialog was opened by: the keypad member, else the form's own name.
QString openedName(framework::Stdforms& f)
{
    // One keypad class serves several uses, so the member tells them apart: the price key gives
    // priceadd2 or priceadd4, the quantity key qtyadd.
    if (auto* k = qobject_cast<input::Idnoadd*>(&f))
        return input::keypadName(k->member());
    return f.formName();
}

// Clicks the buttons found by object name, in the order given. A name that does not exist fails
// the test and ends this function, leaving the keys after it unpressed.
void pressKeys(framework::Stdforms& f, const std::vector<const char*>& names)
{
    for (const char* n : names) {
        auto* b = f.findChild<QAbstractButton*>(QString::fromLatin1(n));
        ASSERT_NE(b, nullptr) << n;
        QTest::mouseClick(b, Qt::LeftButton);
    }
}

using Answer = std::function<void(framework::Stdforms&)>;

// A keypad answered by its keys.
Answer keysOf(const std::vector<const char*>& names)
{
    // The list is copied into the answer, which runs after the caller's expression is gone.
    return [names](framework::Stdforms& f) { pressKeys(f, names); };
}

// Answers the dialogs the counter opens by name, one answer per opening in order; a
// dialog without an answer is cancelled. Keeps the names opened.
class Answers {
public:
    Answers()
    {
        // The observer captures this, so an Answers object has to live through the openings it
        // handles; the destructor puts an empty observer in its place.
        framework::setOpenObserver([this](framework::Stdforms& f) {
            opened.push_back(openedName(f));
            Answer a;
            if (!queue_.empty()) {
                // Taken at the opening, not when the timer fires, so answers match the dialogs in
                // the order they open.
                a = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs from the event loop, once the opening has gone on and the dialog can take
            // clicks. The answer is copied in because the local one ends with this call.
            QTimer::singleShot(0, &f, [&f, a] {
                if (a)
                    a(f);
                // An answer that leaves the dialog open, or no answer at all, ends in a click on
                // whichever of the two cancel names the dialog has, so a modal dialog does not
                // block the test.
                if (f.isVisible())
                    for (const char* cancel : {"keyCancel", "cmdCancel"})
                        if (auto* b = f.findChild<QAbstractButton*>(QString::fromLatin1(cancel)))
                            QTest::mouseClick(b, Qt::LeftButton);
            });
        });
    }
    ~Answers() { framework::setOpenObserver({}); }
    Answers& then(Answer a)
    {
        queue_.push_back(std::move(a));
        return *this;
    }
    std::vector<QString> opened;

private:
    std::deque<Answer> queue_;
};

// Adds five goods and one page to the counter fixture. The tiles give lines of known price and
// points: G1 50 and none, G2 100 and 1 earned, G3 120 and 5 deducted, G4 250 and none, so amounts
// and points in the tests can be added up by hand.
class SaleKeys : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        counter::registerCounterForms();
        set(marks::discount_goodno, "DISC");
        addGoods({.goodno = "G1", .goodname = "紅茶", .pointtype = 1, .listprice = "50"});
        addGoods({.goodno = "G2",
                  .goodname = "咖啡",
                  .pointtype = 2,
                  .pointqty = "1",
                  .listprice = "100"});
        addGoods({.goodno = "G3",
                  .goodname = "蛋糕",
                  .pointtype = 3,
                  .pointqty = "5",
                  .listprice = "120"});
        addGoods({.goodno = "G4", .goodname = "禮盒", .pointtype = 2, .listprice = "250"});
        addGoods({.goodno = "DISC", .goodname = "折扣", .pointtype = 1});
        addPage("P1", "0001", "頁", {"G1", "G2", "G3", "G4"});
    }
    void TearDown() override
    {
        // Destroyed before the base fixture is torn down, so no observer is left pointing at the
        // old helper.
        answers.reset();
        CounterTest::TearDown();
    }
    // Creates the helper at the first call and returns the same one after that. From then on
    // dialogs are recorded and answered; resetting answers starts an empty record and an empty
    // queue.
    Answers& answer()
    {
        if (!answers)
            answers = std::make_unique<Answers>();
        return *answers;
    }
    // Tile n is goods Gn.
    void lines(std::initializer_list<int> tiles)
    {
        for (int t : tiles)
            touchTile(t);
    }
    // Makes line `row` (0-based) current by a tap on it in the line grid.
    void tapLine(int row)
    {
        auto* grid = form->findChild<framework::Xbrowse*>(QStringLiteral("Xbrowse1"))->grid();
        // A row outside the visible part has no rectangle inside the viewport, and a click at its
        // centre would miss, so it is scrolled into view first.
        grid->scrollTo(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
        ASSERT_EQ(form->lines().position(), row);
    }
    // Reads by row and field name without moving the current line, which the tests check
    // separately.
    Decimal line(int row, const char* f) const
    {
        db::View& v = form->lines();
        return db::asDecimal(v.valueAt(row, v.fieldIndex(f)));
    }
    std::string lineText(int row, const char* f) const
    {
        db::View& v = form->lines();
        return db::asText(v.valueAt(row, v.fieldIndex(f)));
    }
    Decimal total(const char* f) const { return db::asDecimal(form->header().value(f)); }
    void setCard(const char* vipno) const
    {
        form->header().setValue("vipno", std::string(vipno), db::Fit::Cut);
    }

    std::unique_ptr<Answers> answers;
};

// --------------------------------------------------------------------------- price key

struct PriceCase {
    const char* name;
    const char* mode; // price_adjust_mode
    int tile;         // the goods of the line changed
    Answer keypad;
    const char* price;  // the line's unit price afterwards
    const char* points; // its points per unit afterwards
    const char* opened;
};

TEST_P(SaleKeys, PriceKeyChangesTheCurrentLine)
{
    // A null price or points leaves that box untouched. box(1) is the price and box(2) the points
    // of the two-field keypad.
    const auto typed = [](const char* price, const char* points) {
        return [=](framework::Stdforms& f) {
            auto& k = dynamic_cast<input::Idnoadd&>(f);
            if (price)
                typeInto(k.box(1), QString::fromLatin1(price));
            if (points)
                typeInto(k.box(2), QString::fromLatin1(points));
            pressKeys(f, {"keyOk"});
        };
    };
    // In mode 0 the keypad asks for a price alone and refuses empty or zero; in mode 1 it also
    // asks for points, and empty boxes write 0. A typed sign does not turn the line's direction: 4
    // on a deducting line is stored as -4, and -2 on an earning line as 2. A line of goods without
    // points takes the figure as typed.
    const std::vector<PriceCase> cases = {
        {"new price", "0", 2, keysOf({"key8", "key5", "keyOk"}), "85", "1", "priceadd2"},
        {"empty price refused", "0", 2, keysOf({"keyOk"}), "100", "1", "priceadd2"},
        {"zero price refused", "0", 2, keysOf({"key0", "keyOk"}), "100", "1", "priceadd2"},
        {"price cancelled", "0", 2, keysOf({"key9", "keyCancel"}), "100", "1", "priceadd2"},
        {"price only, deduct line keeps its points", "0", 3, keysOf({"key9", "keyOk"}), "9", "-5",
         "priceadd2"},
        {"price and points", "1", 2, typed("80", "2"), "80", "2", "priceadd4"},
        {"both empty write zeros", "1", 2, typed(nullptr, nullptr), "0", "0", "priceadd4"},
        {"points only: price 0", "1", 2, typed(nullptr, "3"), "0", "3", "priceadd4"},
        {"deduct line stays deducting", "1", 3, typed("110", "4"), "110", "-4", "priceadd4"},
        {"earning line typed negative earns", "1", 2, typed("100", "-2"), "100", "2", "priceadd4"},
        {"no-points line as typed", "1", 1, typed("45", "6"), "45", "6", "priceadd4"},
        {"price and points cancelled", "1", 3, keysOf({"key1", "keyCancel"}), "120", "-5",
         "priceadd4"},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        set(marks::price_adjust_mode, c.mode);
        answers.reset();
        open();
        lines({c.tile, 4});
        // G4 was touched last; the tap makes the first line current, so the key has to work on the
        // current line and not on the newest one.
        tapLine(0);
        answer().then(c.keypad);
        press("Shape2");
        EXPECT_EQ(answer().opened, std::vector<QString>{QString::fromLatin1(c.opened)});
        EXPECT_EQ(line(0, "saleprice"), dec(c.price));
        EXPECT_EQ(line(0, "saleprice2"), dec(c.price));
        EXPECT_EQ(line(0, "pointqty"), dec(c.points));
        EXPECT_EQ(line(1, "saleprice"), dec("250")) << "the other line stays";
        EXPECT_EQ(form->lines().position(), 0) << "the changed line stays current";
        // The header follows the change: a new price of 85 gives 85 + 250 = 335.
        EXPECT_EQ(total("amount"), dec(c.price) + dec("250"));
        EXPECT_EQ(total("addpoint"), dec(c.points)) << "the other line earns nothing";
        form.reset();
    }
}

TEST_P(SaleKeys, PriceAndQuantityKeysDoNothingWithoutALine)
{
    open();
    press("Shape2");
    press("mo");
    EXPECT_TRUE(answer().opened.empty());
    EXPECT_TRUE(shown().empty());
}

// --------------------------------------------------------------------------- quantity key

TEST_P(SaleKeys, QuantityKeyChangesTheCurrentLine)
{
    struct Case {
        const char* name;
        std::vector<const char*> keys;
        const char* quantity;
    };
    // The line starts at quantity 3.
    const std::vector<Case> cases = {
        {"typed over", {"key5", "keyOk"}, "5"},
        {"plus one", {"keyPlus1", "keyOk"}, "4"},
        {"cancelled keeps it", {"key7", "keyCancel"}, "3"},
        {"down to 0 keeps it", {"keyMinus1", "keyMinus1", "keyMinus1", "keyOk"}, "3"},
        {"emptied keeps it", {"keyBack", "keyOk"}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.reset();
        open();
        lines({2, 1});
        tapLine(0);
        // Two answers for two presses: the first brings the quantity to 3, the second is the case
        // under test.
        answer().then(keysOf({"key3", "keyOk"})).then(keysOf(c.keys));
        press("mo");
        ASSERT_EQ(line(0, "tradeqty"), dec("3"));
        press("mo");
        EXPECT_EQ(answer().opened, (std::vector<QString>{"qtyadd", "qtyadd"}));
        EXPECT_EQ(line(0, "tradeqty"), dec(c.quantity));
        EXPECT_EQ(line(1, "tradeqty"), dec("1"));
        // With 5 typed: 5 x 100 + 50 = 550. G2 earns 1 point a unit and G1 none, so the points
        // equal the quantity.
        EXPECT_EQ(total("amount"), dec(c.quantity) * dec("100") + dec("50"));
        EXPECT_EQ(total("addpoint"), dec(c.quantity));
        EXPECT_EQ(form->lines().position(), 0);
        form.reset();
    }
}

TEST_P(SaleKeys, QuantityKeypadOpensAtItsPlaceOnTheLinesQuantity)
{
    open();
    lines({2});
    QPoint at;
    QString shown;
    // Position and text are read while the keypad is open; the locals captured by reference
    // outlive it, since press returns after it has closed.
    answer().then([&](framework::Stdforms& f) {
        at = f.pos();
        shown = dynamic_cast<input::Idnoadd&>(f).box()->text();
        pressKeys(f, {"keyOk"});
    });
    press("mo");
    EXPECT_EQ(at, QPoint(447, 113));
    EXPECT_EQ(shown, QStringLiteral("1"));
    EXPECT_EQ(line(0, "tradeqty"), dec("1"));
}

// --------------------------------------------------------------------------- removal

TEST_P(SaleKeys, DeleteKeyRemovesTheCurrentLineAndRenumbers)
{
    set(marks::tax_type, "1");
    // Opened under tax type 1, so that the change to 0 further down shows up in Getkey11 once the
    // sale is emptied.
    open();
    forget();
    press("Shape8");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::noLineEntered)})
        << "a sale that never had a line";

    lines({1, 2, 3, 4, 1, 2, 3, 4}); // 50 100 120 250 50 100 120 250
    const auto keys = [this] {
        std::vector<std::int64_t> out;
        out.reserve(std::size_t(form->lines().rowCount()));
        for (int i = 0; i < form->lines().rowCount(); ++i)
            out.push_back(db::asInt(form->lines().valueAt(i, form->lines().fieldIndex("pkno"))));
        return out;
    };
    const auto numbers = [this] {
        std::vector<int> out;
        out.reserve(std::size_t(form->lines().rowCount()));
        for (int i = 0; i < form->lines().rowCount(); ++i)
            out.push_back(int(line(i, "line_no").toInt()));
        return out;
    };
    // Line 5 of 8: line 4 becomes current, 6 to 8 become 5 to 7.
    tapLine(4);
    press("Shape8");
    EXPECT_EQ(keys(), (std::vector<std::int64_t>{1, 2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(form->lines().position(), 3);
    EXPECT_EQ(box("Stextbox2"), QStringLiteral("4"));
    EXPECT_EQ(box("Stextbox1"), QStringLiteral("禮盒"));
    EXPECT_EQ(box("Stextbox8"), QStringLiteral("7"));
    // The eight lines make 2 x 520 = 1040; without the removed 50 that leaves 990.
    EXPECT_EQ(total("amount"), dec("990"));
    // The first: the new first line is current.
    tapLine(0);
    press("Shape8");
    EXPECT_EQ(keys(), (std::vector<std::int64_t>{2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(form->lines().position(), 0);
    EXPECT_EQ(box("Stextbox1"), QStringLiteral("咖啡"));
    // The last: the one before it.
    tapLine(5);
    press("Shape8");
    EXPECT_EQ(keys(), (std::vector<std::int64_t>{2, 3, 4, 6, 7}));
    EXPECT_EQ(form->lines().position(), 4);
    // 990 less the first line's 50 and the last line's 250. The points left are two G3 at -5 and
    // two G2 at 1, -8 in all.
    EXPECT_EQ(total("amount"), dec("690"));
    EXPECT_EQ(total("addpoint"), dec("-10") + dec("2"));
    // A key handed out is never handed out again.
    lines({1});
    // Key 8 went with the last line, yet the next line gets 9 and not 8, so a new key is not
    // simply the highest present plus one.
    EXPECT_EQ(keys().back(), 9);
    EXPECT_EQ(numbers().back(), 6);

    // Down to nothing: the totals 0 and the invoice kind from the settings again.
    set(marks::tax_type, "0");
    // Ends only if each press takes a line away; a delete that removed nothing would keep this
    // loop running.
    while (form->lines().rowCount() > 0)
        press("Shape8");
    EXPECT_EQ(box("Getkey11"), QStringLiteral("三聯"));
    for (const char* f : {"amount", "tax", "tamount", "addpoint"})
        EXPECT_EQ(total(f), Decimal()) << f;
    EXPECT_EQ(box("Stextbox8"), QStringLiteral("0"));
    EXPECT_EQ(box("Stextbox1"), QString());
    EXPECT_EQ(box("Stextbox2"), QStringLiteral("0"));
    EXPECT_EQ(box("Stextbox3"), QStringLiteral("0"));
    // Again on the emptied sale: cleared again, without a word.
    forget();
    press("Shape8");
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form->lines().rowCount(), 0);
    EXPECT_EQ(store->column("SELECT count(*) FROM opitem"), std::vector<std::string>{"0"});
}

TEST_P(SaleKeys, ClearSaleStartsANewSaleInItemMode)
{
    open();
    // Kept to compare: clearing a sale that was not stored does not use up its number, and the new
    // sale goes on with it.
    const std::string tradeno = head("tradeno");
    lines({2, 3});
    setCard("C01");
    press("Shape25");
    EXPECT_EQ(form->lines().rowCount(), 0);
    EXPECT_EQ(head("vipno"), "");
    EXPECT_EQ(head("tradeno"), tradeno) << "nothing was taken";
    EXPECT_EQ(db::asInt(form->header().value("imaxno")), 0);
    EXPECT_EQ(form->inputMode(), QStringLiteral("新增項目"));
    EXPECT_EQ(box("Stextbox8"), QStringLiteral("0"));
    EXPECT_EQ(box("Stextbox9"), QStringLiteral("0"));
    EXPECT_EQ(total("amount"), Decimal());
    EXPECT_EQ(form->pcondflag(), framework::kAdding);
    EXPECT_EQ(store->column("SELECT count(*) FROM outp"), std::vector<std::string>{"0"});
    // Goods typed now go in as items.
    QLineEdit* input = form->inputBox();
    typeInto(input, QStringLiteral("G1"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(form->lines().rowCount(), 1);
}

// --------------------------------------------------------------------------- discounts

struct DiscountLine {
    const char* rem;
    const char* price;
    const char* quantity;
};

// A key pressed before the discount under test, with the answer of its dialog.
struct Step {
    const char* key;
    Answer answer;
};

// One press of the discount key on a prepared sale. In the cases that add a line, keys ends with a
// kind key, which also closes the keypad: keyKind1 takes an amount off the item, keyKind2 a
// percentage, keyKind3 and keyKind4 do the same for the whole bill. An empty added means that the
// sale must stay as it was.
struct DiscountCase {
    const char* name;
    std::vector<int> tiles;
    std::vector<Step> before; // quantities and earlier discounts
    int current;              // the line current when the key is pressed (-1 the last)
    std::vector<const char*> keys;
    std::optional<DiscountLine> added;
};

TEST_P(SaleKeys, DiscountKeyAddsOneLineByItsKind)
{
    const auto qty = [](std::vector<const char*> k) { return Step{"mo", keysOf(std::move(k))}; };
    const auto disc = [](std::vector<const char*> k) {
        return Step{"Shape12", keysOf(std::move(k))};
    };
    // The percentage is what remains to be paid, so the line's price is base x (percent - 100) /
    // 100. Bill: 1000 at 90 gives -100, quantity 1. Item: 250 at 80 gives -50 per unit with the
    // item's quantity 2, so -100 in all. Above 100 the sign turns: 120 on 100 gives +20. On a
    // discount line of -100, 90 gives +10. An earlier bill discount counts in the base: 900 at 90
    // gives -90.
    const std::vector<DiscountCase> cases = {
        {"bill percent",
         {4, 4, 4, 4},
         {},
         -1,
         {"key9", "key0", "keyKind4"},
         DiscountLine{"全單折扣(90%)", "-100", "1"}},
        {"item percent over the quantity",
         {4},
         {qty({"key2", "keyOk"})},
         0,
         {"key8", "key0", "keyKind2"},
         DiscountLine{"單品折扣(80%)", "-50", "2"}},
        {"item percent of 3 x 100",
         {2, 1},
         {qty({"key3", "keyOk"})},
         0,
         {"key9", "key0", "keyKind2"},
         DiscountLine{"單品折扣(90%)", "-10", "3"}},
        {"item amount",
         {2, 1},
         {},
         0,
         {"key3", "key0", "keyKind1"},
         DiscountLine{"(單品折讓)", "-30", "1"}},
        {"bill amount",
         {2, 1},
         {},
         0,
         {"key5", "key0", "keyKind3"},
         DiscountLine{"全單折讓", "-50", "1"}},
        {"item surcharge above 100",
         {2},
         {},
         0,
         {"key1", "key2", "key0", "keyKind2"},
         DiscountLine{"單品折扣(120%)", "20", "1"}},
        {"item percent on a discount line",
         {4},
         {disc({"key1", "key0", "key0", "keyKind1"})},
         -1,
         {"key9", "key0", "keyKind2"},
         DiscountLine{"單品折扣(90%)", "10", "1"}},
        {"bill percent over an earlier one",
         {4, 4, 4, 4},
         {disc({"key9", "key0", "keyKind4"})},
         -1,
         {"key9", "key0", "keyKind4"},
         DiscountLine{"全單折扣(90%)", "-90", "1"}},
        {"bill surcharge",
         {2},
         {},
         0,
         {"key1", "key1", "key0", "keyKind4"},
         DiscountLine{"全單折扣(110%)", "10", "1"}},
        {"empty box", {2}, {}, 0, {"keyKind1"}, std::nullopt},
        {"cancelled", {2}, {}, 0, {"key5", "keyCancel"}, std::nullopt},
    };
    for (const DiscountCase& c : cases) {
        SCOPED_TRACE(c.name);
        answers.reset();
        open();
        for (int t : c.tiles)
            touchTile(t);
        for (const Step& s : c.before) {
            // Worked out anew for every step, because an earlier discount has made the list
            // longer.
            tapLine(c.current < 0 ? form->lines().rowCount() - 1 : c.current);
            answer().then(s.answer);
            press(s.key);
        }
        const int before = form->lines().rowCount();
        const Decimal amountBefore = total("amount");
        tapLine(c.current < 0 ? before - 1 : c.current);
        answer().then(keysOf(c.keys));
        press("Shape12");
        EXPECT_EQ(answer().opened.back(), QStringLiteral("disadd"));
        if (!c.added) {
            EXPECT_EQ(form->lines().rowCount(), before);
            EXPECT_EQ(total("amount"), amountBefore);
            form.reset();
            continue;
        }
        ASSERT_EQ(form->lines().rowCount(), before + 1);
        // Rows count from 0, so the old row count is the index of the new line, while line_no,
        // imaxno and pkno, which start at 1, come to n + 1.
        const int n = before;
        EXPECT_EQ(QString::fromStdString(lineText(n, "rem")), QString::fromUtf8(c.added->rem));
        EXPECT_EQ(line(n, "saleprice"), dec(c.added->price));
        EXPECT_EQ(line(n, "saleprice2"), dec(c.added->price));
        EXPECT_EQ(line(n, "tradeqty"), dec(c.added->quantity));
        EXPECT_EQ(line(n, "pointqty"), Decimal());
        EXPECT_EQ(lineText(n, "goodno"), "DISC");
        EXPECT_EQ(QString::fromStdString(lineText(n, "okind")), QStringLiteral("折"));
        EXPECT_EQ(line(n, "line_no"), Decimal(n + 1));
        EXPECT_EQ(db::asInt(form->header().value("imaxno")), n + 1);
        EXPECT_EQ(db::asInt(form->lines().valueAt(n, form->lines().fieldIndex("pkno"))), n + 1);
        EXPECT_EQ(form->lines().position(), n) << "the new line is current";
        // Price times quantity, not price alone: -50 x 2 takes 500 down to 400.
        EXPECT_EQ(total("amount"), amountBefore + dec(c.added->price) * dec(c.added->quantity));
        EXPECT_EQ(box("Stextbox8"), QString::number(n + 1));
        form.reset();
    }
}

TEST_P(SaleKeys, DiscountKeysRefuseAnEmptySale)
{
    open();
    forget();
    press("Shape12");
    press("Shape5");
    EXPECT_EQ(shown(), std::vector<QString>(2, boxText(counter::msg::noLinesToDiscount)));
    EXPECT_TRUE(answer().opened.empty());
}

// --------------------------------------------------------------------------- point discount

// What the point-discount dialog showed, and the amount to type (none: accept the offer).
struct DispointSeen {
    // Texts read from the dialog before anything is typed, so amount and points are its own offer.
    QString balance, amount, points;
};
Answer dispointTyping(DispointSeen* seen, const char* amount, bool thenCancel = false)
{
    // Copies the pointer, not what it points to, so seen has to outlive the press that opens the
    // dialog.
    return [=](framework::Stdforms& f) {
        auto& d = dynamic_cast<counter::Dispoint&>(f);
        if (seen)
            *seen = {d.balanceField()->text(), d.amountField()->text(), d.pointsField()->text()};
        if (amount)
            typeInto(d.amountField(), QString::fromLatin1(amount));
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        // A refused amount leaves the dialog open; cancelling here ends it after the message. An
        // accepted one has closed it already.
        if (thenCancel && d.isVisible())
            QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    };
}

// Adds the rate to the sale fixture: 100 points pay 10, so a point discount of 120 costs 1200
// points.
class PointDiscount : public SaleKeys {
protected:
    void SetUp() override
    {
        SaleKeys::SetUp();
        if (IsSkipped())
            return;
        set(marks::redeem_points, "100");
        set(marks::redeem_amount, "10");
    }
    void card(const char* vipno, const char* points)
    {
        store->conn->exec("INSERT INTO vipcnast (vipno, pointqty) VALUES (?, ?)",
                          {std::string(vipno), dec(points)});
    }
    // A sale of 1000 with 10 points, on the card.
    void sale(const char* vipno = "C01")
    {
        open();
        lines({4, 4, 4, 4, 2});
        // setValue writes to the current row, so the G2 line is made current first. With its price
        // at 0 and its points at 10, the sale is 4 x 250 = 1000 with 10 points.
        form->lines().moveTo(4);
        form->lines().setValue("saleprice", Decimal(0), db::Fit::Cut);
        form->lines().setValue("pointqty", dec("10"), db::Fit::Cut);
        // The two values were written past the counter's keys, so the header totals are recomputed
        // here.
        form->calctotal();
        setCard(vipno);
    }
};

TEST_P(PointDiscount, OfferRefusalAndAcceptance)
{
    card("C01", "1250");
    sale();
    DispointSeen seen;
    answer().then(dispointTyping(&seen, "130", true));
    forget();
    press("Shape5");
    EXPECT_EQ(seen.balance, QStringLiteral("1250"));
    EXPECT_EQ(seen.amount, QStringLiteral("120")) << "12 whole units of 100 points";
    EXPECT_EQ(seen.points, QStringLiteral("1200"));
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::pointsOverBalance)})
        << "130 costs 1300 points";
    EXPECT_EQ(form->lines().rowCount(), 5) << "cancelled after the refusal";

    // The offer is rounded down to whole units, but a typed amount need not be: 125 costs 1250
    // points, the full balance.
    answer().then(dispointTyping(&seen, "125"));
    press("Shape5");
    ASSERT_EQ(form->lines().rowCount(), 6) << "1250 points, all the card holds";
    EXPECT_EQ(QString::fromStdString(lineText(5, "rem")), QStringLiteral("(點數折扣)"));
    EXPECT_EQ(lineText(5, "goodno"), "DISC");
    EXPECT_EQ(QString::fromStdString(lineText(5, "okind")), QStringLiteral("折"));
    EXPECT_EQ(line(5, "saleprice"), dec("-125"));
    EXPECT_EQ(line(5, "tradeqty"), dec("1"));
    EXPECT_EQ(line(5, "pointqty"), dec("-1250"));
    EXPECT_EQ(line(5, "line_no"), dec("6"));
    EXPECT_EQ(total("amount"), dec("875"));
    // The 10 points earned less the 1250 spent. The earned ones do not add to the balance, since
    // the next press finds nothing left.
    EXPECT_EQ(total("addpoint"), dec("-1240"));
    EXPECT_EQ(form->lines().position(), 5);

    // Nothing is left for a third.
    forget();
    press("Shape5");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::noPointsLeft)});
}

TEST_P(PointDiscount, ASecondDiscountIsOfferedOnlyTheRest)
{
    card("C01", "1250");
    sale();
    answer().then(dispointTyping(nullptr, "100"));
    press("Shape5");
    ASSERT_EQ(form->lines().rowCount(), 6);
    DispointSeen seen;
    answer().then(dispointTyping(&seen, "30", true));
    forget();
    press("Shape5");
    // 1250 less the 1000 on the open sale's discount line. The rest holds two units, so 20 is
    // offered for 200 points, and 30 at 300 points is refused.
    EXPECT_EQ(seen.balance, QStringLiteral("250"));
    EXPECT_EQ(seen.amount, QStringLiteral("20"));
    EXPECT_EQ(seen.points, QStringLiteral("200"));
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::pointsOverBalance)})
        << "the 1000 points spent are not spent again";
    EXPECT_EQ(form->lines().rowCount(), 6);
}

TEST_P(PointDiscount, BalancesAreComparedUnrounded)
{
    // Settings 0 read as 1: a point pays a dollar.
    set(marks::redeem_points, "0");
    set(marks::redeem_amount, "          ");
    card("C01", "1250.6");
    sale();
    DispointSeen seen;
    // 1251 would pass against the balance as displayed. It is refused because the comparison uses
    // 1250.6, and the offer of 1250 is rounded down from the same figure.
    answer().then(dispointTyping(&seen, "1251", true));
    forget();
    press("Shape5");
    EXPECT_EQ(seen.balance, QStringLiteral("1251")) << "shown whole";
    EXPECT_EQ(seen.amount, QStringLiteral("1250"));
    EXPECT_EQ(seen.points, QStringLiteral("1250"));
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::pointsOverBalance)});
    EXPECT_EQ(form->lines().rowCount(), 5);
}

TEST_P(PointDiscount, RefusalsBeforeTheDialog)
{
    struct Case {
        const char* name;
        const char* vipno;
        const char* balance; // nullptr: no card row
        const core::Message* message;
    };
    const std::vector<Case> cases = {
        {"no card", "", "500", &counter::msg::noCardForPoints},
        {"card without points", "C01", "0", &counter::msg::noPointsLeft},
        {"card below zero", "C02", "-5", &counter::msg::noPointsLeft},
        {"card not on file", "C09", nullptr, &counter::msg::noPointsLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.reset();
        if (c.balance && *c.vipno)
            card(c.vipno, c.balance);
        sale(c.vipno);
        forget();
        press("Shape5");
        EXPECT_EQ(shown(), std::vector<QString>{boxText(*c.message)});
        EXPECT_TRUE(answer().opened.empty());
        EXPECT_EQ(form->lines().rowCount(), 5);
        form.reset();
    }
}

TEST_P(PointDiscount, ABalanceBelowOneUnitOffersNothing)
{
    card("C01", "99");
    sale();
    DispointSeen seen;
    answer().then(dispointTyping(&seen, nullptr));
    press("Shape5");
    // 99 points hold no whole unit of 100, so the dialog opens with an offer of 0 instead of being
    // refused beforehand.
    EXPECT_EQ(seen.amount, QStringLiteral("0"));
    EXPECT_EQ(seen.points, QStringLiteral("0"));
    EXPECT_EQ(form->lines().rowCount(), 5) << "accepting 0 adds nothing";
}

TEST_P(PointDiscount, ChipCardBalanceIsTheOneRead)
{
    set(marks::chip_card_wizard, "1");
    set(marks::counter_card_machine, "0");
    card("C01", "5000");
    sale();
    // Fills the field the chip card's balance is taken from. With 300 here and 5000 in the table,
    // the offer of 30 shows which one counts.
    form->findChild<QLineEdit*>(QStringLiteral("Getkey19"))->setText(QStringLiteral("300"));
    DispointSeen seen;
    answer().then(dispointTyping(&seen, nullptr));
    press("Shape5");
    EXPECT_EQ(seen.balance, QStringLiteral("300"));
    EXPECT_EQ(seen.amount, QStringLiteral("30"));
    ASSERT_EQ(form->lines().rowCount(), 6);
    EXPECT_EQ(line(5, "pointqty"), dec("-300"));
}

// A discount line is stored under the discount goods code and the save drops a line without
// one, so while the code is blank (cleared, or as a new installation leaves it) both keys
// refuse, naming the setting, before any dialog, and the sale keeps its lines.
TEST_P(PointDiscount, EveryDiscountKeyRefusesWhileTheDiscountCodeIsBlank)
{
    card("C01", "1250");
    for (const char* code : {"", "00000000000000000000"}) {
        SCOPED_TRACE(std::string("code [") + code + "]");
        set(marks::discount_goodno, code);
        answers.reset();
        sale();
        const Decimal amount = total("amount");
        // If a dialog did open, these answers would add lines, so a wrong opening would also show
        // in the row count and the amount.
        answer()
            .then(keysOf({"key5", "key0", "keyKind3"}))
            .then(keysOf({"key9", "key0", "keyKind4"}))
            .then(dispointTyping(nullptr, "100"));
        forget();
        press("Shape12");
        press("Shape5");
        EXPECT_EQ(shown(), std::vector<QString>(2, boxText(counter::msg::noDiscountGoods)));
        EXPECT_TRUE(answer().opened.empty());
        EXPECT_EQ(form->lines().rowCount(), 5);
        EXPECT_EQ(total("amount"), amount);
        form.reset();
    }
}

MEMBERPOS_BOTH_ENGINES(SaleKeys);
// The derived suite is instantiated by itself and runs just the tests written for it, not those of
// SaleKeys.
MEMBERPOS_BOTH_ENGINES(PointDiscount);

// The balance kept on the central server: its ledger row counts, not the card table; a
// server that cannot be reached stops the discount with its message.
class CloudPointDiscount : public WithCloud<PointDiscount> {
protected:
    void SetUp() override
    {
        WithCloud::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        server->createTables({"mp_ctmdata"});
        server->exec(QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty, goodno) "
                                    "VALUES ('C01', 'M01', 480, '')"));
        server->pointBlock(core::links::cloudpointconn);
        set(marks::cloud_point_wizard, "1");
        set(marks::cloud_point_offline, "0");
        // C01 has 5000 points here and 480 on the server, so the balance shown names its source.
        // C02 has no server row.
        card("C01", "5000");
        card("C02", "700");
    }
};

TEST_P(CloudPointDiscount, TheServersBalanceCounts)
{
    // Has to come before sale, which opens the counter that then connects to this server.
    server->writeInstallation(store->work.path());
    sale("C01");
    ASSERT_TRUE(form->pconnectpmk());
    DispointSeen seen;
    answer().then(dispointTyping(&seen, nullptr));
    press("Shape5");
    EXPECT_EQ(seen.balance, QStringLiteral("480"));
    EXPECT_EQ(seen.amount, QStringLiteral("40"));
    ASSERT_EQ(form->lines().rowCount(), 6);
    EXPECT_EQ(line(5, "pointqty"), dec("-400"));
    form.reset();

    // A card the server has no row for keeps the card table's balance.
    answers.reset();
    sale("C02");
    answer().then(dispointTyping(&seen, nullptr));
    press("Shape5");
    EXPECT_EQ(seen.balance, QStringLiteral("700"));
}

TEST_P(CloudPointDiscount, AServerOutOfReachStopsTheDiscount)
{
    // The installation names a port picked as free, so the connection fails. The card table's 5000
    // points are not used in its place: the key gives the message and adds no line.
    server->writeInstallation(store->work.path(), QString::number(freeLoopbackPort()));
    sale("C01");
    ASSERT_FALSE(form->pconnectpmk());
    forget();
    press("Shape5");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::cloudPointsFailed)});
    EXPECT_TRUE(answer().opened.empty());
    EXPECT_EQ(form->lines().rowCount(), 5);
}

MEMBERPOS_BOTH_ENGINES(CloudPointDiscount);

// --------------------------------------------------------------------------- pole display

QByteArray big5(const QString& s)
{
    return QByteArray::fromStdString(text::toBig5(s.toStdString()));
}
// Big5 takes two bytes for a full-width character, so a figure of 12 characters fills 24 bytes.
QByteArray wide(const char* ascii)
{
    return big5(sale::fullWidth(QString::fromLatin1(ascii)));
}
// A 30-column line screen: the name and "X qty  amount" over two lines, then the total.
QByteArray lineScreen(const QString& name, const char* qtyAmount, const char* total)
{
    const QByteArray text1 = big5(name) + wide(qtyAmount);
    // The form feed, then three rows of 30 bytes: 91 in all, the count the tests take. A name and
    // figures longer than 30 bytes run on into the second row.
    return "\x0C" + text1.left(30) + text1.mid(30).leftJustified(30, ' ') +
           (big5(QStringLiteral("小計：")) + wide(total)).leftJustified(30, ' ');
}
// The 30-column total screen: 合計, 收款 and 找零 with their full-width figures.
QByteArray totalScreen(const char* total)
{
    const auto line = [](const char* label, const char* figure) {
        const QByteArray w = wide(figure);
        // Half the bytes left, since a blank is two bytes wide. For 200: (24 - 6) / 2 = 9 blanks,
        // and 6 for the label + 18 + 6 = 30.
        const int blanks = (24 - int(w.size())) / 2;
        return big5(QString::fromUtf8(label)) + big5(QString(blanks, QChar(0x3000))) + w;
    };
    return "\x0C" + line("合計：", total) + line("收款：", "0") + line("找零：", "0");
}

class SaleKeysPole : public WithPole<SaleKeys> {
protected:
    void SetUp() override
    {
        WithPole::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        set(marks::cust_display_welcome, "HELLO");
    }
};

TEST_P(SaleKeysPole, EachChangeReachesTheDisplay)
{
    set(marks::cust_display_model, "0");
    open();
    // 1 + 5 + 90 bytes: the form feed, the welcome text and the blanks after it.
    EXPECT_EQ(take(96), "\x0C"
                        "HELLO" +
                            QByteArray(90, ' '));
    touchTile(2);
    EXPECT_EQ(take(91), lineScreen(QStringLiteral("咖啡"), "X    1      100", "         100"));

    answer().then(keysOf({"key8", "key0", "keyOk"}));
    press("Shape2");
    EXPECT_EQ(take(91), lineScreen(QStringLiteral("咖啡"), "X    1       80", "          80"));
    answer().then(keysOf({"key3", "keyOk"}));
    press("mo");
    EXPECT_EQ(take(91), lineScreen(QStringLiteral("咖啡"), "X    3      240", "         240"));
    answer().then(keysOf({"key4", "key0", "keyKind3"}));
    press("Shape12");
    // After a discount the totals replace the line screen: 240 - 40 = 200.
    EXPECT_EQ(take(91), totalScreen("200"));
    // Removing the discount line shows the line before it; removing that one an empty line.
    press("Shape8");
    EXPECT_EQ(take(91), lineScreen(QStringLiteral("咖啡"), "X    3      240", "         240"));
    press("Shape8");
    EXPECT_EQ(take(91), lineScreen(QString(), "X    0        0", "           0"));
    // Cancelled keypads send nothing: the next bytes are those of the next change.
    touchTile(1);
    EXPECT_EQ(take(91), lineScreen(QStringLiteral("紅茶"), "X    1       50", "          50"));
    // One answer for the discount key. The price and quantity keypads find the queue empty and are
    // cancelled by Answers itself.
    answer().then(keysOf({"key5", "keyCancel"}));
    press("Shape12");
    press("Shape2");
    press("mo");
    press("Shape8");
    EXPECT_EQ(take(91), lineScreen(QString(), "X    0        0", "           0"));
    // Price, quantity and discount once each before, and once each with a cancel.
    EXPECT_EQ(answer().opened.size(), 6u);
    EXPECT_EQ(rest(), QByteArray());
}

TEST_P(SaleKeysPole, TwentyColumnDisplayShowsTheTotalAfterADiscount)
{
    set(marks::cust_display_model, "1");
    open();
    EXPECT_EQ(take(41), "\x0C" + QByteArray(40, ' '));
    touchTile(4);
    // Two rows of 20 after the form feed, 41 bytes: the touched line's price and the total.
    EXPECT_EQ(take(41), QByteArray("\x0C") + "PRICE:           250" + "TOTAL:           250");
    answer().then(keysOf({"key9", "key0", "keyKind4"}));
    press("Shape12");
    // 250 at 90 percent leaves 225. The price row is gone: the total moves up and the second row
    // is blank.
    EXPECT_EQ(take(41), QByteArray("\x0C") + "TOTAL:           225" + QByteArray(20, ' '));
    EXPECT_EQ(rest(), QByteArray());
}

MEMBERPOS_BOTH_ENGINES(SaleKeysPole);

} // namespace
} // namespace memberpos::test

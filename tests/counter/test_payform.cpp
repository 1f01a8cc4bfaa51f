// The payment dialog on an open sale of the counter, driven by its tiles, buttons and keys:
// the keypads it opens (amount, card number, remark, invoice number) answered through their
// own keys, the carrier entry by a stand-in, the pole display and the drawer read from the
// far end of pty pairs, and the member's prepaid balance from a central server of its own.
#include "cloud_fixture.h"
#include "counter/messages.h"
#include "counter/payform.h"
#include "counter/remadd.h"
#include "counter/rpnoadd.h"
#include "counter/settings_positions.h"
#include "counter_fixture.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/screenshots.h"
#include "input/keyboard.h"
#include "input/keypad.h"
#include "invoice/loveforms.h"
#include "invoice/settings_positions.h"
#include "platform/device/rawprinter.h"
#include "sale/poledisplay.h"
#include "sale/settings_positions.h"
#include "support/captionfit.h"
#include "support/picker_driver.h"
#include "support/ptypair.h"
#include "support/recorded_form.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>

namespace memberpos::test {
namespace {

using counter::Payform;
using counter::PayformParams;
using counter::PayformResult;
using counter::Remadd;
using counter::Rpnoadd;
using input::Idnoadd;
using input::KeypadMember;
using text::Decimal;
namespace cmsg = counter::msg;

using Step = std::function<void(framework::Stdforms&)>;

// The parse result is dereferenced unchecked, so pass only literals that are valid numbers.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}
// Captions in this file are UTF-8 Chinese text; fromLatin1 would turn each byte into a character
// of its own, so it serves only for plain digits and codes.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// --- answers of the dialogs the payment dialog opens --------------------------------------

void clickKey(QPushButton* k)
{
    // ASSERT_NE leaves only this helper, not the calling test: a missing key is reported and its
    // click skipped, and the caller runs on to its next key.
    ASSERT_NE(k, nullptr);
    QTest::mouseClick(k, Qt::LeftButton);
}
// priceadd: the digits, then 確定.
Step amountKeys(const char* digits)
{
    // Only the pointer is captured and the step runs later, so the digits must outlive the call; a
    // string literal does.
    return [digits](framework::Stdforms& f) {
        // The cast gives null for a dialog of another type, so answers queued in the wrong order
        // fail here and not on some later amount.
        auto* pad = qobject_cast<Idnoadd*>(&f);
        ASSERT_NE(pad, nullptr);
        // Idnoadd serves both the amount and the card-number keypad, so the type alone does not
        // show which one opened; the member does.
        EXPECT_EQ(pad->member(), KeypadMember::Priceadd);
        // Each character becomes a key name: "100" clicks key1, key0, key0. Anything but a digit
        // would ask for a key by an odd name and fail in clickKey.
        for (const char* d = digits; *d; ++d)
            clickKey(pad->key(QStringLiteral("key") + QLatin1Char(*d)));
        clickKey(pad->key(QStringLiteral("keyOk")));
    };
}
// idnoadd: the digits and the kind key, then 確定.
Step cardKeys(const char* digits, int kind)
{
    return [digits, kind](framework::Stdforms& f) {
        auto* pad = qobject_cast<Idnoadd*>(&f);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->member(), KeypadMember::Idnoadd);
        for (const char* d = digits; *d; ++d)
            clickKey(pad->key(QStringLiteral("key") + QLatin1Char(*d)));
        // Kind 3 clicks keyKind3, and the payment form's cardKind() is then expected to be 3. It
        // has to come before keyOk, which ends the entry.
        clickKey(pad->key(QStringLiteral("keyKind%1").arg(kind)));
        clickKey(pad->key(QStringLiteral("keyOk")));
    };
}
// remadd: the text typed into its box, then 確定.
Step remarkTyped(const QString& text)
{
    // The text is captured by value because the step outlives the expression that builds it.
    return [text](framework::Stdforms& f) {
        auto* pad = qobject_cast<Remadd*>(&f);
        ASSERT_NE(pad, nullptr);
        typeInto(pad->box(), text);
        clickKey(pad->key(QStringLiteral("keyOk")));
    };
}
// 取消 of any keypad.
Step cancelKey()
{
    // The dialog's type decides whose key() is used. The open observer also uses this step to get
    // rid of dialogs no test expected, so a further kind of dialog needs its own branch here;
    // without one it would stay open.
    return [](framework::Stdforms& f) {
        if (auto* pad = qobject_cast<Idnoadd*>(&f))
            clickKey(pad->key(QStringLiteral("keyCancel")));
        else if (auto* r = qobject_cast<Remadd*>(&f))
            clickKey(r->key(QStringLiteral("keyCancel")));
        else if (auto* n = qobject_cast<Rpnoadd*>(&f))
            clickKey(n->key(QStringLiteral("keyCancel")));
    };
}

QString openedName(framework::Stdforms& f)
{
    // An Idnoadd is named by its member, which gives "priceadd" or "idnoadd" and so lets a test
    // compare the order of the keypads opened.
    if (auto* pad = qobject_cast<Idnoadd*>(&f))
        return input::keypadName(pad->member());
    // The invoice number entry reports the general form name "stdforms", so its name is given by
    // hand here.
    if (qobject_cast<Rpnoadd*>(&f))
        return QStringLiteral("rpnoadd");
    return f.formName();
}

// Fixture that answers dialogs from a queue. A test fills steps and then clicks; the click returns
// only when the dialogs it opened are closed, so the answers must be queued beforehand. The open
// observer notes each dialog's name in opened and hands it the next step. The payment form works
// on the header of the counter's open sale, which the tests read and write directly.
class PayformTest : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked for here
        // before the counter is used.
        if (IsSkipped())
            return;
        counter::registerCounterForms();
        // The observer captures this fixture, which is why TearDown takes it away again.
        framework::setOpenObserver([this](framework::Stdforms& f) {
            opened.push_back(openedName(f));
            // A dialog nobody queued an answer for is a failure, but it is still cancelled, since
            // the click that opened it would otherwise never return.
            if (steps.empty()) {
                ADD_FAILURE() << "unexpected " << opened.back().toStdString();
                QTimer::singleShot(0, &f, [&f] { cancelKey()(f); });
                return;
            }
            // The step is copied and taken off the queue before it runs. It may therefore queue
            // more steps itself, as the carrier test does, and a dialog opened from within it gets
            // the next one.
            Step step = steps.front();
            steps.pop_front();
            // The zero timer lets the opening finish and runs the answer from the dialog's own
            // event loop. With the form as context object, the call is dropped if the form is
            // destroyed first.
            QTimer::singleShot(0, &f, [step, &f] { step(f); });
        });
        // The false keeps the settings as the base SetUp left them; a test changes what it needs
        // before it calls openPay().
        restart(false);
    }
    // A fresh installation's settings and a new sale of 500 on a counter opened anew.
    void restart(bool settings = true)
    {
        // The payment form was built on form->sale() and form.get(), so it has to go before open()
        // replaces the counter.
        pay.reset();
        if (settings)
            resetSettingsStrings();
        set(marks::amount_decimals, "0");
        // Comes after the settings are written. Settings a test adds after restart() are therefore
        // seen by the payment form, not by this opening of the counter.
        open();
        // amount and tamount are equal because the sale carries no tax; the screenshot test, with
        // a tax of 25, raises tamount to 525.
        setHead("amount", 500);
        setHead("tamount", 500);
        // Emptied after open(), so that dialogs and messages from opening the counter do not count
        // against the test.
        steps.clear();
        opened.clear();
        forget();
    }
    void TearDown() override
    {
        // Destroyed before the base TearDown, while the sale and the counter it refers to still
        // exist.
        pay.reset();
        framework::setOpenObserver({});
        CounterTest::TearDown();
    }

    // Writes past the dialog, so nothing is recomputed by it. Tests use this to plant a value such
    // as retcash 9 and see whether an action leaves it alone.
    void setHead(const char* f, Decimal v) { form->header().setValue(f, db::Value(v)); }
    void setHeadText(const char* f, const char* v)
    {
        form->header().setValue(f, db::Value(std::string(v)));
    }
    // Reads the sale's header; shownIn() reads the dialog's box. The two can differ while a field
    // is being typed into.
    Decimal amount(const char* f) const { return db::asDecimal(form->header().value(f)); }

    // Replaces the payment form, so a reference from an earlier openPay() is dead after this call.
    Payform& openPay(PayformParams p = {})
    {
        // The old form holds a reference to result, so it is destroyed before result is set back
        // to its defaults.
        pay.reset();
        result = PayformResult{};
        pay = std::make_unique<Payform>(form->sale(), p, result, form.get());
        // Shown without a blocking loop, so the test keeps control and can send clicks and keys
        // itself.
        EXPECT_TRUE(showAndActivate(*pay));
        return *pay;
    }
    // The click goes to the tile's area and not to its label. On a disabled tile it has no effect,
    // which the invoice lock test relies on.
    void touch(int tile) { QTest::mouseClick(pay->tile(tile)->area(), Qt::LeftButton); }
    void touchArea(int n) { QTest::mouseClick(pay->area(n), Qt::LeftButton); }
    void clickButton(int n) { QTest::mouseClick(pay->button(n), Qt::LeftButton); }
    // Alt with an access key. The window is made active first: the offscreen platform does
    // not hand the activation back when a keypad over it has closed.
    bool alt(Qt::Key key)
    {
        // Remembered before the activation, which may move the focus; a key press has to start
        // from the field the test chose.
        QWidget* had = pay->focusWidget();
        if (!showAndActivate(*pay))
            return false;
        if (had)
            had->setFocus();
        // True means that the key was delivered, not that a button acted on it: it is also
        // expected for a button that is disabled.
        return pressAccessKey(*pay, key);
    }
    QString label(int getkey) const { return pay->getkey(getkey)->caption(); }
    // Box numbers used throughout: 4 cash, 8 card amount, 7 card number, 9 voucher, 10 pcardpay,
    // 11 debtamt, 12, 15 and 1 other tenders 1 to 3, 14 discount, 6 change and 5 service fee. Box
    // 14 is the home field, where the focus goes after many actions.
    QString shownIn(int getkey) const { return pay->fieldBox(getkey)->text(); }
    // Every step answered and nothing else asked.
    void expectAllAnswered()
    {
        // Answers left over mean that fewer dialogs opened than expected. They are then dropped,
        // so one missing dialog does not shift the answers of the next case.
        EXPECT_TRUE(steps.empty()) << steps.size() << " answers left";
        steps.clear();
    }

    // First in, first out: one entry for each dialog, in the order the dialogs open.
    std::deque<Step> steps;
    // Grows with each dialog until restart() or the test itself clears it.
    std::vector<QString> opened;
    // The form keeps a reference to this. Members are destroyed in reverse order, so declaring it
    // before pay lets it outlive the form.
    PayformResult result;
    std::unique_ptr<Payform> pay;
};

// ------------------------------------------------------------------- opening and labels

TEST_P(PayformTest, OpeningPresetsLabelsAndTheChangeShown)
{
    // Each case names what differs from a fresh installation's opening.
    struct Case {
        // The defaults below are what a fresh installation shows, so a case spells out only its
        // own differences.
        const char* name;
        std::vector<std::pair<core::MarkPos, const char*>> settings;
        const char* other1 = "其它1";
        const char* other2 = "其它2";
        const char* other3 = "其它3";
        const char* tile4 = "其它1";
        const char* tile6 = "其它3";
        const char* invoice = "要印發票";
        const char* change = "7"; // shown at opening (the stored change is 7)
        bool carrier = false, manual = false;
    };
    // Names lose their outer blanks; a blank name or one that begins with "00" falls back to the
    // built-in caption. In the third case the instalment and prepaid captions win over the names
    // that were set, the tiles carry the short form, and the invoice choice stays at print
    // although invoice_default is 1.
    const std::vector<Case> cases = {
        {.name = "fresh settings", .settings = {}},
        {.name = "names: padded, '00…' and blank",
         .settings = {{marks::tender_other1_name, "  禮品卡"},
                      {marks::tender_other2_name, "00卡"},
                      {marks::tender_other3_name, "        "},
                      {marks::invoice_default, "1"}},
         .other1 = "禮品卡",
         .tile4 = "禮品卡",
         .invoice = "不印發票"},
        {.name = "instalments and cloud prepaid over the names",
         .settings = {{marks::tender_other1_name, "禮品卡"},
                      {marks::tender_other3_name, "點數"},
                      {marks::installment_wizard, "1"},
                      {marks::counter_installment_input, "1"},
                      {marks::cloud_prepaid_wizard, "1"},
                      {marks::no_invoice_tax, "1"},
                      {marks::invoice_default, "1"}},
         .other1 = "分    期",
         .other3 = "沖銷預收",
         .tile4 = "分期",
         .tile6 = "預收",
         .change = "-500"},
        {.name = "e-invoice carrier and typed numbers",
         .settings = {{marks::einvoice_wizard, "1"},
                      {marks::einvoice_format, "1"},
                      {marks::manual_invoice_no, "1"}},
         .carrier = true,
         .manual = true},
        {.name = "e-invoice of the other format",
         .settings = {{marks::einvoice_wizard, "1"}, {marks::einvoice_format, "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        for (const auto& [at, v] : c.settings)
            set(at, v);
        // 7 does not follow from the tenders, since 0 paid on 500 would give -500. A 7 in the
        // change box thus shows that the opening kept the stored value, and -500 that it worked
        // the change out anew.
        setHead("retcash", 7);
        setHead("cashpay", 0);
        PayformParams p;
        p.serviceFee = dec("30");
        Payform& f = openPay(p);
        EXPECT_EQ(label(12), u(c.other1));
        EXPECT_EQ(label(15), u(c.other2));
        EXPECT_EQ(label(1), u(c.other3));
        EXPECT_EQ(f.tile(4)->label()->text(), u(c.tile4));
        EXPECT_EQ(f.tile(6)->label()->text(), u(c.tile6));
        // Names from the settings reach the field labels and the tiles, but not the buttons, whose
        // captions also name their function keys.
        EXPECT_EQ(f.button(9)->text(), u("其它1 F11")) << "the buttons keep their captions";
        EXPECT_EQ(f.button(3)->text(), u("其它3 F8"));
        EXPECT_EQ(f.tile(8)->label()->text(), u(c.invoice));
        EXPECT_EQ(f.button(15)->text(), u(c.invoice));
        EXPECT_EQ(shownIn(6), u(c.change));
        EXPECT_EQ(shownIn(5), u("30"));
        EXPECT_EQ(label(2), u("稅\u3000\u3000金"));
        EXPECT_EQ(f.receiptChoice(), u("列印收據"));
        EXPECT_EQ(f.cardKind(), 1);
        // isHidden() asks for the button's own state, whatever its parents show.
        EXPECT_EQ(!f.button(19)->isHidden(), c.carrier);
        EXPECT_EQ(!f.button(20)->isHidden(), c.manual);
        EXPECT_EQ(pay->focusWidget(), f.fieldBox(14)) << "the home field";
    }
}

// ------------------------------------------------------------------- payment completion

TEST_P(PayformTest, CompletionAndItsTwoRefusals)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> typed; // field, amount
        bool completes;
        const char* change;
    };
    // The change is the sum of the tenders less 500, and the discount counts as one of them: 800
    // gives 300, the nine amounts add up to exactly 500 and give 0, and 300 + 199 gives -1, which
    // is refused.
    const std::vector<Case> cases = {
        {"cash equal to the total", {{4, "500"}}, true, "0"},
        {"a discount alone", {{14, "500"}}, true, "0"},
        {"card over the total", {{8, "800"}}, true, "300"},
        {"nine tenders together",
         {{14, "10"},
          {4, "20"},
          {8, "30"},
          {9, "40"},
          {10, "50"},
          {11, "60"},
          {12, "70"},
          {15, "80"},
          {1, "140"}},
         true,
         "0"},
        {"short by one", {{4, "300"}, {9, "199"}}, false, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Payform& f = openPay();
        // Drops messages from the opening, so that shown() holds only what completing brings up.
        forget();
        QLineEdit* last = nullptr;
        for (const auto& [n, v] : c.typed) {
            typeInto(f.fieldBox(n), QString::fromLatin1(v));
            last = f.fieldBox(n);
        }
        // The key goes to the box typed into last, without a Tab first, so completing has to count
        // an amount whose field was never left.
        QTest::keyClick(last, Qt::Key_F3);
        EXPECT_EQ(amount("retcash"), dec(c.change));
        if (c.completes) {
            EXPECT_TRUE(shown().empty());
            EXPECT_FALSE(f.isVisible());
            // The two marks tell the caller how the dialog ended: a completion sets lPaymark and
            // leaves lSermark false, a cancel does the opposite.
            EXPECT_TRUE(result.lPaymark);
            EXPECT_FALSE(result.lSermark);
            EXPECT_EQ(result.cPrtype, u("列印"));
            EXPECT_EQ(result.nPrtRECEIPT, 1);
            // No card was used, so the kind preset at opening, 1, is what gets stored.
            EXPECT_EQ(db::asInt(form->header().value("cardtype")), 1);
            // With nine tenders both are 140, in the other completing cases 0.
            EXPECT_EQ(amount("prepay"), amount("othpay3")) << "also with cloud prepaid off";
        } else {
            EXPECT_EQ(shown(), std::vector<QString>{boxText(cmsg::payShort)});
            EXPECT_TRUE(f.isVisible());
            // The refusal leaves the change of -1 both in the header and on the screen.
            EXPECT_EQ(shownIn(6), u(c.change));
            EXPECT_EQ(pay->focusWidget(), f.fieldBox(14));
        }
    }
}

// The tile, button 15 and Alt+3 turn one and the same invoice choice. Starting at print, three
// turns end at no print, so the result must say 不列印, while the receipt area on its own decides
// nPrtRECEIPT.
TEST_P(PayformTest, ReceiptAreaAndInvoiceChoiceReachTheResult)
{
    Payform& f = openPay();
    touchArea(3);
    EXPECT_EQ(f.areaLabel(3)->text(), u("不印收據"));
    touch(8);
    EXPECT_EQ(f.tile(8)->label()->text(), u("不印發票"));
    clickButton(15);
    EXPECT_EQ(f.button(15)->text(), u("要印發票"));
    EXPECT_TRUE(alt(Qt::Key_3)) << "Alt+3 through Scmdbtn18";
    EXPECT_EQ(f.button(15)->text(), u("不印發票"));
    EXPECT_EQ(pay->focusWidget(), f.fieldBox(14));
    // Exact cash fills in the total and completes in one touch, so no F3 follows.
    touch(7); // exact cash completes
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(result.cPrtype, u("不列印"));
    EXPECT_EQ(result.nPrtRECEIPT, 0);
    EXPECT_EQ(amount("cashpay"), dec("500"));
}

// ------------------------------------------------------------- tiles, buttons and remarks

TEST_P(PayformTest, TheCardTileThenExactCash)
{
    set(marks::ask_card_id, "0");
    Payform& f = openPay();
    // The card tile opens two dialogs here, amount and remark; with ask_card_id at 0 no
    // card-number answer is queued, and a keypad asking for one would meet the wrong step.
    steps = {amountKeys("100"), remarkTyped(QStringLiteral("R1"))};
    touch(3);
    expectAllAnswered();
    EXPECT_EQ(opened, (std::vector<QString>{"priceadd", "remadd"})) << "no card number asked";
    EXPECT_EQ(amount("crdpay"), dec("100"));
    // 100 paid on 500 leaves -400, worked out as soon as the keypad has closed.
    EXPECT_EQ(amount("retcash"), dec("-400"));
    EXPECT_EQ(form->header().text("payrem3"), "R1");
    EXPECT_EQ(pay->focusWidget(), f.fieldBox(8));
    // Put straight into the header; the next recomputation still has to count it.
    setHead("othpay1", 50);
    touch(7);
    // Exact cash is the whole total and not the open rest: 500 cash + 100 card + 50 other less 500
    // gives 150 change.
    EXPECT_EQ(amount("cashpay"), dec("500"));
    EXPECT_EQ(amount("retcash"), dec("150")) << "the other tenders come back as change";
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(result.lPaymark);
}

TEST_P(PayformTest, AmountsReplaceAndRemarksAppend)
{
    struct Case {
        const char* name;
        // The remark goes to the payrem field that has the number of the tile; tile 3, the card,
        // has its own test.
        int tile;
        core::MarkPos remarkIf;
        const char* field;
        const char* remarkField;
    };
    const std::vector<Case> cases = {
        {"找零", 1, marks::remark_change, "cashpay", "payrem1"},
        {"禮券", 2, marks::remark_voucher, "billpay", "payrem2"},
        {"其它1", 4, marks::remark_other1, "othpay1", "payrem4"},
        {"其它2", 5, marks::remark_other2, "othpay2", "payrem5"},
        {"其它3", 6, marks::remark_other3, "othpay3", "payrem6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        set(c.remarkIf, "1");
        openPay();
        // Two rounds of amount and remark. The second amount replaces the first, giving 200 and
        // not 500, while the remarks are joined after trimming: " A1 " and "B2" become "A1B2".
        steps = {amountKeys("300"), remarkTyped(QStringLiteral(" A1 ")), amountKeys("200"),
                 remarkTyped(QStringLiteral("B2"))};
        touch(c.tile);
        touch(c.tile);
        expectAllAnswered();
        EXPECT_EQ(amount(c.field), dec("200"));
        EXPECT_EQ(form->header().text(c.remarkField), "A1B2");
        // A cancelled keypad or a 0 changes nothing and asks no remark.
        steps = {cancelKey(), amountKeys("0")};
        // No remark is queued behind these two answers, so a remark keypad after the cancel or the
        // 0 would be reported as an unexpected dialog.
        touch(c.tile);
        touch(c.tile);
        expectAllAnswered();
        EXPECT_EQ(amount(c.field), dec("200"));
        // Without the setting the tile asks no remark.
        set(c.remarkIf, "0");
        // The setting was changed while the form is open, so it has to be read at each touch and
        // not once at the opening.
        steps = {amountKeys("7")};
        touch(c.tile);
        expectAllAnswered();
        EXPECT_EQ(amount(c.field), dec("7"));
    }
}

TEST_P(PayformTest, AppendedRemarkKeepsTheFirstHundredCharacters)
{
    set(marks::remark_voucher, "1");
    // 95 characters leave room for five more, so of the ten typed next "ABCDE" stays and "FGHIJ"
    // is cut. Text already stored is never shortened to make room.
    setHeadText("payrem2", std::string(95, 'x').c_str());
    openPay();
    steps = {amountKeys("5"), remarkTyped(QStringLiteral("ABCDEFGHIJ"))};
    touch(2);
    expectAllAnswered();
    EXPECT_EQ(form->header().text("payrem2"), std::string(95, 'x') + "ABCDE");
}

TEST_P(PayformTest, ButtonsNeverAskRemarks)
{
    // All the questions a tile could ask are switched on, so the missing remarks are due to using
    // the buttons and not to the settings.
    for (auto m : {marks::remark_change, marks::remark_voucher, marks::remark_other1,
                   marks::remark_other2, marks::remark_other3, marks::ask_card_id})
        set(m, "1");
    const struct {
        int button;
        const char* field;
        int focus;
    } cases[] = {{16, "cashpay", 4},   {1, "billpay", 9},   {2, "othpay2", 15},
                 {3, "othpay3", 1},    {4, "pcardpay", 10}, {9, "othpay1", 12},
                 {10, "discount", 14}, {14, "debtamt", 11}};
    Payform& f = openPay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The form stays open across the cases, so the names must be cleared for each to see its
        // own keypad alone.
        opened.clear();
        steps = {amountKeys("12")};
        clickButton(c.button);
        expectAllAnswered();
        EXPECT_EQ(opened, std::vector<QString>{"priceadd"});
        EXPECT_EQ(amount(c.field), dec("12"));
        // After the keypad the focus lands on the field of the tender just entered.
        EXPECT_EQ(pay->focusWidget(), f.fieldBox(c.focus));
    }
    // Checked once at the end: none of the eight entries may have left a remark in any of the six
    // fields.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(form->header().text("payrem" + std::to_string(i)), "");
}

TEST_P(PayformTest, CardSteps)
{
    // The 刷卡 button: the amount, then always the card number, never a remark.
    set(marks::remark_other1, "1");
    Payform& f = openPay();
    // The card button asks for the number without ask_card_id having been set by this test; the
    // tile further down is tested with it set to 1.
    steps = {amountKeys("100"), cardKeys("4111222233334444", 3)};
    clickButton(5);
    expectAllAnswered();
    EXPECT_EQ(opened, (std::vector<QString>{"priceadd", "idnoadd"}));
    EXPECT_EQ(amount("crdpay"), dec("100"));
    EXPECT_EQ(f.cardKind(), 3);
    // The tile with ask_card_id: amount, card number, then its remark.
    set(marks::ask_card_id, "1");
    opened.clear();
    // The remark is asked last, after the card number. The 60 replaces the 100 entered before.
    steps = {amountKeys("60"), cardKeys("5555", 2), remarkTyped(QStringLiteral("R"))};
    touch(3);
    expectAllAnswered();
    EXPECT_EQ(opened, (std::vector<QString>{"priceadd", "idnoadd", "remadd"}));
    EXPECT_EQ(f.cardKind(), 2);
    // 卡號 alone: no amount, no change; a cancelled card keypad leaves number and kind.
    setHead("retcash", 9);
    // One answer for each of the two clicks below: the first stores a number and kind 4, the
    // second is cancelled and must leave both.
    steps = {cardKeys("12345", 4), cancelKey()};
    clickButton(7);
    EXPECT_EQ(form->header().text("crdno"), "*2345");
    EXPECT_EQ(f.cardKind(), 4);
    clickButton(7);
    expectAllAnswered();
    EXPECT_EQ(form->header().text("crdno"), "*2345");
    EXPECT_EQ(f.cardKind(), 4);
    EXPECT_EQ(amount("crdpay"), dec("60"));
    EXPECT_EQ(amount("retcash"), dec("9"));
    touch(7);
    // The kind reaches the header's cardtype when the payment completes; until then cardKind() on
    // the form is where to look for it.
    EXPECT_EQ(db::asInt(form->header().value("cardtype")), 4);
}

TEST_P(PayformTest, OnlyTheLastFourCardDigitsAreKept)
{
    // By the card keypad and by typing into the card-number field.
    Payform& f = openPay();
    steps = {amountKeys("100"), cardKeys("4111222233334444", 1)};
    clickButton(5);
    expectAllAnswered();
    EXPECT_EQ(form->header().text("crdno"), "************4444");
    EXPECT_EQ(shownIn(7), u("************4444"));
    // Without activation the typed keys could miss the form, as the offscreen platform does not
    // give it back when a keypad closes.
    ASSERT_TRUE(showAndActivate(f)) << "back from the keypad";
    typeInto(f.fieldBox(7), QStringLiteral("5500660077008800"));
    // Planted between typing and leaving the field: the Tab must store the masked number without
    // touching the change.
    setHead("retcash", 9);
    EXPECT_EQ(form->header().text("crdno"), "************4444") << "nothing while typing";
    // Leaving the field is what masks and stores: 16 digits become 12 stars and the last four.
    // Until then the header keeps the earlier number.
    QTest::keyClick(f.fieldBox(7), Qt::Key_Tab);
    EXPECT_EQ(form->header().text("crdno"), "************8800");
    EXPECT_EQ(shownIn(7), u("************8800"));
    EXPECT_EQ(amount("retcash"), dec("9")) << "leaving the card field recomputes nothing";
    const struct {
        const char* in;
        const char* out;
    } masks[] = {
        {"", ""}, {"123", "123"}, {"1234", "1234"}, {"12345", "*2345"}, {" 99887 ", "*9887"}};
    // The mask keeps the trimmed length and shows the last four characters: " 99887 " has five
    // after trimming and gives "*9887". Up to four characters stay as they are.
    for (const auto& m : masks)
        EXPECT_EQ(counter::maskedCardNumber(u(m.in)), u(m.out)) << m.in;
}

// ------------------------------------------------------------------------ zero and cancel

class PayformFilled : public PayformTest {
protected:
    // Puts 11 into the tenders and the change, and text into the remarks, card, carrier, donation
    // code and invoice number, so that a later check can tell what was cleared from what was kept.
    void fill()
    {
        const char* fields[] = {"cashpay",  "discount", "billpay", "crdpay",  "othpay3",
                                "pcardpay", "debtamt",  "othpay1", "othpay2", "retcash"};
        for (const char* f : fields)
            setHead(f, 11);
        setHeadText("crdno", "*1234");
        for (int i = 1; i <= 6; ++i)
            setHeadText(("payrem" + std::to_string(i)).c_str(), "R");
        setHeadText("carryid", "/ABC1234");
        setHeadText("loveid", "123");
        setHeadText("recpno", "AB12345678");
    }
    // What clearing covers: the amounts with the change, and the card number. Carrier, donation
    // code and invoice number belong to the invoice and must survive it.
    void expectTendersCleared()
    {
        const char* fields[] = {"cashpay",  "discount", "billpay", "crdpay",  "othpay3",
                                "pcardpay", "debtamt",  "othpay1", "othpay2", "retcash"};
        for (const char* f : fields)
            EXPECT_EQ(amount(f), Decimal()) << f;
        EXPECT_EQ(form->header().text("crdno"), "");
        EXPECT_EQ(form->header().text("carryid"), "/ABC1234");
        EXPECT_EQ(form->header().text("loveid"), "123");
        EXPECT_EQ(form->header().text("recpno"), "AB12345678");
    }
    // Joined into one string: "RRRRRR" means that all six are still there, "" that none is.
    std::string remarks() const
    {
        std::string all;
        for (int i = 1; i <= 6; ++i)
            all += form->header().text("payrem" + std::to_string(i));
        return all;
    }
};

TEST_P(PayformFilled, ZeroByTileBlanksRemarksByButtonKeepsThem)
{
    // Both ways zero the same amounts; they differ in the remarks, which the tile blanks and the
    // button keeps.
    struct Case {
        const char* name;
        bool tile;
        const char* remarks;
    };
    for (const Case& c : {Case{"tile", true, ""}, Case{"button", false, "RRRRRR"}}) {
        SCOPED_TRACE(c.name);
        restart();
        fill();
        Payform& f = openPay();
        // Starts away from the home field, so that the check for box 14 shows a real move of the
        // focus.
        f.fieldBox(4)->setFocus();
        if (c.tile)
            touch(9);
        else
            EXPECT_TRUE(alt(Qt::Key_2));
        expectTendersCleared();
        EXPECT_EQ(remarks(), c.remarks);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(pay->focusWidget(), f.fieldBox(14));
        pay.reset();
    }
}

TEST_P(PayformFilled, CancelClearsEveryTenderAndTheCardNumber)
{
    struct Case {
        const char* name;
        bool area;
        const char* remarks;
    };
    // The same split as for zero: the touch area also blanks the remarks, the button with its F10
    // key keeps them. Both close the dialog.
    for (const Case& c : {Case{"area", true, ""}, Case{"button", false, "RRRRRR"}}) {
        SCOPED_TRACE(c.name);
        restart();
        fill();
        Payform& f = openPay();
        if (c.area)
            touchArea(1);
        else
            QTest::keyClick(f.fieldBox(12), Qt::Key_F10);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(result.lPaymark);
        // Cancelling reports through lSermark and leaves lPaymark false.
        EXPECT_TRUE(result.lSermark);
        expectTendersCleared();
        EXPECT_EQ(remarks(), c.remarks);
        // The next opening shows nothing left over, and its completion counts nothing.
        Payform& again = openPay();
        EXPECT_EQ(shownIn(12), u("0"));
        EXPECT_EQ(shownIn(15), u("0"));
        EXPECT_EQ(shownIn(7), u(""));
        forget();
        QTest::keyClick(again.fieldBox(14), Qt::Key_F3);
        EXPECT_EQ(shown(), std::vector<QString>{boxText(cmsg::payShort)});
        // With everything cleared nothing is paid, so the change is the full -500 and F3 is
        // refused.
        EXPECT_EQ(amount("retcash"), dec("-500"));
    }
}

// ---------------------------------------------------------------------------------- keys

TEST_P(PayformTest, FunctionAndAltKeysPressTheirEnabledButtons)
{
    // Each key must do the same as a click on its button, whichever field has the focus.
    struct Case {
        Qt::Key key;
        bool alt;
        int button;
        const char* field; // the tender it sets to 12 through the amount keypad
    };
    const Case cases[] = {
        {Qt::Key_F4, false, 16, "cashpay"},  {Qt::Key_F5, false, 1, "billpay"},
        {Qt::Key_F6, false, 4, "pcardpay"},  {Qt::Key_F8, false, 3, "othpay3"},
        {Qt::Key_F9, false, 10, "discount"}, {Qt::Key_F11, false, 9, "othpay1"},
        {Qt::Key_F12, false, 2, "othpay2"},  {Qt::Key_4, true, 14, "debtamt"},
    };
    // The ten editable fields, each in turn the one that has the focus.
    const int editable[] = {14, 4, 8, 7, 9, 10, 11, 12, 15, 1};
    Payform& f = openPay();
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The index moves on after use, so the enabled press starts from one field and the
        // disabled press below from the next: the first case uses boxes 14 and 4, the second 4 and
        // 8.
        QLineEdit* from = f.fieldBox(editable[i++ % 10]);
        from->setFocus();
        steps = {amountKeys("12")};
        if (c.alt)
            EXPECT_TRUE(alt(c.key));
        else
            QTest::keyClick(from, c.key);
        expectAllAnswered();
        EXPECT_EQ(amount(c.field), dec("12"));
        // A disabled button: the key does nothing.
        f.button(c.button)->setEnabled(false);
        f.fieldBox(editable[i % 10])->setFocus();
        if (c.alt)
            EXPECT_TRUE(alt(c.key));
        else
            QTest::keyClick(f.fieldBox(editable[i % 10]), c.key);
        EXPECT_TRUE(steps.empty());
        // Enabled again because the same form serves the remaining cases.
        f.button(c.button)->setEnabled(true);
    }
    // One keypad for each case, eight in all; opened is not cleared inside the loop.
    EXPECT_EQ(opened.size(), std::size(cases)) << "no keypad for a disabled button";
    // F7: the card amount and its number.
    steps = {amountKeys("9"), cardKeys("77", 5)};
    QTest::keyClick(f.fieldBox(7), Qt::Key_F7);
    expectAllAnswered();
    EXPECT_EQ(amount("crdpay"), dec("9"));
    EXPECT_EQ(f.cardKind(), 5);
    // Alt+2 zero, Alt+5 exact cash completes.
    EXPECT_TRUE(alt(Qt::Key_2));
    EXPECT_EQ(amount("crdpay"), Decimal());
    EXPECT_TRUE(alt(Qt::Key_5));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(amount("cashpay"), dec("500"));
    EXPECT_TRUE(result.lPaymark);
}

TEST_P(PayformTest, TheToDiscountButtonPassesTheFocusHome)
{
    Payform& f = openPay();
    f.fieldBox(4)->setFocus();
    // Arrives with the reason Tab would give. The button never keeps the focus, so moving through
    // the fields goes on at box 14.
    f.button(17)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(pay->focusWidget(), f.fieldBox(14));
}

// ------------------------------------------------------------ typed invoice number (發票)

TEST_P(PayformTest, TypedInvoiceNumberLocksTheChoiceAtNoPrint)
{
    struct Case {
        const char* name;
        Step answer;
        const char* recpno;
    };
    // Builds the answer for the entry: checks that it opens with the number the sale holds, types
    // over it, then ends with 確定 or 取消.
    auto typed = [](const char* text, bool ok) -> Step {
        return [text, ok](framework::Stdforms& f) {
            auto* e = qobject_cast<Rpnoadd*>(&f);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->field()->text(), u("XY00000001")) << "the sale's number";
            typeInto(e->field()->text1(), QString::fromLatin1(text));
            clickKey(e->key(ok ? QStringLiteral("keyOk") : QStringLiteral("keyCancel")));
        };
    };
    // The number keeps at most 10 characters, so the 11 typed lose the last 9. The entry writes to
    // the sale while one types, so cancelling has to put the earlier number back.
    const std::vector<Case> cases = {
        {"typed and kept, cut at 10", typed("AB123456789", true), "AB12345678"},
        {"typed and cancelled: the number the sale held", typed("ZZ12", false), "XY00000001"},
        {"closed at once", cancelKey(), "XY00000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        set(marks::manual_invoice_no, "1");
        setHeadText("recpno", "XY00000001");
        Payform& f = openPay();
        steps = {c.answer};
        clickButton(20);
        expectAllAnswered();
        EXPECT_EQ(form->header().text("recpno"), c.recpno);
        // Expected in all three cases: opening the entry is enough to fix the choice at no print,
        // even when it is cancelled.
        EXPECT_EQ(f.tile(8)->label()->text(), u("不印發票"));
        EXPECT_FALSE(f.tile(8)->isEnabled());
        // The tile, the button and Alt+3 are the three ways to turn the choice, and none may work
        // any more.
        touch(8);
        clickButton(15);
        EXPECT_TRUE(alt(Qt::Key_3));
        EXPECT_EQ(f.button(15)->text(), u("不印發票"));
        // Enough cash to complete, so that the locked choice can be read from the result.
        setHead("cashpay", 500);
        QTest::keyClick(f.fieldBox(14), Qt::Key_F3);
        EXPECT_EQ(result.cPrtype, u("不列印"));
    }
}

// ---------------------------------------------------------------------- carrier (載具)

TEST_P(PayformTest, CarrierEntryLeavesTheDonationMarkWithTheCode)
{
    // The program's own entry, its search and pick list over the donation codes.
    invoice::registerLoveForms();
    // Records the arguments the entry is opened with, while the program's own entry still comes
    // up: the step below casts it to invoice::Loveadd.
    RecordedForm loveadd(QStringLiteral("loveadd"));
    for (const char* code : {"7654321", "1234567", "1111"})
        store->conn->exec("INSERT INTO lovecode (loveid, lovename) VALUES (?, ?)",
                          {std::string(code), std::string("公益") + code});
    struct Case {
        const char* name;
        const char* donamarkBefore;
        const char* loveBefore; // the sale's code when the entry opens
        const char* carrier;    // typed into the carrier box ("" left empty)
        const char* pick;       // a code searched for and picked in the list ("" none)
        // nullptr and "" differ here: nullptr does not touch the box, "" types nothing over it and
        // so empties it.
        const char* typed;      // then typed into the code box (nullptr: left as it is)
        const char* carryid;
        const char* loveid;
        int donamark;
    };
    // The mark follows the code that is left at the end: 1 when there is one, 0 when it was typed
    // away, even though it was 1 before. A carrier typed as "/ab+1234" is stored in capitals.
    const std::vector<Case> cases = {
        {"picked", "0", "", "", "7654321", nullptr, "", "7654321", 1},
        {"picked, then overtyped", "0", "", "", "7654321", "1111", "", "1111", 1},
        {"only typed", "0", "", "", "", "1234567", "", "1234567", 1},
        {"typed away", "1", "7654321", "/ab+1234", "", "", "/AB+1234", "", 0},
        {"nothing", "0", "", "/AB+1234", "", nullptr, "/AB+1234", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        set(marks::einvoice_wizard, "1");
        set(marks::einvoice_format, "1");
        setHead("donamark", dec(c.donamarkBefore));
        setHeadText("loveid", c.loveBefore);
        Payform& f = openPay();
        // The step expects exactly one call, so the calls of the previous case must go first.
        loveadd.calls.clear();
        forget();
        // Capturing by reference is sound because the step runs inside clickButton(19) below,
        // while the case and the loop's variables are still alive.
        steps = {[&](framework::Stdforms& e) {
            ASSERT_EQ(loveadd.calls.size(), 1);
            ASSERT_EQ(loveadd.calls[0].size(), 3);
            auto* sale = loveadd.calls[0].at(2).value<db::View*>();
            // The entry gets a pointer to the sale's own header, so what it stores lands directly
            // in the sale on screen.
            ASSERT_EQ(sale, &form->header());
            auto& entry = dynamic_cast<invoice::Loveadd&>(e);
            if (*c.carrier) {
                QTest::mouseClick(entry.carrierField(), Qt::LeftButton);
                typeInto(entry.carrierField(), QString::fromLatin1(c.carrier));
            }
            if (*c.pick) {
                // Queued from within a running step: the entry's own step is already off the
                // queue, so the search form and then the list take these two in turn.
                steps.emplace_back([&c](framework::Stdforms& search) {
                    auto& s = dynamic_cast<invoice::Lovecodesfmt&>(search);
                    typeInto(s.codeField(), QString::fromLatin1(c.pick));
                    click(s.button("okbtn"));
                });
                steps.emplace_back([](framework::Stdforms& list) {
                    auto& p = dynamic_cast<framework::Pickerform&>(list);
                    // The whole code was searched for, so just one of the three stored codes may
                    // match; row 0 is then the right one.
                    ASSERT_EQ(p.showgrid1()->model()->rowCount(), 1);
                    pickerAct(p, PickAct::DoubleClickCell, 0, 0);
                });
                // Returns when the search and the list are closed. Only then is the code box
                // overtyped, as in the case that picks 7654321 and ends with 1111.
                click(entry.button("searchbtn"));
            }
            if (c.typed) {
                QTest::mouseClick(entry.codeField(), Qt::LeftButton);
                typeInto(entry.codeField(), QString::fromLatin1(c.typed));
            }
            click(entry.button("okbtn"));
            EXPECT_FALSE(entry.isVisible()) << "the entry took the carrier and the code";
        }};
        clickButton(19);
        expectAllAnswered();
        EXPECT_EQ(form->header().text("carryid"), c.carryid);
        EXPECT_EQ(form->header().text("loveid"), c.loveid);
        EXPECT_EQ(db::asInt(form->header().value("donamark")), c.donamark);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(shown().empty());
    }
}

// ------------------------------------------------------------ pole display and drawer

// The pole display on port 2, the drawer on port 3 and a printer named by a device path,
// each a pty pair whose far end a Peer reads.
class PayDevices : public PayformTest {
protected:
    void SetUp() override
    {
        PayformTest::SetUp();
        if (IsSkipped())
            return;
        // The pty pairs come from the socat tool; without it these tests are skipped and do not
        // fail.
        if (!pole.ready() || !drawer.ready() || !printer.ready())
            GTEST_SKIP() << "socat could not make pty pairs";
        // Maps port 2 to the pole pair and port 3 to the drawer pair, the numbers ports() hands to
        // the form. The program opens the a ends, the peers read at the b ends.
        QFile ini(store->work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[serial]\n2=" + pole.a().toUtf8() + "\n3=" + drawer.a().toUtf8() + "\n");
        ini.close();
        // The printer setting holds 40 characters: a short name for the pty's end.
        ASSERT_TRUE(shortDir.isValid());
        // The link in the short folder comes to 16 characters, such as /tmp/lpXXXXXX/lp, well
        // under the 40 the setting holds.
        printerName = shortDir.filePath(QStringLiteral("lp"));
        ASSERT_TRUE(QFile::link(printer.a(), printerName));
        ASSERT_LE(printerName.size(), 40);
        // This order gives the peer numbers used below: 0 pole, 1 drawer, 2 printer.
        for (auto* pair : {&pole, &drawer, &printer}) {
            peers.push_back(std::make_unique<Peer>(pair->b(), QByteArray(), QByteArray()));
            ASSERT_TRUE(peers.back()->open());
        }
        taken.assign(3, 0);
    }
    void TearDown() override
    {
        // The form that may send to the ports goes before the peers that read them.
        pay.reset();
        peers.clear();
        PayformTest::TearDown();
    }
    PayformParams ports() const
    {
        PayformParams p;
        p.dispport = 2;
        p.boxport = 3;
        return p;
    }
    // The bytes peer `i` received up to and without `mark`, which something sends last so
    // that what did not come can be told without waiting for it.
    QByteArray upTo(int i, const QByteArray& mark)
    {
        Peer& peer = *peers[std::size_t(i)];
        // The search starts behind what was read before, so a mark from an earlier case is not
        // taken for this one. It waits up to five seconds while events keep running.
        const bool arrived = QTest::qWaitFor(
            [&] { return peer.received().indexOf(mark, taken[std::size_t(i)]) >= 0; }, 5000);
        EXPECT_TRUE(arrived) << "no mark on peer " << i;
        const QByteArray all = peer.received();
        const qsizetype at = all.indexOf(mark, taken[std::size_t(i)]);
        QByteArray got = all.mid(taken[std::size_t(i)], at - taken[std::size_t(i)]);
        // Moves past the mark as well, so the next call begins with the first byte sent after it.
        taken[std::size_t(i)] = int(at + mark.size());
        return got;
    }
    // Returns what the pole display received since the last call. It sends a mark through the
    // display's own sending path, so the mark arrives behind anything the form sent.
    QByteArray poleUpToMark(Payform& f)
    {
        // The display is switched on just for the mark, which would not be sent otherwise, and set
        // back after it; that lets the test with the display off use this too.
        const bool was = core::markChar(marks::cust_display_on) == QLatin1Char('1');
        set(marks::cust_display_on, "1");
        sale::senddisp(f.kvmscom(), QStringLiteral("MARK"), QString(), 2);
        if (!was)
            set(marks::cust_display_on, "0");
        // The mark is the whole message and not just the word: one byte and 40 characters on model
        // 1, one byte and 90 on the other. With the padding left out, its blanks would count as
        // output of the next step.
        const QByteArray markBytes = core::markChar(marks::cust_display_model) == QLatin1Char('1')
                                         ? QByteArray("\x0C") + "MARK" + QByteArray(36, ' ')
                                         : QByteArray("\x0C") + "MARK" + QByteArray(86, ' ');
        return upTo(0, markBytes);
    }

    PtyPair pole, drawer, printer;
    // Removed with its contents when the fixture is destroyed, the link included.
    QTemporaryDir shortDir{QStringLiteral("/tmp/lpXXXXXX")};
    QString printerName;
    std::vector<std::unique_ptr<Peer>> peers;
    // For each peer, how many of its received bytes have already been checked.
    std::vector<int> taken;
};

TEST_P(PayDevices, TenderDisplayOnBothModels)
{
    struct Case {
        const char* model;
        QByteArray afterVoucher; // 禮券 100 through its button
        QByteArray afterTab;     // 30 more cash typed, the field left by Tab
    };
    set(marks::cust_display_on, "1");
    set(marks::cust_display_model, "1");
    // The bytes depend on the model setting in force, so they are built under each model before
    // the cases run. Both lines are 20 characters wide.
    const QByteArray twenty1 =
        *sale::senddispBytes(u("TOTAL:           500"), u("CA:    100CH:   -400"));
    // CA is the sum of the tenders: 100 voucher + 30 cash = 130, and 130 - 500 = -370.
    const QByteArray twenty2 =
        *sale::senddispBytes(u("TOTAL:           500"), u("CA:    130CH:   -370"));
    set(marks::cust_display_model, "0");
    const QByteArray thirty1 = *sale::senddisp2Bytes(u("500"), u("100"), u("-400"));
    const QByteArray thirty2 = *sale::senddisp2Bytes(u("500"), u("130"), u("-370"));
    for (const Case& c : {Case{"1", twenty1, twenty2}, Case{"0", thirty1, thirty2}}) {
        SCOPED_TRACE(c.model);
        restart();
        set(marks::cust_display_on, "1");
        set(marks::cust_display_model, c.model);
        set(marks::no_invoice_tax, "1"); // the opening's recomputation sends nothing
        Payform& f = openPay(ports());
        // Also reads away the opening, so the next comparison sees the voucher alone.
        EXPECT_EQ(poleUpToMark(f), QByteArray()) << "the opening sends nothing";
        steps = {amountKeys("100")};
        QTest::keyClick(f.fieldBox(14), Qt::Key_F5);
        expectAllAnswered();
        EXPECT_EQ(poleUpToMark(f), c.afterVoucher);
        ASSERT_TRUE(showAndActivate(f));
        typeInto(f.fieldBox(4), QStringLiteral("30"));
        // Typed cash reaches the display when the field is left.
        QTest::keyClick(f.fieldBox(4), Qt::Key_Tab);
        EXPECT_EQ(poleUpToMark(f), c.afterTab);
        // Leaving the card field sends nothing; exact cash sends once, its completion not.
        f.fieldBox(7)->setFocus();
        QTest::keyClick(f.fieldBox(7), Qt::Key_Tab);
        // Exact cash replaces the 30 with 500: 500 + 100 voucher = 600, change 100. Comparing with
        // one single message also shows that completing did not send it again.
        const QByteArray exact =
            c.model[0] == '1'
                ? *sale::senddispBytes(u("TOTAL:           500"), u("CA:    600CH:    100"))
                : *sale::senddisp2Bytes(u("500"), u("600"), u("100"));
        touch(7);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(poleUpToMark(f), exact);
    }
}

TEST_P(PayDevices, DisplayOffSendsNothingOnAnyTenderChange)
{
    set(marks::remark_change, "0");
    Payform& f = openPay(ports());
    // Four answers for three actions, as the card button takes an amount and a number. Typed cash
    // and exact cash follow, so each way of changing a tender is tried with the display off.
    steps = {amountKeys("5"), amountKeys("6"), amountKeys("7"), cardKeys("1", 1)};
    touch(1);
    QTest::keyClick(f.fieldBox(14), Qt::Key_F5);
    clickButton(5);
    ASSERT_TRUE(showAndActivate(f));
    typeInto(f.fieldBox(4), QStringLiteral("30"));
    QTest::keyClick(f.fieldBox(4), Qt::Key_Tab);
    touch(7);
    expectAllAnswered();
    EXPECT_EQ(poleUpToMark(f), QByteArray());
}

TEST_P(PayDevices, DrawerKickBySettings)
{
    // The length is given because the third byte is zero, which would end the array after two
    // bytes if it were taken as a C string.
    const QByteArray standard("\x1b\x70\x00\x32\xfa", 5);
    const QByteArray own("\x1b\x70\x30\x20\x32\xfa", 6);
    struct Case {
        const char* name;
        std::vector<std::pair<core::MarkPos, QString>> settings;
        QByteArray toDrawer, toPrinter;
    };
    const QString name = printerName;
    // The drawer on the e-invoice printer comes first: once chosen, the serial drawer gets
    // nothing, even if that printer has no name. After it drawer_via_printer picks between the
    // serial port and receipt printer 1, and the latter must also be switched on.
    const std::vector<Case> cases = {
        {"e-invoice printer, standard model",
         {{marks::einvoice_wizard, "1"},
          {marks::einvoice_drawer, "1"},
          {marks::einvoice_printer, name},
          {marks::einvoice_printer_model, "0"},
          {marks::drawer_on, "1"}},
         {},
         standard},
        {"e-invoice printer, own model",
         {{marks::einvoice_wizard, "1"},
          {marks::einvoice_drawer, "1"},
          {marks::einvoice_printer, name},
          {marks::einvoice_printer_model, "1"}},
         {},
         own},
        {"e-invoice printer not named: nothing, not even the serial drawer",
         {{marks::einvoice_wizard, "1"},
          {marks::einvoice_drawer, "1"},
          {marks::einvoice_printer, ""},
          {marks::drawer_on, "1"},
          {marks::drawer_via_printer, "0"}},
         {},
         {}},
        {"serial drawer",
         {{marks::drawer_on, "1"},
          {marks::drawer_via_printer, "0"},
          {marks::receipt1_printer, name},
          {marks::receipt1_on, "1"}},
         own,
         {}},
        {"receipt printer 1",
         {{marks::drawer_on, "1"},
          {marks::drawer_via_printer, "1"},
          {marks::receipt1_printer, name},
          {marks::receipt1_on, "1"}},
         {},
         own},
        {"receipt printer 1 switched off",
         {{marks::drawer_on, "1"},
          {marks::drawer_via_printer, "1"},
          {marks::receipt1_printer, name},
          {marks::receipt1_on, "0"}},
         {},
         {}},
        {"no drawer", {{marks::drawer_on, "0"}, {marks::receipt1_printer, name}}, {}, {}},
        {"a printer that is not there is no message",
         {{marks::drawer_on, "1"},
          {marks::drawer_via_printer, "1"},
          {marks::receipt1_printer, shortDir.filePath(QStringLiteral("none"))},
          {marks::receipt1_on, "1"}},
         {},
         {}},
    };
    const QByteArray mark("MARK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        for (const auto& [at, v] : c.settings)
            core::setMark(at, v);
        // Opened after the settings of the case are in place, with the port numbers the ini file
        // maps.
        Payform& f = openPay(ports());
        forget();
        // The tile, then Alt+1: each kicks once.
        f.fieldBox(4)->setFocus();
        // The tile and Alt+1 each kick once, so both peers are compared with the expected bytes
        // twice over.
        touch(10);
        EXPECT_EQ(pay->focusWidget(), f.fieldBox(14));
        EXPECT_TRUE(alt(Qt::Key_1));
        EXPECT_TRUE(shown().empty());
        // A mark goes to each device behind the kicks. A kick that must not happen then shows as
        // nothing before the mark, without waiting for a timeout.
        ASSERT_TRUE(sale::sendToPort(f.kvmscom(), 3, mark));
        ASSERT_TRUE(device::SystemRawPrinter().send(printerName, mark));
        EXPECT_EQ(upTo(1, mark), c.toDrawer + c.toDrawer);
        EXPECT_EQ(upTo(2, mark), c.toPrinter + c.toPrinter);
    }
}

// ------------------------------------------------------------------- the prepaid balance

// Other tender 3 as the offset against the member's prepaid balance on a central server of
// its own; the link up, down by the counter's flag, and unreachable (a closed port).
class PayPrepaid : public WithCloud<PayformTest> {
protected:
    // Runs the cloud set-up first, which brings up the server and the counter, then adds the one
    // table the balance is read from.
    void SetUp() override
    {
        WithCloud::SetUp();
        // A failed ASSERT in the base SetUp returns only from there, so the server may be unusable
        // here.
        if (IsSkipped() || HasFatalFailure())
            return;
        server->createTables({"st_cprepay"});
    }
    void TearDown() override
    {
        pay.reset();
        WithCloud::TearDown();
    }
    // Call it after restart(), which sets the settings back and starts a new sale: it writes the
    // currency and fill settings and the member number. For the unreachable server the port
    // becomes 1.
    void point(bool reachable)
    {
        server->writeInstallation(store->work.path(), reachable ? QString() : QStringLiteral("1"));
        server->pointBlock(core::links::cloudpreconn);
        set(marks::base_currency, "TWD");
        set(marks::prepaid_fill_balance, "1");
        setHeadText("ctmno", "M1");
    }
    // Replaces the member's rows, so cases do not add up; nullptr leaves no TWD row. The member
    // number is padded to 10 characters.
    void balance(const char* prepay)
    {
        server->exec(QStringLiteral("DELETE FROM st_cprepay"));
        if (prepay)
            server->exec(QStringLiteral("INSERT INTO st_cprepay (ctmno, curtype, prepay) "
                                        "VALUES ('M1        ', 'TWD', %1)")
                             .arg(QString::fromLatin1(prepay)));
        // Stands beside the TWD row in each case. If the currency were left out of the query, 9999
        // would turn up, for instance as 500 filled in the case with no row.
        server->exec(QStringLiteral("INSERT INTO st_cprepay (ctmno, curtype, prepay) "
                                    "VALUES ('M1        ', 'USD', 9999)"));
    }
};

TEST_P(PayPrepaid, TheOpeningFillsOtherTenderThreeFromTheBalance)
{
    struct Case {
        const char* name;
        bool reachable, flag;
        const char* balance; // nullptr: no row
        const char* filled;
    };
    // The amount filled is the balance, at most the total and at least 0: 800 gives 500, 200 stays
    // 200, -20 gives 0. A link that is down or unreachable counts as 0.
    const std::vector<Case> cases = {
        {"balance over the total", true, true, "800", "500"},
        {"balance under the total", true, true, "200", "200"},
        {"negative balance", true, true, "-20", "0"},
        {"no row", true, true, nullptr, "0"},
        {"link flag down", true, false, "800", "0"},
        {"server unreachable", false, true, "800", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        point(c.reachable);
        balance(c.balance);
        // A leftover the opening must overwrite, even when the new value is 0.
        setHead("othpay3", 77);
        PayformParams p;
        p.connectpreomk = c.flag;
        Payform& f = openPay(p);
        EXPECT_EQ(amount("othpay3"), dec(c.filled)) << "replaces what other tender 3 held";
        EXPECT_EQ(shownIn(1), u(c.filled));
        EXPECT_EQ(label(1), u("沖銷預收"));
        EXPECT_TRUE(shown().empty()) << "an unreachable server gives no number silently";
        (void)f;
    }
}

TEST_P(PayPrepaid, CompletionRefusesAnOffsetOverTheBalance)
{
    struct Case {
        const char* name;
        bool flag;
        const char* offset;
        bool completes;
    };
    // The limit is inclusive: 200 against 200 passes, 201 does not. With the link down the balance
    // counts as 0, so an offset of 1 is refused and 0 goes through.
    const std::vector<Case> cases = {
        {"within the balance", true, "200", true},
        {"over the balance", true, "201", false},
        {"any offset with the link down", false, "1", false},
        {"no offset with the link down", false, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        point(true);
        set(marks::prepaid_fill_balance, "0");
        // Filling at the opening is switched off above, so the offset is just what the case types.
        balance("200");
        PayformParams p;
        p.connectpreomk = c.flag;
        Payform& f = openPay(p);
        typeInto(f.fieldBox(1), QString::fromLatin1(c.offset));
        // The cash alone covers the 500, so a refusal can only come from the prepaid check and not
        // from a short payment.
        typeInto(f.fieldBox(4), QStringLiteral("500"));
        forget();
        QTest::keyClick(f.fieldBox(4), Qt::Key_F3);
        if (c.completes) {
            EXPECT_TRUE(shown().empty());
            EXPECT_TRUE(result.lPaymark);
            EXPECT_EQ(amount("prepay"), dec(c.offset));
        } else {
            EXPECT_EQ(shown(), std::vector<QString>{boxText(cmsg::prepaidOver)});
            EXPECT_TRUE(f.isVisible());
            // A short payment sends the focus to box 14; this refusal leaves it alone.
            EXPECT_EQ(pay->focusWidget(), f.fieldBox(4)) << "the focus stays where it was";
        }
    }
}

// ------------------------------------------------------------- remadd and rpnoadd alone

TEST_P(PayformTest, RemarkKeypadTitlesByTender)
{
    set(marks::tender_other1_name, "禮品卡");
    set(marks::tender_other2_name, "  購物金");
    set(marks::tender_other3_name, "00000000");
    // Tenders 4 to 6 take their names from the settings, trimmed; "00000000" counts as no name and
    // gives 其它3. Numbers outside 1 to 6 get the title without a tender.
    const struct {
        int tender;
        const char* title;
    } cases[] = {
        {1, "找零備註輸入視窗"},   {2, "禮券備註輸入視窗"},   {3, "刷卡備註輸入視窗"},
        {4, "禮品卡備註輸入視窗"}, {5, "購物金備註輸入視窗"}, {6, "其它3備註輸入視窗"},
        {0, "備註輸入視窗"},       {7, "備註輸入視窗"},
    };
    for (const auto& c : cases) {
        // The keypad gets a bare pointer to vars, so vars is declared first and outlives it.
        counter::RemarkVars vars;
        Remadd pad({QVariant::fromValue(&vars), c.tender});
        EXPECT_EQ(pad.titleLabel()->text(), u(c.title)) << c.tender;
        EXPECT_TRUE(pad.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(pad.formName(), QStringLiteral("remadd"));
    }
}

TEST_P(PayformTest, RemarkKeypadKeysAndAnswers)
{
    struct Case {
        const char* name;
        const char* typed;             // typed on the physical keyboard first
        std::vector<const char*> keys; // then these keys
        const char* answer;
    };
    // Digit keys add to what the keyboard typed, and the blank after AB does not survive in
    // between: " AB " with 1 and 0 gives "AB10". Cancelling answers with empty text, not with what
    // was typed.
    const std::vector<Case> cases = {
        {"digits after typed text", " AB ", {"key1", "key0", "keyOk"}, "AB10"},
        {"backspace and clear", "XYZ", {"keyBack", "keyOk"}, "XY"},
        {"C empties the box", "XYZ", {"keyClear", "key5", "keyOk"}, "5"},
        {"empty OK", "", {"keyOk"}, ""},
        {"blanks only", "   ", {"keyOk"}, ""},
        {"cancel after typing", "ABC", {"keyCancel"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counter::RemarkVars vars;
        // Must be replaced in each case: cancel and an empty OK both hand back "", never the value
        // that was there before.
        vars.lcRem = QStringLiteral("preset");
        Remadd pad({QVariant::fromValue(&vars), 2});
        ASSERT_TRUE(showAndActivate(pad));
        if (*c.typed)
            typeInto(pad.box(), QString::fromLatin1(c.typed));
        for (const char* k : c.keys)
            clickKey(pad.key(QString::fromLatin1(k)));
        EXPECT_FALSE(pad.isVisible());
        EXPECT_EQ(vars.lcRem, QString::fromLatin1(c.answer));
    }
    // The box takes 100 characters; Escape does not close the keypad.
    counter::RemarkVars vars;
    Remadd pad({QVariant::fromValue(&vars), 1});
    ASSERT_TRUE(showAndActivate(pad));
    // 100 of the 120 characters stay. The digit key pressed next goes in by another way than
    // typing and must respect the same limit.
    typeInto(pad.box(), QString(120, QLatin1Char('a')));
    clickKey(pad.key(QStringLiteral("key9")));
    EXPECT_EQ(pad.box()->text().size(), 100);
    QTest::keyClick(pad.box(), Qt::Key_Escape);
    EXPECT_TRUE(pad.isVisible());
}

TEST_P(PayformTest, InvoiceNumberEntryKeyboardKeyAndLength)
{
    setHeadText("recpno", "XY00000001");
    // Takes the sale's header by pointer and writes to it directly, so the checks below read the
    // sale and not an answer.
    Rpnoadd entry({QVariant::fromValue(&form->header()), 0, 0});
    ASSERT_TRUE(showAndActivate(entry));
    EXPECT_EQ(entry.titleLabel()->text(), u("發票號碼輸入視窗"));
    EXPECT_EQ(entry.field()->caption(), u("發票號碼"));
    EXPECT_EQ(entry.formName(), QStringLiteral("stdforms"));
    // The keyboard closed with its close key leaves the field, and the sale, empty.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* kb = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget())) {
            // Stopped before the click, so that a further tick does not press the key of a
            // keyboard already closing.
            timer.stop();
            QTest::mouseClick(kb->key(2), Qt::LeftButton);
        }
    });
    timer.start();
    clickKey(entry.key(QStringLiteral("keyKeyboard")));
    EXPECT_EQ(entry.field()->text(), QString());
    EXPECT_EQ(form->header().text("recpno"), "");
    ASSERT_TRUE(showAndActivate(entry));
    typeInto(entry.field()->text1(), QStringLiteral("QQ123456789"));
    // Checked before 確定: the number reaches the sale while it is typed, cut from 11 characters to
    // 10.
    EXPECT_EQ(form->header().text("recpno"), "QQ12345678");
    clickKey(entry.key(QStringLiteral("keyOk")));
    EXPECT_FALSE(entry.isVisible());
    EXPECT_EQ(form->header().text("recpno"), "QQ12345678");
}

// ------------------------------------------------------------------------- screenshots

TEST_P(PayformTest, Screenshots)
{
    // Pictures are taken only when a folder for them is given; an ordinary run skips this.
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    set(marks::einvoice_wizard, "1");
    set(marks::einvoice_format, "1");
    set(marks::manual_invoice_no, "1");
    set(marks::tender_other1_name, "禮品卡");
    setHead("tax", 25);
    setHead("tamount", 525);
    setHead("cashpay", 1000);
    Payform& f = openPay();
    // Three pictures are expected of each dialog. The payment form is laid out anew for each size,
    // while the two entries below ignore the size and keep their minimum.
    EXPECT_EQ(framework::takeShots(&f, QStringLiteral("payform"),
                                   [&f](int w, int h) { f.applyLayout(w, h); }),
              3);
    counter::RemarkVars vars;
    // Tender 4 puts the name set above, 禮品卡, into the title.
    Remadd remark({QVariant::fromValue(&vars), 4});
    EXPECT_EQ(framework::takeShots(&remark, QStringLiteral("remadd"),
                                   [&remark](int, int) { remark.resize(remark.minimumSize()); }),
              3);
    Rpnoadd entry({QVariant::fromValue(&form->header()), 0, 0});
    EXPECT_EQ(framework::takeShots(&entry, QStringLiteral("rpnoadd"),
                                   [&entry](int, int) { entry.resize(entry.minimumSize()); }),
              3);
}

// The payment form is opened by the counter itself, not by name: its captions are checked
// here as the walk over the registered screens checks theirs, in both languages.
TEST_P(PayformTest, EveryCaptionFitsInBothLanguages)
{
    // The test runs once for each database engine; one run is enough here.
    if (GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "the captions do not depend on the store";
    std::vector<captions::Cut> cuts;
    for (const bool english : {false, true}) {
        set(marks::english_ui, english ? "!" : "0");
        // false keeps the language just set; a full restart would reset the settings and with them
        // the language.
        restart(false);
        Payform& f = openPay();
        captions::checkForm(
            f, english ? QStringLiteral("payform (English)") : QStringLiteral("payform"), cuts,
            [&f](int w, int h) { f.applyLayout(w, h); });
    }
    set(marks::english_ui, "0");
    // Findings of both languages are collected first, so one run lists every cut caption and does
    // not stop at the first.
    const QString report = captions::report(cuts);
    EXPECT_TRUE(report.isEmpty()) << "captions that do not fit:\n" << report.toStdString();
}

// Each fixture class is a suite of its own, also when it derives from PayformTest, and needs its
// own line to be run on the engines.
MEMBERPOS_BOTH_ENGINES(PayformTest);
MEMBERPOS_BOTH_ENGINES(PayPrepaid);
MEMBERPOS_BOTH_ENGINES(PayDevices);
MEMBERPOS_BOTH_ENGINES(PayformFilled);

} // namespace
} // namespace memberpos::test

// The counter's number keypads driven through their keys: reading a box's number, the
// quick-add captions and steps, the quantity keypad's whole numbers and limits, the card
// kinds, the length of the number boxes, each member's cancel answer, the ways out, the
// opening by name and the keyboard key. Only the on-screen keyboard needs the store.
#include "counter/counter_fixture.h"
#include "counter/disadd.h"
#include "counter/dispoint.h"
#include "counter/messages.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "input/keyboard.h"
#include "input/keypad.h"
#include "support/not_yet_available.h"

#include <QApplication>
#include <QTimer>

namespace memberpos::test {
namespace {

using input::Idnoadd;
using input::KeypadMember;
using input::KeypadVars;
using text::Decimal;

// The parse result is dereferenced unchecked, so pass only well-formed number literals. Text as a
// cashier might type it goes through keypadNumberOf.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}
// Reads text with the production function, so an expectation built on it checks that a dialog
// agrees with that function, not with a number worked out by hand.
Decimal keypadNumberOf(const char* s)
{
    return input::keypadNumber(QString::fromLatin1(s));
}
// Forms take their arguments as a QVariantList, so a Decimal has to be wrapped; plain ints such as
// 113 convert by themselves.
QVariant num(const char* s)
{
    return QVariant::fromValue(dec(s));
}

// Holds one keypad at a time and the variables it answers into. The keypad gets the address of
// vars, so vars is declared before pad and is therefore destroyed after it.
class Keypads : public CounterTest {
protected:
    void TearDown() override
    {
        // The observer is cleared first, so that one set by a test cannot act on forms opened by a
        // later test. The keypad then goes before the base fixture takes down what it set up.
        framework::setOpenObserver({});
        pad.reset();
        CounterTest::TearDown();
    }
    // Opens a member on vars, with args following as the member's own arguments. The new keypad is
    // built before the old one is destroyed, and a reference from an earlier call is dangling
    // afterwards.
    Idnoadd& openPad(KeypadMember m, const QVariantList& args = {})
    {
        QVariantList all{QVariant::fromValue(&vars)};
        // Appends element by element: for {113, 447, 3} the keypad receives the address of vars,
        // then 113, 447 and 3.
        all += args;
        pad = std::make_unique<Idnoadd>(m, all);
        showAndActivate(*pad);
        return *pad;
    }
    // Clicks the named keys in order on the current keypad. An unknown name fails the test and
    // skips the rest of this call, but the calling test runs on, since ASSERT returns only from
    // this helper.
    void keys(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            QPushButton* k = pad->key(QString::fromLatin1(n));
            ASSERT_NE(k, nullptr) << n;
            QTest::mouseClick(k, Qt::LeftButton);
        }
    }
    // Types on the physical keyboard into the box, over what it holds.
    void typeIn(int box, const QString& text) { typeInto(pad->box(box), text); }

    // Tests reset this by assigning {}, which keeps its address, so an open keypad still writes to
    // the right place.
    KeypadVars vars;
    std::unique_ptr<Idnoadd> pad;
};

struct ReadCase {
    const char* typed;
    const char* number;
};

// Leading blanks are skipped, a sign counts only directly before the number, and reading stops at
// the first character that cannot continue it: "1.2.3" gives 1.2, while the blank in "- 5" parts
// the sign from the digit and gives 0.
TEST_P(Keypads, ABoxReadsAsTheNumberItsTextBeginsWith)
{
    const std::vector<ReadCase> cases = {
        {"", "0"},    {"   ", "0"},    {"125", "125"},   {"  12.5kg", "12.5"},
        {"-3", "-3"}, {"+4", "4"},     {"1.2.3", "1.2"}, {"abc", "0"},
        {"7 8", "7"}, {"  .5", "0.5"}, {"- 5", "0"},     {"0012", "12"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.typed);
        vars = {};
        // No row expects 99, so a price that 確定 failed to write would show, also in the rows that
        // expect 0.
        vars.nPrice = dec("99");
        openPad(KeypadMember::Priceadd2);
        typeIn(1, QString::fromLatin1(c.typed));
        keys({"keyOk"});
        EXPECT_EQ(vars.nPrice, dec(c.number));
        EXPECT_FALSE(pad->isVisible()) << "確定 closes the keypad";
    }
}

// The keys trim the text before they change it. " 12 " with key 3 becomes "123", and " 7 " with
// backspace becomes empty because the 7, not the trailing blank, is removed.
TEST_P(Keypads, DigitDeleteAndClearKeysWorkOnTheTrimmedText)
{
    // Each row: the member, the box's text before, the keys, the text after.
    struct Case {
        KeypadMember member;
        // nullptr leaves the text the keypad opened with, which must then be 16 blanks; "" really
        // empties the box.
        const char* before;
        std::vector<const char*> keys;
        const char* after;
    };
    const std::vector<Case> cases = {
        {KeypadMember::Priceadd2, "", {"key1", "key2", "key0"}, "120"},
        {KeypadMember::Priceadd2, " 12 ", {"key3"}, "123"},
        {KeypadMember::Priceadd2, "125", {"keyBack", "keyBack"}, "1"},
        {KeypadMember::Priceadd2, "", {"keyBack"}, ""},
        {KeypadMember::Priceadd, " 7 ", {"keyBack"}, ""},
        {KeypadMember::Idnoadd3, nullptr, {"keyBack"}, ""}, // 16 blanks
        {KeypadMember::Idnoadd3, nullptr, {"key4", "key2"}, "42"},
        {KeypadMember::Idnoadd3, "123", {"keyClear", "key9"}, "9"},
        {KeypadMember::Idnoadd, nullptr, {"key5", "keyBack", "key6"}, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(input::keypadName(c.member).toStdString() + " [" +
                     (c.before ? c.before : "16 blanks") + "]");
        openPad(c.member);
        if (c.before)
            pad->box()->setText(QString::fromLatin1(c.before));
        else
            EXPECT_EQ(pad->box()->text(), QString(16, u' '));
        // An initializer_list cannot be made from a vector, so the row's keys are pressed in one
        // call each.
        for (const char* k : c.keys)
            keys({k});
        EXPECT_EQ(pad->box()->text(), QString::fromLatin1(c.after));
        // After each row the focus is in the box with the cursor at the end, so typing on the
        // physical keyboard carries on where the keys stopped.
        EXPECT_TRUE(pad->box()->hasFocus());
        EXPECT_EQ(pad->box()->cursorPosition(), pad->box()->text().size());
    }
}

TEST_P(Keypads, NumberBoxesTakeNoMoreThanTheirFieldHolds)
{
    // The card number field holds 20 characters, the buyer number 10: keys and typing
    // both stop there.
    const std::pair<KeypadMember, int> cases[] = {{KeypadMember::Idnoadd, 20},
                                                  {KeypadMember::Idnoadd3, 10}};
    for (const auto& [member, limit] : cases) {
        SCOPED_TRACE(input::keypadName(member).toStdString());
        vars = {};
        openPad(member);
        // Three presses more than fit: 23 for the card number, 13 for the buyer number. The
        // surplus must be dropped without disturbing the digits already there. The 16 opening
        // blanks use up none of the room, as the first key trims them.
        for (int i = 0; i < limit + 3; ++i)
            keys({"key7"});
        EXPECT_EQ(pad->box()->text(), QString(limit, u'7'));
        // One place is left free, so of the typed "234" just the 2 gets in: 19 ones and a 2 for
        // the card number.
        pad->box()->setText(QString(limit - 1, u'1'));
        pad->box()->setFocus();
        // Moves the cursor behind the text without selecting it, so that the typed digits are
        // appended.
        pad->box()->end(false);
        QTest::keyClicks(pad->box(), QStringLiteral("234"));
        EXPECT_EQ(pad->box()->text(), QString(limit - 1, u'1') + u'2');
        keys({"keyOk"});
        EXPECT_EQ(vars.cIdno, QString(limit - 1, u'1') + u'2');
    }
}

// A setting that is blank, zero, negative or no number falls back to the key's default, here 10;
// others are trimmed for the caption. The sum shown is whole. The 2.5 row tells ways of rounding
// apart: 7.6 + 2.5 = 10.1 would round to 10, but 11 is expected, as 8 + 2.5 = 10.5 rounded up
// gives.
TEST_P(Keypads, QuickAddKeysTakeCaptionsAndStepsFromTheSettings)
{
    // Each row: the setting of key 5, its caption, and what +step makes of 7.6 typed.
    struct Case {
        const char* setting;
        const char* caption;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"     ", "+10", "18"}, {"00000", "+10", "18"},  {"0", "+10", "18"},
        {"-50  ", "+10", "18"}, {"2.5  ", "+2.5", "11"}, {" 20  ", "+20", "28"},
        {"abc  ", "+10", "18"}, {"1.4  ", "+1.4", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        set(marks::keypad_add5, c.setting);
        openPad(KeypadMember::Priceadd2);
        EXPECT_EQ(pad->key("keyAdd5")->text(), QString::fromLatin1(c.caption));
        EXPECT_TRUE(pad->key("keyAdd5")->isVisible());
        typeIn(1, QStringLiteral("7.6"));
        keys({"keyAdd5"});
        EXPECT_EQ(pad->box()->text(), QString::fromLatin1(c.after));
    }
    set(marks::keypad_add5, "     ");

    // The defaults of the six keys and their steps added one after another.
    openPad(KeypadMember::Priceadd);
    // Key 5 shows its default here because its setting was blanked again after the loop.
    QStringList captions;
    for (int k = 1; k <= 6; ++k)
        captions << pad->key(QStringLiteral("keyAdd%1").arg(k))->text();
    EXPECT_EQ(captions, (QStringList{"+1000", "+500", "+100", "+50", "+10", "+5"}));
    // 1000 + 500 + 100 + 50 + 10 + 5 = 1665, with the untouched box counting as 0.
    keys({"keyAdd1", "keyAdd2", "keyAdd3", "keyAdd4", "keyAdd5", "keyAdd6"});
    EXPECT_EQ(pad->box()->text(), QStringLiteral("1665"));

    // A step is read at the press: a setting saved while the keypad is open counts at
    // once, while the caption stays as it was at the opening.
    set(marks::keypad_add1, "300  ");
    // 1665 + 300 = 1965; a step remembered from the opening would have given 2665.
    keys({"keyAdd1"});
    EXPECT_EQ(pad->box()->text(), QStringLiteral("1965"));
    EXPECT_EQ(pad->key("keyAdd1")->text(), QStringLiteral("+1000"));
    set(marks::keypad_add1, "     ");
}

// Clicking a key must not change which box is the target; only focusing the other box does.
TEST_P(Keypads, PricePointsKeysActOnTheBoxThatLastHadTheFocus)
{
    openPad(KeypadMember::Priceadd4);
    EXPECT_TRUE(pad->box(1)->text().isEmpty());
    EXPECT_TRUE(pad->box(2)->text().isEmpty());
    // No box has been focused by the test yet, so these digits show that the price box is the
    // target at the opening.
    keys({"key4", "key0"});
    pad->box(2)->setFocus();
    // Traced in the points box: 5, then 5 + 5 = 10, then backspace leaves 1. The price box keeps
    // its 40 meanwhile.
    keys({"key5", "keyAdd6", "keyBack"});
    EXPECT_EQ(pad->box(1)->text(), QStringLiteral("40"));
    EXPECT_EQ(pad->box(2)->text(), QStringLiteral("1"));
    pad->box(1)->setFocus();
    // Back in the price box the digit is appended to what was left there: 40 becomes 401.
    keys({"key1", "keyOk"});
    EXPECT_EQ(vars.nPrice, dec("401"));
    EXPECT_EQ(vars.nPtqty, dec("1"));
    EXPECT_TRUE(vars.lReturnmark);

    // Only the points box filled: the price comes back as 0, confirmed all the same.
    vars = {};
    // The 80 must not survive, as the untouched price box reads as 0. A cancel gives a price of 0
    // too, so lReturnmark is what tells a confirmed 0 from a cancel.
    vars.nPrice = dec("80");
    openPad(KeypadMember::Priceadd4);
    pad->box(2)->setFocus();
    keys({"key3", "keyOk"});
    EXPECT_EQ(vars.nPrice, Decimal());
    EXPECT_EQ(vars.nPtqty, dec("3"));
    EXPECT_TRUE(vars.lReturnmark);
}

// The opening quantity is rounded to a whole number, half upwards, but a typed one is not: 1.5 is
// answered as 1.5. The lower bound works in two places: the -1 key stops at 0, and 確定 turns a
// typed -4 into 0 although the box still shows -4.
TEST_P(Keypads, QuantityKeypadRoundsAndStaysAtZeroOrAbove)
{
    // Each row: the quantity it opens on, the keys (or typing), the box, the answer.
    struct Case {
        const char* name;
        // Handed over as the third argument; the quantity already in vars is not what the keypad
        // opens on.
        Decimal opened;
        std::vector<const char*> keys;
        // Typed after the keys of the row; nullptr means that nothing is typed.
        const char* typed;
        const char* box;
        const char* answer;
    };
    // +1 works on the rounded number: 2.5 is shown as 3 and becomes 4, not 3.5. Although the whole
    // text is selected at the opening, only a digit replaces it; backspace takes the last
    // character, so 25 becomes 2.
    const std::vector<Case> cases = {
        {"2.5 shows 3", dec("2.5"), {}, nullptr, "3", "3"},
        {"2.4 shows 2", dec("2.4"), {}, nullptr, "2", "2"},
        {"first digit replaces", dec("3"), {"key7"}, nullptr, "7", "7"},
        {"digits append after", dec("3"), {"key1", "key2"}, nullptr, "12", "12"},
        {"+1", dec("2.5"), {"keyPlus1"}, nullptr, "4", "4"},
        {"-1 to zero", dec("1"), {"keyMinus1"}, nullptr, "0", "0"},
        {"-1 on zero", dec("0"), {"keyMinus1"}, nullptr, "0", "0"},
        {"-1 on 5", dec("5"), {"keyMinus1", "keyMinus1"}, nullptr, "3", "3"},
        {"backspace", dec("25"), {"keyBack"}, nullptr, "2", "2"},
        {"typed negative", dec("3"), {}, "-4", "-4", "0"},
        {"typed decimals", dec("3"), {}, "1.5", "1.5", "1.5"},
        {"emptied", dec("3"), {"keyBack"}, nullptr, "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vars = {};
        // No row answers 9, so an answer that was not written would show.
        vars.lnTradeqty = dec("9");
        openPad(KeypadMember::Qtyadd, {113, 447, QVariant::fromValue(c.opened)});
        EXPECT_EQ(pad->box()->selectedText(), pad->box()->text()) << "all selected";
        EXPECT_TRUE(pad->box()->hasFocus());
        for (const char* k : c.keys)
            keys({k});
        if (c.typed)
            typeIn(1, QString::fromLatin1(c.typed));
        EXPECT_EQ(pad->box()->text(), QString::fromLatin1(c.box));
        keys({"keyOk"});
        EXPECT_EQ(vars.lnTradeqty, dec(c.answer));
    }
    // Placed by its first two arguments: top, then left.
    openPad(KeypadMember::Qtyadd, {113, 447, 1});
    // QPoint takes x first, hence the swapped order of the two numbers.
    EXPECT_EQ(pad->pos(), QPoint(447, 113));
}

// Kind 1 holds when no kind key is pressed, the last kind key wins over earlier ones, and a digit
// pressed afterwards leaves the kind alone.
TEST_P(Keypads, CardKindIsTheLastKindKeyPressed)
{
    struct Case {
        std::vector<const char*> keys;
        int kind;
    };
    const std::vector<Case> cases = {
        {{}, 1},           {{"keyKind3", "keyKind1"}, 1},
        {{"keyKind2"}, 2}, {{"keyKind4", "key1"}, 4},
        {{"keyKind5"}, 5}, {{"keyKind1", "keyKind3"}, 3},
    };
    for (const Case& c : cases) {
        vars = {};
        openPad(KeypadMember::Idnoadd, {10, 20});
        // The chosen kind is kept in the keypad and reaches vars only with 確定. It starts at 1 for
        // each opening, whatever the row before had chosen.
        EXPECT_EQ(pad->pendingCardtype(), 1);
        for (const char* k : c.keys)
            keys({k});
        keys({"keyOk"});
        EXPECT_EQ(vars.nCardtype, c.kind);
    }
    // 確定 before any digit answers the 16 blanks, which every caller reads as no entry.
    EXPECT_EQ(vars.cIdno, QString(16, u' '));
    // The kind keys' caption and the box's.
    openPad(KeypadMember::Idnoadd);
    QStringList captions;
    // Comparing the whole list also fixes the number of labels and the order in which they are
    // found.
    for (const QLabel* l : pad->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_EQ(captions, (QStringList{"卡    別", "No."}));
    EXPECT_EQ(pad->titleLabel(), nullptr);
}

// A cancel writes an empty answer, 0 or an empty text, into the member's own variables instead of
// leaving the caller's values. The card kind is the exception and stays.
TEST_P(Keypads, EachMemberAnswersItsCancel)
{
    // Every preset is something a cancel must visibly keep or overwrite.
    struct Case {
        KeypadMember member;
        // Runs after the cancel and looks only at the variables that the row's member answers
        // into.
        std::function<void(const KeypadVars&)> check;
    };
    const std::vector<Case> cases = {
        {KeypadMember::Priceadd, [](const KeypadVars& v) { EXPECT_EQ(v.nPrice, Decimal()); }},
        {KeypadMember::Priceadd2, [](const KeypadVars& v) { EXPECT_EQ(v.nPrice, Decimal()); }},
        {KeypadMember::Priceadd4,
         [](const KeypadVars& v) {
             EXPECT_EQ(v.nPrice, Decimal());
             EXPECT_EQ(v.nPtqty, Decimal());
             EXPECT_FALSE(v.lReturnmark);
         }},
        {KeypadMember::Qtyadd,
         [](const KeypadVars& v) {
             EXPECT_EQ(v.lnTradeqty, Decimal()) << "a cancel is no quantity to set";
         }},
        {KeypadMember::Idnoadd,
         [](const KeypadVars& v) {
             EXPECT_EQ(v.cIdno, QString());
             EXPECT_EQ(v.nCardtype, 4) << "the kind stays as the caller set it";
         }},
        {KeypadMember::Idnoadd3, [](const KeypadVars& v) { EXPECT_EQ(v.cIdno, QString()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(input::keypadName(c.member).toStdString());
        vars = {};
        vars.nPrice = dec("50");
        vars.nPtqty = dec("5");
        vars.lReturnmark = true;
        vars.lnTradeqty = dec("3");
        vars.cIdno = QStringLiteral("12345678");
        vars.nCardtype = 4;
        vars.nPtype = 2;
        // The same argument list serves all six members, including those that other tests open
        // without any arguments.
        openPad(c.member, {113, 447, 3});
        // Something is entered before the cancel, so the check also proves that the entry itself
        // is not answered.
        keys({"key8", "key1"});
        // Kind 2 is chosen in the keypad while the caller holds 4, so a kind written too early
        // would show.
        if (c.member == KeypadMember::Idnoadd)
            keys({"keyKind2"});
        keys({"keyCancel"});
        EXPECT_FALSE(pad->isVisible());
        // The qualified call reads the dialog's own result code, whatever a derived class may
        // declare under that name.
        EXPECT_EQ(pad->QDialog::result(), QDialog::Rejected);
        c.check(vars);
        EXPECT_EQ(vars.nPtype, 2) << "nothing else is touched";
    }
}

TEST_P(Keypads, OnlyOkAndCancelClose)
{
    vars.nPrice = dec("12");
    openPad(KeypadMember::Priceadd);
    EXPECT_FALSE(pad->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(pad->windowFlags() & Qt::FramelessWindowHint) << "the one with a title bar";
    EXPECT_EQ(pad->windowTitle(), QStringLiteral("輸入價格視窗"));
    // A QDialog by default rejects on Escape and hides on close(). Either would let the caller go
    // on without an answer from 確定 or cancel, so the keypad must stay open after both.
    QTest::keyClick(pad.get(), Qt::Key_Escape);
    EXPECT_TRUE(pad->isVisible());
    pad->close();
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(vars.nPrice, dec("12")) << "nothing assigned before a way out";

    // Two members are left out: Priceadd carries its title in the window frame, and Idnoadd has no
    // title label.
    const std::pair<KeypadMember, const char*> titles[] = {
        {KeypadMember::Priceadd2, "價格輸入視窗"},
        {KeypadMember::Priceadd4, "價格點數輸入視窗"},
        {KeypadMember::Qtyadd, "數量輸入視窗"},
        {KeypadMember::Idnoadd3, "統一編號輸入視窗"},
    };
    for (const auto& [member, title] : titles) {
        openPad(member);
        EXPECT_TRUE(pad->windowFlags() & Qt::FramelessWindowHint);
        ASSERT_NE(pad->titleLabel(), nullptr);
        EXPECT_EQ(pad->titleLabel()->text(), QString::fromUtf8(title));
        EXPECT_EQ(pad->formName(), QStringLiteral("idnoadd")) << "one adjust program";
    }
}

TEST_P(Keypads, OpenedByNameOnTheCallersVariables)
{
    // Registration ties the names to the keypads and has to come before the first opening by name.
    input::registerKeypads();
    // openKeypad returns only when the keypad has closed, so its keys must be pressed from inside.
    // The observer queues the clicks, and they run once the keypad's own event loop is turning.
    // Having the form as context drops them if it is destroyed first.
    framework::setOpenObserver([](framework::Stdforms& f) {
        QTimer::singleShot(0, &f, [&f] {
            auto* p = qobject_cast<Idnoadd*>(&f);
            ASSERT_NE(p, nullptr);
            // The quantity keypad gets +1 rather than a digit, because a digit would replace the
            // opening quantity and hide whether it arrived.
            if (p->member() == KeypadMember::Qtyadd)
                QTest::mouseClick(p->key("keyPlus1"), Qt::LeftButton);
            else
                QTest::mouseClick(p->key("key6"), Qt::LeftButton);
            QTest::mouseClick(p->key("keyOk"), Qt::LeftButton);
        });
    });
    KeypadVars v;
    // The 30 does not end up in the box: the single key 6 answers 6, not 306.
    EXPECT_TRUE(input::openKeypad(QStringLiteral("priceadd2"), v, {num("30")}));
    EXPECT_EQ(v.nPrice, Decimal(6));
    // The quantity did arrive: 2 + 1 = 3.
    EXPECT_TRUE(input::openKeypad(QStringLiteral("qtyadd"), v, {113, 447, num("2")}));
    EXPECT_EQ(v.lnTradeqty, Decimal(3));
    // Upper case on purpose: names are matched without regard to case.
    EXPECT_TRUE(input::openKeypad(QStringLiteral("IDNOADD3"), v));
    EXPECT_EQ(v.cIdno, QStringLiteral("6"));
    // A keypad that is not built says so and answers nothing.
    test::NotYetAvailableWatcher missing;
    EXPECT_FALSE(input::openKeypad(QStringLiteral("disadd9"), v));
    EXPECT_EQ(missing.shown, QStringList{QStringLiteral("disadd9")});
}

// keypadKeyboard blocks until the keyboard closes, so a timer polls for the keyboard and operates
// it. Closing it does not keep the old text: the field goes from "AB" to empty.
TEST_P(Keypads, KeyboardKeyWritesTheKeyboardsAnswerOrEmptyText)
{
    // The keyboard answered by its OK key after typing, or closed by its close key.
    struct Case {
        const char* name;
        bool ok;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"OK", true, "AB12"},
        {"closed", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit field;
        field.setText(QStringLiteral("AB"));
        QTimer timer;
        int ticks = 0;
        QString opened;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* kb = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget());
            if (!kb) {
                // Gives up polling after 300 ticks of 10 ms, about three seconds.
                if (++ticks > 300)
                    timer.stop();
                return;
            }
            // Stopped before anything is typed, so a further tick cannot enter the text a second
            // time.
            timer.stop();
            // Kept for the check after the call. It stays empty if no keyboard ever appeared, so
            // that case fails too.
            opened = kb->editBox()->text();
            kb->editBox()->end(false);
            QTest::keyClicks(kb->editBox(), QStringLiteral("12"));
            QTest::mouseClick(kb->key(c.ok ? 42 : 2), Qt::LeftButton);
        });
        timer.start();
        input::keypadKeyboard(&field);
        EXPECT_EQ(opened, QStringLiteral("AB"));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.result));
    }
}

// --------------------------------------------------------------------------- disadd

TEST_P(Keypads, DiscountKindKeysConfirmAndCancelKeepsTheKind)
{
    struct Case {
        std::vector<const char*> keys;
        const char* price;
        int kind;
    };
    const std::vector<Case> cases = {
        {{"key5", "keyKind1"}, "5", 1},
        {{"key9", "key0", "keyKind2"}, "90", 2},
        {{"key1", "key2", "key0", "keyBack", "keyKind3"}, "12", 3},
        {{"key1", "key5", "key0", "keyKind4"}, "150", 4},
        {{"keyKind2"}, "0", 2},
        {{"key7", "keyCancel"}, "0", 3}, // the caller's kind stays
    };
    for (const Case& c : cases) {
        vars = {};
        vars.nPrice = dec("1");
        vars.nPtype = 3;
        counter::Disadd d({QVariant::fromValue(&vars)});
        showAndActivate(d);
        EXPECT_TRUE(d.box()->text().isEmpty());
        // The last key of a row closes the dialog, so a kind key or the cancel key has to stand
        // last.
        for (const char* k : c.keys)
            QTest::mouseClick(d.key(QString::fromLatin1(k)), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(vars.nPrice, dec(c.price));
        EXPECT_EQ(vars.nPtype, c.kind);
    }
    // Opened without the caller's variables, which the dialog accepts.
    counter::Disadd d;
    showAndActivate(d);
    QTest::keyClick(&d, Qt::Key_Escape);
    d.close();
    EXPECT_TRUE(d.isVisible()) << "no way out but its keys";
    EXPECT_EQ(d.titleLabel()->text(), QStringLiteral("折扣輸入視窗"));
}

// --------------------------------------------------------------------------- dispoint

TEST_P(Keypads, PointDiscountDialogTurnsAmountsIntoPoints)
{
    // Each row: redemption settings, quantity decimals, the amount typed, the points shown.
    struct Case {
        const char* points;
        const char* amount;
        const char* qtyDecimals;
        const char* typed;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"100", "10", "0", "125", "1250"},
        {"5", "2", "1", "5", "13"},  // 12.5 shown and returned as 13
        {"0", "0", "0", "77", "77"}, // settings of 0 read as 1
        {"3", "1", "0", "1.5", "5"}, // 4.5 to the quantity decimals: 5
        {"100", "10", "0", "abc", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        set(marks::redeem_points, c.points);
        set(marks::redeem_amount, c.amount);
        set(marks::qty_decimals, c.qtyDecimals);
        // Drops the decimals held in the globals, so that the row works with the setting just
        // saved and not with that of the row before.
        core::globals().cqtydec.reset();
        counter::DispointVars v;
        // After the address of the results come the balance, the amount and the points. The
        // balance of 100000 is far above the points of every row, so none is refused.
        counter::Dispoint d({QVariant::fromValue(&v), num("100000"), num("0"), num("0")});
        showAndActivate(d);
        typeInto(d.amountField(), QString::fromLatin1(c.typed));
        // Leaving the field is what brings the points up to date before 確定 is pressed.
        QTest::keyClick(d.amountField(), Qt::Key_Tab);
        EXPECT_EQ(d.pointsField()->text(), QString::fromLatin1(c.shown));
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        EXPECT_EQ(v.nDispointmk, 1);
        EXPECT_EQ(v.nDispointqty, dec(c.shown));
        // The amount is returned as typed and not worked back from the rounded points: 1.5 stays
        // 1.5 although 5 points are taken.
        EXPECT_EQ(v.nPrice, keypadNumberOf(c.typed));
    }
    set(marks::qty_decimals, "0");
}

TEST_P(Keypads, PointDiscountDialogRefusesMorePointsThanTheBalance)
{
    set(marks::redeem_points, "100");
    set(marks::redeem_amount, "10");
    counter::DispointVars v;
    v.nPrice = dec("120");
    counter::Dispoint d({QVariant::fromValue(&v), num("1250"), num("120"), num("1200")});
    showAndActivate(d);
    EXPECT_EQ(d.balanceField()->text(), QStringLiteral("1250"));
    EXPECT_EQ(d.amountField()->text(), QStringLiteral("120"));
    EXPECT_EQ(d.pointsField()->text(), QStringLiteral("1200"));
    EXPECT_TRUE(d.balanceField()->isReadOnly());
    EXPECT_TRUE(d.pointsField()->isReadOnly());
    // Typed and confirmed at once: the points follow the amount all the same.
    typeInto(d.amountField(), QStringLiteral("130"));
    // 130 gives 130 × 100 / 10 = 1300 points, over the balance of 1250. The dialog opened on 1200,
    // which would pass, so the refusal proves that the points are worked out again before the
    // check.
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::pointsOverBalance)});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(v.nPrice, dec("120")) << "a refusal changes no result";
    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(v.nDispointmk, 0);
    // Unlike the keypads, this dialog leaves the caller's amount alone on a cancel instead of
    // writing 0.
    EXPECT_EQ(v.nPrice, dec("120"));
}

TEST_P(Keypads, PointDiscountKeyboardKeyFillsTheAmount)
{
    counter::DispointVars v;
    counter::Dispoint d({QVariant::fromValue(&v), num("500"), num("5"), num("500")});
    showAndActivate(d);
    int opened = 0;
    QTimer timer;
    timer.setInterval(10);
    // The click on the keyboard button blocks while the keyboard is open, so this slot has to
    // operate it from the keyboard's own event loop.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* kb = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget());
        if (!kb)
            return;
        ++opened;
        typeInto(kb->editBox(), QStringLiteral("3"));
        QTest::mouseClick(kb->key(42), Qt::LeftButton);
    });
    timer.start();
    d.amountField()->setFocus();
    QTest::mouseClick(d.keyboardButton(), Qt::LeftButton);
    timer.stop();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(d.amountField()->text(), QStringLiteral("3"));
    // The points follow the keyboard's answer without the field being left: 3 × 1 / 1 = 3 replaces
    // the 500 from the opening.
    EXPECT_EQ(d.pointsField()->text(), QStringLiteral("3")) << "settings 0 read as 1";
}

TEST_P(Keypads, Screenshots)
{
    // Without a target folder the test is skipped rather than failed.
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    for (KeypadMember m : {KeypadMember::Priceadd, KeypadMember::Priceadd2, KeypadMember::Priceadd4,
                           KeypadMember::Qtyadd, KeypadMember::Idnoadd, KeypadMember::Idnoadd3}) {
        openPad(m, {113, 447, num("2")});
        keys({"key1", "key2"});
        EXPECT_TRUE(framework::takeShot(pad.get(), input::keypadName(m)));
    }
    counter::Disadd d;
    showAndActivate(d);
    QTest::mouseClick(d.key(QStringLiteral("key9")), Qt::LeftButton);
    EXPECT_TRUE(framework::takeShot(&d, QStringLiteral("disadd")));
    set(marks::redeem_points, "100");
    set(marks::redeem_amount, "10");
    // No address of results is passed here, so the numbers start the list; the dialog copes with
    // both forms.
    counter::Dispoint p({num("1250.6"), num("120"), num("1200")});
    showAndActivate(p);
    EXPECT_TRUE(framework::takeShot(&p, QStringLiteral("dispoint")));
}

// Runs each test above once, on Sqlite. A further engine in Values would repeat them all.
INSTANTIATE_TEST_SUITE_P(Engines, Keypads, ::testing::Values(db::Engine::Sqlite), engineName);

} // namespace
} // namespace memberpos::test

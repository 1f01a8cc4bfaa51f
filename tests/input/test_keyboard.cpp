/*
 * Works the on-screen keyboard key by key and checks the text, the layout, the composition and the
 * answer. Keys are addressed by number, and the current layout decides what a number does, so the
 * order of presses matters. A keyboard shown directly is worked by the test itself; one opened in
 * a modal run needs a timer or an open observer set up beforehand to press its keys. Key 42
 * confirms and sets the answer, key 2 closes without one. The fixture supplies the words that the
 * Zhuyin look-up finds.
 */
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "input/keyboard.h"
#include "keyboard_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace memberpos;
using namespace memberpos::input;
using memberpos::test::showActive;
using memberpos::test::WordStore;
using text::Decimal;
using Layout = Kvkeyboard::Layout;

namespace {

// Key 31, for example, is A in upper case, 【 in the symbols and ㄇ in Zhuyin. A number without a
// key fails the test but returns only from this helper, so the caller goes on with its next line.
void press(Kvkeyboard& kb, int n)
{
    QAbstractButton* k = kb.key(n);
    ASSERT_NE(k, nullptr) << "key " << n << " of layout " << kb.layout();
    QTest::mouseClick(k, Qt::LeftButton);
}

// A layout key in the list changes the meaning of the numbers after it.
void pressAll(Kvkeyboard& kb, std::initializer_list<int> keys)
{
    for (int n : keys)
        press(kb, n);
}

// A count of 1 shows that a switch hid the old layout as well as showing the new one.
int visibleContainers(Kvkeyboard& kb)
{
    int n = 0;
    for (Layout l :
         {Kvkeyboard::UpperCase, Kvkeyboard::LowerCase, Kvkeyboard::Symbols, Kvkeyboard::Zhuyin})
        n += kb.container(l)->isVisible() ? 1 : 0;
    return n;
}

// The answer compared by kind: a number by its value, a date, or a text.
std::string describe(const QVariant& v)
{
    // The letter in front keeps the kinds apart: the number 13 gives "N 13", the text 13 gives "C
    // [13]". The brackets make blanks at the ends visible, and the blank date leaves nothing after
    // "D ".
    switch (keyboardValueType(v).unicode()) {
    case 'N':
        return "N " + v.value<Decimal>().toString();
    case 'D':
        return "D " + v.toDate().toString(Qt::ISODate).toStdString();
    default:
        return "C [" + v.toString().toStdString() + "]";
    }
}

// Answers the keyboard that the next modal run opens; a keyboard the action leaves open
// is closed, and nothing waits longer than a few seconds.
class KeyboardAnswer {
public:
    // Has to exist before the modal call and outlive it: that call holds up the test, and the
    // timer fires inside its event loop.
    explicit KeyboardAnswer(std::function<void(Kvkeyboard&)> action)
    {
        timer_.setInterval(10);
        // The timer is a member, so the connection and the captured this end together with the
        // object.
        QObject::connect(&timer_, &QTimer::timeout, [this, action] {
            auto* kb = qobject_cast<Kvkeyboard*>(QApplication::activeModalWidget());
            if (kb) {
                // Stopped before the action runs, because an action that processes events could
                // otherwise let the timer fire again and start it a second time.
                timer_.stop();
                action(*kb);
                // A keyboard left open here would keep the modal call, and with it the test, from
                // returning.
                if (kb->isVisible())
                    kb->reject();
            } else if (++ticks_ > 300) {
                // 300 ticks of 10 ms are about three seconds. Only the polling ends then, as there
                // is no keyboard to close.
                timer_.stop();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
    int ticks_ = 0;
};

class KeyboardTest : public ::testing::Test {
protected:
    // 馬 and 螞 share one reading, so ㄇㄚˇ finds two words, while ㄇㄚ without a tone also finds the
    // readings that go on with one.
    void SetUp() override
    {
        // Readings ㄇㄚ in four tones and the light one, and one of ㄇㄠ.
        store.addWord("媽", "ㄇㄚ");
        store.addWord("麻", "ㄇㄚˊ");
        store.addWord("馬", "ㄇㄚˇ");
        store.addWord("螞", "ㄇㄚˇ");
        store.addWord("罵", "ㄇㄚˋ");
        store.addWord("嗎", "ㄇㄚ˙");
        store.addWord("貓", "ㄇㄠ");
    }
    // The observer and the form name are not part of the fixture object and would outlive it. An
    // observer left behind would hold references to locals of a finished test.
    void TearDown() override
    {
        framework::setOpenObserver({});
        framework::unregisterForm("kvkeyboard");
    }
    WordStore store;
};

} // namespace

TEST_F(KeyboardTest, OpensOnTheValueAndAnswersItsKind)
{
    struct Case {
        const char* name;
        QVariant value;
        QString shown;
        QString typed; // typed on a hardware keyboard over the selected text; empty: none
        std::string answer;
    };
    // The answer is made from the text in the box, not from the value passed in: 12.5 opens as 13
    // and is confirmed as 13. The kind comes from the opening value, so "abc" typed over 7 is the
    // number 0, and 2024.02.31 typed over a date is the blank date.
    const Case cases[] = {
        {"0 shows an empty box and answers 0", QVariant(0), "", "", "N 0"},
        {"12.5 shows as 13 and comes back as 13", QVariant(12.5), "13", "", "N 13"},
        {"0.4 shows an empty box and comes back as 0", QVariant(0.4), "", "", "N 0"},
        {"halves away from zero", QVariant::fromValue(Decimal::parse("-2.5").value()), "-3", "",
         "N -3"},
        {"decimals typed are kept", QVariant(7), "7", "12.75", "N 12.75"},
        {"the leading number of a text", QVariant(7), "7", " 3.5kg", "N 3.5"},
        {"a text that is no number", QVariant(7), "7", "abc", "N 0"},
        {"blanks around a text go", QVariant("  AB  "), "AB", "", "C [AB]"},
        {"typed blanks around go too", QVariant("x"), "x", "  x y  ", "C [x y]"},
        {"the empty text", QVariant(QString()), "", "", "C []"},
        {"a date in the date layout", QVariant(QDate(2024, 5, 6)), "2024.05.06", "",
         "D 2024-05-06"},
        {"a date typed", QVariant(QDate(2024, 5, 6)), "2024.05.06", "2025.12.31", "D 2025-12-31"},
        {"text that is no date gives the blank date", QVariant(QDate(2024, 5, 6)), "2024.05.06",
         "2024.02.31", "D "},
        {"the blank date", QVariant(QDate()), "", "", "D "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kvkeyboard kb(c.value);
        ASSERT_TRUE(showActive(kb));
        EXPECT_EQ(kb.editBox()->text(), c.shown);
        EXPECT_EQ(kb.editBox()->selectedText(), c.shown); // all of it selected
        if (!c.typed.isEmpty())
            QTest::keyClicks(kb.editBox(), c.typed);
        // Typing alone sets no answer; retvalue has none until key 42 is pressed.
        EXPECT_FALSE(kb.retvalue().has_value());
        press(kb, 42);
        EXPECT_FALSE(kb.isVisible());
        ASSERT_TRUE(kb.retvalue().has_value());
        EXPECT_EQ(describe(*kb.retvalue()), c.answer);
    }
}

TEST_F(KeyboardTest, TheFormOpensOnTheUpperCaseLayoutAndClosesOnlyThroughItsKeys)
{
    Kvkeyboard kb(QStringLiteral("AB"));
    ASSERT_TRUE(showActive(kb));
    EXPECT_EQ(kb.windowTitle(), QStringLiteral("鍵盤輸入視窗"));
    EXPECT_TRUE(kb.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(kb.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(kb.pcondflag(), framework::kEditing);
    EXPECT_EQ(kb.layout(), Kvkeyboard::UpperCase);
    EXPECT_EQ(visibleContainers(kb), 1);
    EXPECT_FALSE(kb.candidateList()->isVisible());
    // Escape closes a plain QDialog, but here it must do nothing. The window has no close button
    // either, so key 2 is the way out without an answer.
    QTest::keyClick(kb.editBox(), Qt::Key_Escape);
    EXPECT_TRUE(kb.isVisible());
    press(kb, 2);
    EXPECT_FALSE(kb.isVisible());
    EXPECT_FALSE(kb.retvalue().has_value());
}

TEST_F(KeyboardTest, KeysTypeAtTheCaret)
{
    Kvkeyboard kb(QStringLiteral("  AB "));
    ASSERT_TRUE(showActive(kb));
    QLineEdit* e = kb.editBox();
    press(kb, 4); // replaces the selected value
    EXPECT_EQ(e->text(), "1");
    // Q gives "1Q", the caret steps back between the two characters, and the tilde lands there,
    // leaving the caret at position 2.
    pressAll(kb, {17, 60, 1}); // Q, caret left, "~"
    EXPECT_EQ(e->text(), "1~Q");
    press(kb, 56);
    EXPECT_EQ(e->text(), "1~ Q");
    press(kb, 3); // the character before the caret
    EXPECT_EQ(e->text(), "1~Q");
    EXPECT_EQ(e->cursorPosition(), 2);
    pressAll(kb, {61, 61, 44}); // past the end stays at the end
    EXPECT_EQ(e->text(), "1~QZ");
    // Start 1 and length 2 select "~Q" in "1~QZ", so deleting it leaves "1Z".
    e->setSelection(1, 2);
    press(kb, 3); // the selected text
    EXPECT_EQ(e->text(), "1Z");
    press(kb, 30);
    EXPECT_EQ(e->text(), "");
    EXPECT_TRUE(e->hasFocus());

    // 250 characters at most, whoever types.
    e->setText(QString(249, 'x'));
    // setText leaves the caret at the end. Key 4 fills the last free place and key 5 finds none.
    pressAll(kb, {4, 5});
    EXPECT_EQ(e->text(), QString(249, 'x') + "1");
    QTest::keyClicks(e, "yz");
    EXPECT_EQ(e->text().size(), Kvkeyboard::kMaxLength);
    press(kb, 54); // the symbol layout's ".tw" is refused whole as well
    press(kb, 62);
    EXPECT_EQ(e->text().size(), Kvkeyboard::kMaxLength);
    EXPECT_TRUE(e->text().endsWith('1'));
    // Never cut to fit: with room for one or two characters ".tw" is refused whole, and
    // it may replace a selection that makes room for it.
    for (int room : {1, 2}) {
        // A room of 2 means 248 characters, and 248 + 3 is over 250. The symbol layout chosen
        // above has to be showing still, since key 62 of the upper case layout switches to lower
        // case instead of typing.
        const QString before(Kvkeyboard::kMaxLength - room, 'x');
        e->setText(before);
        press(kb, 62);
        EXPECT_EQ(e->text(), before) << room;
    }
    e->setText(QString(Kvkeyboard::kMaxLength, 'x'));
    // Three characters go and three come, so the length stays at 250.
    e->setSelection(0, 3);
    press(kb, 62);
    EXPECT_EQ(e->text(), ".tw" + QString(Kvkeyboard::kMaxLength - 3, 'x'));
}

TEST_F(KeyboardTest, CharactersOfEachLayout)
{
    // A new keyboard shows upper case, so in the other cases the first key (62, 54 or 55) only
    // switches the layout, and the text starts with the second key.
    struct Case {
        const char* name;
        std::vector<int> keys;
        QString text;
    };
    const Case cases[] = {
        {"upper case",
         {4, 13, 14, 15, 16, 17, 26, 27, 28, 29, 31, 40, 41, 44, 50, 51, 52, 53, 59},
         "10-=@QP[]\\A;’ZM,./"
         "。"},
        {"lower case", {62, 17, 31, 44, 29, 4}, "qaz\\1"},
        {"symbols",
         {54, 4,  16, 17, 18, 21, 25, 26, 29, 31, 32, 33,
          34, 35, 36, 37, 38, 39, 41, 44, 49, 50, 53, 62},
         "!◆※▲|+70【】◎☆★♀♂÷46,。、3.tw"},
        {"Zhuyin: the keys that type", {55, 15, 16, 27, 28, 29, 41, 59, 1, 56}, "=@8906。~ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kvkeyboard kb(QString{});
        ASSERT_TRUE(showActive(kb));
        for (int n : c.keys)
            press(kb, n);
        EXPECT_EQ(kb.editBox()->text(), c.text);
        // Holds for Zhuyin too: the keys chosen there go straight to the edit box, whereas keys
        // such as 4 and 31 would add ㄅ and ㄇ to the composition.
        EXPECT_EQ(kb.composition().text(), QString());
    }
}

TEST_F(KeyboardTest, LayoutKeys)
{
    // Changing between upper and lower case keeps the selection, so the next character would still
    // replace AB. Switches out of the letters to another layout, or out of Zhuyin, drop it and put
    // the caret at 2.
    struct Case {
        const char* name;
        std::vector<int> keys; // from the opening, the value "AB" selected
        Layout layout;
        bool caretToEnd; // the selection dropped, the caret after "AB"
    };
    const Case cases[] = {
        {"upper 62: lower case", {62}, Kvkeyboard::LowerCase, false},
        {"lower 62: upper case", {62, 62}, Kvkeyboard::UpperCase, false},
        {"upper 54: symbols", {54}, Kvkeyboard::Symbols, true},
        {"upper 58: symbols", {58}, Kvkeyboard::Symbols, true},
        {"upper 55: Zhuyin", {55}, Kvkeyboard::Zhuyin, true},
        {"upper 57: Zhuyin", {57}, Kvkeyboard::Zhuyin, true},
        {"lower 54: symbols", {62, 54}, Kvkeyboard::Symbols, true},
        {"lower 57: Zhuyin", {62, 57}, Kvkeyboard::Zhuyin, true},
        {"Zhuyin 55: upper case", {55, 55}, Kvkeyboard::UpperCase, true},
        {"Zhuyin 57: upper case", {57, 57}, Kvkeyboard::UpperCase, true},
        {"Zhuyin 54: symbols", {55, 54}, Kvkeyboard::Symbols, true},
        {"Zhuyin 58: symbols", {55, 58}, Kvkeyboard::Symbols, true},
        {"Zhuyin 62 switches nothing", {55, 62}, Kvkeyboard::Zhuyin, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kvkeyboard kb(QStringLiteral("AB"));
        ASSERT_TRUE(showActive(kb));
        for (int n : c.keys)
            press(kb, n);
        EXPECT_EQ(kb.layout(), c.layout);
        EXPECT_EQ(visibleContainers(kb), 1);
        EXPECT_TRUE(kb.container(c.layout)->isVisible());
        // Zhuyin has an edit box width of its own. The cases 55, 55 and 57, 57 check that the
        // usual width comes back on leaving it.
        EXPECT_EQ(kb.editBox()->width(), c.layout == Kvkeyboard::Zhuyin
                                             ? Kvkeyboard::kEditWidthZhuyin
                                             : Kvkeyboard::kEditWidth);
        EXPECT_EQ(kb.editBox()->text(), "AB");
        EXPECT_EQ(kb.editBox()->hasSelectedText(), !c.caretToEnd);
        if (c.caretToEnd) {
            EXPECT_EQ(kb.editBox()->cursorPosition(), 2);
        }
    }

    // From the symbols, the switches that leave focus, caret and selection alone.
    const std::pair<int, Layout> fromSymbols[] = {{54, Kvkeyboard::UpperCase},
                                                  {55, Kvkeyboard::Zhuyin},
                                                  {58, Kvkeyboard::Zhuyin},
                                                  {59, Kvkeyboard::UpperCase},
                                                  {57, Kvkeyboard::Symbols}};
    for (const auto& [key, layout] : fromSymbols) {
        SCOPED_TRACE(key);
        Kvkeyboard kb(QStringLiteral("AB"));
        ASSERT_TRUE(showActive(kb));
        press(kb, 54);
        // Selected only after key 54, because that switch drops the selection itself. Selecting
        // just the A shows that the next key neither moves the caret nor selects everything again.
        kb.editBox()->setSelection(0, 1);
        press(kb, key);
        EXPECT_EQ(kb.layout(), layout);
        EXPECT_EQ(kb.editBox()->selectedText(), "A");
        EXPECT_EQ(kb.editBox()->text(), "AB");
    }

    // Caret to end drops the selection: the next character goes behind the value.
    Kvkeyboard kb(QStringLiteral(" AB "));
    ASSERT_TRUE(showActive(kb));
    pressAll(kb, {55, 59});
    EXPECT_EQ(kb.editBox()->text(), "AB。");
}

TEST_F(KeyboardTest, PasswordEntryIsMasked)
{
    Kvkeyboard kb(QStringLiteral("pw"), true);
    ASSERT_TRUE(showActive(kb));
    QLineEdit* e = kb.editBox();
    // Key 4 replaces the selected "pw" with 1, key 5 adds 2, key 62 switches to lower case and key
    // 17 types q.
    pressAll(kb, {4, 5, 62, 17});
    EXPECT_EQ(e->text(), "12q");
    EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_EQ(e->displayText(), "***");
    QStyleOptionFrame opt;
    opt.initFrom(e);
    // The mask character comes from the style and can differ between platforms, so the style hint
    // is asked for this very box as well.
    EXPECT_EQ(e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, e), int('*'));
    press(kb, 42);
    EXPECT_EQ(describe(*kb.retvalue()), "C [12q]");

    Kvkeyboard plain(QStringLiteral("pw"));
    EXPECT_EQ(plain.editBox()->echoMode(), QLineEdit::Normal);
}

TEST_F(KeyboardTest, ZhuyinCompositionAndCandidates)
{
    Kvkeyboard kb(QStringLiteral("AB"));
    ASSERT_TRUE(showActive(kb));
    press(kb, 55);
    pressAll(kb, {31, 11}); // ㄇ ㄚ
    EXPECT_EQ(kb.compositionBox()->text(), "ㄇㄚ");
    // ps(n) gives the nth symbol of the composition, and the empty text where there is none.
    EXPECT_EQ(kb.ps(1), "ㄇ");
    EXPECT_EQ(kb.ps(2), "ㄚ");
    EXPECT_EQ(kb.ps(3), "");
    EXPECT_EQ(kb.editBox()->text(), "AB"); // symbols never reach the edit box
    // Six words begin with ㄇㄚ but there are five boxes, so 螞 is left out. The order is not that of
    // addWord: 媽 was added first and comes fourth.
    const QStringList firstFive{"馬", "麻", "嗎", "媽", "罵"};
    for (int k = 1; k <= Kvkeyboard::kCandidates; ++k)
        EXPECT_EQ(kb.candidateBox(k)->text(), firstFive[k - 1]) << k;

    // Keys 63 to 67 take the words of boxes 1 to 5. Taking one also clears the composition and the
    // boxes, so the next symbol starts a new reading.
    press(kb, 64); // the second box, at the caret
    EXPECT_EQ(kb.editBox()->text(), "AB麻");
    EXPECT_EQ(kb.compositionBox()->text(), "");
    EXPECT_EQ(kb.ps(1), "");
    EXPECT_EQ(kb.candidateBox(1)->text(), "");

    // Backspace deletes in the edit box, never in the composition.
    pressAll(kb, {31, 3});
    EXPECT_EQ(kb.editBox()->text(), "AB");
    EXPECT_EQ(kb.compositionBox()->text(), "ㄇ");
    // A word goes in at the caret.
    pressAll(kb, {60, 11, 6}); // caret left; ㄚ ˇ
    EXPECT_EQ(kb.compositionBox()->text(), "ㄇㄚˇ");
    EXPECT_EQ(kb.candidateBox(1)->text(), "馬");
    EXPECT_EQ(kb.candidateBox(2)->text(), "螞");
    EXPECT_EQ(kb.candidateBox(3)->text(), "");
    press(kb, 63);
    EXPECT_EQ(kb.editBox()->text(), "A馬B");

    // Past four symbols only the box grows; the look-up stays on the first four.
    pressAll(kb, {31, 11, 6, 7, 9});
    // The look-up uses ㄇㄚˇˋ, which no word has, so the boxes are empty although ㄇㄚˇ alone finds 馬
    // and 螞.
    EXPECT_EQ(kb.compositionBox()->text(), "ㄇㄚˇˋˊ");
    EXPECT_EQ(kb.ps(4), "ˋ");
    EXPECT_EQ(kb.candidateBox(1)->text(), "");
    // Key 62 clears the composition and leaves the edit box.
    press(kb, 62);
    EXPECT_EQ(kb.compositionBox()->text(), "");
    EXPECT_EQ(kb.ps(1), "");
    EXPECT_EQ(kb.editBox()->text(), "A馬B");
    // An empty box types nothing but still clears; a layout switch keeps the composition.
    press(kb, 44); // ㄈ: no word
    EXPECT_EQ(kb.candidateBox(1)->text(), "");
    pressAll(kb, {54, 58});
    EXPECT_EQ(kb.compositionBox()->text(), "ㄈ");
    press(kb, 67);
    EXPECT_EQ(kb.compositionBox()->text(), "");
    EXPECT_EQ(kb.editBox()->text(), "A馬B");
}

TEST_F(KeyboardTest, CandidateListOfAllMatchingWords)
{
    // All of them are read ㄅㄚ, so the single symbol ㄅ is enough to find them. 叭 is added last but
    // listed third, so the list does not follow the order of adding.
    store.addWords("八巴吧爸把拔霸罷芭疤捌跋靶壩粑鈀叭", "ㄅㄚ"); // 17 words
    const QString inOrder = "八巴叭吧把拔爸芭疤捌跋靶罷霸壩粑鈀";
    Kvkeyboard kb(QStringLiteral("AB"));
    ASSERT_TRUE(showActive(kb));
    press(kb, 55);
    press(kb, 68); // nothing composed: nothing happens
    EXPECT_FALSE(kb.candidateList()->isVisible());
    press(kb, 4); // ㄅ
    press(kb, 68);
    ASSERT_TRUE(kb.candidateList()->isVisible());
    EXPECT_TRUE(kb.listMarker()->isVisible());
    // The model and the grid are used again after the list has been closed and reopened, so the
    // test relies on the keyboard keeping the same objects.
    QAbstractItemModel* m = kb.candidateGrid()->model();
    // 17 words in rows of 8 need 3 rows. Word n sits at row n / 8, column n % 8, so the last one,
    // n = 16, is alone in row 2 with seven blank cells after it.
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->columnCount(), 8);
    for (int n = 0; n < 17; ++n)
        EXPECT_EQ(m->index(n / 8, n % 8).data().toString(), inOrder.mid(n, 1)) << n;
    for (int c = 1; c < 8; ++c)
        EXPECT_EQ(m->index(2, c).data().toString(), "");
    EXPECT_EQ(kb.candidateGrid()->currentIndex().row(), 0);
    // The current row is coloured beyond the current cell; column 3 is a sample of it.
    EXPECT_EQ(m->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 255, 255));
    EXPECT_EQ(m->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));

    // Paging.
    QTest::mouseClick(kb.pagingButton("cpagedown.jpg"), Qt::LeftButton);
    EXPECT_EQ(kb.candidateGrid()->currentIndex().row(), 2);
    EXPECT_TRUE(kb.candidateGrid()->hasFocus());
    EXPECT_EQ(m->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 255, 255));
    QTest::mouseClick(kb.pagingButton("cpageup.jpg"), Qt::LeftButton);
    EXPECT_EQ(kb.candidateGrid()->currentIndex().row(), 0);
    QTest::mouseClick(kb.pagingButton("cpagenext.jpg"), Qt::LeftButton);
    EXPECT_EQ(kb.candidateGrid()->currentIndex().row(), 2);
    QTest::mouseClick(kb.pagingButton("cpageback.jpg"), Qt::LeftButton);
    EXPECT_EQ(kb.candidateGrid()->currentIndex().row(), 0);

    // Clearing the composition leaves the list open; the expand key closes it.
    press(kb, 62);
    EXPECT_TRUE(kb.candidateList()->isVisible());
    // Key 68 closes an open list even when nothing is composed, though it needs a composition to
    // open one.
    press(kb, 68);
    EXPECT_FALSE(kb.candidateList()->isVisible());
    EXPECT_FALSE(kb.listMarker()->isVisible());

    // A click on a cell types its word at the caret and closes the list.
    pressAll(kb, {60, 4, 68});
    ASSERT_TRUE(kb.candidateList()->isVisible());
    QTableView* grid = kb.candidateGrid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(m->index(2, 0)).center());
    EXPECT_EQ(kb.editBox()->text(), "A鈀B");
    EXPECT_TRUE(kb.editBox()->hasFocus());
    EXPECT_FALSE(kb.candidateList()->isVisible());
    EXPECT_FALSE(kb.listMarker()->isVisible());
    EXPECT_EQ(kb.compositionBox()->text(), "");
    // An empty cell types nothing and still closes the list.
    pressAll(kb, {4, 68});
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(m->index(2, 5)).center());
    EXPECT_EQ(kb.editBox()->text(), "A鈀B");
    EXPECT_FALSE(kb.candidateList()->isVisible());
    EXPECT_EQ(kb.compositionBox()->text(), "");

    // No match opens an empty list.
    pressAll(kb, {44, 68});
    EXPECT_TRUE(kb.candidateList()->isVisible());
    EXPECT_EQ(m->rowCount(), 0);
    // Confirmed first, so that the count below also covers anything written on closing.
    press(kb, 42);
    // The list was a scratch list: nothing reached the table.
    EXPECT_EQ(store.count("wordset8"), 0);
}

TEST_F(KeyboardTest, ClosingLeavesTheInputAsItWas)
{
    struct Case {
        const char* name;
        QChar type;
        QString field;
        std::vector<int> keys; // pressed in the keyboard; the last one closes it
        QString after;
        bool written;
    };
    // 12.50 keeps its digits when the keyboard is closed but becomes 13 when confirmed untouched,
    // since the box showed it rounded. In the last case key 4 types 1 over the whole date; that is
    // no date, so the field ends up empty and still counts as written.
    const Case cases[] = {
        {"closed: the text stays", 'C', "ABC", {4, 2}, "ABC", false},
        {"confirmed: the text is replaced", 'C', "ABC", {4, 42}, "1", true},
        {"closed: the number stays", 'N', "12.50", {4, 2}, "12.50", false},
        {"confirmed number: whole as it was shown", 'N', "12.50", {42}, "13", true},
        {"closed: the date stays", 'D', "2024.05.06", {30, 2}, "2024.05.06", false},
        {"confirmed date", 'D', "2024.05.06", {42}, "2024.05.06", true},
        {"a confirmed date that is none: the blank date", 'D', "2024.05.06", {4, 42}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto* field = new QLineEdit(&host);
        field->setText(c.field);
        ASSERT_TRUE(showActive(host));
        // Made anew in each round, because an answer stops its timer after the first keyboard it
        // meets.
        KeyboardAnswer answer([&c](Kvkeyboard& kb) {
            for (int n : c.keys)
                press(kb, n);
        });
        EXPECT_EQ(keyboardInto(field, c.type), c.written);
        EXPECT_EQ(field->text(), c.after);
    }

    // A password input is edited masked.
    QWidget host;
    auto* password = new QLineEdit(&host);
    password->setEchoMode(QLineEdit::Password);
    // Starts false, so the check below also fails if the handler did not run.
    bool masked = false;
    KeyboardAnswer answer([&masked](Kvkeyboard& kb) {
        masked = kb.editBox()->echoMode() == QLineEdit::Password;
        pressAll(kb, {4, 42});
    });
    EXPECT_TRUE(keyboardInto(password));
    EXPECT_TRUE(masked);
    EXPECT_EQ(password->text(), "1");
}

TEST_F(KeyboardTest, OpenedByName)
{
    registerKvkeyboard();
    struct Case {
        QVariant value;
        int lastKey;
        QString answer;
        bool mark;
    };
    const Case cases[] = {
        {QVariant(12.5), 42, "13", true},
        {QVariant(QStringLiteral(" AB ")), 42, "AB", true},
        {QVariant(QStringLiteral(" AB ")), 2, " AB ", false}, // what it was opened with
        {QVariant(QDate(2024, 5, 6)), 2, "2024.05.06", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected mark, so a handler that did not run cannot pass.
        bool mark = !c.mark;
        framework::setOpenObserver([&](framework::Stdforms& f) {
            // The zero timer puts the key press off until events are processed. With the form as
            // its context, the shot is dropped if the form is destroyed first.
            QTimer::singleShot(0, &f, [&f, &c, &mark] {
                auto* kb = qobject_cast<Kvkeyboard*>(&f);
                ASSERT_NE(kb, nullptr);
                press(*kb, c.lastKey);
                mark = kb->pshowmark;
                if (kb->isVisible())
                    kb->reject();
            });
        });
        // The answer comes back as text. Key 42 gives what the box held, trimmed or rounded; key 2
        // gives the opening value with the blanks around AB kept, and pshowmark is false.
        EXPECT_EQ(framework::openForm("kvkeyboard", {c.value}), c.answer);
        EXPECT_EQ(mark, c.mark);
    }
}

// Every page of the keyboard at the three screen layouts; the keyboard fits the smallest.
TEST_F(KeyboardTest, Pages)
{
    store.addWords("八巴吧爸把拔霸罷芭疤捌跋靶壩粑鈀叭", "ㄅㄚ");
    Kvkeyboard kb(QStringLiteral("會員 A123"));
    ASSERT_TRUE(showActive(kb));
    QWidget* panel = kb.findChild<QWidget*>("keyboardPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_LE(panel->width(), 1024);
    EXPECT_LE(panel->height(), 768 - 60);
    // A key lies wholly inside its parent if cutting its rectangle to the parent's changes
    // nothing. The numbers refer to the upper case layout, which a new keyboard shows.
    for (int n : {1, 2, 3, 30, 42, 43, 54, 55, 56, 57, 58, 59, 60, 61, 62})
        EXPECT_EQ(kb.key(n)->geometry().intersected(kb.key(n)->parentWidget()->rect()),
                  kb.key(n)->geometry())
            << n;
    framework::takeShots(&kb, "kvkeyboard-upper");
    // Each page is reached from the one before: 62 to lower case, 54 from there to the symbols, 58
    // on to Zhuyin. There 4 and 11 compose ㄅㄚ, so that key 68 has words to list.
    press(kb, 62);
    framework::takeShots(&kb, "kvkeyboard-lower");
    press(kb, 54);
    framework::takeShots(&kb, "kvkeyboard-symbols");
    pressAll(kb, {58, 4, 11});
    framework::takeShots(&kb, "kvkeyboard-zhuyin");
    press(kb, 68);
    framework::takeShots(&kb, "kvkeyboard-zhuyin-list");
    EXPECT_TRUE(kb.candidateList()->isVisible());
}

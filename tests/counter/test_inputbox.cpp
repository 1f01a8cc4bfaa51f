// The counter's input box driven through its widgets on both engines: goods typed or
// scanned in the item mode, the mode keys, the stop mark, the repeat notice, the keyboard
// key, and what an entry sends to the pole display (read at the far end of a pty pair).
#include "counter/messages.h"
#include "counter_fixture.h"
#include "framework/detailgrid.h"
#include "input/keyboard.h"
#include "members/lookup_messages.h"
#include "pole_fixture.h"

#include <QApplication>
#include <QTimer>

namespace memberpos::test {
namespace {

// Shared steps for the tests below. The members work on the form that openShown() opens, so a test
// calls it before enter(), itemMode() or lineCodes().
class InputBox : public CounterTest {
protected:
    counter::Output4& openShown()
    {
        // The form reference has to be returned in every case, so a failed show is recorded with
        // EXPECT; the fatal ASSERT macros work only in functions returning void.
        open();
        EXPECT_TRUE(showAndActivate(*form));
        return *form;
    }
    // Types an entry and ends it with Enter, as a cashier or a barcode scanner does.
    void enter(const QString& text)
    {
        QLineEdit* box = form->inputBox();
        typeInto(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void itemMode() { press("Container1"); }
    // Reads the open sale's lines from the form's own view, in row order, so a duplicate entry
    // shows up as a repeated code.
    std::vector<std::string> lineCodes() const
    {
        std::vector<std::string> out;
        db::View& l = form->lines();
        out.reserve(std::size_t(l.rowCount()));
        for (int i = 0; i < l.rowCount(); ++i)
            out.push_back(db::asText(l.valueAt(i, l.fieldIndex("goodno"))));
        return out;
    }
};

struct EntryCase {
    const char* name;
    const char* typed;
    // Empty when the entry must add no line.
    std::vector<std::string> lines; // the codes of the sale's lines afterwards
    std::vector<QString> messages;
};

TEST_P(InputBox, ItemModeFindsTheCodeFirstThenTheBarcode)
{
    // The barcode of A1 equals the code of the next goods, so the entry B2 matches both. A search
    // by barcode first would add A1 instead.
    addGoods(
        {.goodno = "A1", .goodname = "特級阿薩姆紅茶大杯", .listprice = "50", .gbarcode = "B2"});
    addGoods({.goodno = "B2", .goodname = "綠茶", .listprice = "30", .gbarcode = "4710001"});
    addGoods({.goodno = "S1",
              .goodname = "停售",
              .listprice = "10",
              .stopmark = 1,
              .gbarcode = "4719999"});
    openShown();
    itemMode();
    const QString noSuch = boxText(counter::msg::noSuchItem);
    const QString stopped = boxText(counter::msg::goodsStopped);
    const std::vector<EntryCase> cases = {
        {"the code of one, the barcode of another: the code wins", "B2", {"B2"}, {}},
        {"a barcode scanned, blanks around it", "  4710001 ", {"B2"}, {}},
        {"letters compare exactly", "a1", {}, {noSuch}},
        {"no quantity syntax", "2*A1", {}, {noSuch}},
        {"blanks only", "   ", {}, {}},
        {"a stopped goods by code", "S1", {}, {stopped}},
        {"a stopped goods by barcode", "4719999", {}, {stopped}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new sale, so lines of the case before are not counted. The
        // messages are dropped last, just before the entry, so shown() holds only what the entry
        // itself raised.
        form->newbtn();
        itemMode();
        forget();
        enter(QString::fromUtf8(c.typed));
        EXPECT_EQ(lineCodes(), c.lines);
        EXPECT_EQ(shown(), c.messages);
        // Trimmed because only blanks may remain in the box; the test does not demand a strictly
        // empty text.
        EXPECT_EQ(form->inputBox()->text().trimmed(), QString()) << "ready for the next entry";
    }

    // Two entries of one goods: two lines of quantity 1 with keys of their own; the current
    // line shows the whole name.
    form->newbtn();
    itemMode();
    enter(QStringLiteral("A1"));
    enter(QStringLiteral("A1"));
    db::View& l = form->lines();
    ASSERT_EQ(l.rowCount(), 2);
    EXPECT_EQ(db::asInt(l.valueAt(1, l.fieldIndex("line_no"))), 2);
    EXPECT_EQ(db::asInt(l.valueAt(1, l.fieldIndex("pkno"))), 2);
    EXPECT_EQ(decimalText(l, "tradeqty", 0), "1");
    EXPECT_EQ(box("Stextbox1"), QStringLiteral("特級阿薩姆紅茶大杯"));
    EXPECT_EQ(box("Stextbox2"), QStringLiteral("2"));
    EXPECT_EQ(box("Stextbox3"), QStringLiteral("105")) << "100 and 5% tax";
    EXPECT_EQ(form->focusWidget(), form->inputBox());
}

TEST_P(InputBox, ACodeTypedBeforeAModeKeyIsTakenInTheNewMode)
{
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    openShown();
    EXPECT_EQ(box("Stextbox5"), core::text(members::msg::modeCardSearch));
    // No mode key has been pressed yet, so this entry runs in the mode the form opens with.
    enter(QStringLiteral("G1"));
    EXPECT_TRUE(lineCodes().empty()) << "a card number, not a goods code";
    EXPECT_EQ(box("Stextbox5"), core::text(members::msg::modeCardSearch));

    // The text stays pending, without Enter, while the mode changes. Enter then has to look it up
    // as a goods code.
    typeInto(form->inputBox(), QStringLiteral("G1"));
    itemMode();
    EXPECT_EQ(form->inputBox()->text(), QStringLiteral("G1")) << "the mode key keeps the entry";
    QTest::keyClick(form->inputBox(), Qt::Key_Return);
    EXPECT_EQ(lineCodes(), std::vector<std::string>{"G1"});
    press("sr2");
    EXPECT_EQ(box("Stextbox5"), core::text(members::msg::modeMemberSearch));
}

TEST_P(InputBox, TheRepeatNoticeLooksAtStoredLinesOnly)
{
    addGoods({.goodno = "G1", .goodname = "年卡", .listprice = "10"});
    store->conn->exec("UPDATE goods SET repeat = 1");
    // Neither row may match the first two entries, made without a member: T1 has no member but
    // lies a day earlier, and T2 has the later date but belongs to M9. The second entry also shows
    // that the line just added to the open sale does not count.
    store->conn->exec("INSERT INTO opitem (tradeno, pkno, goodno, ctmno, tradedate) VALUES "
                      "('T1', 1, 'G1', '', '2024-05-19'), ('T2', 1, 'G1', 'M9', '2024-05-20')");
    openShown();
    itemMode();
    enter(QStringLiteral("G1"));
    enter(QStringLiteral("G1"));
    EXPECT_TRUE(shown().empty()) << "another day, another member, the open sale";
    // The sale's member, as the member identification leaves it on the header.
    form->header().setValue("ctmno", db::Value{std::string("M9")});
    // With M9 on the header, the stored line T2 now matches.
    enter(QStringLiteral("G1"));
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::boughtBefore)});
    forget();
    form->header().setValue("ctmno", db::Value{std::string()});
    // T3 differs from T1 only in its trade number and date, so the notice for a sale without a
    // member comes from the date.
    store->conn->exec("INSERT INTO opitem (tradeno, pkno, goodno, ctmno, tradedate) VALUES "
                      "('T3', 1, 'G1', '', '2024-05-20')");
    enter(QStringLiteral("G1"));
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::boughtBefore)});
    // Two silent entries and two with the notice make 4 lines.
    EXPECT_EQ(form->lines().rowCount(), 4) << "the notice keeps the line";
}

TEST_P(InputBox, TheKeyboardKeyWritesIntoTheBox)
{
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    openShown();
    itemMode();
    typeInto(form->inputBox(), QStringLiteral("G"));
    QString opened;
    QTimer poll;
    poll.setInterval(10);
    // The keyboard opens as a modal dialog inside press(), which therefore does not return until
    // it closes. The timer has to run beforehand, so that its ticks inside the dialog's event loop
    // can operate the keys. The cast gives null for no dialog or a different one, and that tick
    // does nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* k = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget())) {
            // Read before the new text is set. Were the dialog still open at a later tick, this
            // would pick up the G1 written below.
            opened = k->editBox()->text();
            k->editBox()->setText(QStringLiteral("G1"));
            QTest::mouseClick(k->key(42), Qt::LeftButton);
        }
    });
    poll.start();
    press("Image3");
    poll.stop();
    EXPECT_EQ(opened.trimmed(), QString()) << "the pending G was taken first, and refused";
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::noSuchItem)});
    // The keyboard only fills the box; the line is added by the Enter that follows.
    EXPECT_EQ(form->inputBox()->text(), QStringLiteral("G1"));
    QTest::keyClick(form->inputBox(), Qt::Key_Return);
    EXPECT_EQ(lineCodes(), std::vector<std::string>{"G1"});
}

MEMBERPOS_BOTH_ENGINES(InputBox);

// A 20-column pole display on serial port 2, the far end of a pty pair.
class InputBoxPole : public WithPole<InputBox> {
protected:
    void SetUp() override
    {
        WithPole::SetUp();
        // A skip or fatal failure in the base SetUp() ends only that function, so it is checked
        // here before the setting is written.
        if (IsSkipped() || HasFatalFailure())
            return;
        set(marks::cust_display_model, "1");
    }
};

TEST_P(InputBoxPole, AnUnknownCodeShowsTheLastLineAddedAgain)
{
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    addGoods({.goodno = "G2", .goodname = "綠茶", .listprice = "30", .gbarcode = "4710002"});
    openShown();
    itemMode();
    // One frame is 41 bytes: the form feed and two rows of 20 columns. Each frame is taken in
    // turn, since unread bytes would end up in the next comparison.
    EXPECT_EQ(take(41), "\x0C" + QByteArray(40, ' ')) << "the new sale clears the display";
    enter(QStringLiteral("G1"));
    EXPECT_EQ(take(41), QByteArray("\x0C") + "PRICE:            25" + "TOTAL:            25");
    enter(QStringLiteral("4710002"));
    // The second goods is found by its barcode; the total is 25 + 30 = 55.
    const QByteArray last = QByteArray("\x0C") + "PRICE:            30" + "TOTAL:            55";
    EXPECT_EQ(take(41), last);

    // The cashier puts the grid on the first line; the refusal still shows the line added
    // last, with the unchanged total.
    auto* grid = form->findChild<framework::Xbrowse*>(QStringLiteral("Xbrowse1"))->grid();
    const QModelIndex first = grid->model()->index(0, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
    // Fatal, because the checks below prove nothing unless the current line really has moved away
    // from the last one added.
    ASSERT_EQ(form->lines().position(), 0);
    forget();
    enter(QStringLiteral("4710009"));
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::noSuchItem)});
    EXPECT_EQ(take(41), last);
    EXPECT_EQ(form->lines().rowCount(), 2);
    EXPECT_EQ(box("Stextbox2"), QStringLiteral("2")) << "the current line is the last added";
    EXPECT_EQ(box("Stextbox3"), QStringLiteral("55"));
    // The refusal sends exactly one frame, with nothing after it.
    EXPECT_EQ(rest(), QByteArray());
}

MEMBERPOS_BOTH_ENGINES(InputBoxPole);

} // namespace
} // namespace memberpos::test

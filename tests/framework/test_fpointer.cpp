// The record navigator over a header view with its line view (phrase groups) and over a
// buffered table (shifts): moves, end-of-file messages and bells, button states, and
// rows that other workstations added or removed in the meantime.
#include "framework/settings_positions.h"
#include "toolbar_fixture.h"

#include <QSignalSpy>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;
namespace marks = core::marks;

namespace {

// One digit per move button in the order top, back, next, end, with 1 for enabled. "0011"
// therefore means the first row, where top and back are off, and "1100" the last. The browse
// button is not part of it.
QString navStates(const Fpointer& p)
{
    QString s;
    for (const QToolButton* b : {p.topbtn, p.backbtn, p.nextbtn, p.endbtn})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Reads the rows the line view holds at this moment, without a query of its own, so a test sees
// whether the form itself brought the lines along with the header.
std::vector<std::string> shownPhrases(PhraseForm& f)
{
    std::vector<std::string> out;
    for (int i = 0; i < f.items->rowCount(); ++i)
        out.push_back(db::asText(f.items->valueAt(i, f.items->fieldIndex("phrasename"))));
    return out;
}

// A shown phrase form over a store with one header per name and one line under each: group "B"
// gets the phrase "B-1". The line's text thus tells which header it belongs to.
struct NavFixture {
    explicit NavFixture(std::vector<std::string> groups)
    {
        // The rows go in before the form is built, so its first read already finds them.
        for (const auto& g : groups) {
            store.addGroup(g);
            store.addPhrase(g, 1, g + "-1");
        }
        form = std::make_unique<PhraseForm>(*store.conn);
        // An EXPECT, because the fatal ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(showAndActivate(*form));
        // As after a save: every move offered.
        form->nav->onoffbtn(3);
    }
    // The store is declared before the form so that it is destroyed after it; the form works on
    // the store's connection to the end.
    ToolbarStore store;
    core::ScopedScriptedMessages msgs;
    std::unique_ptr<PhraseForm> form;
};

TEST(Fpointer, MovesOverTheHeadersAndTheLinesFollow)
{
    NavFixture n({"A", "B", "C"});
    PhraseForm& f = *n.form;
    QSignalSpy bells(f.nav, &Fpointer::bellRang);
    click(f.nav->nextbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("B"));
    EXPECT_EQ(shownPhrases(f), (std::vector<std::string>{"B-1"}));
    // B lies between two rows, so all four moves stay on offer.
    EXPECT_EQ(navStates(*f.nav), QStringLiteral("1111"));
    click(f.nav->endbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("C"));
    EXPECT_EQ(navStates(*f.nav), QStringLiteral("1100"));
    click(f.nav->backbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("B"));
    click(f.nav->topbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("A"));
    EXPECT_EQ(shownPhrases(f), (std::vector<std::string>{"A-1"}));
    EXPECT_EQ(navStates(*f.nav), QStringLiteral("0011"));
    EXPECT_TRUE(n.msgs->empty());
    // Arriving at the first or last row is not an error. The bell and the message are kept for a
    // move that finds no further row.
    EXPECT_EQ(bells.count(), 0);
    EXPECT_EQ(f.nav->nextbtn->shortcut(), QKeySequence(Qt::ALT | Qt::Key_K));
}

TEST(Fpointer, EndsOfTheFileRingAndSayWhereTheyStopped)
{
    // With a single row the first is also the last, so both ends can be tried without moving away.
    NavFixture n({"A"});
    PhraseForm& f = *n.form;
    QSignalSpy bells(f.nav, &Fpointer::bellRang);

    click(f.nav->topbtn);
    EXPECT_EQ(navStates(*f.nav), QStringLiteral("0011"));
    // Next finds no row after A, so it stays there, rings once and switches the buttons from the
    // first-row state to the last-row state.
    click(f.nav->nextbtn);
    ASSERT_EQ(n.msgs->shown().size(), 1u);
    EXPECT_EQ(n.msgs->last().text, QStringLiteral("已最後一筆"));
    EXPECT_EQ(n.msgs->last().title, QStringLiteral("訊息視窗"));
    EXPECT_EQ(bells.count(), 1);
    EXPECT_EQ(navStates(*f.nav), QStringLiteral("1100"));
    EXPECT_EQ(f.key->text(), QStringLiteral("A"));

    // 上筆 on the first row: the bell, the message, and the lines are read again.
    n.store.addPhrase("A", 2, "A-2");
    f.nav->onoffbtn(3);
    click(f.nav->backbtn);
    EXPECT_EQ(n.msgs->last().text, QStringLiteral("已最上一筆"));
    EXPECT_EQ(bells.count(), 2);
    EXPECT_EQ(navStates(*f.nav), QStringLiteral("0011"));
    // A-2 was stored after the form had read its lines, so it can appear here only through a fresh
    // read.
    EXPECT_EQ(shownPhrases(f), (std::vector<std::string>{"A-1", "A-2"}));
}

TEST(Fpointer, AnEmptyFileChangesNothing)
{
    NavFixture n({});
    PhraseForm& f = *n.form;
    QSignalSpy bells(f.nav, &Fpointer::bellRang);
    // The expected bell count differs by button: on an empty file only next rings, while all four
    // give the same message.
    struct Case {
        QToolButton* button;
        const char* text;
        int bells;
    } cases[] = {
        {f.nav->topbtn, "檔內無任何資料", 0},
        {f.nav->endbtn, "檔內無任何資料", 0},
        {f.nav->nextbtn, "檔內無任何資料", 1},
        {f.nav->backbtn, "檔內無任何資料", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        // The bell count starts again for each button, but the messages pile up over the loop and
        // are compared with the count taken before the click.
        bells.clear();
        const size_t before = n.msgs->shown().size();
        f.nav->onoffbtn(3);
        click(c.button);
        ASSERT_EQ(n.msgs->shown().size(), before + 1);
        EXPECT_EQ(n.msgs->last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(bells.count(), c.bells);
        // The buttons stay as onoffbtn(3) left them, since there is no row whose position could
        // decide their state.
        EXPECT_EQ(navStates(*f.nav), QStringLiteral("1111"));
    }
    EXPECT_EQ(n.msgs->shown().front().kind, core::MessageKind::Info);
}

// Other workstations add and remove headers between two moves: the moves find their
// place again by the key of the row that was current.
TEST(Fpointer, MovesFindTheirPlaceAfterChangesElsewhere)
{
    struct Case {
        const char* what;
        std::vector<std::string> groups;
        const char* from; // current row before the change
        const char* sql;  // the other workstation's change
        bool next;        // 下筆, else 上筆
        const char* lands;
        const char* message; // "" none
    } cases[] = {
        {"next after a removed row is the row after it",
         {"A", "B", "C", "D"},
         "B",
         "DELETE FROM phmst WHERE phmstno = 'B'",
         true,
         "C",
         ""},
        {"back from a removed row is the row before it",
         {"A", "B", "C", "D"},
         "C",
         "DELETE FROM phmst WHERE phmstno = 'C'",
         false,
         "B",
         ""},
        {"rows inserted before the current one",
         {"B", "C"},
         "B",
         "INSERT INTO phmst (phmstno) VALUES ('A')",
         true,
         "C",
         ""},
        {"the current row and all after it removed, next",
         {"A", "B", "C"},
         "B",
         "DELETE FROM phmst WHERE phmstno >= 'B'",
         true,
         "A",
         "已最後一筆"},
        {"the current row and all after it removed, back",
         {"A", "B", "C"},
         "B",
         "DELETE FROM phmst WHERE phmstno >= 'B'",
         false,
         "A",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store and form for each case, so that rows deleted in one are there again in the
        // next.
        NavFixture n(c.groups);
        PhraseForm& f = *n.form;
        // Walks forward to the starting row. A message would mean the end was reached without
        // finding it, and the ASSERT then stops a loop that would otherwise never finish.
        while (f.key->text() != QLatin1String(c.from)) {
            click(f.nav->nextbtn);
            ASSERT_TRUE(n.msgs->empty());
        }
        // The change bypasses the form, which still holds the removed or shifted rows when the
        // next click comes.
        n.store.other()->exec(c.sql);
        f.nav->onoffbtn(3);
        // With A, B, C and the form on B, removing B and C leaves only A. Next finds nothing
        // beyond B, reports the last row and lands on A; back also lands on A, but as an ordinary
        // move without a message.
        click(c.next ? f.nav->nextbtn : f.nav->backbtn);
        EXPECT_EQ(f.key->text(), QLatin1String(c.lands));
        EXPECT_EQ(shownPhrases(f), (std::vector<std::string>{std::string(c.lands) + "-1"}));
        if (*c.message) {
            ASSERT_FALSE(n.msgs->empty());
            EXPECT_EQ(n.msgs->last().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(n.msgs->empty()) << n.msgs->last().text.toStdString();
        }
    }
}

// A buffered table is not read again: the moves go over the rows it holds.
TEST(Fpointer, TableMasterMovesOverItsRows)
{
    ToolbarStore store;
    store.addShift("S1", "早班");
    store.addShift("S2", "晚班");
    core::ScopedScriptedMessages msgs;
    ShiftForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    f.nav->onoffbtn(3);
    // S0 sorts before S1 and is added after the form has opened. If the moves read the table
    // again, the top move below would land on S0 instead of S1.
    store.addShift("S0", "夜班");
    click(f.nav->nextbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("S2"));
    click(f.nav->topbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("S1"));
    // A move to the top switches the back button off, and a click on a disabled button does
    // nothing, so the moves are offered again first.
    f.nav->onoffbtn(3);
    click(f.nav->backbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("已最上一筆"));
}

TEST(Fpointer, CaptionsAndTheBrowseButtonFollowTheSettings)
{
    struct Case {
        char english;
        char hideBrowse;
        std::vector<const char*> captions;
        bool browseShown;
    } cases[] = {
        {'0', '0', {"首筆(&I)", "上筆(&J)", "下筆(&K)", "尾筆(&L)", "瀏灠(&M)"}, true},
        {'!', '!', {" Top(&I)", "Back(&J)", "Next(&K)", " End(&L)", "Brow(&M)"}, false},
    };
    for (const Case& c : cases) {
        ToolbarStore store;
        // The positions count from 1 while the mark strings are indexed from 0. Both marks are set
        // before the form is built, so that its toolbar finds them.
        core::globals()._xsysmark0[marks::english_ui.pos - 1] = QLatin1Char(c.english);
        core::globals()._xsysmark[marks::hide_browse_button.pos - 1] = QLatin1Char(c.hideBrowse);
        ShiftForm f(*store.conn);
        ASSERT_TRUE(showAndActivate(f));
        const QToolButton* all[] = {f.nav->topbtn, f.nav->backbtn, f.nav->nextbtn, f.nav->endbtn,
                                    f.nav->browbtn};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(all[i]->text(), QString::fromUtf8(c.captions[size_t(i)]));
        EXPECT_EQ(f.nav->browbtn->isVisible(), c.browseShown);
        // The class gives 瀏灠 no action.
        QSignalSpy refreshed(f.nav, &Fpointer::refreshRequested);
        // A hidden button cannot be clicked by a user, so the click is made only where the
        // settings show it.
        if (c.browseShown)
            click(f.nav->browbtn);
        EXPECT_EQ(refreshed.count(), 0);
        f.nav->onoffbtn(3);
        f.nav->onoffbtn(9); // any other mode changes nothing
        EXPECT_EQ(navStates(*f.nav), QStringLiteral("1111"));
    }
}

} // namespace

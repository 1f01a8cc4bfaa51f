// The member master driven through its widgets on both engines: numbering, the card opened
// with a new member in the member's own transaction, the card's end date following an
// edit, the copy of another member's contact data, the category and education lists, the
// pass code kept encrypted, and two workstations opening one card number at once.
#include "framework/fieldbinder.h"
#include "framework/lookupfields.h"
#include "framework/remarkbox.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "members/ctm_pickers.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "platform/db/tablehelpers.h"
#include "support/ctm_fixture.h"
#include "support/failing_connection.h"
#include "support/recorded_form.h"
#include "support/workstations.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;
using members::Ctm;

namespace {

// Goes through fromLatin1, so mark values given here must be plain ASCII. The tests set their
// marks before they open the form under test.
void setMark(const core::MarkPos& pos, const char* value)
{
    core::setMark(pos, QString::fromLatin1(value));
}

// Gives the fixture a suite name of its own. The tests are TEST_P, so they run through the
// instantiation near the end of this suite, and GetParam() tells which database engine a run uses.
class CtmForm : public CtmFixture {};

// --- numbering -------------------------------------------------------------------------------

struct NumberingCase {
    // Goes to SCOPED_TRACE, so a failure inside the shared loop shows which case it belongs to.
    const char* name;
    // Gets the fixture as an argument because the cases live outside the test body. An ASSERT that
    // fails in here returns from this function alone; the loop still goes on to the next case.
    std::function<void(CtmForm&)> run;
};

// Deletes before inserting, so the counter table holds exactly one row and counter() can read the
// first one without ordering.
void counterIs(CtmForm& t, const std::string& value)
{
    t.store->conn->exec("DELETE FROM seqno");
    t.store->conn->exec("INSERT INTO seqno (ctmseqno) VALUES (?)", {value});
}

// An empty table comes back as an empty string, which lets a case tell "no counter row was ever
// written" from a counter that holds a number.
std::string counter(CtmForm& t)
{
    const auto v = t.store->column("SELECT ctmseqno FROM seqno");
    return v.empty() ? std::string() : v.front();
}

// A generated number is the prefix mark followed by the counter's digits plus one. A counter of
// A00041 gives A00042 with prefix A and B00042 with prefix B. With ctm_no_mode set to 1 the number
// is typed instead. The cases don't build on each other, since the loop in the Numbering test
// gives each a new store.
const NumberingCase kNumbering[] = {
    {"new_shows_save_takes",
     [](CtmForm& t) {
         counterIs(t, "A00041");
         setMark(core::marks::ctm_no_prefix, "A");
         auto f = t.openCtm();
         click(f->toolbar1->newbtn);
         EXPECT_EQ(f->ctmno->text(), QStringLiteral("A00042"));
         EXPECT_TRUE(f->ctmno->text1()->isReadOnly()) << "a generated number is not typed";
         // The number on screen is a preview. The counter moves at the save, which is why the same
         // query expects A00042 further down.
         EXPECT_EQ(counter(t), "A00041") << "New only looks";
         typeInto(f->ctmname->text1(), QStringLiteral("王"));
         click(f->toolbar1->savebtn);
         ASSERT_EQ(f->pcondflag(), framework::kBrowsing);
         EXPECT_EQ(counter(t), "A00042");
         // rows() joins columns with a bar and rows with a semicolon. Both dates are expected to
         // be the fixture's working day, although neither was typed.
         EXPECT_EQ(t.rows("SELECT ctmno, ctmname, datadate, editdate FROM ctm"),
                   "A00042|王|2024-05-20|2024-05-20");
     }},
    {"undo_takes_none",
     [](CtmForm& t) {
         counterIs(t, "A00041");
         setMark(core::marks::ctm_no_prefix, "A");
         auto f = t.openCtm();
         click(f->toolbar1->newbtn);
         click(f->toolbar1->undobtn);
         EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
         EXPECT_EQ(counter(t), "A00041");
         // A second New after the undo offers A00042 again, which shows that the abandoned entry
         // left no gap in the numbering.
         click(f->toolbar1->newbtn);
         EXPECT_EQ(f->ctmno->text(), QStringLiteral("A00042"));
         EXPECT_EQ(t.column("SELECT count(*) FROM ctm"), std::vector<std::string>{"0"});
     }},
    {"refused_card_burns_a_number",
     [](CtmForm& t) {
         // The first save takes A00042 and is refused because of the card. The counter keeps that
         // step, so the second save of the same entry takes A00043 and no number is handed out
         // twice.
         counterIs(t, "A00041");
         setMark(core::marks::ctm_no_prefix, "A");
         setMark(core::marks::new_ctm_opens_card, "1");
         // Lost or not, an opened card of that number refuses the member's card.
         t.store->conn->exec("INSERT INTO vipcnast (vipno, losemark) VALUES ('A00042', 1)");
         auto f = t.openCtm();
         click(f->toolbar1->newbtn);
         typeInto(f->ctmname->text1(), QStringLiteral("甲"));
         click(f->toolbar1->savebtn);
         ASSERT_FALSE(t.msgs->empty());
         // No card number was typed, so the member number A00042 stands in as the card number, and
         // that is the number the message names.
         EXPECT_EQ(t.msgs->last().text, QStringLiteral("卡號: A00042已開卡，請確認!"));
         EXPECT_EQ(f->pcondflag(), framework::kAdding);
         EXPECT_EQ(f->ctmno->text(), QStringLiteral("A00042")) << "the number taken is shown";
         EXPECT_EQ(f->ctmname->text(), QStringLiteral("甲"));
         EXPECT_EQ(counter(t), "A00042");
         // A card number of its own gets the member past the clash: the card is now V1, and A00042
         // is no longer asked for.
         typeInto(f->vipno->text1(), QStringLiteral("V1"));
         click(f->toolbar1->savebtn);
         ASSERT_EQ(f->pcondflag(), framework::kBrowsing);
         EXPECT_EQ(t.rows("SELECT ctmno, vipno FROM ctm"), "A00043|V1");
         // The first row is the card inserted by the case, still without a member. The second is
         // the one opened by the save, tied to the new number A00043.
         EXPECT_EQ(t.rows("SELECT vipno, ctmno FROM vipcnast ORDER BY vipno"), "A00042|;V1|A00043");
     }},
    {"prefix_B_after_A00041",
     [](CtmForm& t) {
         counterIs(t, "A00041");
         setMark(core::marks::ctm_no_prefix, "B");
         auto f = t.openCtm();
         click(f->toolbar1->newbtn);
         EXPECT_EQ(f->ctmno->text(), QStringLiteral("B00042"));
         // Saved with no name typed. The member row is still expected, so a blank name doesn't
         // stop a save, unlike the blank number in the last case.
         click(f->toolbar1->savebtn);
         EXPECT_EQ(t.column("SELECT ctmno FROM ctm"), std::vector<std::string>{"B00042"});
         // The counter stores the whole number with its prefix, so the new letter B replaces the A
         // kept there before.
         EXPECT_EQ(counter(t), "B00042");
     }},
    {"typed_existing_refused",
     [](CtmForm& t) {
         setMark(core::marks::ctm_no_mode, "1");
         t.addMember("T1", "舊");
         auto f = t.openCtm();
         click(f->toolbar1->newbtn);
         // With typed numbers New puts the cursor in the number box, where a generated number
         // would be read-only.
         EXPECT_TRUE(f->ctmno->text1()->hasFocus());
         // Enter alone brings on the duplicate check; no save is clicked. The refused number is
         // then cleared from the box so that it can't be saved by mistake.
         typeAndEnter(f->ctmno->text1(), QStringLiteral("T1"));
         ASSERT_FALSE(t.msgs->empty());
         EXPECT_EQ(t.msgs->last().text, QStringLiteral("此編號已存在檔內"));
         EXPECT_TRUE(f->ctmno->text().isEmpty());
         EXPECT_EQ(counter(t), "") << "typed numbers leave the counter alone";
     }},
    {"typed_blank_refused",
     [](CtmForm& t) {
         setMark(core::marks::ctm_no_mode, "1");
         auto f = t.openCtm();
         click(f->toolbar1->newbtn);
         typeInto(f->ctmname->text1(), QStringLiteral("無號"));
         // The blank number is caught at the save, since the number box was never left with Enter.
         // The form stays in adding mode with the typed name, and no row is written.
         click(f->toolbar1->savebtn);
         ASSERT_FALSE(t.msgs->empty());
         EXPECT_EQ(t.msgs->last().text, QStringLiteral("客戶代號無法為空白"));
         EXPECT_EQ(f->pcondflag(), framework::kAdding);
         EXPECT_EQ(f->ctmname->text(), QStringLiteral("無號"));
         EXPECT_EQ(t.column("SELECT count(*) FROM ctm"), std::vector<std::string>{"0"});
     }},
};

} // namespace

TEST_P(CtmForm, Numbering)
{
    for (const NumberingCase& c : kNumbering) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once before this body runs, so the loop first
        // closes that store and then opens a new one. The calls stay paired: the framework's own
        // TearDown closes the store of the last case. A case's form is gone by then, because it is
        // local to run().
        TearDown();
        SetUp();
        c.run(*this);
    }
}

// A new member opens and issues its card in its own save: the card carries the account
// logged in, the member's dates and base points, and the member number when no card
// number was typed (the member's own card field stays blank).
TEST_P(CtmForm, NewMemberOpensItsCardInTheSameSave)
{
    setMark(core::marks::new_ctm_opens_card, "1");
    setMark(core::marks::ctm_no_prefix, "C");
    setMark(core::marks::qty_decimals, "3");
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('S9', '業務甲')");
    auto f = openCtm();
    click(f->toolbar1->newbtn);
    typeInto(f->ctmname->text1(), QStringLiteral("新會員"));
    typeAndEnter(f->salesno->text1(), QStringLiteral("S9"));
    EXPECT_EQ(f->salesname->text(), QStringLiteral("業務甲"));
    typeInto(f->stdate->text1(), QStringLiteral("2024-06-01"));
    typeInto(f->enddate->text1(), QStringLiteral("2025-05-31"));
    typeInto(f->baspoint->text1(), QStringLiteral("12.5"));
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    // The empty field between the bars is the member's own card number. The salesperson typed, S9,
    // stays with the member, while the card below carries U01, the account logged in.
    EXPECT_EQ(rows("SELECT ctmno, vipno, salesno FROM ctm"), "C00001||S9");
    // The card's batvdate and eatvdate come from the member's stdate and enddate, and 12.5 must
    // arrive with its fraction. A new card starts with losemark and pointqty at 0.
    EXPECT_EQ(rows("SELECT datadate, vipno, ctmno, salesno, issueday, batvdate, eatvdate, "
                   "baspoint, losemark, pointqty, vipkind FROM vipcnast"),
              "2024-05-20|C00001|C00001|U01|2024-05-20|2024-06-01|2025-05-31|12.5|0|0|");
}

namespace {

// A store whose card writes fail, everything else going through.
class CardWritesFail : public FailingConnection {
public:
    using FailingConnection::FailingConnection;
    // Decides by the text of the statement: it must name vipcnast and contain INSERT or UPDATE in
    // capitals. Reads of the card table and writes to other tables go on to the real connection,
    // so a save can get as far as its card step before it fails.
    std::int64_t exec(std::string_view sql, const std::vector<db::Value>& params) override
    {
        // Thrown before the statement is forwarded, so the database never sees the card write.
        // What the test finds afterwards depends on the form undoing the member row it may already
        // have written.
        if (sql.find("vipcnast") != std::string_view::npos &&
            (sql.find("INSERT") != std::string_view::npos ||
             sql.find("UPDATE") != std::string_view::npos))
            throw db::DbError(db::DbError::Kind::Other, "card write refused (test)");
        return FailingConnection::exec(sql, params);
    }
};

} // namespace

// A card write that fails leaves neither the card nor the member, and the form keeps what
// was typed; an edit whose card change fails keeps the stored member as it was.
TEST_P(CtmForm, FailedCardWriteStoresNeitherRow)
{
    setMark(core::marks::new_ctm_opens_card, "1");
    setMark(core::marks::ctm_edit_updates_card, "1");
    addMember("E1", "原名");
    // The process connection replaced: the store's own handle goes with it.
    auto failing = std::make_unique<CardWritesFail>(store->open());
    // The raw pointer has to be taken before the move below, which hands ownership to the default
    // connection and leaves the unique_ptr empty. Helpers that use store->conn then work on the
    // same connection as the form.
    store->conn = failing.get();
    db::setDefaultConnection(std::move(failing));
    {
        // The form lives in a block of its own so that it is closed before the tables are read
        // below.
        auto f = openCtm();
        click(f->toolbar1->newbtn);
        typeInto(f->ctmname->text1(), QStringLiteral("不存"));
        click(f->toolbar1->savebtn);
        ASSERT_FALSE(msgs->empty());
        // Only the start of the message is compared, as the text may go on after it. The whole
        // message is printed if the check fails.
        EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功!")))
            << msgs->last().text.toStdString();
        EXPECT_EQ(f->pcondflag(), framework::kAdding);
        EXPECT_EQ(f->ctmname->text(), QStringLiteral("不存"));
        // Leaves the failed new entry, then moves to the first member. E1 is the one row in the
        // table, so the edit that follows is an edit of E1.
        click(f->toolbar1->undobtn);
        click(f->toolbar1->topbtn);
        click(f->toolbar1->editbtn);
        typeInto(f->ctmname->text1(), QStringLiteral("改名"));
        click(f->toolbar1->savebtn);
        // Still in editing mode means that the failed card update stopped the save. The stored
        // name is checked below to be 原名, not 改名.
        EXPECT_EQ(f->pcondflag(), framework::kEditing);
    }
    // These reads go through the failing connection too; they pass because a SELECT isn't refused.
    EXPECT_EQ(rows("SELECT ctmno, ctmname FROM ctm"), "E1|原名");
    EXPECT_EQ(column("SELECT count(*) FROM vipcnast"), std::vector<std::string>{"0"});
}

// With the card following the member, an edit moves the end date of the cards of the
// member's card number (the member number when it has none), and of no other card.
TEST_P(CtmForm, EditMovesTheCardsEndDate)
{
    setMark(core::marks::ctm_edit_updates_card, "1");
    addMember("M1", "甲");
    addMember("M2", "乙");
    // M1 gets card number V1 while M2 keeps none, so the two edits cover both ways of finding the
    // card.
    store->conn->exec("UPDATE ctm SET vipno = 'V1' WHERE ctmno = 'M1'");
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, eatvdate) VALUES "
                      "('V1', 'M1', '2024-01-01'), ('M2', 'M2', '2024-01-01'), "
                      "('V9', 'M1', '2024-01-01')");
    auto f = openCtm();
    // The first pass edits M1 and the Next at its end moves to M2 for the second pass. The two
    // dates differ so that each card shows which edit reached it.
    for (const char* end : {"2026-12-31", "2027-06-30"}) {
        click(f->toolbar1->editbtn);
        typeInto(f->enddate->text1(), QString::fromLatin1(end));
        click(f->toolbar1->savebtn);
        ASSERT_EQ(f->pcondflag(), framework::kBrowsing);
        click(f->toolbar1->nextbtn);
    }
    // V1 follows M1 through the member's card number, and M2 follows through the member number. V9
    // names M1 as its member but has another card number, so it keeps 2024-01-01: cards are
    // matched by card number, not by owner.
    EXPECT_EQ(rows("SELECT vipno, eatvdate FROM vipcnast ORDER BY vipno"),
              "M2|2027-06-30;V1|2026-12-31;V9|2024-01-01");
}

// Copying from another member takes its contact data and category and nothing else.
TEST_P(CtmForm, CopyFromAnotherMemberKeepsTheOwnFields)
{
    store->conn->exec(
        "INSERT INTO ctm (ctmno, ctmname, addressc, idno, attention, tel1, mobtel, fax1, email, "
        "areano, ctmkname, salesno, rem, birthdate, sex, vipno, ctmnamer) VALUES ('SRC', '來源', "
        "'台北市', 'A1', '聯絡', '02', '09', '03', 'a@b', '100', 'VIP', 'S1', '備', '1990-01-01', "
        "2, 'VSRC', '抬頭')");
    store->conn->exec("INSERT INTO ctm (ctmno, ctmname, birthdate, sex, vipno, ctmnamer) VALUES "
                      "('DST', '目的', '2000-02-02', 1, 'VDST', '自己')");
    // The program's own copy dialog: the source member's number typed, then OK.
    RecordedForm ctmcopy(QStringLiteral("ctmcopy"));
    // Runs when the form opens ctmcopy and plays the user's part in it. The cast to a reference
    // throws if another class of form turns up under that name.
    drivers["ctmcopy"] = [](framework::Stdforms& s) {
        auto& d = dynamic_cast<members::Ctmcopy&>(s);
        QTest::mouseClick(d.ctmno->text1(), Qt::LeftButton);
        typeInto(d.ctmno->text1(), QStringLiteral("SRC"));
        click(d.okImage);
    };
    // Opens the form on DST, checked on the next line, so that the copy has a member to write into
    // other than the source.
    auto f = openCtm({1, 2, QStringLiteral("DST")});
    ASSERT_EQ(f->ctmno->text(), QStringLiteral("DST"));
    click(f->copyImage);
    EXPECT_TRUE(ctmcopy.calls.isEmpty()) << "copies only while adding or editing";
    click(f->toolbar1->editbtn);
    click(f->copyImage);
    // Exactly one call: the click made while browsing opened nothing, and the one made while
    // editing opened the dialog.
    ASSERT_EQ(ctmcopy.calls.size(), 1);
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing);
    // The first twelve columns must come from SRC. The last four, birthdate, sex, vipno and
    // ctmnamer, must still be those of DST, which is why the two rows were given different values
    // there.
    EXPECT_EQ(rows("SELECT ctmname, addressc, idno, attention, tel1, mobtel, fax1, email, areano, "
                   "ctmkname, salesno, rem, birthdate, sex, vipno, ctmnamer FROM ctm WHERE "
                   "ctmno = 'DST'"),
              "來源|台北市|A1|聯絡|02|09|03|a@b|100|VIP|S1|備|2000-02-02|1|VDST|自己");
}

// The category and education pictures list the values in use: an empty list when every
// value is blank (OK changes nothing), "查無資料" and no list without members, and values
// that differ in letter case as two entries.
TEST_P(CtmForm, CategoryAndEducationLists)
{
    // One round of the category list: the members to store, the entries expected in the list, the
    // row to click and the text the category box should hold afterwards.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> members; // category, education
        QStringList listed;
        int pick; // -1: OK on the list
        QString category;
    };
    // In case_kept, gold occurs twice but is listed once, and Gold stands apart and sorts first.
    // Row 1 is therefore gold. The same row number picks univ from the education list, where the
    // blank value of the third member isn't listed.
    const Case cases[] = {
        {"all_blank", {{"", ""}, {"", ""}}, {}, -1, QStringLiteral("舊值")},
        {"no_members", {}, {}, -1, QStringLiteral("舊值")},
        {"case_kept",
         {{"gold", "Univ"}, {"Gold", "univ"}, {"gold", ""}},
         {QStringLiteral("Gold"), QStringLiteral("gold")},
         1,
         QStringLiteral("gold")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        int n = 0;
        for (const auto& [kind, edu] : c.members)
            addMember("K" + std::to_string(n++), "m", {}, {}, {}, {}, kind, edu);
        QStringList shown;
        // Both pickers share one driver. It holds shown and c by reference, which works because
        // the next round calls SetUp and sets new drivers before it opens a form.
        for (const char* picker : {"lookctmkname", "lookeundem"})
            drivers[QString::fromLatin1(picker)] = [&shown, &c](framework::Stdforms& s) {
                auto& p = static_cast<framework::Pickerform&>(s);
                auto* model = p.showgrid1()->model();
                // Emptied at each opening, so the education list read later in the round doesn't
                // add to the category entries.
                shown.clear();
                for (int r = 0; r < model->rowCount(); ++r)
                    shown << model->cellText(r, 0).trimmed();
                QTableView* grid = p.showgrid1()->grid1();
                if (c.pick < 0) {
                    QTest::mouseClick(p.showgrid1()->command1(), Qt::LeftButton);
                    return;
                }
                const QModelIndex at = model->index(c.pick, 0);
                // The click goes to the viewport because visualRect gives viewport coordinates and
                // the grid's cells take their mouse events there. A single click is enough to
                // choose the row and close the list.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(at).center());
            };
        auto f = openCtm();
        // Without members there is no row to edit, so the category box is made writable through
        // New.
        if (c.members.empty())
            click(f->toolbar1->newbtn);
        else
            click(f->toolbar1->editbtn);
        // An old value is put in first, so that "nothing chosen" can be told from a box that was
        // cleared.
        typeInto(f->ctmkname->text1(), QStringLiteral("舊值"));
        // Counted before the click, so the message checked below is known to come from this search
        // and not from an earlier step.
        const std::size_t before = msgs->shown().size();
        click(f->ctmknameSearch);
        if (c.members.empty()) {
            ASSERT_GT(msgs->shown().size(), before);
            EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
            EXPECT_FALSE(opened.contains(QStringLiteral("lookctmkname")));
        } else {
            EXPECT_EQ(shown, c.listed);
        }
        EXPECT_EQ(f->ctmkname->text(), c.category);
        if (QString::fromLatin1(c.name) == u"case_kept") {
            click(f->eundemSearch);
            EXPECT_EQ(shown, (QStringList{QStringLiteral("Univ"), QStringLiteral("univ")}));
            EXPECT_EQ(f->eundem->text(), QStringLiteral("univ"));
        }
    }
}

// The pass code is kept encrypted, shown masked and readable in its box, and survives an
// edit that leaves it alone.
TEST_P(CtmForm, PassCodeIsKeptEncrypted)
{
    setMark(core::marks::ctm_no_mode, "1");
    auto f = openCtm();
    click(f->toolbar1->newbtn);
    typeAndEnter(f->ctmno->text1(), QStringLiteral("P1"));
    typeInto(f->password->text1(), QStringLiteral("Secret-25"));
    // The echo mode masks what is drawn, but text() still returns the readable code, which is what
    // the checks further down compare.
    EXPECT_EQ(f->password->text1()->echoMode(), QLineEdit::Password);
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing);
    const std::string stored = column("SELECT password FROM ctm").front();
    // rfind with position 0 is a test for a prefix: it gives 0 when the text starts with enc1: and
    // npos otherwise. The next check makes sure that the typed code doesn't follow the prefix in
    // clear.
    EXPECT_EQ(stored.rfind("enc1:", 0), 0u) << stored;
    EXPECT_EQ(stored.find("Secret"), std::string::npos);
    click(f->toolbar1->editbtn);
    typeInto(f->ctmname->text1(), QStringLiteral("名"));
    click(f->toolbar1->savebtn);
    // Compares the whole stored string, so an edit that wrote the code back masked, in clear or
    // encrypted a second time would fail here.
    EXPECT_EQ(column("SELECT password FROM ctm").front(), stored);
    // A second form reads the row from the store, so the readable code it shows has been decrypted
    // and isn't left over from typing.
    auto again = openCtm({1, 2, QStringLiteral("P1")});
    EXPECT_EQ(again->password->text(), QStringLiteral("Secret-25"));
    // Both forms are closed before the row is changed behind them, so neither can hold the earlier
    // code.
    again.reset();
    f.reset();

    // A readable code of an older row is shown as it is and encrypted at the next save.
    store->conn->exec("UPDATE ctm SET password = 'old-code'");
    auto older = openCtm({1, 2, QStringLiteral("P1")});
    EXPECT_EQ(older->password->text(), QStringLiteral("old-code"));
    click(older->toolbar1->editbtn);
    // Nothing was typed between Edit and Save, so the save itself has to replace the readable code
    // with an encrypted one.
    click(older->toolbar1->savebtn);
    ASSERT_EQ(older->pcondflag(), framework::kBrowsing);
    const std::string rewritten = column("SELECT password FROM ctm").front();
    EXPECT_EQ(rewritten.rfind("enc1:", 0), 0u) << rewritten;
}

TEST_P(CtmForm, Screenshots)
{
    // Runs when a picture folder is set, and on SQLite alone, so the same pictures aren't taken a
    // second time for the other engine.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    setMark(core::marks::photo_wizard, "1");
    setMark(core::marks::ctm_barcode_export, "1");
    setMark(core::marks::cloud_member_wizard, "1");
    setMark(core::marks::cloud_member_send, "1");
    store->conn->exec(
        "INSERT INTO ctm (ctmno, ctmname, ctmnamer, ctmidno, tel1, mobtel, fax1, attention, email, "
        "areano, addressc, idno, birthdate, sex, blood, marrymk, ctmkname, eundem, salesno, vipno, "
        "stdate, enddate, baspoint, lastadd, datadate, editdate, rem) VALUES ('A00001', '王大同', "
        "'大同商行股份有限公司', '12345678', '02-23456789', '0912-345678', '02-23456780', "
        "'王小明', "
        "'wang@example.tw', '100', '臺北市中正區重慶南路一段122號', 'A123456789', '1980-03-15', 1, "
        "3, 1, '金卡會員', '大學', 'S01', 'V0000001', '2024-01-01', '2025-12-31', 100, "
        "'2024-05-01', '2024-01-01', '2024-05-20', '喜歡新品通知')");
    addMember("A00002", "李小美", "02-87654321", "", "", "1992-07-07", "一般會員", "碩士");
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('S01', '陳業務')");
    auto f = openCtm();
    // The callback lays the controls out again for the width and height of each shot.
    framework::takeShots(f.get(), QStringLiteral("ctm"),
                         [&f](int w, int h) { f->placeControls(w, h); });
    members::Ctmcopy copy(nullptr, {});
    framework::takeShots(&copy, QStringLiteral("ctmcopy"));
    members::Ctmsfmt q(nullptr, {QString()});
    framework::takeShots(&q, QStringLiteral("ctmsfmt"));
    framework::Pickerform seek(members::seekctmSpec(), {QString(10, ' '), 5, 20});
    framework::takeShots(&seek, QStringLiteral("seekctm"));
    db::Session scratch;
    // The list gets the fields of ctm, so the three pickers below find their columns in it. Its
    // name is whatever createTempCursor returns. The session is declared before the pickers and so
    // outlives them.
    const std::string list =
        scratch.createTempCursor("shotlist", store->conn->table("ctm")->fields);
    store->conn->exec("INSERT INTO " + list +
                      " (ctmno, ctmname, tel1, birthdate, addressc, ctmkname, eundem) SELECT "
                      "ctmno, ctmname, tel1, birthdate, addressc, ctmkname, eundem FROM ctm ORDER "
                      "BY ctmno");
    framework::Pickerform look(members::lookctmSpec(), {QString::fromStdString(list)});
    framework::takeShots(&look, QStringLiteral("lookctm"));
    framework::Pickerform kinds(members::lookctmknameSpec(), {QString::fromStdString(list)});
    framework::takeShots(&kinds, QStringLiteral("lookctmkname"));
    framework::Pickerform edu(members::lookeundemSpec(), {QString::fromStdString(list)});
    framework::takeShots(&edu, QStringLiteral("lookeundem"));
    // This form is opened by name, so its picture is taken from the driver. The reject()
    // afterwards closes it; without that, openForm would keep waiting for a user.
    drivers["scr_ctm"] = [](framework::Stdforms& w) {
        framework::takeShots(&w, QStringLiteral("scr_ctm"));
        w.reject();
    };
    framework::openForm(QStringLiteral("scr_ctm"), {}, f.get());
}

// Without this line the TEST_P bodies above would have no engine to run on.
MEMBERPOS_BOTH_ENGINES(CtmForm);

// ------------------------------------------------------------------ two workstations

namespace {

// Carries the worker's arguments from the parent test to the process it starts. In an ordinary run
// it is unset, the argument list is empty and the worker test skips itself.
const char* const kWorkerVariable = "MEMBERPOS_CTM_WORKER";

} // namespace

// Started by the test below as a workstation of its own: a new member whose card number
// is TWIN, saved when the go file appears.
TEST(CtmWorker, AddsAMemberWithTheCardWhenStartedAsAWorkstation)
{
    const QStringList args = workstationArguments(kWorkerVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of CtmWorkstations";
    // The first function fills in the form, the second prepares this process and the third adds to
    // the reported outcome. The worker is a separate process, so it has to set the card mark and
    // register the forms itself.
    addAsWorkstation<Ctm>(
        args,
        [&args](Ctm& f) {
            // args[5] is this workstation's member name. It differs from the shared card number
            // TWIN and is compared again below to see whether the typing survived.
            typeInto(f.ctmname->text1(), args[5]);
            typeInto(f.vipno->text1(), QStringLiteral("TWIN"));
        },
        {database::stDatabase(), database::mpDatabase()},
        [] {
            setMark(core::marks::new_ctm_opens_card, "1");
            members::registerMembersForms();
        },
        [&args](Ctm& f) {
            // Reports "|kept" when the form is still open for input with the name in place, as
            // after a refused save. A successful save returns to browsing and adds nothing, hence
            // the bare "saved" in the parent's list.
            return f.pcondflag() != framework::kBrowsing && f.ctmname->text() == args[5]
                       ? QStringLiteral("|kept")
                       : QString();
        });
}

// Built on StoreTest and not on the form fixture, because this process opens no member form; the
// workers do.
class CtmWorkstations : public StoreTest {};

// Two workstations save a new member with one card number at the same moment: one card is
// opened, the other save is refused with the card message and keeps what was typed.
TEST_P(CtmWorkstations, TwoOpeningOneCardNumberOpenItOnce)
{
    TestStore store(GetParam(), "cw");
    store.start({database::stDatabase(), database::mpDatabase()});
    QStringList outcomes;
    // A fatal failure inside the helper would return from the helper alone. The wrapper ends this
    // test too, so the outcomes aren't compared when the race didn't finish.
    ASSERT_NO_FATAL_FAILURE(
        raceTwoWorkstations(store, kWorkerVariable, "CtmWorker.*", QStringLiteral("站"), outcomes));
    // Either workstation may win, so the expected texts name neither of them, just one refusal and
    // one success.
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("refused|卡號: TWIN已開卡，請確認!|kept"),
                                     QStringLiteral("saved")}));
    EXPECT_EQ(store.column("SELECT count(*) FROM vipcnast WHERE vipno = 'TWIN'"),
              std::vector<std::string>{"1"});
    // One member, not two: the refused workstation's member row must not stay behind without its
    // card.
    EXPECT_EQ(store.column("SELECT count(*) FROM ctm"), std::vector<std::string>{"1"});
}

MEMBERPOS_BOTH_ENGINES(CtmWorkstations);

// The point-change note form driven through its widgets on both engines: the balance rule
// of new notes, edits and deletions (per-item balances on and off) checked against a
// recomputation of the same store, the card checks in their order, a write refused at each
// step, chip mode, the question after a new note, and two workstations on one card.
#include "members/settings_positions.h"
#include "points/settings_positions.h"
#include "points_fixture.h"

#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/remarkbox.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "members/chipcard.h"
#include "members/disppoint.h"
#include "points/chgpoint_form.h"
#include "points/messages.h"
#include "support/failing_connection.h"
#include "support/vpcd_card_fixture.h"
#include "support/workstations.h"

#include <QPushButton>

using namespace memberpos;
using namespace memberpos::test;
using points::Chgpoint;
namespace pmsg = points::msg;

namespace {

class NoteForm : public PointsFixture {
public:
    std::unique_ptr<Chgpoint> openNotes()
    {
        auto f = std::make_unique<Chgpoint>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // A new note typed and saved, "continue?" answered No.
    void addByForm(Chgpoint& f, const char* card, const char* points, const char* item)
    {
        click(f.toolbar1->newbtn);
        ASSERT_EQ(f.pcondflag(), framework::kAdding);
        typeAndEnter(f.vipno->text1(), QString::fromUtf8(card));
        typeInto(f.pointqty->text1(), QString::fromUtf8(points));
        if (*item)
            typeAndEnter(f.pgoodno->text1(), QString::fromUtf8(item));
        msgs->answer(core::kAnswerNo);
        click(f.toolbar1->savebtn);
    }
    // The balances and the non-zero per-item rows a recomputation of the whole member
    // range makes of the store.
    std::pair<std::string, std::string> recomputed(bool perItem)
    {
        EXPECT_EQ(points::recomputeBalances(*store->conn, {"", "~~~~~~~~~~"}, perItem),
                  points::RecomputeOutcome::Done);
        return {balances(), rows("SELECT vipno, goodno, pointqty FROM goodpoint WHERE pointqty "
                                 "<> 0 ORDER BY vipno, goodno")};
    }
};

// The balance rule: the stored note N1 (+5 on A, item G1) and its balances, then one
// action through the form. The balances agree with a recomputation of the same store.
TEST_P(NoteForm, BalanceRuleAgreesWithTheRecomputation)
{
    enum class Act { New, Edit, Delete };
    struct Case {
        const char* name;
        bool perItem;
        bool topup;
        Act act;
        const char* card;   // New, Edit: the card typed ("" keeps it)
        const char* points; // New, Edit ("" keeps them)
        const char* item;   // New, Edit ("" keeps it)
        const char* balances;
        const char* items;
        const char* notes;
        const char* recomputedItems; // with per-item balances on
    };
    const Case cases[] = {
        {"new on the same card", true, false, Act::New, "A", "3", "G1", "A|8;B|0", "A|G1|8",
         "C00001|A|M1|||3|G1|異動;N1|A|M1|||5|G1|異動", "A|G1|8"},
        {"new of 0 on a blank item", true, false, Act::New, "B", "0", "", "A|5;B|0", "A|G1|5;B||0",
         "C00001|B|M2|||0||異動;N1|A|M1|||5|G1|異動", "A|G1|5"},
        {"deduction past the balance", false, false, Act::New, "A", "-9", "", "A|-4;B|0", "A|G1|5",
         "C00001|A|M1|||-9||異動;N1|A|M1|||5|G1|異動", ""},
        {"edit 5 to 8 on the same card", true, false, Act::Edit, "", "8", "", "A|8;B|0", "A|G1|8",
         "N1|A|M1|||8|G1|異動", "A|G1|8"},
        {"edit to another card", true, false, Act::Edit, "B", "", "", "A|0;B|5", "A|G1|0;B|G1|5",
         "N1|B|M2|||5|G1|異動", "B|G1|5"},
        {"edit of the points item", true, false, Act::Edit, "", "", "G2", "A|5;B|0",
         "A|G1|0;A|G2|5", "N1|A|M1|||5|G2|異動", "A|G2|5"},
        {"item stored, per-item balances off", false, true, Act::Edit, "", "", "G2", "A|5;B|0",
         "A|G1|5", "N1|A|M1|||5|G2|異動", ""},
        {"delete", true, false, Act::Delete, "", "", "", "A|0;B|0", "A|G1|0", "", ""},
        {"delete, per-item balances off", false, false, Act::Delete, "", "", "", "A|0;B|0",
         "A|G1|5", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->conn->exec("DELETE FROM chgpoint");
        store->conn->exec("DELETE FROM goodpoint");
        addNote("N1", "A", 5, "G1", "2024-05-01", "M1");
        setBalance("A", 5);
        setBalance("B", 0);
        setItem("A", "G1", 5);
        setCounter("C00000");
        core::setMark(core::marks::chgpoint_no_prefix, QStringLiteral("C"));
        core::setMark(core::marks::point_balance_by, c.perItem ? QStringLiteral("1") : "0");
        core::setMark(core::marks::card_topup_wizard, c.topup ? QStringLiteral("1") : "0");
        auto f = openNotes();
        ASSERT_EQ(f->tradeno->text().trimmed(), QStringLiteral("N1"));
        EXPECT_EQ(f->pgoodno->isVisible(), c.perItem || c.topup);
        const auto before = msgs->shown().size();
        if (c.act == Act::New) {
            addByForm(*f, c.card, c.points, c.item);
        } else if (c.act == Act::Edit) {
            click(f->toolbar1->editbtn);
            ASSERT_EQ(f->pcondflag(), framework::kEditing);
            EXPECT_TRUE(f->tradeno->text1()->isReadOnly());
            if (*c.card)
                typeAndEnter(f->vipno->text1(), QString::fromUtf8(c.card));
            if (*c.points)
                typeInto(f->pointqty->text1(), QString::fromUtf8(c.points));
            if (*c.item)
                typeAndEnter(f->pgoodno->text1(), QString::fromUtf8(c.item));
            click(f->toolbar1->savebtn);
        } else {
            msgs->answer(core::kAnswerYes);
            click(f->toolbar1->delbtn);
        }
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing) << shown().join('|').toStdString();
        EXPECT_EQ(balances(), c.balances);
        EXPECT_EQ(items(), c.items);
        EXPECT_EQ(notes(), c.notes);
        for (auto i = before; i < msgs->shown().size(); ++i)
            EXPECT_NE(msgs->shown()[i].kind, core::MessageKind::Stop)
                << msgs->shown()[i].text.toStdString();
        f.reset();
        const auto again = recomputed(c.perItem);
        EXPECT_EQ(again.first, c.balances);
        if (c.perItem) {
            EXPECT_EQ(again.second, c.recomputedItems);
        }
    }
}

// The card checks in their order on the card in the field: not opened, lost (also when it
// has expired too), expired; a card whose last day is the business date, one without an
// end and one without an owner pass. A refused save keeps the state and takes no number.
TEST_P(NoteForm, CardChecksInOrder)
{
    addCard("L", "M1", "", "", "", 1);
    addCard("LE", "M1", "", "", "", 1);
    addCard("E", "M1");
    addCard("T", "M1");
    addCard("N");
    store->conn->exec("UPDATE vipcnast SET eatvdate = '2024-05-19' WHERE vipno IN ('LE', 'E')");
    store->conn->exec("UPDATE vipcnast SET eatvdate = '2024-05-20' WHERE vipno = 'T'");
    struct Case {
        const char* card;
        const core::Message* refusal; // nullptr: saved
        const char* owner;
    };
    const Case cases[] = {{"", &pmsg::cardNotOpened, ""},
                          {"L", &pmsg::cardLost, "M1"},
                          {"LE", &pmsg::cardLost, "M1"},
                          {"E", &pmsg::cardExpired, "M1"},
                          {"T", nullptr, "M1"},
                          {"A", nullptr, "M1"},
                          {"N", nullptr, ""}};
    setCounter("C00010");
    core::setMark(core::marks::chgpoint_no_prefix, QStringLiteral("C"));
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        auto f = openNotes();
        click(f->toolbar1->newbtn);
        if (*c.card)
            typeAndEnter(f->vipno->text1(), QString::fromUtf8(c.card));
        EXPECT_EQ(f->ctmno->text().trimmed(), QString::fromUtf8(c.owner));
        typeInto(f->pointqty->text1(), QStringLiteral("2"));
        msgs->answer(core::kAnswerNo);
        click(f->toolbar1->savebtn);
        if (c.refusal) {
            EXPECT_EQ(shown().last(), boxText(*c.refusal));
            EXPECT_EQ(f->pcondflag(), framework::kAdding);
            EXPECT_EQ(f->pointqty->text().trimmed(), QStringLiteral("2"));
            click(f->toolbar1->undobtn);
        } else {
            ++saved;
            EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
            EXPECT_EQ(shown().last(), boxText(pmsg::savedContinue));
        }
        EXPECT_EQ(counter(),
                  QStringLiteral("C%1").arg(10 + saved, 5, 10, QLatin1Char('0')).toStdString());
    }
    EXPECT_EQ(rows("SELECT vipno, ctmno, pointqty FROM chgpoint ORDER BY tradeno"),
              "T|M1|2;A|M1|2;N||2");
}

// A store that refuses the first write whose statement holds `failing`.
class RefusingConnection : public FailingConnection {
public:
    using FailingConnection::FailingConnection;
    std::string failing;
    std::int64_t exec(std::string_view sql, const std::vector<db::Value>& params) override
    {
        if (!failing.empty() && sql.find(failing) != std::string_view::npos) {
            failing.clear();
            throw db::DbError(db::DbError::Kind::Other, "write refused (test)");
        }
        return FailingConnection::exec(sql, params);
    }
};

// Each write of a save, an edit and a deletion refused in turn: the note and every
// balance stay as they were, the failure is said, and a number taken stays used.
TEST_P(NoteForm, AFailedWriteLeavesNoteAndBalances)
{
    enum class Act { New, Edit, Delete };
    struct Case {
        Act act;
        const char* failing;
        const core::Message* said;
    };
    const Case cases[] = {
        {Act::New, "INSERT INTO chgpoint", &pmsg::saveFailed},
        {Act::New, "UPDATE vipcnast", &pmsg::saveFailed},
        {Act::New, "goodpoint", &pmsg::saveFailed},
        {Act::Edit, "UPDATE chgpoint", &pmsg::saveFailed},
        {Act::Edit, "UPDATE vipcnast", &pmsg::saveFailed},
        {Act::Edit, "goodpoint", &pmsg::saveFailed},
        {Act::Delete, "DELETE FROM chgpoint", &pmsg::deleteFailed},
        {Act::Delete, "UPDATE vipcnast", &pmsg::deleteFailed},
        {Act::Delete, "goodpoint", &pmsg::deleteFailed},
    };
    core::setMark(core::marks::point_balance_by, QStringLiteral("1"));
    core::setMark(core::marks::chgpoint_no_prefix, QStringLiteral("C"));
    addNote("N1", "A", 5, "G1", "2024-05-01", "M1");
    setBalance("A", 5);
    setItem("A", "G1", 5);
    setCounter("C00000");
    auto refusing = std::make_unique<RefusingConnection>(store->open());
    RefusingConnection* r = refusing.get();
    store->conn = r;
    db::setDefaultConnection(std::move(refusing));
    const std::string before = balances() + "/" + items() + "/" + notes();
    int taken = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        auto f = openNotes();
        r->failing = c.failing;
        if (c.act == Act::New) {
            addByForm(*f, "A", "3", "G2");
            ++taken;
        } else if (c.act == Act::Edit) {
            click(f->toolbar1->editbtn);
            typeInto(f->pointqty->text1(), QStringLiteral("9"));
            typeAndEnter(f->pgoodno->text1(), QStringLiteral("G2"));
            click(f->toolbar1->savebtn);
        } else {
            msgs->answer(core::kAnswerYes);
            click(f->toolbar1->delbtn);
        }
        EXPECT_TRUE(r->failing.empty()) << "the write was never made";
        EXPECT_EQ(shown().last(), boxText(*c.said));
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
        EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("N1"));
        EXPECT_EQ(balances() + "/" + items() + "/" + notes(), before);
        EXPECT_EQ(counter(),
                  QStringLiteral("C%1").arg(taken, 5, 10, QLatin1Char('0')).toStdString());
    }
}

// "Y存檔完成,是否繼續": Yes starts the next note at once, with the next number shown; No
// stays on the saved note. An edit asks nothing.
TEST_P(NoteForm, ContinueAfterANewNote)
{
    core::setMark(core::marks::chgpoint_no_prefix, QStringLiteral("C"));
    setCounter("C00041");
    auto f = openNotes();
    click(f->toolbar1->newbtn);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00042"));
    EXPECT_EQ(f->source->text().trimmed(), QStringLiteral("異動"));
    EXPECT_EQ(f->datadate->text().trimmed(), QStringLiteral("2024-05-20"));
    typeAndEnter(f->vipno->text1(), QStringLiteral("A"));
    typeInto(f->pointqty->text1(), QStringLiteral("4"));
    msgs->answer(core::kAnswerYes);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(shown().last(), boxText(pmsg::savedContinue));
    ASSERT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00043"));
    EXPECT_TRUE(f->vipno->text().trimmed().isEmpty());
    typeAndEnter(f->vipno->text1(), QStringLiteral("B"));
    typeInto(f->pointqty->text1(), QStringLiteral("6"));
    msgs->answer(core::kAnswerNo);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00043"));
    EXPECT_EQ(balances(), "A|4;B|6");
    const auto asked = msgs->shown().size();
    click(f->toolbar1->editbtn);
    typeInto(f->pointqty->text1(), QStringLiteral("7"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(msgs->shown().size(), asked);
    EXPECT_EQ(balances(), "A|4;B|7");
}

// With no note, deleting and editing say so; deleting the old card's note of a transfer
// gives its points back to that card alone.
TEST_P(NoteForm, EmptyFileAndATransfersNote)
{
    {
        auto f = openNotes();
        click(f->toolbar1->delbtn);
        EXPECT_EQ(shown().last(), boxText(pmsg::noNoteLeft));
        click(f->toolbar1->editbtn);
        EXPECT_EQ(shown().last(), boxText(pmsg::nothingToEdit));
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    }
    store->conn->exec("INSERT INTO chgpoint (tradeno, vipno, ctmno, pointqty, source) VALUES "
                      "('A00042', 'A', 'M1', -30, '移轉')");
    store->conn->exec("INSERT INTO chgpoint (tradeno, vipno, ctmno, ovipno, octmno, pointqty, "
                      "source) VALUES ('A00043', 'B', 'M2', 'A', 'M1', 30, '移轉')");
    setBalance("A", 70);
    setBalance("B", 30);
    auto f = openNotes();
    ASSERT_EQ(f->tradeno->text().trimmed(), QStringLiteral("A00042"));
    msgs->answer(core::kAnswerYes);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(balances(), "A|100;B|30");
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("A00043"));
    // The note that names the old card changes only its own card.
    msgs->answer(core::kAnswerYes);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(balances(), "A|100;B|0");
    EXPECT_EQ(notes(), "");
}

const QString kShopKey = QStringLiteral("ShopKey-0001");
const QString kUid = QStringLiteral("01020304");
const char* const kChipCard = "67305985";

// Chip mode: the chip read puts the card in the reader into the card field; after a new
// note the card question, Yes writing the balance plus the note to the card, No leaving
// the card and the note's mark; a note can be neither edited nor deleted.
TEST_P(NoteForm, ChipMode)
{
    core::setMark(core::marks::chip_card_wizard, QStringLiteral("1"));
    core::setMark(core::marks::counter_card_machine, QStringLiteral("0"));
    core::setMark(core::marks::card_no_len, QStringLiteral("0"));
    core::setMark(core::marks::chip_card_key, kShopKey);
    core::setMark(core::marks::chgpoint_no_prefix, QStringLiteral("C"));
    setCounter("C00000");
    addCard(kChipCard, "M1");
    setBalance(kChipCard, 100);
    ChipReaderRig rig;
    rig.keyRecordSector(members::kDefaultMifareKey);
    rig.putRecord(members::getmd5encry(text::Decimal(100), kShopKey, kUid));
    ASSERT_TRUE(rig.insert());
    auto f = openNotes();
    EXPECT_TRUE(f->chipReadImage->isVisible());
    click(f->toolbar1->newbtn);
    click(f->chipReadImage);
    EXPECT_EQ(f->vipno->text().trimmed(), QString::fromLatin1(kChipCard));
    EXPECT_EQ(f->ctmno->text().trimmed(), QStringLiteral("M1"));
    EXPECT_TRUE(shown().last().contains(QStringLiteral("100"))) << shown().last().toStdString();
    typeInto(f->pointqty->text1(), QStringLiteral("25"));
    drivers["disppoint2"] = [](framework::Stdforms& s) {
        auto& d = dynamic_cast<members::Disppoint2&>(s);
        click(d.okButton());
    };
    msgs->answer(core::kAnswerYes)
        .answer(core::kAnswerYes /* the written message */)
        .answer(core::kAnswerNo);
    click(f->toolbar1->savebtn);
    EXPECT_TRUE(opened.contains(QStringLiteral("disppoint2")));
    const auto record = members::decodeRecord(rig.record(), kShopKey, kUid);
    EXPECT_EQ(record.balance(), text::Decimal(125));
    EXPECT_EQ(rows("SELECT tradeno, pointqty, sfailmk FROM chgpoint"), "C00001|25|0");
    // No to the card question: the card stays, the note is not marked.
    opened.clear();
    click(f->toolbar1->newbtn);
    typeAndEnter(f->vipno->text1(), QString::fromLatin1(kChipCard));
    typeInto(f->pointqty->text1(), QStringLiteral("5"));
    msgs->answer(core::kAnswerNo).answer(core::kAnswerNo);
    const int writes = rig.card.writes();
    click(f->toolbar1->savebtn);
    EXPECT_FALSE(opened.contains(QStringLiteral("disppoint2")));
    EXPECT_EQ(rig.card.writes(), writes);
    EXPECT_EQ(rows("SELECT tradeno, pointqty, sfailmk FROM chgpoint ORDER BY tradeno"),
              "C00001|25|0;C00002|5|0");
    EXPECT_EQ(balances(), std::string("67305985|130;A|0;B|0"));
    // Neither edited nor deleted.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(f->toolbar1->editbtn),
                               static_cast<QAbstractButton*>(f->toolbar1->delbtn)}) {
        msgs->answer(core::kAnswerYes);
        click(b);
        EXPECT_EQ(shown().last(), boxText(pmsg::chipNoEdit));
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    }
    EXPECT_EQ(rows("SELECT tradeno FROM chgpoint ORDER BY tradeno"), "C00001;C00002");
    EXPECT_EQ(balances(), std::string("67305985|130;A|0;B|0"));
}

// Two workstations saving a note on the same card at once end at the exact sum.
const char* const kWorker = "MEMBERPOS_CHGPOINT_WORKER";

TEST(NoteWorker, AddsANote)
{
    const QStringList args = workstationArguments(kWorker);
    if (args.isEmpty())
        GTEST_SKIP() << "run by the two-workstation test";
    core::globals()._xtoday = QDate(2024, 5, 20);
    addAsWorkstation<Chgpoint>(
        args,
        [&args](Chgpoint& f) {
            typeAndEnter(f.vipno->text1(), QStringLiteral("A"));
            typeInto(f.pointqty->text1(), args[5]);
        },
        {database::stDatabase(), database::mpDatabase()},
        [] {
            members::registerMembersForms();
            points::registerPointsForms();
            // "continue?" answered No: the worker ends on its saved note.
            dynamic_cast<core::ScriptedMessages&>(core::messageHandler()).answer(core::kAnswerNo);
        });
}

TEST_P(NoteForm, TwoWorkstationsOnOneCardEndAtTheSum)
{
    setBalance("A", 1);
    setCounter("C00000");
    core::setMark(core::marks::chgpoint_no_prefix, QStringLiteral("C"));
    QStringList outcomes;
    raceTwoWorkstations(*store, kWorker, "NoteWorker.AddsANote", QStringLiteral("30"), outcomes);
    ASSERT_EQ(outcomes.size(), 2);
    for (const QString& o : outcomes)
        EXPECT_EQ(o, QStringLiteral("saved|") + boxText(points::msg::savedContinue));
    EXPECT_EQ(balances(), "A|602;B|0");
    EXPECT_EQ(rows("SELECT pointqty FROM chgpoint ORDER BY pointqty"), "300;301");
    EXPECT_EQ(column("SELECT count(DISTINCT tradeno) FROM chgpoint"),
              std::vector<std::string>{"2"});
}

TEST_P(NoteForm, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    core::setMark(core::marks::point_balance_by, QStringLiteral("1"));
    addNote("C00001", "A", 20, "G1", "2024-05-01", "M1");
    store->conn->exec("INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, ovipno, octmno, "
                      "pointqty, source, remark) VALUES ('C00002', '2024-05-02', 'B', 'M2', 'A', "
                      "'M1', 15, '移轉', '移轉自 A')");
    auto f = openNotes();
    click(f->toolbar1->endbtn);
    framework::takeShots(f.get(), QStringLiteral("chgpoint"),
                         [&f](int w, int h) { f->placeControls(w, h); });
    drivers["scr_chgpoint"] = [](framework::Stdforms& w) {
        framework::takeShots(&w, QStringLiteral("scr_chgpoint"));
        w.reject();
    };
    framework::openForm(QStringLiteral("scr_chgpoint"), {}, f.get());
}

MEMBERPOS_BOTH_ENGINES(NoteForm);

} // namespace

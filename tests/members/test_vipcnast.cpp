// The card opening form, its query and the card pickers driven through their widgets on
// both engines: numbers refused blank and taken (also by two workstations at once), the
// end of validity from the start and the days, the new card of the member the form was
// opened for, the cards a delete must keep, the query's criteria, the pickers' start key
// and cancels, and the card-kind list.
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/simplecontrols.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "members/chipcard.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "platform/db/search.h"
#include "support/card_fixture.h"
#include "support/vpcd_card_fixture.h"
#include "support/workstations.h"

#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;
using members::Vipcnast;
using members::Vipcnastsfmt;

namespace {

class VipcnastForm : public CardFixture {
public:
    std::unique_ptr<Vipcnast> openCards(const QVariantList& args = {})
    {
        auto f = std::make_unique<Vipcnast>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    std::string memberCard(const std::string& ctmno)
    {
        const auto v = store->column("SELECT vipno FROM ctm WHERE ctmno = '" + ctmno + "'");
        return v.empty() ? "(none)" : v.front();
    }
};

// A blank number is refused at the save, a stored one when it is typed; a free number
// is stored with the business date as its record date.
TEST_P(VipcnastForm, NewCardNumberBlankOrTakenIsRefused)
{
    addCard("C1");
    auto f = openCards();
    click(f->toolbar1->newbtn);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(shown().last(), boxText(members::msg::vipnoMissing));
    typeAndEnter(f->vipno->text1(), QStringLiteral("C1"));
    EXPECT_EQ(shown().last(), QStringLiteral("此編號已存在檔內"));
    EXPECT_TRUE(f->vipno->text().trimmed().isEmpty());
    typeAndEnter(f->vipno->text1(), QStringLiteral("C2"));
    typeInto(f->vipname->text1(), QStringLiteral("新卡"));
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << shown().join('|').toStdString();
    EXPECT_EQ(rows("SELECT vipno, vipname, datadate FROM vipcnast ORDER BY vipno"),
              "C1||;C2|新卡|2024-05-20");
}

// Leaving the start date fills an open end date from the days; an end date already set
// and 0 days are left alone.
TEST_P(VipcnastForm, EndDateFromStartAndDays)
{
    struct Case {
        const char* end;
        const char* days;
        const char* expected;
    };
    const Case cases[] = {
        {"", "30", "2024-02-09"}, {"2024-12-31", "30", "2024-12-31"}, {"", "0", ""}};
    auto f = openCards();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + "/" + c.days);
        click(f->toolbar1->newbtn);
        typeInto(f->effday->text1(), QString::fromLatin1(c.days));
        if (*c.end)
            typeInto(f->eatvdate->text1(), QString::fromLatin1(c.end));
        typeAndEnter(f->batvdate->text1(), QStringLiteral("2024-01-10"));
        EXPECT_EQ(f->eatvdate->text().trimmed(), QString::fromLatin1(c.expected));
        click(f->toolbar1->undobtn);
    }
}

// Opened for a member, the new card becomes that member's card in the same save; a
// later card (after 新增, or another card edited) changes no member.
TEST_P(VipcnastForm, OnlyTheMembersNewCardBecomesItsCard)
{
    addMember("M1", "甲");
    addMember("M2", "乙");
    addMember("M3", "丙");
    addCard("Z9", "M3");
    auto f = openCards({12, 1, QStringLiteral("M1"), 1, 0});
    ASSERT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(f->ctmno->text().trimmed(), QStringLiteral("M1"));
    EXPECT_EQ(f->ctmname->text().trimmed(), QStringLiteral("甲"));
    typeAndEnter(f->vipno->text1(), QStringLiteral("N1"));
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << shown().join('|').toStdString();
    EXPECT_EQ(memberCard("M1"), "N1");

    // Another card edited without 新增: its member keeps its own current card.
    click(f->toolbar1->topbtn);
    ASSERT_EQ(f->vipno->text().trimmed(), QStringLiteral("Z9"));
    click(f->toolbar1->editbtn);
    typeInto(f->vipname->text1(), QStringLiteral("改名"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(memberCard("M3"), "");

    click(f->toolbar1->newbtn);
    typeAndEnter(f->vipno->text1(), QStringLiteral("N2"));
    typeAndEnter(f->ctmno->text1(), QStringLiteral("M2"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(memberCard("M2"), "");
    EXPECT_EQ(memberCard("M1"), "N1");
    EXPECT_EQ(rows("SELECT vipno, ctmno, vipname FROM vipcnast ORDER BY vipno"),
              "N1|M1|;N2|M2|;Z9|M3|改名");
}

// A member number with a blank head (a fresh shop's " 00001"), passed by the member form
// or typed as the screens show it, names its member.
TEST_P(VipcnastForm, AMemberWithABlankHeadIsNamed)
{
    addMember(" 00001", "甲");
    addMember(" 00002", "乙");
    auto f = openCards({12, 1, QStringLiteral(" 00001"), 1, 0});
    ASSERT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(f->ctmname->text().trimmed(), QStringLiteral("甲"));
    typeAndEnter(f->ctmno->text1(), QStringLiteral("00002"));
    EXPECT_EQ(f->ctmno->text(), QStringLiteral(" 00002"));
    EXPECT_EQ(f->ctmname->text().trimmed(), QStringLiteral("乙"));
}

// A card a member holds, with a balance or with point-change notes stays; any other card
// goes and the new last card is shown.
TEST_P(VipcnastForm, DeleteKeepsCardsInUse)
{
    struct Case {
        const char* name;
        std::function<void(VipcnastForm&)> setup;
        const core::Message* refusal;
    };
    const Case cases[] = {
        {"issued", [](VipcnastForm& t) { t.addCard("D1", "M1"); }, &members::msg::cardHeldByMember},
        {"a member's current card",
         [](VipcnastForm& t) {
             t.addCard("D1");
             t.store->conn->exec("INSERT INTO ctm (ctmno, vipno) VALUES ('M2', 'D1')");
         },
         &members::msg::cardHeldByMember},
        {"a balance",
         [](VipcnastForm& t) {
             t.addCard("D1");
             t.store->conn->exec("UPDATE vipcnast SET pointqty = 5 WHERE vipno = 'D1'");
         },
         &members::msg::cardHoldsPoints},
        {"point-change notes",
         [](VipcnastForm& t) {
             t.addCard("D1");
             t.store->conn->exec("INSERT INTO chgpoint (tradeno, vipno) VALUES ('P1', 'D1')");
         },
         &members::msg::cardHasNotes},
        {"free", [](VipcnastForm& t) { t.addCard("D1"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"vipcnast", "ctm", "chgpoint"})
            store->conn->exec(std::string("DELETE FROM ") + t);
        addCard("A0");
        c.setup(*this);
        auto f = openCards();
        click(f->toolbar1->endbtn);
        ASSERT_EQ(f->vipno->text().trimmed(), QStringLiteral("D1"));
        if (!c.refusal)
            msgs->answer(core::kAnswerYes);
        click(f->toolbar1->delbtn);
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
        if (c.refusal) {
            EXPECT_EQ(shown().last(), boxText(*c.refusal));
            EXPECT_EQ(column("SELECT vipno FROM vipcnast ORDER BY vipno"),
                      (std::vector<std::string>{"A0", "D1"}));
        } else {
            EXPECT_EQ(column("SELECT vipno FROM vipcnast"), std::vector<std::string>{"A0"});
            EXPECT_EQ(f->vipno->text().trimmed(), QStringLiteral("A0"));
        }
    }
}

// The query through its window: a typed number unsearched, staff, member, the date range,
// an empty end, several hits through the result list, nothing found, cancel.
TEST_P(VipcnastForm, QueryFindsTheCards)
{
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('S1', '甲員')");
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('S2', '乙員')");
    addMember("M1", "王");
    addMember("M2", "李");
    addCard("K1", "M1", "2024-01-05", "S1");
    addCard("K2", "M2", "2024-03-10", "S1");
    addCard("K3", "", "2024-06-01", "S2");
    addCard("K4", "", "", "S2");
    enum class Close { Ok, Cancel };
    struct Case {
        const char* name;
        std::function<void(Vipcnastsfmt&)> fill;
        Close close;
        PickAct list; // the result list's answer, when it opens
        const char* shows;
        bool nothingFound = false;
    };
    const Case cases[] = {
        {"typed number", [](Vipcnastsfmt& q) { typeAndEnter(q.vipno->text1(), "K3"); }, Close::Ok,
         PickAct::None, "K3"},
        {"staff, up to today", [](Vipcnastsfmt& q) { typeAndEnter(q.salesno->text1(), "S2"); },
         Close::Ok, PickAct::None, "K4"},
        {"member", [](Vipcnastsfmt& q) { typeAndEnter(q.ctmno->text1(), "M2"); }, Close::Ok,
         PickAct::None, "K2"},
        {"date range",
         [](Vipcnastsfmt& q) {
             typeInto(q.fromDate->text1(), "2024-01-01");
             typeInto(q.toDate->text1(), "2024-02-01");
         },
         Close::Ok, PickAct::None, "K1"},
        {"empty end: only cards without a record date",
         [](Vipcnastsfmt& q) { typeInto(q.toDate->text1(), ""); }, Close::Ok, PickAct::None, "K4"},
        {"several, the second chosen",
         [](Vipcnastsfmt& q) { typeAndEnter(q.salesno->text1(), "S1"); }, Close::Ok,
         PickAct::DoubleClickCell, "K2"},
        {"several, the list cancelled",
         [](Vipcnastsfmt& q) { typeAndEnter(q.salesno->text1(), "S1"); }, Close::Ok,
         PickAct::CancelImage, "K3"},
        {"nothing found",
         [](Vipcnastsfmt& q) {
             typeAndEnter(q.ctmno->text1(), "M1");
             typeInto(q.fromDate->text1(), "2024-02-01");
         },
         Close::Ok, PickAct::None, "K3", true},
        {"cancel", [](Vipcnastsfmt& q) { typeAndEnter(q.salesno->text1(), "S1"); }, Close::Cancel,
         PickAct::None, "K3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = openCards();
        click(f->toolbar1->nextbtn);
        click(f->toolbar1->nextbtn);
        ASSERT_EQ(f->vipno->text().trimmed(), QStringLiteral("K3"));
        drivers["vipcnastsfmt"] = [&c](framework::Stdforms& s) {
            auto& q = dynamic_cast<Vipcnastsfmt&>(s);
            c.fill(q);
            click(c.close == Close::Ok ? q.okImage : q.cancelImage);
        };
        QStringList listed;
        drivePicker(QStringLiteral("lookvipcnast"), c.list, 1, 0,
                    [&listed](framework::Pickerform& p) { listed = firstColumn(p); });
        opened.clear();
        const auto before = msgs->shown().size();
        click(f->toolbar1->seabtn);
        EXPECT_EQ(f->vipno->text().trimmed(), QString::fromLatin1(c.shows));
        EXPECT_EQ(opened.contains(QStringLiteral("lookvipcnast")), c.list != PickAct::None);
        if (c.list != PickAct::None) {
            EXPECT_EQ(listed, (QStringList{"K1", "K2"}));
        }
        EXPECT_EQ(msgs->shown().size() > before && shown().last() == boxText(members::msg::noData),
                  c.nothingFound);
    }
}

// More cards than a list holds: the first ones by number are listed, and the user is told.
TEST_P(VipcnastForm, AQueryOfManyCardsListsTheFirstAndSaysSo)
{
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('S1', '甲員')");
    for (int i = db::kSearchListLimit; i >= 0; --i)
        addCard(QString::asprintf("K%03d", i).toStdString(), "", "2024-01-05", "S1");
    auto f = openCards();
    drivers["vipcnastsfmt"] = [](framework::Stdforms& s) {
        auto& q = dynamic_cast<Vipcnastsfmt&>(s);
        typeAndEnter(q.salesno->text1(), "S1");
        click(q.okImage);
    };
    QStringList listed;
    drivePicker(QStringLiteral("lookvipcnast"), PickAct::CancelImage, 1, 0,
                [&listed](framework::Pickerform& p) { listed = firstColumn(p); });
    click(f->toolbar1->seabtn);
    ASSERT_EQ(listed.size(), db::kSearchListLimit);
    EXPECT_EQ(listed.first(), QStringLiteral("K000"));
    EXPECT_EQ(listed.last(), QString::asprintf("K%03d", db::kSearchListLimit - 1));
    EXPECT_TRUE(shown().contains(boxText(members::msg::cardsFoundCut).arg(db::kSearchListLimit)));
}

// The card picker lists from its start key (blank: every card) and answers the card
// tapped, 40 positions; both cancels answer the empty text.
TEST_P(VipcnastForm, CardPickerStartKeyAndCancel)
{
    for (const char* n : {"K1", "K2", "K3"})
        addCard(n);
    struct Case {
        const char* start;
        PickAct act;
        QStringList listed;
        QString answer;
    };
    const Case cases[] = {
        {"K2", PickAct::TapCell, {"K2", "K3"}, QStringLiteral("K2").leftJustified(40)},
        {"", PickAct::TapCell, {"K1", "K2", "K3"}, QStringLiteral("K1").leftJustified(40)},
        {"K2", PickAct::CancelImage, {"K2", "K3"}, QString()},
        {"", PickAct::CancelButton, {"K1", "K2", "K3"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + std::to_string(int(c.act)));
        QStringList listed;
        drivePicker(QStringLiteral("seekvipcnast"), c.act, 0, 4,
                    [&listed](framework::Pickerform& p) { listed = firstColumn(p); });
        const auto answer = framework::openForm(QStringLiteral("seekvipcnast"),
                                                {QString::fromLatin1(c.start).leftJustified(40)});
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.answer);
        EXPECT_EQ(listed, c.listed);
    }
}

// The kind picture lists each kind in use once, blank kinds left out, in kind order.
TEST_P(VipcnastForm, KindListOnceEachWithoutBlanks)
{
    store->conn->exec("INSERT INTO vipcnast (vipno, vipkind) VALUES ('K1', 'B'), ('K2', 'A'), "
                      "('K3', ''), ('K4', 'A')");
    auto f = openCards();
    click(f->toolbar1->editbtn);
    QStringList listed;
    drivePicker(QStringLiteral("lookvipkind"), PickAct::TapCell, 1, 0,
                [&listed](framework::Pickerform& p) { listed = firstColumn(p); });
    click(f->kindSearch);
    EXPECT_EQ(listed, (QStringList{"A", "B"}));
    EXPECT_EQ(f->vipkind->text(), QStringLiteral("B"));
    // Cancelled: the field stays.
    drivePicker(QStringLiteral("lookvipkind"), PickAct::CancelImage);
    click(f->kindSearch);
    EXPECT_EQ(f->vipkind->text(), QStringLiteral("B"));
}

// In chip mode the number is read from the card on the reader (blank when none is), and
// a new card stored is given an empty balance record on Yes only; an edit asks nothing.
TEST_P(VipcnastForm, ChipCardReadAndInitialised)
{
    const QString key = QStringLiteral("ShopKey-0001");
    const QString uid = QStringLiteral("01020304");
    core::setMark(core::marks::chip_card_wizard, QStringLiteral("1"));
    core::setMark(core::marks::counter_card_machine, QStringLiteral("0"));
    core::setMark(core::marks::chip_card_key, key);
    ChipReaderRig rig;
    rig.keyRecordSector(members::kDefaultMifareKey);
    const QString seventy = members::getmd5encry(text::Decimal(70), key, uid);
    rig.putRecord(seventy);
    auto f = openCards();
    EXPECT_TRUE(f->readCardImage->isVisibleTo(f.get()));
    EXPECT_FALSE(f->pointqty->isVisibleTo(f.get()));
    click(f->toolbar1->newbtn);
    typeInto(f->vipno->text1(), QStringLiteral("TYPED"));
    click(f->readCardImage);
    EXPECT_TRUE(f->vipno->text().trimmed().isEmpty());
    ASSERT_TRUE(rig.insert());
    click(f->readCardImage);
    const QString number = members::cardNumberOfUid(uid);
    ASSERT_EQ(f->vipno->text().trimmed(), number);
    const QString question = boxText(members::msg::putCardOnReader);
    msgs->answer(core::kAnswerYes);
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << shown().join('|').toStdString();
    EXPECT_EQ(shown().count(question), 1);
    EXPECT_EQ(rig.record(), members::getmd5encry(text::Decimal(0), key, uid));

    rig.putRecord(seventy);
    click(f->toolbar1->editbtn);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(shown().count(question), 1) << "an edit asks nothing";
    click(f->toolbar1->newbtn);
    typeAndEnter(f->vipno->text1(), QStringLiteral("SECOND"));
    msgs->answer(core::kAnswerNo);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(shown().count(question), 2);
    EXPECT_EQ(rig.record(), seventy) << "No leaves the chip untouched";
}

TEST_P(VipcnastForm, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    core::setMark(core::marks::cloud_member_wizard, QStringLiteral("1"));
    core::setMark(core::marks::cloud_member_send, QStringLiteral("1"));
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('S01', '陳業務')");
    addMember("A00001", "王大同");
    store->conn->exec(
        "INSERT INTO vipcnast (vipno, vipname, datadate, salesno, ctmno, batvdate, eatvdate, "
        "effday, baspoint, vipkind, issueday, remark) VALUES ('V000000001', '王大同金卡', "
        "'2024-01-01', 'S01', 'A00001', '2024-01-01', '2024-12-31', 365, 100, '金卡', "
        "'2024-01-02', '週年活動加贈')");
    addCard("V000000002", "", "2024-02-01", "S01");
    store->conn->exec("UPDATE vipcnast SET vipkind = '一般卡' WHERE vipno = 'V000000002'");
    auto f = openCards();
    framework::takeShots(f.get(), QStringLiteral("vipcnast"),
                         [&f](int w, int h) { f->placeControls(w, h); });
    Vipcnastsfmt q(nullptr, {QString()});
    framework::takeShots(&q, QStringLiteral("vipcnastsfmt"));
    framework::Pickerform seek(members::seekvipcnastSpec(), {QString(40, ' '), 5, 5});
    framework::takeShots(&seek, QStringLiteral("seekvipcnast"));
    db::Session scratch;
    auto fields = store->conn->table("vipcnast")->fields;
    for (const char* extra : {"salesname", "ctmname"}) {
        db::FieldDef d = fields.front();
        d.name = extra;
        fields.push_back(d);
    }
    const std::string list = scratch.createTempCursor("shotcards", fields);
    store->conn->exec(
        "INSERT INTO " + list +
        " (vipno, datadate, vipname, vipkind, salesname, ctmname) SELECT vipno, "
        "datadate, vipname, vipkind, '陳業務', '王大同' FROM vipcnast ORDER BY vipno");
    framework::Pickerform look(members::lookvipcnastSpec(), {QString::fromStdString(list)});
    framework::takeShots(&look, QStringLiteral("lookvipcnast"));
    framework::Pickerform kinds(members::lookvipkindSpec(), {QString::fromStdString(list)});
    framework::takeShots(&kinds, QStringLiteral("lookvipkind"));
    members::Vipset issue(nullptr, {QVariant(), QVariant(), QStringLiteral("A00001")});
    framework::takeShots(&issue, QStringLiteral("vipset"));
    members::Lose loss(nullptr, {});
    framework::takeShots(&loss, QStringLiteral("lose"));
    input::registerAdjustWindows();
    drivers["scr_vipcnast"] = [](framework::Stdforms& w) {
        framework::takeShots(&w, QStringLiteral("scr_vipcnast"));
        w.reject();
    };
    framework::openForm(QStringLiteral("scr_vipcnast"), {}, f.get());
}

MEMBERPOS_BOTH_ENGINES(VipcnastForm);

// ------------------------------------------------------------------ two workstations

const char* const kWorkerVariable = "MEMBERPOS_VIPCNAST_WORKER";

} // namespace

// Started by the test below as a workstation of its own: a new card TWIN, saved when the
// go file appears.
TEST(VipcnastWorker, AddsTheCardWhenStartedAsAWorkstation)
{
    const QStringList args = workstationArguments(kWorkerVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of VipcnastWorkstations";
    addAsWorkstation<Vipcnast>(
        args,
        [&args](Vipcnast& f) {
            typeAndEnter(f.vipno->text1(), QStringLiteral("TWIN"));
            typeInto(f.vipname->text1(), args[5]);
        },
        {database::stDatabase(), database::mpDatabase()}, [] { members::registerMembersForms(); });
}

class VipcnastWorkstations : public StoreTest {};

// Two workstations open one card number at the same moment: both pass the field's check,
// one stores it, the other is refused at its save.
TEST_P(VipcnastWorkstations, TwoOpeningOneNumberStoreItOnce)
{
    TestStore store(GetParam(), "vw");
    store.start({database::stDatabase(), database::mpDatabase()});
    QStringList outcomes;
    ASSERT_NO_FATAL_FAILURE(raceTwoWorkstations(store, kWorkerVariable, "VipcnastWorker.*",
                                                QStringLiteral("站"), outcomes));
    EXPECT_EQ(outcomes,
              (QStringList{QStringLiteral("refused|此編號已存在檔內"), QStringLiteral("saved")}));
    EXPECT_EQ(store.column("SELECT count(*) FROM vipcnast WHERE vipno = 'TWIN'"),
              std::vector<std::string>{"1"});
}

MEMBERPOS_BOTH_ENGINES(VipcnastWorkstations);

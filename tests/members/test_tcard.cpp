// The temporary-card form, its query and pickers driven through their widgets on both
// engines: note numbers shown from the counter and taken at the save, the required fields
// refused in their order and a period that ends before it starts, the query's card prefix
// and date range, and the pickers' start key and cancels.
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "members/tcard_form.h"
#include "members/tcard_pickers.h"
#include "platform/db/search.h"
#include "support/card_fixture.h"
#include "support/workstations.h"

#include <numeric>

using namespace memberpos;
using namespace memberpos::test;
using members::Tcard;
using members::Tcardsfmt;

namespace {

const char* const kTcardForms[] = {"tcard", "scr_tcard", "seektcard", "looktcard", "tcardsfmt"};

class TcardForm : public CardFixture {
public:
    void TearDown() override
    {
        for (const char* n : kTcardForms)
            framework::unregisterForm(QString::fromLatin1(n));
        CardFixture::TearDown();
    }
    std::unique_ptr<Tcard> openTcard()
    {
        auto f = std::make_unique<Tcard>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    void setCounter(const char* value)
    {
        store->conn->exec("DELETE FROM mpseqno");
        if (value)
            store->conn->exec("INSERT INTO mpseqno (tcseqno) VALUES (?)", {std::string(value)});
    }
    std::string counter()
    {
        const auto v = store->column("SELECT tcseqno FROM mpseqno");
        return v.empty() ? "(none)" : v.front();
    }
    void addTcard(const std::string& tradeno, const std::string& vipno, const std::string& datadate,
                  const std::string& tvipno = "T")
    {
        store->conn->exec("INSERT INTO tcard (tradeno, vipno, tvipno, batvdate, eatvdate, "
                          "datadate) VALUES (?, ?, ?, ?, ?, ?)",
                          {tradeno, vipno, tvipno, datadate, datadate, datadate});
    }
    std::string stored()
    {
        return rows("SELECT tradeno, vipno, tvipno, batvdate, eatvdate, datadate FROM tcard "
                    "ORDER BY tradeno");
    }
};

// New shows the counter's next number without taking it; the save takes and stores it,
// and the next new shows the one after. An empty counter starts at 1, and the serial
// follows the stored digits whatever head was stored.
TEST_P(TcardForm, NoteNumbersFromTheCounter)
{
    struct Case {
        const char* counter;
        const char* prefix;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{"T00123", "T", "T00124", "T00125"},
                          {nullptr, "T", "T00001", "T00002"},
                          {"A00041", "B", "B00042", "B00043"}};
    addMember("M1", "王小明");
    addCard("C1", "M1");
    store->conn->exec("UPDATE vipcnast SET vipkind = '金卡' WHERE vipno = 'C1'");
    core::setMark(core::marks::temp_card_no_mode, QStringLiteral("0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        store->conn->exec("DELETE FROM tcard");
        setCounter(c.counter);
        core::setMark(core::marks::temp_card_no_prefix, QString::fromLatin1(c.prefix));
        auto f = openTcard();
        click(f->toolbar1->newbtn);
        ASSERT_EQ(f->pcondflag(), framework::kAdding);
        EXPECT_EQ(f->tradeno->text().trimmed(), QString::fromLatin1(c.first));
        EXPECT_TRUE(f->tradeno->text1()->isReadOnly());
        EXPECT_EQ(counter(), c.counter ? c.counter : "(none)");
        // Undo takes no number either.
        click(f->toolbar1->undobtn);
        EXPECT_EQ(counter(), c.counter ? c.counter : "(none)");
        click(f->toolbar1->newbtn);
        typeAndEnter(f->vipno->text1(), QStringLiteral("C1"));
        EXPECT_EQ(f->ctmno->text().trimmed(), QStringLiteral("M1"));
        EXPECT_EQ(f->ctmname->text().trimmed(), QStringLiteral("王小明"));
        EXPECT_EQ(f->vipkind->text().trimmed(), QStringLiteral("金卡"));
        typeInto(f->tvipno->text1(), QStringLiteral("TMP1"));
        click(f->toolbar1->savebtn);
        ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << shown().join('|').toStdString();
        EXPECT_EQ(stored(), std::string(c.first) + "|C1|TMP1|2024-05-20|2024-05-20|2024-05-20");
        EXPECT_EQ(counter(), c.first);
        click(f->toolbar1->newbtn);
        EXPECT_EQ(f->tradeno->text().trimmed(), QString::fromLatin1(c.second));
        click(f->toolbar1->undobtn);
    }
}

// The first blank of note number, card, temporary number, start and end is refused with
// its own message, then a period ending before its start; the state, the typed values and
// the counter stay, and nothing is stored.
TEST_P(TcardForm, SaveChecksInOrder)
{
    addCard("C1");
    struct Case {
        const char* name;
        char mode;
        const char* tradeno;
        const char* vipno;
        const char* tvipno;
        const char* from;
        const char* to;
        const core::Message* refusal;
    };
    using namespace members::msg;
    const Case cases[] = {
        {"typed, all blank", '1', "", "", "", "", "", &tradenoBlank},
        {"typed, card blank", '1', "N1", "", "", "", "", &tcardVipnoBlank},
        {"generated, card blank first", '0', nullptr, "", "", "", "", &tcardVipnoBlank},
        {"temporary number blank", '1', "N1", "C1", "", "", "", &tvipnoBlank},
        {"start blank", '1', "N1", "C1", "X", "", "", &batvdateBlank},
        {"end blank", '1', "N1", "C1", "X", "2024-05-01", "", &eatvdateBlank},
        {"end before start", '0', nullptr, "C1", "X", "2024-05-02", "2024-05-01",
         &eatvdateBeforeStart},
    };
    setCounter("T00007");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::setMark(core::marks::temp_card_no_mode, QString(QLatin1Char(c.mode)));
        auto f = openTcard();
        click(f->toolbar1->newbtn);
        ASSERT_EQ(f->pcondflag(), framework::kAdding);
        if (c.tradeno)
            typeAndEnter(f->tradeno->text1(), QString::fromUtf8(c.tradeno));
        if (*c.vipno)
            typeAndEnter(f->vipno->text1(), QString::fromUtf8(c.vipno));
        typeInto(f->tvipno->text1(), QString::fromUtf8(c.tvipno));
        typeInto(f->batvdate->text1(), QString::fromUtf8(c.from));
        typeInto(f->eatvdate->text1(), QString::fromUtf8(c.to));
        const auto before = msgs->shown().size();
        click(f->toolbar1->savebtn);
        ASSERT_GT(msgs->shown().size(), before);
        EXPECT_EQ(shown().last(), boxText(*c.refusal));
        EXPECT_EQ(f->pcondflag(), framework::kAdding);
        EXPECT_EQ(f->tvipno->text(), QString::fromUtf8(c.tvipno));
        EXPECT_EQ(f->eatvdate->text().trimmed(), QString::fromUtf8(c.to));
        EXPECT_EQ(stored(), "");
        EXPECT_EQ(counter(), "T00007");
        click(f->toolbar1->undobtn);
    }
}

// The query: a typed note number is answered unsearched; otherwise the rows made in the
// range whose card begins with the typed card (A12 finds A123), one hit at once, several
// through the result list (its cancel leaves the form where it was), none with a message.
TEST_P(TcardForm, QueryPrefixAndDateRange)
{
    for (const char* n : {"A12", "A123", "B1"})
        addCard(n);
    addTcard("N1", "A12", "2024-01-05");
    addTcard("N2", "A123", "2024-03-10");
    addTcard("N3", "B1", "2024-06-01");
    addTcard("N4", "B1", "");
    core::setMark(core::marks::temp_card_no_mode, QStringLiteral("1"));
    const NoteSearch<Tcardsfmt> cases[] = {
        {"typed note number",
         [](Tcardsfmt& q) { typeAndEnter(q.tradeno->text1(), "N1"); },
         true,
         PickAct::None,
         {},
         "N1"},
        {"card prefix, the second chosen",
         [](Tcardsfmt& q) { typeAndEnter(q.vipno->text1(), "A12"); },
         true,
         PickAct::DoubleClickCell,
         {"N1", "N2"},
         "N2"},
        {"card prefix, the list cancelled",
         [](Tcardsfmt& q) { typeAndEnter(q.vipno->text1(), "A12"); },
         true,
         PickAct::CancelImage,
         {"N1", "N2"},
         "N3"},
        {"whole card",
         [](Tcardsfmt& q) { typeAndEnter(q.vipno->text1(), "A123"); },
         true,
         PickAct::None,
         {},
         "N2"},
        {"as opened: every row up to today, undated ones too",
         [](Tcardsfmt&) {},
         true,
         PickAct::DoubleClickCell,
         {"N1", "N2", "N4"},
         "N2"},
        {"date range",
         [](Tcardsfmt& q) {
             typeInto(q.fromDate->text1(), "2024-01-01");
             typeInto(q.toDate->text1(), "2024-02-01");
         },
         true,
         PickAct::None,
         {},
         "N1"},
        {"from after to",
         [](Tcardsfmt& q) {
             typeInto(q.fromDate->text1(), "2024-03-01");
             typeInto(q.toDate->text1(), "2024-02-01");
         },
         true,
         PickAct::None,
         {},
         "N3",
         true},
        {"cancel",
         [](Tcardsfmt& q) { typeAndEnter(q.vipno->text1(), "A12"); },
         false,
         PickAct::None,
         {},
         "N3"},
    };
    runNoteSearches(
        cases, [this] { return openTcard(); }, QStringLiteral("tcardsfmt"),
        QStringLiteral("looktcard"), 0, members::msg::noData);
}

// More rows than a list holds: the first ones by number are listed, and the user is told.
TEST_P(TcardForm, AQueryOfManyRowsListsTheFirstAndSaysSo)
{
    addCard("A12");
    for (int i = db::kSearchListLimit; i >= 0; --i)
        addTcard(QString::asprintf("N%03d", i).toStdString(), "A12", "2024-01-05");
    auto f = openTcard();
    drivers["tcardsfmt"] = [](framework::Stdforms& s) {
        auto& q = dynamic_cast<Tcardsfmt&>(s);
        typeAndEnter(q.vipno->text1(), "A1");
        click(q.okImage);
    };
    QStringList listed;
    drivePicker(QStringLiteral("looktcard"), PickAct::CancelImage, 1, 0,
                [&listed](framework::Pickerform& p) { listed = firstColumn(p); });
    click(f->toolbar1->seabtn);
    ASSERT_EQ(listed.size(), db::kSearchListLimit);
    EXPECT_EQ(listed.first(), QStringLiteral("N000"));
    EXPECT_EQ(listed.last(), QString::asprintf("N%03d", db::kSearchListLimit - 1));
    EXPECT_TRUE(shown().contains(boxText(members::msg::notesFoundCut).arg(db::kSearchListLimit)));
}

// The note-number picker lists from its start key and answers the row tapped in its
// first four columns; both cancels, and a start beyond the last row, answer the empty
// text.
TEST_P(TcardForm, NotePickerStartKeyAndCancel)
{
    for (const char* n : {"N1", "N2", "N3"})
        addTcard(n, "C1", "2024-01-01");
    struct Case {
        const char* start;
        PickAct act;
        int column;
        QStringList listed;
        QString answer;
    };
    const Case cases[] = {
        {"N2", PickAct::TapCell, 3, {"N2", "N3"}, QStringLiteral("N2").leftJustified(10)},
        {"", PickAct::TapCell, 0, {"N1", "N2", "N3"}, QStringLiteral("N1").leftJustified(10)},
        {"N2", PickAct::CancelImage, 0, {"N2", "N3"}, QString()},
        {"N9", PickAct::CancelButton, 0, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + std::to_string(int(c.act)));
        QStringList listed;
        drivePicker(QStringLiteral("seektcard"), c.act, 0, c.column,
                    [&listed](framework::Pickerform& p) { listed = firstColumn(p); });
        const auto answer = framework::openForm(QStringLiteral("seektcard"),
                                                {QString::fromLatin1(c.start).leftJustified(15)});
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.answer);
        EXPECT_EQ(listed, c.listed);
    }
}

// Delete asks first (No preset): No keeps the row, Yes removes it and shows the row after
// it, or the last row when it was the last; the form browses afterwards either way.
TEST_P(TcardForm, DeleteAsksAndShowsTheNextRow)
{
    struct Case {
        const char* current; // the row shown before the delete
        int answer;
        const char* left;  // the rows stored afterwards
        const char* shown; // the row shown afterwards
    };
    const Case cases[] = {
        {"T00002", core::kAnswerNo, "T00001;T00002;T00003", "T00002"},
        {"T00002", core::kAnswerYes, "T00001;T00003", "T00003"},
        {"T00003", core::kAnswerYes, "T00001;T00002", "T00002"},
    };
    addMember("M1", "王小明");
    addCard("C1", "M1");
    for (const Case& c : cases) {
        store->conn->exec("DELETE FROM tcard");
        for (const char* no : {"T00001", "T00002", "T00003"})
            addTcard(no, "C1", "2024-05-01");
        auto f = openTcard();
        while (f->tradeno->text().trimmed() != QLatin1String(c.current))
            click(f->toolbar1->nextbtn);
        const std::size_t before = msgs->shown().size();
        msgs->answer(c.answer);
        click(f->toolbar1->delbtn);
        ASSERT_EQ(msgs->shown().size(), before + 1);
        EXPECT_EQ(msgs->last().text, QStringLiteral("是否確定刪除?"));
        EXPECT_EQ(rows("SELECT tradeno FROM tcard ORDER BY tradeno"), c.left) << c.current;
        EXPECT_EQ(f->tradeno->text().trimmed(), QLatin1String(c.shown));
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
        EXPECT_EQ(f->ctmname->text().trimmed(), QStringLiteral("王小明"));
    }
}

// The form's own rights: every right unless 6/398 is '1'; then entry 1 of the login
// rights, or entry 41 when opened with parameters in the per-function mode. A '0' hides
// new (2), query (3), edit (4), delete (5) and adjust (7); an entry never filled keeps
// every right.
TEST_P(TcardForm, RightsHideTheirButtons)
{
    struct Case {
        const char* wizard;     // 6/398
        const char* byFunction; // 6/399
        bool withArguments;
        const char* entry1;
        const char* entry41;
        const char* shown; // new, query, edit, delete, adjust: '1' shown
    };
    const Case cases[] = {
        {"0", "0", false, "1000000000", "1000000000", "11111"},
        {"1", "0", false, "1011111111", "1111111111", "01111"},
        {"1", "0", true, "1101011111", "1111111111", "10101"},
        {"1", "1", true, "1111111111", "1111110011", "11110"},
        {"1", "1", true, "1111111111", nullptr, "11111"},
    };
    for (const Case& c : cases) {
        core::setMark(core::marks::rights_wizard, QString::fromLatin1(c.wizard));
        core::setMark(core::marks::rights_by_function, QString::fromLatin1(c.byFunction));
        auto& rights = core::globals()._xur;
        rights.clear();
        rights.set(1, 1, QString::fromLatin1(c.entry1));
        if (c.entry41)
            rights.set(41, 1, QString::fromLatin1(c.entry41));
        auto f = std::make_unique<Tcard>(nullptr,
                                         c.withArguments ? QVariantList{41, 1} : QVariantList{});
        ASSERT_TRUE(showAndActivate(*f));
        QString shown;
        for (input::PictureButton* b :
             {f->toolbar1->newbtn, f->toolbar1->seabtn, f->toolbar1->editbtn, f->toolbar1->delbtn,
              f->funbar->adjbtn})
            shown += b->isVisible() ? u'1' : u'0';
        EXPECT_EQ(shown, QLatin1String(c.shown))
            << c.wizard << c.byFunction << c.withArguments << c.entry1;
    }
    core::globals()._xur.clear();
}

TEST_P(TcardForm, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    addMember("A00001", "王大同");
    addCard("V000000001", "A00001");
    store->conn->exec("UPDATE vipcnast SET vipkind = '金卡' WHERE vipno = 'V000000001'");
    store->conn->exec("INSERT INTO tcard (tradeno, vipno, tvipno, batvdate, eatvdate, datadate) "
                      "VALUES ('000001', 'V000000001', 'TMP0001', '2024-05-01', '2024-05-31', "
                      "'2024-05-01'), ('000002', 'V000000001', 'TMP0002', '2024-06-01', "
                      "'2024-06-30', '2024-05-20')");
    auto f = openTcard();
    framework::takeShots(f.get(), QStringLiteral("tcard"),
                         [&f](int w, int h) { f->placeControls(w, h); });
    Tcardsfmt q(nullptr, {QString(15, ' ')});
    framework::takeShots(&q, QStringLiteral("tcardsfmt"));
    framework::Pickerform seek(members::seektcardSpec(), {QString(15, ' '), 5, 5});
    framework::takeShots(&seek, QStringLiteral("seektcard"));
    db::Session scratch;
    auto fields = store->conn->table("tcard")->fields;
    for (const char* extra : {"vipkind", "ctmno", "ctmname"}) {
        db::FieldDef d = fields[1];
        d.name = extra;
        fields.push_back(d);
    }
    const std::string list = scratch.createTempCursor("shottcards", fields);
    store->conn->exec("INSERT INTO " + list +
                      " (tradeno, vipno, tvipno, batvdate, eatvdate, datadate, vipkind, ctmno, "
                      "ctmname) SELECT tradeno, vipno, tvipno, batvdate, eatvdate, datadate, "
                      "'金卡', 'A00001', '王大同' FROM tcard ORDER BY tradeno");
    framework::Pickerform look(members::looktcardSpec(), {QString::fromStdString(list)});
    framework::takeShots(&look, QStringLiteral("looktcard"));
    drivers["scr_tcard"] = [](framework::Stdforms& w) {
        framework::takeShots(&w, QStringLiteral("scr_tcard"));
        w.reject();
    };
    framework::openForm(QStringLiteral("scr_tcard"), {}, f.get());
}

MEMBERPOS_BOTH_ENGINES(TcardForm);

// Without the test server the form's cases on the shared store skip where the card
// fixture stops, and the program goes on to the next case.
TEST(TcardFormWithoutServer, SharedStoreCasesSkipAndTheProgramGoesOn)
{
    expectCasesSkipWithoutServers("Engines/TcardForm.*/Postgres");
}

const char* const kWorkerVariable = "MEMBERPOS_TCARD_WORKER";

// A workstation's new temporary card for card C1, its temporary number the worker's name;
// the note number generated (8/137 '0') or typed as N0001. The outcome carries the note
// number the form shows after the save.
void addTcardAsWorkstation(const char* numberMode)
{
    const QStringList args = workstationArguments(kWorkerVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of TcardWorkstations";
    addAsWorkstation<Tcard>(
        args,
        [&args](Tcard& f) {
            if (!Tcard::generatedNumbers())
                typeAndEnter(f.tradeno->text1(), QStringLiteral("N0001"));
            typeAndEnter(f.vipno->text1(), QStringLiteral("C1"));
            typeInto(f.tvipno->text1(), args[5]);
        },
        {database::stDatabase(), database::mpDatabase()},
        [numberMode] {
            core::setMark(core::marks::temp_card_no_mode, QString::fromLatin1(numberMode));
            core::setMark(core::marks::temp_card_no_prefix, QStringLiteral("T"));
            members::registerMembersForms();
        },
        [](Tcard& f) {
            return f.pcondflag() == framework::kBrowsing
                       ? QLatin1Char('|') + f.tradeno->text().trimmed()
                       : QString();
        });
}

} // namespace

TEST(TcardWorker, GeneratedNumberWhenStartedAsAWorkstation)
{
    addTcardAsWorkstation("0");
}

TEST(TcardWorker, TypedNumberWhenStartedAsAWorkstation)
{
    addTcardAsWorkstation("1");
}

namespace {

class TcardWorkstations : public StoreTest {};

// Two workstations save a new temporary card at the same moment: generated note numbers
// are taken one after the other from the counter, so both rows are stored with numbers of
// their own; one typed note number is stored once, and the other save is refused.
TEST_P(TcardWorkstations, TwoSavingAtOnceKeepNoteNumbersApart)
{
    struct Case {
        const char* worker;
        QStringList outcomes;
        const char* stored; // tradeno of the rows
    };
    const Case cases[] = {
        {"TcardWorker.Generated*", {"saved|T00001", "saved|T00002"}, "T00001;T00002"},
        {"TcardWorker.Typed*", {"refused|此編號已存在檔內", "saved|N0001"}, "N0001"},
    };
    int run = 0;
    for (const Case& c : cases) {
        TestStore store(GetParam(), "tw" + std::to_string(run++));
        store.start({database::stDatabase(), database::mpDatabase()});
        store.conn->exec("INSERT INTO vipcnast (vipno, ctmno) VALUES ('C1', '')");
        QStringList outcomes;
        ASSERT_NO_FATAL_FAILURE(
            raceTwoWorkstations(store, kWorkerVariable, c.worker, QStringLiteral("TMP"), outcomes));
        EXPECT_EQ(outcomes, c.outcomes) << c.worker;
        const auto numbers = store.column("SELECT tradeno FROM tcard ORDER BY tradeno");
        EXPECT_EQ(
            QString::fromStdString(std::accumulate(numbers.begin(), numbers.end(), std::string(),
                                                   [](const std::string& a, const std::string& b) {
                                                       if (a.empty())
                                                           return b;
                                                       std::string joined = a;
                                                       joined += ';';
                                                       joined += b;
                                                       return joined;
                                                   })),
            QLatin1String(c.stored));
    }
}

MEMBERPOS_BOTH_ENGINES(TcardWorkstations);

} // namespace

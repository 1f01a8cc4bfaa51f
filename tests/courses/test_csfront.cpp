// The counter's class check-in through its widgets on both storage engines: the search by
// date and schedule kind, each refusal of a booking (a card the card table lacks, no
// points, chip-card mode, the cloud link down), the exempt kind, a lesson of another date
// booked on a bill dated by the clock, and two bookings of one lesson.
#include "attend_fixture.h"
#include "courses/csfront.h"
#include "courses/messages.h"
#include "courses/settings_positions.h"
#include "framework/screenshots.h"
#include "ledger/savecheck.h"
#include "sale/sale_save.h"
#include "support/balance_race.h"
#include "support/failing_connection.h"
#include "support/forms.h"
#include "support/lost_commit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

namespace memberpos::test {
namespace {

using courses::Csfront;
namespace cmsg = courses::msg;

// Seeds four lessons under three schedules: S1 of kind A, S2 of kind AB and S3 of kind B on
// 2024-05-06, and a second S3 lesson on 2024-05-09. The tests drive a real window through its
// widgets and then read the outcome back from the store. The base data they count on shows in
// their totals: card V1 starts with 100 points, and one C01 lesson costs 5.
class CounterCourses : public AttendTest {
protected:
    void SetUp() override
    {
        AttendTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so this one has to stop by
        // itself before it adds lessons.
        if (IsSkipped())
            return;
        addLesson("S1", 1, "C01", "1000", "1100", "2024-05-06", "A");
        addLesson("S2", 1, "C01", "1400", "1500", "2024-05-06", "AB");
        addLesson("S3", 1, "C01", "0900", "1000", "2024-05-06", "B");
        // The same schedule on another day, so that a search has to go by the date as well as by
        // the schedule's kind.
        addLesson("S3", 2, "C01", "0900", "1000", "2024-05-09", "B");
    }
    // The caller owns the window, which has no parent. Opening is checked with EXPECT, so a window
    // that fails to show is reported and the test still goes on.
    std::unique_ptr<Csfront> open(const QString& card = QStringLiteral("V1"))
    {
        auto f = std::make_unique<Csfront>(nullptr, QVariantList{card});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // Goes through focus and typing as a user would. Selecting the whole text first makes the
    // typed date replace the one already in the box.
    static void search(Csfront& f, const QString& date, const QString& kind)
    {
        f.dateBox->setFocus();
        f.dateBox->selectAll();
        typeInto(f.dateBox, date);
        f.kindBox->setFocus();
        f.kindBox->selectAll();
        // An empty kind types nothing that could replace the selected text, so the box is emptied
        // here. Otherwise the kind of the search before would stay.
        f.kindBox->clear();
        typeInto(f.kindBox, kind);
        click(f.searchButton);
    }
    static QStringList schedules(const Csfront& f)
    {
        QStringList out;
        for (int r = 0; r < f.lessonList->rowCount(); ++r)
            out << f.lessonList->item(r, 0)->text();
        return out;
    }
    // Returns the boxes shown since the last call and moves the mark past them, so a call whose
    // result is dropped serves to forget earlier boxes. With seen_ at 1 and three boxes shown, it
    // returns the second and third and leaves seen_ at 3.
    QStringList shownTexts()
    {
        QStringList out;
        for (std::size_t i = seen_; i < msgs->shown().size(); ++i)
            out << msgs->shown()[i].text;
        seen_ = msgs->shown().size();
        return out;
    }
    std::size_t seen_ = 0;
};

// The kind is matched as a prefix: "A" finds S1 (A) and S2 (AB) but not S3 (B), and an empty kind
// finds all three. The S3 lesson of 2024-05-09 stays out by its date.
TEST_P(CounterCourses, TheSearchTakesTheDateAndTheKindsThatBeginWithTheKindTyped)
{
    auto f = open();
    EXPECT_EQ(f->dateBox->text(), QStringLiteral("2024-05-06")) << "the business date";
    search(*f, QStringLiteral("2024-05-06"), QString());
    EXPECT_EQ(schedules(*f), (QStringList{"S1", "S2", "S3"}));
    search(*f, QStringLiteral("2024-05-06"), QStringLiteral("A"));
    EXPECT_EQ(schedules(*f), (QStringList{"S1", "S2"}));
    EXPECT_EQ(f->lessonList->item(0, 2)->text(), QStringLiteral("1000"));
    EXPECT_EQ(f->lessonList->item(0, 4)->text(), QStringLiteral("瑜珈"));
    EXPECT_EQ(f->lessonList->item(0, 5)->text(), QStringLiteral("王老師"));
    // No box up to here, which also ties the one expected below to the search that finds nothing.
    EXPECT_TRUE(shownTexts().isEmpty());
    // A date without lessons of the kind: said, and the list keeps what it showed.
    search(*f, QStringLiteral("2024-05-07"), QStringLiteral("A"));
    EXPECT_EQ(shownTexts(), QStringList{boxText(cmsg::noData)});
    EXPECT_EQ(schedules(*f), (QStringList{"S1", "S2"}));
    framework::takeShots(f.get(), QStringLiteral("csfront"));
}

// Runs five cards through the same search and OK. A refusal must leave the window open, no bill
// and the balance as it was; a booking must close the window and move the points, even to below 0.
TEST_P(CounterCourses, ABookingIsRefusedWithoutACardOnFileOrPoints)
{
    store->conn->exec(
        "INSERT INTO vipcnast (vipno, ctmno, pointqty, vipkind) VALUES "
        "('ZERO', 'M1', 0, 'G'), ('HALF', 'M1', 0.5, 'G'), ('FREE', 'M1', -5, 'VIP')");
    set(marks::course_exempt_class, "VIP");
    set(marks::qty_decimals, "1");
    struct Case {
        const char* card;
        bool chip;
        const core::Message* refusal; // nullptr: booked
        const char* balance;          // the card's balance afterwards
    };
    // Any balance above 0 is enough for a booking, though it does not cover the price: HALF goes
    // from 0.5 to 0.5 - 5 = -4.5. FREE is of the exempt kind VIP, so it is booked even from below
    // 0, -5 - 5 = -10. V1 holds 100 points but is refused in chip-card mode, with the same box as
    // a card without points.
    const Case cases[] = {
        {"NONE", false, &cmsg::noSuchCardBox, "<none>"},
        {"ZERO", false, &cmsg::noPointsLeftBox, "0"},
        {"HALF", false, nullptr, "-4.5"},
        {"FREE", false, nullptr, "-10"},
        {"V1", true, &cmsg::noPointsLeftBox, "100"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.card);
        // Clears the bill of the case before, so the counts below are 0 or 1 for this card alone.
        store->conn->exec("DELETE FROM outp");
        set(marks::chip_card_wizard, k.chip ? "1" : "0");
        set(marks::counter_card_machine, "0");
        // Opened after the marks are set, so the window runs under this case's mode whether it
        // reads them on opening or on OK.
        auto f = open(QString::fromLatin1(k.card));
        search(*f, QStringLiteral("2024-05-06"), QStringLiteral("A"));
        // The spy has to exist before the click, because it counts only signals sent after it was
        // made.
        QSignalSpy closed(f.get(), &QDialog::finished);
        click(f->okButton);
        if (k.refusal) {
            EXPECT_EQ(shownTexts(), QStringList{boxText(*k.refusal)});
            EXPECT_TRUE(f->isVisible()) << "the window stays open";
            EXPECT_EQ(one("SELECT count(*) FROM outp"), "0");
        } else {
            EXPECT_EQ(shownTexts(), QStringList{boxText(cmsg::courseDone)});
            EXPECT_EQ(closed.count(), 1);
            EXPECT_EQ(one("SELECT tkname FROM outp"), "前台補課");
        }
        const Strings b = store->column("SELECT pointqty FROM vipcnast WHERE vipno = '" +
                                        std::string(k.card) + "'");
        EXPECT_EQ(b.empty() ? std::string("<none>") : dec(b.front().c_str()).toString(),
                  std::string(k.balance) == "<none>" ? "<none>" : dec(k.balance).toString());
    }
}

// Separates the lesson's date from the bill's: the lesson is of 2024-05-09, while both bills must
// carry the clock's 2024-05-06 15:45. A new window is opened for each booking, and both book the
// same lesson.
TEST_P(CounterCourses, EachOkBooksTheCurrentLessonOnABillOfItsOwnDatedByTheClock)
{
    setClock(QDateTime(QDate(2024, 5, 6), QTime(15, 45)));
    for (int n = 0; n < 2; ++n) {
        auto f = open();
        click(f->okButton); // before any search: nothing
        EXPECT_TRUE(f->isVisible());
        // This search finds one lesson only, S3's second, so there is no doubt which one OK books.
        search(*f, QStringLiteral("2024-05-09"), QStringLiteral("B"));
        click(f->okButton);
        EXPECT_FALSE(f->isVisible());
    }
    // Two bills with numbers in sequence and imaxno 1 on both, not one bill with two lines.
    // Joining the columns in SQL lets a whole row be compared as one string.
    EXPECT_EQ(store->column("SELECT tradeno || '|' || tradedate || '|' || tradetime || '|' || "
                            "imaxno FROM outp ORDER BY tradeno"),
              (Strings{"A00001|2024-05-06|15:45|1", "A00002|2024-05-06|15:45|1"}));
    // The lesson's own hours are kept on the line, 0900~1000, apart from the bill's time of 15:45.
    EXPECT_EQ(store->column("SELECT scno || '|' || mpnote || '|' || mpteacher || '|' || mpclass "
                            "FROM opitem ORDER BY tradeno"),
              (Strings{"S3|0900~1000|T01|R1", "S3|0900~1000|T01|R1"}));
    // Two bookings of 5 points take V1 from 100 to 90, and the goods' quantity falls by one per
    // booking, from 50 to 48.
    EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"), "90");
    EXPECT_EQ(number("SELECT quantity FROM goods WHERE goodno = 'C01'"), "48");
}

TEST_P(CounterCourses, AFailedSaveIsToldAndTheWindowCloses)
{
    auto f = open();
    search(*f, QStringLiteral("2024-05-06"), QString());
    // The save is broken at its stock step. The bill and the points must both be undone, whichever
    // of them was written before that step.
    sale::setSaveStepObserver([](sale::SaveStep at) {
        if (at == sale::SaveStep::Stock)
            throw db::DbError(db::DbError::Kind::Other, "injected");
    });
    click(f->okButton);
    // The observer is set through a free function and would outlive this test, so it is removed
    // straight after the click, before anything is checked.
    sale::setSaveStepObserver({});
    EXPECT_EQ(shownTexts(), QStringList{boxText(cmsg::courseFailed)});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(one("SELECT count(*) FROM outp"), "0");
    EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"), "100");
}

// A check-in whose commit answer was lost while the store was gone cannot say whether the
// bill is stored: the window says so and stays. Once the store is back its next OK asks
// the store first: a bill it holds is told done and nothing is saved again; a bill it
// does not hold is saved then, once.
TEST_P(CounterCourses, ACheckInWhoseCommitAnswerWasLostIsLookedUpByTheNextOk)
{
    FailingConnection* c = failingDefaultConnection(*store);
    const LostCommitAnswers answers;
    const QString& unknown = answers.unknown;
    struct Case {
        FailingConnection::LostCommit lost;
        Strings bills;
        const char* points;
    };
    // Both cases run on one store, so the second builds on the first. Stored: A00001 exists
    // already and the next OK adds nothing, 100 - 5 = 95. NotStored: the next OK saves A00002, 95
    // - 5 = 90.
    const Case cases[] = {{FailingConnection::LostCommit::Stored, {"A00001"}, "95"},
                          {FailingConnection::LostCommit::NotStored, {"A00001", "A00002"}, "90"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.lost));
        auto f = open();
        search(*f, QStringLiteral("2024-05-06"), QStringLiteral("A"));
        shownTexts();
        // Armed only after the search, so that the commit that loses its answer is the booking's.
        // The store then stays gone, which keeps the window from finding out at once whether the
        // bill is there.
        c->loseCommit = k.lost;
        c->goneAfterLostCommit = true;
        click(f->okButton);
        EXPECT_EQ(shownTexts().join(u'/').toStdString(), unknown.toStdString());
        EXPECT_TRUE(f->isVisible());

        // Both flags are cleared before the second OK, which has to read the store to look the
        // bill up.
        c->goneAfterLostCommit = false;
        c->failReads = false;
        click(f->okButton);
        EXPECT_EQ(shownTexts(), QStringList{boxText(cmsg::courseDone)});
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(store->column("SELECT tradeno FROM outp ORDER BY tradeno"), k.bills)
            << "each bill once";
        EXPECT_EQ(one("SELECT count(*) FROM opitem"), std::to_string(k.bills.size()));
        EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"), k.points)
            << "points moved once per stored bill";
    }
}

// The central total and the card table differ on purpose, 12 against 100. The booking must leave
// 12 - 5 = 7 in the ledger and must not touch the 100 in the card table.
TEST_P(CounterCourses, WithCloudPointsTheCentralTotalDecidesAndTheLedgerIsChanged)
{
    if (!startCloud())
        GTEST_SKIP() << "no ODBC test server";
    server->exec(QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty, goodno) VALUES "
                                "('V1', 'M1', 12, '')"));
    server->exec(QStringLiteral("INSERT INTO st_vipcnast (vipno, vipkind) VALUES ('V1', 'G')"));
    auto f = open();
    ASSERT_TRUE(f->pconnectpmk());
    search(*f, QStringLiteral("2024-05-06"), QStringLiteral("A"));
    click(f->okButton);
    EXPECT_EQ(shownTexts(), QStringList{boxText(cmsg::courseDone)});
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("V1/=7")});
    EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"), "100");

    // The link down: refused before anything is stored.
    server->writeInstallation(store->work.path(), QStringLiteral("1"));
    // A new window is opened so that it meets the link as it is now.
    f = open();
    EXPECT_FALSE(f->pconnectpmk());
    // Drops whatever was shown while opening without the link, so that only the answer to OK is
    // compared.
    shownTexts();
    search(*f, QStringLiteral("2024-05-06"), QStringLiteral("A"));
    click(f->okButton);
    EXPECT_EQ(shownTexts(), QStringList{boxText(cmsg::cloudDeductFailedBox)});
    // The one bill is that of the first booking; the refused one added none.
    EXPECT_EQ(one("SELECT count(*) FROM outp"), "1");
}

// Two counters booking a lesson for the same card at the same moment, the card holding
// points for one booking only: one bill, the other counter refused as having no points.
constexpr char kCounterRaceVariable[] = "MEMBERPOS_COUNTER_COURSE_RACE";

// Called by the test and by each worker process, because marks, date and clock live in the
// process. Both sides must agree on them for the bill numbers and dates to fit together.
void counterRaceSettings()
{
    core::setMark(marks::sale_no_mode, QStringLiteral("0"));
    core::setMark(marks::sale_no_prefix, QStringLiteral("A"));
    core::setMark(marks::qty_decimals, QStringLiteral("0"));
    core::globals()._xtoday = QDate(2024, 5, 6);
    sale::setCounterClock([] { return QDateTime(QDate(2024, 5, 6), QTime(10, 0)); });
}

// The body of one counter process. It is a plain TEST without the fixture, so it sets up settings,
// messages, store and forms itself; in a normal run there are no race arguments and it skips.
TEST(CounterCourseRaceWorker, BooksWhenReleased)
{
    const QStringList args = balanceRaceArguments(kCounterRaceVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of the counter course race";
    resetSettings(args[1]);
    counterRaceSettings();
    core::globals()._xtemppath = args[1] + QStringLiteral("/");
    core::ScopedScriptedMessages msgs;
    openKillWorkerStore(args);
    masters::registerMastersForms();
    courses::registerCoursesForms();
    std::unique_ptr<Csfront> f;
    std::size_t seen = 0;
    // The first callback does all the slow work, opening and searching, and the second only
    // presses OK and reports. That way the two processes compete over the booking itself.
    raceAsWorkstation(
        args,
        [&] {
            f = std::make_unique<Csfront>(nullptr, QVariantList{QStringLiteral("V1")});
            ASSERT_TRUE(showAndActivate(*f));
            f->dateBox->setFocus();
            f->dateBox->selectAll();
            typeInto(f->dateBox, QStringLiteral("2024-05-06"));
            click(f->searchButton);
            // The parent leaves only lesson S1 in the store, so both counters book the same one. A
            // failed ASSERT here leaves the callback, not the whole test.
            ASSERT_EQ(f->lessonList->rowCount(), 1);
            seen = msgs->shown().size();
        },
        [&] {
            click(f->okButton);
            // The outcome is the window's state followed by the boxes shown since the search, such
            // as "closed|" and the text for a finished booking. It is read before the window is
            // destroyed.
            QStringList out{f->isVisible() ? QStringLiteral("open") : QStringLiteral("closed")};
            for (std::size_t i = seen; i < msgs->shown().size(); ++i)
                out << msgs->shown()[i].text;
            f.reset();
            return out.join(u'|');
        });
    sale::setCounterClock({});
}

// Each round gives the card 3 points and releases two workers. The quantity is raised to 100000 so
// that fifty rounds of bookings cannot bring the stock into play.
TEST_P(CounterCourses, TwoCountersBookingACardsLastPointsStoreOneBill)
{
    store->conn->exec("DELETE FROM schclassi WHERE tradeno <> 'S1'");
    store->conn->exec("UPDATE goods SET quantity = 100000");
    counterRaceSettings();
    raceRounds(
        *store, kCounterRaceVariable, "CounterCourseRaceWorker.BooksWhenReleased", 50,
        [&](int) { store->conn->exec("UPDATE vipcnast SET pointqty = 3 WHERE vipno = 'V1'"); },
        [&](int round, const QStringList& outcomes) {
            // Bills add up over the rounds, which count from 0: after round 0 there is one, after
            // round 49 fifty.
            EXPECT_EQ(one("SELECT count(*) FROM outp"), std::to_string(round + 1))
                << outcomes.join(u'/').toStdString();
            // The one booking may take the card below 0, the second may not follow it.
            EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"), "-2");
            // Either worker may win, so the outcomes are sorted: "closed" comes before "open",
            // which puts the winner first. The size is asserted before the two are indexed.
            QStringList sorted = outcomes;
            sorted.sort();
            ASSERT_EQ(sorted.size(), 2);
            EXPECT_EQ(sorted[0].toStdString(),
                      ("closed|" + boxText(cmsg::courseDone)).toStdString());
            EXPECT_EQ(sorted[1].toStdString(),
                      ("open|" + boxText(cmsg::noPointsLeftBox)).toStdString());
        });
}

// Makes the TEST_P bodies above run on both engines; without an instantiation they would not run
// at all. The worker is a plain TEST and does not depend on it.
MEMBERPOS_BOTH_ENGINES(CounterCourses);

} // namespace
} // namespace memberpos::test

// The period carry-forward form driven through its widgets over a real store on each
// engine: the carry in both modes and both balance kinds over a small ledger with the
// awkward records (a date before every record, a card that nets to zero, bills without a
// card, a voided bill, lines and notes without a points goods code), the exclusive use of
// the databases against other workstations, and a failure of each of the seven tables.
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "points/balances.h"
#include "support/file_modes.h"
#include "support/forms.h"
#include "support/other_station.h"
#include "support/store.h"
#include "sync/forms/clstran.h"
#include "sync/forms/section_rows.h"
#include "sync/settings_positions.h"
#include "test_backup_shop.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace memberpos;
using sync::forms::Clstran;
using test::SafetyShop;
namespace marks = core::marks;

namespace {

const QDate kComputerDate(2026, 12, 31);
const QDate kCarryDate(2026, 6, 30);

// The ledger: cards V1 (member C1), V2 and V0 (member C2); bills up to and after the
// carry date, one voided, one without a card; notes with and without points goods codes.
void fillLedger(db::Connection& c)
{
    c.exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', '王小明'), ('C2', '李大華')");
    c.exec("INSERT INTO vipcnast (vipno, ctmno) VALUES ('V1', 'C1'), ('V2', 'C2'), ('V0', 'C2')");
    c.exec("INSERT INTO outp (tradeno, tradedate, vipno, ctmno, addpoint, usepoint, outmark) "
           "VALUES ('B1', '2026-03-01', 'V1', 'C1', 10, 2, 0), "
           "('B2', '2026-04-01', 'V2', 'C2', 5, 0, 0), "
           "('B3', '2026-05-01', 'V1', 'C1', 100, 0, 1), "
           "('B4', '2026-05-02', '', '', 3, 0, 0), "
           "('B5', '2026-05-03', 'V0', 'C2', 4, 0, 0), "
           "('B6', '2026-08-01', 'V1', 'C1', 7, 0, 0)");
    c.exec("INSERT INTO opitem (tradeno, line_no, pkno, tradedate, ctmno, goodno, goodno2, "
           "tradeqty, pointqty) VALUES "
           "('B1', 1, 1, '2026-03-01', 'C1', 'G1', 'G1', 4, 2), "
           "('B1', 2, 2, '2026-03-01', 'C1', 'G9', '', 2, 1), "
           "('B2', 1, 1, '2026-04-01', 'C2', 'G2', 'G2', 1, 5), "
           "('B3', 1, 1, '2026-05-01', 'C1', 'G1', 'G1', 2, 50), "
           "('B4', 1, 1, '2026-05-02', '', 'G1', 'G1', 1, 3), "
           "('B5', 1, 1, '2026-05-03', 'C2', 'G2', 'G2', 1, 4), "
           "('B6', 1, 1, '2026-08-01', 'C1', 'G1', 'G1', 1, 7)");
    c.exec("INSERT INTO opitems (tradeno, salesno) VALUES ('B1', 'S1'), ('B6', 'S1')");
    c.exec("INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, pointqty, pgoodno) VALUES "
           "('Z00001', '2026-02-01', 'V1', 'C1', -3, 'G1'), "
           "('Z00002', '2026-06-01', 'V0', 'C2', -4, 'G2'), "
           "('Z00003', '2026-09-01', 'V2', 'C2', 6, 'G2')");
    c.exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES ('V1', 'G1', 1)");
    c.exec("INSERT INTO mpseqno (chgpseqno) VALUES ('Z00010')");
}

// The balances the recomputation gives: every card's, and with `perItem` every card's
// per-goods rows that carry a points goods code.
std::vector<std::string> recomputed(db::Connection& c, bool perItem)
{
    EXPECT_EQ(points::recomputeBalances(c, {"", "ZZZZZZZZZZ"}, perItem),
              points::RecomputeOutcome::Done);
    if (perItem)
        return test::columnTexts(c, "SELECT vipno || '/' || goodno || '=' || "
                                    "CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM goodpoint "
                                    "WHERE goodno <> '' ORDER BY vipno, goodno");
    return test::columnTexts(c, "SELECT vipno || '=' || CAST(CAST(pointqty AS INTEGER) AS TEXT) "
                                "FROM vipcnast ORDER BY vipno");
}

// Everything of the seven tables, to see that nothing changed.
std::vector<std::string> ledger(db::Connection& c)
{
    std::vector<std::string> out;
    for (const char* sql :
         {"SELECT tradeno FROM outp ORDER BY tradeno",
          "SELECT tradeno || '/' || goodno FROM opitem ORDER BY tradeno, goodno",
          "SELECT tradeno FROM opitems ORDER BY tradeno",
          "SELECT tradeno || '/' || datadate FROM chgpoint ORDER BY tradeno",
          "SELECT vipno FROM vipcnast ORDER BY vipno", "SELECT vipno FROM goodpoint",
          "SELECT ctmno FROM ctm ORDER BY ctmno"}) {
        for (const std::string& r : test::columnTexts(c, sql))
            out.push_back(r);
        out.emplace_back("|");
    }
    return out;
}

// A failure of every insert and delete on one table, as a full disk or a broken page
// gives it.
class InjectedFailure {
public:
    InjectedFailure(db::Connection& c, const char* database, const char* table,
                    std::vector<std::string> what = {"INSERT", "DELETE"})
        : c_(c), table_(c.dialect().qualifiedName(database, table)),
          function_(c.dialect().qualifiedName(database, "inject_failure")), what_(std::move(what))
    {
        if (c.engine() == db::Engine::Sqlite) {
            for (const std::string& w : what_)
                c.exec("CREATE TEMP TRIGGER inject_" + w + " BEFORE " + w + " ON " + table_ +
                       " BEGIN SELECT RAISE(ABORT, 'injected'); END");
        } else {
            std::string events;
            for (const std::string& w : what_)
                events += (events.empty() ? "" : " OR ") + w;
            c.exec("CREATE FUNCTION " + function_ +
                   "() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN RAISE EXCEPTION "
                   "'injected'; END$f$");
            c.exec("CREATE TRIGGER inject BEFORE " + events + " ON " + table_ +
                   " FOR EACH STATEMENT EXECUTE FUNCTION " + function_ + "()");
        }
    }
    ~InjectedFailure()
    {
        if (c_.engine() == db::Engine::Sqlite) {
            for (const std::string& w : what_)
                c_.exec("DROP TRIGGER temp.inject_" + w);
        } else {
            c_.exec("DROP TRIGGER inject ON " + table_);
            c_.exec("DROP FUNCTION " + function_ + "()");
        }
    }

private:
    db::Connection& c_;
    std::string table_;
    std::string function_;
    std::vector<std::string> what_;
};

class ClstranTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        shop = std::make_unique<SafetyShop>(GetParam());
        fillLedger(*shop->conn);
        Clstran::setClock([] { return kComputerDate; });
        shop->put("bak/loose.dbf", "old copy");
        QDir().mkpath(shop->work.file("bak/20250101_000000"));
    }
    void TearDown() override
    {
        Clstran::setClock({});
        shop.reset();
    }

    // The form shown, the carry date typed and OK pressed.
    void carry(const QDate& date)
    {
        Clstran form(nullptr, {1});
        ASSERT_TRUE(test::showAndActivate(form));
        EXPECT_EQ(form.carryDate->text(), sync::forms::shownDate(kComputerDate));
        test::typeInto(form.carryDate, sync::forms::shownDate(date));
        test::click(form.okImage);
        EXPECT_FALSE(form.isVisible());
    }
    QStringList datedCopies() const
    {
        static const QRegularExpression dated(QStringLiteral("^\\d{8}_\\d{6}$"));
        return QDir(shop->work.file("bak"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
            .filter(dated);
    }
    void setMode(char mode, char members, char cards, char sales, char changes)
    {
        core::setMark(marks::carry_forward_mode, QString(QLatin1Char(mode)));
        core::setMark(marks::carry_delete_members, QString(QLatin1Char(members)));
        core::setMark(marks::carry_delete_cards, QString(QLatin1Char(cards)));
        core::setMark(marks::carry_delete_sales, QString(QLatin1Char(sales)));
        core::setMark(marks::carry_delete_changes, QString(QLatin1Char(changes)));
    }

    std::unique_ptr<SafetyShop> shop;
};

TEST_P(ClstranTest, CarryingTheBalancesLeavesTheRecomputedBalancesAsTheyWere)
{
    struct Case {
        bool perItem;
        std::vector<std::string> notes; // number/card/goods=points, dated at the carry date
    };
    const Case cases[] = {
        // Per card: the blank card, the zero card, V1 (10 - 2 - 3) and V2; the voided bill
        // adds nothing.
        {false, {"Z00011//=3", "Z00012/V0/=0", "Z00013/V1/=5", "Z00014/V2/=5"}},
        // Per card and goods: B1's line without a code is left out.
        {true, {"Z00011//G1=3", "Z00012/V0/G2=0", "Z00013/V1/G1=5", "Z00014/V2/G2=5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perItem);
        if (c.perItem) {
            TearDown();
            SetUp();
        }
        core::setMark(marks::point_balance_by, QString(QLatin1Char(c.perItem ? '1' : '0')));
        setMode('0', '0', '0', '0', '0');
        db::Connection& conn = *shop->conn;
        const auto before = recomputed(conn, c.perItem);
        const auto billsBefore = shop->column("SELECT tradeno FROM outp ORDER BY tradeno");

        carry(kCarryDate);

        EXPECT_TRUE(shop->said(QStringLiteral("刪除完畢!請重新進入系統!")))
            << shop->texts().join('\n').toStdString();
        EXPECT_EQ(shop->ended, 1);
        EXPECT_EQ(test::columnTexts(conn, "SELECT tradeno || '/' || vipno || '/' || pgoodno || "
                                          "'=' || CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM "
                                          "chgpoint WHERE datadate = '2026-06-30' ORDER BY "
                                          "tradeno"),
                  c.notes);
        // The opening notes only: nothing else up to the carry date is left.
        EXPECT_EQ(shop->count("SELECT count(*) FROM chgpoint WHERE datadate < '2026-06-30'"), 0);
        EXPECT_EQ(shop->column("SELECT tradeno FROM outp ORDER BY tradeno"),
                  (std::vector<std::string>{"B6"}));
        EXPECT_EQ(shop->column("SELECT tradeno FROM opitem ORDER BY tradeno"),
                  (std::vector<std::string>{"B6"}));
        EXPECT_EQ(shop->column("SELECT tradeno FROM opitems"), (std::vector<std::string>{"B6"}));
        EXPECT_EQ(shop->count("SELECT count(*) FROM ctm"), 2);
        EXPECT_EQ(recomputed(conn, c.perItem), before);
        // The copy beforehand, and bak/'s loose files gone.
        EXPECT_EQ(datedCopies().size(), 2u);
        EXPECT_FALSE(QFileInfo::exists(shop->work.file("bak/loose.dbf")));
        // The copy is marked complete and restores to the bills from before the carry.
        const QString copy = shop->work.file("bak/" + datedCopies().constLast());
        ASSERT_TRUE(sync::isCompleteCopy(copy));
        test::TempWorkdir fresh;
        auto restored = shop->restore(copy, fresh);
        std::vector<std::string> bills;
        {
            auto rows = restored->query("SELECT tradeno FROM outp ORDER BY tradeno");
            while (rows->next())
                bills.push_back(db::asText(rows->value(0)));
        }
        EXPECT_EQ(bills, billsBefore);
        restored.reset();
        test::dropTestStore(shop->restoredConfig(fresh));
    }
}

TEST_P(ClstranTest, ClearingWithoutCarryingDeletesOnlyWhatIsTicked)
{
    struct Case {
        char members, cards, sales, changes;
        std::int64_t outp, chgpoint, ctm, vipcnast, goodpoint;
    };
    const Case cases[] = {
        {'1', '1', '0', '0', 6, 3, 0, 0, 0},
        {'0', '0', '1', '1', 1, 1, 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sales);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        setMode('1', c.members, c.cards, c.sales, c.changes);
        carry(kCarryDate);
        EXPECT_EQ(shop->ended, 1);
        EXPECT_EQ(shop->count("SELECT count(*) FROM outp"), c.outp);
        EXPECT_EQ(shop->count("SELECT count(*) FROM chgpoint"), c.chgpoint);
        EXPECT_EQ(shop->count("SELECT count(*) FROM ctm"), c.ctm);
        EXPECT_EQ(shop->count("SELECT count(*) FROM vipcnast"), c.vipcnast);
        EXPECT_EQ(shop->count("SELECT count(*) FROM goodpoint"), c.goodpoint);
        // No opening notes, no numbers taken.
        EXPECT_EQ(shop->column("SELECT chgpseqno FROM mpseqno"),
                  (std::vector<std::string>{"Z00010"}));
    }
}

TEST_P(ClstranTest, ACarryDateBeforeEveryRecordChangesNothingButStillBacksUp)
{
    setMode('0', '0', '0', '0', '0');
    const auto before = ledger(*shop->conn);
    carry(QDate(2025, 1, 1));
    EXPECT_EQ(ledger(*shop->conn), before);
    EXPECT_EQ(shop->ended, 1);
    EXPECT_EQ(datedCopies().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(shop->work.file("bak/loose.dbf")));
}

TEST_P(ClstranTest, ADatabaseInUseElsewhereIsRefusedByNameAndNothingChanges)
{
    setMode('0', '1', '1', '1', '1');
    const auto before = ledger(*shop->conn);
    for (const char* database : {"st", "ga", "mp", "oi"}) {
        SCOPED_TRACE(database);
        test::OtherStation other(shop->config, database);
        ASSERT_TRUE(other.holds());
        shop->forgetMessages();
        shop->ended = 0;
        carry(kCarryDate);
        EXPECT_TRUE(shop->said(QStringLiteral("資料庫:%1使用中,請離線後,確認無使用者正在使用")
                                   .arg(QString::fromLatin1(database).toUpper())))
            << shop->texts().join('\n').toStdString();
        EXPECT_EQ(shop->ended, 1);
        EXPECT_EQ(ledger(*shop->conn), before);
        EXPECT_EQ(datedCopies().size(), 1u) << "no copy before the check passed";
    }
}

// Answers like the scripted messages and, when the run reports its end, tries to open
// each database as another workstation would.
class ProbingMessages : public core::ScriptedMessages {
public:
    explicit ProbingMessages(db::StoreConfig config) : config_(std::move(config)) {}
    int showBox(core::MessageKind kind, const QString& title, const QString& text) override
    {
        if (text.contains(QStringLiteral("刪除完畢"))) {
            auto other = db::makeLockManager(config_);
            for (const char* d : {"st", "ga", "mp", "oi"})
                refused += other->tryUse(d, db::UseMode::Shared) ? 0 : 1;
        }
        return ScriptedMessages::showBox(kind, title, text);
    }
    int refused = 0;

private:
    db::StoreConfig config_;
};

TEST_P(ClstranTest, AWorkstationOpeningADatabaseDuringTheRunIsRefused)
{
    setMode('0', '0', '0', '0', '0');
    auto probe = std::make_unique<ProbingMessages>(shop->config);
    ProbingMessages* probing = probe.get();
    auto previous = core::setMessageHandler(std::move(probe));
    carry(kCarryDate);
    EXPECT_EQ(probing->refused, 4);
    core::setMessageHandler(std::move(previous));
    // Once the form is gone the databases are free again.
    auto later = db::makeLockManager(shop->config);
    EXPECT_TRUE(later->tryUse("st", db::UseMode::Shared));
}

// Answers like the scripted messages and notes, for each message, what the form's wait
// line says while it is up.
class WaitLineAtMessages : public core::ScriptedMessages {
public:
    int showBox(core::MessageKind kind, const QString& title, const QString& text) override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<Clstran*>(w); form && form->isVisible())
                said.push_back(text + QStringLiteral(" | ") + form->status->text());
        }
        return ScriptedMessages::showBox(kind, title, text);
    }
    QStringList said;
};

TEST_P(ClstranTest, NoEndOfTheRunLeavesAWaitTextStanding)
{
    setMode('0', '0', '0', '0', '0');
    enum class End { Done, InUse, SaveFailed };
    struct Case {
        End end;
        QString message;
    };
    const Case cases[] = {
        {End::Done, QStringLiteral("刪除完畢!請重新進入系統!")},
        {End::InUse, QStringLiteral("資料庫:MP使用中,請離線後,確認無使用者正在使用")},
        {End::SaveFailed, QStringLiteral("存檔不成功!請重存!(1110111)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
            setMode('0', '0', '0', '0', '0');
        }
        auto watch = std::make_unique<WaitLineAtMessages>();
        WaitLineAtMessages* watching = watch.get();
        auto previous = core::setMessageHandler(std::move(watch));
        {
            std::unique_ptr<test::OtherStation> other;
            std::unique_ptr<InjectedFailure> failure;
            if (c.end == End::InUse)
                other = std::make_unique<test::OtherStation>(shop->config, "mp");
            if (c.end == End::SaveFailed)
                failure = std::make_unique<InjectedFailure>(*shop->conn, "mp", "chgpoint");
            carry(kCarryDate);
        }
        const QStringList said = watching->said;
        core::setMessageHandler(std::move(previous));
        // The question, then the end of the run over an empty wait line.
        ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
        EXPECT_EQ(said.constLast().toStdString(),
                  (c.message + QStringLiteral(" | ")).toStdString());
    }
}

TEST_P(ClstranTest, AFailureOfAnyTableRollsEverythingBackAndNamesIt)
{
    setMode('0', '1', '1', '1', '1');
    struct Table {
        const char* database;
        const char* name;
    };
    const Table tables[] = {{"st", "outp"},     {"st", "opitem"},   {"st", "opitems"},
                            {"mp", "chgpoint"}, {"mp", "vipcnast"}, {"mp", "goodpoint"},
                            {"st", "ctm"}};
    const auto before = ledger(*shop->conn);
    int taken = 10;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(tables[i].name);
        shop->forgetMessages();
        {
            InjectedFailure failure(*shop->conn, tables[i].database, tables[i].name);
            carry(kCarryDate);
        }
        QString code(7, QLatin1Char('1'));
        code[i] = QLatin1Char('0');
        EXPECT_TRUE(shop->said(QStringLiteral("存檔不成功!請重存!(%1)").arg(code)))
            << shop->texts().join('\n').toStdString();
        EXPECT_EQ(ledger(*shop->conn), before);
        // The four numbers of the opening notes stay used.
        taken += 4;
        EXPECT_EQ(shop->column("SELECT chgpseqno FROM mpseqno"),
                  (std::vector<std::string>{"Z000" + std::to_string(taken)}));
    }
    EXPECT_EQ(shop->ended, 7);
    // Runs within one second share their dated folder.
    EXPECT_GE(datedCopies().size(), 2u);
}

// A store that cannot write the take of the notes' numbers (a full disk) and a copy that
// cannot be made: the run's own message, nothing changed, and no partial copy left in bak/
// to keep the disk full.
TEST_P(ClstranTest, ANumberTakeOrACopyThatCannotBeWrittenSaysTheBackupFailedAndLeavesNothing)
{
    setMode('0', '0', '0', '0', '0');
    const auto before = ledger(*shop->conn);
    const QStringList copiesBefore = datedCopies();
    QDir().mkpath(shop->work.file("data"));
    const QString unreadable = shop->work.file("data/notes.txt");
    const std::vector<std::pair<const char*, std::function<void()>>> faults{
        {"the number take",
         [&] {
             InjectedFailure failure(*shop->conn, "mp", "mpseqno", {"INSERT", "UPDATE"});
             carry(kCarryDate);
         }},
        {"the copy",
         [&] {
             // A file of the data folder that cannot be read, after the store's files.
             ASSERT_TRUE(QFile::link(shop->work.file("nowhere"), unreadable));
             carry(kCarryDate);
             QFile::remove(unreadable);
         }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        shop->forgetMessages();
        fault();
        EXPECT_TRUE(shop->said(QStringLiteral("資料備份失敗,資料未變更")))
            << shop->texts().join('\n').toStdString();
        EXPECT_EQ(ledger(*shop->conn), before);
        EXPECT_EQ(datedCopies(), copiesBefore);
    }
}

// The copy holds the store's content: the owner's alone, as every other copy.
TEST_P(ClstranTest, TheCopyIsTheOwnersAlone)
{
    const test::Umask umask(022);
    setMode('0', '0', '0', '0', '0');
    carry(kCarryDate);
    const QString copy = shop->work.file("bak/" + datedCopies().constLast());
    ASSERT_TRUE(sync::isCompleteCopy(copy));
    EXPECT_EQ(test::statOf(copy).mode, 0700u);
    EXPECT_EQ(test::statOf(copy + "/backup.done").mode, 0600u);
}

TEST_P(ClstranTest, EveryOtherWayOutEndsTheProgramWithNothingChanged)
{
    const auto before = ledger(*shop->conn);
    {
        Clstran form(nullptr, {1});
        ASSERT_TRUE(test::showAndActivate(form));
        test::click(form.cancelImage);
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(shop->ended, 1);
    shop->messages->answer(core::kAnswerNo);
    carry(kCarryDate);
    EXPECT_EQ(shop->ended, 2);
    EXPECT_EQ(ledger(*shop->conn), before);
    EXPECT_EQ(datedCopies().size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(shop->work.file("bak/loose.dbf")));
}

TEST_P(ClstranTest, ADateThatIsNoDateIsRefusedAndTheFormStays)
{
    Clstran form(nullptr, {1});
    ASSERT_TRUE(test::showAndActivate(form));
    if (GetParam() == db::Engine::Sqlite)
        framework::takeShots(&form, QStringLiteral("clstran"));
    test::typeInto(form.carryDate, QStringLiteral("2026/13/45"));
    test::click(form.okImage);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(shop->said(QStringLiteral("日期輸入錯誤")));
    EXPECT_EQ(shop->ended, 0);
}

MEMBERPOS_BOTH_ENGINES(ClstranTest);

} // namespace

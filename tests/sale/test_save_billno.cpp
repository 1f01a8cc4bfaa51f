// The bill number of a sale by numbering mode, taken inside the sale's transaction: the
// re-check against the stored bills and the repair of a lagging counter, the number that
// a rolled-back save leaves unused, and the typed numbers of mode '1'.
#include "core/heldlock.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "database/definitions.h"
#include "invoice/settings_positions.h"
#include "ledger/billno.h"
#include "ledger/settings_positions.h"
#include "platform/db/creation.h"
#include "platform/db/locks.h"
#include "platform/db/view.h"
#include "sale/billno.h"
#include "support/store.h"

namespace memberpos::test {
namespace {

namespace marks = core::marks;

// Each test starts from its own store with the st tables created, sets the numbering marks it
// needs, seeds bills and a counter, then takes a number through take(). The marks must be set
// before take(), which reads the mode from them when it is called.
class BillNumber : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        resetSettings(work.path());
        conn->registerDatabase(database::stDatabase());
        db::createDatabase(*conn, database::stDatabase());
    }
    void TearDown() override
    {
        // Needs the open connection, so it comes before the base class tears the store down.
        db::releaseLocksFor(*conn);
        StoreTest::TearDown();
    }
    void bills(const std::vector<std::string>& numbers)
    {
        for (const std::string& n : numbers)
            conn->exec("INSERT INTO outp (tradeno) VALUES (?)", {n});
    }
    // Takes a number in a save of its own that commits (or rolls back).
    QString take(const QDate& date, bool commit = true)
    {
        // Declared before the transaction, so it is destroyed after it: the counter's lock is
        // still held while the save commits or rolls back, and nobody else can read a counter
        // value that is about to change.
        core::HeldLock lock(*conn, ledger::billCounterTable(core::markChar(marks::sale_no_mode)));
        EXPECT_TRUE(lock.held());
        db::SaveTransaction save(*conn);
        // Without the commit below, the transaction ends uncommitted when this function returns,
        // and the counter change goes with it.
        QString n = ledger::getoutpno(save, lock, date, core::markChar(marks::sale_no_mode));
        if (commit)
            save.commit();
        return n;
    }
    std::vector<std::string> rows(const std::string& sql) { return columnTexts(*conn, sql); }
};

TEST_P(BillNumber, TakesByModeWithTheRepairOfALaggingCounter)
{
    struct Case {
        const char* name;
        char mode;
        char dateType;
        std::vector<std::string> counter; // seqno.outseqno (mode 0) or oseqno rows
        std::vector<std::string> stored;  // bills
        const char* number;
        std::vector<std::string> after; // the counter afterwards, in order
    };
    const QDate december(2024, 12, 3);
    // On 3 December 2024 the ROC year is 113 (2024 - 1911). A day number is four year digits,
    // month, day and two serial digits: 0113 12 03 01. A month number is the prefix, two year
    // digits, month and four serial digits: A 13 12 0001, or A 24 12 0001 with AD years. The month
    // counter is stored without the prefix, so bill A24120009 moves the row 24120002 on to
    // 24120010.
    const Case cases[] = {
        {"serial behind the bills",
         '0',
         '0',
         {"A00041"},
         {"A00050", "A00049"},
         "A00051",
         {"A00051"}},
        {"serial ahead of the bills", '0', '0', {"A00060"}, {"A00050"}, "A00061", {"A00061"}},
        {"serial, first bill", '0', '0', {}, {}, "A00001", {"A00001"}},
        {"serial, other shapes ignored",
         '0',
         '0',
         {"A00003"},
         {"A0009X", "A000999", "B00099", "A1312000"},
         "A00004",
         {"A00004"}},
        {"day, first sale",
         '2',
         '0',
         {"0113120207"},
         {},
         "0113120301",
         {"0113120207", "0113120301"}},
        {"day, behind the bills",
         '2',
         '0',
         {"0113120303"},
         {"0113120307", "0113120299"},
         "0113120308",
         {"0113120308"}},
        {"month, ROC year", '3', '0', {}, {}, "A13120001", {"13120001"}},
        {"month, AD year", '3', '1', {}, {}, "A24120001", {"24120001"}},
        {"month, behind the bills; a zero-tax counter of the month kept",
         '3',
         '1',
         {"24120002", "241203005"},
         {"A24120009"},
         "A24120010",
         {"24120010", "241203005"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one store; a bill or counter row left by the case before would raise the
        // next number.
        conn->exec("DELETE FROM outp");
        conn->exec("DELETE FROM seqno");
        conn->exec("DELETE FROM oseqno");
        core::setMark(marks::sale_no_mode, QString(QChar(k.mode)));
        core::setMark(marks::sale_no_prefix, QStringLiteral("A"));
        core::setMark(marks::date_type, QString(QChar(k.dateType)));
        // Mode '0' counts in seqno, the dated modes in oseqno. An empty list leaves no row at all,
        // so the take has to create it.
        for (const std::string& c : k.counter)
            conn->exec(k.mode == '0' ? "INSERT INTO seqno (outseqno) VALUES (?)"
                                     : "INSERT INTO oseqno (seqno) VALUES (?)",
                       {c});
        bills(k.stored);
        EXPECT_EQ(take(december), QString::fromLatin1(k.number));
        // The dated modes can leave several rows, hence the sort; as text, 24120010 comes before
        // 241203005.
        EXPECT_EQ(rows(k.mode == '0' ? "SELECT outseqno FROM seqno"
                                     : "SELECT seqno FROM oseqno ORDER BY seqno"),
                  k.after);
    }
}

TEST_P(BillNumber, ARolledBackSaveUsesNoNumber)
{
    core::setMark(marks::sale_no_mode, QStringLiteral("0"));
    core::setMark(marks::sale_no_prefix, QStringLiteral("A"));
    conn->exec("INSERT INTO seqno (outseqno) VALUES ('A00041')");
    bills({"A00050"});
    // The counter stands at 41 and the highest bill at 50, so 51 is handed out although the save
    // is then dropped.
    EXPECT_EQ(take(QDate(2024, 12, 3), false), QStringLiteral("A00051"));
    EXPECT_EQ(rows("SELECT outseqno FROM seqno"), std::vector<std::string>{"A00041"})
        << "the repair went back with the save";
    // No bill A00051 was stored and the counter is back at 41, so the same number comes again,
    // this time kept.
    EXPECT_EQ(take(QDate(2024, 12, 3)), QStringLiteral("A00051"));
    // The preview shows the next number and writes nothing.
    EXPECT_EQ(sale::getoutpnoPreview(*conn, QDate(2024, 12, 3)), QStringLiteral("A00052"));
    EXPECT_EQ(rows("SELECT outseqno FROM seqno"), std::vector<std::string>{"A00051"});
}

// A day has two serial digits. The counter at 50 would still allow 51, but stored bill 99 is the
// last one possible, so the result is an empty number and one message.
TEST_P(BillNumber, UsedUpSerialsGiveNoNumber)
{
    core::ScopedScriptedMessages msgs;
    core::setMark(marks::sale_no_mode, QStringLiteral("2"));
    core::setMark(marks::date_type, QStringLiteral("1"));
    conn->exec("INSERT INTO oseqno (seqno) VALUES ('2024120350')");
    bills({"2024120399"});
    EXPECT_EQ(take(QDate(2024, 12, 3)), QString());
    EXPECT_EQ(msgs->shown().size(), 1u);
}

TEST_P(BillNumber, TypedNumbersAreTakenAsTheyStand)
{
    core::setMark(marks::sale_no_mode, QStringLiteral("1"));
    // An empty table name means this mode has no counter to lock, so the test calls the checks
    // directly instead of take().
    EXPECT_TRUE(ledger::billCounterTable(core::markChar(marks::sale_no_mode)).isEmpty());
    EXPECT_TRUE(sale::getoutpnoPreview(*conn, QDate(2024, 12, 3)).isEmpty());
    bills({"X1"});
    EXPECT_EQ(sale::typedBillNumberProblem(*conn, QStringLiteral("   ")),
              sale::TypedNumberProblem::Blank);
    // Trailing blanks do not make a different number: the padded text still matches the stored X1.
    EXPECT_EQ(sale::typedBillNumberProblem(*conn, QStringLiteral("X1        ")),
              sale::TypedNumberProblem::Stored);
    EXPECT_EQ(sale::typedBillNumberProblem(*conn, QStringLiteral("X2")), std::nullopt);
}

MEMBERPOS_BOTH_ENGINES(BillNumber);

} // namespace
} // namespace memberpos::test

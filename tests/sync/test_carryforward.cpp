// The carry-forward's opening notes against the point-change counter, on each engine: a
// counter near its end numbers every note or the run is refused before anything is
// written, with one message saying how many numbers were needed and how many are left.
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "support/store.h"
#include "sync/carryforward.h"
#include "test_backup_shop.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace memberpos;
using test::SafetyShop;

namespace {

// Four cards with bills up to the carry date (so four opening notes), and one bill after.
void fillLedger(db::Connection& c)
{
    c.exec("INSERT INTO vipcnast (vipno, ctmno) VALUES ('V1', 'C1'), ('V2', 'C2'), "
           "('V3', 'C3'), ('V4', 'C4')");
    c.exec("INSERT INTO outp (tradeno, tradedate, vipno, ctmno, addpoint, usepoint, outmark) "
           "VALUES ('B1', '2026-03-01', 'V1', 'C1', 10, 0, 0), "
           "('B2', '2026-04-01', 'V2', 'C2', 5, 0, 0), "
           "('B3', '2026-05-01', 'V3', 'C3', 7, 0, 0), "
           "('B4', '2026-05-02', 'V4', 'C4', 3, 0, 0), "
           "('B5', '2026-08-01', 'V1', 'C1', 7, 0, 0)");
}

class CarryForwardNumbers : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        shop = std::make_unique<SafetyShop>(GetParam());
        fillLedger(*shop->conn);
        shop->put("bak/loose.dbf", "old copy");
    }
    void TearDown() override { shop.reset(); }

    std::vector<std::string> notes()
    {
        return shop->column("SELECT tradeno || '/' || vipno FROM chgpoint ORDER BY vipno");
    }
    std::string counter() { return shop->column("SELECT chgpseqno FROM mpseqno").at(0); }
    bool backedUp() const
    {
        return !QDir(shop->work.file("bak")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
    }

    std::unique_ptr<SafetyShop> shop;
};

TEST_P(CarryForwardNumbers, ACounterNearItsEndNumbersEveryNoteOrNothingIsWritten)
{
    struct Case {
        const char* stored; // the counter before the run
        bool done;
        std::vector<std::string> notes; // after the run
        const char* after;              // the counter after the run
        const char* said;               // part of the one message shown
    };
    const Case cases[] = {
        {"Z99995",
         true,
         {"Z99996/V1", "Z99997/V2", "Z99998/V3", "Z99999/V4"},
         "Z99999",
         "刪除完畢"},
        {"Z99997", false, {}, "Z99997", "需要 4 個單號,計數器只剩 2 個"},
        {"Z99999", false, {}, "Z99999", "需要 4 個單號,計數器只剩 0 個"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        shop->conn->exec("INSERT INTO mpseqno (chgpseqno) VALUES (?)", {std::string(c.stored)});
        sync::CarryOptions options;
        sync::CarryForward carry(*shop->conn, db::locksFor(*shop->conn), shop->work.path());
        carry.now = [] { return QDateTime(QDate(2026, 12, 31), QTime(9, 15, 30)); };
        const sync::CarryEnd end = carry.run(QStringLiteral("2026-06-30"), options);

        EXPECT_EQ(end == sync::CarryEnd::Done, c.done);
        // One message, whatever the number of notes.
        ASSERT_EQ(shop->texts().size(), 1) << shop->texts().join('\n').toStdString();
        EXPECT_TRUE(shop->said(QString::fromUtf8(c.said))) << shop->texts().at(0).toStdString();
        EXPECT_EQ(notes(), c.notes);
        EXPECT_EQ(counter(), c.after);
        EXPECT_EQ(shop->count("SELECT count(*) FROM chgpoint WHERE tradeno = ''"), 0);
        // Refused: the bills stay, no copy is made and bak/ keeps its files.
        EXPECT_EQ(shop->count("SELECT count(*) FROM outp"), c.done ? 1 : 5);
        EXPECT_EQ(backedUp(), c.done);
        EXPECT_EQ(QFileInfo::exists(shop->work.file("bak/loose.dbf")), !c.done);
    }
}

TEST_P(CarryForwardNumbers, TheRefusalSaysTheNeedAndWhatIsLeftInEnglishToo)
{
    const QString saved = core::mark(core::marks::english_ui);
    core::setMark(core::marks::english_ui, QStringLiteral("!"));
    shop->conn->exec("INSERT INTO mpseqno (chgpseqno) VALUES ('Z99998')");
    sync::CarryForward carry(*shop->conn, db::locksFor(*shop->conn), shop->work.path());
    EXPECT_NE(carry.run(QStringLiteral("2026-06-30"), {}), sync::CarryEnd::Done);
    core::setMark(core::marks::english_ui, saved);
    ASSERT_EQ(shop->texts().size(), 1);
    EXPECT_TRUE(shop->said(QStringLiteral("need 4 and the counter has 1 left")))
        << shop->texts().at(0).toStdString();
}

MEMBERPOS_BOTH_ENGINES(CarryForwardNumbers);

} // namespace

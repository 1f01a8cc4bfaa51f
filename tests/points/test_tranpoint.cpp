// The points transfer driven through its form on both engines: the two notes and both
// balances, the checks in their order (blank cards, the same card, lost either side, the
// shortage by the smallest step, a negative quantity, typed note numbers), a quantity of 0,
// a balance lowered by another workstation after the check, and a refused write.
#include "points/settings_positions.h"
#include "points_fixture.h"

#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "points/messages.h"
#include "points/tranpoint.h"
#include "support/failing_connection.h"

using namespace memberpos;
using namespace memberpos::test;
using points::Tranpoint;
namespace pmsg = points::msg;

namespace {

class Transfer : public PointsFixture {
public:
    void SetUp() override
    {
        PointsFixture::SetUp();
        if (IsSkipped())
            return;
        addCard("L", "M1", "", "", "", 1);
        setBalance("A", 100);
        setBalance("B", 20);
        setBalance("L", 50);
        setCounter("A00041");
        core::setMark(core::marks::chgpoint_no_prefix, QStringLiteral("A"));
    }
    std::unique_ptr<Tranpoint> openTransfer()
    {
        auto f = std::make_unique<Tranpoint>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The cards and quantity typed and OK; the message shown ("" for none).
    QString run(Tranpoint& f, const char* from, const char* to, const char* qty)
    {
        if (*from)
            typeAndEnter(f.oldCard->text1(), QString::fromUtf8(from));
        if (*to)
            typeAndEnter(f.newCard->text1(), QString::fromUtf8(to));
        typeInto(f.quantity->text1(), QString::fromUtf8(qty));
        const auto before = msgs->shown().size();
        click(f.okImage);
        return msgs->shown().size() > before ? shown().last() : QString();
    }
    std::string transferNotes()
    {
        return rows("SELECT tradeno, datadate, vipno, ctmno, ovipno, octmno, pointqty, source, "
                    "sfailmk, pgoodno FROM chgpoint ORDER BY tradeno");
    }
};

TEST_P(Transfer, NotesBalancesAndChecks)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* qty;
        char decimals;
        char numbering;
        QString said;
        bool closes;
        const char* balances;
        const char* notes;
        const char* counter;
    };
    const char* const kUntouched = "A|100;B|20;L|50";
    const Case cases[] = {
        {"a transfer", "A", "B", "30", '0', '0', boxText(pmsg::transferDone), true,
         "A|70;B|50;L|50",
         "A00042|2024-05-20|A|M1|||-30|移轉|0|;A00043|2024-05-20|B|M2|A|M1|30|移轉|0|", "A00043"},
        {"the whole balance", "A", "B", "100", '0', '0', boxText(pmsg::transferDone), true,
         "A|0;B|120;L|50",
         "A00042|2024-05-20|A|M1|||-100|移轉|0|;A00043|2024-05-20|B|M2|A|M1|100|移轉|0|", "A00043"},
        {"0 passes", "A", "B", "0", '0', '0', boxText(pmsg::transferDone), true, kUntouched,
         "A00042|2024-05-20|A|M1|||0|移轉|0|;A00043|2024-05-20|B|M2|A|M1|0|移轉|0|", "A00043"},
        {"short by the smallest step", "A", "B", "100.01", '2', '0',
         boxText(pmsg::transferShort).arg("A"), false, kUntouched, "", "A00041"},
        {"a negative quantity", "A", "B", "-5", '0', '0', boxText(pmsg::transferNegative), false,
         kUntouched, "", "A00041"},
        {"old card blank", "", "B", "1", '0', '0', boxText(pmsg::oldCardBlank), false, kUntouched,
         "", "A00041"},
        {"new card blank", "A", "", "1", '0', '0', boxText(pmsg::newCardBlank), false, kUntouched,
         "", "A00041"},
        {"the same card", "A", "A", "1", '0', '0', boxText(pmsg::sameCard), false, kUntouched, "",
         "A00041"},
        {"old card lost", "L", "B", "1", '0', '0', boxText(pmsg::transferCardLost).arg("L"), false,
         kUntouched, "", "A00041"},
        {"new card lost", "A", "L", "1", '0', '0', boxText(pmsg::transferCardLost).arg("L"), false,
         kUntouched, "", "A00041"},
        {"typed note numbers", "A", "B", "1", '0', '1', boxText(pmsg::serialOnly), false,
         kUntouched, "", "A00041"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->conn->exec("DELETE FROM chgpoint");
        setBalance("A", 100);
        setBalance("B", 20);
        setCounter("A00041");
        core::setMark(core::marks::qty_decimals, QString(QLatin1Char(c.decimals)));
        core::setMark(core::marks::chgpoint_no_mode, QString(QLatin1Char(c.numbering)));
        auto f = openTransfer();
        EXPECT_EQ(f->quantity->text().trimmed(), c.decimals == '0' ? "0" : "0.00");
        EXPECT_EQ(run(*f, c.from, c.to, c.qty), c.said);
        EXPECT_EQ(f->isVisible(), !c.closes);
        EXPECT_EQ(balances(), c.balances);
        EXPECT_EQ(transferNotes(), c.notes);
        EXPECT_EQ(counter(), c.counter);
        EXPECT_EQ(items(), "");
    }
}

// Leaving a card field shows the card's owner and balance; the new card equal to the old
// one is refused on leaving and fills nothing.
TEST_P(Transfer, CardFieldsShowOwnerAndBalance)
{
    auto f = openTransfer();
    typeAndEnter(f->oldCard->text1(), QStringLiteral("A"));
    EXPECT_EQ(f->oldOwner->text().trimmed(), QStringLiteral("M1"));
    EXPECT_EQ(f->oldBalance->text().trimmed(), QStringLiteral("100"));
    typeAndEnter(f->newCard->text1(), QStringLiteral("A"));
    EXPECT_EQ(shown().last(), boxText(pmsg::sameCard));
    EXPECT_TRUE(f->newOwner->text().trimmed().isEmpty());
    typeAndEnter(f->newCard->text1(), QStringLiteral("B"));
    EXPECT_EQ(f->newOwner->text().trimmed(), QStringLiteral("M2"));
    EXPECT_EQ(f->newBalance->text().trimmed(), QStringLiteral("20"));
    // An unknown card is refused by the field and the shown values stay.
    typeAndEnter(f->newCard->text1(), QStringLiteral("ZZ"));
    EXPECT_EQ(f->newOwner->text().trimmed(), QStringLiteral("M2"));
}

// A store on which another workstation lowers card A by 5 the first time a transaction
// begins, and which refuses the writes whose statement holds `failing`.
class Interfering : public FailingConnection {
public:
    Interfering(std::unique_ptr<db::Connection> real, std::unique_ptr<db::Connection> other)
        : FailingConnection(std::move(real)), other_(std::move(other))
    {
    }
    bool lowerOnce = false;
    std::string failing;
    void begin() override
    {
        if (lowerOnce && transactionDepth() == 0) {
            lowerOnce = false;
            other_->exec("UPDATE vipcnast SET pointqty = pointqty - 5 WHERE vipno = 'A'");
        }
        FailingConnection::begin();
    }
    std::int64_t exec(std::string_view sql, const std::vector<db::Value>& params) override
    {
        if (!failing.empty() && sql.find(failing) != std::string_view::npos)
            throw db::DbError(db::DbError::Kind::Other, "write refused (test)");
        return FailingConnection::exec(sql, params);
    }

private:
    std::unique_ptr<db::Connection> other_;
};

// The balance is checked again once the old card's row is held: lowered by another
// workstation after the form's check, the transfer of the whole balance writes nothing. A
// refused write says so and writes nothing either; the numbers taken stay used.
TEST_P(Transfer, RecheckedInsideTheTransactionAndRefusedWrites)
{
    auto conn = std::make_unique<Interfering>(store->open(), store->open());
    Interfering* c = conn.get();
    store->conn = c;
    db::setDefaultConnection(std::move(conn));
    struct Case {
        bool lower;
        const char* failing;
        QString said;
        const char* balances;
    };
    const Case cases[] = {
        {true, "", boxText(pmsg::transferShort).arg("A"), "A|95;B|20;L|50"},
        {false, "INSERT INTO chgpoint", boxText(pmsg::transferFailed), "A|100;B|20;L|50"},
        {false, "UPDATE vipcnast", boxText(pmsg::transferFailed), "A|100;B|20;L|50"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.failing);
        setBalance("A", 100);
        setCounter("A00041");
        c->failing.clear();
        auto f = openTransfer();
        typeAndEnter(f->oldCard->text1(), QStringLiteral("A"));
        typeAndEnter(f->newCard->text1(), QStringLiteral("B"));
        typeInto(f->quantity->text1(), QStringLiteral("100"));
        c->lowerOnce = k.lower;
        c->failing = k.failing;
        click(f->okImage);
        c->failing.clear();
        EXPECT_EQ(shown().last(), k.said);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(balances(), k.balances);
        EXPECT_EQ(transferNotes(), "");
        EXPECT_EQ(counter(), "A00043");
    }
}

TEST_P(Transfer, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = openTransfer();
    typeAndEnter(f->oldCard->text1(), QStringLiteral("A"));
    typeAndEnter(f->newCard->text1(), QStringLiteral("B"));
    typeInto(f->quantity->text1(), QStringLiteral("30"));
    framework::takeShots(f.get(), QStringLiteral("tranpoint"));
}

MEMBERPOS_BOTH_ENGINES(Transfer);

} // namespace

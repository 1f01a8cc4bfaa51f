// Service bills saved while the shared store's server crashes and starts again at a random
// moment of each save (its commit included). After every round each bill is stored once
// or not at all, every bill the desk answered as stored is there (and one it answered as
// failed is not, unless its answer was not known yet), the numbers run without a gap, and
// the card's points and the stock moved once for each stored bill.
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "invoice/settings_positions.h"
#include "ledger/savecheck.h"
#include "ledger/settings_positions.h"
#include "points/servicebill.h"
#include "sale/settings_positions.h"
#include "support/restart_rounds.h"

#include <iostream>
#include <set>

namespace memberpos::test {
namespace {

namespace marks = core::marks;

constexpr int kRounds = 30;

TEST(DeskRestarts, EveryBillIsStoredOnceOrNotAtAllAndAnsweredAsTheStoreHoldsIt)
{
    RestartRounds rounds("rs", {database::stDatabase(), database::mpDatabase()});
    MEMBERPOS_REQUIRE_RESTART_ROUNDS(rounds);
    TestStore& store = rounds.store();
    db::Connection& c = rounds.connection();
    database::ensureSysTables(c);
    core::setMark(marks::sale_no_mode, QStringLiteral("0"));
    core::setMark(marks::sale_no_prefix, QStringLiteral("A"));
    core::setMark(marks::login_business_date, QStringLiteral("1"));
    core::globals()._xtodayudf = QDate(2024, 5, 20);
    c.exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('M1', '王')");
    c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('A', 'M1', 10)");
    c.exec("INSERT INTO goods (goodno, goodname, pointqty, pointtype) VALUES ('G1', '點', 5, 2)");

    points::ServiceRequest request;
    request.vipno = QStringLiteral("A");
    request.goodno = QStringLiteral("G1");
    request.time = QTime(10, 0);
    const QString unconfirmed = QString::fromUtf8(ledger::SaveUnconfirmed({}).what());
    std::set<std::string> answeredStored;
    std::size_t unknown = 0;
    for (int round = 0; round < kRounds; ++round) {
        points::ServiceBill bill;
        std::string escaped;
        const auto save = [&] {
            try {
                bill = points::saveServiceBill(c, request);
            } catch (const std::exception& e) {
                escaped = e.what();
            }
            return bill.result == points::ServiceBill::Result::Stored;
        };
        // Restarts armed as the save begins, and launched just before it.
        if (round % 2)
            rounds.roundLaunchedFirst(save);
        else
            rounds.round([&] {
                rounds.arm();
                save();
            });
        SCOPED_TRACE("round " + std::to_string(round) + ": " + bill.cause.toStdString());
        ASSERT_EQ(escaped, "") << "the desk answers every save";
        const bool stored = bill.result == points::ServiceBill::Result::Stored;
        if (stored)
            ASSERT_TRUE(answeredStored.insert(bill.tradeno.toStdString()).second)
                << "one number answered twice";
        else if (bill.cause == unconfirmed)
            ++unknown;
        rounds.note(stored ? "stored" : bill.cause == unconfirmed ? "unknown" : "failed");

        const auto bills = store.column("SELECT tradeno FROM outp ORDER BY tradeno");
        ASSERT_EQ(bills, numbersInARow("A", bills.size())) << "each bill once, without a gap";
        for (const std::string& t : answeredStored)
            ASSERT_TRUE(std::find(bills.begin(), bills.end(), t) != bills.end())
                << t << " answered stored";
        // A bill the desk did not answer as stored is one it could not confirm.
        ASSERT_LE(bills.size(), answeredStored.size() + unknown);
        const auto n = std::to_string(bills.size());
        ASSERT_EQ(store.column("SELECT count(*) FROM opitem"), std::vector<std::string>{n});
        // The counter's last number (no row, or an empty one, before the first bill).
        const auto last = store.column("SELECT outseqno FROM seqno WHERE outseqno <> ''");
        ASSERT_EQ(last, bills.empty() ? std::vector<std::string>{}
                                      : std::vector<std::string>{bills.back()});
        ASSERT_EQ(store.column("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast"),
                  std::vector<std::string>{std::to_string(10 + 5 * bills.size())})
            << "points moved once per stored bill";
        ASSERT_EQ(store.column("SELECT CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods"),
                  std::vector<std::string>{bills.empty() ? "0" : "-" + n})
            << "stock moved once per stored bill";
    }
    ASSERT_FALSE(rounds.failedRestart()) << rounds.log();
    std::cout << "outcomes: " << rounds.outcomes() << "\n";
}

} // namespace
} // namespace memberpos::test

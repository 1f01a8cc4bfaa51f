// Service bills saved while the shared store's server crashes and starts again at random
// moments (each save's commit included), on a server of the test's own with every commit
// made durable before it is answered. After the rounds every bill is stored once or not
// at all, every bill the desk answered as stored is there, the numbers run without a gap,
// and the card's points and the stock moved once for each stored bill.
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "invoice/settings_positions.h"
#include "ledger/savecheck.h"
#include "ledger/settings_positions.h"
#include "points/servicebill.h"
#include "sale/settings_positions.h"
#include "support/private_server.h"
#include "support/store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>

namespace memberpos::test {
namespace {

namespace marks = core::marks;

constexpr int kRestarts = 10;

TEST(DeskRestarts, EveryBillIsStoredOnceOrNotAtAllAndAnsweredAsTheStoreHoldsIt)
{
    const std::string bin = serverBinaries();
    if (bin.empty()) {
        if (serverRequired())
            FAIL() << "the PostgreSQL server programs are not installed";
        GTEST_SKIP() << "the PostgreSQL server programs are not installed";
    }
    PrivateServer server(bin);
    ASSERT_TRUE(server.ready()) << server.log();
    TestStore store(db::Engine::Postgres, "rs");
    store.config.pgConninfo = server.config().pgConninfo;
    store.config.pgPassword = server.config().pgPassword;
    store.start({database::stDatabase(), database::mpDatabase()});
    db::Connection& c = *store.conn;
    core::setMark(marks::sale_no_mode, QStringLiteral("0"));
    core::setMark(marks::sale_no_prefix, QStringLiteral("A"));
    core::setMark(marks::login_business_date, QStringLiteral("1"));
    core::globals()._xtodayudf = QDate(2024, 5, 20);
    c.exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('M1', '王')");
    c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('A', 'M1', 10)");
    c.exec("INSERT INTO goods (goodno, goodname, pointqty, pointtype) VALUES ('G1', '點', 5, 2)");

    // The crashes come from another thread at random moments of the saves.
    std::atomic<bool> done{false};
    std::atomic<bool> crashed{true};
    std::thread crasher([&] {
        std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<int> pause(20, 300);
        for (int i = 0; i < kRestarts && crashed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            crashed = server.restartImmediately();
        }
        done = true;
    });
    std::vector<QString> answeredStored;
    int failed = 0, unconfirmed = 0;
    points::ServiceRequest request;
    request.vipno = QStringLiteral("A");
    request.goodno = QStringLiteral("G1");
    request.time = QTime(10, 0);
    std::vector<std::string> escaped;
    while (!done) {
        points::ServiceBill bill;
        try {
            bill = points::saveServiceBill(c, request);
        } catch (const std::exception& e) {
            escaped.emplace_back(e.what());
            continue;
        }
        if (bill.result == points::ServiceBill::Result::Stored)
            answeredStored.push_back(bill.tradeno);
        else if (bill.cause == QString::fromUtf8(ledger::SaveUnconfirmed({}).what()))
            ++unconfirmed;
        else
            ++failed;
    }
    crasher.join();
    ASSERT_TRUE(crashed) << server.log();
    EXPECT_EQ(escaped, std::vector<std::string>{}) << "the desk answers every save";

    const auto bills = store.column("SELECT tradeno FROM outp ORDER BY tradeno");
    ASSERT_FALSE(bills.empty());
    std::vector<std::string> contiguous;
    for (std::size_t i = 1; i <= bills.size(); ++i)
        contiguous.push_back(QStringLiteral("A%1").arg(i, 5, 10, QChar(u'0')).toStdString());
    EXPECT_EQ(bills, contiguous) << "numbers without a gap, each once";
    std::set<QString> distinct(answeredStored.begin(), answeredStored.end());
    EXPECT_EQ(distinct.size(), answeredStored.size());
    for (const QString& t : answeredStored)
        EXPECT_NE(std::find(bills.begin(), bills.end(), t.toStdString()), bills.end())
            << t.toStdString() << " answered stored";
    // A bill the desk did not answer as stored is one it could not confirm.
    EXPECT_GE(answeredStored.size() + std::size_t(unconfirmed), bills.size());
    const auto n = std::to_string(bills.size());
    EXPECT_EQ(store.column("SELECT count(*) FROM opitem"), std::vector<std::string>{n});
    EXPECT_EQ(store.column("SELECT outseqno FROM seqno"), std::vector<std::string>{bills.back()});
    EXPECT_EQ(store.column("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast"),
              std::vector<std::string>{std::to_string(10 + 5 * bills.size())});
    EXPECT_EQ(store.column("SELECT CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods"),
              std::vector<std::string>{"-" + n});
    RecordProperty("stored", int(bills.size()));
    RecordProperty("failed", failed);
}

} // namespace
} // namespace memberpos::test

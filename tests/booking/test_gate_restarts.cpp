// Door entries that deduct a visit's points while the shared store's server crashes and
// starts again at a random moment of each event's save (its commit included). After every
// round each note is stored once or not at all, an event answered as accepted is stored
// and one answered as failed is not (unless its answer was not known yet), each card's
// points moved once per stored note, and the note numbers run without a gap.
#include "gate_fixture.h"
#include "ledger/savecheck.h"
#include "support/restart_rounds.h"

#include <iostream>

namespace memberpos::test {
namespace {

constexpr int kRounds = 40;

TEST(GateRestarts, EveryNoteIsStoredOnceOrNotAtAllAndAnsweredAsTheStoreHoldsIt)
{
    RestartRounds rounds("gtr", {database::stDatabase(), database::mpDatabase()});
    MEMBERPOS_REQUIRE_RESTART_ROUNDS(rounds);
    TestStore& store = rounds.store();
    db::Connection& c = rounds.connection();
    database::ensureSysTables(c);
    gateSettings();
    c.exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('M1', '會員')");
    const auto card = [](int n) { return QStringLiteral("K%1").arg(n, 3, 10, QChar(u'0')); };
    for (int n = 0; n < kRounds; ++n)
        c.exec("INSERT INTO vipcnast (vipno, ctmno, vipkind, pointqty, batvdate, eatvdate) VALUES "
               "(?, 'M1', 'VISIT', 100, '2024-01-01', '2024-12-31')",
               {card(n).toStdString()});
    const QString unconfirmed = QString::fromUtf8(ledger::SaveUnconfirmed({}).what());
    std::set<std::string> accepted, unknown;
    for (int round = 0; round < kRounds; ++round) {
        booking::GateResult r;
        const auto event = [&] {
            r = booking::gateevent(c,
                                   typed(card(round).toUtf8().constData(), "2024-05-20", "10:00"));
            return !r.failed;
        };
        // Restarts armed as the event begins, and launched just before it.
        if (round % 2)
            rounds.roundLaunchedFirst(event);
        else
            rounds.round([&] { event(); });
        const std::string k = card(round).toStdString();
        if (!r.failed) {
            ASSERT_TRUE(r.accepted) << k << " refused";
            accepted.insert(k);
        } else if (r.error == unconfirmed) {
            unknown.insert(k);
        }
        rounds.note(r.failed ? (r.error == unconfirmed ? "unknown" : "failed") : "accepted");
        SCOPED_TRACE("round " + std::to_string(round) + ": " + r.error.toStdString());
        const auto notes = store.column("SELECT tradeno FROM chgpoint ORDER BY tradeno");
        ASSERT_EQ(notes, numbersInARow("D", notes.size())) << "each note once, without a gap";
        ASSERT_EQ(store.column("SELECT max(chgpseqno) FROM mpseqno"),
                  std::vector<std::string>{notes.empty() ? std::string() : notes.back()});
        const auto charged = store.column("SELECT vipno FROM chgpoint ORDER BY vipno");
        std::set<std::string> distinct(charged.begin(), charged.end());
        ASSERT_EQ(distinct.size(), charged.size()) << "a card charged twice";
        for (const std::string& a : accepted)
            ASSERT_TRUE(distinct.count(a)) << a << " answered accepted";
        for (const std::string& d : distinct)
            ASSERT_TRUE(accepted.count(d) || unknown.count(d)) << d << " answered failed";
        ASSERT_EQ(store.column("SELECT count(*) FROM vipcnast WHERE pointqty = 90"),
                  std::vector<std::string>{std::to_string(distinct.size())})
            << "points moved once per stored note";
        ASSERT_EQ(store.column("SELECT count(*) FROM mindata"),
                  std::vector<std::string>{std::to_string(distinct.size())});
    }
    ASSERT_FALSE(rounds.failedRestart()) << rounds.log();
    std::cout << "outcomes: " << rounds.outcomes() << "\n";
}

} // namespace
} // namespace memberpos::test

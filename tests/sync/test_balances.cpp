// The two balance reads, card points and member prepaid, in local mode and against a
// central server of their own through psqlODBC: a number, or a failure that is not 0,
// with the message only when a reached server refuses the query.
#include "core/msgbox.h"
#include "database/definitions.h"
#include "ledger/prepaid.h"
#include "support/box_text.h"
#include "support/cloud_server.h"
#include "support/store.h"
#include "sync/balances.h"
#include "sync/messages.h"

#include <functional>

namespace memberpos::test {
namespace {

// What the box shows of a message: its text without the kind letter.
using text::Decimal;

// The value chosen here decides three things in the test body: which key subject() gives, which
// connection block the server writes, and whether sync::getctmcpoint or ledger::getctmpreout is
// called.
enum class Read { Points, Prepaid };

struct BalanceCase {
    const char* name;
    Read read;
    // When false, the server object still exists but no connection block is written for it, so the
    // read has to be answered by the local store.
    bool cloud;
    // What the local store and the server hold, and what the settings say, before the read.
    std::function<void(TestStore&, CloudServer&)> prepare;
    // Held as text and parsed to a Decimal when compared. "0" and nullopt are different results: a
    // missing row or a NULL amount must read as 0, while a failed read must give no value.
    std::optional<const char*> expected; // nullopt: the failure
    bool channelMessage;                 // "S 無法建立通道,請重新進入系統" shown once
};

// GoogleTest finds this by argument lookup and prints the case's name in its output instead of the
// raw bytes of the struct.
void PrintTo(const BalanceCase& c, std::ostream* os)
{
    *os << c.name;
}

// The third number begins with a space that belongs to the key: a lookup of '00009' would find no
// row and give 0 instead of 25.
void ledgerRows(TestStore&, CloudServer& s)
{
    s.createTables({"mp_ctmdata"});
    s.exec("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 40)");
    s.exec("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty) VALUES ('V2', 'C2', NULL)");
    s.exec("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty) VALUES (' 00009', 'C9', 25)");
}

// M1 has one row per currency, so the currency setting decides between 100.5 and 7, and a read
// that ignored it could not pass both cases. The numbers are stored padded to ten characters while
// subject() gives a bare "M1", so the read must match across the padding.
void prepaidRows(TestStore&, CloudServer& s)
{
    s.createTables({"st_cprepay"});
    s.exec("INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES ('M1        ', 'TWD', 100.5)");
    s.exec("INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES ('M1        ', 'USD', 7)");
    s.exec("INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES ('M2        ', 'TWD', NULL)");
}

// Fills only the local store and makes no table on the server, so a local read that went to the
// server by mistake could not give 12.5 or 30.
void localRows(TestStore& t, CloudServer&)
{
    t.conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 12.5)");
    t.conn->exec("INSERT INTO ctm (ctmno, prepay) VALUES ('M1', 30)");
}

void currency(const char* code)
{
    // The mark is padded to three characters: "TWD" stays as it is, and "" becomes three blanks,
    // which match no prepaid row, hence the expected 0.
    core::setMark(core::marks::base_currency, QString::fromLatin1(code).leftJustified(3, u' '));
}

// The key follows from the case's name, so renaming a case can change what it reads. "missing"
// gives V9 or M9, which no prepare function inserts; a name with none of the marked words gives V1
// or M1.
QString subject(const BalanceCase& c)
{
    const std::string n = c.name;
    if (n.find("missing") != std::string::npos)
        return c.read == Read::Points ? QStringLiteral("V9") : QStringLiteral("M9");
    if (n.find("blank_head") != std::string::npos)
        return QStringLiteral(" 00009"); // a generated number with no head set
    if (n.find("NULL") != std::string::npos)
        return c.read == Read::Points ? QStringLiteral("V2") : QStringLiteral("M2");
    return c.read == Read::Points ? QStringLiteral("V1") : QStringLiteral("M1");
}

// Failures come in two kinds: a closed port or unsaved settings must fail silently, while an
// absent table must fail with the message, because there the server was reached.
const BalanceCase kCases[] = {
    {"local_card", Read::Points, false, localRows, "12.5", false},
    {"local_card_missing", Read::Points, false, localRows, "0", false},
    {"local_member", Read::Prepaid, false, localRows, "30", false},
    {"local_member_missing", Read::Prepaid, false, localRows, "0", false},
    {"cloud_card", Read::Points, true, ledgerRows, "40", false},
    {"cloud_card_missing", Read::Points, true, ledgerRows, "0", false},
    {"cloud_card_NULL", Read::Points, true, ledgerRows, "0", false},
    {"cloud_card_blank_head", Read::Points, true, ledgerRows, "25", false},
    {"cloud_card_port_closed", Read::Points, true,
     [](TestStore& t, CloudServer& s) {
         ledgerRows(t, s);
         // Replaces the installation settings the test body wrote earlier. The rows are still put
         // on the real server, so a read that reached it anyway would return 40 and fail the case.
         s.writeInstallation(t.work.path(), QString::number(freeLoopbackPort()));
     },
     std::nullopt, false},
    {"cloud_card_table_absent", Read::Points, true, [](TestStore&, CloudServer&) {}, std::nullopt,
     true},
    {"cloud_card_block_never_saved", Read::Points, true,
     [](TestStore& t, CloudServer& s) {
         ledgerRows(t, s);
         // Only the switch was saved: the four fields read as zeros.
         for (core::MarkPos p :
              {core::marks::cloud_point_server, core::marks::cloud_point_login,
               core::marks::cloud_point_password, core::marks::cloud_point_database})
             core::setMark(p, QString(p.len, u'0'));
     },
     std::nullopt, false},
    {"cloud_member_base_currency", Read::Prepaid, true,
     [](TestStore& t, CloudServer& s) {
         prepaidRows(t, s);
         currency("TWD");
     },
     "100.5", false},
    {"cloud_member_other_currency", Read::Prepaid, true,
     [](TestStore& t, CloudServer& s) {
         prepaidRows(t, s);
         currency("USD");
     },
     "7", false},
    {"cloud_member_empty_currency", Read::Prepaid, true,
     [](TestStore& t, CloudServer& s) {
         prepaidRows(t, s);
         currency("");
     },
     "0", false},
    {"cloud_member_missing", Read::Prepaid, true,
     [](TestStore& t, CloudServer& s) {
         prepaidRows(t, s);
         currency("TWD");
     },
     "0", false},
    {"cloud_member_NULL", Read::Prepaid, true,
     [](TestStore& t, CloudServer& s) {
         prepaidRows(t, s);
         currency("TWD");
     },
     "0", false},
    {"cloud_member_port_closed", Read::Prepaid, true,
     [](TestStore& t, CloudServer& s) {
         prepaidRows(t, s);
         currency("TWD");
         s.writeInstallation(t.work.path(), QString::number(freeLoopbackPort()));
     },
     std::nullopt, false},
    {"cloud_member_table_absent", Read::Prepaid, true, [](TestStore&, CloudServer&) {},
     std::nullopt, true},
};

class BalanceRead : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(BalanceRead, GivesNumberOrFailure)
{
    MEMBERPOS_REQUIRE_ODBC();
    const BalanceCase& c = GetParam();
    TestStore store;
    qputenv("MEMBERPOS_KEY_FILE", store.work.file("key/install.key").toUtf8());
    store.start({database::stDatabase(), database::mpDatabase()});
    core::ScopedScriptedMessages messages;
    {
        // The inner block ends the server's life before the key file variable is removed below.
        CloudServer server;
        server.writeInstallation(store.work.path());
        if (c.cloud)
            server.pointBlock(c.read == Read::Points ? core::links::cloudpointconn
                                                     : core::links::cloudpreconn);
        // Runs after the installation and the connection block are written, because some cases
        // overwrite one of them with a closed port or zeros.
        c.prepare(store, server);
        // The prepaid link's shared handle is the counter's; the read must not touch it.
        core::globals()._xcloudcpreconnid = 7;

        const std::optional<Decimal> got = c.read == Read::Points
                                               ? sync::getctmcpoint(subject(c))
                                               : ledger::getctmpreout(subject(c));
        if (c.expected) {
            ASSERT_TRUE(got.has_value()) << "a failure where a balance was due";
            EXPECT_EQ(got->toString(), Decimal::parse(*c.expected)->toString());
        } else {
            // The streamed text is evaluated only when the check fails, so got is dereferenced
            // only when it holds a value.
            EXPECT_FALSE(got.has_value()) << "read " << got->toString();
        }
        std::vector<QString> shown;
        for (const auto& m : messages->shown())
            shown.push_back(m.text);
        // Comparing the whole list also catches a second message or a different text.
        if (c.channelMessage)
            EXPECT_EQ(shown, std::vector<QString>{boxText(sync::msg::channelFailed)});
        else
            EXPECT_TRUE(shown.empty()) << shown.front().toStdString();
        if (c.read == Read::Prepaid) {
            EXPECT_EQ(core::globals()._xcloudcpreconnid, core::ConnectionHandle(7));
            EXPECT_EQ(odbc::openLinkCount(), 0) << "the prepaid read left its link open";
        }
        // The globals outlive this case, so both handles are cleared to keep a later case in the
        // same process from finding the 7 or a link to this server.
        core::globals()._xcloudcpreconnid.reset();
        core::globals()._xcloudpointconnid.reset();
    }
    qunsetenv("MEMBERPOS_KEY_FILE");
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BalanceRead, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BalanceReadLocal, RefusesNamesOutsideTheSchema)
{
    TestStore store;
    store.start({database::mpDatabase()});
    // Each row spoils one position, in the order table, key column, value column, and keeps the
    // other two valid, so each of the three names is shown to be checked by itself.
    const QString bad[][3] = {{"vipcnast; DROP TABLE vipcnast", "vipno", "pointqty"},
                              {"vipcnast", "vipno = vipno OR 1", "pointqty"},
                              {"vipcnast", "vipno", "(SELECT 1)"}};
    for (const auto& names : bad) {
        try {
            sync::getctmcpoint(QStringLiteral("V1"), names[0], names[1], names[2]);
            ADD_FAILURE() << "accepted " << names[0].toStdString() << " / "
                          << names[1].toStdString() << " / " << names[2].toStdString();
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::DbError::Kind::NotFound) << e.what();
        }
    }
    // The table still being there shows that the DROP in the first row was never run.
    EXPECT_TRUE(store.conn->tableExists("vipcnast"));
}

} // namespace
} // namespace memberpos::test

/*
 * Runs the link layer against a live PostgreSQL server: opening and refusing links, bound and
 * prepared statements, manual transactions and the identifier check. Links are plain integer
 * handles, positive when open and negative when opening failed, and every call takes the handle.
 * Tests that need the server begin with MEMBERPOS_REQUIRE_ODBC. Tables and roles get unique names
 * and are dropped at the end of the test, so runs can share one database.
 */
#include "platform/odbc/link.h"
#include "support/odbc.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace memberpos::odbc;
using memberpos::test::testLinkParams;
using memberpos::test::uniqueName;

namespace {

// Works on its own copy of the parameters. Only an existing Port entry is changed, in any letter
// case; without one the parameters come back as they were.
LinkParams withPort(LinkParams p, int port)
{
    for (auto& a : p.extra)
        if (a.key.compare("Port", Qt::CaseInsensitive) == 0)
            a.value = QString::number(port);
    return p;
}

// Closes the link when the scope ends, also when a failed ASSERT returns early. Do not copy it:
// each copy would close the same handle.
struct LinkGuard {
    int handle;
    ~LinkGuard() { closeLink(handle); }
};

TEST(Link, ServerDownFailsQuicklyWithANegativeHandleAndNoPassword)
{
    MEMBERPOS_REQUIRE_ODBC();
    // Nothing listens on a free loopback port, so the connection is refused instead of timing out.
    LinkParams p = withPort(testLinkParams(), memberpos::test::freeLoopbackPort());
    // An unusual string, so finding it in the error text can only mean that the password was
    // echoed.
    p.password = "Secret-Pw-4711";
    p.loginTimeoutSecs = 3;
    QElapsedTimer t;
    t.start();
    QString error;
    const int handle = openLink(p, &error);
    EXPECT_LT(t.elapsed(), 20000); // refused at once; never waits on a dead server
    EXPECT_LT(handle, 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains("Secret-Pw-4711")) << error.toStdString();
    EXPECT_FALSE(isLinkOpen(handle));
    // The handle of a failed open may still be passed on; the statement has to report failure.
    const auto r = runStatement(handle, "SELECT 1");
    EXPECT_FALSE(r.ok);
}

TEST(Link, WrongPasswordFailsAndIsNotEchoed)
{
    MEMBERPOS_REQUIRE_ODBC();
    LinkParams p = testLinkParams();
    p.password = "not-the-password-815";
    QString error;
    EXPECT_LT(openLink(p, &error), 0);
    EXPECT_FALSE(error.contains("not-the-password-815")) << error.toStdString();
}

TEST(Link, HostilePasswordReachesTheServerIntactAndCannotAddAttributes)
{
    MEMBERPOS_REQUIRE_ODBC();
    const LinkParams admin = testLinkParams();
    LinkGuard a{openLink(admin)};
    ASSERT_GT(a.handle, 0);
    const QString role = QString::fromStdString(uniqueName("kvrole"));
    // Semicolon, braces and equals sign all have a meaning in an ODBC connection string. If the
    // value were not quoted correctly, it would end early and DATABASE= would be read as an
    // attribute of its own.
    const QString hostile = "p;w}={x}=DATABASE=postgres;";
    QString quotedPw = hostile;
    // Doubles single quotes for the SQL literal below, since the password is pasted into CREATE
    // ROLE as text. The present value has none, but another one might.
    quotedPw.replace("'", "''");
    ASSERT_TRUE(
        runStatement(a.handle, QString("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, quotedPw))
            .ok);

    LinkParams p = admin;
    p.login = role;
    p.password = hostile;
    {
        LinkGuard l{openLink(p)};
        EXPECT_GT(l.handle, 0);
        const auto r = runStatement(l.handle, "SELECT current_database(), current_user");
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(r.rows.size(), 1u);
        // Still the database from the parameters, so the DATABASE= inside the password was not
        // taken as an attribute.
        EXPECT_EQ(r.rows[0][0].toString(), admin.database);
        EXPECT_EQ(r.rows[0][1].toString(), role);
    }
    // The real admin password smuggled behind a wrong one must not log in as admin.
    p.password = "wrong};UID={" + admin.login + "};PWD={" + admin.password;
    EXPECT_LT(openLink(p), 0);
    // A PostgreSQL role belongs to the whole server and not to one database, so it would stay
    // behind if it were not dropped.
    runStatement(a.handle, QString("DROP ROLE %1").arg(role));
}

TEST(Link, ReopeningAHandleKeepsOneLink)
{
    MEMBERPOS_REQUIRE_ODBC();
    // Links are counted relative to this value, because others may already be open in the process.
    const int before = openLinkCount();
    // reopenLink writes the new handle back into its argument. Starting from kNoLink there is
    // nothing to close; the second call has to close the first link.
    int handle = kNoLink;
    reopenLink(handle, testLinkParams());
    const int first = handle;
    ASSERT_GT(first, 0);
    reopenLink(handle, testLinkParams());
    ASSERT_GT(handle, 0);
    // The number is not reused, so an old copy of the handle cannot reach the new link by
    // accident.
    EXPECT_NE(handle, first);
    EXPECT_FALSE(isLinkOpen(first));
    EXPECT_EQ(openLinkCount(), before + 1);
    closeLink(handle);
    EXPECT_EQ(openLinkCount(), before);
    EXPECT_FALSE(runStatement(handle, "SELECT 1").ok);
}

TEST(Link, StatementsBindEveryValue)
{
    MEMBERPOS_REQUIRE_ODBC();
    LinkGuard l{openLink(testLinkParams())};
    ASSERT_GT(l.handle, 0);
    EXPECT_EQ(serverKind(l.handle), ServerKind::PostgreSql);
    const QString t = QString::fromStdString(uniqueName("lnk"));
    ASSERT_TRUE(
        runStatement(l.handle, QString("CREATE TABLE %1 (code varchar(20), name varchar(40), "
                                       "qty numeric(14,4))")
                                   .arg(t))
            .ok);
    // Pasted into the statement, this would end the literal and drop the table; bound as a value,
    // it must come back character for character.
    const QString hostile = "x'); DROP TABLE " + t + "; --";
    auto ins =
        runStatement(l.handle, QString("INSERT INTO %1 (code, name, qty) VALUES (?, ?, ?)").arg(t),
                     {QString("A1"), hostile, 12.5});
    ASSERT_TRUE(ins.ok) << ins.error.toStdString();
    EXPECT_EQ(ins.rowsAffected, 1);
    ins =
        runStatement(l.handle, QString("INSERT INTO %1 (code, name, qty) VALUES (?, ?, ?)").arg(t),
                     {QString("B2"), QVariant(QMetaType(QMetaType::QString)), 0});
    ASSERT_TRUE(ins.ok) << ins.error.toStdString();

    auto sel = runStatement(l.handle, QString("SELECT name, qty FROM %1 WHERE code = ?").arg(t),
                            {QString("A1")});
    ASSERT_TRUE(sel.ok) << sel.error.toStdString();
    EXPECT_TRUE(sel.isSelect);
    ASSERT_EQ(sel.rows.size(), 1u);
    EXPECT_EQ(sel.rows[0][0].toString(), hostile);
    // Compared as a number, because the column has four decimals and 12.5000 must equal 12.5.
    EXPECT_EQ(sel.rows[0][1].toString().toDouble(), 12.5);

    sel = runStatement(l.handle, QString("SELECT name FROM %1 WHERE code = ?").arg(t),
                       {QString("B2")});
    ASSERT_EQ(sel.rows.size(), 1u);
    EXPECT_TRUE(sel.rows[0][0].isNull());

    sel = runStatement(l.handle, QString("SELECT name FROM %1 WHERE code = ?").arg(t),
                       {QString("none")});
    // Finding no row is a success, and the column description is still there for callers that need
    // the field names.
    ASSERT_TRUE(sel.ok);
    EXPECT_TRUE(sel.rows.empty());
    EXPECT_EQ(sel.record.count(), 1);
    EXPECT_EQ(sel.record.fieldName(0), "name");

    // The last argument limits the rows: the table holds A1 and B2, and one comes back.
    sel = runStatement(l.handle, QString("SELECT code FROM %1").arg(t), {}, 1);
    EXPECT_EQ(sel.rows.size(), 1u);

    EXPECT_FALSE(runStatement(l.handle, "SELECT nosuchcolumn FROM " + t).ok);
    runStatement(l.handle, "DROP TABLE " + t);
}

// One prepared insert run again and again: each run's values land, whatever the run before
// bound (a longer or a shorter text, a text past the long-text limit, NULL, a whole number
// where a text was, a value that binds through Qt).
TEST(Link, APreparedStatementSendsEachRunsOwnValues)
{
    MEMBERPOS_REQUIRE_ODBC();
    LinkGuard l{openLink(testLinkParams())};
    ASSERT_GT(l.handle, 0);
    const QString t = QString::fromStdString(uniqueName("prep"));
    ASSERT_TRUE(
        runStatement(l.handle, QString("CREATE TABLE %1 (n int, name text, qty bigint)").arg(t))
            .ok);
    const QVariant null(QMetaType(QMetaType::QString));
    const QString name = QString::fromUtf8("會員名稱");
    // The order matters: each run differs from the one before in length or type. The text grows
    // from 5 to 40 and 320 characters, then drops to 2 and to NULL, so anything left in a buffer
    // would show in the next row.
    const std::vector<QVariantList> runs = {
        {qlonglong(1), QString("short"), qlonglong(5)},
        {qlonglong(2), name.repeated(10), qlonglong(6)},
        {qlonglong(3), name.repeated(80), qlonglong(6)},
        {qlonglong(4), QString("ab"), null},
        {qlonglong(5), null, qlonglong(-7)},
        {qlonglong(6), QString(), QString("8")},
        {qlonglong(7), name + QString(300, u'x'), 12.0},
        {qlonglong(8), QString("back"), qlonglong(9)},
        {qlonglong(9), qlonglong(42), QString("10")},
    };
    {
        // The casts fix the parameter types on the server, so a text "8" or the floating-point
        // 12.0 can still go into the bigint column. The block ends the prepared statement before
        // the table is read and dropped.
        PreparedStatement insert(l.handle, QString("INSERT INTO %1 (n, name, qty) VALUES "
                                                   "(CAST(? AS int), ?, CAST(? AS bigint))")
                                               .arg(t));
        for (const QVariantList& run : runs) {
            const auto r = insert.run(run);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(r.rowsAffected, 1);
        }
    }
    const auto sel =
        runStatement(l.handle, QString("SELECT n, name, qty FROM %1 ORDER BY n").arg(t));
    ASSERT_TRUE(sel.ok) << sel.error.toStdString();
    ASSERT_EQ(sel.rows.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantList& want = runs[i];
        const QVariantList& got = sel.rows[i];
        EXPECT_EQ(got[0].toLongLong(), want[0].toLongLong());
        // Run 6 binds a default QString. In Qt 6 the QVariant around it is not null, so it must be
        // stored as empty text, unlike the NULL of run 5.
        EXPECT_EQ(got[1].isNull(), want[1].isNull());
        EXPECT_EQ(got[1].toString(), want[1].toString());
        EXPECT_EQ(got[2].isNull(), want[2].isNull());
        EXPECT_EQ(got[2].toLongLong(), want[2].toLongLong());
    }
    runStatement(l.handle, "DROP TABLE " + t);
}

TEST(Link, ManualTransactionsCommitAndRollBack)
{
    MEMBERPOS_REQUIRE_ODBC();
    LinkGuard l{openLink(testLinkParams())};
    // A second link sees only what the first has committed, which makes it the witness for the
    // counts below.
    LinkGuard other{openLink(testLinkParams())};
    ASSERT_GT(l.handle, 0);
    const QString t = QString::fromStdString(uniqueName("trn"));
    ASSERT_TRUE(runStatement(l.handle, QString("CREATE TABLE %1 (code varchar(20))").arg(t)).ok);
    auto count = [&] {
        const auto r = runStatement(other.handle, "SELECT count(*) FROM " + t);
        // A failed query gives -1, so it cannot pass for an empty table.
        return r.rows.empty() ? -1 : r.rows[0][0].toInt();
    };
    const QString ins = "INSERT INTO " + t + " (code) VALUES (?)";

    ASSERT_TRUE(setManualTransactions(l.handle, true));
    EXPECT_TRUE(inManualTransactions(l.handle));
    ASSERT_TRUE(runStatement(l.handle, ins, {QString("a")}).ok);
    EXPECT_EQ(count(), 0); // not visible before the commit
    ASSERT_TRUE(commitLink(l.handle));
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(inManualTransactions(l.handle)); // still manual after a commit

    ASSERT_TRUE(runStatement(l.handle, ins, {QString("b")}).ok);
    ASSERT_TRUE(rollbackLink(l.handle));
    EXPECT_EQ(count(), 1);

    // Going back to automatic gives up what was not committed.
    ASSERT_TRUE(runStatement(l.handle, ins, {QString("c")}).ok);
    ASSERT_TRUE(setManualTransactions(l.handle, false));
    EXPECT_FALSE(inManualTransactions(l.handle));
    // Only "a" is left: "b" was rolled back and "c" was given up on leaving manual mode. The "d"
    // below then makes two.
    EXPECT_EQ(count(), 1);
    ASSERT_TRUE(runStatement(l.handle, ins, {QString("d")}).ok);
    EXPECT_EQ(count(), 2); // automatic: at once
    runStatement(l.handle, "DROP TABLE " + t);
}

TEST(Link, IdentifierCheck)
{
    for (const char* ok : {"st_goods", "syskvlog_shop01", "_x", "A1"})
        EXPECT_TRUE(isSqlIdentifier(ok)) << ok;
    // A name starts with an ASCII letter or underscore and goes on with letters, digits and
    // underscores. Quoted, dotted and non-ASCII names are refused, even where a server would
    // accept them.
    for (const char* bad : {"", "1abc", "goods;drop", "a b", "x.y", "a-b", "\"q\"", "名稱"})
        EXPECT_FALSE(isSqlIdentifier(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(isSqlIdentifier(QString(129, 'a')));
}

} // namespace

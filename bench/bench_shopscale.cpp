// The storage engine at the size of a shop that has run for years: 1,000,000 members,
// 1,000,000 bills with 5,000,000 lines, on the embedded store. Each figure is measured side
// by side with its raw twin, the same statement through a plain prepared sqlite3 statement
// on the same file (bench_pair.h):
//   BM_OpenBill            a bill's header and its lines
//   BM_EditLineSave        one line of a stored bill changed and saved
//   BM_MemberBills         a member's bills in date order (a view of the bills on the member
//                          number)
//   BM_CounterPhoneLookup  the counter identifies a member by phone
//   BM_DeskUsedPoints      the points desk's used points of a member
//   BM_DeskCard            the points desk as its cashier uses it: a card typed and ended by
//                          Enter, the card and its member shown, the used points of the two
//                          service buttons (the twin: the same four reads on a plain screen
//                          that shows what they found, bench_plain.h)
//   BM_MemberHistory       the day panel's purchase history of a member
//   BM_MemberHistoryList   the same lines with their bills written into the history list's
//                          work table, made for the list and dropped after it (the twin: the
//                          same table, statement and values through prepared sqlite3
//                          statements)
//   BM_PhoneContains       the member search by 4 digits of a phone (the twin with its own
//                          trigram table), its list of at most 200 members
//   BM_LastRow             a view over the bills moved to its last row
//   BM_PickerDeepPage      the member picker (number and name) continued at 99.9%
//   BM_CommitOneFile       a commit that changes st.db only
//   BM_PointTotalsYear     the point totals by goods over a year with the preset card and
//                          member ranges, into a work table
// The store is built once and kept between runs in $XDG_CACHE_HOME (or /tmp) under
// memberpos-bench-shopscale2-<rows>; MEMBERPOS_BENCH_ROWS sets a smaller size for a try.
#include "bench_pair.h"
#include "bench_plain.h"
#include "bench_sale.h"
#include "bench_shopscale_store.h"
#include "bench_store.h"
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "counter/dateopt.h"
#include "database/databases.h"
#include "members/lookups.h"
#include "members/member_lookup.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/db/lookups.h"
#include "platform/db/search.h"
#include "platform/db/session.h"
#include "platform/db/sqlite_engine.h"
#include "platform/db/view.h"
#include "platform/text/rocdate.h"
#include "points/desk.h"
#include "points/settings_positions.h"
#include "reports/point_totals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

using namespace memberpos;
using namespace memberpos::db;

namespace {

using bench::rows;

// key("M", 5) gives M000000005. The fixed width makes text order equal number order, which the
// range reads and the picker's paging depend on; it holds up to 999,999,999.
std::string key(const char* prefix, long long i)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%09lld", prefix, i);
    return buf;
}

// The process's resident memory in kB, taken from the VmRSS line. The 6 skips the label; atoll
// passes over the blanks and stops before the unit. Where the file or the line does not exist the
// result is 0, so a growth computed from it is 0 too.
long long residentKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    return 0;
}

// The two ways to one store: conn is the program's own connection, raw the twins' plain one. The
// order of the members matters, since conn is opened from dir and members are initialised in the
// order they are declared.
struct Store {
    std::string dir = bench::shopscaleStoreDir();
    std::unique_ptr<Connection> conn = database::openDatabases(dir);
    sqlite3* raw = nullptr;
    Store()
    {
        raw = bench::openRaw(dir + "/data/st.db", SQLITE_OPEN_READWRITE);
        // With a rollback journal and full synchronisation a commit of the twin waits for the
        // disk, so its write figures include the cost of a durable commit.
        sqlite3_exec(raw, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr,
                     nullptr, nullptr);
    }
    ~Store() { sqlite3_close(raw); }
};

// Opened by the first benchmark that asks and shared by the others until the program ends. A
// benchmark must therefore finalize what it prepares on raw, drop its temporary tables and leave
// both connections open.
Store& store()
{
    static Store s;
    return s;
}

using bench::prepare;

using bench::bindText;
using bench::stepAll;

// lines is opened with header as its parent and is not requeried by hand: seeking the header is
// what brings the bill's lines, and fetchedRows() then asks for them.
void BM_OpenBill(benchmark::State& state)
{
    Store& s = store();
    View header(*s.conn, "outp_v");
    View lines(*s.conn, "opitem_v", &header);
    header.requery();
    // A seek reads a short page of headers.
    sqlite3_stmt* h = prepare(s.raw, "SELECT * FROM outp WHERE tradeno >= ? ORDER BY tradeno, "
                                     "rowid LIMIT 20");
    sqlite3_stmt* l = prepare(s.raw, "SELECT * FROM opitem WHERE tradeno = ? ORDER BY tradeno, "
                                     "line_no, rowid LIMIT 100");
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        // Strides through the bills so that neighbouring rounds do not read neighbouring rows:
        // with 1,000,000 rows, i = 0, 1, 10 gives T000000000, T000104729, T000047290. The stride
        // shares no factor with 1,000,000, so no bill comes twice before all have come. The key is
        // made outside the two lambdas, so both read the same bill.
        const std::string k = key("T", (i++ * 104729) % rows());
        const auto ours = [&] {
            header.seek({k});
            benchmark::DoNotOptimize(lines.fetchedRows());
        };
        const auto twin = [&] {
            bindText(h, 1, k);
            bindText(l, 1, k);
            benchmark::DoNotOptimize(stepAll(h) + stepAll(l));
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(h);
    sqlite3_finalize(l);
}
BENCHMARK(BM_OpenBill);

// The view stays on one bill, and each round changes and commits its first line. The position is
// found once, before the loop, so the figure holds the edit and the commit but not the search.
void BM_EditLineSave(benchmark::State& state)
{
    Store& s = store();
    View header(*s.conn, "outp_v");
    View lines(*s.conn, "opitem_v", &header);
    header.requery();
    header.seek({key("T", rows() / 2)});
    sqlite3_stmt* u = prepare(s.raw, "UPDATE opitem SET tradeqty = ? WHERE tradeno = ? AND "
                                     "pkno = ? AND tradeqty = ?");
    // The bill after the one the view edits: with 1,000,000 rows the view works on T000500000 and
    // the twin on T000500001, so neither changes a row that the other holds.
    const std::string k = key("T", rows() / 2 + 1);
    bench::SideBySide pair(state);
    long long q = 0;
    double before = 1;
    for (auto _ : state) {
        // q % 50 + 2 runs through 3, 4, up to 51, then 2, and round again. Two neighbouring rounds
        // never carry the same quantity, so the view is given a different value each time.
        ++q;
        const auto ours = [&] {
            lines.first();
            lines.setValue("tradeqty", Decimal{static_cast<std::int64_t>(q % 50 + 2)});
            lines.commit();
        };
        const auto twin = [&] {
            const auto now = static_cast<double>(q % 50 + 2);
            sqlite3_exec(s.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_double(u, 1, now);
            bindText(u, 2, k);
            sqlite3_bind_int(u, 3, 1);
            sqlite3_bind_double(u, 4, before);
            stepAll(u);
            sqlite3_exec(s.raw, "COMMIT", nullptr, nullptr, nullptr);
            before = now;
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(u);
}
BENCHMARK(BM_EditLineSave);

// A member of the store, spread over it: the member of bill b.
std::string memberOf(long long b)
{
    // Bill 1 belongs to M000007919, and bill 200 to M000583800 with 1,000,000 rows (1,583,800 %
    // 1,000,000). Choosing a member through a bill means that the member has something to find.
    // The formula has to stay the one the store was filled with.
    return key("M", (b * 7919) % rows());
}

// The view of a member's bills, in date order.
ViewDef memberBillsView()
{
    // EqualsParam leaves the member open: the value compared with ctmno is set by setParameter(),
    // and the next requery() reads with it.
    ViewDef v;
    v.name = "outp_member_v";
    v.baseTable = "outp";
    v.filter = ViewFilter::EqualsParam;
    v.filterField = "ctmno";
    v.order = {"tradedate"};
    return v;
}

// The view is opened once and only its parameter changes, so a round measures reading another
// member's bills and not setting up a view.
void BM_MemberBills(benchmark::State& state)
{
    Store& s = store();
    View bills(*s.conn, memberBillsView());
    sqlite3_stmt* q = prepare(s.raw, "SELECT *, rowid FROM outp WHERE ctmno = ? ORDER BY "
                                     "tradedate, rowid LIMIT 100");
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        // Two strides follow each other: i = 1 picks bill 104,729, whose member is M000348951
        // (104,729 * 7,919 = 829,348,951, of which the last six digits stay with 1,000,000 rows).
        const std::string member = memberOf((i++ * 104729) % rows());
        const auto ours = [&] {
            bills.setParameter(Value{member});
            bills.requery();
            benchmark::DoNotOptimize(bills.fetchedRows());
        };
        const auto twin = [&] {
            bindText(q, 1, member);
            benchmark::DoNotOptimize(stepAll(q));
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(q);
}
BENCHMARK(BM_MemberBills)->Unit(benchmark::kMicrosecond);

// The mobile number of member m, as the store holds it.
std::string mobileOf(long long m)
{
    // 09 and eight digits: member 1 has 0900104729, member 1000 has 0904729000 (104,729,000 cut to
    // eight digits). The factor shares no divisor with 100,000,000, so two members below that
    // count never get the same number.
    char buf[16];
    std::snprintf(buf, sizeof buf, "09%08lld", (m * 104729) % 100000000);
    return buf;
}

// The cards' database with the sales database beside it, as the store attaches them.
sqlite3* openCardsAndSales(const Store& s)
{
    // Here mp.db is the main file, and names such as ctm, which it does not hold, are found in the
    // attached st. The connection is read-only, and the caller closes it.
    sqlite3* raw = bench::openRaw(s.dir + "/data/mp.db", SQLITE_OPEN_READONLY);
    const std::string attach = "ATTACH DATABASE '" + s.dir + "/data/st.db' AS st";
    sqlite3_exec(raw, attach.c_str(), nullptr, nullptr, nullptr);
    return raw;
}

void BM_CounterPhoneLookup(benchmark::State& state)
{
    Store& s = store();
    sqlite3* raw = openCardsAndSales(s);
    sqlite3_stmt* q = prepare(
        raw, "SELECT v.vipno, v.ctmno, v.issueday, v.batvdate, v.eatvdate, v.pointqty, "
             "v.losemark, coalesce(c.ctmname, ''), coalesce(c.tel1, ''), coalesce(c.addressc, "
             "'') FROM vipcnast v JOIN ctm c ON c.ctmno = v.ctmno WHERE v.losemark = 0 AND "
             "(c.tel1 = ? OR c.mobtel = ?) ORDER BY v.vipno, v.rowid");
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        // The number is derived from an existing member, so the lookup looks for a phone that is
        // stored and not for a miss.
        const std::string phone = mobileOf((i++ * 7919) % rows());
        const auto ours = [&] {
            const auto found = members::localCandidates(*s.conn, members::LookupMode::Tel, phone);
            benchmark::DoNotOptimize(found.size());
        };
        const auto twin = [&] {
            bindText(q, 1, phone);
            // One phone is compared with two columns, tel1 and mobtel, so it is bound to both
            // parameters.
            bindText(q, 2, phone);
            benchmark::DoNotOptimize(stepAll(q));
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(q);
    sqlite3_close(raw);
}
BENCHMARK(BM_CounterPhoneLookup)->Unit(benchmark::kMicrosecond);

// Both sides add up a member's points for each goods between two dates. The dates are ISO text,
// whose text order is date order, and the range is wide so that it is the member that narrows the
// read.
void BM_DeskUsedPoints(benchmark::State& state)
{
    Store& s = store();
    sqlite3_stmt* q = prepare(
        s.raw, "SELECT i.goodno, coalesce(sum(i.pointqty), 0) FROM opitem i JOIN outp o ON "
               "o.tradeno = i.tradeno WHERE i.ctmno = ? AND i.tradedate >= ? AND i.tradedate <= "
               "? AND o.outmark = 0 GROUP BY i.goodno");
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        const std::string member = memberOf((i++ * 104729) % rows());
        const auto ours = [&] {
            const auto used = points::usedPointsByGoods(*s.conn, QString::fromStdString(member),
                                                        "2020-01-01", "2030-12-31");
            benchmark::DoNotOptimize(used.size());
        };
        const auto twin = [&] {
            bindText(q, 1, member);
            bindText(q, 2, "2020-01-01");
            bindText(q, 3, "2030-12-31");
            benchmark::DoNotOptimize(stepAll(q));
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(q);
}
BENCHMARK(BM_DeskUsedPoints)->Unit(benchmark::kMicrosecond);

// The desk is driven through its own entry box, so the figure includes the key events and the
// updating of its fields. The twin does its reads in a handler on a plain box that receives the
// same typing, which gives both sides the same start and end.
void BM_DeskCard(benchmark::State& state)
{
    Store& s = store();
    // The desk shows no used points for a card without any: every card holds some (once,
    // kept in the store).
    s.conn->exec("UPDATE vipcnast SET pointqty = 100 WHERE pointqty <> 100");
    // The settings are global to the process. They are blanked first and then set one by one,
    // since the blanking would wipe marks set earlier.
    bench::blankSettings(s.dir);
    namespace marks = core::marks;
    core::setMark(marks::point_item1_shown, QStringLiteral("1"));
    core::setMark(marks::point_item1_goodno, QStringLiteral("G00001"));
    core::setMark(marks::point_item2_shown, QStringLiteral("1"));
    core::setMark(marks::point_item2_goodno, QStringLiteral("G00002"));
    core::setMark(marks::point_counter_show_used, QStringLiteral("1"));
    // The same day that the twin binds as the end of its range, so the figures do not depend on
    // the day the benchmark is run.
    core::globals()._xtoday = QDate(2030, 12, 31);
    // The desk is given no connection and works on the default one. It gets its own, apart from
    // store().conn, and it must be in place before the desk is made.
    db::setDefaultConnection(database::openDatabases(s.dir));
    bench::NoBoxes boxes;
    sqlite3* raw = openCardsAndSales(s);
    sqlite3_stmt* cardRow = prepare(raw, "SELECT vipno, ctmno, eatvdate, pointqty FROM vipcnast "
                                         "WHERE vipno = ? AND losemark <> 1 AND ctmno <> ''");
    sqlite3_stmt* member =
        prepare(raw, "SELECT ctmname, mobtel, attention, photo01 FROM ctm WHERE ctmno = ?");
    // Read by a statement of its own, though it is a column of the same ctm row, because the twin
    // makes the same four reads as the desk. The value is the first day from which used points
    // count.
    sqlite3_stmt* lastAdd = prepare(raw, "SELECT lastadd FROM ctm WHERE ctmno = ?");
    sqlite3_stmt* used = prepare(
        raw, "SELECT i.goodno, coalesce(sum(i.pointqty), 0) FROM opitem i JOIN outp o ON "
             "o.tradeno = i.tradeno WHERE i.ctmno = ? AND i.tradedate >= ? AND i.tradedate <= "
             "? AND o.outmark = 0 GROUP BY i.goodno");
    {
        // The inner block ends the life of both screens before the statements are finalized and
        // the default connection is taken away; the twin's handler uses those statements for as
        // long as its box exists.
        points::Counter desk(nullptr, QVariantList{});
        desk.show();
        // The twin on a plain screen (bench_plain.h) beside the desk: the card typed into
        // its box and ended by Enter, the four reads, the card, the member's name, mobile,
        // contact, end date and points shown, the used points of the two service goods in
        // their captions, the box emptied.
        bench::PlainScreen plain(desk, 6, 0, 2);
        // SQLite's text pointer is valid only until the statement is stepped, reset or finalized,
        // so the text is copied at once. A NULL column gives an empty string, and a number comes
        // as its text.
        const auto column = [](sqlite3_stmt* q, int col) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, col)));
        };
        const QString usedText = QStringLiteral("已使用點數：");
        const auto twinEntry = [&] {
            const std::string card = plain.input()->text().trimmed().toStdString();
            bindText(cardRow, 1, card);
            if (sqlite3_step(cardRow) != SQLITE_ROW) {
                // Reset on the way out as well: a SELECT that was stepped and not reset keeps its
                // read lock on the file.
                sqlite3_reset(cardRow);
                state.SkipWithError("the card was not found");
                return;
            }
            const QString ctmno = column(cardRow, 1);
            const QString endDate = column(cardRow, 2);
            const QString points = column(cardRow, 3);
            // The columns were copied above, so the statement can be reset here, and its read is
            // closed before the next one starts.
            sqlite3_reset(cardRow);
            QString name;
            QString mobile;
            QString contact;
            bindText(member, 1, ctmno.toStdString());
            if (sqlite3_step(member) == SQLITE_ROW) {
                name = column(member, 0);
                mobile = column(member, 1);
                contact = column(member, 2);
            }
            sqlite3_reset(member);
            // Stays empty when the member has no row. Any date text sorts at or after an empty
            // one, so the range then has no lower end.
            std::string from;
            bindText(lastAdd, 1, ctmno.toStdString());
            if (sqlite3_step(lastAdd) == SQLITE_ROW)
                from = reinterpret_cast<const char*>(sqlite3_column_text(lastAdd, 0));
            sqlite3_reset(lastAdd);
            bindText(used, 1, ctmno.toStdString());
            bindText(used, 2, from);
            bindText(used, 3, "2030-12-31");
            // Points spent are stored as negative quantities: a sum of -30 is shown as 30. A goods
            // the query returns no row for keeps its 0.
            long long usedOf[2] = {0, 0};
            while (sqlite3_step(used) == SQLITE_ROW) {
                const QString goodno = column(used, 0);
                if (goodno == u"G00001")
                    usedOf[0] = -sqlite3_column_int64(used, 1);
                else if (goodno == u"G00002")
                    usedOf[1] = -sqlite3_column_int64(used, 1);
            }
            sqlite3_reset(used);
            plain.show(0, QString::fromStdString(card));
            plain.show(1, name);
            plain.show(2, mobile);
            plain.show(3, contact);
            plain.show(4, endDate);
            plain.show(5, points);
            for (int b = 0; b < 2; ++b)
                plain.caption(b, usedText + QString::number(usedOf[b]));
            // The next card is typed into the same box, and anything left in it would become part
            // of that card's number.
            plain.input()->clear();
        };
        // Box and handler live in the same thread, so the signal calls twinEntry directly and its
        // work is finished when typeAndEnter() returns; that is what puts it inside the twin's
        // timing. With the box as context the connection ends when the box does.
        QObject::connect(plain.input(), &QLineEdit::returnPressed, plain.input(), twinEntry);
        bench::SideBySide pair(state);
        long long i = 0;
        for (auto _ : state) {
            const long long m = (i++ * 104729) % rows();
            const std::string card = key("V", m);
            const auto ours = [&] {
                bench::typeAndEnter(desk.entry, card);
                // Proof that the desk took the measured path: a card that was refused or not found
                // would not stand in the field, and its shorter round would make the figure look
                // good.
                if (desk.cardField->text().toStdString() != card)
                    state.SkipWithError("the card was not shown");
            };
            const auto twin = [&] { bench::typeAndEnter(plain.input(), card); };
            // Between two cards the event loop runs: what a screen left for it (a layout
            // put off, a repaint) is done there, not in the next card.
            if (!pair.round(ours, twin, [] { QApplication::processEvents(); }) ||
                boxes.stopped(state))
                break;
        }
    }
    for (sqlite3_stmt* q : {cardRow, member, lastAdd, used})
        sqlite3_finalize(q);
    sqlite3_close(raw);
    // Last, when neither screen exists any more that could still use the connection.
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_DeskCard)->Unit(benchmark::kMicrosecond);

// Both sides read the lines of a member's bills with the bill's own fields beside them. The LEFT
// JOIN keeps a line whose goods is no longer in the table and gives it an empty name, where an
// inner join would drop it.
void BM_MemberHistory(benchmark::State& state)
{
    Store& s = store();
    sqlite3_stmt* q = prepare(
        s.raw, "SELECT i.tradeno, i.ctmno, i.tradedate, i.goodno, coalesce(g.goodname, ''), "
               "i.tradeqty, i.saleprice, i.pointqty, o.schno, o.sendtype, o.tamount, "
               "o.tradetime, o.outmark, o.recpno, o.salesno FROM opitem i JOIN outp o ON "
               "o.tradeno = i.tradeno LEFT JOIN goods g ON g.goodno = i.goodno WHERE i.ctmno = "
               "? AND o.outmark <> 1 ORDER BY o.tradedate, i.tradeno, i.line_no, i.pkno");
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        const std::string member = memberOf((i++ * 104729) % rows());
        const auto ours = [&] {
            auto cur = counter::memberHistoryLines(*s.conn, member);
            int n = 0;
            // Walks to the end and reads each column, so that the cost of fetching the values is
            // counted and not just that of finding the rows.
            while (cur->next()) {
                for (int c = 0; c < cur->columnCount(); ++c)
                    benchmark::DoNotOptimize(cur->value(c));
                ++n;
            }
            benchmark::DoNotOptimize(n);
        };
        const auto twin = [&] {
            bindText(q, 1, member);
            benchmark::DoNotOptimize(stepAll(q));
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(q);
}
BENCHMARK(BM_MemberHistory)->Unit(benchmark::kMicrosecond);

// Creating and dropping the work table is part of both timed sides, because the list does so each
// time it is opened.
void BM_MemberHistoryList(benchmark::State& state)
{
    Store& s = store();
    const std::vector<FieldDef> fields = counter::memberHistoryFields();
    sqlite3_stmt* lines = prepare(
        s.raw, "SELECT i.tradeno, i.ctmno, i.tradedate, i.goodno, coalesce(g.goodname, ''), "
               "i.tradeqty, i.saleprice, i.pointqty, o.schno, o.sendtype, o.tamount, "
               "o.tradetime, o.outmark, o.recpno, o.salesno FROM opitem i JOIN outp o ON "
               "o.tradeno = i.tradeno LEFT JOIN goods g ON g.goodno = i.goodno WHERE i.ctmno = "
               "? AND o.outmark <> 1 ORDER BY o.tradedate, i.tradeno, i.line_no, i.pkno");
    // Columns and parameters come from one field list. The twin below binds the positions 1 to 19
    // by number, so a field added, removed or moved in memberHistoryFields() has to be followed
    // there.
    std::string columns;
    std::string marks;
    for (const FieldDef& f : fields) {
        columns += (columns.empty() ? "" : ", ") + f.name +
                   (f.type == FieldType::Numeric ? " REAL" : " TEXT");
        marks += marks.empty() ? "?" : ", ?";
    }
    // A temporary table belongs to its connection and lives outside st.db, so building it does not
    // change the store.
    const std::string create = "CREATE TEMP TABLE bench_raw_history (" + columns + ")";
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        const std::string member = memberOf((i++ * 104729) % rows());
        const auto ours = [&] {
            createTempTable(*s.conn, "bench_history", fields);
            counter::fillMemberHistory(*s.conn, "bench_history", member, 0, QChar('0'));
            dropTempTable(*s.conn, "bench_history");
        };
        const auto twin = [&] {
            sqlite3_exec(s.raw, create.c_str(), nullptr, nullptr, nullptr);
            // Prepared in each round and not once, since the table it names is created at the
            // start of the round and dropped at its end.
            sqlite3_stmt* insert =
                prepare(s.raw, "INSERT INTO bench_raw_history VALUES (" + marks + ")");
            bindText(lines, 1, member);
            std::string previous;
            bool first = true;
            while (sqlite3_step(lines) == SQLITE_ROW) {
                // A NULL column gives an empty string: the pointer is null and the byte count 0.
                // The pointer is asked for before the count, as the count refers to the converted
                // text.
                const auto text = [&](int c) {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(lines, c));
                    return std::string(t ? t : "", std::size_t(sqlite3_column_bytes(lines, c)));
                };
                const std::string tradeno = text(0);
                // Only the first line of a bill carries the bill's own fields; the lines after it
                // leave them blank. A bill with five lines gives one full row and four without
                // number, date and total. This needs the lines of a bill next to each other, which
                // the ORDER BY provides. The first flag covers a first row whose number is empty
                // and would equal the initial previous.
                const bool head = first || tradeno != previous;
                first = false;
                previous = tradeno;
                const double qty = sqlite3_column_double(lines, 5);
                const double price = sqlite3_column_double(lines, 6);
                const double total = sqlite3_column_double(lines, 10);
                const std::string name = text(4);
                const QDate date = QDate::fromString(QString::fromStdString(text(2)), Qt::ISODate);
                char amount[32];
                std::snprintf(amount, sizeof amount, "%.0f", total);
                bindText(insert, 1, head ? tradeno : "");
                bindText(insert, 2, text(1));
                bindText(insert, 3, text(2));
                bindText(insert, 4, text(3));
                // The name fills two neighbouring fields of the list, 5 and 6.
                bindText(insert, 5, name);
                bindText(insert, 6, name);
                sqlite3_bind_double(insert, 7, qty);
                sqlite3_bind_double(insert, 8, price);
                sqlite3_bind_double(insert, 9, sqlite3_column_double(lines, 7));
                bindText(insert, 10, head ? text(8) : "");
                bindText(insert, 11, text(9));
                // 0 on the lines after the first, so that a sum over this column counts each
                // bill's total once.
                sqlite3_bind_double(insert, 12, head ? total : 0);
                bindText(insert, 13, head ? text(11) : "");
                sqlite3_bind_double(insert, 14, sqlite3_column_double(lines, 12));
                bindText(insert, 15, head ? text(13) : "");
                bindText(insert, 16, text(14));
                // The line's own amount in whole units, halves rounded away from zero: 3 at 12.5
                // is 37.5 and is stored as 38.
                sqlite3_bind_double(insert, 17, std::round(qty * price));
                bindText(insert, 18,
                         head && date.isValid() ? text::formatDate(date, QChar('0')).toStdString()
                                                : "");
                bindText(insert, 19, head ? amount : "");
                // Reset makes the statement ready for the next line but keeps its bindings, so
                // each of the 19 parameters is bound again on each line, the blank ones too.
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            // Must come before the drop: SQLite refuses to drop a table while a SELECT on the same
            // connection is still running.
            sqlite3_reset(lines);
            sqlite3_finalize(insert);
            sqlite3_exec(s.raw, "DROP TABLE bench_raw_history", nullptr, nullptr, nullptr);
        };
        pair.round(ours, twin);
    }
    // What a list of the last member holds.
    createTempTable(*s.conn, "bench_history", fields);
    counter::fillMemberHistory(*s.conn, "bench_history", memberOf((i * 104729) % rows()), 0,
                               QChar('0'));
    // Counted after the loop, outside the timing, so that the time can be read together with the
    // length of a list.
    state.counters["lines"] =
        double(asInt(s.conn->scalar("SELECT count(*) FROM bench_history").value_or(Value{})));
    dropTempTable(*s.conn, "bench_history");
    sqlite3_finalize(lines);
}
BENCHMARK(BM_MemberHistoryList)->Unit(benchmark::kMicrosecond);

// Four digits from the middle of a member's mobile number.
std::string phonePart(long long i)
{
    // i = 1 takes member 7919, whose mobile is 0929348951; four characters from position 3 on are
    // 9348. Taken from a stored number, the digits are sure to match at least one member.
    return mobileOf((i * 7919) % rows()).substr(3, 4);
}

// The program's member search against a trigram index queried directly. The index lies in a file
// of its own, so it neither uses nor changes what the store holds for its searches.
void BM_PhoneContains(benchmark::State& state)
{
    Store& s = store();
    // The twin's own trigram table of the phones, built once beside the store.
    const std::string twinFile = s.dir + "/twin-phones.db";
    sqlite3* raw = bench::openRaw(twinFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const std::string attach = "ATTACH DATABASE '" + s.dir + "/data/st.db' AS st";
    sqlite3_exec(raw, attach.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* has = prepare(raw, "SELECT 1 FROM main.sqlite_master WHERE name = 'phones'");
    // No row means that the table is not there yet, as on the first run over this store. Its
    // rowids are those of ctm, which lets the query join a match back to its member. It is a copy:
    // a phone changed later in ctm does not reach it.
    if (stepAll(has) == 0)
        sqlite3_exec(raw,
                     "CREATE VIRTUAL TABLE main.phones USING fts5(tel1, fax1, mobtel, "
                     "tokenize='trigram case_sensitive 1'); INSERT INTO main.phones (rowid, "
                     "tel1, fax1, mobtel) SELECT rowid, tel1, fax1, mobtel FROM st.ctm",
                     nullptr, nullptr, nullptr);
    sqlite3_finalize(has);
    // As the member search reads them: the members holding the digits in stored order, no
    // further than its list holds, then in number order.
    const std::string bounded =
        "SELECT ctmno FROM (SELECT c.ctmno AS ctmno, c.rowid AS r FROM main.phones AS p JOIN "
        "st.ctm AS c ON c.rowid = p.rowid WHERE p.phones MATCH ? ORDER BY p.rowid LIMIT " +
        std::to_string(db::kSearchListLimit + 1) + ") ORDER BY ctmno, r";
    // The limit stands inside the sort: at most 201 matches are taken in rowid order, and only
    // those are put in number order. Sorting first would mean reading each match before the first
    // could be given out. The one row beyond 200 is what tells a list that is exactly full from
    // one that was cut.
    sqlite3_stmt* q = prepare(raw, bounded.c_str());
    bench::SideBySide pair(state);
    long long i = 0;
    // Declared outside the loop because it is reported after it; it holds the count of the last
    // round.
    std::size_t found = 0;
    for (auto _ : state) {
        const std::string digits = phonePart(i++);
        const auto ours = [&] {
            members::MemberQuery mq;
            mq.phone = QString::fromStdString(digits);
            found = members::membersMatching(*s.conn, mq).size();
            benchmark::DoNotOptimize(found);
        };
        const auto twin = [&] {
            // The quotes make the digits one phrase: "9348" becomes the trigrams 934 and 348 in
            // direct succession, which is the same as containing 9348. A search of fewer than
            // three characters would have no trigram and find nothing.
            bindText(q, 1, "\"" + digits + "\"");
            benchmark::DoNotOptimize(stepAll(q));
        };
        pair.round(ours, twin);
    }
    state.counters["members_found"] = double(found);
    sqlite3_finalize(q);
    sqlite3_close(raw);
}
BENCHMARK(BM_PhoneContains)->Unit(benchmark::kMillisecond);

// The twin reads the first page and then the last rows in descending order, so it never walks the
// bills between them. The two counters at the end show whether the view manages the same without
// holding them.
void BM_LastRow(benchmark::State& state)
{
    Store& s = store();
    View bills(*s.conn, "outp_v");
    sqlite3_stmt* f = prepare(s.raw, "SELECT * FROM outp ORDER BY tradeno, rowid LIMIT 100");
    sqlite3_stmt* l =
        prepare(s.raw, "SELECT * FROM outp ORDER BY tradeno DESC, rowid DESC LIMIT 20");
    // Taken before the first round; the difference at the end is what the process grew by while
    // the view went to its end.
    const long long before = residentKb();
    bench::SideBySide pair(state);
    for (auto _ : state) {
        const auto ours = [&] {
            // Reopens the view in each round. Without it, only the first round would have to find
            // the end, and the others would measure a view that already stands there.
            bills.requery();
            bills.last();
            benchmark::DoNotOptimize(bills.value(0));
        };
        const auto twin = [&] { benchmark::DoNotOptimize(stepAll(f) + stepAll(l)); };
        pair.round(ours, twin);
    }
    state.counters["held_rows"] = double(bills.heldRows());
    state.counters["rss_growth_MB"] = double(residentKb() - before) / 1024.0;
    sqlite3_finalize(f);
    sqlite3_finalize(l);
}
BENCHMARK(BM_LastRow);

// Measures paging far down a long list. Both sides continue from the last key seen, so the rows
// before it need not be counted off, as an OFFSET would require.
void BM_PickerDeepPage(benchmark::State& state)
{
    Store& s = store();
    View picker(*s.conn, "ctm_sv");
    picker.readOnly({"ctmno", "ctmname"}); // what a member picker shows
    // Multiplied before it is divided, since 999 / 1000 alone is 0 in whole numbers: 1,000,000
    // rows give M000999000. Two pages of 100 need 200 members from there on, so the size must be
    // at least 200,000 for both to be full.
    picker.setParameter(key("M", rows() * 999 / 1000));
    sqlite3_stmt* f = prepare(s.raw, "SELECT ctmno, ctmname, rowid FROM ctm WHERE ctmno >= ? "
                                     "ORDER BY ctmno, rowid LIMIT 100");
    // Comparing the pair (ctmno, rowid) continues exactly after the last row read, even if several
    // rows share a number; comparing the number alone would skip the rest of them or repeat them.
    sqlite3_stmt* n = prepare(s.raw, "SELECT ctmno, ctmname, rowid FROM ctm WHERE ctmno >= ? AND "
                                     "ctmno >= ? AND (ctmno, rowid) > (?, ?) ORDER BY ctmno, rowid "
                                     "LIMIT 100");
    const std::string start = key("M", rows() * 999 / 1000);
    // The first page holds 100 members, M000999000 to M000999099, so its last one is the start
    // plus 99.
    const std::string lastKey = key("M", rows() * 999 / 1000 + 99);
    bench::SideBySide pair(state);
    for (auto _ : state) {
        const auto ours = [&] {
            picker.requery();
            // The next page, continued from the last row of the first.
            benchmark::DoNotOptimize(picker.valueAt(View::kFirstRows, 0));
        };
        const auto twin = [&] {
            bindText(f, 1, start);
            int got = stepAll(f);
            bindText(n, 1, start);
            bindText(n, 2, lastKey);
            bindText(n, 3, lastKey);
            // The rowid that belongs to lastKey. Members count from 0 and rowids from 1, so
            // M000999099 is taken to be row 999,100.
            sqlite3_bind_int64(n, 4, rows() * 999 / 1000 + 100);
            got += stepAll(n);
            benchmark::DoNotOptimize(got);
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(f);
    sqlite3_finalize(n);
}
BENCHMARK(BM_PickerDeepPage);

// One small update in a transaction of its own, so that nearly all of the time is the commit. ctm
// lies in st.db and no other file is written, which keeps a commit across several files out of the
// figure.
void BM_CommitOneFile(benchmark::State& state)
{
    Store& s = store();
    sqlite3_stmt* u = prepare(s.raw, "UPDATE ctm SET ctmname = ? WHERE ctmno = ?");
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        // Counts up so that each round brings a name different from that of the round before.
        const std::string name = "n" + std::to_string(++i);
        const auto ours = [&] {
            Transaction tx(*s.conn);
            s.conn->exec("UPDATE ctm SET ctmname = ? WHERE ctmno = ?", {name, key("M", 5)});
            tx.commit();
        };
        const auto twin = [&] {
            sqlite3_exec(s.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            bindText(u, 1, name);
            bindText(u, 2, key("M", 5));
            stepAll(u);
            sqlite3_exec(s.raw, "COMMIT", nullptr, nullptr, nullptr);
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(u);
}
BENCHMARK(BM_CommitOneFile);

// The preset ranges of the point totals: the smallest and largest card and member.
struct PresetRanges {
    std::string cardFrom, cardTo, memberFrom, memberTo;
};
const PresetRanges& presetRanges()
{
    // Asked once and kept, so the four queries stay out of the timed rounds. A query without a
    // result gives the text of an empty Value.
    static const PresetRanges r = [] {
        Connection& c = *store().conn;
        const auto one = [&c](const char* sql) { return asText(c.scalar(sql).value_or(Value{})); };
        return PresetRanges{one("SELECT min(vipno) FROM vipcnast"),
                            one("SELECT max(vipno) FROM vipcnast"),
                            one("SELECT min(ctmno) FROM ctm"), one("SELECT max(ctmno) FROM ctm")};
    }();
    return r;
}

// Both sides empty their work table and fill it again in each round, so the delete is in both
// figures and the table never holds more than one year's totals.
void BM_PointTotalsYear(benchmark::State& state)
{
    Store& s = store();
    const PresetRanges& r = presetRanges();
    std::vector<FieldDef> fields;
    for (const QString& f : reports::pointTotalsFields())
        fields.push_back(parseFieldDefinition(f.toStdString()));
    createTempTable(*s.conn, "bench_ptotctmp", fields);
    reports::PointTotalsFilter f;
    f.cardFrom = QString::fromStdString(r.cardFrom);
    f.cardTo = QString::fromStdString(r.cardTo);
    f.memberFrom = QString::fromStdString(r.memberFrom);
    f.memberTo = QString::fromStdString(r.memberTo);
    f.dateFrom = "2021-01-01";
    f.dateTo = "2021-12-31";
    // Made before the INSERT below is prepared, since preparing fails for a table that does not
    // exist.
    sqlite3_exec(s.raw,
                 "CREATE TEMP TABLE IF NOT EXISTS bench_raw (goodno TEXT, goodname TEXT, "
                 "addpoint REAL, usepoint REAL, amount REAL, pointqty REAL)",
                 nullptr, nullptr, nullptr);
    // Points are worked out and rounded for each line, then split by sign. The quantity enters
    // without its sign, so pointqty alone decides the side: 2 at 5 points and 3 at -4 give
    // addpoint 10, usepoint 12 and pointqty -2. MACHINE is not one of SQLite's built-in
    // collations, so the connection must have it registered before this is prepared.
    sqlite3_stmt* q = prepare(
        s.raw,
        "INSERT INTO bench_raw SELECT s.code, s.name, s.addp, -s.usep, s.amt, s.pts FROM "
        "(SELECT l.code AS code, MAX(l.name) AS name, SUM(CASE WHEN l.pts > 0 THEN l.pts ELSE 0 "
        "END) AS addp, SUM(CASE WHEN l.pts > 0 THEN 0 ELSE l.pts END) AS usep, SUM(l.amt) AS "
        "amt, SUM(l.pts) AS pts FROM (SELECT i.goodno AS code, coalesce(g.goodname, '') AS name, "
        "ROUND(abs(i.tradeqty) * i.pointqty, 3) AS pts, ROUND(i.saleprice * i.tradeqty, 4) AS "
        "amt FROM opitem i JOIN outp o ON o.tradeno = i.tradeno LEFT JOIN goods g ON g.goodno = "
        "i.goodno WHERE o.outmark <> 1 AND i.tradedate >= ? AND i.tradedate <= ? AND o.vipno >= "
        "? AND o.vipno <= ? AND i.ctmno >= ? AND i.ctmno <= ?) l GROUP BY l.code) s ORDER BY "
        "s.code COLLATE MACHINE");
    sqlite3_stmt* clear = prepare(s.raw, "DELETE FROM bench_raw");
    bench::SideBySide pair(state);
    for (auto _ : state) {
        const auto ours = [&] {
            s.conn->exec("DELETE FROM bench_ptotctmp");
            reports::fillPointTotals(*s.conn, "bench_ptotctmp", f);
        };
        const auto twin = [&] {
            stepAll(clear);
            bindText(q, 1, "2021-01-01");
            bindText(q, 2, "2021-12-31");
            bindText(q, 3, r.cardFrom);
            // The appended bytes are higher than any ASCII byte, so in byte order a number that
            // begins with the top card and goes on in ASCII still lies within the range. The
            // member's upper end is extended in the same way.
            bindText(q, 4, r.cardTo + "\xF4\x8F\xBF\xBF");
            bindText(q, 5, r.memberFrom);
            bindText(q, 6, r.memberTo + "\xF4\x8F\xBF\xBF");
            stepAll(q);
        };
        pair.round(ours, twin);
    }
    // One row for each goods that had lines in the year, as the last round left them; it has to be
    // read before the table is dropped.
    state.counters["rows"] =
        double(asInt(s.conn->scalar("SELECT count(*) FROM bench_ptotctmp").value_or(Value{})));
    dropTempTable(*s.conn, "bench_ptotctmp");
    sqlite3_finalize(clear);
    sqlite3_finalize(q);
    // The raw connection is shared and stays open after this benchmark, so the temporary table
    // would stay with it if it were not dropped here.
    sqlite3_exec(s.raw, "DROP TABLE bench_raw", nullptr, nullptr, nullptr);
}
// A fixed count of three rounds, so the library does not call the function again and again to find
// one; a single round goes through a whole year's lines.
BENCHMARK(BM_PointTotalsYear)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv);
}

// The front counter on a store of the size of a shop that has run for years (1,000,000
// bills, 1,000,000 goods), the screen built offscreen and never painted:
//   BM_CounterStart/1  opening the counter (its session, the three views of the open sale,
//                      the catalogue, the first sale with its bill-number preview) on
//                      the big store
//   BM_CounterStart/0  the same on an empty store: no read may grow with the stored bills
//   BM_TileTouch/0     one tile touch on a sale of 20 lines (the goods read by its code,
//                      the line appended, calctotal, showline), next to the goods tiles'
//                      BM_GoodsTileTouch/0 on the same store
//   BM_TileTouch/1     the same with the pole display's texts sent to a port that is not
//                      there, next to BM_GoodsTileTouch/1
//   BM_RingUpBarcode   one scanned barcode ended by Enter in the item mode on a sale of 20
//                      lines (the code look-up that misses, the goods read by gbarcode,
//                      the line appended, calctotal, the pole-display texts built), side by
//                      side with the same entry on a plain screen (bench_plain.h): its two
//                      reads as prepared sqlite3 statements, the line, the totals and the
//                      pole display's texts shown and sent as a screen written straight on
//                      Qt would
//   BM_IdentifyCard    one card number typed and ended by Enter in the card-number mode on
//                      a store of 1,000,000 cards and members (the candidate query, the
//                      card loaded, tax and total, the member's fields and photo), side by
//                      side with the same entry on a plain screen: the entry's reads as
//                      prepared sqlite3 statements, the member's fields shown
//   BM_CardCandidates  the candidate query of that entry alone, side by side (bench_pair.h)
//                      with the same statement through sqlite3 itself
// The big store is the shops' store of bench_sale.h, which the goods tiles' benchmark
// shares; it is built once and kept in $XDG_CACHE_HOME (or /tmp) under
// memberpos-bench-shop1-<rows>; MEMBERPOS_BENCH_ROWS sets a smaller size for a try. No run
// waits on a message box: one that comes up stops the run with its text.
#include "bench_pair.h"
#include "bench_plain.h"
#include "bench_sale.h"
#include "bench_store.h"
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "counter/output4.h"
#include "counter/settings_positions.h"
#include "database/databases.h"
#include "framework/detailgrid.h"
#include "input/tiles.h"
#include "members/member_lookup.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace memberpos;

namespace {

using bench::rows;

// The barcode of goods i: the store gives goods i the code G<i> and the barcode 47<i>.
std::string barcode(long long i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "47%011lld", i);
    return buf;
}

using bench::goodsCode;

void fill(db::Connection& c, long long n)
{
    db::Transaction tx(c);
    if (n > 0) {
        bench::fillShopStore(c, n);
    } else {
        std::vector<std::string> page;
        for (int i = 0; i < 20; ++i) {
            c.exec("INSERT INTO goods (goodno, goodname, listprice) VALUES (?, 'goods', 10)",
                   {goodsCode(i * 7919)});
            page.push_back(goodsCode(i * 7919));
        }
        bench::addPage(c, page);
    }
    tx.commit();
}

struct Store {
    std::string dir;
    QTemporaryDir empty;
    explicit Store(bool big)
    {
        if (big) {
            dir = bench::cachedStoreDir("shop1", [](db::Connection& c) { fill(c, rows()); });
        } else {
            dir = empty.path().toStdString();
            auto c = database::openDatabases(dir);
            fill(*c, 0);
        }
    }
};

void useStore(const Store& s)
{
    bench::blankSettings(s.dir);
    db::setDefaultConnection(database::openDatabases(s.dir));
}

void BM_CounterStart(benchmark::State& state)
{
    static Store big(true);
    static Store empty(false);
    useStore(state.range(0) ? big : empty);
    bench::NoBoxes boxes;
    for (auto _ : state) {
        std::unique_ptr<counter::Output4> form(counter::Output4::create());
        benchmark::DoNotOptimize(form->header().rowCount());
        if (boxes.stopped(state))
            break;
    }
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_CounterStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TileTouch(benchmark::State& state)
{
    static Store big(true);
    useStore(big);
    bench::NoBoxes boxes;
    // /1: the pole display on, as in the tiles' BM_GoodsTileTouch/1: the texts are built
    // and sent to a port that is not there (the serial port's lock file is made and
    // removed, the open fails). /0: no pole display.
    std::ofstream(big.dir + "/install.ini") << "[serial]\n9=" << big.dir << "/no-such-tty\n";
    core::setMark(core::marks::cust_display_on,
                  state.range(0) ? QStringLiteral("1") : QStringLiteral("0"));
    core::setMark(core::marks::cust_display_port, QStringLiteral(" 9"));
    std::unique_ptr<counter::Output4> form(counter::Output4::create());
    for (int i = 0; i < 20; ++i)
        form->tile(i % 20 + 1)->touchArea()->click();
    if (boxes.stopped(state))
        return;
    int n = 0;
    for (auto _ : state) {
        form->tile(n++ % 20 + 1)->touchArea()->click();
        state.PauseTiming();
        form->lines().remove(); // back to 20 lines, the grid with them
        form->findChild<framework::Xbrowse*>()->refresh();
        state.ResumeTiming();
    }
    if (!boxes.stopped(state) && form->lines().rowCount() != 20)
        state.SkipWithError("the sale is not of 20 lines");
    state.counters["lines"] = form->lines().rowCount();
    form.reset();
    core::setMark(core::marks::cust_display_on, QStringLiteral("0"));
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_TileTouch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RingUpBarcode(benchmark::State& state)
{
    static Store big(true);
    useStore(big);
    bench::NoBoxes boxes;
    // A pole display is on, its port a device that is not there: the texts are built and
    // the send fails at the open, so no real serial line of the machine is written.
    std::ofstream(big.dir + "/install.ini") << "[serial]\n9=" << big.dir << "/no-such-tty\n";
    core::setMark(core::marks::cust_display_on, QStringLiteral("1"));
    core::setMark(core::marks::cust_display_port, QStringLiteral(" 9"));
    std::unique_ptr<counter::Output4> form(counter::Output4::create());
    form->findChild<QAbstractButton*>(QStringLiteral("Container1"))->click();
    QLineEdit* box = form->inputBox();
    long long n = 0;
    // What the scanner sends: the code, then Enter.
    const auto scan = [&] { bench::typeAndEnter(box, barcode((n++ * 7919) % rows())); };
    for (int i = 0; i < 20; ++i)
        scan();
    if (boxes.stopped(state))
        return;
    if (form->lines().rowCount() != 20) {
        state.SkipWithError("the barcodes were not found");
        return;
    }
    // The twin: the same entry on a plain screen (bench_plain.h): the code typed into its
    // box, the two reads of the goods as prepared sqlite3 statements (the code that misses,
    // then the barcode), the line added to a grid of the counter's columns and made
    // current, the count, points, amount, tax and total worked out and shown with the
    // line's name, number and quantity, the box emptied, the pole display's two texts made
    // and their device looked for.
    sqlite3* raw = bench::openRaw(big.dir + "/data/st.db", SQLITE_OPEN_READONLY);
    const std::string fields =
        "SELECT goodno, goodname, spec, stocks, listprice, cost, scost, unit, kindno, photopath, "
        "sgoodno, gbarcode, model, size1, datadate, stopmark, pointtype, pointqty, pgoodno, "
        "repeat, ckindno, effdays FROM goods WHERE ";
    sqlite3_stmt* byCode = bench::prepare(raw, fields + "goodno = ? LIMIT 1");
    sqlite3_stmt* byBarcode = bench::prepare(raw, fields + "gbarcode = ? LIMIT 1");
    bench::PlainScreen plain(
        *form, 7, form->findChild<framework::Xbrowse*>()->grid()->model()->columnCount());
    const QString device = QString::fromStdString(big.dir + "/no-such-tty");
    struct Line {
        long long price = 0;
        long long points = 0;
    };
    std::vector<Line> lines;
    const auto twinEntry = [&] {
        const std::string code = plain.input()->text().trimmed().toStdString();
        bench::bindText(byCode, 1, code);
        bench::bindText(byBarcode, 1, code);
        if (bench::stepAll(byCode) != 0 || sqlite3_step(byBarcode) != SQLITE_ROW) {
            sqlite3_reset(byBarcode);
            state.SkipWithError("the barcode was not found");
            return;
        }
        const auto text = [&](int col) {
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(byBarcode, col)));
        };
        const QString goodno = text(0);
        const QString name = text(1);
        const long long price = sqlite3_column_int64(byBarcode, 4);
        const long long points = sqlite3_column_int64(byBarcode, 17);
        sqlite3_reset(byBarcode);
        lines.push_back({price, points});
        const QString lineNo = QString::number(lines.size());
        plain.appendLine({lineNo, goodno, name, QStringLiteral("1"), QString::number(price),
                          QString::number(price)});
        long long amount = 0;
        long long pointSum = 0;
        for (const Line& l : lines) {
            amount += l.price;
            pointSum += l.points;
        }
        const long long tax = (amount * 5 + 50) / 100;
        plain.show(0, QString::number(lines.size()));
        plain.show(1, QString::number(pointSum));
        plain.show(2, QString::number(amount));
        plain.show(3, QString::number(tax));
        plain.show(4, QString::number(amount + tax));
        plain.show(5, name);
        plain.show(6, lineNo);
        plain.input()->setText(QString(25, u' '));
        const QString pole1 = name.left(20);
        const QString pole2 =
            QStringLiteral("%1 x %2 = %3")
                .arg(QStringLiteral("1"), QString::number(price), QString::number(amount + tax))
                .rightJustified(20);
        benchmark::DoNotOptimize(pole1.size() + pole2.size());
        if (QFileInfo::exists(device))
            state.SkipWithError("the pole display's device is there");
    };
    QObject::connect(plain.input(), &QLineEdit::returnPressed, plain.input(), twinEntry);
    // The scanner on the plain screen: the code, then Enter, which the box answers.
    const auto twinScan = [&](const std::string& code) {
        bench::typeAndEnter(plain.input(), code);
    };
    for (int i = 0; i < 20; ++i)
        twinScan(barcode((i * 7919) % rows()));
    if (plain.lineCount() != 20) {
        state.SkipWithError("the plain screen did not take the barcodes");
        return;
    }
    bench::SideBySide pair(state);
    bool added = false;
    bool twinAdded = false;
    for (auto _ : state) {
        const std::string code = barcode((n * 7919) % rows());
        const auto ours = [&] {
            scan();
            added = true;
        };
        const auto twin = [&] {
            twinScan(code);
            twinAdded = true;
        };
        const bool ok = pair.round(ours, twin, [&] {
            if (added) {
                form->lines().remove(); // back to 20 lines, the grid with them
                form->findChild<framework::Xbrowse*>()->refresh();
                added = false;
            }
            if (twinAdded) {
                plain.removeLastLine();
                lines.pop_back();
                twinAdded = false;
            }
            // Between two scans the event loop runs: what the screens left for it (a
            // layout put off, a repaint) is done there, not in the next scan.
            QApplication::processEvents();
        });
        if (!ok || boxes.stopped(state))
            break;
    }
    state.counters["lines"] = form->lines().rowCount();
    sqlite3_finalize(byCode);
    sqlite3_finalize(byBarcode);
    sqlite3_close(raw);
    form.reset();
    core::setMark(core::marks::cust_display_on, QStringLiteral("0"));
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_RingUpBarcode)->Unit(benchmark::kMicrosecond);

// The cards' store: card V<i> of member M<i>, every tenth card with an end date.
std::string cardsStore()
{
    return bench::cachedStoreDir("counter-cards", [](db::Connection& c) {
        const std::string upTo = std::to_string(rows() - 1);
        db::Transaction tx(c);
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
               ") INSERT INTO ctm (ctmno, ctmname, tel1, addressc) SELECT printf('M%07d', i), "
               "printf('member %d', i), printf('09%08d', i), 'address' FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
               ") INSERT INTO vipcnast (vipno, ctmno, pointqty, issueday, eatvdate) SELECT "
               "printf('V%09d', i), printf('M%07d', i), i % 1000, '2024-01-01', CASE WHEN i % 10 "
               "= 0 THEN '2030-12-31' ELSE '' END FROM s");
        tx.commit();
    });
}

std::string cardNumber(long long i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "V%09lld", i);
    return buf;
}

void BM_IdentifyCard(benchmark::State& state)
{
    for (const char set : core::kMarkSets)
        *core::markString(QChar(set)) = QString(500, QChar('0'));
    const std::string dir = cardsStore();
    core::setWorkDir(QString::fromStdString(dir));
    db::setDefaultConnection(database::openDatabases(dir));
    std::unique_ptr<counter::Output4> form(counter::Output4::create());
    QLineEdit* box = form->inputBox();
    // The twin: the same entry on a plain screen (bench_plain.h): the card typed into its
    // box and ended by Enter, the entry's reads, each once, as prepared sqlite3 statements
    // (the candidates, the card, the member's fields, the card's end date and points, the
    // member's photo), the member's number, the card, name, phone, end date and points
    // shown, the box emptied.
    sqlite3* raw = bench::openRaw(dir + "/data/mp.db", SQLITE_OPEN_READONLY);
    sqlite3_exec(raw, ("ATTACH '" + dir + "/data/st.db' AS st").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* candidates = bench::prepare(
        raw, "SELECT v.vipno, v.ctmno, v.issueday, v.batvdate, v.eatvdate, v.pointqty, "
             "v.losemark, coalesce(c.ctmname, ''), coalesce(c.tel1, ''), coalesce(c.addressc, "
             "'') FROM vipcnast v LEFT JOIN ctm c ON c.ctmno = v.ctmno WHERE v.losemark = 0 AND "
             "v.vipno = ? AND v.ctmno <> '' ORDER BY v.vipno, v.rowid");
    sqlite3_stmt* cardRow = bench::prepare(
        raw, "SELECT ctmno, pointqty FROM vipcnast WHERE vipno = ? AND losemark = 0");
    sqlite3_stmt* member = bench::prepare(
        raw, "SELECT ctmname, tel1, mobtel, ctmkname, attention FROM ctm WHERE ctmno = ?");
    sqlite3_stmt* end =
        bench::prepare(raw, "SELECT eatvdate, pointqty FROM vipcnast WHERE vipno = ?");
    sqlite3_stmt* photo = bench::prepare(raw, "SELECT photo01 FROM ctm WHERE ctmno = ?");
    bench::PlainScreen plain(*form, 6);
    const auto column = [](sqlite3_stmt* q, int col) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, col)));
    };
    const auto twinEntry = [&] {
        const std::string card = plain.input()->text().trimmed().toStdString();
        bench::bindText(candidates, 1, card);
        if (bench::stepAll(candidates) != 1)
            state.SkipWithError("the card was not found");
        QString ctmno;
        QString points;
        bench::bindText(cardRow, 1, card);
        if (sqlite3_step(cardRow) == SQLITE_ROW) {
            ctmno = column(cardRow, 0);
            points = column(cardRow, 1);
        }
        sqlite3_reset(cardRow);
        QString endDate;
        bench::bindText(end, 1, card);
        if (sqlite3_step(end) == SQLITE_ROW)
            endDate = column(end, 0);
        sqlite3_reset(end);
        QString name;
        QString phone;
        bench::bindText(member, 1, ctmno.toStdString());
        if (sqlite3_step(member) == SQLITE_ROW) {
            name = column(member, 0);
            phone = column(member, 1);
        }
        sqlite3_reset(member);
        bench::bindText(photo, 1, ctmno.toStdString());
        bench::stepAll(photo);
        plain.show(0, ctmno);
        plain.show(1, QString::fromStdString(card));
        plain.show(2, name);
        plain.show(3, phone);
        plain.show(4, endDate.isEmpty() ? QString() : QString(endDate).replace(u'-', u'/'));
        plain.show(5, points);
        plain.input()->setText(QString(25, u' '));
    };
    QObject::connect(plain.input(), &QLineEdit::returnPressed, plain.input(), twinEntry);
    bench::SideBySide pair(state);
    long long n = 0;
    for (auto _ : state) {
        const std::string card = cardNumber((n++ * 7919) % rows());
        const auto ours = [&] {
            bench::typeAndEnter(box, card);
            if (form->header().text("vipno") != card)
                state.SkipWithError("the card was not identified");
        };
        const auto twin = [&] { bench::typeAndEnter(plain.input(), card); };
        // Between two entries the event loop runs: what a screen left for it is done
        // there, not in the next entry.
        if (!pair.round(ours, twin, [] { QApplication::processEvents(); }))
            break;
    }
    for (sqlite3_stmt* q : {candidates, cardRow, member, end, photo})
        sqlite3_finalize(q);
    sqlite3_close(raw);
    form.reset();
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_IdentifyCard)->Unit(benchmark::kMicrosecond);

void BM_CardCandidates(benchmark::State& state)
{
    const std::string dir = cardsStore();
    auto c = database::openDatabases(dir);
    sqlite3* raw = bench::openRaw(dir + "/data/mp.db", SQLITE_OPEN_READONLY);
    sqlite3_exec(raw, ("ATTACH '" + dir + "/data/st.db' AS st").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(raw,
                           "SELECT v.vipno, v.ctmno, v.issueday, v.batvdate, v.eatvdate, "
                           "v.pointqty, v.losemark, coalesce(c.ctmname, ''), coalesce(c.tel1, ''), "
                           "coalesce(c.addressc, '') FROM vipcnast v LEFT JOIN ctm c ON c.ctmno = "
                           "v.ctmno WHERE v.losemark = 0 AND v.vipno = ? AND v.ctmno <> '' ORDER "
                           "BY v.vipno, v.rowid",
                           -1, &q, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw));
        sqlite3_close(raw);
        return;
    }
    bench::SideBySide pair(state);
    long long n = 0;
    for (auto _ : state) {
        const std::string card = cardNumber((n++ * 7919) % rows());
        const auto ours = [&] {
            const auto found = members::localCandidates(*c, members::LookupMode::Card, card);
            if (found.size() != 1)
                state.SkipWithError("no candidate");
            benchmark::DoNotOptimize(found);
        };
        const auto twin = [&] {
            bench::bindText(q, 1, card);
            if (bench::stepAll(q) != 1)
                state.SkipWithError("no candidate");
        };
        if (!pair.round(ours, twin))
            break;
    }
    sqlite3_finalize(q);
    sqlite3_close(raw);
}
BENCHMARK(BM_CardCandidates)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv);
}

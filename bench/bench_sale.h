#pragma once
// What the benchmarks of the counter build their stores and runs from: the stored bills
// of a shop that has run for years, one catalogue page, the settings of a fresh
// installation over a store, and the main of a program whose widgets stay offscreen.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "platform/db/connection.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace memberpos::bench {

// Bills T<i> (nine digits) for i from `first` to `last`, of 50,000 members M<i % 50000>,
// all of one day and of 100 each.
inline void addBills(db::Connection& c, long long first, long long last)
{
    c.exec("WITH RECURSIVE s(i) AS (SELECT " + std::to_string(first) +
           " UNION ALL SELECT i + 1 FROM s WHERE i < " + std::to_string(last) +
           ") INSERT INTO outp (tradeno, ctmno, tradedate, amount) SELECT printf('T%09d', i), "
           "printf('M%09d', i % 50000), '2024-05-01', 100 FROM s");
}

// The catalogue page P1 (index 0001) with these goods in its slots from the first on.
inline void addPage(db::Connection& c, const std::vector<std::string>& codes)
{
    std::string fields = "thno, tindex, thname";
    std::string marks = "'P1', '0001', 'page'";
    std::vector<db::Value> values;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        fields += ", goodno" + std::to_string(i + 1);
        marks += ", ?";
        values.emplace_back(codes[i]);
    }
    c.exec("INSERT INTO posgset (" + fields + ") VALUES (" + marks + ")", values);
}

// The code of goods i: G and nine digits.
inline std::string goodsCode(long long i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "G%09lld", i);
    return buf;
}

// The store of a shop that has run for years, which the counter's benchmarks and the goods
// tiles' benchmark share so that their figures compare: `n` bills, `n` goods G<i> with the
// barcodes 47<i> (eleven digits), list prices of 10 to 99 and points, the bill counter, and
// the catalogue page P1 of twenty goods spread evenly over the codes.
inline void fillShopStore(db::Connection& c, long long n)
{
    const std::string upTo = std::to_string(n - 1);
    addBills(c, 0, n - 1);
    c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
           ") INSERT INTO goods (goodno, goodname, listprice, pointtype, pointqty, gbarcode) "
           "SELECT printf('G%09d', i), printf('goods %d', i), 10 + i % 90, 2, 1, "
           "printf('47%011d', i) FROM s");
    c.exec("INSERT INTO seqno (outseqno) VALUES ('000041')");
    std::vector<std::string> page;
    const long long step = std::max(1LL, n / 20);
    for (long long i = 0; i < 20; ++i)
        page.push_back(goodsCode(std::min(n - 1, i * step)));
    addPage(c, page);
}

// A benchmark never waits on a message box (offscreen nobody would answer it): every box
// is answered at once and kept, and a run that met one stops with its text, since the
// path it measured is then not the one it means to.
class NoBoxes {
public:
    bool stopped(benchmark::State& state)
    {
        if (boxes_->empty())
            return false;
        error_ = ("a message box came up: " + boxes_->last().text).toStdString();
        state.SkipWithError(error_.c_str());
        return true;
    }

private:
    core::ScopedScriptedMessages boxes_;
    std::string error_;
};

// Every setting a fresh installation's zero, the work folder the store's.
inline void blankSettings(const std::string& storeDir)
{
    for (const char set : core::kMarkSets)
        *core::markString(QChar(set)) = QString(500, QChar('0'));
    core::setWorkDir(QString::fromStdString(storeDir));
}

// The benchmarks of the program run with an application whose windows are never shown.
inline int runOffscreen(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace memberpos::bench

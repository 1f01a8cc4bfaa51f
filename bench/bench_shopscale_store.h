#pragma once
// The store of a shop that has run for years, shared by the benchmarks of storage and of
// the reports at that size: rows() members and bills (a million by default) and five lines
// a bill, the bills of a member spread over five years and their lines carrying the
// bill's member and date. Built once into memberpos-bench-shopscale2-<rows>
// (bench::cachedStoreDir) and kept between runs. The bills and lines are stored in the
// order of their numbers, which scatters their dates; shopscaleDatedStoreDir holds the
// same bills and lines stored in date order, as a shop writes them day by day
// (memberpos-bench-shopscale2dated-<rows>).
#include "bench_store.h"

#include <string>

namespace memberpos::bench {

// The working folder of the store, built on first use; `dated`: its rows in date order.
inline std::string shopscaleStoreDir(bool dated = false)
{
    return bench::cachedStoreDir(dated ? "shopscale2dated" : "shopscale2", [dated](
                                                                               db::Connection& c) {
        const long long n = rows();
        const std::string count = std::to_string(n - 1);
        const std::string members = std::to_string(n);
        c.exec("PRAGMA st.synchronous = OFF");
        c.exec("PRAGMA mp.synchronous = OFF");
        db::Transaction tx(c);
        // Phone numbers spread over all their digits, as real ones are.
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
               ") INSERT INTO ctm (ctmno, ctmname, tel1, mobtel, ctmidno, addressc) SELECT "
               "printf('M%09d', i), printf('member %d', i), printf('02%08d', (i * 7919) % "
               "100000000), printf('09%08d', (i * 104729) % 100000000), printf('A%09d', i), "
               "printf('%d road', i) FROM s");
        // A bill of a member spread over five years; its lines carry its member and date.
        const std::string owner = "printf('M%09d', (b * 7919) % " + members + ")";
        const std::string day = "date('2020-01-01', '+' || (b % 1800) || ' days')";
        const std::string billOrder = dated ? " ORDER BY b % 1800, b" : "";
        c.exec("WITH RECURSIVE s(b) AS (SELECT 0 UNION ALL SELECT b + 1 FROM s WHERE b < " + count +
               ") INSERT INTO outp (tradeno, ctmno, vipno, tradedate, amount) SELECT "
               "printf('T%09d', b), " +
               owner + ", printf('V%09d', (b * 7919) % " + members + "), " + day + ", 100 FROM s" +
               billOrder);
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " +
               std::to_string(5 * n - 1) +
               "), l(i, b) AS (SELECT i, i / 5 FROM s) INSERT INTO opitem (tradeno, pkno, "
               "line_no, goodno, tradeqty, ctmno, tradedate, pointqty) SELECT printf('T%09d', "
               "b), i % 5 + 1, i % 5 + 1, printf('G%05d', i % 997), 1, " +
               owner + ", " + day + ", -1 FROM l" + (dated ? " ORDER BY b % 1800, b, i" : ""));
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
               ") INSERT INTO vipcnast (tradeno, vipno, ctmno) SELECT printf('V%09d', i), "
               "printf('V%09d', i), printf('M%09d', i) FROM s");
        tx.commit();
        c.exec("ANALYZE");
    });
}

// The same store with its bills and lines in date order.
inline std::string shopscaleDatedStoreDir()
{
    return shopscaleStoreDir(true);
}

} // namespace memberpos::bench

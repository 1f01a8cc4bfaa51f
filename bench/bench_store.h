#pragma once
// The store the benchmarks run on, built once and kept between runs, and the raw sqlite3
// twins that measure the same reads without the data layer.
#include "database/databases.h"
#include "platform/db/connection.h"
#include "platform/db/keys.h"
#include "platform/text/big5.h"
#include "platform/text/decimal.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace memberpos::bench {

// How many rows the store holds (MEMBERPOS_BENCH_ROWS, a million by default).
inline long long rows()
{
    const char* e = std::getenv("MEMBERPOS_BENCH_ROWS");
    return e && *e ? std::atoll(e) : 1000000;
}

// The working folder of the store `name` at rows() rows: built by `fill` on first use and
// kept in the cache folder, so a run does not pay for it again.
inline std::string cachedStoreDir(const std::string& name,
                                  const std::function<void(db::Connection&)>& fill)
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string base = cache && *cache ? cache : "/tmp";
    std::string dir = base + "/memberpos-bench-" + name + "-" + std::to_string(rows());
    if (QDir(QString::fromStdString(dir + "/data")).exists() &&
        QFile::exists(QString::fromStdString(dir + "/built")))
        return dir;
    QDir(QString::fromStdString(dir)).removeRecursively();
    QDir().mkpath(QString::fromStdString(dir));
    {
        auto c = database::openDatabases(dir);
        fill(*c);
    }
    std::ofstream(dir + "/built") << "1\n";
    return dir;
}

// One database file of the store opened by sqlite3 itself; the raw twins compare text as
// the store does.
inline sqlite3* openRaw(const std::string& path, int flags)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    sqlite3_create_collation(raw, "MACHINE", SQLITE_UTF8, nullptr,
                             [](void*, int la, const void* a, int lb, const void* b) {
                                 const int m = std::min(la, lb);
                                 const int c = std::memcmp(a, b, std::size_t(m));
                                 return c ? c : la - lb;
                             });
    return raw;
}

// Runs a statement to its end reading every column, as a view reads its rows; the rows read.
inline int stepAll(sqlite3_stmt* st)
{
    int n = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                std::size_t(sqlite3_column_bytes(st, c))));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        }
    }
    sqlite3_reset(st);
    return n;
}

// A statement of a raw twin; a statement that does not prepare is said on stderr.
inline sqlite3_stmt* prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
    return st;
}

inline void bindText(sqlite3_stmt* st, int i, const std::string& s)
{
    sqlite3_bind_text(st, i, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
}

inline std::string_view argText(sqlite3_value* v)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? std::string_view(t, std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}

inline void keyResult(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The key functions of the store's indexes and checks, as the store gives them, for a raw
// twin that writes rows the indexes key.
inline void addKeyFunctions(sqlite3* raw)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(
        raw, "mp_str", 3, flags, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            const auto d = text::Decimal::parse(argText(argv[0])).value_or(text::Decimal());
            keyResult(ctx, db::strKey(d, sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2])));
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        raw, "mp_pad", 2, flags, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            keyResult(ctx, db::padKey(argText(argv[0]), sqlite3_value_int(argv[1])));
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        raw, "mp_big5width", 1, flags, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            sqlite3_result_int64(ctx, sqlite3_int64(text::big5Width(argText(argv[0]))));
        },
        nullptr, nullptr, nullptr);
}

} // namespace memberpos::bench

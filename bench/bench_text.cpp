// Throughput of the MACHINE collation: it runs for every comparison an index or an
// ORDER BY makes, so it must stay cheap next to the engine's own work.
#include "platform/text/big5.h"
#include "platform/text/decimal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace memberpos::text;

namespace {

// Member-like names: a surname and one or two given-name characters, some with a
// trailing blank padding as stored fixed-width fields come back.
std::vector<std::string> sampleNames(std::size_t n)
{
    static const char* surnames[] = {"陳", "林", "黃", "張", "李", "王", "吳", "劉", "蔡", "楊"};
    static const char* given[] = {"志明", "春嬌", "美玲", "家豪", "淑芬", "建宏",
                                  "怡君", "俊傑", "雅婷", "宗翰", "小",   "文"};
    // A fixed seed gives the same names on every run, so results stay comparable between runs.
    std::mt19937 rng(42);
    std::vector<std::string> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::string s = surnames[rng() % 10];
        s += given[rng() % 12];
        // About one name in three gets a second given part, so a name has from two to five
        // characters.
        if (rng() % 3 == 0)
            s += given[rng() % 12];
        if (rng() % 2 == 0)
            s += "    ";
        out.push_back(std::move(s));
    }
    return out;
}

// The number lies between 100000 and 999999, so each code is A, six digits and three blanks, all
// of one length.
std::vector<std::string> sampleCodes(std::size_t n)
{
    std::mt19937 rng(7);
    std::vector<std::string> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back("A" + std::to_string(100000 + rng() % 900000) + "   ");
    return out;
}

// data must not be empty, since its size is the divisor. The second index strides by 7 from 3,
// pairing 0 with 3 and 1 with 10. With 4096 entries the two positions never coincide, because they
// differ by 6i + 3, which is odd.
void runCompare(benchmark::State& state, const std::vector<std::string>& data)
{
    machineCompare("王", "林"); // the table is built once, outside the timing
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& a = data[i % data.size()];
        const auto& b = data[(i * 7 + 3) % data.size()];
        benchmark::DoNotOptimize(machineCompare(a, b));
        ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_MachineCompareChineseNames(benchmark::State& state)
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; static keeps the data from being generated again.
    static const auto data = sampleNames(4096);
    runCompare(state, data);
}
BENCHMARK(BM_MachineCompareChineseNames);

void BM_MachineCompareAsciiCodes(benchmark::State& state)
{
    static const auto data = sampleCodes(4096);
    runCompare(state, data);
}
BENCHMARK(BM_MachineCompareAsciiCodes);

void BM_MachineCompareSortNames(benchmark::State& state)
{
    const auto data = sampleNames(static_cast<std::size_t>(state.range(0)));
    machineCompare("王", "林");
    for (auto _ : state) {
        // Sorting works in place, so each pass needs a fresh unsorted copy; otherwise later passes
        // would sort data already in order. The copying is part of the measured time.
        auto copy = data;
        std::sort(copy.begin(), copy.end(), [](const std::string& a, const std::string& b) {
            return machineCompare(a, b) < 0;
        });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MachineCompareSortNames)->Arg(10000);

void BM_MachineKey(benchmark::State& state)
{
    static const auto data = sampleNames(4096);
    // A first call outside the loop keeps any one-time setup out of the timing.
    machineKey("王");
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(machineKey(data[i % data.size()]));
        ++i;
    }
}
BENCHMARK(BM_MachineKey);

void BM_DecimalMultiplyRound(benchmark::State& state)
{
    // The exact product is 411.45885, so the rounding has real work to do and gives 411.46.
    Decimal price = *Decimal::parse("123.45");
    Decimal qty = *Decimal::parse("3.333");
    for (auto _ : state) {
        benchmark::DoNotOptimize((price * qty).round(2));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecimalMultiplyRound);

} // namespace

BENCHMARK_MAIN();

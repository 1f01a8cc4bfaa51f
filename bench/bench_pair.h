#pragma once
// A benchmark and its raw twin measured side by side. Run one after the other, each in a
// time window of its own, a slow moment of a busy machine falls on one side only and the
// ratio of the two moves from run to run. Here every round of the benchmark runs ours
// once and the twin once on the same input, in turns first (so neither always finds the
// pages the other just read), each timed by a steady clock. The counters:
//   ours_us, twin_us   the median time of one operation of each side
//   ratio              the median of the rounds' ratios, ours over the twin
// A slow moment falls within one round and moves its ratio only, which the median leaves
// out. A benchmark whose round takes seconds runs a fixed few rounds (Iterations(3)), so
// that its median still has rounds to leave out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace memberpos::bench {

class SideBySide {
public:
    explicit SideBySide(benchmark::State& state) : state_(state) {}
    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;
    ~SideBySide() { report(); }

    // One round: `ours` once and `twin` once. False once the benchmark has failed (either
    // side called SkipWithError), so the loop can be left.
    template <class Ours, class Twin> bool round(Ours&& ours, Twin&& twin)
    {
        return round(ours, twin, [] {});
    }

    // The same with `reset` run untimed after each side, for work that the next side must
    // not find done (rows it wrote taken away again).
    template <class Ours, class Twin, class Reset>
    bool round(Ours&& ours, Twin&& twin, Reset&& reset)
    {
        if (state_.error_occurred())
            return false;
        double a = 0;
        double b = 0;
        state_.PauseTiming();
        if (ours_.size() % 2 == 0) {
            a = timed(ours, reset);
            if (!state_.error_occurred())
                b = timed(twin, reset);
        } else {
            b = timed(twin, reset);
            if (!state_.error_occurred())
                a = timed(ours, reset);
        }
        // A benchmark that failed stops here: its timer is not touched again (the library
        // refuses a pause or resume once SkipWithError was called).
        if (state_.error_occurred())
            return false;
        state_.ResumeTiming();
        ours_.push_back(a);
        twin_.push_back(b);
        return true;
    }

private:
    template <class F, class Reset> double timed(F& f, Reset& reset)
    {
        state_.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        f();
        const auto end = std::chrono::steady_clock::now();
        if (state_.error_occurred())
            return 0;
        state_.PauseTiming();
        reset();
        return std::chrono::duration<double, std::micro>(end - start).count();
    }

    static double median(std::vector<double> v)
    {
        const auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
        std::nth_element(v.begin(), mid, v.end());
        if (v.size() % 2 == 1)
            return *mid;
        return (*mid + *std::max_element(v.begin(), mid)) / 2;
    }

    void report()
    {
        if (ours_.empty())
            return;
        std::vector<double> ratios;
        ratios.reserve(ours_.size());
        for (std::size_t i = 0; i < ours_.size(); ++i)
            ratios.push_back(twin_[i] > 0 ? ours_[i] / twin_[i] : 0);
        state_.counters["ours_us"] = median(ours_);
        state_.counters["twin_us"] = median(twin_);
        state_.counters["ratio"] = median(ratios);
    }

    benchmark::State& state_;
    std::vector<double> ours_;
    std::vector<double> twin_;
};

} // namespace memberpos::bench

// Creating the four empty databases of a fresh working folder on the embedded store.
#include "database/databases.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace memberpos;

// A new folder for each pass means ensureDatabases() never meets databases left by the pass
// before. Folder and configuration are set up with the clock stopped.
static void BM_CreateFourEmptyDatabases(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        db::StoreConfig config;
        config.workDir = dir.path().toStdString();
        config.dataDir = config.workDir + "/data";
        state.ResumeTiming();

        auto connection = db::openStore(config);
        const auto created = database::ensureDatabases(*connection);
        benchmark::DoNotOptimize(created.data());

        // The connection is closed while the folder still exists, because dir removes it when the
        // pass ends.
        state.PauseTiming();
        connection.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateFourEmptyDatabases)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Saved-settings throughput: every setInt is a committed write to a file, as in the game.
// Writes are timed on the wall clock, since most of their cost is waiting on the file system.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace fs = std::filesystem;
using engine::Store;

namespace {

// A fresh folder under the system temp directory for one benchmark run, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "dino-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    std::string file() const { return (fs::path(m_path) / "prefs.db").string(); }

private:
    std::string m_path;
};

std::vector<std::string> makeKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("key" + std::to_string(i));
    return keys;
}

// The common case: one counter (coins, score) rewritten again and again.
void BM_SetIntOneKey(benchmark::State& state) {
    const auto durability = static_cast<Store::Durability>(state.range(0));
    TempFolder folder;
    Store store(folder.file(), durability);
    int32_t value = 0;
    for (auto _ : state) store.setInt("coins", ++value);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(durability == Store::Durability::PowerLoss ? "fsync every write" : "kill-safe");
}
BENCHMARK(BM_SetIntOneKey)
    ->Arg(static_cast<int>(Store::Durability::ProcessCrash))
    ->Arg(static_cast<int>(Store::Durability::PowerLoss))
    ->MinTime(1.0)
    ->UseRealTime();

// Writes spread over a table the size of a large save (all keys of the game and then some).
void BM_SetIntManyKeys(benchmark::State& state) {
    TempFolder folder;
    Store store(folder.file());
    const std::vector<std::string> keys = makeKeys(static_cast<int>(state.range(0)));
    size_t next = 0;
    int32_t value = 0;
    for (auto _ : state) {
        store.setInt(keys[next], ++value);
        next = (next + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntManyKeys)->Arg(64)->Arg(4096)->MinTime(1.0)->UseRealTime();

// Reads happen every frame in HUDs and shops.
void BM_GetInt(benchmark::State& state) {
    TempFolder folder;
    Store store(folder.file());
    const std::vector<std::string> keys = makeKeys(64);
    for (const std::string& key : keys) store.setInt(key, 1);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.getInt(keys[next]));
        next = (next + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

// Start-up cost of opening an existing save (includes the integrity check).
void BM_OpenExisting(benchmark::State& state) {
    TempFolder folder;
    {
        Store seed(folder.file());
        for (const std::string& key : makeKeys(200)) seed.setInt(key, 3);
    }
    for (auto _ : state) {
        Store store(folder.file());
        benchmark::DoNotOptimize(store.getInt("key7"));
    }
}
BENCHMARK(BM_OpenExisting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

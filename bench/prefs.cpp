/*
 * Times integer writes to the preference store, backed by a database file in a new temporary
 * directory that is deleted after the loop.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

// 1,000 durable sets to a real file, over as many keys as the game stores.
void BM_ThousandDurableSets(benchmark::State& state) {
    std::string dir = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so dir then names the real directory.
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot create a temp dir");
        return;
    }
    platform::Prefs::open((fs::path(dir) / "prefs.db").string());
    std::vector<std::string> keys;
    for (int i = 0; i < 26; ++i)
        keys.push_back("Key" + std::to_string(i));

    // Counts up across iterations, so each set changes the stored value.
    int value = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            platform::Prefs::setInt(keys[i % keys.size()], ++value);

    state.SetItemsProcessed(state.iterations() * 1000);
    platform::Prefs::close();
    fs::remove_all(dir);
}
BENCHMARK(BM_ThousandDurableSets)->Unit(benchmark::kMillisecond);

}  // namespace

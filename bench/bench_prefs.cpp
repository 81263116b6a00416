// A typed preference write and read through the cache, on the SQLite file store (WAL, a temporary
// folder) and on the in-memory store; plus the dozen writes a run end makes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;
using zelto::CachedPrefs;
using zelto::PInt;

namespace {

// The store under test for one benchmark run; a file store lives in a fresh temporary folder.
class BenchStore {
public:
    explicit BenchStore(bool file) {
        engine::Log::Console(false);
        if (file) {
            std::string pattern = (fs::temp_directory_path() / "zelto-bench-XXXXXX").string();
            if (mkdtemp(pattern.data())) dir_ = pattern;
            engine::Preferences::Use(std::make_unique<engine::SqlitePreferenceStore>(dir_));
        } else {
            engine::Preferences::Use(std::make_unique<engine::MemoryPreferenceStore>());
        }
    }
    ~BenchStore() {
        engine::Preferences::Use(nullptr);
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

private:
    fs::path dir_;
};

void BM_TypedWriteThenRead(benchmark::State& state) {
    BenchStore store(state.range(0) == 1);
    int v = 0;
    for (auto _ : state) {
        CachedPrefs::SetInt(PInt::coin, ++v);
        benchmark::DoNotOptimize(CachedPrefs::GetInt(PInt::coin, 0));
    }
    state.SetLabel(state.range(0) == 1 ? "sqlite file" : "memory");
}
BENCHMARK(BM_TypedWriteThenRead)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kMicrosecond);

// A read that the cache answers (every read after the first).
void BM_CachedRead(benchmark::State& state) {
    BenchStore store(state.range(0) == 1);
    CachedPrefs::SetInt(PInt::toplam_puan, 12345);
    for (auto _ : state) benchmark::DoNotOptimize(CachedPrefs::GetInt(PInt::toplam_puan, 0));
    state.SetLabel(state.range(0) == 1 ? "sqlite file" : "memory");
}
BENCHMARK(BM_CachedRead)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kNanosecond);

// The first read of a key: the cache misses and asks the store.
void BM_UncachedRead(benchmark::State& state) {
    BenchStore store(state.range(0) == 1);
    engine::Preferences::Store().SetInt("hiScore", 777);
    for (auto _ : state) {
        CachedPrefs::ResetPrefCache();
        benchmark::DoNotOptimize(CachedPrefs::GetInt(PInt::hiScore, 0));
    }
    state.SetLabel(state.range(0) == 1 ? "sqlite file" : "memory");
}
BENCHMARK(BM_UncachedRead)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kMicrosecond);

// The bookkeeping of one run end: counters, records, quest counters and timers (12 writes).
void BM_RunEndWrites(benchmark::State& state) {
    BenchStore store(state.range(0) == 1);
    int run = 0;
    for (auto _ : state) {
        ++run;
        CachedPrefs::SetInt(PInt::toplam_oyun, CachedPrefs::GetInt(PInt::toplam_oyun) + 1);
        CachedPrefs::SetInt(PInt::toplam_sure, CachedPrefs::GetInt(PInt::toplam_sure) + 42);
        CachedPrefs::SetInt(PInt::toplam_puan, CachedPrefs::GetInt(PInt::toplam_puan) + 1500);
        CachedPrefs::SetInt(PInt::hiScore, run);
        CachedPrefs::SetInt(PInt::hiTime, run);
        zelto::Prefs::QuestDailyGameCount(zelto::Prefs::QuestDailyGameCount() + 1);
        zelto::Prefs::QuestDailyScore(zelto::Prefs::QuestDailyScore() + 1500);
        zelto::Prefs::QuestDailyPlayTime(zelto::Prefs::QuestDailyPlayTime() + 42);
        zelto::Prefs::BoostCaseTimer(zelto::Prefs::BoostCaseTimer() + 42);
        zelto::Prefs::LuckyWheelTimer(zelto::Prefs::LuckyWheelTimer() + 42);
        zelto::Prefs::GamesWon(zelto::Prefs::GamesWon() + 1);
        CachedPrefs::SetInt(PInt::coin, CachedPrefs::GetInt(PInt::coin) + 10);
    }
    state.SetLabel(state.range(0) == 1 ? "sqlite file" : "memory");
}
BENCHMARK(BM_RunEndWrites)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kMicrosecond);

}  // namespace

// One case opening end to end: the draw of a 50-cell strip, the cells put on the screen, the
// prize granted and stored. On the live "kutu" scene, with the in-memory store and the SQLite
// file store; and the draw alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "economy/InventoryHelpers.h"
#include "economy/ItemCatalogue.h"
#include "economy/KutuAcManager.h"
#include "economy/KutuCekilis.h"
#include "economy/KutuScene.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "shared/GameState.h"

namespace fs = std::filesystem;

namespace {

const char* kStartInventory = "1000,1001,2000,3000,0,48,5,7,12,1003";

class BenchStore {
public:
    explicit BenchStore(bool file) {
        engine::Log::Console(false);
        engine::Log::StopCapture();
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

void BM_CaseOpening(benchmark::State& state) {
    BenchStore store(state.range(0) == 1);
    engine::Engine::Reset();
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register("kutu", zelto::BuildKutuScene);
    zelto::GameState::KutuCesidi = zelto::KutuCesidi::Knife;
    engine::SceneManager::LoadSceneImmediate("kutu");
    engine::Engine::Tick(1.0f / 60);
    zelto::KutuAcManager* m = zelto::KutuAcManager::i.get();
    if (!m) {
        state.SkipWithError("the case screen did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        zelto::CachedPrefs::SetString(zelto::PString::inventory, kStartInventory);
        zelto::InventoryHelpers::Coin(1'000'000);
        engine::Engine::Tick(1.0f / 60);  // the previous strip's cells go
        state.ResumeTiming();
        m->KutuAc();
    }
    engine::Engine::Tick(1.0f / 60);  // queued destroys first: a reset would free their scene under them
    engine::Engine::Reset();
    engine::SceneManager::ClearRegistry();
}
BENCHMARK(BM_CaseOpening)->Arg(0)->Arg(1)->ArgName("sqlite")->Unit(benchmark::kMicrosecond);

void BM_StripDraw(benchmark::State& state) {
    engine::Log::Console(false);
    zelto::KutuCekilis c;
    c.cesit = zelto::KutuCesidi::Knife;
    c.BaslangicDegerleriniAyarla(zelto::ItemCatalogue::Default().items);
    for (auto _ : state) benchmark::DoNotOptimize(c.SeritHazirla(true));
}
BENCHMARK(BM_StripDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

#pragma once
// Each test starts on an empty in-memory store with a fixed seed, the game's statics at their
// start-up values and the knife case selected; MiniKatalog() is a small catalogue whose prices and weights
// the tests can reason about.
#include <gtest/gtest.h>

#include <memory>

#include "economy/InventoryHelpers.h"
#include "economy/ItemBilgi.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "shared/GameState.h"
#include "support/GameFixture.h"

namespace economytest {

// 49 knives: 0 and 1 free, 2 priced 501, 3 priced 1, 48 priced 500, the rest 100 + index.
// Gloves: 0 free, 1 priced 800, 2 priced 1200. Capes: 0 free, 1 free (dropped by the normal form),
// 2 priced 1500. Effects: 0 free, 1 priced 2001.
inline zelto::ItemBilgiData MiniKatalog() {
    zelto::ItemBilgiData k;
    k.IsimlerBaseTekil = {"Skipper", "butterfly", "spinner", "Hand Spinner", "eldiven"};
    for (int i = 0; i < 49; ++i) {
        const char* model = i % 4 == 1 ? "butterfly" : i % 4 == 2 ? "spinner" : i % 4 == 3 ? "Hand Spinner" : "Skipper";
        k.IsimlerBase.push_back(model);
        k.Isimler.push_back("Finish" + std::to_string(i));
        int price = i <= 1 ? 0 : i == 2 ? 501 : i == 3 ? 1 : i == 48 ? 500 : 100 + i;
        k.Fiyatlar.push_back(price);
        k.Materials.push_back({1, 0, 0, 1});
        k.MaterialsSap.push_back({0, 1, 0, 1});
        k.MaterialsSpinnerEk.push_back({0, 0, 1, 1});
        k.Resimler.push_back("knife_" + std::to_string(i));
        k.Kuru1Olasilik.push_back(i <= 1 || i == 48 ? 0 : 100);
        k.KutuSpinnerOlasiliklar.push_back(i % 4 == 2 ? 50 : 0);
    }
    k.IsimlerEldiven = {"Bare", "Grip", "Cuff"};
    k.FiyatlarEldiven = {0, 800, 1200};
    k.ResimlerGlove = {"glove_0", "glove_1", "glove_2"};
    k.MaterialPathEldivenler = {"gloves/bare", "gloves/grip", "gloves/cuff"};
    k.KutuEldivenOlasiliklar = {0, 3, 1};
    k.MaterialLibrary = {
        {"gloves/bare", {0.5f, 0.5f, 0.5f, 1}}, {"gloves/grip", {1, 0.5f, 0, 1}}, {"gloves/cuff", {0, 0, 0, 1}}};
    k.IsimlerCape = {"Plain", "Free Extra", "Drape"};
    k.FiyatlarCape = {0, 0, 1500};
    k.ResimlerCape = {"cape_0", "cape_1", "cape_2"};
    k.IsimlerPlayerEffect = {"None", "Sparks"};
    k.FiyatlarPlayerEffect = {0, 2001};
    k.ResimlerPlayerEffect = {"fx_0", "fx_1"};
    k.KutuZpler = {50, 500};
    k.KutuZpOlasilik = {3, 1};
    k.KutuZpResimler = {"zp_50", "zp_500"};
    k.KutuRareResim = "rare";
    k.KutuBicakOlasilik = 0.5f;
    k.KutuEldivenOlasilik = 0.5f;
    k.KutuSpinnerOlasilik = 0.5f;
    k.KutuFiyatBicak = 1000;
    k.KutuFiyatEldiven = 1200;
    k.KutuFiyatSpinner = 600;
    return k;
}

class EconomyFixture : public zelto::test::GameFixture {
protected:
    EconomyFixture() : GameFixture({.seed = 20240611}) {}
    void SetUp() override {
        GameFixture::SetUp();
        zelto::GameState::KutuCesidi = zelto::KutuCesidi::Knife;
        katalog = std::make_unique<zelto::ItemBilgi>(MiniKatalog());
        zelto::InventoryHelpers::ItemBilgi = katalog.get();
    }

    static engine::PreferenceStore& store() { return engine::Preferences::Store(); }
    static bool Logged(engine::LogLevel level, std::string_view text) {
        for (auto& e : engine::Log::Captured())
            if (e.level == level && e.text.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<zelto::ItemBilgi> katalog;
};

}  // namespace economytest

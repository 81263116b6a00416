#pragma once
// Each test starts on an empty in-memory store, with the cache, the clock and the mirrors of the
// global state back at their defaults.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "persistence/Prefs.h"
#include "shared/GameState.h"
#include "shared/GameUtils.h"

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::Use(nullptr);  // fresh store; the cache notices and empties itself
        engine::Log::ClearCaptured();
        engine::Random::Seed(1234);
        zelto::GameUtils::NowOverride = nullptr;
        zelto::Prefs::HintShownReset = nullptr;
        zelto::Prefs::GuidBytes = nullptr;
        zelto::GameState::ServerNick = "Player00000";
        zelto::GameState::ControlTypeCache = zelto::ControlTypes::SplitTouch;
    }
    void TearDown() override { zelto::GameUtils::NowOverride = nullptr; }

    static engine::PreferenceStore& store() { return engine::Preferences::Store(); }
};

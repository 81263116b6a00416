#pragma once
// Each test starts on an empty in-memory store, with the cache, the clock and the mirrors of the
// global state back at their defaults.
#include <gtest/gtest.h>

#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "shared/GameState.h"
#include "shared/GameUtils.h"
#include "support/GameFixture.h"

class PrefsFixture : public zelto::test::GameFixture {
protected:
    PrefsFixture() : GameFixture({.seed = 1234}) {}
    void SetUp() override {
        GameFixture::SetUp();
        // Nothing in this program wires the hints' reset (the tutorial does, higher up).
        zelto::Prefs::HintShownReset = nullptr;
    }

    static engine::PreferenceStore& store() { return engine::Preferences::Store(); }
};

// The process-wide access point.
#include <gtest/gtest.h>

#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

// No Use() call comes first, so Store() has to supply a memory store by itself. The value set here
// stays in the process-wide store when the test ends.
TEST(Preferences, ServesAMemoryStoreWithoutSetUp) {
    auto& s = engine::Preferences::Store();
    EXPECT_FALSE(s.Persistent());
    s.SetInt("coin", 3);
    EXPECT_EQ(engine::Preferences::Store().GetInt("coin", 0), 3);  // the same store each time
}

TEST(Preferences, UseReplacesTheStoreAndBumpsTheGeneration) {
    auto before = engine::Preferences::Generation();
    auto fresh = std::make_unique<engine::MemoryPreferenceStore>();
    fresh->SetString("ServerNick", "Installed");
    // Taken before the move, which leaves fresh empty; the address then shows that Store() hands
    // out this very object.
    auto* raw = fresh.get();
    engine::Preferences::Use(std::move(fresh));
    EXPECT_EQ(&engine::Preferences::Store(), raw);
    EXPECT_EQ(engine::Preferences::Store().GetString("ServerNick"), "Installed");
    EXPECT_GT(engine::Preferences::Generation(), before);

    // Also keeps "Installed" from reaching tests that run later in the same process.
    engine::Preferences::Use(nullptr);  // back to an empty memory store
    EXPECT_NE(&engine::Preferences::Store(), raw);
    EXPECT_FALSE(engine::Preferences::Store().HasKey("ServerNick"));
}

}  // namespace

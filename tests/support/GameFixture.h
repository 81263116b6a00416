#pragma once
// The engine fixture for game suites: the game's statics go back to their start-up values before
// the suite's content registers and after each test. A suite that wants another value (a selected
// mode, the menu's boost) sets it in its own SetUp, after this one.
#include "support/EngineFixture.h"

namespace zelto::test {

// Every static of the game folders the test program links, at its value from process start: each
// folder's ResetForTests, bottom first.
void ResetGameStatics();
// The selection the session suites play, as the menu leaves it: Parkour on Highline, the boost of a
// run without one (1), the nick "Tester". Needs persistence.
void SelectHighlineRun();

class GameFixture : public EngineFixture {
protected:
    using EngineFixture::EngineFixture;
    void ResetStatics() override { ResetGameStatics(); }
};

}  // namespace zelto::test

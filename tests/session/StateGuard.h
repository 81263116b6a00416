/*
 * Copies the current mode, map and level selection on construction and writes it back on
 * destruction, so a guard has to exist before the test changes that selection.
 */
#pragma once
// Puts the global selection and the hooks back as they were, so tests do not leak state.
#include "platform/core/Log.h"
#include "shared/GameState.h"

struct StateGuard {
    zelto::OyunMode mode = zelto::GameState::OyunMode;
    zelto::ParkourMap parkour = zelto::GameState::ParkourMap;
    zelto::SpeedrunMap speedrun = zelto::GameState::SpeedrunMap;
    zelto::InfiniteMap infinite = zelto::GameState::InfiniteMap;
    int mapIdx = zelto::GameState::mapIdx;
    zelto::OyunSeviye seviye = zelto::GameState::OyunSeviye;

    StateGuard() { engine::Log::ClearCaptured(); }
    ~StateGuard() {
        using G = zelto::GameState;
        G::OyunMode = mode;
        G::ParkourMap = parkour;
        G::SpeedrunMap = speedrun;
        G::InfiniteMap = infinite;
        G::mapIdx = mapIdx;
        G::OyunSeviye = seviye;
        // From here on values are reset, not restored: whatever they held before the guard was
        // built is lost as well.
        G::b_SurfModeAnim = G::b_SurfModeFizik = false;
        G::ActiveSceneName = nullptr;
        G::OperatingSystem = nullptr;
        G::OfferWallNubrelInstalled = nullptr;
        G::haritaBilgi.reset();
    }
};

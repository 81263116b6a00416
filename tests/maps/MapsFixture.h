#pragma once
// The whole game as the program sets it up (every content type, the base game scene, the map
// scenes from content/scenes/, the headless runner's state and bot hooks), an in-memory store,
// and the global state back at its defaults. Also reads the generated scenes' "meta" records,
// which list the runs each scene offers (a selection and a time limit for the bot).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "support/GameFixture.h"

namespace mapstest {

struct MapRun {
    std::string scene;
    std::string map;     // the map inside the scene ("" for a scene of one map)
    engine::Json state;  // the selection that starts it
    double seconds = 0;  // the bot's time limit
    std::string Name() const;
};
void PrintTo(const MapRun& run, std::ostream* os);

// The scene names the catalogue tables ask for (every ParkourMap, SpeedrunMap and InfiniteMap
// scene, the Casual/Competitive, Surf and Showcase scenes).
std::vector<std::string> CatalogueScenes();
// content/scenes/<scene>.json parsed (null when missing or unreadable).
engine::Json SceneDocument(const std::string& scene);
// Every run listed by the generated scenes, in scene order.
std::vector<MapRun> AllRuns();

class MapsFixture : public zelto::test::GameFixture {
protected:
    MapsFixture();
    void SetUp() override;
    void RegisterContent() override;
    // Lines the engine log captured since SetUp at warning level or above.
    std::vector<std::string> Problems() const;
};

}  // namespace mapstest

#pragma once
// One level's movement feel, read from the level's JSON (the "levelFizik" record of its LevelFizik
// component). Unset fields keep the defaults below.
#include <optional>
#include <string>

#include "platform/core/Json.h"

namespace zelto {

struct LevelFizikConfig {
    bool SurfModeAnim = false;
    bool SurfModeFizik = false;
    float BunnyMaxHiz = 14.0f;
    float SurfMaxHiz = 16.0f;
    float BunnyMaxHizTap = 20.0f;
    float SurfSlideMaxSpeed = 14.0f;
    float BunnyArtisHizi = 80.0f;
    float BunnysizYavaslamaHizi = 55.0f;
    float HavadaGazKesme = 0.99f;
    float JumpForce = 45.0f;
    float Gravity = 9.8f;
    float YerdeMaxHiz = 8.0f;
    float MaxHizY = 15.0f;
    float SurfMaxHizDikey = 16.0f;
    float Don180MaxHiz = 8.0f;
    float YerdeHizlanma = 0.1f;
    float YerdeYavaslama = 0.1f;

    // Reads a record; a field of the wrong type is logged and keeps its default, an unknown field
    // is logged as a warning. Nothing when `j` is not an object (logged).
    static std::optional<LevelFizikConfig> FromJson(const engine::Json& j, const std::string& where);
    engine::Json ToJson() const;
};

}  // namespace zelto
